#include "core/base/app_paths.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "core/maintenance/database_maintenance.h"
#include "support/file_size_limit.h"
#include "support/program_folder.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
const int Cards = 40;
const QDate Day(2024, 3, 5);

QString cardNo(int i) { return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')); }

// Cards with their issue rows, and enough older ledger rows that the file takes a while
// to read: a card's row sits near the start of the file, its newest ledger row at the end.
void seed(Connection &c)
{
    Transaction t(c);
    for (int i = 0; i < Cards; ++i) {
        card_table::Card k;
        k.cardNo = cardNo(i);
        k.balance = Money::fromWhole(100000);
        k.issueDate = Day;
        card_table::insert(c, k);
        ledger_table::LedgerRow r;
        r.cardNo = k.cardNo;
        r.category = ledger_table::category::NewCard;
        r.amount = r.received = k.balance;
        r.date = Day;
        r.handler = QStringLiteral("0001");
        ledger_table::insert(c, r);
    }
    ledger_table::LedgerRow old;
    old.cardNo = QStringLiteral("old");
    old.category = ledger_table::category::Consume;
    old.remark = QString(200, u'x');
    old.date = Day;
    for (int i = 0; i < 10000; ++i)
        ledger_table::insert(c, old);
    t.commit();
}

// Every card's balance equals what its ledger put on it and took off it.
QString mismatchesIn(const QString &copy)
{
    Connection c;
    QString why;
    if (!c.openReadOnly(copy, Connection::configuredKey(), &why))
        return QStringLiteral("cannot open: ") + why;
    const auto ok = Query::select(c, QStringLiteral("PRAGMA integrity_check"));
    if (ok.isEmpty() || ok[0][0].toString() != QStringLiteral("ok"))
        return QStringLiteral("integrity check failed");
    const auto rows = Query::select(
        c, QStringLiteral("SELECT k.卡号, k.金额, (SELECT total(CASE l.操作类别 WHEN ? THEN l.金额 ELSE -l.金额 END) "
                          "FROM 流水 l WHERE l.卡号 = k.卡号) FROM 卡信息 k"),
        {ledger_table::category::NewCard});
    if (rows.size() != Cards)
        return QStringLiteral("%1 cards").arg(rows.size());
    QString out;
    for (const Row &r : rows) {
        if (r[1].toLongLong() != qlonglong(r[2].toDouble()))
            out += QStringLiteral("%1: balance %2, ledger %3; ").arg(r[0].toString()).arg(r[1].toLongLong()).arg(r[2].toDouble());
    }
    return out;
}

QString mismatches(const QString &copy)
{
    try {
        return mismatchesIn(copy);
    } catch (const DbError &e) {
        return e.message();
    }
}

// Another program copy on the same file, taking purchases one after the other.
class Register {
public:
    explicit Register(const QString &database)
    {
        thread_ = std::thread([this, database] {
            Connection c;
            if (!c.open(database, Connection::configuredKey())) {
                state_ = Failed;
                return;
            }
            state_ = Ready;
            const card_operations::Stamp at{QStringLiteral("0002"), Day, QTime(9, 0)};
            for (int i = 0; !stop_; ++i) {
                const QString no = cardNo(i % Cards);
                try {
                    card_operations::consume(c, {no, {}, Money::fromUnits(10000 + i % 97), Day}, at);
                    ++purchases_;
                    // A short pause, as between two customers, lets a reader in.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                } catch (...) {
                    ++failures_;   // the file was replaced under it: nothing more to do
                    return;
                }
            }
        });
        while (state_ == Starting)
            std::this_thread::yield();
    }
    ~Register() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int purchases() const { return purchases_; }
    bool ready() const { return state_ == Ready; }

private:
    std::thread thread_;
    enum State { Starting, Ready, Failed };
    std::atomic<int> state_ = Starting;
    std::atomic<bool> stop_ = false;
    std::atomic<int> purchases_ = 0;
    std::atomic<int> failures_ = 0;
};
} // namespace

