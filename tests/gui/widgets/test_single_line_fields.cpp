/*
 * Pastes text with a line break into each single-line field of the program's windows via the
 * clipboard and Ctrl+V, then checks three things: the field keeps what it held, exactly one error
 * box names the field's caption, and, where a save button is given, saving leaves the stored data
 * unchanged. Each data row picks the window, the field's object name, the save button and the
 * expected caption. The test body opens or constructs that window and does any setup the window
 * needs. It then takes a snapshot of storage, and only after that does it paste. A second test
 * checks that the text typed before a refused paste is what a new card is saved with.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/access/loginform.h"
#include "gui/access/txinzengcaozuorenyuan.h"
#include "gui/cards/tkamimaxiugai.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/txinkafafang.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/sms/tduanxin.h"
#include "gui/sms/ttixingbiaozhun.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txiaofei.h"
#include "gui/transactions/txinzengka.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Everything the program stores about cards and operators.
QString stored() { return businessSnapshot() + QString::number(tableRows(QStringLiteral("操作员")).size()); }

// Looks the child up by object name, so that a combo box and a plain line edit are handled alike.
// For a combo box it returns the combo's embedded line edit. A name that matches neither gives
// null, because qobject_cast of null is null, and the caller checks for that with QVERIFY.
QLineEdit *editOf(QWidget *window, const QString &name)
{
    QWidget *w = window->findChild<QWidget *>(name);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

// Goes through the real clipboard and a Ctrl+V key event, not setText, so the field's paste
// handling is what gets exercised.
void pasteInto(QLineEdit *field, const QString &clip)
{
    // Overwrites the application-wide clipboard; any later step that reads the clipboard sees
    // clip.
    QApplication::clipboard()->setText(clip);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();   // the box follows the refused edit
}
} // namespace

// A line break pasted into the program's single-line fields is refused with a box
// naming the field (by its label, or the group box holding it); saving then stores
// nothing of it.
class SingleLineFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void pastedLineBreaksAreRefusedInTheWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("save");      // empty: nothing to save
        QTest::addColumn<QString>("caption");
        // Object names such as Edit1 or BitBtn1 belong to each window, so the same name means a
        // different field in a different window.
        QTest::newRow("new card: card number") << "new card" << "Edit1" << "BitBtn1" << "卡号";
        QTest::newRow("new card: card password") << "new card" << "Edit5" << "BitBtn1" << "密码";
        QTest::newRow("batch issue: prefix") << "batch issue" << "Edit1" << "BitBtn1" << "卡号前缀";
        QTest::newRow("card password change: new password")
            << "card password" << "Edit3" << "BitBtn1" << "新密码";
        QTest::newRow("new operator: code") << "new operator" << "Edit1" << "BitBtn1" << "编号";
        QTest::newRow("login: operator code") << "login" << "cbusername" << "button1" << "操作员编号";
        QTest::newRow("SMS settings: account") << "SMS settings" << "Edit7" << "" << "账号";
        QTest::newRow("SMS settings: password") << "SMS settings" << "Edit6" << "" << "密码";
        QTest::newRow("SMS settings: signature, its group's caption without the example")
            << "SMS settings" << "Edit8" << "" << "短信签名";
        QTest::newRow("SMS settings: service phone") << "SMS settings" << "Edit9" << "" << "电话";
        QTest::newRow("SMS settings: WeChat") << "SMS settings" << "Edit10" << "" << "微信";
        QTest::newRow("card password prompt") << "password prompt" << "Edit1" << "" << "储值卡密码";
        QTest::newRow("reminder threshold: a label's brackets are its own")
            << "reminder threshold" << "Edit1" << "" << "卡内金额小于（等于）";
        QTest::newRow("consumption search: search line") << "consumption" << "Edit8" << "" << "包含";
        QTest::newRow("consumption search: field list") << "consumption" << "ComboBox1" << "" << "快速查找";
        QTest::newRow("card file: field list") << "card file" << "ComboBox3" << "" << "快速查找";
        QTest::newRow("recharge records: phone condition") << "recharge records" << "ComboBox2" << "" << "联系电话条件";
    }
    void pastedLineBreaksAreRefusedInTheWindows()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, save);
        QFETCH(QString, caption);
        // run.script collects the message boxes shown during the run; it is read after the paste
        // to check for the single refusal box.
        ProgramRun run;
        FakeGateway gateway;   // the SMS settings ask it for the balance on showing
        std::unique_ptr<QWidget> owned;
        QWidget *w = nullptr;
        // Windows reached through global pointers are reused as they are. The others are built
        // here and owned by `owned`, which destroys them when the test function returns.
        if (window == QLatin1String("new card")) {
            w = xinzengka;
        } else if (window == QLatin1String("batch issue")) {
            w = piliangfaka;
        } else if (window == QLatin1String("SMS settings")) {
            w = duanxin;
        } else if (window == QLatin1String("password prompt")) {
            w = mima;
        } else if (window == QLatin1String("reminder threshold")) {
            w = tixingbiaozhun;
        } else if (window == QLatin1String("card password")) {
            owned = std::make_unique<Tkamimaxiugai>();
        } else if (window == QLatin1String("new operator")) {
            owned = std::make_unique<Txinzengcaozuorenyuan>();
        } else if (window == QLatin1String("consumption")) {
            owned = std::make_unique<Txiaofei>();
        } else if (window == QLatin1String("card file")) {
            owned = std::make_unique<Txinkafafang>();
        } else if (window == QLatin1String("recharge records")) {
            owned = std::make_unique<Tchongzhijilu>();
        } else {
            // Any window name not matched above, which in the data is only "login", gets a fresh
            // login form.
            owned = std::make_unique<Tloginform>();
        }
        if (owned)
            w = owned.get();
        ProgramRun::showActive(w);
        if (window == QLatin1String("SMS settings"))
            QVERIFY(QTest::qWaitFor([] { return !duanxin->Timer1->isActive(); }));
        if (window == QLatin1String("consumption"))
            QTest::mouseClick(static_cast<Txiaofei *>(w)->SpeedButton1, Qt::LeftButton);   // the search
        if (window == QLatin1String("card password")) {
            // A card swiped first: its passwords are what the window changes.
            build::card({.no = QStringLiteral("C1"), .balance = "10"});
            // The card number is typed and confirmed with Return before the snapshot is taken, so
            // whatever the swipe itself changes is not counted against the paste or the save.
            auto *number = editOf(w, QStringLiteral("Edit1"));
            number->setFocus();
            QTest::keyClicks(number, QStringLiteral("C1"));
            QTest::keyClick(number, Qt::Key_Return);
        }
        // Taken after all per-window setup, so any difference found later can only come from the
        // paste or the save.
        const QString before = stored();

        QLineEdit *edit = editOf(w, field);
        QVERIFY(edit);
        // Remembered because some fields start non-empty; the refused paste must leave exactly
        // this text, not merely an empty field.
        const QString held = edit->text();
        pasteInto(edit, QStringLiteral("12\n34"));
        QCOMPARE(edit->text(), held);
        // Exactly one message must have been shown, with the caption substituted into the fixed
        // refusal text; a second box, or none at all, fails the test.
        QCOMPARE(run.script.texts(), QStringList{QStringLiteral("“%1”不能含有换行符或控制字符！").arg(caption)});
        QCOMPARE(run.script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(run.script.messages().first().icon, ui::Icon::Error);

        // Rows without a save button end once the refusal has been checked.
        if (save.isEmpty())
            return;
        // Saving must not store the pasted text or anything else; the whole snapshot string has to
        // match the one taken before the paste.
        w->findChild<QPushButton *>(save)->click();
        QCOMPARE(stored(), before);
    }

    // What the field held before the refused paste is what the save stores.
    void aNewCardKeepsTheNumberTypedBeforeARefusedPaste()
    {
        WindowFixture<Txinzengka> f(xinzengka, QStringLiteral("0002"));
        Txinzengka *d = f.window;
        d->Edit1->setFocus();
        QTest::keyClicks(d->Edit1, QStringLiteral("N1"));
        // A bare CRLF is pasted after typing N1; the paste is refused, so the field must still
        // read N1.
        pasteInto(d->Edit1, QStringLiteral("\r\n"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        d->Edit3->setFocus();
        QTest::keyClicks(d->Edit3, QStringLiteral("100"));
        QTest::keyClick(d->Edit3, Qt::Key_Return);
        d->BitBtn1->click();
        // The order of the messages matters: first the refusal box from the paste, then the save's
        // success message.
        QCOMPARE(f.script.texts(), (QStringList{"“卡号”不能含有换行符或控制字符！", "新增储值卡成功！"}));
        // The card is found under N1, the number typed before the paste, which shows the refused
        // paste altered nothing.
        QVERIFY(card_table::find(DM1->db(), QStringLiteral("N1")));
    }
};

// QTEST_MAIN creates a QApplication, which the clipboard, focus and widget events used here
// require.
QTEST_MAIN(SingleLineFieldsTest)
#include "test_single_line_fields.moc"
