#include "data/connection.h"

#include "config.h"
#include "data/db_error.h"

#include <QFileInfo>
#include <algorithm>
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
    dropStatements();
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

sqlite3_stmt *Connection::takeStatement(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->sql == sql) {
            sqlite3_stmt *st = it->statement;
            cache_.erase(it);   // the caller's alone until it comes back
            return st;
        }
    }
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw DbError(lastError());
    }
    if (!st)
        throw DbError(QStringLiteral("empty statement"));
    for (const char *p = tail; p && *p; ++p) {
        if (!isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("only one statement may be run at a time"));
        }
    }
    return st;
}

void Connection::giveBack(const QString &sql, sqlite3_stmt *statement)
{
    if (!statement)
        return;
    // A statement of an earlier connection (closed meanwhile) is only finalized.
    const bool keep = db_ && sqlite3_db_handle(statement) == db_ &&
                      std::none_of(cache_.begin(), cache_.end(), [&](const CachedStatement &c) { return c.sql == sql; });
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!keep) {
        sqlite3_finalize(statement);
        return;
    }
    if (int(cache_.size()) >= CacheSize) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const CachedStatement &a, const CachedStatement &b) { return a.lastUse < b.lastUse; });
        sqlite3_finalize(oldest->statement);
        cache_.erase(oldest);
    }
    cache_.push_back({sql, statement, ++uses_});
}

void Connection::dropStatements()
{
    for (const CachedStatement &c : cache_)
        sqlite3_finalize(c.statement);
    cache_.clear();
}
