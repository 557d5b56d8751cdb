/*
 * Tests that the money columns 卡信息.金额, 流水.金额, 流水.实收金额 and 收款记录.金额 only ever hold whole integer
 * units between -Max and Max. Two layers are checked. The schema's CHECK clauses refuse bad
 * literals written straight in SQL. In a database file built without those clauses by
 * makeFileWithoutChecks, the card_table statements and reads must refuse or report out-of-range
 * amounts instead of storing or rounding them. Each test works through DM1->db() inside a
 * ProgramFolder; the tests without checks build the file first and reconnect before any query.
 */
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/query.h"
#include "core/data/schema_check.h"
#include "core/data/shipped_state.h"
#include "support/program_folder.h"
#include "support/table_rows.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Largest amount in units; the range tests treat Max and -Max as the inclusive ends, so Max + 1
// and -Max - 1 are the first values outside.
const qlonglong Max = Money::MaxUnits;

// A database file as the program made it before the money columns had their checks:
// the same tables, without the CHECK clauses.
bool makeFileWithoutChecks(const QString &path)
{
    // Reads the shipped schema from the source tree, so the file made here has the same tables as
    // the program's own.
    QFile schema(QStringLiteral(QUENBY_TESTS_DIR "/../src/core/data/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    QString sql = QString::fromUtf8(schema.readAll());
    // Exactly four CHECK clauses must be present and all must be removed; any other shape makes
    // the helper return false, so the calling QVERIFY fails instead of a test running on a file
    // that still has checks.
    if (sql.count(QStringLiteral("CHECK (")) != 4)
        return false;
    // Each clause is cut from its leading blank to the last ')' before a ',' and newline on the
    // same line, because '.' does not cross line ends; a clause not followed by ",\n" stays, and
    // the next test returns false.
    sql.remove(QRegularExpression(QStringLiteral(" CHECK \\(.*\\)(?=,\\n)")));
    if (sql.contains(QStringLiteral("CHECK (")))
        return false;
    // Starts from no file, so create() makes a fresh database rather than reusing one left by an
    // earlier data row.
    QFile::remove(path);
    Connection c;
    if (!c.create(path, Connection::configuredKey()))
        return false;
    // Tables and initial rows are written in one transaction, committed only after both steps.
    Transaction t(c);
    c.executeScript(sql);
    shipped_state::writeInitialRows(c);
    t.commit();
    return true;
}

// Goes through card_table::insert on DM1, so a ProgramFolder must be open; only number, balance
// and a fixed issue date are set.
void addCard(const QString &no, qlonglong balance)
{
    card_table::Card k;
    k.cardNo = no;
    k.balance = Money::fromUnits(balance);
    k.issueDate = QDate(2024, 3, 5);
    card_table::insert(DM1->db(), k);
}
} // namespace

class MoneyColumnsTest : public QObject {
    Q_OBJECT
private slots:
    // What the program's statements never write, the database refuses too.
    void databaseRefusesWhatIsNoAmount_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");   // an SQL literal, as another program would write it
        QTest::addColumn<bool>("stored");
        // Every table/column pair gets the same eight rows, named table.column plus the case, so a
        // failure shows which column let a value through.
        for (const auto &[table, column] : {std::pair{"卡信息", "金额"}, std::pair{"流水", "金额"},
                                            std::pair{"流水", "实收金额"}, std::pair{"收款记录", "金额"}}) {
            const QString where = QString::fromUtf8(table) + u'.' + QString::fromUtf8(column);
            auto row = [&](const char *name, const char *value, bool stored) {
                QTest::newRow(qPrintable(where + u' ' + QString::fromLatin1(name)))
                    << QString::fromUtf8(table) << QString::fromUtf8(column) << QString::fromLatin1(value) << stored;
            };
            row("largest", "9999999999999999", true);
            row("smallest", "-9999999999999999", true);
            // The first two rows sit exactly on ±Max; these two are one unit outside.
            row("one past", "10000000000000000", false);
            row("one below", "-10000000000000000", false);
            row("fraction of a unit", "1.5", false);
            // 1.006e19 is past 2^63, so SQLite can hold it only as a real, never as an integer.
            row("beyond 64 bits", "1.006e19", false);
            // Text and blob literals must be refused, not kept as another storage class.
            row("text", "'abc'", false);
            row("blob", "x'00'", false);
        }
    }
    void databaseRefusesWhatIsNoAmount()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, stored);
        ProgramFolder folder;
        // The value is pasted into the statement as a literal, so only the column's own check
        // decides.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, column, value);
        if (stored) {
            Query::exec(DM1->db(), sql);
            // typeof shows the accepted literal was kept as an integer, not converted to a real or
            // text.
            const auto back = Query::select(DM1->db(), QStringLiteral("SELECT typeof(%1) FROM %2").arg(column, table));
            QCOMPARE(back[0][0].toString(), QStringLiteral("integer"));
        } else {
            QVERIFY_THROWS_EXCEPTION(DbError, Query::exec(DM1->db(), sql));
            // After the refused insert the table must still be empty.
            QCOMPARE(Query::select(DM1->db(), QStringLiteral("SELECT count(*) FROM %1").arg(table))[0][0].toInt(), 0);
        }
    }

    // A file made before the checks opens as it did; what it may hold that isn't an
    // amount is an error where it is read, never a rounded balance.
    void fileWithoutChecksOpensAndBadAmountsAreReadAsErrors_data()
    {
        QTest::addColumn<QString>("stored");   // SQL literal put into 金额 by other means
        QTest::addColumn<bool>("readable");
        QTest::newRow("largest") << "9999999999999999" << true;
        QTest::newRow("smallest") << "-9999999999999999" << true;
        QTest::newRow("one past the range") << "10000000000000000" << false;
        QTest::newRow("the 64-bit maximum") << "9223372036854775807" << false;
        QTest::newRow("real past 64 bits") << "1.006e19" << false;
        QTest::newRow("fraction of a unit") << "12345.5" << false;
        QTest::newRow("text") << "'45.5'" << false;
    }
    void fileWithoutChecksOpensAndBadAmountsAreReadAsErrors()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        // The file is written by makeFileWithoutChecks before reconnect opens it.
        ProgramFolder folder(false);
        QVERIFY(makeFileWithoutChecks(folder.file(QStringLiteral("database/database.mdb"))));
        QVERIFY(folder.reconnect());
        Connection &c = DM1->db();
        // The schema check must still accept a file lacking the CHECK clauses.
        QVERIFY(schema_check::holdsProgramTables(c));
        // Without checks this insert stores whatever literal the data row gives.
        Query::exec(c, QStringLiteral("INSERT INTO 卡信息 (卡号, 金额) VALUES ('A1', %1)").arg(stored));
        if (readable) {
            // In-range values read back exactly, unit for unit.
            QCOMPARE(card_table::find(c, QStringLiteral("A1"))->balance.units(), stored.toLongLong());
        } else {
            // Out-of-range integers, reals, fractions and text must make find() throw a DbError
            // whose message starts with 数据库中的金额. This includes the 64-bit maximum, which fits a
            // qlonglong but not the range.
            try {
                card_table::find(c, QStringLiteral("A1"));
                QFAIL("expected a read error");
            } catch (const DbError &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("数据库中的金额")), qPrintable(e.message()));
            }
        }
    }

    // Without the checks the statements alone keep every balance an exact integer in range.
    void statementsGuardTheRangeInAFileWithoutChecks_data()
    {
        QTest::addColumn<qlonglong>("balance");
        QTest::addColumn<qlonglong>("recharge");
        QTest::addColumn<int>("changed");
        QTest::newRow("up to the largest") << Max - 1 << 1LL << 1;
        QTest::newRow("one past the largest") << Max << 1LL << 0;
        QTest::newRow("largest onto largest") << Max << Max << 0;
        QTest::newRow("down to the smallest") << -Max + 1 << -1LL << 1;
        QTest::newRow("one below the smallest") << -Max << -1LL << 0;
        QTest::newRow("smallest onto smallest") << -Max << -Max << 0;
    }
    void statementsGuardTheRangeInAFileWithoutChecks()
    {
        QFETCH(qlonglong, balance);
        QFETCH(qlonglong, recharge);
        QFETCH(int, changed);
        ProgramFolder folder(false);
        QVERIFY(makeFileWithoutChecks(folder.file(QStringLiteral("database/database.mdb"))));
        QVERIFY(folder.reconnect());
        Connection &c = DM1->db();
        addCard(QStringLiteral("A1"), balance);
        const qint64 id = card_table::find(c, QStringLiteral("A1"))->id;
        // Returns the number of rows changed; 0 means the statement itself declined the sum.
        // Example: Max plus 1 would land one unit past the top, so the row keeps Max.
        QCOMPARE(card_table::rechargeAndRewriteHolder(c, id, Money::fromUnits(recharge), {}, {}, {}, {}, {}), changed);
        const auto after = Query::select(c, QStringLiteral("SELECT 金额, typeof(金额) FROM 卡信息"));
        // The balance must still be stored as an integer after the statement, whether or not it
        // changed.
        QCOMPARE(after[0][1].toString(), QStringLiteral("integer"));
        QCOMPARE(after[0][0].toLongLong(), changed ? balance + recharge : balance);
    }

    // The charge guards both the balance and the range; a negative amount may not
    // lift a balance out of the range either.
    void chargeGuardsBalanceAndRange_data()
    {
        QTest::addColumn<qlonglong>("balance");
        QTest::addColumn<qlonglong>("amount");
        QTest::addColumn<int>("changed");
        QTest::newRow("all of the largest") << Max << Max << 1;
        QTest::newRow("one unit more than the balance") << 5LL << 6LL << 0;
        QTest::newRow("negative at the largest") << Max << -1LL << 0;
        QTest::newRow("negative below the largest") << Max - 1 << -1LL << 1;
    }
    void chargeGuardsBalanceAndRange()
    {
        QFETCH(qlonglong, balance);
        QFETCH(qlonglong, amount);
        QFETCH(int, changed);
        ProgramFolder folder;
        Connection &c = DM1->db();
        addCard(QStringLiteral("A1"), balance);
        const qint64 id = card_table::find(c, QStringLiteral("A1"))->id;
        // Worked cases: Max - Max = 0 is covered; 5 - 6 would go below zero; Max - (-1) = Max + 1
        // leaves the range, so a negative charge at the top is refused even though the balance
        // covers it.
        QCOMPARE(card_table::chargeIfCovered(c, id, Money::fromUnits(amount)), changed);
        QCOMPARE(card_table::find(c, QStringLiteral("A1"))->balance.units(), changed ? balance - amount : balance);
    }

    // A value out of range never reaches a statement.
    void writesRefuseAmountsOutOfRange()
    {
        ProgramFolder folder;
        Connection &c = DM1->db();
        card_table::Card k;
        k.cardNo = QStringLiteral("A1");
        // fromUnits itself accepts Max + 1, so the out-of-range value exists in memory and only
        // the write must refuse it.
        k.balance = Money::fromUnits(Max + 1);
        QVERIFY_THROWS_EXCEPTION(DbError, card_table::insert(c, k));
        addCard(QStringLiteral("A1"), 0);
        const qint64 id = card_table::find(c, QStringLiteral("A1"))->id;
        QVERIFY_THROWS_EXCEPTION(DbError, card_table::setBalance(c, id, Money::fromUnits(-Max - 1)));
        QVERIFY_THROWS_EXCEPTION(DbError, card_table::rechargeAndRewriteHolder(c, id, Money::fromUnits(Max + 1), {}, {}, {}, {}, {}));
        // None of the three refused writes moved the zero balance addCard stored.
        QCOMPARE(card_table::find(c, QStringLiteral("A1"))->balance, Money());
    }
};

QTEST_GUILESS_MAIN(MoneyColumnsTest)
#include "test_money_columns.moc"
