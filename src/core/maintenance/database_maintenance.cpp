#include "core/maintenance/database_maintenance.h"

#include "core/base/app_paths.h"
#include "core/base/dates.h"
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
#include <QSaveFile>

namespace maintenance {

bool copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Unbuffered, so a write cut short (a full disk) shows in its count: a buffered
    // QSaveFile would commit the part that was written.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool copyDatabase(Connection &c, const QString &target)
{
    // Through the open connection, not the file: another program copy may be committing
    // while the file is read, and a plain copy could hold half of its purchase.
    return c.backupTo(target);
}

QString dailyCopyPath(const QDate &day) { return app_paths::backupDir() + dates::fileDay(day) + QStringLiteral(".bak"); }

bool makeDailyCopy(Connection &c, const QDate &day)
{
    QDir().mkpath(app_paths::backupDir());
    return copyDatabase(c, dailyCopyPath(day));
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

RestoreResult restoreFrom(Connection &c, const QString &source, QString *keptCopy)
{
    if (!c.isOpen() || c.inTransaction() || !isProgramDatabase(source))
        return RestoreResult::Refused;
    // The replaced database stays in the backup folder, so a wrong restore loses nothing;
    // it is taken while the connection is still open, as a consistent copy.
    QDir().mkpath(app_paths::backupDir());
    const QString kept = app_paths::backupDir() +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                         QStringLiteral("-恢复前.bak");
    if (!copyDatabase(c, kept))
        return RestoreResult::Refused;
    const QString database = c.path();
    c.close();
    auto refuse = [&] {
        c.open(database, Connection::configuredKey());
        return RestoreResult::Refused;
    };
    if (!copyFile(source, database)) {
        QFile::remove(kept);
        return refuse();
    }
    if (keptCopy)
        *keptCopy = kept;
    return RestoreResult::Restored;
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
