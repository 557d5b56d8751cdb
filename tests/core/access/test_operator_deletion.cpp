/*
 * Checks operator_accounts::remove against table-driven cases. Each case fills the operator table
 * and records a ledger row whose handler is the code to delete. It then calls remove and compares
 * the refusal text, the operators left and the business snapshot, and checks that no transaction
 * stays open. The cases cover Latin letter case in codes, the administrator's row (refused only
 * when code 0001 comes with the exact administrator name) and a code with no row.
 */
#include "core/access/operator_accounts.h"
#include "core/base/error.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "core/data/operator_table.h"
#include "support/program_folder.h"
#include "support/table_rows.h"

#include <QtTest>

namespace {
// The operator table as "code|name" lines, in the database's order.
QStringList operators()
{
    QStringList r;
    for (const QVariantMap &row : tableRows(QStringLiteral("操作员")))
        r << row.value(QStringLiteral("操作员")).toString() + u'|' + row.value(QStringLiteral("姓名")).toString();
    return r;
}

// Clears the table first, so each case starts from exactly its own rows, given as code|name in the
// order inserted.
void setOperators(const QStringList &rows)
{
    operator_table::deleteAll(DM1->db());
    for (const QString &r : rows) {
        const QStringList f = r.split(u'|');
        operator_table::insertOperator(DM1->db(), f[0], f[1], QString(), {});
    }
}
} // namespace

class OperatorDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void deletion_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");   // empty: deleted
        QTest::addColumn<QStringList>("after");
        const QString admin = QStringLiteral("0001|系统管理员");
        QTest::newRow("an operator") << QStringList{admin, "0002|张三", "0003|李四"} << "0002" << ""
                                     << QStringList{admin, "0003|李四"};
        // The code "ab" removes the row stored as "AB", so codes are matched without regard to
        // Latin case.
        QTest::newRow("code in another letter case") << QStringList{admin, "AB|张三"} << "ab" << "" << QStringList{admin};
        QTest::newRow("the administrator") << QStringList{admin, "0002|张三"} << "0001" << operator_accounts::UndeletableText
                                           << QStringList{admin, "0002|张三"};
        // Code 0001 alone does not protect a row: with another name, or with the administrator
        // name plus a trailing blank, it is an ordinary operator and goes.
        QTest::newRow("the administrator under another name") << QStringList{"0001|老板", "0002|张三"} << "0001" << ""
                                                              << QStringList{"0002|张三"};
        QTest::newRow("the administrator's name with a blank") << QStringList{"0001|系统管理员 "} << "0001" << ""
                                                               << QStringList{};
        // Filled by other means: the administrator's row shares its code with another one.
        QTest::newRow("code shared with the administrator") << QStringList{"0001|别人", admin} << "0001"
                                                            << operator_accounts::UndeletableText
                                                            << QStringList{"0001|别人", admin};
        // A code with no row is refused with GoneText and leaves the table as it was.
        QTest::newRow("gone") << QStringList{admin, "0002|张三"} << "0003" << operator_accounts::GoneText
                              << QStringList{admin, "0002|张三"};
    }
    void deletion()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        QFETCH(QStringList, after);
        ProgramFolder folder;
        Connection &c = DM1->db();
        setOperators(before);
        // The ledger keeps a deleted operator's code in 经手人.
        ledger_table::LedgerRow handled;
        handled.cardNo = QStringLiteral("A1");
        handled.category = ledger_table::category::Consume;
        handled.date = QDate(2024, 3, 5);
        handled.time = QTime(9, 0);
        handled.handler = code;
        ledger_table::insert(c, handled);
        // Taken after the ledger row is in, so the final comparison shows that neither a deletion
        // nor a refusal changes anything the snapshot covers.
        const QString business = businessSnapshot();
        try {
            operator_accounts::remove(c, code);
            // Getting here means remove returned normally, which is right only for cases that
            // expect no refusal.
            QVERIFY2(refusal.isEmpty(), "expected a refusal");
        } catch (const Refusal &e) {
            // Only a Refusal is caught, and its text must be the expected one; any other exception
            // fails the test.
            QCOMPARE(e.message(), refusal);
        }
        // Whether the operator was deleted or refused, remove must not leave a transaction open on
        // the connection.
        QVERIFY(!c.inTransaction());
        QCOMPARE(operators(), after);
        QCOMPARE(businessSnapshot(), business);
    }
};

QTEST_GUILESS_MAIN(OperatorDeletionTest)
#include "test_operator_deletion.moc"