class BackupSnapshotTest : public QObject {
    Q_OBJECT
private slots:
    // Manual backups and the daily copy, taken while another copy of the program
    // commits purchases: each copy holds whole purchases only.
    void copiesUnderAWritingPeerAreConsistent()
    {
        ProgramFolder folder;
        seed(DM1->db());
        Register peer(DM1->db().path());
        QVERIFY(peer.ready());
        int purchasesDuringCopies = 0;
        for (int i = 0; i < 12; ++i) {
            const QString copy = folder.file(QStringLiteral("manual%1.bak").arg(i));
            const int before = peer.purchases();
            if (i % 4 == 3)
                maintenance::makeDailyCopy(DM1->db(), Day.addDays(i));
            else
                maintenance::copyDatabase(DM1->db(), copy);
            purchasesDuringCopies += peer.purchases() - before;
            const QString made = i % 4 == 3 ? maintenance::dailyCopyPath(Day.addDays(i)) : copy;
            QCOMPARE(mismatches(made), QString());
        }
        peer.stop();
        QVERIFY2(purchasesDuringCopies > 0, "the peer committed nothing while the copies were made");
        QCOMPARE(mismatches(DM1->db().path()), QString());
        // No temporary file is left beside the copies.
        const QStringList hidden =
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
        QCOMPARE(hidden, QStringList());
    }

    // The copy kept before a restore is taken the same way, while the peer still writes.
    void copyKeptBeforeARestoreIsConsistent()
    {
        ProgramFolder folder;
        seed(DM1->db());
        const QString source = folder.file(QStringLiteral("source.bak"));
        maintenance::copyDatabase(DM1->db(), source);
        Register peer(DM1->db().path());
        QVERIFY(peer.ready());
        while (peer.purchases() < 5)
            std::this_thread::yield();
        QString kept;
        maintenance::restoreFrom(DM1->db(), source, &kept);
        peer.stop();
        QCOMPARE(mismatches(kept), QString());
    }

    // The copy is encrypted with the database's key and replaces an older file whole.
    void copyIsEncryptedAndReplacesTheTarget()
    {
        ProgramFolder folder;
        seed(DM1->db());
        const QString copy = folder.file(QStringLiteral("copy.bak"));
        {
            QFile old(copy);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older copy");
        }
        maintenance::copyDatabase(DM1->db(), copy);
        Connection wrongKey;
        QVERIFY(!wrongKey.openReadOnly(copy, "not-the-key"));
        QCOMPARE(mismatches(copy), QString());
        // Refusal mid-transaction, and into a folder that doesn't exist: nothing is left.
        {
            Transaction t(DM1->db());
            QVERIFY_THROWS_EXCEPTION(CopyFailed, maintenance::copyDatabase(DM1->db(), folder.file(QStringLiteral("mid.bak"))));
        }
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("mid.bak"))));
        QVERIFY_THROWS_EXCEPTION(CopyFailed, maintenance::copyDatabase(DM1->db(), folder.file(QStringLiteral("nowhere/copy.bak"))));
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("copy.bak")});
    }

    // A copy that runs out of room fails whole: no short file under the target's name.
    void copiesCutShortFail()
    {
        ProgramFolder folder;
        seed(DM1->db());
        const QString database = DM1->db().path();
        const QString target = folder.file(QStringLiteral("full.bak"));
        {
            FileSizeLimit full(64 * 1024);
            QVERIFY_THROWS_EXCEPTION(CopyFailed, maintenance::copyDatabase(DM1->db(), target));
            QVERIFY(!maintenance::copyFile(database, target));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(maintenance::copyFile(database, target));
        QCOMPARE(mismatches(target), QString());
    }
};

QTEST_GUILESS_MAIN(BackupSnapshotTest)
#include "test_backup_snapshot.moc"
