#pragma once

#include "core/base/money.h"
#include "core/data/row_store.h"
#include "core/data/statement.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;

using Row = QVector<QVariant>;

// A statement with bound parameters. open() runs a SELECT and keeps its rows in
// memory, compactly (grids bind to them); execute() runs anything else. The current
// row is the one the window acts on.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection *connection, QObject *parent = nullptr);

    // A statement without an order of its own to put its rows in.
    void setSql(const QString &sql, const QVariantList &params = {});
    void setStatement(const Statement &s);
    void setParams(const QVariantList &params);
    const QString &sql() const { return sql_; }
    const QVariantList &params() const { return params_; }

    // Throws DbError; the query stays closed on failure. A statement's order puts the
    // rows in order once they are all loaded: a sort by the database would copy whole
    // rows once more and read them back, for a list as long as the ledger.
    void open();
    int execute();      // throws DbError; gives the number of rows changed
    void close();
    void reopen();      // close, then open with the current statement and parameters
    bool isActive() const { return active_; }

    int rowCount() const { return rows_.rowCount(); }
    int columnCount() const { return int(columns_.size()); }
    const QStringList &columns() const { return columns_; }
    int columnIndex(const QString &name) const;   // -1 when absent
    // A loaded value; an absent row or column gives the empty value.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    // The loaded rows themselves, for lists that read many of them.
    const RowStore &store() const { return rows_; }

    bool isEmpty() const { return rows_.rowCount() == 0; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    // Drops one loaded row after its database row was deleted; no new query runs.
    void removeRow(int row);

    // Fields of the current row; an absent row or NULL gives the empty value.
    QVariant field(const QString &column) const;
    QString text(const QString &column) const;
    Money money(const QString &column) const;
    bool flag(const QString &column) const;

    // One-shot helpers on any connection.
    static QVector<Row> select(Connection &c, const QString &sql, const QVariantList &params = {},
                               QStringList *columns = nullptr);
    // The first column of every row as text (NULL: empty), without a row of values each.
    static QStringList texts(Connection &c, const QString &sql, const QVariantList &params = {});
    static int exec(Connection &c, const QString &sql, const QVariantList &params = {});
    static qint64 lastInsertId(Connection &c);

signals:
    void reset();               // rows loaded or cleared
    void currentRowChanged(int row);
    void rowRemoved(int row);   // emitted after the row is gone, before currentRowChanged
    // A load that has run for a moment says so (on) and says when it has ended (off),
    // after reset() was handled; receivers must not use the database meanwhile.
    void busy(bool on);

private:
    Connection *connection_;
    QString sql_;
    QVariantList params_;
    RowOrder order_;
    QStringList columns_;
    RowStore rows_;
    int current_ = -1;
    bool active_ = false;
};

// Reading helpers for values of a result row.
namespace field {
QString text(const QVariant &v);
Money money(const QVariant &v);
bool flag(const QVariant &v);
} // namespace field
