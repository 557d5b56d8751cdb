#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The one connection to the encrypted database file. Opened read-write, never
// created: a missing file, a missing folder, a wrong key or a file that isn't
// encrypted with our cipher is a failed connection.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The key of the database: the environment variable QUENBY_DB_KEY, or the build's default.
    static QByteArray configuredKey();

    bool open(const QString &path, const QByteArray &key, QString *error = nullptr);
    // Opens a file only to look at it (a backup to be restored may be read-only).
    bool openReadOnly(const QString &path, const QByteArray &key, QString *error = nullptr);
    // Makes a new, empty encrypted file (for the build tool and tests only).
    bool create(const QString &path, const QByteArray &key, QString *error = nullptr);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Begins a write transaction; throws DatabaseGone when the file under the
    // connection is another database by now (see checkSameDatabase).
    void begin();
    void commit();
    void rollback();   // never throws
    bool inTransaction() const;

    // Writes a consistent snapshot of the whole database to target, encrypted with the
    // same key: SQLite's online backup, holding a read lock for the whole copy so that no
    // other connection commits in between. Written under a temporary name beside target
    // and renamed over it, so target is either the old file or the whole new copy.
    // Throws CopyFailed while this connection has a transaction open and when the copy
    // can't be written; DatabaseGone when the file was replaced or moved under the
    // connection, or is another database.
    // Leftovers of earlier copies cut short (the program killed meanwhile) in the
    // target's folder are removed first: only the program's own temporary copies, named
    // "." + name + leftover_files::Mark + six letters, and their "-journal"; never spare
    // (a file the operator chose).
    void backupTo(const QString &target, const QString &spare = {}) const;

    // The database's identity: a random number in the file's header, given at the first
    // read-write connection to a file that has none. The shipped file has none, so every
    // shop's copy gets its own; backups carry it along. 0 while it has none.
    quint64 identity() const { return identity_; }
    // Throws DatabaseGone when the path no longer leads to the file the connection
    // opened (replaced by rename, moved, deleted), or when that file no longer carries
    // the identity read at connect: another database was copied over it in place, which
    // keeps the file, so SQLite itself can't tell. Run before every write.
    void checkSameDatabase() const;

    // Runs one or more statements without parameters (schema scripts).
    void executeScript(const QString &sql);

    sqlite3 *handle() const { return db_; }
    // The text of the last failure. A failure that means the database file is gone
    // (replaced or moved under the open connection, or no longer readable with the key
    // that opened it) is thrown as DatabaseGone instead, so every failing statement is
    // recognised where its error is made. Another program holding the database for
    // longer than the connection waits is thrown as DatabaseBusy.
    QString lastError() const;

    // Statements are prepared once and kept by their text: a statement run again and
    // again (an insert per row of a batch) skips the parse. takeStatement() gives one
    // statement for the caller alone (from the cache or newly prepared; only one
    // statement per text is accepted; throws DbError); giveBack() resets it, clears its
    // values and keeps it for the next use. Closing the connection drops them all.
    sqlite3_stmt *takeStatement(const QString &sql);
    void giveBack(const QString &sql, sqlite3_stmt *statement);
    int cachedStatements() const { return int(cache_.size()); }

private:
    bool openWith(const QString &path, const QByteArray &key, int flags, QString *error);
    void dropStatements();
    quint64 readIdentity() const;
    void giveIdentity();
    bool fileGone() const;
    bool busy() const;

    struct CachedStatement {
        QString sql;
        sqlite3_stmt *statement;
        quint64 lastUse;
    };
    static constexpr int CacheSize = 32;
    static constexpr int PageCacheKiB = 64 * 1024;   // see openWith

    sqlite3 *db_ = nullptr;
    QString path_;
    QByteArray key_;   // kept for the copies, which are encrypted alike
    quint64 identity_ = 0;
    bool established_ = false;   // the key was proven on this file
    std::vector<CachedStatement> cache_;
    quint64 uses_ = 0;
};

// Begins on construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c) : c_(c) { c_.begin(); }
    ~Transaction() { if (!done_) c_.rollback(); }
    void commit() { c_.commit(); done_ = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &c_;
    bool done_ = false;
};
