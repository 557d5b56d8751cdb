/*
 * Tests the new-card dialog through its widgets, signed in as operator 0002, with the dialog
 * active so that focus really moves. A Fixture opens the dialog and fills a valid form for card N1
 * with the same Return presses an operator would use. Each test then clicks the save button and
 * checks what the UI script recorded: the message text and icon, the rows in the card, ledger and
 * collection tables, where focus lands, and which fields are cleared. For refused or failing
 * saves, a business snapshot taken before the click must match the one taken after. Other tests
 * cover stored remarks, the unit drop-down, the automatic message through FakeGateway, the PDF
 * receipt, and opening the dialog from the card file.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "gui/cards/txinkafafang.h"
#include "gui/transactions/txinzengka.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/program_folder.h"
#include "support/receipt_pdf.h"
#include "support/remarks.h"
#include "support/table_rows.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Lets expected amounts be written as text; they are compared either as Money or through units()
// against the integer columns.
Money m(const char *t) { return build::money(t); }

void addCard(const QString &no, const QString &unit = QStringLiteral("一厂"))
{
    // Every added card has balance 10 and no sex; tests use these cards to make a number already
    // taken and to seed the unit list.
    build::card({.no = no, .balance = "10", .sex = QString(), .unit = unit});
}

// The new-card dialog as the card file shows it, active so that focus moves for real.
struct Fixture : WindowFixture<Txinzengka> {
    // The second argument is the signed-in operator; the ledger and collection rows later show
    // 0002 as their handler.
    Fixture() : WindowFixture(xinzengka, QStringLiteral("0002")) {}
    Txinzengka *const dialog = window;
    // In this dialog Return moves on to the next field, so one keyClick stands for leaving a field
    // (see enterWalksTheFields).
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    QWidget *focus() const { return dialog->focusWidget(); }
    // A complete, valid form for card N1, typed the way the operator types it.
    void fill(const QString &phone = QStringLiteral("13900000000"))
    {
        dialog->Edit1->setText(QStringLiteral("N1"));
        // Leaving the number field runs its duplicate check now, so later edits to Edit1 are seen
        // only by the save's own checks.
        enter(dialog->Edit1);
        dialog->Edit2->setText(QStringLiteral("李四"));
        dialog->ComboBox2->setEditText(QStringLiteral("女"));
        dialog->Edit9->setText(phone);
        dialog->ComboBox1->setEditText(QStringLiteral("二厂"));
        // Edit3 must hold focus before its Return so that leaving it fires the copy into Edit4.
        dialog->Edit3->setFocus();
        dialog->Edit3->setText(QStringLiteral("100"));
        enter(dialog->Edit3);   // leaving the first recharge copies it into the amount received
        // Set after the copy, so the form ends with a first recharge of 100 and 90 received, the
        // values the ledger and receipt tests expect.
        dialog->Edit4->setText(QStringLiteral("90"));
        dialog->Edit5->setText(QStringLiteral("pw"));
        dialog->Edit6->setText(QStringLiteral("pw"));
        dialog->Memo1->setPlainText(QStringLiteral("新客"));
    }
};
} // namespace

class NewCardTest : public QObject {
    Q_OBJECT
private slots:
    // The card, its ledger row and its collection row get the remark as entered.
    void remarkStoredAsEntered_data() { remarkCases(); }
    // remarkCases supplies the entered and stored pairs; the same stored text must show up in all
    // three tables.
    void remarkStoredAsEntered()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        Fixture f;
        f.fill();
        enterRemark(f.dialog->Memo1, entered);
        f.dialog->BitBtn1->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("新增储值卡成功！"));
        QCOMPARE(lastRemarks({QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录")}),
                 QStringList(3, stored));
    }

    void savesTheThreeRowsAndKeepsUnitSexAndDate()
    {
        Fixture f;
        f.fill();
        // Three days back, so the collection row (picked date) and the ledger row (today's date)
        // can be told apart.
        const QDate picked = QDate::currentDate().addDays(-3);
        f.dialog->DateTimePicker1->setDate(picked);
        f.dialog->BitBtn1->click();

        QCOMPARE(f.script.lastText(), QStringLiteral("新增储值卡成功！"));
        // The success box closes itself after 1500 ms.
        QCOMPARE(f.script.messages().last().autoCloseMs, 1500);
        const auto card = card_table::find(DM1->db(), QStringLiteral("N1"));
        QVERIFY(card);
        QCOMPARE(card->balance, m("100"));
        QCOMPARE(card->issueDate, picked);
        QCOMPARE(card->password, QStringLiteral("pw"));
        const auto ledger = tableRows(QStringLiteral("流水"));
        QCOMPARE(ledger.size(), 1);
        QCOMPARE(ledger[0].value(QStringLiteral("操作类别")).toString(), QStringLiteral("新卡充值"));
        // Amounts are stored as integer units: 100 and 90 are compared through m(...).units().
        QCOMPARE(ledger[0].value(QStringLiteral("金额")).toLongLong(), m("100").units());
        QCOMPARE(ledger[0].value(QStringLiteral("实收金额")).toLongLong(), m("90").units());
        QCOMPARE(ledger[0].value(QStringLiteral("日期")).toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(ledger[0].value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));
        const auto collection = tableRows(QStringLiteral("收款记录"));
        QCOMPARE(collection.size(), 1);
        QCOMPARE(collection[0].value(QStringLiteral("类别")).toString(), QStringLiteral("新卡充值"));
        QCOMPARE(collection[0].value(QStringLiteral("金额")).toLongLong(), m("90").units());
        QCOMPARE(collection[0].value(QStringLiteral("日期")).toString(), picked.toString(Qt::ISODate));
        QCOMPARE(collection[0].value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));

        // Ready for the next card: unit, sex and date stay.
        for (QLineEdit *e : {f.dialog->Edit1, f.dialog->Edit2, f.dialog->Edit3, f.dialog->Edit4, f.dialog->Edit5,
                             f.dialog->Edit6, f.dialog->Edit9})
            QVERIFY(e->text().isEmpty());
        QVERIFY(f.dialog->Memo1->toPlainText().isEmpty());
        QCOMPARE(f.dialog->ComboBox1->currentText(), QStringLiteral("二厂"));
        QCOMPARE(f.dialog->ComboBox2->currentText(), QStringLiteral("女"));
        QCOMPARE(f.dialog->DateTimePicker1->date(), picked);
        // Focus returns to the number field, ready for the next card.
        QCOMPARE(f.focus(), f.dialog->Edit1);

        // Showing the dialog again starts afresh.
        f.dialog->hide();
        // Showing the dialog again resets unit, sex and date, unlike the reset after a save.
        f.dialog->show();
        QCOMPARE(f.dialog->ComboBox1->currentText(), QString());
        QCOMPARE(f.dialog->ComboBox2->currentText(), QStringLiteral("男"));
        QCOMPARE(f.dialog->DateTimePicker1->date(), QDate::currentDate());
    }

    void refusedSavesWriteNothing_data()
    {
        // Each row names the field to overwrite after fill, the value to type, the only message
        // expected, and the widget that should then have focus.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString amounts = QStringLiteral("请填写正确的充值金额和实际收款金额！");
        QTest::newRow("empty number") << "Edit1" << " " << "请填写卡号！" << "Edit1";
        // A1 already exists, so the number check must ignore letter case.
        QTest::newRow("number taken, any letter case") << "Edit1" << "a1" << "该卡号已经存在，请重新分配不重复的卡号！" << "Edit1";
        // A mismatched confirmation sends focus back to the first password field, Edit5.
        QTest::newRow("passwords differ") << "Edit6" << "PW" << "两次密码不一致！" << "Edit5";
        QTest::newRow("no first recharge") << "Edit3" << "" << amounts << "Edit3";
        // Every amount problem reports the same message and focuses the first recharge, even when
        // Edit4 is the field at fault.
        QTest::newRow("no amount received") << "Edit4" << "" << amounts << "Edit3";
        QTest::newRow("arithmetic") << "Edit3" << "10-2" << amounts << "Edit3";
        QTest::newRow("two points") << "Edit3" << "1.2.3" << amounts << "Edit3";
        QTest::newRow("lone minus") << "Edit4" << "-" << amounts << "Edit3";
        QTest::newRow("quote in the amount") << "Edit3" << "1'),('x" << amounts << "Edit3";
        // A recharge of -5 passes the format check but would leave the balance at -5, so this row
        // gets the balance message and not the amounts message.
        QTest::newRow("first recharge below zero, 90 received")
            << "Edit3" << "-5" << "卡号N1：操作后的卡内余额将为-5元，储值卡余额不能小于0，本次操作没有执行！" << "Edit3";
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        addCard(QStringLiteral("A1"));
        f.fill();
        // Taken after fill, so any change made by a refused save would show in the comparison.
        const QString before = businessSnapshot();
        // Typed after the number was left, so only the save's own checks see it.
        f.dialog->findChild<QLineEdit *>(field)->setText(value);
        // Clearing the script means that only messages raised by the save are compared.
        f.script.clear();
        f.dialog->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{message});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(f.focus()->objectName(), focus);
        // A taken number empties the number field; every other refusal keeps the whole form, which
        // is checked here through the name.
        if (message.startsWith(QStringLiteral("该卡号")))
            QVERIFY(f.dialog->Edit1->text().isEmpty());
        else
            QCOMPARE(f.dialog->Edit2->text(), QStringLiteral("李四"));   // the form keeps what was typed
    }

    void numberCheckedOnLeaving()
    {
        Fixture f;
        addCard(QStringLiteral("A1"));
        // The surrounding spaces are trimmed before the lookup, so " a1 " matches card A1.
        f.dialog->Edit1->setText(QStringLiteral(" a1 "));
        Fixture::enter(f.dialog->Edit1);
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("该卡号已经存在，请重新分配不重复的卡号！")});
        QVERIFY(f.dialog->Edit1->text().isEmpty());
        QCOMPARE(f.focus(), f.dialog->Edit1);
        f.dialog->Edit1->setText(QStringLiteral(" N1 "));
        Fixture::enter(f.dialog->Edit1);
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("N1"));
        QCOMPARE(f.focus(), f.dialog->Edit2);
        // Only the first number produced a message; the accepted N1 raised none.
        QCOMPARE(f.script.messages().size(), 1);
    }

    void enterWalksTheFields()
    {
        Fixture f;
        // The expected focus order under Return, from name to the save button.
        const QList<QWidget *> chain = {f.dialog->Edit2, f.dialog->ComboBox2, f.dialog->Edit9, f.dialog->ComboBox1,
                                        f.dialog->Edit3, f.dialog->Edit4,     f.dialog->Edit5, f.dialog->Edit6,
                                        f.dialog->Memo1, f.dialog->BitBtn1};
        f.dialog->Edit2->setFocus();
        for (int i = 0; i + 1 < chain.size(); ++i) {
            Fixture::enter(chain[i]);
            QCOMPARE(f.focus(), chain[i + 1]);
        }
        // Return in the memo moves focus instead of inserting a line break.
        QVERIFY(f.dialog->Memo1->toPlainText().isEmpty());
        QVERIFY(tableRows(QStringLiteral("卡信息")).isEmpty());   // the chain ends on Save without pressing it

        // Leaving the first recharge overwrites a lowered amount received; the first
        // recharge takes any character, the amount received only amount keys.
        f.dialog->Edit4->setText(QStringLiteral("80"));
        f.dialog->Edit3->setFocus();
        // Edit3 takes "1a0" as typed; leaving it overwrites the 80 in Edit4 with that text.
        QTest::keyClicks(f.dialog->Edit3, QStringLiteral("1a0"));
        Fixture::enter(f.dialog->Edit3);
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("1a0"));
        f.dialog->Edit4->clear();
        QTest::keyClicks(f.dialog->Edit4, QStringLiteral("1a0.5"));
        // Edit4 accepts only amount keys, so "1a0.5" becomes "10.5".
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("10.5"));
    }

    void unitListOnDropDown()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), QStringLiteral("一厂"));
        addCard(QStringLiteral("A2"), QStringLiteral("二厂"));
        // Three cards but two distinct units: the drop-down lists each unit once.
        addCard(QStringLiteral("A3"), QStringLiteral("一厂"));
        f.dialog->ComboBox1->setEditText(QStringLiteral("三厂"));
        f.dialog->ComboBox1->showPopup();
        f.dialog->ComboBox1->hidePopup();
        QStringList items;
        for (int i = 0; i < f.dialog->ComboBox1->count(); ++i)
            items << f.dialog->ComboBox1->itemText(i);
        // Sorted because only the contents are checked, not the order.
        items.sort();
        QCOMPARE(items, (QStringList{QStringLiteral("一厂"), QStringLiteral("二厂")}));
        // Opening the list keeps the text being typed.
        QCOMPARE(f.dialog->ComboBox1->currentText(), QStringLiteral("三厂"));
    }

    void failingStatementWritesNothing()
    {
        Fixture f;
        f.fill();
        const QString before = businessSnapshot();
        // Statements on the ledger table fail, so the card row written in the same save must not
        // remain either: the snapshot stays unchanged.
        build::failingStatements(QStringLiteral("流水"));
        f.dialog->BitBtn1->click();
        // The database's own failure text is shown as it is.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(businessSnapshot(), before);
        // The form is kept so the save can be tried again.
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("N1"));
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("90"));
    }

    void automaticMessage_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("sent");
        QTest::newRow("on with a phone") << true << "13900000000" << 1;
        QTest::newRow("off") << false << "13900000000" << 0;
        // A phone of only spaces counts as no phone.
        QTest::newRow("on without a phone") << true << " " << 0;
    }
    void automaticMessage()
    {
        QFETCH(bool, switchOn);
        QFETCH(QString, phone);
        QFETCH(int, sent);
        Fixture f;
        FakeGateway gateway;
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = ?, 用户帐户 = 'acc', 签名 = 'S'"), {int(switchOn)});
        f.fill(phone);
        // setText does not run the copy into Edit4, so only the recharge becomes 100.50.
        f.dialog->Edit3->setText(QStringLiteral("100.50"));
        f.dialog->BitBtn1->click();
        QVERIFY(card_table::exists(DM1->db(), QStringLiteral("N1")));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), sent);
        if (sent) {
            // The phone number goes in the third request parameter.
            QCOMPARE(calls[0].params.value(2), phone);
            const QString text = calls[0].params.join(u'|');
            // The amount as typed, the balance as the database holds it.
            QVERIFY2(text.contains(QStringLiteral("尊敬的李四！卡号N1于")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("充值100.50元。余额100.5元。")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("【S】")), qPrintable(text));
        }
    }

    void unreachableGatewayDoesNotStopTheSave()
    {
        Fixture f;
        FakeGateway gateway;
        // With the gateway stopped, the save still succeeds, shows only its own message and clears
        // the form.
        gateway.stop();
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1"));
        f.fill();
        f.dialog->BitBtn1->click();
        QVERIFY(card_table::exists(DM1->db(), QStringLiteral("N1")));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("新增储值卡成功！")});
        QVERIFY(f.dialog->Edit1->text().isEmpty());
    }

    void receipt()
    {
        Fixture f;
        PdfReceipts pdfs;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        // Receipt printing is on and preview is off, so a PDF is written without any modal.
        settings::writeText(settings::key::Preview, settings::No);
        settings::writeText(settings::key::ShopName, QStringLiteral("好运来"));
        settings::writeText(settings::key::ReceiptFooter, QStringLiteral("谢谢惠顾"));
        f.fill();
        f.dialog->BitBtn1->click();
        QCOMPARE(pdfs.files().size(), 1);
        const QString text = PdfReceipts::text(pdfs.files()[0]);
        for (const QString &expected : {QStringLiteral("好运来"), QStringLiteral("新卡充值凭证"), QStringLiteral("N1"),
                                        QStringLiteral("李四"), QStringLiteral("13900000000"), QStringLiteral("谢谢惠顾")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        // Each amount beside its own label: swapped amounts must not pass.
        for (const QString &labelled : {QStringLiteral("本次充值：\\s*100(\\s|$)"), QStringLiteral("实收金额：\\s*90(\\s|$)")})
            QVERIFY2(QRegularExpression(labelled, QRegularExpression::MultilineOption).match(text).hasMatch(),
                     qPrintable(labelled + QStringLiteral(" not in ") + text));
    }

    // The card file's "新增储值卡" shows the dialog; the card list shows the new card.
    void openedFromTheCardFile()
    {
        Fixture f;
        // The operator needs both permissions to open the card file and to add a card from it.
        build::operatorAccount(QStringLiteral("0002"), {PermCardFile, PermNewCard});
        Txinkafafang file;
        file.show();
        QCOMPARE(DM1->ADOQuery5->rowCount(), 0);
        // Only the fixture's dialog is filled and saved; any other modal is rejected.
        f.script.onModal([&f](QDialog *d) {
            if (d != f.dialog)
                return int(QDialog::Rejected);
            f.fill();
            f.dialog->BitBtn1->click();
            return int(QDialog::Rejected);
        });
        // Hidden first so that the card file's button shows it again, this time as a modal.
        f.dialog->hide();
        file.BitBtn5->click();
        QCOMPARE(f.script.modalCount(), 1);
        // After the modal closes, the card list shows the new card.
        QCOMPARE(DM1->ADOQuery5->rowCount(), 1);
        QCOMPARE(DM1->ADOQuery5->value(0, QStringLiteral("卡号")).toString(), QStringLiteral("N1"));
    }
};

QTEST_MAIN(NewCardTest)
#include "test_new_card.moc"
