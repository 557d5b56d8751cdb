/*
 * Drives the operator list, add and modify windows of the main window on a fresh database, and
 * checks what each one writes to the 操作员 table, which messages it shows, and how the rights boxes
 * and password fields behave. ListRun opens the main window logged in as a chosen code after an
 * optional database set-up, finds the opened list, and offers grid helpers. The add window is
 * opened from the list's button, while the modify dialog is modal, so tests answer it inside a
 * UiScript onModal handler that runs while it is open and returns its result. Rows are read back
 * through operator_table, tableRows and flagsOf, and each password outcome is confirmed by logsIn,
 * which runs a real login and then puts back the session it replaced.
 */
#include "core/access/operator_session.h"
#include "core/access/password_hash.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "gui/access/loginform.h"
#include "gui/access/permission_boxes.h"
#include "gui/access/tcaozuorenyuan.h"
#include "gui/access/txinzengcaozuorenyuan.h"
#include "gui/access/txiugaicaozuoyuan.h"
#include "gui/access/txiugaimima.h"
#include "gui/mainwindow/main_fixture.h"
#include "gui/widgets/data_grid.h"
#include "support/table_rows.h"
#include "support/typing.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// Present in every fresh database: the list shows it when set-up adds nothing.
const QString Admin = QStringLiteral("0001");

// The main window logged in as code, with the run's long-lived dialogs, and the
// operator list opened through its menu item.
struct ListRun {
    MainFixture main;
    Tcaozuorenyuan *list = nullptr;

    // setUp runs on the fresh database before the login.
    explicit ListRun(const QString &code = Admin, const std::function<void()> &setUp = {})
    {
        if (setUp)
            setUp();
        main.openWindow(code);
        main.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.window.get()));
        main.window->N2->trigger();
        // Null when no list was opened into the MDI area.
        list = main.window->mdiArea->findChild<Tcaozuorenyuan *>();
    }

    UiScript &script() { return main.script; }
    DataGrid *grid() const { return list->AdvStringGrid1; }

    QStringList codes() const
    {
        QStringList r;
        // Codes in the grid's display order, from the first column.
        for (int i = 0; i < grid()->rowCount(); ++i)
            r << grid()->cellText(i, 0);
        return r;
    }
    // -1 when the code is not listed.
    int rowOf(const QString &code) const { return int(codes().indexOf(code)); }
    QPoint cellCentre(int row) const { return grid()->visualRect(grid()->model()->index(row, 0)).center(); }
    void clickRow(const QString &code) const
    {
        // A single click on the code cell; it selects the row but, as shown below, does not load
        // its rights.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(rowOf(code)));
    }
    int selectedRow() const { return grid()->currentIndex().row(); }

    Txinzengcaozuorenyuan *openAddWindow()
    {
        // The add window opens as another MDI child and is found there; null if none opened.
        list->BitBtn1->click();
        return main.window->mdiArea->findChild<Txinzengcaozuorenyuan *>();
    }
};

// Rights come back in AllPermissions order, so tests compare them with lists written in that
// order.
QList<Permission> flagsOf(const QString &code)
{
    QList<Permission> on;
    const auto f = operator_table::flags(DM1->db(), code);
    for (Permission p : AllPermissions) {
        if (f[p])
            on << p;
    }
    return on;
}

// Same order as flagsOf, so ticked boxes and stored flags compare directly.
QList<Permission> ticked(const PermissionBoxes &boxes)
{
    QList<Permission> on;
    for (Permission p : AllPermissions) {
        if (boxes[p]->isChecked())
            on << p;
    }
    return on;
}

QString storedPassword(const QString &code)
{
    // A marker that no stored value here takes, so a missing row cannot pass for an empty or kept
    // password.
    return operator_table::storedPassword(DM1->db(), code).value_or(QStringLiteral("<no row>"));
}

// Types into a field as the operator does (whole text replaced).
void retype(QLineEdit *field, const QString &text)
{
    // The field gets the focus first so the keys land in it; select-all and Backspace then empty
    // it, so the typed text replaces whatever was shown.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeInto(field, text);
}

// Runs the real login for code with password; true when it is accepted.
bool logsIn(const QString &code, const QString &password)
{
    // The login replaces the current session when it accepts; restoring the copy keeps the test's
    // logged-in operator for the rest of the test.
    const OperatorSession before = currentSession();
    Tloginform login;
    login.show();
    login.cbusername->setCurrentText(code);
    login.edtpassword->setText(password);
    login.button1->click();
    // Restored before the result is read, so the session is put back on both outcomes.
    currentSession() = before;
    return login.result() == QDialog::Accepted;
}

