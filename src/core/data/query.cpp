/*
 * Runs SQLite statements for the data layer: BoundStatement borrows a prepared statement from the
 * Connection's cache, binds its parameters and gives it back however the call ends, and the static
 * helpers select, texts and exec step it through once. A Query object keeps one statement with its
 * parameters, and open() loads every result row into a RowStore, reorders them through row_order
 * when the statement has an order, then announces them through reset() and currentRowChanged().
 * LoadWatch hooks SQLite's progress callback during that load to raise busy(). The field helpers
 * turn loaded values into text, Money or a flag.
 */
#include "core/data/query.h"

#include "core/data/connection.h"
#include "core/data/db_error.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>

namespace {

// A statement from the connection's cache, given back (reset, values cleared) when done.
class BoundStatement {
public:
    // A constructor that throws never runs the destructor, so a bind failure must give the
    // statement back here before rethrowing, or it would never return to the cache.
    BoundStatement(Connection &c, const QString &sql, const QVariantList &params)
        : c_(c), sql_(sql), st_(c.takeStatement(sql))
    {
        try {
            bind(params);
        } catch (...) {
            c_.giveBack(sql_, st_);
            throw;
        }
    }
    ~BoundStatement() { c_.giveBack(sql_, st_); }
    BoundStatement(const BoundStatement &) = delete;
    BoundStatement &operator=(const BoundStatement &) = delete;

    sqlite3_stmt *get() const { return st_; }

    // One step; false when the rows are done. Throws DbError.
    bool step()
    {
        // A write outside a transaction begins one of its own: checked as begin() does.
        if (!stepped_) {
            stepped_ = true;
            // Only the first step checks, since later steps continue the same statement's work.
            if (!sqlite3_stmt_readonly(st_) && !c_.inTransaction())
                c_.checkSameDatabase();
        }
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbError(c_.lastError());
        return false;
    }

private:
    void bind(const QVariantList &params);

    Connection &c_;
    const QString sql_;
    sqlite3_stmt *const st_;
    bool stepped_ = false;
};

void BoundStatement::bind(const QVariantList &params)
{
    // A count mismatch throws before anything is bound, for example a statement with 16
    // placeholders given 15 values.
    if (sqlite3_bind_parameter_count(st_) != params.size())
        throw DbError(QStringLiteral("statement expects %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(st_))
                          .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // SQLite numbers parameters from 1, hence i + 1; an invalid QVariant, like the one
            // insertOperator passes for no password, writes NULL.
            rc = sqlite3_bind_null(st_, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                // Every integer type, Bool included, is stored as a 64-bit integer, so true reads
                // back as 1.
                rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st_, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is
                // destroyed at the end of this case.
                rc = sqlite3_bind_blob(st_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type, QString included, goes in as its toString() text in UTF-8.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(c_.lastError());
    }
}

// Tells the query's receivers when a load goes on for more than a moment; the database
// calls back now and then while it works, also before the first row comes.
class LoadWatch {
public:
    LoadWatch(Query *q, sqlite3 *db) : q_(q), db_(db)
    {
        clock_.start();
        // SQLite calls tick roughly every 1000 virtual machine instructions on this connection;
        // stop() and the destructor remove it so it never outlives this object.
        sqlite3_progress_handler(db_, 1000, &LoadWatch::tick, this);
    }
    ~LoadWatch()
    {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        // The destructor also runs when open() throws, so a busy(true) sent before a failure is
        // still matched by busy(false).
        if (busy_)
            emit q_->busy(false);
    }
    // The load itself is over; the receivers of reset() still work under the busy sign.
    void stop() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

private:
    static int tick(void *self)
    {
        auto *w = static_cast<LoadWatch *>(self);
        // busy(true) goes out once, at the first callback after 150 ms; returning 0 lets the
        // statement go on, where a non-zero value would interrupt it.
        if (!w->busy_ && w->clock_.elapsed() >= 150) {
            w->busy_ = true;
            emit w->q_->busy(true);
        }
        return 0;
    }

    Query *q_;
    sqlite3 *db_;
    QElapsedTimer clock_;
    bool busy_ = false;
};

QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        // Integers come back as qlonglong, the type field::money requires.
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}

} // namespace

Query::Query(Connection *connection, QObject *parent) : QObject(parent), connection_(connection) {}

void Query::setSql(const QString &sql, const QVariantList &params)
{
    sql_ = sql;
    params_ = params;
    order_.clear();
}

void Query::setStatement(const Statement &s)
{
    sql_ = s.sql;
    params_ = s.params;
    order_ = s.order;
}

void Query::setParams(const QVariantList &params) { params_ = params; }

QVector<Row> Query::select(Connection &c, const QString &sql, const QVariantList &params, QStringList *columns)
{
    BoundStatement s(c, sql, params);
    // Column names are read before stepping, so columns is filled even when no row comes back.
    const int n = sqlite3_column_count(s.get());
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            columns->append(QString::fromUtf8(sqlite3_column_name(s.get(), i)));
    }
    QVector<Row> rows;
    while (s.step()) {
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = columnValue(s.get(), i);
        rows.append(std::move(r));
    }
    return rows;
}

QStringList Query::texts(Connection &c, const QString &sql, const QVariantList &params)
{
    BoundStatement s(c, sql, params);
    QStringList texts;
    while (s.step()) {
        // sqlite3_column_text converts numbers to text, and for NULL gives a null pointer and zero
        // bytes, which becomes an empty string.
        texts.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)),
                                       sqlite3_column_bytes(s.get(), 0)));
    }
    return texts;
}

