#include "data/connection.h"

#include "config.h"
#include "data/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection() { close(); }

QByteArray Connection::configuredKey()
{
    // A non-empty QUENBY_DB_KEY overrides the built-in key; an unset or empty variable falls back
    // to it.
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
    // Closing first means a reopen never leaks the previous handle or its cached statements; fail
    // closes again so no half-opened handle survives an error.
    close();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    // Gives a readable message before SQLite is asked, since without the create flag SQLite would
    // fail anyway.
    if (!(flags & SQLITE_OPEN_CREATE) && !QFileInfo(path).isFile())
        return fail(QStringLiteral("database file not found: %1").arg(path));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr);
    // Stored even on failure, because sqlite3_open_v2 may hand back a handle on error, and fail's
    // close must release it.
    db_ = db;
    if (rc != SQLITE_OK)
        return fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    path_ = path;
    key_ = key;
    // Extended codes are what let fileGone see SQLITE_READONLY_DBMOVED; the 5000 ms busy timeout
    // makes lock waits block instead of failing at once.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // The key must be set before anything reads a page; an empty key skips keying, and the cipher
    // check below still runs.
    if (!key.isEmpty() && sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
        return fail(lastError());
    try {
        // Only a cipher build answers this; a plain SQLite library would write clear text.
        bool cipher = false;
        sqlite3_stmt *st = nullptr;
        // A failed prepare or a missing row leaves cipher false; sqlite3_finalize accepts the null
        // statement left by a failed prepare.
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
    // Statements are finalized before the handle so sqlite3_close_v2 does not have to defer
    // closing; the key is dropped so a closed connection holds no secret.
    dropStatements();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    key_.clear();
}

bool Connection::backupTo(const QString &target, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db_)
        return fail(QStringLiteral("not connected"));
    // Mid-transaction the copy would hold half of an operation.
    if (inTransaction())
        return fail(QStringLiteral("a transaction is open"));
    // A file replaced under the connection would be copied as it was before: stale.
    int moved = 0;
    // If the file control itself fails, the check is skipped and the backup proceeds.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        throw DatabaseGone(QStringLiteral("the database file was replaced or moved"));

    // A unique name beside the target, so the rename stays on one file system.
    const QFileInfo info(target);
    QString temp;
    {
        // QTemporaryFile fills the X's with a unique suffix, e.g. target /data/x.db gives
        // /data/.x.db.a1B2c3. Auto-remove is off, so the empty file outlives the block and is
        // closed before SQLite opens it.
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return fail(reserve.errorString());
        temp = reserve.fileName();
    }
    auto discard = [&](const QString &why) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return fail(why);
    };

    sqlite3 *dest = nullptr;
    // No create flag is needed: the reserved file exists, and SQLite treats it as an empty
    // database.
    int rc = sqlite3_open_v2(temp.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    QString why;
    // The copy is keyed with the source's key before any page is written.
    if (rc == SQLITE_OK && !key_.isEmpty())
        rc = sqlite3_key(dest, key_.constData(), int(key_.size()));
    if (rc == SQLITE_OK) {
        sqlite3_exec(dest, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", db_, "main");
        if (!b) {
            rc = sqlite3_errcode(dest);
        } else {
            // All pages in one step: the read lock on the source is held from the first
            // page to the last. A writer busy at the start only delays the copy.
            for (int tries = 0;; ++tries) {
                rc = sqlite3_backup_step(b, -1);
                // Up to 200 retries at 50 ms each, about ten seconds of waiting; after that the
                // busy code is reported as the failure.
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 200) {
                    sqlite3_sleep(50);
                    continue;
                }
                break;
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            // finish must run in every case to free the backup object; its code counts only when
            // stepping itself succeeded, so the first error wins.
            const int finished = sqlite3_backup_finish(b);
            if (rc == SQLITE_OK)
                rc = finished;
        }
    }
    if (rc != SQLITE_OK)
        why = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    // A failed close only becomes the error when nothing failed before it.
    if (dest && sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = QStringLiteral("cannot close the copy");
    }
    if (rc != SQLITE_OK)
        return discard(why.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : why);

    // rename replaces an existing target in one step.
    std::error_code ec;
    // UTF-16 paths keep non-ASCII names intact where the file system API is wide-character.
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        return discard(QString::fromStdString(ec.message()));
    return true;
}

namespace {
// SQLite's answer when the file it opened is no longer the one at its path.
bool fileGone(sqlite3 *db) { return db && sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED; }
} // namespace

// Throws instead of returning when the file moved, so any DbError built from this text becomes
// DatabaseGone.
QString Connection::lastError() const
{
    if (!db_)
        return QStringLiteral("not connected");
    const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
    if (fileGone(db_))
        throw DatabaseGone(text);
    return text;
}

void Connection::executeScript(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message sqlite3_exec wrote is preferred, and it must be freed with sqlite3_free.
        const QString msg = err ? QString::fromUtf8(err) : lastError();
        sqlite3_free(err);
        if (fileGone(db_))
            throw DatabaseGone(msg);
        throw DbError(msg);
    }
}

// IMMEDIATE takes the write lock at BEGIN, so the busy timeout applies here rather than at a later
// write inside the transaction.
void Connection::begin() { executeScript(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { executeScript(QStringLiteral("COMMIT")); }

void Connection::rollback()
{
    // Safe to call after a failed begin or commit: it does nothing outside a transaction, and its
    // own errors are ignored.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

sqlite3_stmt *Connection::takeStatement(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    // Erasing on hit guarantees two callers never share one statement; a second taker of the same
    // SQL gets a freshly prepared one.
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
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK)
        throw DbError(lastError());   // nothing was prepared
    if (!st)
        throw DbError(QStringLiteral("empty statement"));
    // Only whitespace and semicolons may follow, so "SELECT 1;" passes while "SELECT 1; SELECT 2"
    // is finalized and rejected.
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
    // Reset and cleared bindings happen before caching, so the next taker starts from a fresh step
    // with no stale parameters.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!keep) {
        sqlite3_finalize(statement);
        return;
    }
    // When full, the entry with the smallest lastUse stamp goes; uses_ only grows, so stamps order
    // returns.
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
