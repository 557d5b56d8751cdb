/*
 * Tests the batch recharge dialog Tdaoru1, which reads card numbers and amounts from an XLS sheet
 * and adds each amount to its card's balance. Each test seeds three cards, picks a sheet (Edit1)
 * and a file (Edit2), presses import, and compares the card, collection and ledger tables to the
 * expected rows or to a snapshot taken before. A successful run closes the dialog and shows a
 * short box. Every refusal, whether for bad cells, a missing column, an unknown card, a balance
 * below zero or a failing statement, names the problem in a warning, writes no rows and keeps the
 * dialog open.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/export/export_table.h"
#include "gui/import/tdaoru.h"
#include "gui/transactions/tchongzhi.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"
#include "support/workbooks.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// t and n build the QVariant forms that tableRows yields for text and integer columns, so the
// expected maps compare directly.
QVariant t(const QString &s) { return QVariant(s); }
QVariant n(qlonglong v) { return QVariant(v); }
// An invalid QVariant, used for columns that are expected to be NULL.
const QVariant Null;
// The date the test sets on the date picker; each record's date column must equal it.
const QString Picked = QStringLiteral("2024-03-05");
const QString Success = QStringLiteral("从EXCEL批量导入充值记录成功!");

// Three cards whose holder data carries blanks, as an earlier program may have stored it.
void addCards()
{
    // A1's name, sex, phone and unit carry surrounding blanks, which the records must show
    // trimmed.
    build::card({.no = QStringLiteral("A1"), .balance = "10", .name = QStringLiteral(" 张三 "), .sex = QStringLiteral("男 "),
                 .phone = QStringLiteral(" 13800000000"), .unit = QStringLiteral(" 一厂"), .password = QStringLiteral("p"),
                 .remark = QStringLiteral("老客户")});
    build::card({.no = QStringLiteral("B1"), .balance = "30", .name = QStringLiteral("李四"), .phone = QString()});
    build::card({.no = QStringLiteral("C1"), .balance = "5", .name = QStringLiteral("王五"), .phone = QString()});
}

// The batch recharge dialog as the recharge dialog shows it.
struct Fixture : WindowFixture<Tdaoru1> {
    // The operator passed here is the "0002" that each record is expected to carry as its handler.
    Fixture() : WindowFixture(daoru1, QStringLiteral("0002")) {}
    Tdaoru1 *const dialog = window;
    void recharge(const QString &path)
    {
        dialog->Edit2->setText(path);
        // BitBtn1 starts the import from the path in Edit2 and the sheet named in Edit1.
        dialog->BitBtn1->click();
    }
};
} // namespace

class BatchRechargeTest : public QObject {
    Q_OBJECT
private slots:
    void writesEveryColumnOfEveryRow()
    {
        Fixture f;
        addCards();
        FakeGateway gateway;
        // Sending on recharge is switched on with an account and a signature, yet the check below
        // expects no sendSMS call from a batch run.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1, 用户帐户 = 'acc', 签名 = 'S'"));
        const QList<QVariantMap> cardsBefore = tableRows(QStringLiteral("卡信息"));
        f.dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("储值卡批量充值"));
        f.recharge(workbookFixture("recharge.xls"));

        QCOMPARE(f.script.texts(), QStringList{Success});
        // The success box closes by itself after 1500 ms.
        QCOMPARE(f.script.messages()[0].autoCloseMs, 1500);
        QVERIFY(!f.dialog->isVisible());
        QVERIFY(gateway.calls(QStringLiteral("sendSMS")).isEmpty());

        // Only the balances change: A1 twice (10 + 100 + 50.5), B1 lowered, C1 as it was.
        QList<QVariantMap> expectedCards = cardsBefore;
        // Balances are stored in ten-thousandths: 10 + 100 + 50.5 = 160.5 becomes 1605000; B1 is
        // 30 - 20 = 10, so 100000; C1 keeps 5, so 50000.
        expectedCards[0]["金额"] = n(1605000);
        expectedCards[1]["金额"] = n(100000);
        expectedCards[2]["金额"] = n(50000);
        // Each rowsDiffer returns an empty string on a match, so the differences add up and all of
        // them are reported at once.
        QString diff = rowsDiffer(QStringLiteral("卡信息"), expectedCards);

        // The records carry the sheet's number trimmed and the card's holder data trimmed.
        auto collection = [](const char *no, const char *name, const char *phone, qlonglong amount) {
            return QVariantMap{{"卡号", t(no)},      {"姓名", t(name)},   {"联系电话", t(phone)},
                               {"备注", Null},       {"金额", n(amount)}, {"日期", t(Picked)},
                               {"时间", t(AnyTime)}, {"类别", t("旧卡充值")}, {"经手人", t("0002")}};
        };
        auto ledger = [](const char *no, const char *name, const char *sex, const char *phone, const char *unit,
                         qlonglong amount) {
            return QVariantMap{{"卡号", t(no)},          {"姓名", t(name)},    {"性别", t(sex)},
                               {"联系电话", t(phone)},   {"使用单位", t(unit)}, {"备注", Null},
                               {"操作类别", t("旧卡充值")}, {"金额", n(amount)},  {"实收金额", n(amount)},
                               {"日期", t(Picked)},      {"时间", t(AnyTime)}, {"经手人", t("0002")}};
        };
        diff += rowsDiffer(QStringLiteral("收款记录"), {collection("A1", "张三", "13800000000", 1000000),
                                                        collection("a1", "张三", "13800000000", 505000),
                                                        collection("B1", "李四", "", -200000),
                                                        collection("C1", "王五", "", 0)});
        diff += rowsDiffer(QStringLiteral("流水"), {ledger("A1", "张三", "男", "13800000000", "一厂", 1000000),
                                                    ledger("a1", "张三", "男", "13800000000", "一厂", 505000),
                                                    ledger("B1", "李四", "男", "", "一厂", -200000),
                                                    ledger("C1", "王五", "男", "", "一厂", 0)});
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A workbook saved by LibreOffice whose amounts and numbers are formulas.
    void formulasAddTheirResults()
    {
        Fixture f;
        addCards();
        f.recharge(workbookFixture("lo_recharge_formulas.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        const QList<QVariantMap> cards = tableRows(QStringLiteral("卡信息"));
        // The formula result 16 in ten-thousandths gives 160000; B1's 27.5 gives 275000.
        QCOMPARE(cards[0].value(QStringLiteral("金额")).toLongLong(), 160000);   // 10 + 2*3
        QCOMPARE(cards[1].value(QStringLiteral("金额")).toLongLong(), 275000);   // 30 - 10/4
        QList<qlonglong> collected;
        for (const QVariantMap &r : tableRows(QStringLiteral("收款记录")))
            collected << r.value(QStringLiteral("金额")).toLongLong();
        QCOMPARE(collected, (QList<qlonglong>{60000, -25000}));
    }

    // Results a double can't hold exactly are added as the spreadsheet shows them.
    void formulaResultsAsShown()
    {
        Fixture f;
        addCards();
        // Edit1 chooses the worksheet, so the same workbook yields a different set of rows here.
        f.dialog->Edit1->setText(QStringLiteral("小数"));
        f.recharge(workbookFixture("lo_recharge_formulas.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        const QList<QVariantMap> cards = tableRows(QStringLiteral("卡信息"));
        // 19.9*3 as a double is not exactly 59.7, but 59.7 is what gets added: 10 + 59.7 = 69.7
        // becomes 697000; 30 + 0.3 becomes 303000.
        QCOMPARE(cards[0].value(QStringLiteral("金额")).toLongLong(), 697000);   // 10 + 19.9*3
        QCOMPARE(cards[1].value(QStringLiteral("金额")).toLongLong(), 303000);   // 30 + (0.1+0.2)
        QList<qlonglong> collected, booked;
        for (const QVariantMap &r : tableRows(QStringLiteral("收款记录")))
            collected << r.value(QStringLiteral("金额")).toLongLong();
        for (const QVariantMap &r : tableRows(QStringLiteral("流水")))
            booked << r.value(QStringLiteral("实收金额")).toLongLong();
        QCOMPARE(collected, (QList<qlonglong>{597000, 3000}));
        // The ledger's received amount equals the collected amount row by row.
        QCOMPARE(booked, collected);
    }

    void aFormulaErrorIsRefusedByCell()
    {
        Fixture f;
        addCards();
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(QStringLiteral("错误"));
        f.recharge(workbookFixture("lo_recharge_formulas.xls"));
        QCOMPARE(f.script.texts(),
                 QStringList{QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：\n"
                                            "第3行“金额”列：“#DIV/0!”是错误值（公式没有算出结果），不能导入")});
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：\n");
        QTest::newRow("a number that is no card")
            << "recharge_unknown.xls" << "sheet1" << "请您认真核对，卡号错误的是：X9。！请核对后保证卡号完全正确，然后重新充值！";
        QTest::newRow("an amount without a number")
            << "recharge_no_number.xls" << "sheet1" << head + "第3行“卡号”列：有充值金额，但没有卡号";
        const QString noResult = QStringLiteral("公式没有保存计算结果（请用EXCEL打开并保存后重新导入）");
        // recharge_formulas.xls holds formulas with no stored results; each such cell gets its own
        // line, with the same reason text.
        QTest::newRow("formulas saved without a result")
            << "recharge_formulas.xls" << "sheet1"
            << head + QStringLiteral("第2行“金额”列：%1\n第3行“卡号”列：%1").arg(noResult);
        QTest::newRow("a line break in a number")
            << "lo_recharge_formulas.xls" << "换行"
            << head + "第3行“卡号”列：含有换行符或控制字符，不能导入（只能是一行文字）";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        Fixture f;
        addCards();
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(sheet);
        f.recharge(workbookFixture(file.toUtf8().constData()));
        QCOMPARE(f.script.texts(), QStringList{message});
        // Every refusal in this table comes as a warning box.
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    // A row that would leave its card below zero, as the rows before it left the card,
    // refuses the whole sheet and names that row and its card.
    void aCardBelowZeroIsRefusedByRow_data()
    {
        // Each entry is split on its one space into a number cell and an amount cell; the first
        // entry becomes sheet row 2 because row 1 holds the titles.
        QTest::addColumn<QStringList>("rows");   // "number amount", from row 2 on
        QTest::addColumn<QString>("message");
        // A1 holds 10, so 10 - 250 = -240, and row 3 is named.
        QTest::newRow("-250 on 10") << QStringList{"B1 5", "A1 -250"} << "第3行（卡号A1）：操作后的卡内余额将为-240元，储值卡余额不能小于0，本次操作没有执行！";
        // C1 goes 5 + 10 = 15, and then "c1" -20 gives -5; the A1 row in between does not touch
        // C1, and the message keeps the sheet's spelling "c1".
        QTest::newRow("+10, then -20 on 5") << QStringList{"C1 10", "A1 1", "c1 -20"} << "第4行（卡号c1）：操作后的卡内余额将为-5元，储值卡余额不能小于0，本次操作没有执行！";
    }
    void aCardBelowZeroIsRefusedByRow()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        Fixture f;
        addCards();
        ExportTable sheet;
        sheet.titles = QStringList{"卡号", "金额"};
        // The amount column is written as numeric cells, so only the balance rule can refuse these
        // rows.
        sheet.numeric = {false, true};
        for (const QString &r : rows)
            sheet.rows.append(r.split(u' '));
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/充值.xls");
        exporting::writeFile(path, ExportFormat::Xls, sheet);
        const QString before = businessSnapshot();
        f.recharge(path);
        QCOMPARE(f.script.texts(), QStringList{message});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    void badAmountsAreListedByRow()
    {
        Fixture f;
        addCards();
        ExportTable sheet;
        sheet.titles = QStringList{"卡号", "金额"};
        // Both columns are written as text, so each amount has to be parsed from its string.
        sheet.numeric = {false, false};
        // "5" as text is accepted, while "10元" is not a number and "1.23456" has five decimals
        // against the four allowed; both bad rows are listed.
        sheet.rows = {{"A1", "10元"}, {"B1", "5"}, {"C1", "1.23456"}};
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/充值.xls");
        exporting::writeFile(path, ExportFormat::Xls, sheet);
        const QString before = businessSnapshot();
        f.recharge(path);
        QCOMPARE(f.script.lastText(),
                 QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：\n"
                                "第2行“金额”列：“10元”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                                "第4行“金额”列：“1.23456”不是正确的金额（只能是数字，最多12位整数、4位小数）"));
        QCOMPARE(businessSnapshot(), before);
    }

    void aMissingColumnIsNamed()
    {
        Fixture f;
        ExportTable sheet;
        // The sheet has a "充值" column where the "金额" column should be, so the header check refuses
        // it and names the sheet and the missing column.
        sheet.titles = QStringList{"卡号", "充值"};
        sheet.numeric = {false, false};
        sheet.rows = {{"A1", "10"}};
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/充值.xls");
        exporting::writeFile(path, ExportFormat::Xls, sheet);
        f.recharge(path);
        QCOMPARE(f.script.lastText(),
                 QStringLiteral("工作表“Sheet1”的第一行中缺少“金额”列，请按照程序目录中“储值卡批量充值.xls”的格式填写后重新导入！"));
    }

    void aFailingStatementMidRunWritesNothing()
    {
        Fixture f;
        addCards();
        // Ledger inserts for card B1 fail with "disk full"; by then A1's rows from the same sheet
        // have been handled.
        build::failingStatements(QStringLiteral("流水"), QStringLiteral("INSERT"), QStringLiteral("disk full"),
                                 QStringLiteral("NEW.卡号 = 'B1'"));
        const QString before = businessSnapshot();
        f.recharge(workbookFixture("recharge.xls"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        // The snapshot still matches, so the rows written before the failure were undone too, and
        // the statement's error text is the box shown.
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    void fromTheRechargeDialog()
    {
        ProgramRun run(QStringLiteral("0002"));
        addCards();
        ProgramRun::showActive(chongzhi);
        chongzhi->Edit1->setText(QStringLiteral("B1"));
        // The modal hook stands in for the user: it fills the path, imports, and returns Rejected
        // to end the dialog's modal run.
        run.script.onModal([](QDialog *d) {
            auto *dialog = static_cast<Tdaoru1 *>(d);
            dialog->Edit2->setText(workbookFixture("recharge.xls"));
            dialog->BitBtn1->click();
            return int(QDialog::Rejected);
        });
        // SpeedButton3 on the recharge window opens daoru1 modally; lastModal confirms that this
        // is the dialog that ran.
        chongzhi->SpeedButton3->click();
        QCOMPARE(run.script.lastModal(), static_cast<QDialog *>(daoru1));
        QCOMPARE(run.script.lastText(), Success);
        QVERIFY(!daoru1->isVisible());
        // After the batch import, the number typed into the recharge window has been cleared.
        QVERIFY(chongzhi->Edit1->text().isEmpty());
        // Card A1 ends at 160.5, the same balance the direct import test found.
        QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, build::money("160.5"));
        chongzhi->hide();
    }
};

QTEST_MAIN(BatchRechargeTest)
#include "test_batch_recharge.moc"