int Query::exec(Connection &c, const QString &sql, const QVariantList &params)
{
    BoundStatement s(c, sql, params);
    // Any rows the statement returns are stepped through and dropped.
    while (s.step()) {
    }
    // Reports the rows changed by the connection's most recently completed INSERT, UPDATE or
    // DELETE, which for such a statement is this one.
    return sqlite3_changes(c.handle());
}

qint64 Query::lastInsertId(Connection &c) { return sqlite3_last_insert_rowid(c.handle()); }

void Query::open()
{
    // Closing first means that when anything below throws, the query is left closed with no rows.
    close();
    if (!connection_->isOpen())
        throw DbError(QStringLiteral("not connected"));
    LoadWatch watch(this, connection_->handle());
    {
        // The inner block gives the statement back to the cache before any signal is emitted.
        BoundStatement s(*connection_, sql_, params_);
        sqlite3_stmt *st = s.get();
        const int n = sqlite3_column_count(st);
        QStringList columns;
        for (int i = 0; i < n; ++i)
            columns.append(QString::fromUtf8(sqlite3_column_name(st, i)));
        // Rows go into a local store and reach rows_ only after loading and ordering have both
        // succeeded.
        RowStore rows(n);
        while (s.step()) {
            // Each row appends its cells from column 0 upward, the order RowStore::put needs to
            // open a new block at a row's first cell.
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    rows.appendInteger(i, sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    rows.appendReal(i, sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    rows.appendText(i, reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                    sqlite3_column_bytes(st, i));
                    break;
                case SQLITE_BLOB:
                    rows.appendBlob(i, static_cast<const char *>(sqlite3_column_blob(st, i)),
                                    sqlite3_column_bytes(st, i));
                    break;
                default:
                    rows.appendNull(i);
                }
            }
            rows.endRow();
        }
        // finish() frees the text lookup tables that were only needed while appending.
        rows.finish();
        if (!order_.isEmpty()) {
            std::vector<int> keys;
            std::vector<bool> descending;
            for (const OrderKey &k : order_) {
                // Order keys match result column names ignoring case, as columnIndex does; a key
                // naming no result column throws.
                const auto at = std::find_if(columns.begin(), columns.end(), [&k](const QString &c) {
                    return c.compare(k.column, Qt::CaseInsensitive) == 0;
                });
                if (at == columns.end())
                    throw DbError(QStringLiteral("no column %1 to order the rows by").arg(k.column));
                keys.push_back(int(at - columns.begin()));
                descending.push_back(k.descending);
            }
            // row_order::of gives, for each new position, the row that goes there, which is the
            // form reorder() takes.
            rows.reorder(row_order::of(rows, keys, descending));
        }
        rows_ = std::move(rows);
        columns_ = std::move(columns);
    }
    // The progress handler is dropped before the signals while busy_ stays set, so the watch's
    // destructor sends busy(false) after them.
    watch.stop();
    active_ = true;
    // The first row becomes current, or -1 when none was loaded.
    current_ = rows_.rowCount() == 0 ? -1 : 0;
    emit reset();
    emit currentRowChanged(current_);
}

int Query::execute()
{
    close();
    return exec(*connection_, sql_, params_);
}

void Query::close()
{
    // reset() and currentRowChanged(-1) are sent only when there was something to clear, so
    // closing a closed query is silent.
    const bool had = active_ || rows_.rowCount() > 0;
    rows_ = RowStore();
    columns_.clear();
    active_ = false;
    current_ = -1;
    if (had) {
        emit reset();
        emit currentRowChanged(-1);
    }
}

void Query::reopen() { open(); }

int Query::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= rows_.rowCount() || column < 0 || column >= rows_.columnCount())
        return QVariant();
    return rows_.value(row, column);
}

QVariant Query::value(int row, const QString &column) const { return value(row, columnIndex(column)); }

void Query::setCurrentRow(int row)
{
    // -1 means no current row; any other out-of-range value, or the current one, is ignored
    // without a signal.
    if (row < -1 || row >= rows_.rowCount() || row == current_)
        return;
    current_ = row;
    emit currentRowChanged(row);
}

void Query::removeRow(int row)
{
    if (row < 0 || row >= rows_.rowCount())
        return;
    rows_.removeRow(row);
    // Example: with 5 rows and current 3, removing row 1 makes current 2; with current 4, removing
    // row 4 leaves 4 rows and current 3; removing the only row gives -1. Removing the current row
    // elsewhere leaves the next row current at the same index.
    if (current_ > row || current_ >= rows_.rowCount())
        --current_;
    emit rowRemoved(row);
    // Sent even when the index is unchanged, since the row at that index may now be another one.
    emit currentRowChanged(current_);
}

QVariant Query::field(const QString &column) const { return value(current_, column); }
QString Query::text(const QString &column) const { return field::text(field(column)); }
Money Query::money(const QString &column) const { return field::money(field(column)); }
bool Query::flag(const QString &column) const { return field::flag(field(column)); }

namespace field {
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
Money money(const QVariant &v)
{
    // NULL gives a default-constructed Money rather than an error.
    if (v.isNull())
        return Money();
    // Only an integer in range is an amount: a real or a text put there by other means
    // would otherwise be rounded silently into a wrong balance.
    if (v.typeId() != QMetaType::LongLong)
        throw DbError(QStringLiteral("数据库中的金额不是整数：%1").arg(v.toString()));
    const Money m = Money::fromUnits(v.toLongLong());
    if (!m.inRange())
        throw DbError(QStringLiteral("数据库中的金额超出允许的范围：%1").arg(m.toString()));
    return m;
}
// Any non-zero number is true; NULL is false.
bool flag(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }
} // namespace field
