/*
 * Tests the two card-password windows, Tkamimaxiugai for changing a password and Tzhaohuimima for
 * reading one back, by driving their widgets with simulated keys and clicks. Each test seeds cards
 * through the builders, records the business tables with businessSnapshot before acting, and
 * checks the message boxes the fixture's script captured. The change flow needs a fixed order: a
 * swipe (number plus Enter) checks the card and enables the save, then the three password fields
 * are typed, then the save is clicked. The later tests open both windows from the main window's
 * menu and check that opening a window or moving focus between them raises no unwanted card check.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "gui/cards/tkamimaxiugai.h"
#include "gui/cards/tzhaohuimima.h"
#include "gui/mainwindow/main_fixture.h"
#include "support/builders.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// The stored password of a card; a NULL reads as "<NULL>".
QString storedPassword(const QString &cardNo)
{
    // Takes the first column of the first row, so it expects the number to match exactly one card.
    const QVariant v = Query::select(DM1->db(), QStringLiteral("SELECT 密码 FROM 卡信息 WHERE 卡号 = ?"), {cardNo})[0][0];
    // A NULL becomes the "<NULL>" marker, so a test row can tell a NULL apart from an empty
    // string.
    return v.isNull() ? QStringLiteral("<NULL>") : v.toString();
}

// The same "<NULL>" marker works in reverse here: it is written as SQL NULL, and any other text is
// stored as given.
void cardWithPassword(const QString &no, const QString &password)
{
    const qint64 id = build::card({.no = no});
    Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 密码 = ? WHERE id = ?"),
                {password == QLatin1String("<NULL>") ? QVariant() : QVariant(password), id});
}

QWidget *focused() { return QApplication::focusWidget(); }

// w is a shorter name for the fixture's window.
struct ChangeFixture : WindowFixture<Tkamimaxiugai> {
    Tkamimaxiugai *const w = window;
    // Typed, or read by the card reader, then Enter.
    void swipe(const QString &cardNo)
    {
        // Focus goes to the number field first, so the Enter check starts there and later focus
        // moves count as leaving that field.
        w->Edit1->setFocus();
        QTest::keyClicks(w->Edit1, cardNo);
        QTest::keyClick(w->Edit1, Qt::Key_Return);
    }
    void type(QLineEdit *e, const QString &text)
    {
        // Taking the focus here is itself a focus move, and a move off the number field runs the
        // card check again.
        e->setFocus();
        QTest::keyClicks(e, text);
    }
};

struct RecoveryFixture : WindowFixture<Tzhaohuimima> {
    Tzhaohuimima *const w = window;
    void swipe(const QString &cardNo)
    {
        w->Edit1->setFocus();
        QTest::keyClicks(w->Edit1, cardNo);
        QTest::keyClick(w->Edit1, Qt::Key_Return);
    }
};

} // namespace

class CardPasswordsTest : public QObject {
    Q_OBJECT
private slots:
    void changeWindowLooksAsItShould()
    {
        ChangeFixture f;
        // The same rectangle is checked as the MDI sub-window's geometry when the menu opens this
        // window.
        QCOMPARE(f.w->property("mdiGeometry").toRect(), QRect(330, 0, 395, 299));
        QCOMPARE(f.w->palette().color(QPalette::Window), QColor(240, 202, 166));
        QCOMPARE(f.w->Label5->text(), QStringLiteral("刷卡或输入卡号后回车"));
        // Only the three password fields hide their input; the card number stays readable.
        for (QLineEdit *e : {f.w->Edit2, f.w->Edit3, f.w->Edit4})
            QCOMPARE(e->echoMode(), QLineEdit::Password);
        QCOMPARE(f.w->Edit1->echoMode(), QLineEdit::Normal);
        QVERIFY(!f.w->BitBtn1->isEnabled());
        QCOMPARE(focused(), f.w->Edit1);
        // Because the exit button never takes the focus, clicking it leaves the number field
        // focused and does not start a leave check.
        QCOMPARE(f.w->SpeedButton1->focusPolicy(), Qt::NoFocus);
    }

    void change_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("oldTyped");
        QTest::addColumn<QString>("newTyped");
        QTest::addColumn<QString>("confirmTyped");
        // The after column is the password read back from the database, so failing rows expect the
        // stored value to be unchanged.
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::addColumn<QString>("after");
        const QString wrong = QStringLiteral("旧密码不正确！");
        const QString differ = QStringLiteral("两次新密码不一致！");
        QTest::newRow("plain change") << "abc" << "1001" << "abc" << "x1" << "x1" << "" << "x1";
        // The number is trimmed before the lookup, so " 1001" finds card 1001.
        QTest::newRow("blank before the number is trimmed") << "abc" << " 1001" << "abc" << "x1" << "x1" << "" << "x1";
        QTest::newRow("empty stored, old left empty") << "" << "1001" << "" << "n1" << "n1" << "" << "n1";
        // Both an empty stored password and a NULL one match an old password that trims to empty.
        QTest::newRow("NULL stored, old blanks only") << "<NULL>" << "1001" << "   " << "n1" << "n1" << "" << "n1";
        QTest::newRow("both new empty stores an empty password") << "abc" << "1001" << "abc" << "" << "" << "" << "";
        QTest::newRow("old typed with blanks around") << "abc" << "1001" << " abc " << "x1" << "x1" << "" << "x1";
        QTest::newRow("new typed with blanks around") << "abc" << "1001" << "abc" << " x1 " << "x1" << "" << "x1";
        // Only the typed value is trimmed: " abc " typed becomes "abc", which does not equal the
        // stored " abc ".
        QTest::newRow("stored with blanks can't be matched") << " abc " << "1001" << " abc " << "x1" << "x1" << wrong << " abc ";
        QTest::newRow("old differs in letter case") << "Abc" << "1001" << "abc" << "x1" << "x1" << wrong << "Abc";
        // The old password is checked first, so a wrong old password is the one error reported
        // even when the new entries also differ.
        QTest::newRow("wrong old comes before differing new") << "abc" << "1001" << "abd" << "x1" << "x2" << wrong << "abc";
        QTest::newRow("new differ") << "abc" << "1001" << "abc" << "x1" << "x2" << differ << "abc";
        // The comparisons are case-sensitive, both for the old password and between the two new
        // entries.
        QTest::newRow("new differ in letter case") << "abc" << "1001" << "abc" << "x1" << "X1" << differ << "abc";
    }
    void change()
    {
        QFETCH(QString, stored);
        QFETCH(QString, number);
        QFETCH(QString, oldTyped);
        QFETCH(QString, newTyped);
        QFETCH(QString, confirmTyped);
        QFETCH(QString, message);
        QFETCH(QString, after);
        ChangeFixture f;
        cardWithPassword(QStringLiteral("1001"), stored);
        // A second card with its own password shows that the save changes only the card whose
        // number is in the field.
        cardWithPassword(QStringLiteral("1002"), QStringLiteral("other"));
        const QString before = businessSnapshot();

        f.swipe(number);
        // The card check after Enter moves on to the old password and allows the save.
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(focused(), f.w->Edit2);
        QVERIFY(f.w->BitBtn1->isEnabled());
        f.type(f.w->Edit2, oldTyped);
        f.type(f.w->Edit3, newTyped);
        f.type(f.w->Edit4, confirmTyped);
        f.w->BitBtn1->click();

        // Each outcome, success or refusal, shows exactly one box, and the checks below take that
        // box apart.
        QCOMPARE(f.script.messages().size(), 1);
        const auto &box = f.script.messages().first();
        QCOMPARE(storedPassword(QStringLiteral("1001")), after);
        QCOMPARE(storedPassword(QStringLiteral("1002")), QStringLiteral("other"));
        if (message.isEmpty()) {
            QCOMPARE(box.text, QStringLiteral("储值卡密码修改成功！请操作人员提醒持卡人牢记密码！"));
            QCOMPARE(box.title, QStringLiteral("提示"));
            QCOMPARE(box.icon, ui::Icon::Information);
            QCOMPARE(box.autoCloseMs, 0);
            // Ready for the next card.
            for (QLineEdit *e : {f.w->Edit1, f.w->Edit2, f.w->Edit3, f.w->Edit4})
                QVERIFY(e->text().isEmpty());
            QVERIFY(!f.w->BitBtn1->isEnabled());
            QCOMPARE(focused(), f.w->Edit1);
        } else {
            QCOMPARE(box.text, message);
            QCOMPARE(box.title, QStringLiteral("错误"));
            QCOMPARE(box.icon, ui::Icon::Error);
            // A refusal writes nothing, so every business table matches the snapshot taken before
            // the swipe.
            QCOMPARE(businessSnapshot(), before);
            // The typed values stay for a correction.
            QCOMPARE(f.w->Edit1->text(), number);
            QCOMPARE(f.w->Edit2->text(), oldTyped);
            QCOMPARE(f.w->Edit4->text(), confirmTyped);
            // The focus goes to the field that needs correcting: the old password after the
            // wrong-old message, or the first new password after the mismatch.
            QCOMPARE(focused(), message == QStringLiteral("旧密码不正确！") ? f.w->Edit2 : f.w->Edit3);
            QVERIFY(f.w->BitBtn1->isEnabled());
        }
        // The password never shows in a box.
        QVERIFY(!box.text.contains(QStringLiteral("abc")));
    }

    void unknownNumberInTheChangeWindow()
    {
        ChangeFixture f;
        cardWithPassword(QStringLiteral("1001"), QStringLiteral("abc"));
        // 9999 matches no card, so the Enter check shows the not-found box, empties the field and
        // keeps the save disabled.
        f.swipe(QStringLiteral("9999"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("此卡号不存在！")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        QVERIFY(f.w->Edit1->text().isEmpty());
        QCOMPARE(focused(), f.w->Edit1);
        QVERIFY(!f.w->BitBtn1->isEnabled());
        // Leaving the emptied number field again finds no card either.
        f.w->Edit2->setFocus();
        // The second box shows that the check also runs on focus-out, even with an empty field,
        // and it puts the focus back on the number.
        QCOMPARE(f.script.messages().size(), 2);
        QCOMPARE(focused(), f.w->Edit1);
    }

    // The save looks the card up again from the text in the number field at that moment, not from
    // the number that was swiped.
    void saveRereadsTheNumberNowInTheField()
    {
        ChangeFixture f;
        cardWithPassword(QStringLiteral("1001"), QStringLiteral("abc"));
        cardWithPassword(QStringLiteral("1002"), QStringLiteral("def"));
        f.swipe(QStringLiteral("1001"));
        f.type(f.w->Edit2, QStringLiteral("abc"));
        f.type(f.w->Edit3, QStringLiteral("x1"));
        f.type(f.w->Edit4, QStringLiteral("x1"));
        const QString before = businessSnapshot();

        // Edited to a number no card has, without leaving the field: nothing is written.
        f.w->Edit1->setText(QStringLiteral("9999"));
        f.w->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("此卡号不存在！")});
        QCOMPARE(businessSnapshot(), before);
        // After the save's not-found box, the field is emptied and the save is disabled, as after
        // a failed swipe.
        QVERIFY(!f.w->BitBtn1->isEnabled());
        QVERIFY(f.w->Edit1->text().isEmpty());

        // Edited to another card: that card's old password is what counts.
        f.script.clear();
        // A fresh swipe is needed because the failed save above disabled the button.
        f.swipe(QStringLiteral("1001"));
        // Card 1002's stored password is "def", so the "abc" still in the old field is refused for
        // it.
        f.w->Edit1->setText(QStringLiteral("1002"));
        f.w->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("旧密码不正确！")});
        QCOMPARE(businessSnapshot(), before);
        f.w->Edit2->setText(QStringLiteral("def"));
        f.w->BitBtn1->click();
        // The new password goes to 1002, the card in the field when the save ran, and 1001 keeps
        // "abc".
        QCOMPARE(storedPassword(QStringLiteral("1002")), QStringLiteral("x1"));
        QCOMPARE(storedPassword(QStringLiteral("1001")), QStringLiteral("abc"));
    }

    void emptyNumberAtTheSave()
    {
        ChangeFixture f;
        cardWithPassword(QStringLiteral("1001"), QStringLiteral(""));
        f.swipe(QStringLiteral("1001"));
        const QString before = businessSnapshot();
        // A number of blanks only trims to empty and is refused as incomplete, before any card
        // lookup.
        f.w->Edit1->setText(QStringLiteral("  "));
        f.w->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("请将信息填写完整！")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("错误"));
        QCOMPARE(businessSnapshot(), before);
    }

    void enterWalksThePasswordsToTheSave()
    {
        ChangeFixture f;
        cardWithPassword(QStringLiteral("1001"), QStringLiteral("abc"));
        f.swipe(QStringLiteral("1001"));
        QCOMPARE(focused(), f.w->Edit2);
        // Enter in each password field moves on to the next one, and then to the save button.
        QTest::keyClick(f.w->Edit2, Qt::Key_Return);
        QCOMPARE(focused(), f.w->Edit3);
        QTest::keyClick(f.w->Edit3, Qt::Key_Return);
        QCOMPARE(focused(), f.w->Edit4);
        QTest::keyClick(f.w->Edit4, Qt::Key_Return);
        QCOMPARE(focused(), f.w->BitBtn1);
        // Moving there doesn't press it.
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(storedPassword(QStringLiteral("1001")), QStringLiteral("abc"));
    }

    void recoveryWindowLooksAsItShould()
    {
        RecoveryFixture f;
        QCOMPARE(f.w->property("mdiGeometry").toRect(), QRect(330, 0, 362, 328));
        QCOMPARE(f.w->palette().color(QPalette::Window), QColor(240, 202, 166));
        // The notice text is five lines joined by newline characters; only the first and the last
        // are compared.
        const QStringList notice = f.w->Label1->text().split(u'\n');
        QCOMPARE(notice.size(), 5);
        QCOMPARE(notice.first(), QStringLiteral("  说明：本功能是为了会员忘记密码后如何找回密"));
        QCOMPARE(notice.last(), QStringLiteral("产生不必要的麻烦！"));
        QCOMPARE(f.w->Label3->text(), QStringLiteral("刷卡或输入卡号后回车！"));
        // The recovered password is shown read-only and in plain text, unlike the masked fields of
        // the change window.
        QVERIFY(f.w->Edit2->isReadOnly());
        QCOMPARE(f.w->Edit2->echoMode(), QLineEdit::Normal);
    }

    void recovery_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("found");
        // The stored value " pw 1 " is shown with its blanks kept.
        QTest::newRow("known card") << "1001" << " pw 1 " << true;
        QTest::newRow("card without a password") << "1002" << "" << true;
        QTest::newRow("card with a NULL password") << "1003" << "" << true;
        // Unlike the change window, this window does not trim the number, so " 1001" finds no
        // card.
        QTest::newRow("blank before the number finds nothing") << " 1001" << "" << false;
        QTest::newRow("unknown number") << "9999" << "" << false;
    }
    void recovery()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QFETCH(bool, found);
        RecoveryFixture f;
        cardWithPassword(QStringLiteral("1001"), QStringLiteral(" pw 1 "));
        cardWithPassword(QStringLiteral("1002"), QString());
        cardWithPassword(QStringLiteral("1003"), QStringLiteral("<NULL>"));
        const QString before = businessSnapshot();
        // The stale text shows that every swipe overwrites the shown password, and that a miss
        // clears it.
        f.w->Edit2->setText(QStringLiteral("stale"));
        f.swipe(number);
        QCOMPARE(f.w->Edit2->text(), shown);
        if (found) {
            QVERIFY(f.script.messages().isEmpty());
            QCOMPARE(focused(), f.w->Edit2);
            QCOMPARE(f.w->Edit1->text(), number);
        } else {
            QCOMPARE(f.script.texts(), QStringList{QStringLiteral("此卡号不存在！")});
            QCOMPARE(f.script.messages().first().title, QStringLiteral("提示"));
            QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
            QVERIFY(f.w->Edit1->text().isEmpty());
            QCOMPARE(focused(), f.w->Edit1);
        }
        // Looking up a password writes nothing in either case.
        QCOMPARE(businessSnapshot(), before);
    }

    void menuOpensTheWindows()
    {
        MainFixture f;
        TMAIN &m = *f.window;
        m.N21->trigger();
        // A second trigger does not open a second change window; the count below stays at one.
        m.N21->trigger();
        QCOMPARE(m.mdiArea->findChildren<Tkamimaxiugai *>().size(), 1);
        QMdiSubWindow *change = m.mdiArea->activeSubWindow();
        QCOMPARE(change->widget()->windowTitle(), QStringLiteral("储值卡密码修改"));
        QCOMPARE(change->geometry(), QRect(330, 0, 395, 299));

        m.N22->trigger();
        QCOMPARE(m.mdiArea->findChildren<Tzhaohuimima *>().size(), 1);
        QMdiSubWindow *recovery = m.mdiArea->activeSubWindow();
        QCOMPARE(recovery->widget()->windowTitle(), QStringLiteral("储值卡密码忘记，找回密码"));
        QCOMPARE(recovery->geometry(), QRect(330, 0, 362, 328));

        // "退出" closes its own window, which is freed.
        QPointer<QWidget> gone = recovery->widget();
        static_cast<Tzhaohuimima *>(recovery->widget())->SpeedButton1->click();
        // The window is freed through a deferred delete, so the posted deletions are run before
        // the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        static_cast<Tkamimaxiugai *>(change->widget())->SpeedButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing both windows leaves the MDI area empty and shows no box.
        QVERIFY(m.mdiArea->subWindowList().isEmpty());
        QVERIFY(f.script.messages().isEmpty());
    }

    void goingToAnotherWindowIsNotLeavingTheNumber()
    {
        MainFixture f;
        TMAIN &m = *f.window;
        m.activateWindow();
        // Focus changes take effect only in the active window, so the test waits for activation
        // before moving the focus.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.N21->trigger();
        auto *change = m.mdiArea->findChild<Tkamimaxiugai *>();
        // Opened while the first window's number field is empty and has the focus.
        m.N22->trigger();
        auto *recovery = m.mdiArea->findChild<Tzhaohuimima *>();
        m.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(change->parentWidget()));
        change->Edit1->setFocus();
        QCOMPARE(focused(), change->Edit1);
        QTest::keyClicks(change->Edit1, QStringLiteral("9999"));
        // A click into the other window's number field.
        QTest::mouseClick(recovery->Edit1, Qt::LeftButton);
        QCOMPARE(focused(), recovery->Edit1);
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(change->Edit1->text(), QStringLiteral("9999"));
    }

    void recoveryIsForTheAdministrator()
    {
        MainFixture f(QStringLiteral("0002"));
        // Operator 0002 has every right, yet the recovery menu item is still refused with a box
        // and no window opens.
        f.addOperator(QStringLiteral("0002"), build::allRights());
        f.window->N22->trigger();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("对不起，只有系统管理员有找回储值卡密码的权限！")});
        QVERIFY(f.window->mdiArea->subWindowList().isEmpty());
    }
};

QTEST_MAIN(CardPasswordsTest)
#include "test_card_passwords.moc"
