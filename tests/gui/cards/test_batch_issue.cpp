#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/ledger/batch_issue.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/txinkafafang.h"
#include "support/builders.h"
#include "support/program_end.h"
#include "support/remarks.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QVariant t(const QString &s) { return QVariant(s); }
QVariant n(qlonglong v) { return QVariant(v); }
const QVariant Null;
const QString Picked = QStringLiteral("2024-03-05");

// The batch issue dialog as the card file shows it, active so that focus moves for real.
struct Fixture : WindowFixture<Tpiliangfaka> {
    Fixture() : WindowFixture(piliangfaka, QStringLiteral("0002")) {}
    Tpiliangfaka *const dialog = window;
    QWidget *focus() const { return dialog->focusWidget(); }
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->clear();
        // Key clicks carry Latin-1 only; Chinese arrives as an input method's text.
        for (const QChar c : text) {
            if (c.unicode() < 256)
                QTest::keyClicks(e, QString(c));
            else
                e->insert(QString(c));
        }
    }
    // A complete run: prefix, start, count, one holder, 100 on each card for 80 received.
    void fill(const QString &start = QStringLiteral("0001"), const QString &count = QStringLiteral("5"))
    {
        type(dialog->Edit1, QStringLiteral("VIP"));
        type(dialog->Edit4, start);
        type(dialog->Edit5, count);
        type(dialog->Edit8, QStringLiteral(" 王五 "));
        dialog->ComboBox2->setCurrentIndex(1);
        type(dialog->Edit11, QStringLiteral(" 13800000000 "));
        type(dialog->Edit6, QStringLiteral("一厂 "));
        type(dialog->Edit3, QStringLiteral("100"));
        type(dialog->Edit7, QStringLiteral("80"));   // leaving the first recharge copied 100 here first
        type(dialog->Edit10, QStringLiteral("pw"));
        type(dialog->Edit9, QStringLiteral("pw"));
        dialog->Memo1->setFocus();
        dialog->Memo1->insertPlainText(QStringLiteral(" 批量 "));
        dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
    }
    void save() { dialog->BitBtn1->click(); }
};
} // namespace