// The operator's first edit of a password field of the modify dialog, as named in
// the tables below; "x" is the text typed or pasted.
void firstEdit(QLineEdit *field, const QString &how)
{
    // Each branch is one named way of editing; "untouched" does nothing, and any other name fails
    // the test.
    if (how == QLatin1String("click, End, x")) {
        // Clicks four pixels inside the right edge, halfway down, then moves the caret to the end
        // before typing.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("x"));
    } else if (how == QLatin1String("click and End only")) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
        QTest::keyClick(field, Qt::Key_End);
    } else if (how == QLatin1String("Tab in, x")) {
        // Steps back from the field to the nearest widget that takes Tab focus, so that one Tab
        // press enters the field the way an operator would.
        QWidget *before = field->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus))
            before = before->previousInFocusChain();
        // A mouse reason, so the earlier widget only receives the focus; the Tab that follows is
        // what moves it into the field.
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("x"));
    } else if (how == QLatin1String("paste x")) {
        QApplication::clipboard()->setText(QStringLiteral("x"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("paste with a line break")) {
        // A line break in the pasted text is refused, which the tables below expect.
        QApplication::clipboard()->setText(QStringLiteral("x\ny"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("input method")) {
        field->setFocus();
        // The row calls this the input-method case; typeInto delivers the character.
        typeInto(field, QStringLiteral("密"));
    } else if (how == QLatin1String("the stars typed")) {
        field->setFocus();
        // Eight stars typed as text, which counts as a real password.
        QTest::keyClicks(field, QStringLiteral("********"));
    } else if (how == QLatin1String("Backspace")) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Backspace);
    } else if (how == QLatin1String("Delete")) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Delete);
    } else if (how == QLatin1String("cut")) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    } else if (how == QLatin1String("Backspace, x")) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("x"));
    } else if (how != QLatin1String("untouched")) {
        // QFAIL returns from firstEdit only, and the test is then marked failed.
        QFAIL("unknown edit");
    }
}
} // namespace

class OperatorAccountsTest : public QObject {
    Q_OBJECT
private slots:
    // Shows that the list hides a row without code and name, that opening it selects the first row
    // and ticks that operator's rights, and that the rights boxes change only on a double-click.
    void listShowsOperatorsAndTheFirstRowsRights()
    {
        ListRun run(Admin, [] {
            build::operatorAccount(QStringLiteral("0002"), {PermBackup, PermClearBalance});
            // A row without code and name is not listed.
            Query::exec(DM1->db(), QStringLiteral("INSERT INTO 操作员 (操作员, 姓名) VALUES ('', NULL)"));
        });
        QVERIFY(run.list);
        QCOMPARE(run.list->windowTitle(), QStringLiteral("操作人员设置"));
        QCOMPARE(run.codes(), (QStringList{"0001", "0002"}));
        QCOMPARE(run.grid()->columns()[0].title, QStringLiteral("编号"));
        QCOMPARE(run.grid()->columns()[1].title, QStringLiteral("姓名"));
        QCOMPARE(run.grid()->toolTip(), QStringLiteral("双击编号即在右边显示该操作人员的权限！"));
        QCOMPARE(run.selectedRow(), 0);
        // The first row is 0001, whose boxes come up with every right ticked.
        QCOMPARE(ticked(*run.list->CheckBoxes), build::allRights());

        // The boxes follow a double-click only; ticking them there writes nothing.
        run.clickRow(QStringLiteral("0002"));
        QCOMPARE(ticked(*run.list->CheckBoxes), build::allRights());
        // Row 1 is 0002, so its two rights replace the boxes' contents.
        QTest::mouseDClick(run.grid()->viewport(), Qt::LeftButton, {}, run.cellCentre(1));
        QCOMPARE(ticked(*run.list->CheckBoxes), (QList<Permission>{PermBackup, PermClearBalance}));
        QCOMPARE(run.list->CheckBoxes->operator[](PermOperators)->text(), QStringLiteral("操作人员及权限设置"));

        // The same command brings the open list forward.
        run.main.window->N2->trigger();
        // Running the command again finds the list already open and opens no second one.
        QCOMPARE(run.main.window->mdiArea->findChildren<Tcaozuorenyuan *>().size(), 1);
    }

