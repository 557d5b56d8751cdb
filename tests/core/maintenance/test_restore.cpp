#include "core/base/leftover_files.h"
#include "core/base/money.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "core/maintenance/database_maintenance.h"
#include "support/files_beside.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {
const QString Card = QStringLiteral("A1");
const QDate Day(2024, 3, 5);
const int Deadline = 60000;   // ms; ends early as soon as the peer answers

int purchasesIn(Connection &c)
{
    return Query::select(c, QStringLiteral("SELECT count(*) FROM 流水 WHERE 卡号 = ? AND 操作类别 = ?"),
                         {Card, ledger_table::category::Consume})[0][0]
        .toInt();
}

int purchasesIn(const QString &file)
{
    Connection c;
    if (!c.openReadOnly(file, Connection::configuredKey()))
        return -1;
    return purchasesIn(c);
}

// Waits while another connection holds the database; tells waiting the first time. A
// patient one waits up to a minute, an impatient one gives up at once.
struct BusyWait {
    std::function<void()> waiting;
    bool patient;
    bool told = false;
};

int onBusy(void *data, int tries)
{
    auto *w = static_cast<BusyWait *>(data);
    if (!w->told) {
        w->told = true;
        w->waiting();
    }
    if (!w->patient)
        return 0;
    sqlite3_sleep(10);
    return tries < 6000;
}

// A purchase on the card, as another copy of the program takes it: "committed", "refused"
// (the database stayed busy) or "gone" (the file was replaced), with " on its file" when
// the file its connection has open holds the purchase afterwards, and a note when the
// failure left a transaction open.
QString purchase(Connection &c, bool patient, const std::function<void()> &waiting)
{
    BusyWait wait{waiting, patient};
    sqlite3_busy_handler(c.handle(), onBusy, &wait);
    QString outcome;
    try {
        card_operations::consume(c, {Card, {}, Money::fromWhole(3), Day}, {QStringLiteral("0001"), Day, QTime(9, 0)});
        outcome = QStringLiteral("committed");
    } catch (const DatabaseGone &) {
        outcome = QStringLiteral("gone");
    } catch (const DbError &) {
        outcome = QStringLiteral("refused");
    }
    sqlite3_busy_timeout(c.handle(), 5000);
    if (c.inTransaction())
        outcome += QStringLiteral(" with its transaction open");
    if (purchasesIn(c) > 0)
        outcome += QStringLiteral(" on its file");
    return outcome;
}

// The other copy of the program. start() returns "waiting" once its purchase is held
// off, or the purchase's outcome when it never had to wait; outcome() gives the outcome.
class Peer {
public:
    virtual ~Peer() = default;
    virtual bool ready() = 0;
    virtual QString start(bool patient) = 0;
    virtual QString outcome() = 0;
};

// On a connection of its own in a thread of this process.
class ThreadPeer : public Peer {
public:
    explicit ThreadPeer(const QString &database) { c_.open(database, Connection::configuredKey()); }
    ~ThreadPeer() override
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool ready() override { return c_.isOpen(); }
    QString start(bool patient) override
    {
        thread_ = std::thread([this, patient] {
            const QString result = purchase(c_, patient, [this] { report(QStringLiteral("waiting")); });
            report(result);
        });
        return next();
    }
    QString outcome() override
    {
        const QString result = next();
        thread_.join();
        return result;
    }

private:
    void report(const QString &line)
    {
        std::lock_guard lock(mutex_);
        lines_.append(line);
        changed_.notify_all();
    }
    QString next()
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(Deadline), [this] { return !lines_.isEmpty(); }))
            return QStringLiteral("no answer");
        return lines_.takeFirst();
    }

    Connection c_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QStringList lines_;
};

// In a process of its own: this test program, started with "--peer <database>".
class ProcessPeer : public Peer {
public:
    explicit ProcessPeer(const QString &database)
    {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), database});
    }
    ~ProcessPeer() override
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(Deadline))
            process_.kill();
        process_.waitForFinished(Deadline);
    }
    bool ready() override { return next() == QLatin1String("ready"); }
    QString start(bool patient) override
    {
        process_.write(patient ? "buy patient\n" : "buy impatient\n");
        return next();
    }
    QString outcome() override { return next(); }

