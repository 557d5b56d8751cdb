/*
 * Drives the login dialog through its widgets and checks which passwords are accepted, what the
 * session keeps, how wrong attempts are counted until the run ends, how codes are looked up, and
 * how the hint layout is remembered. Every dialog test first builds a ProgramFolder and a
 * UiScript, then adds operators through the builders, then opens a fresh Tloginform through
 * LoginRun. Results are read back from the dialog, the current session and the script's recorded
 * message boxes. storedPasswordsAreHashes alone works on password_hash directly, with no folder or
 * dialog.
 */
#include "core/access/operator_session.h"
#include "core/access/password_hash.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "core/settings/settings.h"
#include "gui/access/loginform.h"
#include "gui/widgets/edit_conventions.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "support/builders.h"

#include <QtTest>

namespace {
// Puts the password before the rights so callers can leave the rights out; the operator then has
// none.
void addOperator(const QString &code, const QString &password, const QList<Permission> &rights = {})
{
    build::operatorAccount(code, rights, password);
}

// Shows the dialog as the start-up does, chooses a code and types a password.
struct LoginRun {
    // Built with the LoginRun, so every test adds its operators before it declares the run.
    Tloginform dialog;
    // Shown but not made active, so tests that use this drive the widgets directly instead of
    // sending keys.
    void start() { dialog.show(); }
    // Shown and active, so keys go where the focus is, as on a real screen.
    void startActive()
    {
        dialog.show();
        // Activation is waited for, because key clicks sent to focus() only land where the test
        // expects once the window really has the focus; a failed wait returns from this method
        // only.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Read at each call, so press follows whatever focus move the dialog made after the previous
    // key.
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) { QTest::keyClick(focus(), key); }
    // Sets both fields directly rather than typing them, then clicks the OK button; the dialog's
    // handling of that click alone decides result() and the session.
    void attempt(const QString &code, const QString &password)
    {
        dialog.cbusername->setCurrentText(code);
        dialog.edtpassword->setText(password);
        dialog.button1->click();
    }
};
} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs the stored password with the typed one. Plain letters match in either case
    // ("ABC" takes "abc"), but blanks are never trimmed and full-width letters are compared with
    // their case.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("small letters for capitals") << "ABC" << "abc" << true;
        QTest::newRow("exact") << "ABC" << "ABC" << true;
        QTest::newRow("trailing blank") << "ABC" << "ABC " << false;
        QTest::newRow("leading blank") << "ABC" << " ABC" << false;
        QTest::newRow("full-width letters keep their case") << "ＡＢ" << "ａｂ" << false;
        // Only the Latin letter differs in case here, so the case rule also holds inside text with
        // Chinese characters.
        QTest::newRow("chinese exact") << "密码x" << "密码X" << true;
        // An operator without a password is let in only with an empty field.
        QTest::newRow("empty password, empty field") << "" << "" << true;
        QTest::newRow("empty password, typed text") << "" << "x" << false;
        QTest::newRow("password, empty field") << "a" << "" << false;
    }
    void passwordRules()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        ProgramFolder folder;
        UiScript script;
        // One right only, so the hook check below can tell passed-on flags from a default or full
        // set.
        addOperator(QStringLiteral("0002"), stored, {PermRechargeReport});
        LoginRun run;
        QString hookedCode;
        operator_table::Flags hookedFlags{};
        // Captures by reference; the hook can only be called while the locals above are alive,
        // because the run is destroyed at the end of this function.
        run.dialog.setAcceptHook([&](const QString &code, const operator_table::Flags &f) {
            hookedCode = code;
            hookedFlags = f;
        });
        run.start();
        run.attempt(QStringLiteral("0002"), typed);
        QCOMPARE(run.dialog.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(currentOperator(), QStringLiteral("0002"));
            QCOMPARE(hookedCode, QStringLiteral("0002"));
            QVERIFY(hookedFlags[PermRechargeReport] && !hookedFlags[PermOperators]);
            // A successful login shows no message box at all.
            QVERIFY(script.messages().isEmpty());
            // The session keeps what the screen lock needs, never the text itself.
            QVERIFY(currentSession().loginPasswordMatches(typed));
            // The comparison is skipped for an empty password, because an operator without one
            // keeps an empty value that would equal the empty text.
            QVERIFY(!typed.isEmpty() ? currentSession().loginPasswordHash != typed : true);
        } else {
            // On refusal the password field is emptied and exactly one failure is counted, so the
            // operator retypes from scratch.
            QCOMPARE(script.lastText(), QStringLiteral("密码错误，请重新输入！"));
            QVERIFY(run.dialog.edtpassword->text().isEmpty());
            QCOMPARE(run.dialog.failedLoginCount(), 1);
            QVERIFY(!currentSession().isLoggedIn());
        }
    }

    // Needs no folder or dialog: only the password_hash functions are called.
    void storedPasswordsAreHashes()
    {
        const QString stored = password_hash::makeStored(QStringLiteral("Secret1"));
        QVERIFY(!stored.contains(QStringLiteral("Secret1")));
        QVERIFY(!stored.contains(QStringLiteral("SECRET1")));
        // exactMatches keeps letter case while loginMatches ignores it, which is how the
        // own-password window and the login differ.
        QVERIFY(password_hash::exactMatches(stored, QStringLiteral("Secret1")));
        QVERIFY(!password_hash::exactMatches(stored, QStringLiteral("secret1")));
        QVERIFY(password_hash::loginMatches(stored, QStringLiteral("secret1")));
        // Two stores of the same text differ, so equal passwords give no sign in the table that
        // they are equal.
        QVERIFY(password_hash::makeStored(QStringLiteral("a")) != password_hash::makeStored(QStringLiteral("a")));   // salted
        // Outside a test's program run, at the program's own cost: Argon2id, 64 MiB, two passes.
        for (const QString &half : stored.split(u'|'))
            QVERIFY2(half.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(half));
    }

    // Wrong passwords count for the whole dialog, not per code. Trace: 0002, 0003, 0001 and 0002
    // bring the count to 4; 9999 adds nothing; the fifth wrong one, for 0003, closes the dialog as
    // rejected.
    void fifthWrongPasswordEndsTheRunAcrossOperators()
    {
        ProgramFolder folder;
        UiScript script;
        addOperator(QStringLiteral("0002"), QStringLiteral("x"));
        addOperator(QStringLiteral("0003"), QStringLiteral("y"));
        LoginRun run;
        run.start();
        // 0001 is present in every fresh database, so it is a known code and its wrong password
        // counts.
        const QString codes[] = {QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0001"),
                                 QStringLiteral("0002")};
        for (const QString &code : codes) {
            run.attempt(code, QStringLiteral("wrong"));
            QVERIFY(run.dialog.isVisible());
        }
        // Unknown codes never count.
        run.attempt(QStringLiteral("9999"), QStringLiteral("wrong"));
        QCOMPARE(script.lastText(), QStringLiteral("不存在的操作人员！"));
        QCOMPARE(run.dialog.failedLoginCount(), 4);
        QVERIFY(run.dialog.isVisible());

        run.attempt(QStringLiteral("0003"), QStringLiteral("wrong"));
        // Only the start of the closing message is fixed.
        QVERIFY(script.lastText().startsWith(QStringLiteral("密码错误超过五次，软件将被关闭！")));
        QVERIFY(!run.dialog.isVisible());
        QCOMPARE(run.dialog.result(), int(QDialog::Rejected));
        QVERIFY(!currentSession().isLoggedIn());
    }

    // A fresh database holds only 0001, so one added operator makes two entries; the first entry
    // is chosen and its name shown at once.
    void listNameLookupAndUnknownCode()
    {
        ProgramFolder folder;
        UiScript script;
        addOperator(QStringLiteral("ab'1"), QString());
        LoginRun run;
        run.start();
        QCOMPARE(run.dialog.cbusername->count(), 2);
        QCOMPARE(run.dialog.cbusername->currentText(), QStringLiteral("0001"));
        QCOMPARE(run.dialog.Edit1->text(), QStringLiteral("系统管理员"));

        // A quote in a code is only a character of the code.
        run.dialog.cbusername->setCurrentText(QStringLiteral("ab'1"));
        // The builder's default name is shown, so the lookup went by the whole code, quote
        // included.
        QCOMPARE(run.dialog.Edit1->text(), QStringLiteral("员工ab'1"));
        // Text shaped like a query condition finds no operator, so the name field stays empty.
        run.dialog.cbusername->setCurrentText(QStringLiteral("x' or '1'='1"));
        QCOMPARE(run.dialog.Edit1->text(), QString());

        // Leaving the list towards the password with an unknown code.
        run.dialog.cbusernameExit(run.dialog.edtpassword);
        QCOMPARE(script.lastText(), QStringLiteral("不存在的用户！"));
        // A code typed in other letter case is taken as the listed one.
        run.dialog.cbusername->setCurrentText(QStringLiteral("AB'1"));
        run.dialog.cbusernameExit(run.dialog.edtpassword);
        // Leaving the list swaps the typed upper-case code for the listed one.
        QCOMPARE(run.dialog.cbusername->currentText(), QStringLiteral("ab'1"));
        // Typed in upper case and with an empty field: the login is accepted and the session holds
        // the code as stored.
        run.attempt(QStringLiteral("AB'1"), QString());
        QCOMPARE(run.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(currentOperator(), QStringLiteral("ab'1"));
    }

    // Checks that typing a code neither leaves the combo nor raises a message before the code is
    // complete.
    void codeTypedKeyByKeyStaysUntilLeft()
    {
        ProgramFolder folder;
        UiScript script;
        addOperator(QStringLiteral("0002"), QString());
        LoginRun run;
        run.startActive();
        QCOMPARE(LoginRun::focus(), run.dialog.cbusername);
        // Each key stays in the combo; the name follows the text.
        for (const QChar c : QStringLiteral("0002")) {
            // keyClick takes a char, hence the Latin-1 conversion of each digit.
            QTest::keyClick(LoginRun::focus(), c.toLatin1());
            QCOMPARE(LoginRun::focus(), run.dialog.cbusername);
        }
        QCOMPARE(run.dialog.cbusername->currentText(), QStringLiteral("0002"));
        QCOMPARE(run.dialog.Edit1->text(), QStringLiteral("员工0002"));
        QVERIFY(script.messages().isEmpty());
        // Return with a known code moves on to the password and says nothing; the second Return
        // submits the empty password.
        LoginRun::press(Qt::Key_Return);
        QCOMPARE(LoginRun::focus(), run.dialog.edtpassword);
        QVERIFY(script.messages().isEmpty());
        LoginRun::press(Qt::Key_Return);
        QCOMPARE(run.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(currentOperator(), QStringLiteral("0002"));
    }

    void codeChosenFromTheListMovesToThePassword()
    {
        ProgramFolder folder;
        UiScript script;
        addOperator(QStringLiteral("0002"), QString());
        LoginRun run;
        run.startActive();
        QComboBox *combo = run.dialog.cbusername;
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // Row 1 is 0002, because 0001 is listed first.
        const QModelIndex second = list->model()->index(1, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
        // Polled, because the popup closes and the focus moves through queued events after the
        // click.
        QTRY_COMPARE(LoginRun::focus(), run.dialog.edtpassword);
        QCOMPARE(combo->currentText(), QStringLiteral("0002"));
        QCOMPARE(run.dialog.Edit1->text(), QStringLiteral("员工0002"));
        QVERIFY(script.messages().isEmpty());
    }

    // No operator is added, so 9999 is unknown in a database holding only 0001.
    void unknownCodeIsToldWhenLeavingForThePassword()
    {
        ProgramFolder folder;
        UiScript script;
        LoginRun run;
        run.startActive();
        QTest::keyClicks(LoginRun::focus(), QStringLiteral("9999"));
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(run.dialog.Edit1->text(), QString());
        // Tab goes to the name, not the password: nothing is said.
        LoginRun::press(Qt::Key_Tab);
        QCOMPARE(LoginRun::focus(), run.dialog.Edit1);
        QVERIFY(script.messages().isEmpty());
        run.dialog.cbusername->setFocus();
        LoginRun::press(Qt::Key_Return);
        // Exactly one box, so the earlier keys raised none.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("不存在的用户！")});
        QTRY_COMPARE(LoginRun::focus(), run.dialog.cbusername);
        // The focus returns to the list with the whole code selected, so the next key replaces it.
        QCOMPARE(run.dialog.cbusername->lineEdit()->selectedText(), QStringLiteral("9999"));
    }

    void hintLayoutAndItsLink()
    {
        ProgramFolder folder;
        UiScript script;
        {
            LoginRun run;
            run.start();
            QVERIFY(run.dialog.tallLayout());
            QVERIFY(run.dialog.Label16->isVisible());
            // Clicking the link switches to the short layout at once and stores the choice.
            run.dialog.Label16Click();
            QVERIFY(!run.dialog.tallLayout());
            QVERIFY(!run.dialog.Label3->isVisible());
        }
        QCOMPARE(settings::read(settings::key::LoginHint), settings::No);
        LoginRun again;
        again.start();
        // A new dialog reads the stored choice and starts short.
        QVERIFY(!again.dialog.tallLayout());
    }

    void emptyOperatorTable()
    {
        ProgramFolder folder;
        UiScript script;
        // Removes every operator, the administrator included.
        operator_table::deleteAll(DM1->db());
        LoginRun run;
        run.start();
        run.dialog.button1->click();
        QCOMPARE(script.lastText(), QStringLiteral("不存在的操作人员！"));
        // With no operator no code can be found, so the click is not counted as a failed password.
        QCOMPARE(run.dialog.failedLoginCount(), 0);
    }
};

// Creates the QApplication the widgets need and runs every private slot; the moc include supplies
// the meta-object code for the class declared in this .cpp.
QTEST_MAIN(LoginTest)
#include "test_login.moc"
