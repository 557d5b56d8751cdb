/*
 * A table model that shows a query's rows through a list of columns, each mapping a query field to
 * a display kind and an optional footer. order_ maps grid rows to query rows and inverse_ maps
 * them back; both are rebuilt after every reset, sort and removal. Text sorts in Chinese
 * collation, money sorts as integers, and rows that tie keep query order. Footers are recomputed
 * after each change and announced with footersChanged.
 */
#include "ui/grid_model.h"

#include "core/dates.h"
#include "core/money.h"
#include "data/query.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

namespace {

// Null shows as empty; money is stored as integer units; a date or time that can't be parsed shows
// as stored.
QString display(const QVariant &v, GridColumn::Kind kind)
{
    if (v.isNull())
        return QString();
    switch (kind) {
    case GridColumn::Kind::Money:
        return Money::fromUnits(v.toLongLong()).toString();
    case GridColumn::Kind::Date: {
        const QString s = v.toString();
        const QDate d = dates::fromStore(s);
        return d.isValid() ? dates::shortDate(d) : s;
    }
    case GridColumn::Kind::Time: {
        const QString s = v.toString();
        const QTime t = dates::timeFromStore(s);
        return t.isValid() ? dates::longTime(t) : s;
    }
    case GridColumn::Kind::Text:
        break;
    }
    return v.toString();
}

// One column's values made ready for many comparisons.
struct SortColumn {
    bool ascending = true;
    bool numeric = false;
    QVector<qint64> numbers;
    QVector<QCollatorSortKey> keys;
    QVector<bool> isNull;

    int compare(int a, int b) const
    {
        // Empty cells come first in ascending order: a null against a filled b gives 0 − 1 = −1.
        // Descending reverses this, so empty cells then come last.
        if (isNull[a] || isNull[b])
            return int(isNull[b]) - int(isNull[a]);   // empty cells first
        if (numeric)
            return numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0);
        return keys[a].compare(keys[b]);
    }
};

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// New columns drop the sort keys and put the rows back in query order.
void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    keys_.clear();
    resolveFields();
    rebuildInverse();
    endResetModel();
    computeFooters();
}

void GridModel::setQuery(Query *query)
{
    query_ = query;
    reload();
}

// A flat table: a valid parent has no rows and no columns.
int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(order_.size()); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString GridModel::cellText(int row, int column) const
{
    // A column whose field the query lacks shows empty.
    if (row < 0 || row >= order_.size() || column < 0 || column >= columns_.size() || fieldIndex_[column] < 0)
        return QString();
    return display(query_->value(order_[row], fieldIndex_[column]), columns_[column].kind);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole) {
        QString title = columns_[section].title;
        // Marks each sort column, adding its key position when there are several keys: a second,
        // descending key on column "Name" shows "Name ▼2".
        for (int i = 0; i < keys_.size(); ++i) {
            if (keys_[i].column != section)
                continue;
            title += keys_[i].ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
            if (keys_.size() > 1)
                title += QString::number(i + 1);
        }
        return title;
    }
    if (role == Qt::ToolTipRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void GridModel::resolveFields()
{
    fieldIndex_.clear();
    for (const GridColumn &c : columns_)
        fieldIndex_.append(query_ ? query_->columnIndex(c.field) : -1);
    const int n = query_ ? query_->rowCount() : 0;
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0);
}

void GridModel::rebuildInverse()
{
    inverse_.resize(order_.size());
    // inverse_[queryRow] is the grid row: order_ {2,0,1} gives inverse_ {1,2,0}.
    for (int i = 0; i < order_.size(); ++i)
        inverse_[order_[i]] = i;
}

void GridModel::reload()
{
    beginResetModel();
    resolveFields();
    // Keeps keys_, so a reload sorts the new rows the same way.
    applySort();
    rebuildInverse();
    endResetModel();
    computeFooters();
}

void GridModel::sortBy(const QList<DataGrid::SortKey> &keys)
{
    keys_.clear();
    for (const auto &k : keys) {
        // Keys that name a column outside the list are dropped.
        if (k.column >= 0 && k.column < columns_.size())
            keys_.append(k);
    }
    // Announced as a layout change with a vertical sort hint, not as a reset.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Starting from query order makes ties fall back to query order, not to the previous sort.
    std::iota(order_.begin(), order_.end(), 0);
    applySort();
    rebuildInverse();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void GridModel::applySort()
{
    if (keys_.isEmpty() || order_.isEmpty() || !query_)
        return;
    const int n = query_->rowCount();
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<SortColumn> sortColumns;
    for (const auto &k : keys_) {
        const int f = fieldIndex_[k.column];
        // A key column with no query field takes no part in the sort.
        if (f < 0)
            continue;
        SortColumn sc;
        sc.ascending = k.ascending;
        // Only money columns compare as numbers; dates and times compare as collated strings.
        sc.numeric = columns_[k.column].kind == GridColumn::Kind::Money;
        sc.isNull.resize(n);
        if (sc.numeric)
            sc.numbers.resize(n);
        else
            sc.keys.reserve(n);
        const auto &rows = query_->rows();
        for (int r = 0; r < n; ++r) {
            const QVariant &v = rows[r][f];
            sc.isNull[r] = v.isNull();
            if (sc.numeric)
                sc.numbers[r] = v.toLongLong();
            else
                sc.keys.append(collator.sortKey(v.typeId() == QMetaType::QString
                                                    ? *static_cast<const QString *>(v.constData())
                                                    : v.toString()));
        }
        sortColumns.push_back(std::move(sc));
    }
    // The first key decides; later keys only break its ties, and rows equal on every key keep
    // query order.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const SortColumn &sc : sortColumns) {
            const int c = sc.compare(a, b);
            if (c != 0)
                return sc.ascending ? c < 0 : c > 0;
        }
        return false;
    });
}

void GridModel::removeQueryRow(int queryRow)
{
    if (queryRow < 0 || queryRow >= inverse_.size())
        return;
    const int g = inverse_[queryRow];
    // queryRow counts rows of the query; g is that row's place in the grid.
    beginRemoveRows({}, g, g);
    order_.remove(g);
    // Query rows after the removed one move down by one. Removing query row 3 from order_
    // {5,3,0,4} leaves {5,0,4}, which becomes {4,0,3}.
    for (int &r : order_) {
        if (r > queryRow)
            --r;
    }
    rebuildInverse();
    endRemoveRows();
    computeFooters();
}

void GridModel::computeFooters()
{
    footers_.clear();
    // The count footer counts every query row.
    const int n = query_ ? query_->rowCount() : 0;
    for (int c = 0; c < columns_.size(); ++c) {
        const GridColumn &col = columns_[c];
        switch (col.footer) {
        case GridColumn::Footer::None:
            footers_.append(QString());
            break;
        case GridColumn::Footer::Text:
            footers_.append(col.footerText);
            break;
        case GridColumn::Footer::Count:
            footers_.append(QString::number(n));
            break;
        case GridColumn::Footer::Sum: {
            Money sum;
            const int f = fieldIndex_[c];
            if (f >= 0) {
                // The sum covers every query row; a column with no field sums to zero.
                for (const Row &r : query_->rows())
                    sum += field::money(r[f]);
            }
            footers_.append(sum.toString());
            break;
        }
        }
    }
    emit footersChanged();
}
