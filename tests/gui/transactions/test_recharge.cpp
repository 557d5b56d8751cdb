/*
 * Drives the card recharge dialog as a cashier would: swiping, typing amounts, moving with Enter
 * and clicking its buttons. Each check reads the database, the printed PDFs and the gateway's
 * recorded calls. Each test builds a Fixture, which logs in operator 0002, adds two operators and
 * shows the dialog active so real focus changes happen. UiScript captures every message box and
 * modal dialog, and businessSnapshot() compares the business tables before and after, proving that
 * refused or failing actions write nothing. Some tests change the database behind the window,
 * checking that a save uses the stored card balance rather than the one shown.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "core/settings/settings.h"
#include "gui/import/tdaoru.h"
#include "gui/mainwindow/tmain.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/edit_conventions.h"
#include "support/fake_gateway.h"
#include "support/program_end.h"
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
#include "support/builders.h"

#include <QFile>
#include <QTimer>
#include <cstdio>
#include <QtTest>

namespace {
// Shorthand for building Money values from text in comparisons.
Money m(const char *t) { return build::money(t); }

void addCard(const QString &no, const char *balance, const QString &phone = QStringLiteral("13800000000"))
{
    // Every card gets the holder and remark the builder gives it. Tests expect the holder 张三 and
    // check the remark 老卡 after a swipe.
    build::card({.no = no, .balance = balance, .phone = phone, .remark = QStringLiteral("老卡")});
}

// Reads the stored balance. It dereferences the lookup, so it is only used for cards known to
// exist.
Money balanceOf(const QString &no) { return card_table::find(DM1->db(), no)->balance; }

void addOperator(const QString &code, const QList<Permission> &rights)
{
    build::operatorAccount(code, rights, QString(), QStringLiteral("收银员"));
}

const QString ClearQuestion =
    QStringLiteral("确实进行卡内金额手动清除？该操作将清空该卡内的全部余额，该操作不可恢复！请谨慎操作！");
const QString ClearAboveOne = QStringLiteral("卡内余额大于1元，是否还要手动清除？请谨慎操作！");

// The recharge dialog, shown and active so that focus moves for real.
struct Fixture : ProgramRun {
    // The recharge dialog the program run created, kept fixed for the fixture's lifetime.
    Tchongzhi *const dialog = chongzhi;
    Fixture() : ProgramRun(QStringLiteral("0002"))
    {
        // 0002, the operator logged in, may recharge and clear balances. 0003 may only recharge,
        // and is used to check refusal of the clearing.
        addOperator(QStringLiteral("0002"), {PermRecharge, PermClearBalance});
        addOperator(QStringLiteral("0003"), {PermRecharge});
        showActive(dialog);
    }
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    QWidget *focus() const { return dialog->focusWidget(); }
    // The card reader types the number and Enter.
    void swipe(const QString &no)
    {
        // Focus is set first, so the Enter key press goes through the card number field's own
        // handling, as with a reader.
        dialog->Edit1->setFocus();
        dialog->Edit1->setText(no);
        enter(dialog->Edit1);
    }
    // Recharge typed, then left (which copies it into the amount received), then received typed.
    void amounts(const QString &recharge, const QString &received)
    {
        // Enter on the recharge field moves on and copies its value into the amount received. The
        // received field is set afterwards, so the typed value replaces the copy.
        dialog->Edit4->setFocus();
        dialog->Edit4->setText(recharge);
        enter(dialog->Edit4);
        dialog->Edit5->setText(received);
    }
};
} // namespace

class RechargeTest : public QObject {
    Q_OBJECT
private slots:
    // The card, its ledger row and its collection row get the remark as entered.
    void remarkStoredAsEntered_data() { remarkCases(); }
    // Rows come from remarkCases(). After a successful save, the last row of the card table, the
    // ledger and the collection table must each hold the stored form of the remark.
    void remarkStoredAsEntered()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("5"), QStringLiteral("5"));
        enterRemark(f.dialog->Memo1, entered);
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("储值卡充值成功！"));
        QCOMPARE(lastRemarks({QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录")}),
                 QStringList(3, stored));
    }

    void rechargeCreditsTheAmountAndBooksTheMoney_data()
    {
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("after");
        // The card starts at 10.5. Recharge 100 with 90 received gives 110.5. -5 gives 5.5, -10.5
        // gives exactly 0, and 0.0001 gives 10.5001, showing four decimals are kept.
        QTest::newRow("discount: 100 for 90") << "100" << "90" << "110.5";
        QTest::newRow("negative lowers the balance") << "-5" << "-5" << "5.5";
        QTest::newRow("negative down to exactly 0") << "-10.5" << "-10.5" << "0";
        QTest::newRow("four decimals") << "0.0001" << "0" << "10.5001";
    }
    void rechargeCreditsTheAmountAndBooksTheMoney()
    {
        QFETCH(QString, recharge);
        QFETCH(QString, received);
        QFETCH(QString, after);
        Fixture f;
        addCard(QStringLiteral("A1"), "10.5");
        // The swiped number has blanks around it. The field shows it trimmed and the card still
        // loads.
        f.swipe(QStringLiteral(" A1 "));
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("10.5"));
        QCOMPARE(f.dialog->Edit7->text(), QStringLiteral("张三"));
        QCOMPARE(f.dialog->Memo1->toPlainText(), QStringLiteral("老卡"));
        QCOMPARE(f.focus(), f.dialog->Edit4);
        // The holder's data may be corrected while recharging.
        f.dialog->Edit7->setText(QStringLiteral(" 李四 "));
        f.dialog->Edit2->setText(QStringLiteral("二厂"));
        f.amounts(recharge, received);
        const QDate picked = QDate::currentDate().addDays(-2);
        f.dialog->DateTimePicker1->setDate(picked);
        f.dialog->BitBtn4->click();

        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("储值卡充值成功！")});
        // The success message closes itself after 1500 ms.
        QCOMPARE(f.script.messages()[0].autoCloseMs, 1500);
        const auto card = card_table::find(DM1->db(), QStringLiteral("A1"));
        QCOMPARE(card->balance, *Money::parse(after));
        QCOMPARE(card->name, QStringLiteral("李四"));
        QCOMPARE(card->unit, QStringLiteral("二厂"));
        const auto ledger = tableRows(QStringLiteral("流水"));
        QCOMPARE(ledger.size(), 1);
        QCOMPARE(ledger[0].value(QStringLiteral("操作类别")).toString(), QStringLiteral("旧卡充值"));
        // The ledger keeps both the recharge and the amount received in Money units. The
        // collection row keeps only the amount received. Both carry the picked date rather than
        // today's.
        QCOMPARE(ledger[0].value(QStringLiteral("金额")).toLongLong(), Money::parse(recharge)->units());
        QCOMPARE(ledger[0].value(QStringLiteral("实收金额")).toLongLong(), Money::parse(received)->units());
        QCOMPARE(ledger[0].value(QStringLiteral("日期")).toString(), picked.toString(Qt::ISODate));
        QCOMPARE(ledger[0].value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));
        const auto collection = tableRows(QStringLiteral("收款记录"));
        QCOMPARE(collection.size(), 1);
        QCOMPARE(collection[0].value(QStringLiteral("类别")).toString(), QStringLiteral("旧卡充值"));
        QCOMPARE(collection[0].value(QStringLiteral("金额")).toLongLong(), Money::parse(received)->units());
        QCOMPARE(collection[0].value(QStringLiteral("日期")).toString(), picked.toString(Qt::ISODate));

        // Cleared for the next card.
        for (QLineEdit *e : {f.dialog->Edit1, f.dialog->Edit2, f.dialog->Edit3, f.dialog->Edit4, f.dialog->Edit5,
                             f.dialog->Edit7, f.dialog->Edit9})
            QVERIFY(e->text().isEmpty());
        // After a save, the picker is reset to today and focus goes back to the card number for
        // the next swipe.
        QCOMPARE(f.dialog->DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(f.focus(), f.dialog->Edit1);
    }

    void refusedRechargesWriteNothing_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        const QString badRecharge = QStringLiteral("本次充值金额不是正确的数字，请重新输入！");
        QTest::newRow("no card") << "" << "5" << "5" << "请刷卡或者输入储值卡卡号后回车！";
        QTest::newRow("unknown card") << "ZZ" << "5" << "5" << "卡号不正确，请刷卡或者输入正确的卡号回车！";
        // A number containing quotes is looked up as a literal card number and found unknown.
        QTest::newRow("quoted number") << "A1' or '1'='1" << "5" << "5" << "卡号不正确，请刷卡或者输入正确的卡号回车！";
        QTest::newRow("no recharge") << "A1" << "" << "5" << "请填写本次充值金额！";
        // The recharge must be one plain decimal number. Arithmetic, two points, a lone minus and
        // thirteen whole digits are all refused with the same message.
        QTest::newRow("arithmetic") << "A1" << "10-2" << "8" << badRecharge;
        QTest::newRow("two points") << "A1" << "1.2.3" << "1" << badRecharge;
        QTest::newRow("lone minus") << "A1" << "-" << "1" << badRecharge;
        QTest::newRow("thirteen whole digits") << "A1" << "1000000000000" << "0" << badRecharge;
        QTest::newRow("no amount received") << "A1" << "5" << "" << "实收金额不是正确的数字，请重新输入！";
    }
    void refusedRechargesWriteNothing()
    {
        QFETCH(QString, cardNo);
        QFETCH(QString, recharge);
        QFETCH(QString, received);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        const QString before = businessSnapshot();
        // Only the valid card is swiped. The other numbers are typed without Enter, so the check
        // happens at the save.
        if (cardNo == "A1")
            f.swipe(cardNo);
        else
            f.dialog->Edit1->setText(cardNo);   // typed, not yet left
        f.dialog->Edit4->setText(recharge);
        f.dialog->Edit5->setText(received);
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.lastText(), message);
        // Every refusal uses the error icon and leaves the business tables as they were.
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
    }

    // A balance past the range is refused, whether the window shows it or the card was
    // raised meanwhile; nothing is written and the fields stay as typed.
    void rechargePastTheRangeIsRefused_data()
    {
        QTest::addColumn<bool>("raisedMeanwhile");
        QTest::newRow("shown balance at the top") << false;
        QTest::newRow("raised at another workstation") << true;
    }
    void rechargePastTheRangeIsRefused()
    {
        QFETCH(bool, raisedMeanwhile);
        Fixture f;
        addCard(QStringLiteral("A1"), raisedMeanwhile ? "1" : "999999999999.9999");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("0.0001"), QStringLiteral("0"));
        if (raisedMeanwhile)
            card_table::setBalance(DM1->db(), card_table::find(DM1->db(), QStringLiteral("A1"))->id, Money::max());
        const QString before = businessSnapshot();
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.texts(), QStringList{card_operations::OutOfRangeText});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(balanceOf(QStringLiteral("A1")), Money::max());
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("0.0001"));
        // The typed fields stay and focus returns to the recharge amount, so the cashier can
        // correct it.
        QCOMPARE(f.focus(), f.dialog->Edit4);
    }

    // A recharge that would leave the card below zero is refused against the balance
    // the recharge itself reads, not the one shown; nothing is written and the fields
    // stay as typed.
    void rechargeBelowZeroIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");   // the balance another workstation left, if any
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("message");
        // 100 - 200 = -100 is refused with the amount in the message. In the second row, the
        // balance is lowered to 10 after the lookup, so -50 gives -40 from the stored balance, not
        // 50 from the shown 100.
        QTest::newRow("-200 on 100") << "" << "-200" << "卡号A1：操作后的卡内余额将为-100元，储值卡余额不能小于0，本次操作没有执行！";
        QTest::newRow("-50 on 100 lowered meanwhile to 10") << "10" << "-50" << "卡号A1：操作后的卡内余额将为-40元，储值卡余额不能小于0，本次操作没有执行！";
    }
    void rechargeBelowZeroIsRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, recharge);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), "100");
        f.swipe(QStringLiteral("A1"));
        f.amounts(recharge, QStringLiteral("0"));
        if (!meanwhile.isEmpty())
            card_table::setBalance(DM1->db(), card_table::find(DM1->db(), QStringLiteral("A1"))->id,
                                   *Money::parse(meanwhile));
        const QString before = businessSnapshot();
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.texts(), QStringList{message});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.dialog->Edit4->text(), recharge);
        QCOMPARE(f.focus(), f.dialog->Edit4);
    }

    // Another workstation restored the database: this copy's file is gone. The save
    // shows the connection error and the program ends, rather than running on.
    void databaseReplacedMeanwhileEndsTheProgram()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("100"), QStringLiteral("100"));
        const QString db = DM1->db().path();
        const QString restored = f.folder.file(QStringLiteral("restored.mdb"));
        QVERIFY(QFile::copy(db, restored));
        // std::rename replaces the open database file with a copy, which QFile::rename would not
        // do over an existing file. The copy still holds the balance of 10.
        QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(db).constData()), 0);

        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("无法连接到指定的数据库！请重试！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("错误"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        // The program ends at the next turn of its event loop.
        QVERIFY(programEnds());
        Connection fresh;
        // A new connection to the replaced file shows the card untouched at 10.
        QVERIFY(fresh.open(db, Connection::configuredKey()));
        QCOMPARE(card_table::find(fresh, QStringLiteral("A1"))->balance, m("10"));
    }

    void cardChangedSinceItsLookup_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("number typed over") << "typed";
        QTest::newRow("card deleted") << "deleted";
    }
    void cardChangedSinceItsLookup()
    {
        QFETCH(QString, change);
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        addCard(QStringLiteral("B2"), "7");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("5"), QStringLiteral("5"));
        // Either the number is typed over with B2 after A1's lookup, or A1 is deleted behind the
        // window.
        if (change == "typed")
            f.dialog->Edit1->setText(QStringLiteral("B2"));
        else
            card_table::remove(DM1->db(), QStringLiteral("A1"));
        const QString before = businessSnapshot();
        f.dialog->BitBtn4->click();
        QCOMPARE(businessSnapshot(), before);
        if (change == "typed") {
            QVERIFY(f.script.texts().isEmpty());
            // The typed-over case writes nothing and shows no message. The save loads B2 and shows
            // its balance of 7 rather than recharging A1.
            QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("7"));   // shown for what it is, nothing loaded
        } else {
            QCOMPARE(f.script.texts(), QStringList{QStringLiteral("此卡号不存在！")});
        }
    }

    void failingStatementWritesNothing()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("100"), QStringLiteral("90"));
        const QString before = businessSnapshot();
        // Statements on the ledger table now fail with the error text checked below. The card
        // update, ledger and collection must then all be left as they were, and the fields keep
        // their values.
        build::failingStatements(QStringLiteral("流水"));
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.dialog->Edit5->text(), QStringLiteral("90"));
    }

    void enterWalksTheFields()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        QCOMPARE(f.focus(), f.dialog->Edit4);
        // The order in which Enter moves focus, from the holder field through the amounts and the
        // remark to the save button.
        const QList<QWidget *> chain = {f.dialog->Edit7, f.dialog->ComboBox2, f.dialog->Edit9, f.dialog->Edit2,
                                        f.dialog->Edit4, f.dialog->Edit5,     f.dialog->Memo1, f.dialog->BitBtn4};
        f.dialog->Edit7->setFocus();
        // The loop stops before pressing Enter on the save button, so no recharge happens.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            Fixture::enter(chain[i]);
            QCOMPARE(f.focus(), chain[i + 1]);
        }
        // Enter in the remark moves on without adding a line to it.
        QCOMPARE(f.dialog->Memo1->toPlainText(), QStringLiteral("老卡"));
        QVERIFY(tableRows(QStringLiteral("流水")).isEmpty());

        // Leaving the recharge overwrites the amount received; both take amount keys only.
        f.dialog->Edit5->setText(QStringLiteral("80"));
        f.dialog->Edit4->setFocus();
        // The letter is dropped from the typed keys, leaving "100". Leaving the field copies it
        // into the amount received, where it is selected.
        QTest::keyClicks(f.dialog->Edit4, QStringLiteral("1x00"));
        Fixture::enter(f.dialog->Edit4);
        QCOMPARE(f.dialog->Edit5->text(), QStringLiteral("100"));
        QCOMPARE(f.dialog->Edit5->selectedText(), QStringLiteral("100"));   // reached by Enter
        QTest::keyClick(f.dialog->Edit5, Qt::Key_End);
        // The letter is rejected again, so "100" plus ".5" gives 100.5.
        QTest::keyClicks(f.dialog->Edit5, QStringLiteral("a.5"));
        QCOMPARE(f.dialog->Edit5->text(), QStringLiteral("100.5"));

        // An unknown number says so and takes the focus back.
        f.swipe(QStringLiteral("ZZ"));
        QCOMPARE(f.script.lastText(), QStringLiteral("卡号不正确，请刷卡或者输入正确的卡号回车！"));
        // An unknown number clears both the number and the balance shown.
        QVERIFY(f.dialog->Edit1->text().isEmpty() && f.dialog->Edit3->text().isEmpty());
        QCOMPARE(f.focus(), f.dialog->Edit1);
    }

    void nextSwipeReplacesTheNumberAndTheAmount()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        addCard(QStringLiteral("B2"), "20");
        // Keys go to whichever widget holds focus, as with a real keyboard.
        auto type = [](const QString &keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
        auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
        };
        f.dialog->Edit1->setFocus();
        type(QStringLiteral("A1"));
        press(Qt::Key_Return);
        QCOMPARE(f.focus(), f.dialog->Edit4);
        type(QStringLiteral("100"));
        // Back to the number with the keys; the reader's next swipe replaces it.
        for (int i = 0; i < 10 && f.focus() != f.dialog->Edit1; ++i)
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.focus(), f.dialog->Edit1);
        // Typing replaces A1 rather than appending to it, since the number is selected when focus
        // returns.
        type(QStringLiteral("B2"));
        press(Qt::Key_Return);
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("B2"));
        QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("20"));
        // The amount still stands, selected, so the next amount typed replaces it.
        QCOMPARE(f.focus(), f.dialog->Edit4);
        // 50 replaces the kept 100 because the amount is selected when focus arrives.
        type(QStringLiteral("50"));
        QCOMPARE(f.dialog->Edit4->text(), QStringLiteral("50"));
    }

    void automaticMessage_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("sent");
        QTest::newRow("on with a phone") << true << "13800000000" << 1;
        QTest::newRow("off") << false << "13800000000" << 0;
        QTest::newRow("on without a phone") << true << "" << 0;
    }
    void automaticMessage()
    {
        QFETCH(bool, switchOn);
        QFETCH(QString, phone);
        QFETCH(int, sent);
        Fixture f;
        FakeGateway gateway;
        // Turns the recharge message on or off and sets the account fields the message needs.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = ?, 用户帐户 = 'acc', 签名 = 'S'"), {int(switchOn)});
        addCard(QStringLiteral("A1"), "10", phone);
        f.swipe(QStringLiteral("A1"));
        // Another workstation adds 5 after the lookup: the message tells the stored balance.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE 卡号 = 'A1'"), {m("15").units()});
        f.amounts(QStringLiteral("100"), QStringLiteral("90"));
        f.dialog->BitBtn4->click();
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("115"));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), sent);
        if (sent) {
            // The third parameter of the call is the card's phone. All parameters are joined, so
            // the text can be searched whichever one carries it.
            QCOMPARE(calls[0].params.value(2), phone);
            const QString text = calls[0].params.join(u'|');
            QVERIFY2(text.contains(QStringLiteral("尊敬的张三！卡号A1于")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("充值100元。余额115元。")), qPrintable(text));
        }
    }

    void unreachableGatewayDoesNotStopTheRecharge()
    {
        Fixture f;
        FakeGateway gateway;
        // With the gateway stopped and the message switch on, the recharge still saves and reports
        // success.
        gateway.stop();
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1"));
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("1"), QStringLiteral("1"));
        f.dialog->BitBtn4->click();
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("11"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("储值卡充值成功！")});
    }

    void receipt()
    {
        Fixture f;
        PdfReceipts pdfs;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        settings::writeText(settings::key::ShopName, QStringLiteral("好运来"));
        settings::writeText(settings::key::ReceiptFooter, QStringLiteral("谢谢惠顾"));
        addCard(QStringLiteral("A1"), "10.5");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("100"), QStringLiteral("90"));
        f.dialog->BitBtn4->click();
        QCOMPARE(pdfs.files().size(), 1);
        // Spaces are removed before the labels are matched. 10.5 + 100 gives a balance of 110.5,
        // and 90 is shown as received.
        const QString text = PdfReceipts::text(pdfs.files()[0]).remove(u' ');
        for (const QString &expected : {QStringLiteral("好运来"), QStringLiteral("旧卡充值凭证"), QStringLiteral("卡号：A1"),
                                        QStringLiteral("原有金额：10.5"), QStringLiteral("本次充值：100"),
                                        QStringLiteral("实收金额：90"), QStringLiteral("卡内余额：110.5"),
                                        QStringLiteral("谢谢惠顾")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
    }

    // The receipt and the message carry the balances of the recharge committed: of the
    // card read last while the amounts were kept, and as stored when it was saved.
    void receiptCarriesTheCommittedBalances_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // If B2 is swiped after the amounts were typed, the amounts stay and B2 is recharged: 20 +
        // 100 = 120. If A1's stored balance becomes 15 behind the window, the receipt and message
        // show 15 and 115.
        QTest::newRow("another card read, amounts kept") << "next card" << "B2" << "20" << "120";
        QTest::newRow("balance changed behind the window") << "behind" << "A1" << "15" << "115";
    }
    void receiptCarriesTheCommittedBalances()
    {
        QFETCH(QString, change);
        QFETCH(QString, cardNo);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture f;
        PdfReceipts pdfs;
        FakeGateway gateway;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1"));
        addCard(QStringLiteral("A1"), "10.5");
        addCard(QStringLiteral("B2"), "20");
        f.swipe(QStringLiteral("A1"));
        f.amounts(QStringLiteral("100"), QStringLiteral("90"));
        if (change == "next card")
            f.swipe(QStringLiteral("B2"));
        else
            Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE 卡号 = 'A1'"), {m("15").units()});
        f.dialog->BitBtn4->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("储值卡充值成功！")});
        QCOMPARE(balanceOf(cardNo), m(qPrintable(after)));
        QCOMPARE(pdfs.files().size(), 1);
        const QString text = PdfReceipts::text(pdfs.files()[0]).remove(u' ');
        for (const QString &expected : {QStringLiteral("卡号：") + cardNo, QStringLiteral("原有金额：") + before,
                                        QStringLiteral("本次充值：100"), QStringLiteral("卡内余额：") + after})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        QVERIFY2(calls[0].params.join(u'|').contains(QStringLiteral("充值100元。余额") + after + QStringLiteral("元。")),
                 qPrintable(calls[0].params.join(u'|')));
    }

    void manualClearing_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("questions");
        // A balance of 1 or more adds the second question, so 0.99 asks once while 1 and 1.01 ask
        // twice. A zero balance is still cleared and writes its ledger row.
        QTest::newRow("0.99: one question") << "0.99" << 1;
        QTest::newRow("exactly 1: two") << "1" << 2;
        QTest::newRow("1.01: two") << "1.01" << 2;
        QTest::newRow("45.5") << "45.5" << 2;
        QTest::newRow("0 still writes its row") << "0" << 1;
    }
    void manualClearing()
    {
        QFETCH(QString, balance);
        QFETCH(int, questions);
        Fixture f;
        addCard(QStringLiteral("A1"), balance.toLatin1().constData());
        // The number is typed with blanks and no Enter. The clear button trims it and looks the
        // card up itself.
        f.dialog->Edit1->setText(QStringLiteral(" A1 "));
        f.dialog->BitBtn1->click();
        QStringList expected{ClearQuestion};
        if (questions == 2)
            expected << ClearAboveOne;
        expected << QStringLiteral("卡内余额清除成功！");
        QCOMPARE(f.script.texts(), expected);
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("特别提示"));
        // The final success message does not close itself.
        QCOMPARE(f.script.messages().last().autoCloseMs, 0);
        QCOMPARE(balanceOf(QStringLiteral("A1")), Money());
        const auto ledger = tableRows(QStringLiteral("流水"));
        QCOMPARE(ledger.size(), 1);
        QCOMPARE(ledger[0].value(QStringLiteral("操作类别")).toString(), QStringLiteral("旧卡清空"));
        // The ledger row books minus the old balance as both the amount and the amount received,
        // e.g. -45.5 for 45.5. No collection row is written.
        QCOMPARE(ledger[0].value(QStringLiteral("金额")).toLongLong(), (-*Money::parse(balance)).units());
        QCOMPARE(ledger[0].value(QStringLiteral("实收金额")).toLongLong(), (-*Money::parse(balance)).units());
        QCOMPARE(ledger[0].value(QStringLiteral("日期")).toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(ledger[0].value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));
        QVERIFY(tableRows(QStringLiteral("收款记录")).isEmpty());
        QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("0"));
        QCOMPARE(f.focus(), f.dialog->Edit4);
    }

    // The zero balance and its ledger row go together: a failing row leaves the balance.
    void manualClearingThatFailsWritesNothing()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "45.5");
        const QString before = businessSnapshot();
        build::failingStatements(QStringLiteral("流水"));
        f.dialog->Edit1->setText(QStringLiteral("A1"));
        f.dialog->BitBtn1->click();
        // The balance is only set to zero together with its ledger row. When the row fails, the
        // balance stays 45.5 and the fields keep the number and balance.
        QCOMPARE(f.script.texts(), (QStringList{ClearQuestion, ClearAboveOne, QStringLiteral("disk full")}));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("Quenby"));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("45.5"));
    }

    void manualClearingStops_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QStringList>("texts");
        // Operator 0003 lacks the clearing right and is refused before the number is read, even
        // for a card that does not exist.
        QTest::newRow("without flag 13, before the number is looked at")
            << "0003" << "no such card" << 0 << QStringList{QStringLiteral("对不起！您没有手动清除卡内余额的权限!")};
        // A blank number stops without any message.
        QTest::newRow("no number: silent") << "0002" << " " << 0 << QStringList{};
        QTest::newRow("first question cancelled") << "0002" << "A1" << 1 << QStringList{ClearQuestion};
        QTest::newRow("second question cancelled") << "0002" << "A1" << 2 << QStringList{ClearQuestion, ClearAboveOne};
        // An unknown card is only reported after the first question was answered.
        QTest::newRow("unknown card") << "0002" << "ZZ" << 0 << QStringList{ClearQuestion, QStringLiteral("此卡号不存在!")};
    }
    void manualClearingStops()
    {
        QFETCH(QString, op);
        QFETCH(QString, cardNo);
        QFETCH(int, cancelAt);
        QFETCH(QStringList, texts);
        Fixture f;
        loginAs(op);
        addCard(QStringLiteral("A1"), "45.5");
        // Answers cancel at the given question, counted from 1.
        if (cancelAt)
            f.script.answerCancelAt(cancelAt);
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(cardNo);
        f.dialog->BitBtn1->click();
        QCOMPARE(f.script.texts(), texts);
        QCOMPARE(businessSnapshot(), before);
        if (cardNo == "ZZ")
            QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("ZZ"));   // the number stays
    }

    void searchPanel()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        addCard(QStringLiteral("B2"), "20");
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 备注 = '常客' WHERE 卡号 = 'B2'"));
        f.dialog->SpeedButton1->click();
        QVERIFY(f.dialog->GroupBox4->isVisible());
        QCOMPARE(f.dialog->GroupBox4->SearchButton->objectName(), QStringLiteral("BitBtn2"));
        // The search panel starts on the holder field and offers six fields.
        QCOMPARE(f.dialog->GroupBox4->ComboBox1->currentText(), QStringLiteral("姓名"));
        QCOMPARE(f.dialog->GroupBox4->ComboBox1->count(), 6);
        f.dialog->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("备注"));
        // Setting the text alone runs the search, trimmed to 常, matching B2's remark only.
        f.dialog->GroupBox4->Edit8->setText(QStringLiteral(" 常 "));   // the recharge trims its search text
        QCOMPARE(DM1->ADOQuery9->rowCount(), 1);
        // Card passwords are never searchable.
        f.dialog->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("密码"));
        // Searching by the password field returns no rows and raises no message.
        f.dialog->GroupBox4->SearchButton->click();
        QCOMPARE(DM1->ADOQuery9->rowCount(), 0);
        QVERIFY(f.script.texts().isEmpty());
        // A double click on the empty list looks up an empty number.
        emit f.dialog->GroupBox4->DBGridEh1->rowDoubleClicked();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("卡号不正确，请刷卡或者输入正确的卡号回车！")});

        f.dialog->SpeedButton1->click();
        f.dialog->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("卡号"));
        f.dialog->GroupBox4->Edit8->setText(QStringLiteral("B"));
        QCOMPARE(DM1->ADOQuery9->rowCount(), 1);
        // Enter on the result row closes the panel, loads B2 with its balance of 20 and moves
        // focus to the recharge amount.
        emit f.dialog->GroupBox4->DBGridEh1->enterPressed();
        QVERIFY(!f.dialog->GroupBox4->isVisible());
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("B2"));
        QCOMPARE(f.dialog->Edit3->text(), QStringLiteral("20"));
        QCOMPARE(f.focus(), f.dialog->Edit4);
    }

    void batchRechargeButtonClearsTheNumber()
    {
        Fixture f;
        f.dialog->Edit1->setText(QStringLiteral("A1"));
        f.dialog->SpeedButton3->click();
        QVERIFY(f.dialog->Edit1->text().isEmpty());
        // The batch button clears the number and opens the import dialog modally.
        QCOMPARE(f.script.lastModal(), static_cast<QDialog *>(daoru1));
    }

    void shownByTheMainWindow()
    {
        Fixture f;
        TMAIN window;
        f.dialog->hide();
        // The main window's handler shows the recharge dialog modally, even after it was hidden.
        window.N13Click();
        QCOMPARE(f.script.lastModal(), f.dialog);
    }
};

QTEST_MAIN(RechargeTest)
#include "test_recharge.moc"
