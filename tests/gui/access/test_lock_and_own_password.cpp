/*
 * Drives the login dialog, the screen lock and the own-password window through their widgets to
 * check which password each one accepts. logIn sets the session that the lock and the own-password
 * window then compare against. UiScript records every message box shown, so lastText and messages
 * give what was said, and onModal answers modal dialogs. ProgramFolder and build::operatorAccount
 * set up an operator with a stored password for each case, and stored reads that value back.
 */
#include "core/access/operator_session.h"
#include "core/access/password_hash.h"
#include "core/data/query.h"
#include "gui/access/loginform.h"
#include "gui/access/tguaqi.h"
#include "gui/access/txiugaimima.h"
#include "gui/mainwindow/main_fixture.h"
#include "support/table_rows.h"
#include "support/typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
const QString OwnCode = QStringLiteral("0002");

// The real login; true when accepted. The session is the accepted one.
bool logIn(const QString &code, const QString &password)
{
    Tloginform login;
    login.show();
    login.cbusername->setCurrentText(code);
    login.edtpassword->setText(password);
    login.button1->click();
    // result() is read after the click returns, so a dialog that refused or stayed open reads as
    // not accepted.
    return login.result() == QDialog::Accepted;
}

// Locks, types password and presses "继续使用"; true when the lock let go.
bool unlocks(const QString &password)
{
    Tguaqi lock;
    lock.show();
    // BitBtn1 takes up the offer to lock, which brings up Edit1 and BitBtn3.
    lock.BitBtn1->click();
    typeInto(lock.Edit1, password);
    lock.BitBtn3->click();
    // Both conditions are needed: the lock must have closed, and closed as accepted.
    return !lock.isVisible() && lock.result() == QDialog::Accepted;
}

// The own-password window: old, new, new again, "确认"; gives the last box's text.
QString changeOwnPassword(UiScript &script, const QString &old, const QString &next, const QString &again)
{
    Txiugaimima w;
    w.show();
    typeInto(w.Edit2, old);
    typeInto(w.Edit3, next);
    typeInto(w.Edit4, again);
    w.BitBtn1->click();
    // The answer is the last message the script saw, so the click is expected to show one.
    return script.lastText();
}

QString stored(const QString &code)
{
    // A missing operator row reads as "<no row>", so it stays distinct from an empty stored
    // password.
    return operator_table::storedPassword(DM1->db(), code).value_or(QStringLiteral("<no row>"));
}
} // namespace

