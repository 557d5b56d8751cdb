#pragma once

#include "core/base/error.h"

// A failed statement or connection step; carries the database's own text.
class DbError : public Error {
public:
    using Error::Error;
};

// Another program holds the database for longer than the connection waits. The
// statement did nothing; a transaction it was part of rolls back.
class DatabaseBusy : public DbError {
public:
    DatabaseBusy() : DbError(QStringLiteral("数据库正被其他程序使用")) {}
};

// What the operator reads when an operation stopped at a busy database.
inline const QString BusyNothingDoneText = QStringLiteral("数据库正被其他程序使用，本次操作没有执行，请稍后重试！");

// The database file was replaced or moved away under the open connection (another
// workstation's restore, a file moved by hand): what this connection reads and writes
// is a file that is gone, so the program can't go on with it. Recognised where a
// statement fails. It derives from nothing on purpose: no catch of Error or
// std::exception can take it, so it always reaches the handler guard, which ends the
// program. A catch (...) passes it on (ui::swallowErrors does).
class DatabaseGone {
public:
    explicit DatabaseGone(QString why) : why_(std::move(why)) {}
    const QString &message() const noexcept { return why_; }

private:
    QString why_;
};

// A copy of the database that wasn't made (a transaction open, a folder that can't be
// written, no room left); carries the reason. Nothing is left under the copy's name.
class CopyFailed : public Error {
public:
    using Error::Error;
};
