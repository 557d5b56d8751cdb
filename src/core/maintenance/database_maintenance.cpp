#include "core/maintenance/database_maintenance.h"

#include "core/base/app_paths.h"
#include "core/base/dates.h"
#include "core/base/replacing_file.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/db_error.h"
#include "core/data/ledger_table.h"
#include "core/data/operator_table.h"
#include "core/data/schema_check.h"
#include "core/data/shipped_state.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace maintenance {

namespace {
// Writes source whole into out, not yet put in place; false when it couldn't. What
// earlier writes to out's file cut short left goes first, except spare.
bool writeWhole(const QString &source, ReplacingFile &out, const QString &spare = {})
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!out.open(spare))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (!out.write(chunk))
            return false;
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancel();
        return false;
    }
    return true;
}
} // namespace

bool copyFile(const QString &source, const QString &target)
{
    ReplacingFile out(target);
    return writeWhole(source, out) && out.commit();
}

void copyDatabase(Connection &c, const QString &target)
{
    // Through the open connection, not the file: another program copy may be committing
    // while the file is read, and a plain copy could hold half of its purchase.
    c.backupTo(target);
}

QString dailyCopyPath(const QDate &day) { return app_paths::backupDir() + dates::fileDay(day) + QStringLiteral(".bak"); }

void makeDailyCopy(Connection &c, const QDate &day)
{
    QDir().mkpath(app_paths::backupDir());
    copyDatabase(c, dailyCopyPath(day));
}

bool isProgramDatabase(const QString &path)
{
    Connection probe;
    if (!probe.openReadOnly(path, Connection::configuredKey()))
        return false;
    try {
        return schema_check::holdsProgramTables(probe);
    } catch (const DbError &) {
        return false;
    }
}

void restoreFrom(Connection &c, const QString &source, QString *keptCopy,
                 const std::function<void(RestoreStep)> &reached)
{
    if (!c.isOpen())
        throw CopyFailed(QStringLiteral("not connected"));
    if (c.inTransaction())
        throw CopyFailed(QStringLiteral("a transaction is open"));
    if (!isProgramDatabase(source))
        throw CopyFailed(QStringLiteral("not a database of this program: %1").arg(source));
    auto step = [&](RestoreStep s) {
        if (reached)
            reached(s);
    };
    // The chosen file is written beside the database before anything is held, so that
    // the hold lasts only for the copy kept and one rename. Read outside SQLite while
    // nothing is held, too: closing a file of the database (a restore from the database
    // itself) would drop every lock this process holds on it.
    const QString database = c.path();
    // The chosen file stays, even when named like what a restore cut short leaves.
    ReplacingFile restored(database);
    if (!writeWhole(source, restored, source))
        throw CopyFailed(QStringLiteral("cannot copy %1 beside the database").arg(source));
    // SQLite's online backup doesn't read through a connection with a write transaction
    // open: a second connection reads the copy kept, opened before the hold for the same
    // reason. The hold keeps what it reads the same as what c sees.
    Connection reader;
    QString unread;
    if (!reader.openReadOnly(database, Connection::configuredKey(), &unread))
        throw CopyFailed(unread);

    // From the copy kept of the database until the restored file is in place, no other
    // connection writes: a sale taken elsewhere meanwhile lands before the copy and is in
    // it, or waits, then meets the restored file and is refused as for a replaced
    // database (the rename leaves its connection on the old file), or gives up waiting
    // with nothing written.
    std::optional<Transaction> hold;
    try {
        hold.emplace(c);
    } catch (const DbError &e) {
        throw CopyFailed(e.message());   // another writer kept the database busy
    }
    step(RestoreStep::WritersHeldOff);
    // The replaced database stays in the backup folder, so a wrong restore loses nothing.
    QDir().mkpath(app_paths::backupDir());
    const QString kept = app_paths::backupDir() +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                         QStringLiteral("-恢复前.bak");
    reader.backupTo(kept, source);
    step(RestoreStep::DatabaseKept);
    if (!restored.commit()) {
        QFile::remove(kept);
        throw CopyFailed(restored.errorString());
    }
    step(RestoreStep::Replaced);
    c.close();   // ends the hold
    if (keptCopy)
        *keptCopy = kept;
}

void initialise(Connection &c)
{
    Transaction t(c);
    card_table::deleteAll(c);
    ledger_table::deleteAll(c);
    operator_table::deleteAll(c);
    shipped_state::writeInitialRows(c);
    t.commit();
}

} // namespace maintenance
