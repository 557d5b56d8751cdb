/*
 * Checks the permission gate of the GUI: each case lays out a ProgramFolder, records message boxes
 * through UiScript, logs in with loginAs, then compares the boolean that HasPermission or
 * IsAdministrator returns with the refusal box it raises. A refusal shows exactly the text passed
 * in, as an error box titled 提示, and a grant shows nothing.
 */
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "gui/access/permissions.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QtTest>

class PermissionsTest : public QObject {
    Q_OBJECT
private slots:
    // Flags tested at use are read afresh: a change applies without a new login.
    void flagIsReadAtEachUse()
    {
        ProgramFolder folder;
        UiScript script;
        operator_table::Flags none{};
        // Operator 0002 is stored with value-initialized Flags, so the card edit flag starts
        // refused.
        operator_table::insertOperator(DM1->db(), QStringLiteral("0002"), QStringLiteral("张三"), QString(), none);
        loginAs(QStringLiteral("0002"));

        QVERIFY(!permissions::HasPermission(PermCardEditDelete, permissions::RefuseModifyCard));
        QCOMPARE(script.texts(), QStringList{permissions::RefuseModifyCard});
        QCOMPARE(script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(script.messages().first().icon, ui::Icon::Error);

        operator_table::setFlag(DM1->db(), QStringLiteral("0002"), PermCardEditDelete, true);
        // Cleared so the check below sees only what the granted call shows.
        script.clear();
        QVERIFY(permissions::HasPermission(PermCardEditDelete, permissions::RefuseModifyCard));
        QVERIFY(script.messages().isEmpty());

        // NULL reads as no.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 操作员 SET [12] = NULL WHERE 操作员 = '0002'"));
        QVERIFY(!permissions::HasPermission(PermCardEditDelete, permissions::RefuseModifyCard));
    }

    void flagOfAnUnknownOperatorIsNo()
    {
        ProgramFolder folder;
        UiScript script;
        // Code 9999 has no row in the operator table; the lookup still answers no and shows the
        // refusal.
        loginAs(QStringLiteral("9999"));
        QVERIFY(!permissions::HasPermission(PermNewCard, permissions::RefuseNewCard));
        QCOMPARE(script.lastText(), permissions::RefuseNewCard);
    }

    void administratorIsExactlyTheCode_data()
    {
        // Blanks, full-width digits and the empty code are all refused, so the code is compared as
        // it stands, with no trimming or normalising.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("admin");
        QTest::newRow("0001") << "0001" << true;
        QTest::newRow("trailing blank") << "0001 " << false;
        QTest::newRow("leading blank") << " 0001" << false;
        QTest::newRow("other") << "0002" << false;
        QTest::newRow("full-width digits") << "０００１" << false;
        QTest::newRow("nobody") << "" << false;
    }
    void administratorIsExactlyTheCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, admin);
        ProgramFolder folder;
        UiScript script;
        loginAs(code);
        // The flags play no part: an administrator without flags is still one.
        for (Permission p : AllPermissions)
            operator_table::setFlag(DM1->db(), operator_table::AdministratorCode, p, false);
        QCOMPARE(permissions::IsAdministrator(permissions::RefuseRestore), admin);
        // Only a refused check raises the box, so an administrator leaves the script empty.
        QCOMPARE(script.texts(), admin ? QStringList{} : QStringList{permissions::RefuseRestore});
    }
};

QTEST_MAIN(PermissionsTest)
#include "test_permissions.moc"