private:
    QString next()
    {
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < Deadline && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(1000);
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).trimmed() : QStringLiteral("no answer");
    }

    QProcess process_;
};

int runPeer(const QString &database)
{
    Connection c;
    if (!c.open(database, Connection::configuredKey()))
        return 1;
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        const QString result = purchase(c, line == "buy patient", [] { std::cout << "waiting" << std::endl; });
        std::cout << result.toStdString() << std::endl;
    }
    return 0;
}

std::unique_ptr<Peer> peerOn(const QString &kind, const QString &database)
{
    if (kind == QLatin1String("process"))
        return std::make_unique<ProcessPeer>(database);
    return std::make_unique<ThreadPeer>(database);
}

// The card the purchases are taken on, and a backup of the database with it (its path;
// empty when it couldn't be made).
QString cardAndBackup(ProgramFolder &folder)
{
    card_table::Card k;
    k.cardNo = Card;
    k.balance = Money::fromWhole(100);
    k.issueDate = Day;
    card_table::insert(DM1->db(), k);
    const QString source = folder.file(QStringLiteral("source.bak"));
    try {
        maintenance::copyDatabase(DM1->db(), source);
    } catch (const CopyFailed &) {
        return QString();
    }
    return source;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class RestoreTest : public QObject {
    Q_OBJECT
private slots:
    // Another copy of the program takes a sale while the restore runs. The sale lands
    // before the copy kept of the replaced database and is in it, or it is refused: held
    // off until the restored file is in place and then refused as for a replaced
    // database, or given up while held off. Never committed into the old file after the
    // copy, where it would be in neither.
    void saleDuringARestoreIsKeptOrRefused_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("at");   // a RestoreStep, or -1: before the restore
        QTest::addColumn<bool>("patient");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("inKept");
        const struct {
            const char *name;
            int step;
        } steps[] = {{"held off", int(maintenance::RestoreStep::WritersHeldOff)},
                     {"database kept", int(maintenance::RestoreStep::DatabaseKept)},
                     {"replaced", int(maintenance::RestoreStep::Replaced)}};
        for (const char *peer : {"thread", "process"}) {
            QTest::addRow("%s, before the restore", peer) << peer << -1 << true << "committed on its file" << 1;
            for (const auto &s : steps) {
                QTest::addRow("%s, %s, waits", peer, s.name) << peer << s.step << true << "gone" << 0;
                QTest::addRow("%s, %s, gives up", peer, s.name) << peer << s.step << false << "refused" << 0;
            }
        }
    }
    void saleDuringARestoreIsKeptOrRefused()
    {
        QFETCH(QString, peer);
        QFETCH(int, at);
        QFETCH(bool, patient);
        QFETCH(QString, outcome);
        QFETCH(int, inKept);
        ProgramFolder folder;
        const QString source = cardAndBackup(folder);
        QVERIFY(!source.isEmpty());
        const QString database = DM1->db().path();
        std::unique_ptr<Peer> other = peerOn(peer, database);
        QVERIFY(other->ready());

        // What the peer answered first ("waiting" when held off), and how its sale ended.
        QString first, result;
        auto sell = [&] {
            first = other->start(patient);
            if (first != QLatin1String("waiting"))
                result = first;
            else if (!patient)
                result = other->outcome();   // gave up while held off
        };
        if (at < 0)
            sell();
        QString kept;
        maintenance::restoreFrom(DM1->db(), source, &kept, [&](maintenance::RestoreStep s) {
            if (int(s) == at)
                sell();
        });
        QCOMPARE(first, at < 0 ? outcome : QStringLiteral("waiting"));
        if (result.isEmpty())
            result = other->outcome();
        QCOMPARE(result, outcome);
        QCOMPARE(purchasesIn(kept), inKept);
        QCOMPARE(purchasesIn(database), 0);
        // The restored file is the backup as it was, and nothing is left beside it.
        QCOMPARE(contentOf(database), contentOf(source));
        QCOMPARE(QDir(QFileInfo(database).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("database.mdb")});
    }

    // A restore that can't hold the database (another writer's transaction stays open
    // longer than the connection waits) changes nothing and keeps the connection.
    void restoreThatCantHoldTheDatabaseChangesNothing()
    {
        ProgramFolder folder;
        const QString source = cardAndBackup(folder);
        QVERIFY(!source.isEmpty());
        Connection &c = DM1->db();
        card_table::remove(c, Card);
        const QString database = c.path();
        const QByteArray before = contentOf(database);
        Connection writer;
        QVERIFY(writer.open(database, Connection::configuredKey()));
        {
            Transaction busy(writer);
            sqlite3_busy_timeout(c.handle(), 50);
            const auto waitAsBefore = qScopeGuard([&] { sqlite3_busy_timeout(c.handle(), 5000); });
            QVERIFY_THROWS_EXCEPTION(CopyFailed, maintenance::restoreFrom(c, source));
        }
        QCOMPARE(contentOf(database), before);
        QCOMPARE(QDir(folder.file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("database.mdb")});
        QVERIFY(QDir(folder.file(QStringLiteral("backup"))).isEmpty());
        QVERIFY(c.isOpen() && !c.inTransaction());
        QVERIFY(!card_table::exists(c, Card));
        // Once the other writer is done, the restore goes through.
        maintenance::restoreFrom(c, source);
        Connection after;
        QVERIFY(after.openReadOnly(database, Connection::configuredKey()));
        QVERIFY(card_table::exists(after, Card));
    }

    // A restore cut short (the program killed before the rename) left the chosen file's
    // copy beside the database, and a copy kept cut short left its hidden copy in the
    // backup folder: the next restore removes those, and none of the shop's files named
    // alike. The file chosen stays, whatever its name, also when it is named exactly as
    // a leftover: it is read, and kept.
    void restoreRemovesLeftoversOfRestoresCutShort_data()
    {
        QTest::addColumn<QString>("chosen");
        const QString mark = QLatin1String(leftover_files::Mark);
        QTest::newRow("a copy elsewhere") << "source.bak";
        QTest::newRow("named like a copy kept by hand") << "database/database.mdb.backup";
        QTest::newRow("named as a restore's leftover") << QStringLiteral("database/database.mdb") + mark + QStringLiteral("ChOsEn");
        QTest::newRow("named as a hidden copy's leftover") << QStringLiteral("backup/.old.bak") + mark + QStringLiteral("ChOsEn");
    }
    void restoreRemovesLeftoversOfRestoresCutShort()
    {
        QFETCH(QString, chosen);
        ProgramFolder folder;
        const QString source = cardAndBackup(folder);
        QVERIFY(!source.isEmpty());
        const QString database = DM1->db().path();
        FilesBeside beside(folder.file(QStringLiteral("database")));
        FilesBeside backup(folder.file(QStringLiteral("backup")));
        if (chosen != QLatin1String("source.bak")) {
            QVERIFY(QFile::rename(source, folder.file(chosen)));
            QVERIFY((chosen.startsWith(QLatin1String("backup/")) ? backup : beside).keep(QFileInfo(chosen).fileName()));
        }
        const QByteArray restored = contentOf(folder.file(chosen));
        QVERIFY(beside.leftoversOf(QStringLiteral("database.mdb")));
        QVERIFY(beside.lookAlikes(QStringLiteral("database.mdb")));
        QVERIFY(beside.own(QStringLiteral(".database.mdb") + QLatin1String(leftover_files::Mark) + QStringLiteral("AbCdEf")));
        QVERIFY(backup.leftoversOf(QStringLiteral("2024-03-05-093000-恢复前.bak"), QStringLiteral("."), true));
        QVERIFY(backup.lookAlikes(QStringLiteral("old.bak"), QStringLiteral(".")));

        QString kept;
        maintenance::restoreFrom(DM1->db(), folder.file(chosen), &kept);
        QCOMPARE(contentOf(database), restored);
        QCOMPARE(beside.check(), QString());
        QCOMPARE(backup.check(), QString());
        QVERIFY(QFileInfo(kept).isFile());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--peer") == 0) {
        QCoreApplication app(argc, argv);
        return runPeer(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    RestoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_restore.moc"
