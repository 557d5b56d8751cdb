/*
 * Runs SQL on an SQLite connection and turns results into QVariant rows. prepare compiles exactly
 * one statement and binds the parameters by type; select steps it collecting every row, exec steps
 * it to the end and reports changed rows, and the Statement holder finalizes it on every exit,
 * including throws. A Query object keeps one SQL text with its parameters, loads the whole result
 * on open() and tracks a current row, signalling reset, currentRowChanged and rowRemoved so views
 * can follow. The field helpers convert a value to text, money or a flag.
 */
#include "data/query.h"

#include "data/connection.h"
#include "data/db_error.h"

#include <sqlite3.h>

namespace {

// Owns one compiled statement; sqlite3_finalize on a null pointer does nothing, so it may be
// destroyed after a failed prepare.
struct Statement {
    sqlite3_stmt *st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

void prepare(Connection &c, const QString &sql, const QVariantList &params, Statement &s)
{
    if (!c.isOpen())
        throw DbError(QStringLiteral("not connected"));
    // The UTF-8 copy must stay alive while tail is scanned, because tail points into it.
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(c.handle(), utf8.constData(), int(utf8.size()), &s.st, &tail) != SQLITE_OK)
        throw DbError(c.lastError());
    // SQLite reports success with no statement when the text holds only whitespace or comments.
    if (!s.st)
        throw DbError(QStringLiteral("empty statement"));
    if (tail && *tail) {
        // Whatever follows the first statement may only be whitespace or semicolons: "SELECT 1;"
        // passes, while a second statement or a trailing comment throws.
        for (const char *p = tail; *p; ++p) {
            if (!isspace(static_cast<unsigned char>(*p)) && *p != ';')
                throw DbError(QStringLiteral("only one statement may be run at a time"));
        }
    }
    // The count must match exactly, so a missing or extra value throws before anything runs.
    if (sqlite3_bind_parameter_count(s.st) != params.size())
        throw DbError(QStringLiteral("statement expects %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(s.st))
                          .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(s.st, i + 1);
        } else {
            // Bool and the listed integer types are bound as 64-bit integers, so true is stored as
            // 1; any type not listed goes in as its toString() text.
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(s.st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(s.st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as b and t die at the end of their
                // case.
                rc = sqlite3_bind_blob(s.st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(s.st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(c.lastError());
    }
}

// The type is that of this row's value, so one column can yield different types in different rows;
// an INTEGER always comes back as qlonglong, which field::money relies on.
QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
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
}

void Query::setParams(const QVariantList &params) { params_ = params; }

QVector<Row> Query::select(Connection &c, const QString &sql, const QVariantList &params, QStringList *columns)
{
    Statement s;
    prepare(c, sql, params, s);
    // Names are read once before stepping; they fill columns_ for open() and columnIndex().
    const int n = sqlite3_column_count(s.st);
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            columns->append(QString::fromUtf8(sqlite3_column_name(s.st, i)));
    }
    QVector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE)
            break;
        // Any other code, such as a busy database or a constraint failure, throws and drops the
        // rows gathered so far.
        if (rc != SQLITE_ROW)
            throw DbError(c.lastError());
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = columnValue(s.st, i);
        rows.append(std::move(r));
    }
    return rows;
}

int Query::exec(Connection &c, const QString &sql, const QVariantList &params)
{
    Statement s;
    prepare(c, sql, params, s);
    int rc;
    // Rows the statement returns are stepped over and discarded.
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DbError(c.lastError());
    // SQLite's count for the most recent insert, update or delete on the connection; after other
    // kinds of statement it is whatever the last such statement left.
    return sqlite3_changes(c.handle());
}

qint64 Query::lastInsertId(Connection &c) { return sqlite3_last_insert_rowid(c.handle()); }

void Query::open()
{
    // Closing first empties the old rows and signals; if select then throws, the query stays
    // closed.
    close();
    rows_ = select(*connection_, sql_, params_, &columns_);
    active_ = true;
    // The first row becomes current, or -1 when the result is empty.
    current_ = rows_.isEmpty() ? -1 : 0;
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
    // Signals only when there was something to drop, so closing twice emits once.
    const bool had = active_ || !rows_.isEmpty();
    rows_.clear();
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
        // Matching ignores case and takes the first of several same-named columns.
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Query::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rows_.size() || c < 0)
        return QVariant();
    return rows_[row][c];
}

void Query::setCurrentRow(int row)
{
    // Accepts -1 to mean no row; the current row again, or one out of range, changes nothing and
    // emits nothing.
    if (row < -1 || row >= rows_.size() || row == current_)
        return;
    current_ = row;
    emit currentRowChanged(row);
}

void Query::removeRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_.remove(row);
    // A current row after the removed one moves up with its row; removing the current last row
    // moves to the new last row, or -1 when none is left. With 5 rows and current 4, removing 4
    // leaves 3; with current 2, removing 0 gives 1, and removing 2 keeps 2, now the former row 3.
    if (current_ > row || current_ >= rows_.size())
        --current_;
    emit rowRemoved(row);
    // Emitted even when the index is unchanged, since the row it names may have changed.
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
// Any non-null value counts by its integer conversion, so 2 is true and a text that doesn't
// convert is false.
bool flag(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }
} // namespace field
