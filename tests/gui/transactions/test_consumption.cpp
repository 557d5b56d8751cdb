/*
 * Drives the card-purchase window (Txiaofei) the way a card reader and a cashier would, and checks
 * what each action leaves behind. Each slot builds a fresh Fixture: it starts a program run as
 * operator 0002, sets whether a password is asked, and shows the window. A test then sets or types
 * a card number, presses Enter to look the card up, enters an amount and saves with the button, F2
 * or Enter. It checks the stored balance, the rows in 流水, the boxes the run's UI script recorded,
 * the receipts captured as PDF files and the calls that reached the fake message gateway. Dialogs
 * such as the password prompt are answered by handlers queued with onModal before the action that
 * opens them, and refused saves are checked by comparing a business snapshot taken before and
 * after.
 */
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txiaofei.h"
#include "gui/widgets/application.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/edit_conventions.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/program_end.h"
#include "support/program_folder.h"
#include "support/receipt_pdf.h"
#include "support/remarks.h"
#include "support/table_rows.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {
// Shorthand for build::money, so expected balances can be written as decimal text such as "17.5"
// and compared with stored Money values, or with ledger amounts through units().
Money m(const char *t) { return build::money(t); }

// A card made with the defaults has no password and a phone number, so message tests have a
// recipient unless they pass an empty phone.
void addCard(const QString &no, const char *balance, const QString &password = QString(),
             const QString &phone = QStringLiteral("13800000000"))
{
    // Designated initializers must appear in the order the builder's fields are declared, so
    // reordering these arguments means reordering that struct too.
    build::card({.no = no, .balance = balance, .phone = phone, .password = password});
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a comparison of contents fails instead
    // of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The result of find is dereferenced without a check, so only cards that exist may be asked for;
// the card-deleted case never calls this for the removed card.
Money balanceOf(const QString &no) { return card_table::find(DM1->db(), no)->balance; }

// The consumption window with its long-lived dialogs, as the program has them.
struct Fixture : ProgramRun {
    // Owning the window in a member means it is destroyed before the ProgramRun base is torn down,
    // because members die before their base class.
    std::unique_ptr<Txiaofei> owned;
    // Plain alias of the owned window, kept only so tests can write f.window-> without calling
    // get().
    Txiaofei *window;
    // The default "否" switches the password prompt off. A null QString writes nothing, which the
    // "missing" case of passwordAskedOnlyForExactlyYes relies on.
    Fixture(const QString &needPassword = QStringLiteral("否")) : ProgramRun(QStringLiteral("0002"))
    {
        // isNull rather than isEmpty: an empty but non-null value is written as an empty setting,
        // and that case gives no prompt while the missing one gives one.
        if (!needPassword.isNull())
            settings::writeText(settings::key::NeedPassword, needPassword);
        // The setting is written before the window is built, so whatever the window reads at
        // construction already sees it.
        owned = std::make_unique<Txiaofei>();
        window = owned.get();
        // Shown so focus moves and key events behave as on screen; the key tests depend on this.
        window->show();
    }
    // The card reader types the number and Enter; the operator types the amount.
    void swipe(const QString &no)
    {
        // setText bypasses the amount-style key filter and the Enter key is what triggers the
        // lookup, so a number set without Enter is never read.
        window->Edit1->setText(no);
        QTest::keyClick(window->Edit1, Qt::Key_Return);
    }
    // A full purchase with no keyboard focus involved. The amount is set directly, so the key
    // filter is skipped too.
    void charge(const QString &no, const QString &amount)
    {
        swipe(no);
        window->Edit3->setText(amount);
        window->BitBtn1->click();
    }
    // Counts the purchase ledger rows; zero purchases still add a row, so this counts saves rather
    // than money.
    int ledgerRows() const { return tableRows(QStringLiteral("流水")).size(); }
    // Keys as a keyboard or a card reader sends them: to whatever has the focus.
    void activate()
    {
        // Key clicks sent to the focus widget only route properly once the window is active;
        // qWaitForWindowActive blocks until the platform reports it.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Puts the focus where a card reader's keys must land first.
        window->Edit1->setFocus();
    }
    // Sends keys to whatever has the focus, so a test also proves where Enter or an arrow moved
    // it. A failing QVERIFY here returns from this helper only, not from the calling test.
    static void type(const QString &keys)
    {
        QVERIFY(QApplication::focusWidget());
        // If the focus sits on the wrong field, the keys go there, and the following comparisons
        // show it.
        QTest::keyClicks(QApplication::focusWidget(), keys);
    }
    static void press(Qt::Key key)
    {
        // Same routing as type, for single keys such as Enter, Up, F2 and Esc.
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key);
    }
};

// Types a password into the prompt and presses Enter there.
int typePassword(QDialog *d, const QString &password)
{
    // The cast assumes the modal is the password prompt; it is only queued where that prompt is
    // the next dialog to open.
    auto *prompt = static_cast<Tmima *>(d);
    QTest::keyClicks(prompt->Edit1, password);
    // Enter in the field accepts the prompt as a keyboard user would, unlike enterPassword, which
    // clicks the button.
    QTest::keyClick(prompt->Edit1, Qt::Key_Return);
    // The dialog's result goes back to the script as the modal's return value.
    return d->result();
}

// The receipt's text without blanks and line breaks.
QString receiptText(const PdfReceipts &pdfs)
{
    // Anything but exactly one PDF gives an empty text, so every later contains check fails and
    // shows the empty text.
    if (pdfs.files().size() != 1)
        return QString();
    // Blanks and line breaks are removed because the extracted PDF text splits labels and values
    // by layout; "卡号：A1" only matches once they are joined.
    return PdfReceipts::text(pdfs.files()[0]).remove(u' ').remove(u'\n');
}

