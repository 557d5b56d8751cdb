#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Connection;

// Whole-file copies of the database, restore and initialisation.
// Copies of the database are consistent snapshots taken through the open connection
// (see Connection::backupTo), never while it has a transaction open; every copy is
// written under a temporary name beside the target and renamed, so a failed copy
// never leaves a half file under the final name.
namespace maintenance {

// Copies any file to target through a temporary name; replaces target. What earlier
// copies to target cut short left beside it goes first.
bool copyFile(const QString &source, const QString &target);
// A consistent copy of the connection's database at target. Throws CopyFailed while a
// transaction is open or when the copy can't be written; DatabaseGone when the file was
// replaced or moved under the connection, or another database was copied over it (a
// copy would be stale). What copies cut short left in target's folder goes first.
void copyDatabase(Connection &c, const QString &target);

QString dailyCopyPath(const QDate &day);   // backup/yyyy-MM-dd.bak
// The copy made at each close; creates the backup folder when it is missing. Throws as
// copyDatabase.
void makeDailyCopy(Connection &c, const QDate &day);

// The file opens with the database key and holds the program's five tables.
bool isProgramDatabase(const QString &path);

// Where a restore has got to, for a caller that watches it.
enum class RestoreStep {
    WritersHeldOff,   // no other connection writes from here on
    DatabaseKept,     // the replaced database is copied into the backup folder
    Replaced,         // the chosen file is in place; the hold ends next
};
// Replaces the connection's database file with source. The source is checked first;
// the replaced file is kept in the backup folder. From that copy until source is in
// place every other writer is held off, so what another connection commits meanwhile
// is in the copy or refused. What a restore cut short left beside the database goes
// first; source itself stays, whatever its name. Once restored, the connection is
// closed (the program ends). Throws CopyFailed when nothing changed and the connection
// stays open: source isn't a database of the program or can't be read, the database
// can't be written, or another writer keeps it busy longer than the connection waits;
// DatabaseGone when the connection's file was replaced or moved meanwhile. reached is
// told each step.
void restoreFrom(Connection &c, const QString &source, QString *keptCopy = nullptr,
                 const std::function<void(RestoreStep)> &reached = {});

// Empties the business tables and leaves only the administrator and the reset SMS
// settings row, in one transaction. Throws DbError; then nothing has changed.
void initialise(Connection &c);

} // namespace maintenance