    // A repaint and a resize keep the selection on row 1, so the list is not reloaded on those.
    // Saving in the add window updates the list at once, and making the list the active window
    // again reloads it back to row 0.
    void listReloadsWhenItComesBackNeverOnAPaint()
    {
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002")); });
        run.clickRow(QStringLiteral("0002"));
        run.list->repaint();
        run.list->parentWidget()->resize(420, 480);
        QCoreApplication::processEvents();
        QCOMPARE(run.selectedRow(), 1);

        // An operator added in the add window shows in the open list at once.
        Txinzengcaozuorenyuan *add = run.openAddWindow();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("新增操作人员"));
        typeInto(add->Edit1, QStringLiteral("0003"));
        add->BitBtn1->click();
        QCOMPARE(run.codes(), (QStringList{"0001", "0002", "0003"}));

        // Coming back to the front shows the list anew.
        run.clickRow(QStringLiteral("0002"));
        // Another window becomes active first, so that the list's reactivation below is what
        // reloads it.
        run.main.window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(add->parentWidget()));
        QCOMPARE(run.selectedRow(), 1);
        run.main.window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(run.list->parentWidget()));
        QCOMPARE(run.selectedRow(), 0);
    }

    void addStoresTheOperatorAsTyped()
    {
        ListRun run;
        Txinzengcaozuorenyuan *add = run.openAddWindow();
        // The code field has the focus as soon as the window opens.
        QVERIFY(add->Edit1->hasFocus());
        // The Enter chain moves the focus only.
        typeInto(add->Edit1, QStringLiteral(" AB02 "));
        QTest::keyClick(add->Edit1, Qt::Key_Return);
        QVERIFY(add->Edit2->hasFocus());
        typeInto(add->Edit2, QStringLiteral(" 李四 "));
        QTest::keyClick(add->Edit2, Qt::Key_Return);
        typeInto(add->Edit3, QStringLiteral("Secret"));
        QTest::keyClick(add->Edit3, Qt::Key_Return);
        typeInto(add->Edit4, QStringLiteral("Secret"));
        QTest::keyClick(add->Edit4, Qt::Key_Return);
        // Enter moves Edit1 to Edit2 to Edit3 to Edit4 to the save button; the count shows that no
        // row was written on the way.
        QVERIFY(add->BitBtn1->hasFocus());
        QCOMPARE(operator_table::codes(DM1->db()).size(), 1);

        // "全选" ticks all and turns into "全清", which unticks all.
        add->Button1->click();
        QCOMPARE(ticked(*add->CheckBoxes), build::allRights());
        QCOMPARE(add->Button1->text(), QStringLiteral("全清"));
        add->Button1->click();
        QVERIFY(ticked(*add->CheckBoxes).isEmpty());
        QCOMPARE(add->Button1->text(), QStringLiteral("全选"));
        // Clicked after the clear-all, so exactly these three are ticked.
        for (Permission p : {PermBackup, PermNewCard, PermClearBalance})
            add->CheckBoxes->operator[](p)->click();

        add->BitBtn1->click();
        // A single information box is the only message for a successful add.
        QCOMPARE(run.script().texts(), QStringList{QStringLiteral("新增操作人员成功！")});
        QCOMPARE(run.script().messages().last().icon, ui::Icon::Information);
        const QVariantMap row = tableRows(QStringLiteral("操作员")).last();
        // Blanks around the code and the name are trimmed before they are written.
        QCOMPARE(row.value(QStringLiteral("操作员")).toString(), QStringLiteral("AB02"));
        QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
        QCOMPARE(flagsOf(QStringLiteral("AB02")), (QList<Permission>{PermBackup, PermNewCard, PermClearBalance}));

        // Stored as a hash that the login takes in any letter case and the
        // own-password window only exactly.
        const QString stored = storedPassword(QStringLiteral("AB02"));
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        // Stored from "Secret", yet the login takes "secret", because the login ignores letter
        // case.
        QVERIFY(logsIn(QStringLiteral("AB02"), QStringLiteral("secret")));
        loginAs(QStringLiteral("AB02"));
        Txiugaimima own;
        own.show();
        // The own-password window wants the old password with its case: "secret" for "Secret" is
        // refused.
        own.Edit2->setText(QStringLiteral("secret"));
        own.BitBtn1->click();
        QCOMPARE(run.script().lastText(), QStringLiteral("旧密码不正确！"));

        // Cleared for the next operator; the button keeps its caption.
        for (QLineEdit *e : {add->Edit1, add->Edit2, add->Edit3, add->Edit4})
            QVERIFY(e->text().isEmpty());
        QVERIFY(ticked(*add->CheckBoxes).isEmpty());
        QCOMPARE(add->Button1->text(), QStringLiteral("全选"));
    }

    void addWithoutPasswordLogsInWithAnEmptyField()
    {
        ListRun run;
        Txinzengcaozuorenyuan *add = run.openAddWindow();
        typeInto(add->Edit1, QStringLiteral("0005"));
        // Two blanks trim to nothing, and an empty password is stored as an empty value, not as a
        // hash.
        typeInto(add->Edit3, QStringLiteral("  "));
        add->BitBtn1->click();
        QCOMPARE(run.script().lastText(), QStringLiteral("新增操作人员成功！"));
        QCOMPARE(tableRows(QStringLiteral("操作员")).last().value(QStringLiteral("密码")), QVariant(QStringLiteral("")));
        QVERIFY(logsIn(QStringLiteral("0005"), QString()));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("codeCleared");
        // Blanks and a tab trim to an empty code.
        QTest::newRow("empty code") << " \t" << "" << "" << "编号不能为空！" << true;
        // "ab01" collides with the stored "AB01", so duplicates are found in any letter case.
        QTest::newRow("code in other letter case") << "ab01" << "" << "" << "此编号已经存在！" << true;
        // The leading blank is trimmed before the duplicate check, so this is 0001 again.
        QTest::newRow("second administrator") << " 0001" << "" << "" << "此编号已经存在！" << true;
        // The two entries are compared with their case, although the login later ignores case.
        QTest::newRow("passwords differ") << "0009" << "abc" << "ABC" << "两次密码不一致！" << false;
    }
    void addRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(bool, codeCleared);
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("AB01")); });
        const auto before = tableRows(QStringLiteral("操作员"));
        Txinzengcaozuorenyuan *add = run.openAddWindow();
        typeInto(add->Edit1, code);
        typeInto(add->Edit3, password);
        typeInto(add->Edit4, repeat);
        add->BitBtn1->click();
        QCOMPARE(run.script().texts(), QStringList{message});
        QCOMPARE(run.script().messages().first().icon, ui::Icon::Error);
        // A refused code is cleared and gets the focus; for mismatched passwords the code stays
        // and the focus goes to the first password field.
        QCOMPARE(add->Edit1->text().isEmpty(), codeCleared);
        QVERIFY(codeCleared ? add->Edit1->hasFocus() : add->Edit3->hasFocus());
        // No refusal changes the table.
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
    }

    void failedInsertWritesNothingAndKeepsTheFields()
    {
        ListRun run;
        const auto before = tableRows(QStringLiteral("操作员"));
        // Set before the window opens, so the add window's INSERT into 操作员 fails.
        build::failingStatements(QStringLiteral("操作员"), QStringLiteral("INSERT"));
        Txinzengcaozuorenyuan *add = run.openAddWindow();
        typeInto(add->Edit1, QStringLiteral("0007"));
        typeInto(add->Edit2, QStringLiteral("王五"));
        add->BitBtn1->click();
        // One box only, and it carries the database error text instead of the success message.
        QCOMPARE(run.script().messages().size(), 1);
        QCOMPARE(run.script().messages().first().title, QStringLiteral("Quenby"));
        QVERIFY(run.script().lastText().contains(QStringLiteral("disk full")));
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
        // The typed fields are kept so the operator can save again.
        QCOMPARE(add->Edit1->text(), QStringLiteral("0007"));
        QCOMPARE(add->Edit2->text(), QStringLiteral("王五"));
    }

    // The administrator is known by its code: a changed name still blocks editing, and the refusal
    // opens no dialog.
    void modifyRefusesTheAdministratorWhateverItsName()
    {
        ListRun run(Admin, [] {
            Query::exec(DM1->db(), QStringLiteral("UPDATE 操作员 SET 姓名 = '老板' WHERE 操作员 = '0001'"));
        });
        run.list->BitBtn2->click();
        QCOMPARE(run.script().texts(),
                 QStringList{QStringLiteral("对不起！系统管理员的信息不能修改！如要修改密码，请点击“修改操作人员密码”！")});
        QCOMPARE(run.script().modalCount(), 0);
    }

    void modifySavesRightsAndKeepsAnUntouchedPassword()
    {
        ListRun run(Admin, [] {
            // The operator starts with one right, password "Pw1" and a set name.
            build::operatorAccount(QStringLiteral("0002"), {PermBackup}, QStringLiteral("Pw1"), QStringLiteral("张三"));
        });
        const QString stored = storedPassword(QStringLiteral("0002"));
        run.clickRow(QStringLiteral("0002"));
        QStringList shown;
        QStringList passwordFields;
        QStringList shownStars;
        bool kept = false;
        QList<Permission> before;
        bool codeReadOnly = false;
        // Runs while the dialog is modal; it records what the dialog shows, ticks and retypes,
        // saves, and returns the dialog's result as its outcome.
        run.script().onModal([&](QDialog *d) {
            auto *dlg = qobject_cast<Txiugaicaozuoyuan *>(d);
            shown = {dlg->windowTitle(), dlg->Edit1->text(), dlg->Edit2->text()};
            passwordFields = {dlg->Edit3->text(), dlg->Edit4->text()};
            shownStars = {dlg->Edit3->placeholderText(), dlg->Edit4->placeholderText()};
            kept = dlg->keepsPassword(dlg->Edit3) && dlg->keepsPassword(dlg->Edit4);
            codeReadOnly = dlg->Edit1->isReadOnly();
            before = ticked(*dlg->CheckBoxes);
            // Backup was ticked, so this click removes it; the next two add Recharge and
            // CardEditDelete.
            dlg->CheckBoxes->operator[](PermBackup)->click();
            dlg->CheckBoxes->operator[](PermRecharge)->click();
            dlg->CheckBoxes->operator[](PermCardEditDelete)->click();
            // Blanks around the new name are trimmed on save.
            retype(dlg->Edit2, QStringLiteral(" 张三丰 "));
            dlg->BitBtn1->click();
            return d->result();
        });
        run.list->BitBtn2->click();
        QCOMPARE(shown, (QStringList{"修改操作人员", "0002", "张三"}));
        QVERIFY(codeReadOnly);
        QCOMPARE(before, QList<Permission>{PermBackup});
        // A stored password shows as stars in empty fields, never as the stored text.
        QCOMPARE(passwordFields, (QStringList{QString(), QString()}));
        QCOMPARE(shownStars, (QStringList{"********", "********"}));
        QVERIFY(kept);
        // The dialog object outlives its showing, so its fields can still be checked after it
        // closed.
        QCOMPARE(xiugaicaozuoyuan->Edit3->echoMode(), QLineEdit::Password);
        QCOMPARE(run.script().texts(), QStringList{QStringLiteral("修改操作人员成功！请牢记编号和密码！")});
        QVERIFY(!xiugaicaozuoyuan->isVisible());
        QCOMPARE(flagsOf(QStringLiteral("0002")), (QList<Permission>{PermRecharge, PermCardEditDelete}));
        QCOMPARE(operator_table::name(DM1->db(), QStringLiteral("0002")), QStringLiteral("张三丰"));
        // Neither password field was touched, so the stored hash is left byte for byte as it was.
        QCOMPARE(storedPassword(QStringLiteral("0002")), stored);
        // The login still takes "Pw1", here typed in small letters.
        QVERIFY(logsIn(QStringLiteral("0002"), QStringLiteral("pw1")));
        // The list shows the change, from its first row.
        QCOMPARE(run.selectedRow(), 0);

        // Reopened, the dialog shows the rights as saved.
        run.clickRow(QStringLiteral("0002"));
        QList<Permission> reopened;
        run.script().onModal([&](QDialog *d) {
            reopened = ticked(*qobject_cast<Txiugaicaozuoyuan *>(d)->CheckBoxes);
            // Rejected, so reopening only looks at the rights and writes nothing.
            return int(QDialog::Rejected);
        });
        run.list->N1->trigger();
        QCOMPARE(reopened, (QList<Permission>{PermRecharge, PermCardEditDelete}));
    }

    void modifyPasswordFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("loginTakes");   // "<kept>": the old password still works
        // Both fields emptied by retyping: the password is stored empty and the login takes an
        // empty field.
        QTest::newRow("both cleared store it empty") << "" << "" << "修改操作人员成功！请牢记编号和密码！" << "";
        // " New " trims to "New", which equals the repeat, so it is hashed and the login then
        // takes "new" in any case.
        QTest::newRow("typed ones are hashed, trimmed") << " New " << "New" << "修改操作人员成功！请牢记编号和密码！" << "new";
        // A mismatch writes nothing, so the old hash stays.
        QTest::newRow("different") << "New" << "Neu" << "两次密码不一致！" << "<kept>";
    }
    void modifyPasswordFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, loginTakes);
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002"), {}, QStringLiteral("Old")); });
        const QString before = storedPassword(QStringLiteral("0002"));
        run.clickRow(QStringLiteral("0002"));
        run.script().onModal([&](QDialog *d) {
            auto *dlg = qobject_cast<Txiugaicaozuoyuan *>(d);
            retype(dlg->Edit3, typed);
            retype(dlg->Edit4, repeat);
            dlg->BitBtn1->click();
            return d->result();
        });
        run.list->BitBtn2->click();
        QCOMPARE(run.script().texts(), QStringList{message});
        const QString stored = storedPassword(QStringLiteral("0002"));
        if (loginTakes == QLatin1String("<kept>")) {
            QCOMPARE(stored, before);
        } else {
            // A typed password is kept as its hash, never as typed (the random salt may
            // spell the password's letters by chance: the hash's form is what tells).
            if (loginTakes.isEmpty())
                QCOMPARE(tableRows(QStringLiteral("操作员")).last().value(QStringLiteral("密码")), QVariant(QStringLiteral("")));
            else
                QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
            QVERIFY(logsIn(QStringLiteral("0002"), loginTakes));
            // Any change of the password makes the old one stop working.
            QVERIFY(!logsIn(QStringLiteral("0002"), QStringLiteral("old")));
        }
    }

    // A stored password shows as stars that hold no text: the first edit of a field
    // starts from empty, and a field left alone keeps the stored password.
    void modifyFirstEditOfTheStarsStartsFromEmpty_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("loginTakes");   // "<kept>": the stored password is kept
        QTest::addColumn<QStringList>("refusals");
        const QStringList none;
        // Placing the caret after the stars and typing gives "x", not stars followed by x.
        QTest::newRow("a click, End and x") << "click, End, x" << "x" << none;
        QTest::newRow("Tab in and x") << "Tab in, x" << "x" << none;
        QTest::newRow("a paste") << "paste x" << "x" << none;
        QTest::newRow("input method") << "input method" << "密" << none;
        // Typed stars are text like any other and become the password.
        QTest::newRow("stars typed are a password") << "the stars typed" << "********" << none;
        QTest::newRow("Backspace empties") << "Backspace" << "" << none;
        QTest::newRow("Delete empties") << "Delete" << "" << none;
        QTest::newRow("cut empties") << "cut" << "" << none;
        QTest::newRow("Backspace and x") << "Backspace, x" << "x" << none;
        // Moving the caret alone is no edit, so the stored password is kept.
        QTest::newRow("a click and End change nothing") << "click and End only" << "<kept>" << none;
        QTest::newRow("a refused paste changes nothing")
            << "paste with a line break" << "<kept>"
            << QStringList{"“密码”不能含有换行符或控制字符！", "“重复密码”不能含有换行符或控制字符！"};
    }
    void modifyFirstEditOfTheStarsStartsFromEmpty()
    {
        QFETCH(QString, how);
        QFETCH(QString, loginTakes);
        QFETCH(QStringList, refusals);
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002"), {}, QStringLiteral("pw1")); });
        const QString before = storedPassword(QStringLiteral("0002"));
        run.clickRow(QStringLiteral("0002"));
        QStringList texts;
        run.script().onModal([&](QDialog *d) {
            auto *dlg = qobject_cast<Txiugaicaozuoyuan *>(d);
            // Shown and active inside the handler, so the clicks and keys of firstEdit reach the
            // dialog.
            ProgramRun::showActive(dlg);
            for (QLineEdit *field : {dlg->Edit3, dlg->Edit4}) {
                firstEdit(field, how);
                // Handles the box for a refused edit before the next field is edited, so the
                // recorded texts keep the order of the edits.
                QCoreApplication::processEvents();   // a refusal's box follows the refused edit
            }
            texts = {dlg->Edit3->text(), dlg->Edit4->text()};
            dlg->BitBtn1->click();
            return d->result();
        });
        run.list->BitBtn2->click();
        // Every row ends with the success box, after any refusals.
        QCOMPARE(run.script().texts(), refusals + QStringList{"修改操作人员成功！请牢记编号和密码！"});
        const QString stored = storedPassword(QStringLiteral("0002"));
        if (loginTakes == QLatin1String("<kept>")) {
            // A kept password leaves both fields showing no text, only the placeholder stars.
            QCOMPARE(texts, (QStringList{QString(), QString()}));
            QCOMPARE(stored, before);
            QVERIFY(logsIn(QStringLiteral("0002"), QStringLiteral("pw1")));
        } else {
            QCOMPARE(texts, (QStringList{loginTakes, loginTakes}));
            QVERIFY(password_hash::exactMatches(stored, loginTakes));
            QVERIFY(logsIn(QStringLiteral("0002"), loginTakes));
            QVERIFY(!logsIn(QStringLiteral("0002"), QStringLiteral("pw1")));
            // "pw1x" is refused, so the x did not extend the old password.
            QVERIFY(!logsIn(QStringLiteral("0002"), QStringLiteral("pw1x")));
        }
    }

    // One field edited and the other left showing the stars don't agree: nothing is
    // written, whichever field it was.
    void modifyOneEditedPasswordFieldDoesNotAgree_data()
    {
        QTest::addColumn<QString>("edit3");
        QTest::addColumn<QString>("edit4");
        QTest::newRow("typed in the first") << "click, End, x" << "untouched";
        QTest::newRow("typed in the repeat") << "untouched" << "click, End, x";
        QTest::newRow("the first emptied") << "Backspace" << "untouched";
        QTest::newRow("the repeat emptied") << "untouched" << "Delete";
    }
    void modifyOneEditedPasswordFieldDoesNotAgree()
    {
        QFETCH(QString, edit3);
        QFETCH(QString, edit4);
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002"), {}, QStringLiteral("pw1")); });
        const auto before = tableRows(QStringLiteral("操作员"));
        run.clickRow(QStringLiteral("0002"));
        bool stayedOpen = false;
        run.script().onModal([&](QDialog *d) {
            auto *dlg = qobject_cast<Txiugaicaozuoyuan *>(d);
            ProgramRun::showActive(dlg);
            firstEdit(dlg->Edit3, edit3);
            firstEdit(dlg->Edit4, edit4);
            dlg->BitBtn1->click();
            // Read inside the handler after the click, so it shows that the refusal kept the
            // dialog open.
            stayedOpen = dlg->isVisible();
            return d->result();
        });
        run.list->BitBtn2->click();
        QCOMPARE(run.script().texts(), QStringList{QStringLiteral("两次密码不一致！")});
        QVERIFY(stayedOpen);
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
        // Nothing was written, so the old password still logs in.
        QVERIFY(logsIn(QStringLiteral("0002"), QStringLiteral("pw1")));
    }

    void modifyOfAnOperatorDeletedMeanwhileWritesNothing()
    {
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002")); });
        run.clickRow(QStringLiteral("0002"));
        bool stayedOpen = false;
        QList<QVariantMap> before;
        run.script().onModal([&](QDialog *d) {
            auto *dlg = qobject_cast<Txiugaicaozuoyuan *>(d);
            // The row is removed while the dialog is open, so the save meets a missing operator.
            operator_table::remove(DM1->db(), QStringLiteral("0002"));
            before = tableRows(QStringLiteral("操作员"));
            dlg->Button1->click();
            dlg->BitBtn1->click();
            stayedOpen = dlg->isVisible();
            return d->result();
        });
        run.list->BitBtn2->click();
        QCOMPARE(run.script().texts(), QStringList{QStringLiteral("该操作人员已不存在！")});
        QVERIFY(stayedOpen);
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
        // After the dialog the list is reloaded and shows only the administrator.
        QCOMPARE(run.codes(), QStringList{Admin});
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("messages");
        // 0002 has every right, yet a non-administrator may not delete another operator.
        QTest::newRow("not the administrator")
            << "0002" << "0003" << QStringList{"对不起，只有系统管理员有删除其他操作人员的权限！"};
        QTest::newRow("the administrator's own row") << "0001" << "0001" << QStringList{"对不起！系统管理员不能删除！"};
        // The confirmation is the only box; the preset Cancel answers it, and nothing is deleted.
        QTest::newRow("cancelled") << "0001" << "0003" << QStringList{"确实删除记录？该操作不可恢复！"};
    }
    void deleteRefusals()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, row);
        QFETCH(QStringList, messages);
        ListRun run(loggedIn, [] {
            build::operatorAccount(QStringLiteral("0002"), build::allRights());
            build::operatorAccount(QStringLiteral("0003"));
        });
        const auto before = tableRows(QStringLiteral("操作员"));
        // Set before the click, so whichever box opens gets Cancel as its answer.
        run.script().answer(ui::Answer::Cancel);
        run.clickRow(row);
        run.list->BitBtn3->click();
        QCOMPARE(run.script().texts(), messages);
        QCOMPARE(tableRows(QStringLiteral("操作员")), before);
        // The selection stays on the row that was chosen.
        QCOMPARE(run.selectedRow(), run.rowOf(row));
    }

    // Deleting goes by the name: with 0001 renamed, the selected first row is asked about and
    // deleted, unlike the modify refusal above, which holds whatever the name.
    void administratorRenamedIsNotProtected()
    {
        ListRun run(Admin, [] {
            Query::exec(DM1->db(), QStringLiteral("UPDATE 操作员 SET 姓名 = '老板' WHERE 操作员 = '0001'"));
            build::operatorAccount(QStringLiteral("0002"));
        });
        run.list->BitBtn3->click();
        QCOMPARE(run.script().texts(), (QStringList{"确实删除记录？该操作不可恢复！", "删除操作人员成功！"}));
        QCOMPARE(operator_table::codes(DM1->db()), QStringList{QStringLiteral("0002")});
    }

    void rightClickAndPopupDeleteActOnTheRowUnderTheMouse()
    {
        ListRun run(Admin, [] {
            build::operatorAccount(QStringLiteral("0002"), {PermBackup});
            build::operatorAccount(QStringLiteral("0003"), {PermRecharge});
            // Gives 0003 a ledger row and a collection row, so deleting the operator can be
            // checked to leave that business data untouched.
            ledger_table::LedgerRow l;
            l.cardNo = QStringLiteral("A1");
            l.category = ledger_table::category::Recharge;
            l.amount = build::money("10");
            l.date = QDate(2024, 5, 1);
            l.time = QTime(9, 0);
            l.handler = QStringLiteral("0003");
            ledger_table::insert(DM1->db(), l);
            ledger_table::CollectionRow c;
            c.cardNo = QStringLiteral("A1");
            c.amount = build::money("10");
            c.date = QDate(2024, 5, 1);
            c.time = QTime(9, 0);
            c.category = ledger_table::category::Recharge;
            c.handler = QStringLiteral("0003");
            ledger_table::insert(DM1->db(), c);
        });
        const QString ledger = businessSnapshot();
        // The boxes show the last double-clicked operator, the selection is elsewhere.
        QTest::mouseDClick(run.grid()->viewport(), Qt::LeftButton, {}, run.cellCentre(run.rowOf(QStringLiteral("0002"))));
        QCOMPARE(ticked(*run.list->CheckBoxes), QList<Permission>{PermBackup});

        const QPoint at = run.cellCentre(run.rowOf(QStringLiteral("0003")));
        // Sent straight to the viewport with local and global positions for the 0003 cell, as a
        // right mouse press would.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, run.grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(run.grid()->viewport(), &rightClick);
        // The right-click moves the selection to the row under the mouse, away from the
        // double-clicked 0002.
        QCOMPARE(run.selectedRow(), run.rowOf(QStringLiteral("0003")));
        QVERIFY(run.list->PopupMenu1->isVisible());
        run.list->N2->trigger();
        // Closed by hand, since the menu is not closed by triggering the action directly.
        run.list->PopupMenu1->close();

        QCOMPARE(run.script().texts(), (QStringList{"确实删除记录？该操作不可恢复！", "删除操作人员成功！"}));
        QCOMPARE(run.script().messages().first().title, QStringLiteral("删除记录"));
        QCOMPARE(run.script().messages().first().icon, ui::Icon::Question);
        // 0003 is gone, even though it was not the row whose rights the boxes showed.
        QCOMPARE(operator_table::codes(DM1->db()), (QStringList{"0001", "0002"}));
        QCOMPARE(run.codes(), (QStringList{"0001", "0002"}));
        QCOMPARE(run.selectedRow(), 0);
        // After the delete the list is reloaded, selects row 0, and the boxes show 0001's full
        // rights.
        QCOMPARE(ticked(*run.list->CheckBoxes), build::allRights());
        // The ledger keeps the deleted operator's code.
        QCOMPARE(businessSnapshot(), ledger);
    }

    void deleteOfARowGoneMeanwhileSaysSo()
    {
        ListRun run(Admin, [] { build::operatorAccount(QStringLiteral("0002")); });
        run.clickRow(QStringLiteral("0002"));
        // Removed behind the list, which still shows the row.
        operator_table::remove(DM1->db(), QStringLiteral("0002"));
        run.list->BitBtn3->click();
        // The confirmation comes first; the delete then finds no row and says so, and the list is
        // reloaded.
        QCOMPARE(run.script().texts(), (QStringList{"确实删除记录？该操作不可恢复！", "该操作人员已不存在！"}));
        QCOMPARE(run.codes(), QStringList{Admin});
    }
};

// Creates the QApplication and runs every private slot; the moc include supplies the meta-object
// code for the class in this .cpp.
QTEST_MAIN(OperatorAccountsTest)
#include "test_operator_accounts.moc"