class LockAndOwnPasswordTest : public QObject {
    Q_OBJECT
private slots:
    // One operator, one stored password, what was typed at login, and a text
    // tried at the login, the screen lock and as old password of the own-password window.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("atLogin");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("own");
        // The rows show three comparisons. Login matches the stored password ignoring the case of
        // Latin letters, the lock matches exactly what was typed at the accepted login, and the
        // own-password window matches the stored password exactly. So with ABC stored and abc
        // typed at login, the lock takes abc but not ABC, and the window takes ABC but not abc.
        QTest::newRow("capitals typed small at login, tried small") << "ABC" << "abc" << "abc" << true << true << false;
        QTest::newRow("capitals typed small at login, tried as stored") << "ABC" << "abc" << "ABC" << true << false << true;
        QTest::newRow("exact everywhere") << "Abc" << "Abc" << "Abc" << true << true << true;
        QTest::newRow("trailing blank") << "ABC" << "ABC" << "ABC " << false << false << false;
        QTest::newRow("blanks are part of it") << " pw " << " pw " << " pw " << true << true << true;
        QTest::newRow("blanks left out") << " pw " << " pw " << "pw" << false << false << false;
        QTest::newRow("no password, empty field") << "" << "" << "" << true << true << true;
        QTest::newRow("no password, text typed") << "" << "" << "x" << false << false << false;
        // Full-width letters are not folded, so ａｂ does not log in to ＡＢ.
        QTest::newRow("full-width letters keep their case") << "ＡＢ" << "ＡＢ" << "ａｂ" << false << false << false;
        // 密码X logs in to 密码x. The lock then wants 密码X, while the window still wants the stored
        // 密码x.
        QTest::newRow("chinese with a latin letter") << "密码x" << "密码X" << "密码x" << true << false << true;
    }
    void passwordRules()
    {
        QFETCH(QString, storedPassword);
        QFETCH(QString, atLogin);
        QFETCH(QString, tried);
        QFETCH(bool, login);
        QFETCH(bool, lock);
        QFETCH(bool, own);
        ProgramFolder folder;
        UiScript script;
        build::operatorAccount(OwnCode, {}, storedPassword);

        // The tried text goes through login first. The second login, with atLogin, must succeed
        // and sets the session that the lock and the window compare against.
        QCOMPARE(logIn(OwnCode, tried), login);
        QVERIFY(logIn(OwnCode, atLogin));
        QCOMPARE(unlocks(tried), lock);
        const QString answer = changeOwnPassword(script, tried, QStringLiteral("n"), QStringLiteral("n"));
        QCOMPARE(answer, own ? QStringLiteral("修改成功！") : QStringLiteral("旧密码不正确！"));
    }

    void toolbarShowsAFreshApplicationModalLock()
    {
        MainFixture f;
        QPointer<QDialog> shown;
        // Every modal dialog comes here, and any dialog that isn't the lock is rejected without
        // checks.
        f.script.onModal([&](QDialog *d) {
            shown = d;
            auto *lock = qobject_cast<Tguaqi *>(d);
            if (!lock)
                return int(QDialog::Rejected);
            // The checks sit in a void lambda because QVERIFY and QCOMPARE return from the
            // enclosing function on failure, and this handler returns an int.
            [&] {
                QVERIFY(!d->parentWidget());
                QCOMPARE(d->windowModality(), Qt::ApplicationModal);
                QCOMPARE(d->windowTitle(), QStringLiteral("暂时离开"));
                QVERIFY(lock->BitBtn1->isVisible() && lock->BitBtn2->isVisible());
                QVERIFY(!lock->Edit1->isVisible() && !lock->BitBtn3->isVisible() && !lock->Label1->isVisible());
                QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            }();
            lock->BitBtn2->click();   // "取消": nothing was locked
            return d->result();
        });
        f.window->RzToolButton2->click();
        QCOMPARE(f.script.modalCount(), 1);
        QVERIFY(f.script.messages().isEmpty());
        // The QPointer clears when the dialog is deleted, which shows it was freed on closing.
        QVERIFY(shown.isNull());   // freed when it closed
        // A second click opens a new dialog rather than showing the old one again.
        f.window->RzToolButton2->click();
        QCOMPARE(f.script.modalCount(), 2);
    }

    void lockedStaysLockedUntilTheLoginPassword()
    {
        ProgramFolder folder;
        UiScript script;
        build::operatorAccount(OwnCode, {}, QStringLiteral("Pw"));
        // Login ignores Latin case, so pw logs in to Pw; from then on the lock wants pw.
        QVERIFY(logIn(OwnCode, QStringLiteral("pw")));

        Tguaqi lock;
        lock.show();
        // Neither Esc nor a close request ends the offer or the lock.
        QTest::keyClick(&lock, Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        lock.BitBtn1->click();
        QCOMPARE(lock.windowTitle(), QStringLiteral("继续使用软件"));
        QVERIFY(lock.Edit1->isVisible() && lock.BitBtn3->isVisible() && lock.Label1->isVisible());
        QVERIFY(!lock.BitBtn1->isVisible() && !lock.BitBtn2->isVisible());
        QVERIFY(lock.Edit1->text().isEmpty());
        QCOMPARE(lock.Edit1->echoMode(), QLineEdit::Password);

        // The stored spelling Pw is refused because the lock compares with what was typed at
        // login.
        typeInto(lock.Edit1, QStringLiteral("Pw"));
        lock.BitBtn3->click();
        QCOMPARE(script.lastText(), QStringLiteral("对不起，密码错误！注意：密码就是您登录本软件的登录密码。"));
        QCOMPARE(script.messages().last().icon, ui::Icon::Error);
        QVERIFY(lock.isVisible());
        // The refused text stays in the field after the error.
        QCOMPARE(lock.Edit1->text(), QStringLiteral("Pw"));
        QTest::keyClick(lock.Edit1, Qt::Key_Escape);
        // close() returns false because the request is refused while locked.
        QVERIFY(!lock.close());
        QVERIFY(lock.isVisible());

        lock.Edit1->clear();
        typeInto(lock.Edit1, QStringLiteral("pw"));
        lock.BitBtn3->click();
        QCOMPARE(script.lastText(), QStringLiteral("软件可以继续使用！"));
        QCOMPARE(script.messages().last().icon, ui::Icon::Information);
        QVERIFY(!lock.isVisible());
        // The session holds no copy of what was typed.
        QVERIFY(currentSession().loginPasswordHash != QStringLiteral("pw"));
    }

    void changedPasswordServesTheNextLoginNotTheLock()
    {
        ProgramFolder folder;
        UiScript script;
        build::operatorAccount(OwnCode, {}, QStringLiteral("old"));
        QVERIFY(logIn(OwnCode, QStringLiteral("old")));
        QCOMPARE(changeOwnPassword(script, QStringLiteral("old"), QStringLiteral("New"), QStringLiteral("New")),
                 QStringLiteral("修改成功！"));
        QCOMPARE(script.messages().last().title, QStringLiteral("提示！"));
        QCOMPARE(script.messages().last().icon, ui::Icon::Information);
        QVERIFY(!stored(OwnCode).contains(QStringLiteral("New")));

        // The lock still wants old, typed at this session's login, not the new password.
        QVERIFY(!unlocks(QStringLiteral("New")));
        QVERIFY(unlocks(QStringLiteral("old")));
        QVERIFY(!logIn(OwnCode, QStringLiteral("old")));
        // The next login takes the new password in any Latin case: New was stored and new is
        // accepted, while old no longer is.
        QVERIFY(logIn(OwnCode, QStringLiteral("new")));
    }

    void ownPasswordWindow()
    {
        MainFixture f;
        f.window->N11->trigger();
        auto *w = f.window->mdiArea->findChild<Txiugaimima *>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("修改操作人员登录密码"));
        // The field shows the operator of the fixture's session and can't be edited.
        QCOMPARE(w->Edit1->text(), QStringLiteral("0001"));
        QVERIFY(!w->Edit1->isEnabled());
        // The administrator has no password: an empty old field will do.
        typeInto(w->Edit3, QStringLiteral("ab"));
        // The second entry differs only in case and is refused, because the two new entries must
        // match exactly.
        typeInto(w->Edit4, QStringLiteral("aB"));
        w->BitBtn1->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("两次密码不一致！"));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("错误！"));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        // The refused change leaves 0001's stored password empty.
        QVERIFY(stored(QStringLiteral("0001")).isEmpty());

        w->Edit4->clear();
        typeInto(w->Edit4, QStringLiteral("ab"));
        w->BitBtn1->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("修改成功！"));
        // The stored value is checked through password_hash::exactMatches rather than compared as
        // text.
        QVERIFY(password_hash::exactMatches(stored(QStringLiteral("0001")), QStringLiteral("ab")));
        // The fields stay as they are; the old password is the new one now.
        QCOMPARE(w->Edit3->text(), QStringLiteral("ab"));
        // Pressing again with the same fields now fails, since the old password is ab and no
        // longer empty.
        w->BitBtn1->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("旧密码不正确！"));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("错误！"));
    }

    // Two empty new passwords store the empty text, also over no password at all
    // (NULL); the next login and the next change take an empty field.
    void twoEmptyNewPasswordsStoreTheEmptyText_data()
    {
        QTest::addColumn<QString>("old");   // null: none stored (NULL)
        QTest::newRow("a password") << QStringLiteral("x");
        QTest::newRow("none (NULL)") << QString();
    }
    void twoEmptyNewPasswordsStoreTheEmptyText()
    {
        QFETCH(QString, old);
        ProgramFolder folder;
        UiScript script;
        build::operatorAccount(OwnCode, {}, old);
        // A null old password stands for a 密码 column set to NULL in SQL after the account is
        // built.
        if (old.isNull())
            Query::exec(DM1->db(), QStringLiteral("UPDATE 操作员 SET 密码 = NULL WHERE 操作员 = ?"), {OwnCode});
        loginAs(OwnCode);
        QCOMPARE(changeOwnPassword(script, old, QString(), QString()), QStringLiteral("修改成功！"));
        const QVariant password = tableRows(QStringLiteral("操作员")).last().value(QStringLiteral("密码"));
        // The stored value is a text, not NULL, in both rows.
        QCOMPARE(password.typeId(), QMetaType::QString);
        QCOMPARE(password.toString(), QString());
        QVERIFY(logIn(OwnCode, QString()));
        // After the change only an empty field logs in.
        QVERIFY(!logIn(OwnCode, QStringLiteral("x")));
        // The next change accepts an empty old field, and y then logs in.
        QCOMPARE(changeOwnPassword(script, QString(), QStringLiteral("y"), QStringLiteral("y")), QStringLiteral("修改成功！"));
        QVERIFY(logIn(OwnCode, QStringLiteral("y")));
    }

    void changeOfAnOperatorWithoutRowIsAnError()
    {
        ProgramFolder folder;
        UiScript script;
        loginAs(QStringLiteral("0009"));
        const auto before = tableRows(QStringLiteral("操作员"));
        // No row reads as no password, but nothing can be changed.
        QCOMPARE(changeOwnPassword(script, QString(), QStringLiteral("a"), QStringLiteral("a")),
                 QStringLiteral("该操作人员已不存在！"));
        // The whole table is compared before and after, so no row was added or changed.
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
    }
};

QTEST_MAIN(LockAndOwnPasswordTest)
#include "test_lock_and_own_password.moc"
