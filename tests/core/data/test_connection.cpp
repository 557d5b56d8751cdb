/*
 * Tests Connection, Query and the table helpers on the keyed program database. Most tests set up a
 * ProgramFolder and use the shared connection DM1->db(). They cover the files that open refuses,
 * where the key comes from and what the shipped database holds. They also cover value binding,
 * rollback, the row store and ordering of Query, and the prepared-statement cache. The last two
 * tests check how a file changed under an open connection is detected and the identity each
 * database carries into its backups.
 */
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/operator_table.h"
#include "core/data/query.h"
#include "core/data/sms_settings_table.h"
#include "core/ledger/card_operations.h"
#include "support/program_folder.h"
#include "support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstdio>

namespace {
// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// alike.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void refusedConnections_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("wrong key") << "wrong key";
        QTest::newRow("missing file") << "missing file";
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("plain SQLite file") << "plain";
        QTest::newRow("not a database") << "garbage";
    }
    void refusedConnections()
    {
        QFETCH(QString, what);
        ProgramFolder folder(false);
        const QString db = folder.file(QStringLiteral("database/database.mdb"));
        // Starts from the right key, so each case breaks exactly one thing.
        QByteArray key = Connection::configuredKey();
        if (what == "wrong key") {
            key = "not-the-key";
        } else if (what == "missing file") {
            QFile::remove(db);
        } else if (what == "missing folder") {
            QDir(folder.file(QStringLiteral("database"))).removeRecursively();
        } else if (what == "plain") {
            QFile::remove(db);
            Connection plain;
            // A SQLite file made without the configured key, holding one small table; opening it
            // with the key must fail.
            QVERIFY(plain.create(db, QByteArray()));
            plain.executeScript(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
            plain.close();
        } else {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of one letter, which is no database at all.
            f.write(QByteArray(4096, 'x'));
        }
        Connection c;
        QString why;
        // Every case must fail, leave the connection closed and fill in a reason.
        QVERIFY(!c.open(db, key, &why));
        QVERIFY(!c.isOpen());
        QVERIFY(!why.isEmpty());
        // A refused open never creates a file where there was none.
        if (what.startsWith(QStringLiteral("missing")))
            QVERIFY(!QFile::exists(db));
    }

    void keyComesFromTheEnvironment()
    {
        {
            // The variable is set only for this scope, and configuredKey must read it at call
            // time.
            ScopedEnvironment key("QUENBY_DB_KEY", "from-env");
            QCOMPARE(Connection::configuredKey(), QByteArray("from-env"));
        }
        // With the variable cleared, the key must no longer be the value set above.
        ScopedEnvironment none("QUENBY_DB_KEY", std::nullopt);
        QVERIFY(Connection::configuredKey() != QByteArray("from-env"));
    }

    void shippedDatabaseHoldsTablesAdministratorAndSmsRow()
    {
        ProgramFolder folder;
        Connection &c = DM1->db();
        // Internal sqlite_ tables are left out, and both lists are sorted, so only the set of
        // table names is compared.
        const auto tables = Query::select(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        QStringList names;
        for (const Row &r : tables)
            names << r[0].toString();
        names.sort();
        QStringList expected{QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录"),
                             QStringLiteral("操作员"), QStringLiteral("短信设置")};
        expected.sort();
        QCOMPARE(names, expected);

        QCOMPARE(operator_table::codes(c), QStringList{QStringLiteral("0001")});
        QCOMPARE(operator_table::name(c, QStringLiteral("0001")), QStringLiteral("系统管理员"));
        // value_or gives a text that cannot match, so the check fails both when no password is
        // stored and when the stored one is not empty.
        QCOMPARE(operator_table::storedPassword(c, QStringLiteral("0001")).value_or(QStringLiteral("?")), QString());
        const auto flags = operator_table::flags(c, QStringLiteral("0001"));
        QVERIFY(flags == PermissionFlags::all());

        QCOMPARE(Query::select(c, QStringLiteral("SELECT count(*) FROM 短信设置"))[0][0].toInt(), 1);
        const auto sms = sms_settings_table::read(c);
        QCOMPARE(sms.signature, QStringLiteral("您的签名"));
        QCOMPARE(sms.account, QStringLiteral("账户"));
        QVERIFY(!sms.sendOnRecharge && !sms.sendOnConsume && !sms.sendOnWalkIn);
        QVERIFY(sms.servicePhone.isEmpty() && sms.serviceWechat.isEmpty());
        // The three business tables ship with no rows.
        for (const char *col : {"卡信息", "流水", "收款记录"})
            QCOMPARE(Query::select(c, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(col)))[0][0].toInt(), 0);
    }

    void valuesAreBoundNeverPasted()
    {
        ProgramFolder folder;
        Connection &c = DM1->db();
        // Pasted into SQL, this text would match every row; bound as a value it matches no
        // operator, so every lookup finds nothing.
        const QString evil = QStringLiteral("x' OR '1'='1");
        QCOMPARE(operator_table::name(c, evil), QString());
        QVERIFY(!operator_table::flag(c, evil, PermOperators));
        QVERIFY(!operator_table::storedPassword(c, evil).has_value());
        // Setting a flag for that code must not touch the administrator's row, which keeps
        // PermOperators.
        operator_table::setFlag(c, evil, PermOperators, false);
        QVERIFY(operator_table::flag(c, QStringLiteral("0001"), PermOperators));

        card_table::Card k;
        k.cardNo = QStringLiteral("A'1");
        k.name = QStringLiteral("O'Brien");
        k.balance = *Money::parse("10.5");
        k.issueDate = QDate(2024, 3, 5);
        card_table::insert(c, k);
        // The quote in both the card number and the name must come back unchanged, and the lookup
        // uses the lower-case number.
        const auto back = card_table::find(c, QStringLiteral("a'1"));   // card numbers ignore Latin case
        QVERIFY(back.has_value());
        QCOMPARE(back->name, QStringLiteral("O'Brien"));
        QCOMPARE(back->balance, *Money::parse("10.5"));
        // The issue date is stored as ISO text.
        QCOMPARE(Query::select(c, QStringLiteral("SELECT 发卡日期 FROM 卡信息"))[0][0].toString(), QStringLiteral("2024-03-05"));
    }

    void transactionRollsBackOnFailure()
    {
        ProgramFolder folder;
        Connection &c = DM1->db();
        try {
            // The failing exec throws before commit, so the Transaction's destruction during
            // unwinding must roll back the card insert made inside it.
            Transaction t(c);
            card_table::Card k;
            k.cardNo = QStringLiteral("1");
            card_table::insert(c, k);
            Query::exec(c, QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
            t.commit();
            QFAIL("expected a database error");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!c.inTransaction());
        QVERIFY(!card_table::exists(c, QStringLiteral("1")));
    }

    void queryKeepsRowsAndCurrentRow()
    {
        ProgramFolder folder;
        Query *q = DM1->ADOQuery9;
        // Counts reset signals, so the test can tell that opening announced new rows to views.
        QSignalSpy resets(q, &Query::reset);
        q->setSql(QStringLiteral("SELECT 操作员, 姓名 FROM 操作员 WHERE 操作员 = ?"), {QStringLiteral("0001")});
        q->open();
        QCOMPARE(q->rowCount(), 1);
        QCOMPARE(q->currentRow(), 0);
        QCOMPARE(q->text(QStringLiteral("姓名")), QStringLiteral("系统管理员"));
        QVERIFY(resets.count() >= 1);
        q->setSql(QStringLiteral("SELECT * FROM nowhere"));
        // A failed open throws DbError and leaves the query inactive with no rows, not with the
        // previous result.
        QVERIFY_THROWS_EXCEPTION(DbError, q->open());
        QVERIFY(!q->isActive());
        QCOMPARE(q->rowCount(), 0);
    }

    // A statement is prepared once per text and reused: reset after every use, so it
    // holds no lock, and fit for the next values also after a failed step.
    void statementsArePreparedOnceAndReused()
    {
        ProgramFolder folder;
        Connection &c = DM1->db();
        // Closing and reconnecting starts from an empty statement cache.
        c.close();
        QVERIFY(folder.reconnect());
        QCOMPARE(c.cachedStatements(), 0);
        const QString insert = QStringLiteral("INSERT INTO 卡信息 (卡号, 金额) VALUES (?, ?)");
        for (int i = 0; i < 3; ++i)
            Query::exec(c, insert, {QStringLiteral("K%1").arg(i), i});
        // Three runs of one text share one cached statement.
        QCOMPARE(c.cachedStatements(), 1);
        // The NOT NULL failure raises DbError, then K3 goes in through the same cached statement,
        // and the cache still holds one.
        QVERIFY_THROWS_EXCEPTION(DbError, Query::exec(c, insert, {QStringLiteral("bad"), QVariant()}));   // NOT NULL
        Query::exec(c, insert, {QStringLiteral("K3"), 3});
        QCOMPARE(c.cachedStatements(), 1);
        const QString count = QStringLiteral("SELECT count(*), sum(金额) FROM 卡信息 WHERE 卡号 <> ?");
        // Leaving out K0 leaves K1, K2 and K3, so the count is 3; leaving out K3 sums 0 + 1 + 2 =
        // 3.
        QCOMPARE(Query::select(c, count, {QStringLiteral("K0")})[0][0].toInt(), 3);
        QCOMPARE(Query::select(c, count, {QStringLiteral("K3")})[0][1].toInt(), 3);
        // The second text adds a second cache entry.
        QCOMPARE(c.cachedStatements(), 2);

        // A second connection can write at once: no statement of ours is left reading.
        Connection other;
        QVERIFY(other.open(c.path(), Connection::configuredKey()));
        Transaction t(other);
        Query::exec(other, QStringLiteral("DELETE FROM 卡信息 WHERE 卡号 = ?"), {QStringLiteral("K0")});
        t.commit();
        // The other connection removed K0, so K1, K2 and K3 remain and none equals "x": count 3.
        QCOMPARE(Query::select(c, count, {QStringLiteral("x")})[0][0].toInt(), 3);

        // Closing drops them; the same texts work on the next connection.
        c.close();
        QCOMPARE(c.cachedStatements(), 0);
        QVERIFY(folder.reconnect());
        // The same text works after reconnecting, prepared anew on the new connection.
        QCOMPARE(Query::select(c, count, {QStringLiteral("x")})[0][0].toInt(), 3);
    }

    // Loaded rows keep every kind of value as the database gave it, also across the
    // blocks the rows are kept in and after rows are removed.
    void loadedRowsKeepTheirValues()
    {
        ProgramFolder folder;
        // A query of its own rather than one of DM1's shared queries, so its rows belong to this
        // test alone.
        Query q(&DM1->db());
        const QString longText = QStringLiteral("长").repeated(200);
        // 3000 rows. By i % 5, v is NULL, a real, a text, the 200-character bound text or a
        // two-byte blob. By i % 3, t is a fixed text, an empty text or the long text.
        q.setSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                                "SELECT i, "
                                "CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN i * 1.5 WHEN 2 THEN 'K' || i WHEN 3 THEN ? "
                                "ELSE x'00ff' END AS v, "
                                "CASE i % 3 WHEN 0 THEN '张三' WHEN 1 THEN '' ELSE ? END AS t FROM n"),
                   {longText, longText});
        q.open();
        QCOMPARE(q.rowCount(), 3000);
        auto check = [&](int row, int i) {
            QCOMPARE(q.value(row, 0), QVariant(qlonglong(i)));
            const QVariant v = q.value(row, QStringLiteral("v"));
            switch (i % 5) {
            case 0: QVERIFY(v.isNull()); break;
            case 1: QCOMPARE(v, QVariant(i * 1.5)); break;
            case 2: QCOMPARE(v, QVariant(QStringLiteral("K%1").arg(i))); break;
            case 3: QCOMPARE(v, QVariant(longText)); break;
            default: QCOMPARE(v, QVariant(QByteArray("\x00\xff", 2)));
            }
            const QString t = q.value(row, 2).toString();
            QCOMPARE(t, i % 3 == 0 ? QStringLiteral("张三") : i % 3 == 1 ? QString() : longText);
            // The empty text from '' must be a non-null value, unlike the NULL in v.
            QCOMPARE(q.value(row, 2).isNull(), false);
        };
        for (int r = 0; r < 3000; ++r)
            check(r, r);

        // Removed at the start, at the ends of blocks and at the end.
        QList<int> left;
        for (int i = 0; i < 3000; ++i)
            left << i;
        // left removes the same positions as the query after each removal, so afterwards row r
        // must hold the values of i = left[r].
        for (int row : {0, 1022, 1023, 2046, 2995, 1500})
            q.removeRow(row), left.removeAt(row);
        q.removeRow(q.rowCount() - 1);
        left.removeLast();
        QCOMPARE(q.rowCount(), int(left.size()));
        for (int r = 0; r < left.size(); ++r)
            check(r, left[r]);
        // Reading one row past the end or a column past the last gives a null value, not a
        // failure.
        QVERIFY(q.value(q.rowCount(), 0).isNull());
        QVERIFY(q.value(0, 9).isNull());
    }

    // A statement's order puts the loaded rows as the database's ORDER BY would, across
    // the blocks they are kept in: empty first, then numbers by value (integers and
    // reals alike), then texts byte by byte, then blobs; rows equal in every key stay
    // in the order they were read.
    void loadedRowsTakeTheStatementsOrder_data()
    {
        QTest::addColumn<QString>("orderBy");
        // v mixes every kind of value. d repeats only 28 day texts and g is i % 3, so the keys tie
        // often and the order of ties is checked.
        QTest::newRow("every kind of value") << "v";
        QTest::newRow("repeated texts, then a number descending") << "d, g DESC";
        QTest::newRow("descending, ties as read") << "d DESC";
        QTest::newRow("row ids backwards") << "rowid DESC";
    }
    void loadedRowsTakeTheStatementsOrder()
    {
        QFETCH(QString, orderBy);
        ProgramFolder folder;
        // By i % 7, v is NULL, a real, an integer, a text, a blob, an empty text or a Han text; d
        // is a date text repeating every 28 rows.
        Query::exec(DM1->db(), QStringLiteral("CREATE TEMP TABLE t(i, v, d, g)"));
        Query::exec(DM1->db(),
                    QStringLiteral("INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                                   "SELECT i, CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN (i % 40) * 1.5 - 20 "
                                   "WHEN 2 THEN i % 50 - 25 WHEN 3 THEN 'K' || (i % 40) WHEN 4 THEN CAST('B' || (i % 3) AS BLOB) "
                                   "WHEN 5 THEN '' ELSE '张' || (i % 10) END, "
                                   "'2024-03-' || substr('0' || (i % 28 + 1), -2), i % 3 FROM n"));
        const QString select = QStringLiteral("SELECT rowid, i, v, d, g FROM t");
        Statement s{select};
        // Each key is a name optionally followed by a word, and any second word counts as
        // descending.
        for (const QString &key : orderBy.split(u',')) {
            const QStringList words = key.simplified().split(u' ');
            s.order.append({words[0], words.size() > 1});
        }
        Query q(&DM1->db());
        q.setStatement(s);
        q.open();
        QList<qlonglong> shown, expected;
        for (int r = 0; r < q.rowCount(); ++r)
            shown << q.value(r, QStringLiteral("i")).toLongLong();
        // The database's own ORDER BY gives the expected order, with i added last so that ties
        // follow the order the rows were read.
        for (const Row &r : Query::select(DM1->db(), select + QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(", i")))
            expected << r[1].toLongLong();
        QCOMPARE(shown.size(), 3000);
        QCOMPARE(shown, expected);

        // A plain statement afterwards has no order of its own.
        q.setSql(QStringLiteral("SELECT i FROM t ORDER BY i DESC"));
        // setSql must drop the order given through setStatement, so the SQL's own DESC puts 2999
        // first.
        q.open();
        QCOMPARE(q.value(0, 0).toLongLong(), 2999);
    }

    // The file replaced or moved under the open connection (another workstation's
    // restore), or another database copied over it in place, which keeps the file: a
    // write fails as DatabaseGone, not as an ordinary statement error, and nothing
    // reaches the file now at the path.
    void fileGoneUnderTheConnectionIsRecognised_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("replaced by a restore") << "replaced";
        QTest::newRow("moved away") << "moved";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("another shop's database copied over it") << "overwritten";
        QTest::newRow("a database made apart copied over it") << "made apart";
    }
    void fileGoneUnderTheConnectionIsRecognised()
    {
        QFETCH(QString, how);
        ProgramFolder folder;
        Connection &c = DM1->db();
        card_table::Card k;
        k.cardNo = QStringLiteral("A1");
        k.balance = Money::fromWhole(10);
        card_table::insert(c, k);
        const QString db = c.path();
        // other is prepared according to the case and then put over, or in place of, the
        // connection's file.
        const QString other = folder.file(QStringLiteral("other.mdb"));
        if (how == "overwritten") {
            // The same card number and row id, and enough on it for the purchase.
            makeAnotherDatabase(other, [](Connection &o) {
                card_table::Card b;
                b.cardNo = QStringLiteral("A1");
                b.name = QStringLiteral("别家");
                b.balance = Money::fromWhole(50);
                card_table::insert(o, b);
            });
        } else if (how == "made apart") {
            Connection o;
            QVERIFY(o.create(other, Connection::configuredKey()));
            o.executeScript(QStringLiteral("CREATE TABLE 卡信息(id INTEGER PRIMARY KEY, 卡号 TEXT, 金额 INTEGER);"
                                           "INSERT INTO 卡信息 VALUES (1, 'A1', 500000);"));
        } else {
            QVERIFY(QFile::copy(db, other));
        }
        // std::rename swaps or moves the file at the path behind the connection's back.
        if (how == "replaced")
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(db).constData()), 0);
        else if (how == "moved")
            QCOMPARE(std::rename(QFile::encodeName(db).constData(), QFile::encodeName(other + u'2').constData()), 0);
        else if (how == "deleted")
            QVERIFY(QFile::remove(db));
        else
            QVERIFY(overwriteInPlace(other, db));
        // What now lies at the path, kept to show later that nothing was written there.
        const QByteArray underTheConnection = contentOf(db);

        const card_operations::Stamp at{QStringLiteral("0001"), QDate(2024, 3, 5), QTime(9, 0)};
        // Card A1 exists in every variant with at least 10 on it, so a purchase of 3 could
        // succeed; it must fail as DatabaseGone and leave no transaction open.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseGone, card_operations::consume(c, {QStringLiteral("A1"), {}, Money::fromWhole(3), QDate(2024, 3, 5)}, at));
        QVERIFY(!c.inTransaction());
        // Nor is a stale copy made of it.
        QVERIFY_THROWS_EXCEPTION(DatabaseGone, c.backupTo(folder.file(QStringLiteral("copy.bak"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("copy.bak"))));
        // After a replace, the path holds the copy made before the purchase, still with balance 10
        // and an empty 流水 table, so the refused purchase reached neither file.
        if (how == "replaced") {
            Connection fresh;
            QVERIFY(fresh.open(db, Connection::configuredKey()));
            QCOMPARE(card_table::find(fresh, QStringLiteral("A1"))->balance, Money::fromWhole(10));
            QCOMPARE(Query::select(fresh, QStringLiteral("SELECT count(*) FROM 流水"))[0][0].toInt(), 0);
        }
        if (how == "overwritten" || how == "made apart") {
            // A statement outside a transaction is refused alike.
            card_table::Card n;
            n.cardNo = QStringLiteral("N1");
            QVERIFY_THROWS_EXCEPTION(DatabaseGone, card_table::insert(c, n));
            QVERIFY_THROWS_EXCEPTION(DatabaseGone, card_table::setBalance(c, 1, Money()));
            // The file at the path is byte for byte as before, and no rollback journal was left
            // beside it.
            QCOMPARE(contentOf(db), underTheConnection);
            QVERIFY(!QFile::exists(db + QStringLiteral("-journal")));
        }
    }

    // Each database has its own identity from its first connection on; it stays with the
    // file and goes along into its backups, so a backup restored is the same database.
    void eachDatabaseCarriesItsOwnIdentity()
    {
        const QByteArray key = Connection::configuredKey();
        Connection shipped;
        QVERIFY(shipped.openReadOnly(QStringLiteral(QUENBY_SHIPPED_DB), key));
        // The shipped file, opened read-only, reports identity 0, while every working database
        // checked below reports a nonzero one.
        QCOMPARE(shipped.identity(), quint64(0));
        shipped.close();

        ProgramFolder folder;
        Connection &c = DM1->db();
        const quint64 mine = c.identity();
        // The working copy's identity is nonzero, survives a reconnect and is the same for a
        // second connection on the file.
        QVERIFY(mine != 0);
        QVERIFY(folder.reconnect());
        QCOMPARE(c.identity(), mine);
        Connection peer;
        QVERIFY(peer.open(c.path(), key));
        QCOMPARE(peer.identity(), mine);

        const QString copy = folder.file(QStringLiteral("copy.bak"));
        c.backupTo(copy);
        Connection backup;
        QVERIFY(backup.openReadOnly(copy, key));
        QCOMPARE(backup.identity(), mine);

        const QString other = folder.file(QStringLiteral("other.mdb"));
        // A database made separately gets its own nonzero identity, different from this one.
        makeAnotherDatabase(other);
        Connection another;
        QVERIFY(another.openReadOnly(other, key));
        QVERIFY(another.identity() != 0 && another.identity() != mine);

        // Work goes on as before: this connection and the peer write in turn.
        card_table::Card k;
        k.cardNo = QStringLiteral("A1");
        card_table::insert(c, k);
        // Inserted after c's insert, inside peer's own transaction; c then counts both rows with
        // the same card number: 2.
        Transaction t(peer);
        card_table::insert(peer, k);
        t.commit();
        QCOMPARE(Query::select(c, QStringLiteral("SELECT count(*) FROM 卡信息"))[0][0].toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(ConnectionTest)
#include "test_connection.moc"
