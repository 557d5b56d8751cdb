#include "data/connection.h"

#include "config.h"
#include "data/db_error.h"

#include <QFileInfo>
#include <sqlite3.h>

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection() { close(); }

QByteArray Connection::configuredKey()
{
    const QByteArray env = qgetenv("QUENBY_DB_KEY");
    return env.isEmpty() ? QByteArray(QUENBY_DEFAULT_DB_KEY) : env;
}

bool Connection::open(const QString &path, const QByteArray &key, QString *error)
{
    return openWith(path, key, SQLITE_OPEN_READWRITE, error);
}

bool Connection::openReadOnly(const QString &path, const QByteArray &key, QString *error)
{
    return openWith(path, key, SQLITE_OPEN_READONLY, error);
}

bool Connection::create(const QString &path, const QByteArray &key, QString *error)
{
    return openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

bool Connection::openWith(const QString &path, const QByteArray &key, int flags, QString *error)
{
    close();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    if (!(flags & SQLITE_OPEN_CREATE) && !QFileInfo(path).isFile())
        return fail(QStringLiteral("database file not found: %1").arg(path));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr);
    db_ = db;
    if (rc != SQLITE_OK)
        return fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    if (!key.isEmpty() && sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
        return fail(lastError());
    try {
        // Only a cipher build answers this; a plain SQLite library would write clear text.
        bool cipher = false;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK) {
            cipher = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr;
        }
        sqlite3_finalize(st);
        if (!cipher)
            return fail(QStringLiteral("the database library has no encryption"));
        // Reading the schema proves the key: a wrong key or a plain file fails here.
        executeScript(QStringLiteral("SELECT count(*) FROM sqlite_master;"
                                     "PRAGMA journal_mode=DELETE;"
                                     "PRAGMA synchronous=FULL;"));
    } catch (const DbError &e) {
        return fail(e.message());
    }
    return true;
}

void Connection::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

QString Connection::lastError() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("not connected");
}

void Connection::executeScript(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : lastError();
        sqlite3_free(err);
        throw DbError(msg);
    }
}

void Connection::begin() { executeScript(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { executeScript(QStringLiteral("COMMIT")); }

void Connection::rollback()
{
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