class BatchIssueTest : public QObject {
    Q_OBJECT
private slots:
    // Every card, every ledger row and the collection row get the remark as entered.
    void remarkStoredAsEntered_data() { remarkCases(); }
    void remarkStoredAsEntered()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        Fixture f;
        f.fill(QStringLiteral("0001"), QStringLiteral("2"));
        enterRemark(f.dialog->Memo1, entered);
        f.save();
        QCOMPARE(f.script.lastText(), QStringLiteral("批量发卡完成！"));
        QStringList remarks;
        for (const QString &table : {QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录")}) {
            for (const QVariantMap &row : tableRows(table))
                remarks << row.value(QStringLiteral("备注")).toString();
        }
        QCOMPARE(remarks, QStringList(5, stored));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("span");
        QTest::newRow("leading zeros set the width") << " VIP " << "" << "0098" << "3"
                                                     << QStringList{"VIP0098", "VIP0099", "VIP0100"} << "VIP0098至VIP0100";
        QTest::newRow("outgrowing the width") << "VIP" << "" << "98" << "3" << QStringList{"VIP98", "VIP99", "VIP100"}
                                              << "VIP98至VIP100";
        QTest::newRow("suffix, one card") << "" << "-B" << "7" << "1" << QStringList{"7-B"} << "7-B";
        QTest::newRow("up to the last number") << "" << "" << "2147483646" << "2"
                                               << QStringList{"2147483646", "2147483647"} << "2147483646至2147483647";
        QTest::newRow("forty digits of leading zeros") << "" << "" << QString(39, u'0') + "1" << "1"
                                                       << QStringList{QString(39, u'0') + "1"} << QString(39, u'0') + "1";
    }
    void numbers()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QStringList, numbers);
        QFETCH(QString, span);
        Fixture f;
        f.fill(start, count);
        Fixture::type(f.dialog->Edit1, prefix);
        Fixture::type(f.dialog->Edit2, suffix);
        f.save();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("批量发卡完成！")});
        QStringList issued;
        for (const QVariantMap &card : tableRows(QStringLiteral("卡信息")))
            issued << card.value(QStringLiteral("卡号")).toString();
        QCOMPARE(issued, numbers);
        const auto collection = tableRows(QStringLiteral("收款记录"));
        QCOMPARE(collection.size(), 1);
        QCOMPARE(collection[0].value(QStringLiteral("卡号")).toString(), span);
        QCOMPARE(collection[0].value(QStringLiteral("金额")).toLongLong(), build::money("80").units() * numbers.size());
    }

    void fiveCardsWriteEveryColumn()
    {
        Fixture f;
        f.fill();
        bool committedAtTheBox = false;
        ui::setMessageHandler([&](const ui::MessageRequest &r) {
            if (r.text == QStringLiteral("批量发卡完成！"))
                committedAtTheBox = !DM1->db().inTransaction() && tableRows(QStringLiteral("卡信息")).size() == 5;
            return ui::Answer::Ok;
        });
        f.save();
        QVERIFY(committedAtTheBox);

        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QList<QVariantMap> cards, ledger;
        for (int i = 1; i <= 5; ++i) {
            const QString no = QStringLiteral("VIP000%1").arg(i);
            cards.append({{"id", n(i)}, {"卡号", t(no)}, {"姓名", t(" 王五 ")}, {"性别", t("女")},
                          {"联系电话", t("13800000000")}, {"使用单位", t("一厂 ")}, {"金额", n(1000000)},
                          {"发卡日期", t(Picked)}, {"密码", t("pw")}, {"备注", t("批量")}});
            ledger.append({{"卡号", t(no)}, {"姓名", t(" 王五 ")}, {"性别", t("女")}, {"联系电话", t("13800000000")},
                           {"使用单位", t("一厂 ")}, {"备注", t("批量")}, {"操作类别", t("新卡充值")},
                           {"金额", n(1000000)}, {"实收金额", n(800000)}, {"日期", t(Picked)}, {"时间", t(AnyTime)},
                           {"经手人", t("0002")}});
        }
        const QList<QVariantMap> collection = {
            {{"卡号", t("VIP0001至VIP0005")}, {"姓名", t(" 王五 ")}, {"联系电话", t("13800000000")}, {"备注", t("批量")},
             {"金额", n(4000000)}, {"日期", t(today)}, {"时间", t(AnyTime)}, {"类别", t("新卡充值")}, {"经手人", t("0002")}}};
        QString diff = rowsDiffer(QStringLiteral("卡信息"), cards) + rowsDiffer(QStringLiteral("流水"), ledger) +
                       rowsDiffer(QStringLiteral("收款记录"), collection);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // Ready for the next run: everything cleared but the sex, the picker back on today.
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                                 "Edit10", "Edit11"})
            QVERIFY2(f.dialog->findChild<QLineEdit *>(QString::fromLatin1(name))->text().isEmpty(), name);
        QVERIFY(f.dialog->Memo1->toPlainText().isEmpty());
        QCOMPARE(f.dialog->ComboBox2->currentText(), QStringLiteral("女"));
        QCOMPARE(f.dialog->DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(f.focus(), f.dialog->Edit1);

        // The same run again is refused as duplicates.
        f.fill();
        const QString before = businessSnapshot();
        f.script.clear();
        ui::setMessageHandler({});
        UiScript again;
        f.save();
        QCOMPARE(again.messages().size(), 1);
        QVERIFY(again.lastText().contains(QStringLiteral("VIP0001。VIP0002。VIP0003。VIP0004。VIP0005。")));
        QCOMPARE(businessSnapshot(), before);
    }

    void tenthsAddUpExactly()
    {
        Fixture f;
        f.fill(QStringLiteral("1"), QStringLiteral("3"));
        Fixture::type(f.dialog->Edit3, QStringLiteral("0.1"));
        Fixture::type(f.dialog->Edit7, QStringLiteral("0.1"));
        f.save();
        QCOMPARE(f.script.lastText(), QStringLiteral("批量发卡完成！"));
        const auto collection = tableRows(QStringLiteral("收款记录"));
        QCOMPARE(collection.size(), 1);
        QCOMPARE(collection[0].value(QStringLiteral("金额")).toLongLong(), build::money("0.3").units());
        QCOMPARE(collection[0].value(QStringLiteral("卡号")).toString(), QStringLiteral("VIP1至VIP3"));
    }

    void existingNumberInAnotherCaseRefusesTheRun()
    {
        Fixture f;
        build::card({.no = QStringLiteral("vip0002")});
        f.fill(QStringLiteral("0001"), QStringLiteral("3"));
        const QString before = businessSnapshot();
        f.save();
        QCOMPARE(f.script.texts(),
                 QStringList{QStringLiteral("请您认真核对，准备新增的卡号在软件中已经存在的是：VIP0002。"
                                            "请把重复的处理，保证准备新增的卡号跟软件原有的卡号没有重复，然后重新批量发卡。")});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        for (QLineEdit *e : {f.dialog->Edit1, f.dialog->Edit4, f.dialog->Edit5, f.dialog->Edit8, f.dialog->Edit3})
            QVERIFY(e->text().isEmpty());
        QVERIFY(f.dialog->Memo1->toPlainText().isEmpty());
        QCOMPARE(f.focus(), f.dialog->Edit1);
    }

    void refusedInputsWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString count = batch_issue::CountInvalidText;
        QTest::newRow("count 0") << "Edit5" << "0" << count << "Edit5";
        QTest::newRow("count -3") << "Edit5" << "-3" << count << "Edit5";
        QTest::newRow("count 3.5") << "Edit5" << "3.5" << count << "Edit5";
        QTest::newRow("start 12a") << "Edit4" << "12a" << batch_issue::StartNotDigitsText << "Edit4";
        QTest::newRow("start past the last number") << "Edit4" << "2147483646" << batch_issue::PastLastNumberText << "Edit5";
        QTest::newRow("start beyond any number") << "Edit4" << "99999999999" << batch_issue::PastLastNumberText << "Edit4";
        QTest::newRow("no start") << "Edit4" << " " << "请输入起始卡号！" << "Edit4";
        QTest::newRow("no count") << "Edit5" << "" << "请输入发卡数量！" << "Edit5";
        QTest::newRow("no first recharge") << "Edit3" << "" << "请输入首次充值金额！" << "Edit3";
        QTest::newRow("no amount received") << "Edit7" << "" << "请输入实收金额！" << "Edit7";
        QTest::newRow("passwords differ") << "Edit9" << "PW" << "两次密码不一致！" << "Edit10";
        QTest::newRow("first recharge 10元") << "Edit3" << "10元" << "首次充值金额不是正确的数字，请重新输入！" << "Edit3";
        QTest::newRow("received five decimals") << "Edit7" << "1.23456" << "实收金额不是正确的数字，请重新输入！" << "Edit7";
        QTest::newRow("total out of range") << "Edit7" << "999999999999" << batch_issue::TotalOutOfRangeText << "Edit7";
        QTest::newRow("first recharge below zero, 80 received")
            << "Edit3" << "-5" << "卡号VIP0001：操作后的卡内余额将为-5元，储值卡余额不能小于0，本次操作没有执行！" << "Edit3";
    }
    void refusedInputsWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        f.fill(QStringLiteral("0001"), QStringLiteral("3"));
        const QString before = businessSnapshot();
        // Pasted, so that the key filters don't stand in the way.
        f.dialog->findChild<QLineEdit *>(field)->setText(value);
        f.script.clear();
        f.save();
        QCOMPARE(f.script.texts(), QStringList{message});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(f.focus()->objectName(), focus);
        QCOMPARE(f.dialog->Edit8->text(), QStringLiteral(" 王五 "));   // the form keeps what was typed
        if (field != QLatin1String("Edit4"))
            QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("0001"));
    }

    void failureMidRunWritesNothing()
    {
        Fixture f;
        build::failingStatements(QStringLiteral("流水"), QStringLiteral("INSERT"), QStringLiteral("disk full"),
                                 QStringLiteral("NEW.卡号 = 'VIP0003'"));
        f.fill();
        const QString before = businessSnapshot();
        f.save();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->Edit4->text().isEmpty());
        QCOMPARE(f.dialog->Edit5->text(), QStringLiteral("5"));
        QCOMPARE(f.dialog->Edit8->text(), QStringLiteral(" 王五 "));
        QVERIFY(!DM1->db().inTransaction());
    }

    // Another workstation restored the database: this copy's file is gone. The save
    // shows the connection error and the program ends, rather than running on.
    void databaseReplacedMeanwhileEndsTheProgram()
    {
        Fixture f;
        f.fill();
        const QString db = DM1->db().path();
        const QString restored = f.folder.file(QStringLiteral("restored.mdb"));
        QVERIFY(QFile::copy(db, restored));
        QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(db).constData()), 0);

        f.save();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("无法连接到指定的数据库！请重试！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("错误"));
        // The program ends at the next turn of its event loop.
        QVERIFY(programEnds());
        Connection fresh;
        QVERIFY(fresh.open(db, Connection::configuredKey()));
        QVERIFY(!card_table::exists(fresh, QStringLiteral("VIP0001")));
    }

    void typingRules()
    {
        Fixture f;
        // The start number takes digits only; the count and amounts take amount keys.
        f.dialog->Edit4->setFocus();
        QTest::keyClicks(f.dialog->Edit4, QStringLiteral("0a1-2.3"));
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("0123"));
        f.dialog->Edit5->setFocus();
        QTest::keyClicks(f.dialog->Edit5, QStringLiteral("1x0"));
        QCOMPARE(f.dialog->Edit5->text(), QStringLiteral("10"));

        // A lone "-" is refused at once.
        Fixture::type(f.dialog->Edit5, QStringLiteral("-"));
        QCOMPARE(f.script.lastText(), QStringLiteral("发卡数量不能为负！"));
        QVERIFY(f.dialog->Edit5->text().isEmpty());
        QCOMPARE(f.focus(), f.dialog->Edit5);
        Fixture::type(f.dialog->Edit3, QStringLiteral("-"));
        QCOMPARE(f.script.lastText(), QStringLiteral("金额不能为负！"));
        QVERIFY(f.dialog->Edit3->text().isEmpty());
        QCOMPARE(f.focus(), f.dialog->Edit3);
        QCOMPARE(f.script.messages().size(), 2);

        // Leaving the first recharge copies it into the amount received, every time.
        Fixture::type(f.dialog->Edit7, QStringLiteral("80"));
        Fixture::type(f.dialog->Edit3, QStringLiteral("100"));
        f.dialog->Edit10->setFocus();
        QCOMPARE(f.dialog->Edit7->text(), QStringLiteral("100"));
    }

    void enterWalksTheFields()
    {
        Fixture f;
        const QList<QWidget *> chain = {f.dialog->Edit1,  f.dialog->Edit2, f.dialog->Edit4,     f.dialog->Edit5,
                                        f.dialog->Edit8,  f.dialog->ComboBox2, f.dialog->Edit11, f.dialog->Edit6,
                                        f.dialog->Edit3,  f.dialog->Edit7, f.dialog->Edit10,    f.dialog->Edit9,
                                        f.dialog->Memo1,  f.dialog->BitBtn1};
        QCOMPARE(f.focus(), f.dialog->Edit1);
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QTest::keyClick(chain[i], Qt::Key_Return);
            QCOMPARE(f.focus(), chain[i + 1]);
        }
        QVERIFY(f.dialog->Memo1->toPlainText().isEmpty());
        QVERIFY(f.script.messages().isEmpty());   // the chain ends on Save without pressing it
    }

    void shownFromTheCardFile()
    {
        ProgramRun run(QStringLiteral("0003"));
        build::operatorAccount(QStringLiteral("0003"), {PermNewCard});
        Txinkafafang file;
        file.show();
        file.Edit8->setText(QStringLiteral("张"));
        file.BitBtn3->click();
        QCOMPARE(run.script.lastModal(), static_cast<QDialog *>(piliangfaka));
        QVERIFY(file.Edit8->text().isEmpty());
    }
};

QTEST_MAIN(BatchIssueTest)
#include "test_batch_issue.moc"