// Sets the text and clicks the button, so blanks around the password reach the prompt exactly as
// given; passwordRule needs that for its trimming cases.
int enterPassword(QDialog *d, const QString &password)
{
    auto *prompt = static_cast<Tmima *>(d);
    prompt->Edit1->setText(password);
    prompt->BitBtn1->click();
    return d->result();
}
} // namespace

class ConsumptionTest : public QObject {
    Q_OBJECT
private slots:
    // The ledger row gets the remark as entered.
    void remarkStoredAsEntered_data() { remarkCases(); }
    // The amount 1 is well inside the balance of 30, so the only thing that varies between rows is
    // the remark.
    void remarkStoredAsEntered()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("1"));
        // enterRemark fills the memo the way the row's case describes, and the row's stored column
        // is what the ledger must hold afterwards.
        enterRemark(f.window->Memo1, entered);
        f.window->BitBtn1->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("刷卡消费完成！"));
        QCOMPARE(lastRemarks({QStringLiteral("流水")}), QStringList{stored});
    }

    // Traces the remaining balance while typing: 30 − 12.5 shows 17.5, and 30 − 30 shows 0. Saving
    // the full 30 empties the card.
    void chargesTheCardAndClearsForTheNext()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        f.swipe(QStringLiteral("A1"));
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("30"));
        QCOMPARE(f.window->Edit4->text(), QStringLiteral("张三"));
        f.window->Edit3->setText(QStringLiteral("12.5"));
        // The remaining balance is recomputed on each change of the amount, without any key press.
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("17.5"));
        f.window->Edit3->setText(QStringLiteral("30"));
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("0"));
        f.window->BitBtn1->click();
        QCOMPARE(balanceOf(QStringLiteral("A1")), Money());
        QCOMPARE(f.script.lastText(), QStringLiteral("刷卡消费完成！"));
        // The success box closes itself after 1.5 seconds, so a cashier can go on without a click.
        QCOMPARE(f.script.messages().last().autoCloseMs, 1500);
        // After a save, the number, balance and amount fields are empty, ready for the next swipe.
        QVERIFY(f.window->Edit1->text().isEmpty() && f.window->Edit7->text().isEmpty() && f.window->Edit3->text().isEmpty());
        const auto rows = tableRows(QStringLiteral("流水"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("操作类别")).toString(), QStringLiteral("刷卡消费"));
        // The ledger stores amounts as integer units, so the expected value goes through Money's
        // units() rather than a decimal.
        QCOMPARE(rows[0].value(QStringLiteral("金额")).toLongLong(), m("30").units());
        QCOMPARE(rows[0].value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));
        // A purchase writes no row in 收款记录.
        QVERIFY(tableRows(QStringLiteral("收款记录")).isEmpty());

        // A purchase of 0 is accepted and leaves a row of 0.
        f.charge(QStringLiteral("A1"), QStringLiteral("0"));
        // The zero purchase is stored as a second ledger row even though no money moved.
        QCOMPARE(f.ledgerRows(), 2);
    }

    // Each row types keys that the amount filter lets through or that sidestep the card lookup,
    // and names the refusal box expected.
    void refusedSavesWriteNothing_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("typed");   // keys typed into the amount field
        QTest::addColumn<QString>("message");
        // The minus sign survives the key filter, so a negative amount has to be refused at save
        // time.
        QTest::newRow("negative passes the filter") << "A1" << "-5" << "消费金额不能为负数！";
        QTest::newRow("no amount") << "A1" << "" << "请输入消费金额！";
        // "1-2" and "1.2.3" contain only accepted characters but are not numbers, so the parse on
        // save refuses them.
        QTest::newRow("not an amount") << "A1" << "1-2" << "消费金额不是正确的数字，请重新输入！";
        QTest::newRow("two points") << "A1" << "1.2.3" << "消费金额不是正确的数字，请重新输入！";
        // An empty card number skips the swipe, so the save runs with no card read at all.
        QTest::newRow("no card") << "" << "5" << "请先刷卡或输入卡号回车！";
        // A number containing quotes has to be looked up as plain text; no such card exists, so it
        // is refused as unknown.
        QTest::newRow("quoted number") << "x' or '1'='1" << "5" << "此卡号不存在！";
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(QString, cardNo);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        // Taken after the card is created, so only changes made by the save would show up in the
        // comparison.
        const QString before = businessSnapshot();
        // The no-card row must not press Enter in the number field at all.
        if (!cardNo.isEmpty())
            f.swipe(cardNo);
        QTest::keyClicks(f.window->Edit3, typed);
        // Proves these keys really pass the filter, so the refusal comes from the save and not
        // from typing.
        QCOMPARE(f.window->Edit3->text(), typed);   // the key filter lets these characters through
        f.window->BitBtn1->click();
        // contains rather than an exact list, since a refusal may come with other boxes.
        QVERIFY(f.script.texts().contains(message));
        QCOMPARE(businessSnapshot(), before);
    }

    // A write to 流水 fails inside the save; the error text is shown and the whole purchase is
    // rolled back.
    void failingStatementWritesNothing()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("12.5"));
        const QString before = businessSnapshot();
        // From here on, statements on 流水 fail with the text "disk full", and that text is what the
        // box must show.
        build::failingStatements(QStringLiteral("流水"));
        f.window->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        // The error box uses the error icon, unlike the refusal boxes.
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        // The fields keep the card, balance and amount, so the cashier can save again without
        // swiping again.
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("30"));
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("12.5"));
    }

    // Walks through the window's keys: an unknown card, Enter moving focus to the amount, Down and
    // Up between amount and button, F2 saving, Enter pressing the button, and Esc leaving.
    void keysOfTheWindow()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        QApplication::setActiveWindow(f.window);
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // An unknown card keeps the focus in the number, ready for the next swipe.
        f.window->Edit1->setFocus();
        QTest::keyClicks(f.window->Edit1, QStringLiteral("ZZ"));
        QTest::keyClick(f.window->Edit1, Qt::Key_Return);
        // An unknown card empties the number field and keeps the focus there for the next swipe.
        QCOMPARE(f.script.lastText(), QStringLiteral("此卡号不存在！"));
        QCOMPARE(QApplication::focusWidget(), f.window->Edit1);
        QVERIFY(f.window->Edit1->text().isEmpty());
        // The reader's Enter looks the card up and moves on to the amount.
        QTest::keyClicks(f.window->Edit1, QStringLiteral("A1"));
        QTest::keyClick(f.window->Edit1, Qt::Key_Return);
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("30"));
        // A found card moves the focus to the amount field.
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
        QTest::keyClicks(f.window->Edit3, QStringLiteral("5"));
        // Down from the amount goes to the save button, and Up goes back.
        QTest::keyClick(f.window->Edit3, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.window->BitBtn1);
        QTest::keyClick(f.window->BitBtn1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
        // F2 saves from the amount field: 30 − 5 leaves 25, and the focus returns to the number.
        QTest::keyClick(f.window->Edit3, Qt::Key_F2);
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("25"));
        QCOMPARE(QApplication::focusWidget(), f.window->Edit1);
        // The reader's way: number, Enter, amount, Enter to the button, Enter presses it.
        QTest::keyClicks(f.window->Edit1, QStringLiteral("A1"));
        QTest::keyClick(f.window->Edit1, Qt::Key_Return);
        QTest::keyClicks(f.window->Edit3, QStringLiteral("5"));
        // Enter in the amount only moves to the button; the balance stays 25 until the button
        // itself gets Enter, which leaves 20.
        QTest::keyClick(f.window->Edit3, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.window->BitBtn1);
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("25"));
        QTest::keyClick(f.window->BitBtn1, Qt::Key_Return);
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("20"));
        // Esc leaves the window.
        QTest::keyClick(f.window->Edit1, Qt::Key_Escape);
        // Esc hides the window.
        QVERIFY(!f.window->isVisible());
    }

    // Up back into a number field that still holds A1; typing B2 must replace it, which requires
    // the old text to be selected when the field gets the focus.
    void nextSwipeReplacesTheOldNumber()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        addCard(QStringLiteral("B2"), "8");
        f.activate();
        Fixture::type(QStringLiteral("A1"));
        Fixture::press(Qt::Key_Return);
        Fixture::type(QStringLiteral("5"));
        // Back to the number: the next swipe replaces it rather than adding to it.
        Fixture::press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.window->Edit1);
        Fixture::type(QStringLiteral("B2"));
        Fixture::press(Qt::Key_Return);
        // No box appears: B2 is found, and its balance of 8 is shown.
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("B2"));
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("8"));
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
    }

    // A refused password may be followed by the next customer's swipe: it must start
    // from the new card, not type into the button and ask again for the old one.
    void nextSwipeAfterARefusedPassword_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "wrong" << "密码不正确，无法使用！请重新点“保存”，输入正确的密码！";
        QTest::newRow("prompt left") << "left" << "对不起！输入密码界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”，输入密码后点“确定”或者直接回车！";
    }
    // C1 has password 123 and C2 none. Enter in the amount and Enter on the button save once, and
    // the password is either wrong or the prompt is left.
    void nextSwipeAfterARefusedPassword()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        Fixture f(QStringLiteral("是"));
        addCard(QStringLiteral("C1"), "100", QStringLiteral("123"));
        addCard(QStringLiteral("C2"), "100");
        f.activate();
        if (refusal == "wrong") {
            f.script.onModal([](QDialog *d) { return typePassword(d, QStringLiteral("999")); });
        } else {
            f.script.onModal([](QDialog *d) {
                QTest::keyClick(static_cast<Tmima *>(d)->BitBtn2, Qt::Key_Return);
                return d->result();
            });
        }
        Fixture::type(QStringLiteral("C1"));
        Fixture::press(Qt::Key_Return);
        Fixture::type(QStringLiteral("50"));
        Fixture::press(Qt::Key_Return);
        // The second Enter presses the button that the first one focused, which opens the single
        // prompt counted below.
        Fixture::press(Qt::Key_Return);
        QCOMPARE(f.script.modalCount(), 1);
        QCOMPARE(f.script.lastText(), message);
        // The refused amount 50 stays in its field for the next card.
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("50"));
        QCOMPARE(QApplication::focusWidget(), f.window->Edit1);
        // The old number is selected in the number field, so the next swipe's keys replace it.
        QCOMPARE(f.window->Edit1->selectedText(), QStringLiteral("C1"));

        // The next customer's card goes straight in; the kept amount is selected for theirs.
        f.script.onModal([](QDialog *d) { return typePassword(d, QString()); });
        // C2 has no password, and the queued handler confirms an empty entry, which passwordRule
        // shows is accepted.
        Fixture::type(QStringLiteral("C2"));
        Fixture::press(Qt::Key_Return);
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("C2"));
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("100"));
        // The kept 50 is already set against C2's 100, giving a remaining balance of 50.
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("50"));
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
        // The kept amount is selected, so typing 30 replaces it: 100 − 30 shows 70.
        QCOMPARE(f.window->Edit3->selectedText(), QStringLiteral("50"));
        Fixture::type(QStringLiteral("30"));
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("70"));
        Fixture::press(Qt::Key_Return);
        Fixture::press(Qt::Key_Return);
        // Exactly one more prompt, for C2; nothing asks again for C1.
        QCOMPARE(f.script.modalCount(), 2);
        QCOMPARE(f.script.lastText(), QStringLiteral("刷卡消费完成！"));
        QCOMPARE(balanceOf(QStringLiteral("C2")), m("70"));
        // C1 was never charged, and the single ledger row is C2's 30.
        QCOMPARE(balanceOf(QStringLiteral("C1")), m("100"));
        const auto rows = tableRows(QStringLiteral("流水"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("卡号")).toString(), QStringLiteral("C2"));
        QCOMPARE(rows[0].value(QStringLiteral("金额")).toLongLong(), m("30").units());
    }

    // F2 right after the refusal tries the same card again.
    void sameCardAgainAfterARefusedPassword()
    {
        // Two handlers are queued in order: the first F2 meets the wrong password, the second the
        // right one.
        Fixture f(QStringLiteral("是"));
        addCard(QStringLiteral("C1"), "100", QStringLiteral("123"));
        f.activate();
        f.script.onModal([](QDialog *d) { return typePassword(d, QStringLiteral("999")); });
        f.script.onModal([](QDialog *d) { return typePassword(d, QStringLiteral("123")); });
        Fixture::type(QStringLiteral("C1"));
        Fixture::press(Qt::Key_Return);
        Fixture::type(QStringLiteral("50"));
        Fixture::press(Qt::Key_F2);
        QCOMPARE(balanceOf(QStringLiteral("C1")), m("100"));
        // After the refusal, the focus is on the number, yet F2 still saves the same card and
        // amount.
        QCOMPARE(QApplication::focusWidget(), f.window->Edit1);
        Fixture::press(Qt::Key_F2);
        QCOMPARE(f.script.modalCount(), 2);
        // The second F2 charges 100 − 50 = 50, after two prompts in total.
        QCOMPARE(balanceOf(QStringLiteral("C1")), m("50"));
    }

    void keyFilterDropsOtherCharacters()
    {
        Fixture f;
        // Letters and commas are dropped as they are typed, so "1a2,.5x" leaves "12.5".
        QTest::keyClicks(f.window->Edit3, QStringLiteral("1a2,.5x"));
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("12.5"));
    }

    // An amount above the balance is caught while typing, before any save.
    void amountAboveTheBalanceWhileTyping()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "10");
        f.swipe(QStringLiteral("A1"));
        // The earlier 3 gives the remaining field a value of 7, so its clearing by the refusal can
        // be seen.
        f.window->Edit3->setText(QStringLiteral("3"));
        // 10.01 is one hundredth over the balance of 10.
        f.window->Edit3->setText(QStringLiteral("10.01"));
        QCOMPARE(f.script.lastText(), QStringLiteral("卡内金额不足以支付本次消费，请先充值！"));
        // This box has no icon, unlike the error boxes.
        QCOMPARE(f.script.messages().last().icon, ui::Icon::None);
        // The amount and the remaining balance are both emptied, so nothing over the balance can
        // be saved.
        QVERIFY(f.window->Edit3->text().isEmpty() && f.window->Edit2->text().isEmpty());
    }

    // Another shop's database copied over the file in place after the card was read:
    // there the same number is another card with money on it. The save shows the
    // connection error and the program ends; nothing is written into that file.
    void anotherDatabaseCopiedOverMeanwhileEndsTheProgram()
    {
        // The card is read from the first database; a different file is then copied over it in
        // place, holding another card A1 with 100.
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("12.5"));
        const QString db = DM1->db().path();
        const QString other = f.folder.file(QStringLiteral("other.mdb"));
        makeAnotherDatabase(other, [](Connection &o) {
            card_table::Card k;
            k.cardNo = QStringLiteral("A1");
            k.name = QStringLiteral("别家");
            k.balance = m("100");
            card_table::insert(o, k);
        });
        // The copy must land in the same path the open connection uses; the check makes the test
        // fail early if the overwrite did not happen.
        QVERIFY(overwriteInPlace(other, db));
        // The bytes after the overwrite are what must still be there once the refused save and the
        // program's end are over.
        const QByteArray theirs = contentOf(db);

        f.window->BitBtn1->click();
        // Only the connection error is shown, with no success box before it.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("无法连接到指定的数据库！请重试！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("错误"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        // The program ends at the next turn of its event loop.
        QVERIFY(programEnds());
        // Byte-for-byte equal: the save wrote nothing into the copied file.
        QCOMPARE(contentOf(db), theirs);
    }

    // Three ways the card can change between the lookup and the save, each with the last box
    // expected; the edited case checks its outcome through the fields instead.
    void cardChangedAfterItsLookup_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("number edited") << "edited" << QString();
        QTest::newRow("card deleted") << "deleted" << "此卡号不存在！";
        QTest::newRow("balance lowered by another save") << "lowered" << "卡内金额不足以支付本次消费，请先充值！";
    }
    // A1 is read with 30 and an amount of 20 is typed; B2 holds 5. In every case the business
    // snapshot must not change.
    void cardChangedAfterItsLookup()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        addCard(QStringLiteral("B2"), "5");
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("20"));
        // The edited number is set without Enter, so the window never looked B2 up before the
        // save.
        if (change == "edited")
            f.window->Edit1->setText(QStringLiteral("B2"));   // F2 before leaving the field
        else if (change == "deleted")
            card_table::remove(DM1->db(), QStringLiteral("A1"));
        else
            Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE 卡号 = 'A1'"), {m("15").units()});
        const QString before = businessSnapshot();
        f.window->BitBtn1->click();
        // Nothing is written in any of the three cases.
        QCOMPARE(businessSnapshot(), before);
        if (!message.isEmpty())
            QCOMPARE(f.script.lastText(), message);
        if (change == "edited") {
            // The edited number is shown for what it is; nothing was charged to either card.
            QCOMPARE(f.window->Edit7->text(), QStringLiteral("5"));
            QCOMPARE(balanceOf(QStringLiteral("A1")), m("30"));
        }
        // The refused save shows the balance as it is now stored.
        if (change == "lowered")
            QCOMPARE(f.window->Edit7->text(), QStringLiteral("15"));
    }

    // Each row pairs a stored password with the entry given at the prompt, and says whether the
    // purchase of 10 goes through.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("charged");
        QTest::newRow("no password, empty entry") << "" << "" << true;
        // With no password stored, an entry of blanks counts as empty after trimming and is
        // accepted.
        QTest::newRow("no password, blanks entered") << "" << "   " << true;
        // With no password stored, a non-empty entry is refused.
        QTest::newRow("no password, something entered") << "" << "1" << false;
        QTest::newRow("exact") << "Ab1" << "Ab1" << true;
        // The entry is trimmed before comparing, so " Ab1 " matches "Ab1".
        QTest::newRow("entry is trimmed") << "Ab1" << " Ab1 " << true;
        QTest::newRow("letter case counts") << "Ab1" << "ab1" << false;
        // Stored text is not trimmed, so " Ab1 " stored is compared with the trimmed entry "Ab1"
        // and never matches.
        QTest::newRow("stored blanks never match") << " Ab1 " << " Ab1 " << false;
    }
    void passwordRule()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entered);
        QFETCH(bool, charged);
        Fixture f(QStringLiteral("是"));
        addCard(QStringLiteral("A1"), "30", stored);
        // enterPassword is used so the blanks in the entry reach the prompt unchanged.
        f.script.onModal([entered](QDialog *d) { return enterPassword(d, entered); });
        f.charge(QStringLiteral("A1"), QStringLiteral("10"));
        QCOMPARE(f.script.modalCount(), 1);
        // Accepted: 30 − 10 = 20. Refused: the balance stays 30.
        QCOMPARE(balanceOf(QStringLiteral("A1")), charged ? m("20") : m("30"));
        if (!charged)
            QCOMPARE(f.script.lastText(), QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！"));
    }

    // A missing setting prompts like "是"; "否" and an empty value do not.
    void passwordAskedOnlyForExactlyYes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("prompts");
        QTest::newRow("missing") << QString() << 1;
        QTest::newRow("是") << QStringLiteral("是") << 1;
        QTest::newRow("否") << QStringLiteral("否") << 0;
        QTest::newRow("empty") << QStringLiteral("") << 0;
    }
    void passwordAskedOnlyForExactlyYes()
    {
        QFETCH(QString, value);
        QFETCH(int, prompts);
        // The null QString of the "missing" row reaches the Fixture, which then writes no setting.
        Fixture f(value);
        addCard(QStringLiteral("A1"), "30");
        f.script.onModal([](QDialog *d) { return enterPassword(d, QString()); });
        f.charge(QStringLiteral("A1"), QStringLiteral("1"));
        QCOMPARE(f.script.modalCount(), prompts);
        // Every row charges 1, since A1 has no password and the handler confirms an empty entry.
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("29"));
    }

    // The prompt's button leaves without charging. Logged in as 0001, the prompt's other button
    // opens the member settings, where the check is switched off.
    void promptLeftOrSwitchedOff()
    {
        Fixture f(QStringLiteral("是"));
        addCard(QStringLiteral("A1"), "30");
        // Left by "退出": nothing charged.
        f.script.onModal([](QDialog *d) {
            // Leaving the prompt gives a box naming "退出" and no charge.
            static_cast<Tmima *>(d)->BitBtn2->click();
            return d->result();
        });
        f.charge(QStringLiteral("A1"), QStringLiteral("5"));
        QVERIFY(f.script.lastText().startsWith(QStringLiteral("对不起！输入密码界面您直接点了“退出”")));
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("30"));

        // The administrator switches the check off: nothing charged, the setting opens,
        // the fields stay, and the next save charges without a prompt.
        loginAs(QStringLiteral("0001"));
        f.script.onModal([](QDialog *d) {
            // The prompt's SpeedButton1 leads to the settings dialog handled by the next queued
            // handler.
            static_cast<Tmima *>(d)->SpeedButton1->click();
            return d->result();
        });
        f.script.onModal([](QDialog *d) {
            auto *h = static_cast<Thuiyuancanshu *>(d);
            // The first option switches the password check off, and the dialog is confirmed.
            h->RadioGroup1Item1->setChecked(true);
            h->BitBtn1->click();
            return d->result();
        });
        f.window->BitBtn1->click();
        // The save is stopped with a request to submit again; the amount of 5 stays in its field.
        QVERIFY(f.script.texts().contains(QStringLiteral("下边进行密码验证设置，设置后请重新提交消费！")));
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("30"));
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("5"));
        // The count before the second save: no new dialog may appear, and the balance drops from
        // 30 to 25.
        const int modals = f.script.modalCount();
        f.window->BitBtn1->click();
        QCOMPARE(f.script.modalCount(), modals);
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("25"));
    }

    // The message is sent only when the 消费发 switch is on and the card has a phone number.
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
        // The switch is written as 1 or 0 from the row's bool; an account and a signature are set
        // so a message can be composed.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = ?, 用户帐户 = 'acc', 签名 = 'S'"), {int(switchOn)});
        addCard(QStringLiteral("A1"), "30", QString(), phone);
        f.charge(QStringLiteral("A1"), QStringLiteral("12.5"));
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("17.5"));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), sent);
        if (sent) {
            // The gateway's third parameter is the card's phone number.
            QCOMPARE(calls[0].params.value(2), phone);
            QVERIFY2(calls[0].params.join(u'|').contains(QStringLiteral("卡号A1于")), qPrintable(calls[0].params.join(u'|')));
            // The text states the purchase and what it left: 30 − 12.5 = 17.5.
            QVERIFY(calls[0].params.join(u'|').contains(QStringLiteral("消费12.5元。余额17.5元。")));
        }
    }

    // The gateway takes 400 ms; the timer at 150 ms types the next card into the focused field
    // while the message is on its way.
    void nextSwipeDuringASlowMessageIsKept()
    {
        Fixture f;
        FakeGateway gateway;
        gateway.setDelayMs(400);
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = 1"));
        addCard(QStringLiteral("A1"), "30");
        addCard(QStringLiteral("B2"), "8");
        QApplication::setActiveWindow(f.window);
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("1"));
        // The next customer's card is read while the message is on its way.
        QTimer::singleShot(150, f.window, [&f] {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("B2"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        f.window->BitBtn1->click();
        // A1 is charged once, at 30 − 1 = 29.
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("29"));
        // Lets any queued key and focus events run before B2's balance of 8 is checked.
        QCoreApplication::processEvents();
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("8"));   // the whole number arrived, after the clearing
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
    }

    // A stopped gateway must not stop the purchase: the balance is charged and only the success
    // box is shown.
    void unreachableGatewayDoesNotStopThePurchase()
    {
        Fixture f;
        FakeGateway gateway;
        gateway.stop();
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = 1"));
        addCard(QStringLiteral("A1"), "30");
        f.charge(QStringLiteral("A1"), QStringLiteral("1"));
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("29"));
        QCOMPARE(f.script.lastText(), QStringLiteral("刷卡消费完成！"));
    }

    // The cashier types an amount for one card, goes back to the number and swipes
    // another: the remaining balance, the saved balance, the message and the receipt
    // all belong to the second card.
    void cardReadWhileAnAmountIsKept()
    {
        // A1 with 270 is read and 5 is typed, showing 265. Up and B2 then read a card with 500:
        // the kept 5 shows 495, and everything saved refers to B2.
        Fixture f;
        PdfReceipts pdfs;
        FakeGateway gateway;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = 1"));
        addCard(QStringLiteral("A1"), "270");
        addCard(QStringLiteral("B2"), "500");
        f.activate();
        Fixture::type(QStringLiteral("A1"));
        Fixture::press(Qt::Key_Return);
        // Each digit goes to the focused amount field; 270 − 5 shows 265.
        Fixture::type(QStringLiteral("5"));
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("265"));
        Fixture::press(Qt::Key_Up);
        Fixture::type(QStringLiteral("B2"));
        Fixture::press(Qt::Key_Return);
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("500"));
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("5"));
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("495"));
        // The first Enter moves from the amount to the button, and the second presses it.
        Fixture::press(Qt::Key_Return);
        Fixture::press(Qt::Key_Return);
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("刷卡消费完成！")});
        QCOMPARE(balanceOf(QStringLiteral("B2")), m("495"));
        // A1 is untouched, and B2 is charged 500 − 5 = 495.
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("270"));

        const QString text = receiptText(pdfs);
        for (const QString &expected : {QStringLiteral("卡号：B2"), QStringLiteral("原有金额：500"),
                                        QStringLiteral("本次消费：5"), QStringLiteral("卡内余额：495")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        // The first card's remaining balance must not reach the receipt.
        QVERIFY2(!text.contains(QStringLiteral("265")), qPrintable(text));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        QVERIFY2(calls[0].params.join(u'|').contains(QStringLiteral("卡号B2于")), qPrintable(calls[0].params.join(u'|')));
        QVERIFY2(calls[0].params.join(u'|').contains(QStringLiteral("消费5元。余额495元。")), qPrintable(calls[0].params.join(u'|')));
    }

    // The first card holds 270. After typing amountKeys, going back with Up and swiping B2, the
    // row gives the amount field, the remaining balance and the last box expected.
    void remainingBalanceOfTheNextCard_data()
    {
        QTest::addColumn<QString>("amountKeys");   // typed for the first card (270)
        QTest::addColumn<QString>("nextBalance");
        QTest::addColumn<QString>("amount");       // the amount field after the next card is read
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("message");
        QTest::newRow("covered") << "5" << "500" << "5" << "495" << "";
        // A purchase of exactly the balance leaves 0.
        QTest::newRow("all of it") << "5" << "5" << "5" << "0" << "";
        // 5 over a balance of 3 empties the amount and the remaining balance and shows the
        // insufficiency box.
        QTest::newRow("not covered") << "5" << "3" << "" << "" << "卡内金额不足以支付本次消费，请先充值！";
        // Emptying the amount keeps the last remaining balance, but not for another card.
        QTest::newRow("amount emptied") << "5\b" << "500" << "" << "" << "";
        // A lone minus passes the filter and stays, but it is no number, so no remaining balance
        // is shown.
        QTest::newRow("unfinished amount") << "-" << "500" << "-" << "" << "";
    }
    void remainingBalanceOfTheNextCard()
    {
        QFETCH(QString, amountKeys);
        QFETCH(QString, nextBalance);
        QFETCH(QString, amount);
        QFETCH(QString, remaining);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), "270");
        addCard(QStringLiteral("B2"), qPrintable(nextBalance));
        f.activate();
        Fixture::type(QStringLiteral("A1"));
        Fixture::press(Qt::Key_Return);
        // Keys go one at a time, so a backspace is sent as the key itself rather than as a
        // character.
        for (const QChar c : amountKeys) {
            if (c == u'\b')
                Fixture::press(Qt::Key_Backspace);
            else
                Fixture::type(QString(c));
        }
        Fixture::press(Qt::Key_Up);
        Fixture::type(QStringLiteral("B2"));
        Fixture::press(Qt::Key_Return);
        QCOMPARE(f.window->Edit7->text(), nextBalance);
        QCOMPARE(f.window->Edit3->text(), amount);
        QCOMPARE(f.window->Edit2->text(), remaining);
        // Rows with no message expect the last text to be empty.
        QCOMPARE(f.script.lastText(), message);
        // In every row, reading B2 moves the focus to the amount field.
        QCOMPARE(QApplication::focusWidget(), f.window->Edit3);
    }

    // The card changed behind the window after it was read: the purchase is charged on
    // the balance stored, and the receipt and message say what it left.
    void receiptAndMessageCarryTheCommittedBalance()
    {
        // The window reads 30, and 5 shows 25. The stored balance is then set to 25 behind the
        // window, so the save charges 25 − 5 = 20.
        Fixture f;
        PdfReceipts pdfs;
        FakeGateway gateway;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = 1"));
        addCard(QStringLiteral("A1"), "30");
        f.swipe(QStringLiteral("A1"));
        f.window->Edit3->setText(QStringLiteral("5"));
        QCOMPARE(f.window->Edit2->text(), QStringLiteral("25"));
        // The change bypasses the window entirely, as another save would.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE 卡号 = 'A1'"), {m("25").units()});
        f.window->BitBtn1->click();
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("20"));
        const QString text = receiptText(pdfs);
        // The receipt's former balance is the stored 25, not the 30 the window read, and the
        // balance after is 20.
        for (const QString &expected : {QStringLiteral("原有金额：25"), QStringLiteral("本次消费：5"),
                                        QStringLiteral("卡内余额：20")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        // The message carries the committed 20 too.
        QVERIFY2(calls[0].params.join(u'|').contains(QStringLiteral("余额20元。")), qPrintable(calls[0].params.join(u'|')));
    }

    // Esc with a pop-up open closes that pop-up only; the entry stays. Keys go where a
    // keyboard sends them: to the window that has the focus, the pop-up while it is open.
    void escClosesOnlyTheOpenPopup_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("calendar of the purchase date") << "calendar";
        QTest::newRow("list of the search field") << "combo";
        QTest::newRow("menu") << "menu";
    }
    // Each row opens one pop-up over a window holding card A1 and amount 5, then sends Esc to the
    // pop-up itself.
    void escClosesOnlyTheOpenPopup()
    {
        QFETCH(QString, popup);
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        f.activate();
        Fixture::type(QStringLiteral("A1"));
        Fixture::press(Qt::Key_Return);
        Fixture::type(QStringLiteral("5"));
        // Created for every row but popped only in the menu row; its parent is the window, so it
        // is deleted with it.
        auto *menu = new QMenu(f.window);
        menu->addAction(QStringLiteral("储值卡信息修改"));
        if (popup == "calendar") {
            QDateEdit *picker = f.window->DateTimePicker1;
            // A click 6 pixels in from the right edge, at mid-height, opens the date edit's
            // calendar.
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
            QVERIFY(picker->calendarWidget()->isVisible());
        } else if (popup == "combo") {
            // The search panel clears the card, so the number and the amount are set again before
            // the list opens.
            f.window->SpeedButton1->click();   // the search panel clears the card
            f.window->Edit1->setText(QStringLiteral("A1"));
            f.window->Edit3->setText(QStringLiteral("5"));
            f.window->GroupBox4->ComboBox1->showPopup();
        } else {
            menu->popup(f.window->mapToGlobal(QPoint(20, 20)));
        }
        // Whatever pop-up is open must exist, and it receives Esc through its own window handle.
        QWidget *open = QApplication::activePopupWidget();
        QVERIFY(open);
        QTest::keyClick(open->windowHandle(), Qt::Key_Escape);
        // QTRY_VERIFY waits until the pop-up has closed.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(f.window->isVisible());
        // The entry is still there after Esc.
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("A1"));
        QCOMPARE(f.window->Edit3->text(), QStringLiteral("5"));
        if (popup == "combo")
            QVERIFY(f.window->GroupBox4->isVisible());

        // With nothing open, Esc is "退出(ESC)" again. (The offscreen platform has no
        // window manager to hand the activation back from the closed pop-up.)
        QApplication::setActiveWindow(f.window);
        // The window is made active again so that Esc reaches it.
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        Fixture::press(Qt::Key_Escape);
        // With no pop-up, Esc hides the window.
        QVERIFY(!f.window->isVisible());
    }

    // The receipt carries the shop name and footer from the settings, with the card and amounts:
    // 30 − 12.5 = 17.5.
    void receiptShowsWhatTheWindowShowed()
    {
        Fixture f;
        PdfReceipts pdfs;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        settings::writeText(settings::key::ShopName, QStringLiteral("好运来"));
        settings::writeText(settings::key::ReceiptFooter, QStringLiteral("谢谢惠顾"));
        addCard(QStringLiteral("A1"), "30");
        f.charge(QStringLiteral("A1"), QStringLiteral("12.5"));
        QCOMPARE(pdfs.files().size(), 1);
        // The same stripping as receiptText, so label and value meet in one string.
        const QString text = PdfReceipts::text(pdfs.files()[0]).remove(u' ').remove(u'\n');
        for (const QString &expected : {QStringLiteral("好运来"), QStringLiteral("卡号：A1"), QStringLiteral("原有金额：30"),
                                        QStringLiteral("本次消费：12.5"), QStringLiteral("卡内余额：17.5"),
                                        QStringLiteral("谢谢惠顾")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
    }

    // A printer factory that throws stands for a printer that fails; the purchase is still
    // committed with only the success box.
    void printingErrorsNeverStopThePurchase()
    {
        Fixture f;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        receipts::setPrinterFactory([]() -> std::unique_ptr<QPrinter> { throw std::runtime_error("no printer"); });
        addCard(QStringLiteral("A1"), "30");
        f.charge(QStringLiteral("A1"), QStringLiteral("10"));
        // An empty factory is set again once the charge is done.
        receipts::setPrinterFactory({});
        QCOMPARE(balanceOf(QStringLiteral("A1")), m("20"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("刷卡消费完成！")});
        // The window is cleared just as after a purchase that printed.
        QVERIFY(f.window->Edit1->text().isEmpty());
    }

    // Searches the card list by a chosen field: text is matched as typed, and double-clicking a
    // row takes that card.
    void searchPanelTakesACard()
    {
        Fixture f;
        addCard(QStringLiteral("A1"), "30");
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 使用单位 = '二车间'"));
        f.window->SpeedButton1->click();
        QVERIFY(f.window->GroupBox4->isVisible());
        f.window->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("购卡单位"));
        // The leading blank is kept, so " 车间" matches nothing in "二车间".
        f.window->GroupBox4->Edit8->setText(QStringLiteral(" 车间"));   // searched as typed
        QCOMPARE(DM1->ADOQuery9->rowCount(), 0);
        f.window->GroupBox4->Edit8->setText(QStringLiteral("车间"));
        // "车间" matches "二车间", so the match need not start at the beginning.
        QCOMPARE(DM1->ADOQuery9->rowCount(), 1);
        // A typed field the list doesn't hold searches nothing.
        f.window->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("密码"));
        // The field is changed without new text, so the search is run explicitly.
        f.window->GroupBox4->search();
        // A field name the list does not offer finds no rows.
        QCOMPARE(DM1->ADOQuery9->rowCount(), 0);
        f.window->GroupBox4->ComboBox1->setCurrentText(QStringLiteral("卡号"));
        f.window->GroupBox4->Edit8->setText(QStringLiteral("A"));
        QCOMPARE(DM1->ADOQuery9->rowCount(), 1);
        // A double-click on the row takes the card, hides the panel and shows the card's balance
        // of 30.
        emit f.window->GroupBox4->DBGridEh1->rowDoubleClicked();
        QVERIFY(!f.window->GroupBox4->isVisible());
        QCOMPARE(f.window->Edit7->text(), QStringLiteral("30"));
    }

    // Every balance the program can store is one an amount can be compared with: a card
    // at the top of the range pays exactly, and an amount past it is no amount.
    void balancesAtTheRangeEnds_data()
    {
        // Balances at the top of the stored range with four decimal places: each row gives the
        // remaining balance, or an empty one plus the refusal box.
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");     // empty: refused with message
        QTest::addColumn<QString>("message");
        // 999999999999.9999 − 29.46 = 999999999970.5399, exact to the last place.
        QTest::newRow("small purchase at the top") << "999999999999.9999" << "29.46" << "999999999970.5399" << "";
        QTest::newRow("all of the top") << "999999999999.9999" << "999999999999.9999" << "0" << "";
        // The smallest unit, 0.0001, is taken from just below the top.
        QTest::newRow("one unit below the top") << "999999999999.9998" << "0.0001" << "999999999999.9997" << "";
        // 1000000000000 has thirteen whole digits, more than the range allows, so it is not an
        // amount at all.
        QTest::newRow("thirteen whole digits") << "999999999999.9999" << "1000000000000" << ""
                                               << "消费金额不是正确的数字，请重新输入！";
    }
    void balancesAtTheRangeEnds()
    {
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        QFETCH(QString, message);
        Fixture f;
        addCard(QStringLiteral("A1"), qPrintable(balance));
        f.swipe(QStringLiteral("A1"));
        QCOMPARE(f.window->Edit7->text(), balance);
        f.window->Edit3->setText(amount);
        // The remaining balance is shown exactly, or is empty for the refused amount.
        QCOMPARE(f.window->Edit2->text(), after);
        f.window->BitBtn1->click();
        if (after.isEmpty()) {
            QCOMPARE(f.script.texts(), QStringList{message});
            QCOMPARE(balanceOf(QStringLiteral("A1")), m(qPrintable(balance)));
            // A refused amount leaves the balance unchanged and no ledger row.
            QCOMPARE(f.ledgerRows(), 0);
        } else {
            QCOMPARE(f.script.texts(), QStringList{QStringLiteral("刷卡消费完成！")});
            QCOMPARE(balanceOf(QStringLiteral("A1")), m(qPrintable(after)));
            // The single ledger row holds the amount in units, equal to the typed decimal.
            QCOMPARE(tableRows(QStringLiteral("流水"))[0].value(QStringLiteral("金额")).toLongLong(), m(qPrintable(amount)).units());
        }
    }
};

// Builds the test's main, which creates the application object the widgets need and runs every
// slot of ConsumptionTest.
QTEST_MAIN(ConsumptionTest)
#include "test_consumption.moc"
