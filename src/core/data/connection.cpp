#include "core/data/connection.h"

#include "config.h"
#include "core/base/leftover_files.h"
#include "core/base/replacing_file.h"
#include "core/data/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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
    // A connection is used by one thread at a time (the window thread): without a lock
    // of its own, each call into the library is cheaper, and a list reads millions.
    const int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    db_ = db;
    if (rc != SQLITE_OK)
        return fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    path_ = path;
    key_ = key;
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
        // SQLite's default page cache (2,000 KiB) holds a sliver of a ledger of some years:
        // a month's rows read along the date index, or a lookup's index, are read from the
        // file and decrypted again at every step. 64 MiB holds those; the lists' whole-ledger
        // reads pass through once (Query::open) and gain nothing from more.
        executeScript(QStringLiteral("PRAGMA cache_size = -%1;").arg(PageCacheKiB));
        established_ = true;
        identity_ = readIdentity();
        // The build tool's new file stays without one, and so does the shipped database.
        if (identity_ == 0 && (flags & SQLITE_OPEN_READWRITE) && !(flags & SQLITE_OPEN_CREATE))
            giveIdentity();
    } catch (const Error &e) {
        return fail(e.message());
    } catch (const DatabaseGone &e) {
        return fail(e.message());
    }
    return true;
}

quint64 Connection::readIdentity() const
{
    // application_id is the high half, user_version the low one: both are free for us,
    // and the header is encrypted with the rest of the file.
    auto read = [this](const char *pragma) -> quint32 {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db_, pragma, -1, &st, nullptr);
        quint32 value = 0;
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            value = quint32(sqlite3_column_int(st, 0));
            rc = SQLITE_OK;
        }
        const bool gone = rc != SQLITE_OK && fileGone();
        const QString why = rc != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_finalize(st);
        if (gone)
            throw DatabaseGone(why);
        if (rc != SQLITE_OK)
            throw DbError(why);
        return value;
    };
    const quint64 high = read("PRAGMA application_id");
    return high << 32 | read("PRAGMA user_version");
}

void Connection::giveIdentity()
{
    if (sqlite3_db_readonly(db_, "main") == 1)
        return;   // its writes fail anyway
    try {
        // Another program copy may be giving one at the same moment: the first one stays.
        executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        quint64 id = readIdentity();
        if (id == 0) {
            while (id == 0)
                id = QRandomGenerator::system()->generate64();
            // A pragma takes no bound values; the numbers are our own.
            executeScript(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                              .arg(qint32(quint32(id >> 32)))
                              .arg(qint32(quint32(id))));
        }
        executeScript(QStringLiteral("COMMIT"));
        identity_ = id;
    } catch (const Error &) {
        // A file that is busy for long stays without one; it is compared as it is.
        rollback();
    } catch (const DatabaseGone &) {
        rollback();
    }
}

void Connection::checkSameDatabase() const
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    // Replaced by rename (a restore elsewhere) or moved away: this connection still reads
    // the file it opened, whose identity is unchanged, but the path leads elsewhere now.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        throw DatabaseGone(QStringLiteral("the database file was replaced or moved"));
    if (readIdentity() != identity_)
        throw DatabaseGone(QStringLiteral("the database file was overwritten with another database"));
}

void Connection::close()
{
    dropStatements();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    key_.clear();
    identity_ = 0;
    established_ = false;
}

void Connection::backupTo(const QString &target, const QString &spare) const
{
    if (!db_)
        throw CopyFailed(QStringLiteral("not connected"));
    // Mid-transaction the copy would hold half of an operation.
    if (inTransaction())
        throw CopyFailed(QStringLiteral("a transaction is open"));
    // A file replaced under the connection would be copied as it was before: stale.
    checkSameDatabase();

    const QFileInfo info(target);
    // What copies cut short left (the program killed while one ran): the hidden
    // temporary copy made below, for whatever name it was for, and the journal SQLite
    // keeps beside it.
    leftover_files::remove(info.absolutePath(), QStringLiteral("\\..+"), QStringLiteral("(?:-journal)?"), spare);
    // A unique name beside the target, so the rename stays on one file system.
    QString temp;
    {
        QFile reserve;
        if (!leftover_files::createBeside(target, QStringLiteral("."), reserve, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw CopyFailed(reserve.errorString());
        temp = reserve.fileName();
    }
    auto discard = [&](const QString &why) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw CopyFailed(why);
    };

    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(temp.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    QString why;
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
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 200) {
                    sqlite3_sleep(50);
                    continue;
                }
                break;
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            const int finished = sqlite3_backup_finish(b);
            if (rc == SQLITE_OK)
                rc = finished;
        }
    }
    if (rc != SQLITE_OK)
        why = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    if (dest && sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = QStringLiteral("cannot close the copy");
    }
    if (rc != SQLITE_OK)
        discard(why.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : why);

    if (!renameOver(temp, info.absoluteFilePath(), &why))
        discard(why);
}

bool Connection::fileGone() const
{
    if (!db_)
        return false;
    // SQLite's answer when the file it opened is no longer the one at its path; once the
    // key was proven on it, a file that no longer reads with the key is another one too.
    const int code = sqlite3_extended_errcode(db_);
    return code == SQLITE_READONLY_DBMOVED || (established_ && (code & 0xff) == SQLITE_NOTADB);
}

bool Connection::busy() const
{
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString Connection::lastError() const
{
    if (!db_)
        return QStringLiteral("not connected");
    const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
    if (fileGone())
        throw DatabaseGone(text);
    if (busy())
        throw DatabaseBusy();
    return text;
}

void Connection::executeScript(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("not connected"));
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : lastError();
        sqlite3_free(err);
        if (fileGone())
            throw DatabaseGone(msg);
        if (busy())
            throw DatabaseBusy();
        throw DbError(msg);
    }
}

void Connection::begin()
{
    executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    // Read inside the transaction: what it will write into.
    try {
        checkSameDatabase();
    } catch (...) {
        rollback();
        throw;
    }
}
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
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK)
        throw DbError(lastError());   // nothing was prepared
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
