/*
 * Shows a query's rows through a GridModel wrapped by CheckModel, which adds a check box in column
 * 0 whose state lives in ticks_ rather than in the query. The query's reset signal drives
 * reload(), which carries ticks over by the text of each row's id. Its rowRemoved signal shifts
 * ticks_ and previousIds_, so both keep one entry per query row. checkedCount_ is updated on every
 * change, so checkedCount() needs no scan, and each change emits checkedChanged().
 */
#include "gui/widgets/check_list.h"

#include "core/data/query.h"
#include "gui/widgets/column_fit.h"
#include "gui/widgets/grid_model.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QSet>

// The grid's rows with a check box in the first column.
class CheckModel : public QIdentityProxyModel {
public:
    explicit CheckModel(CheckList *list) : QIdentityProxyModel(list), list_(list) {}

    // Cells are enabled and selectable but not editable; only column 0 is user-checkable, which is
    // what lets the view's delegate toggle its box and call setData().
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // The check state comes from the list, not from the source model; every other role passes
    // through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole && index.column() == 0)
            return list_->isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QIdentityProxyModel::data(index, role);
    }
    // Anything but column 0's check state is refused; the tick goes through setChecked() so the
    // count and the signal are handled in one place.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0)
            return false;
        list_->setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    // Repaints the boxes of rows first..last after ticks change outside setData(); an empty range
    // (first > last, as from setAllChecked() on an empty list) emits nothing.
    void rowsChanged(int first, int last)
    {
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
    }

private:
    CheckList *list_;
};

CheckList::CheckList(QWidget *parent) : QTableView(parent), rows_(new GridModel(this)), model_(new CheckModel(this))
{
    model_->setSourceModel(rows_);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    // Titles don't sort here, so rows stay in the query's order and a view row is used directly as
    // an index into ticks_.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { emit rowClicked(index.row()); });
    // New columns, a new result or a row gone: the widest amounts may need other room.
    connect(rows_, &GridModel::footersChanged, this, &CheckList::fitColumns);
}

void CheckList::setColumns(const QList<GridColumn> &columns)
{
    rows_->setColumns(columns);
}

void CheckList::setQuery(Query *query, const QString &idField)
{
    // Stops the previous query's resets and removals from reaching this list.
    if (Query *old = rows_->query())
        disconnect(old, nullptr, this, nullptr);
    idField_ = idField;
    // Ticks, ids and carried ids belong to the old query, so they are cleared before the new one
    // loads.
    ticks_.clear();
    previousIds_.clear();
    carried_.clear();
    checkedCount_ = 0;
    rows_->setQuery(query);
    if (!query)
        return;
    connect(query, &Query::reset, this, &CheckList::reload);
    connect(query, &Query::rowRemoved, this, [this](int queryRow) {
        // An out-of-range row leaves the tick arrays alone but is still handed to the grid model;
        // each tick is 0 or 1, so subtracting it keeps checkedCount_ exact.
        if (queryRow >= 0 && size_t(queryRow) < ticks_.size()) {
            checkedCount_ -= ticks_[queryRow];
            ticks_.erase(ticks_.begin() + queryRow);
            previousIds_.removeAt(queryRow);
        }
        rows_->removeQueryRow(queryRow);
        emit checkedChanged();
    });
    reload();
}

const QList<GridColumn> &CheckList::columns() const { return rows_->columns(); }
Query *CheckList::query() const { return rows_->query(); }
int CheckList::rowCount() const { return rows_->rowCount(); }
QString CheckList::cellText(int row, int column) const { return rows_->cellText(row, column); }

void CheckList::reload()
{
    // Ticks follow their records by id into the next result; a closed query (the
    // first step of a new search) keeps them for the result that follows.
    Query *q = rows_->query();
    // Carried ids join those ticked in the last result. Example: ids 7 and 9 ticked, and the new
    // result lists 9 and 12, so only 9's row comes back ticked.
    QSet<QString> ticked = std::exchange(carried_, {});
    for (int r = 0; r < int(ticks_.size()); ++r) {
        if (ticks_[r])
            ticked.insert(previousIds_.value(r).toString());
    }
    rows_->reload();
    const int n = q->rowCount();
    // Every row starts unticked; ticks return only through the id match below.
    ticks_.assign(size_t(n), 0);
    checkedCount_ = 0;
    previousIds_.clear();
    // A closed query keeps the gathered ids, so the reopen that follows can restore them.
    if (!q->isActive())
        carried_ = ticked;
    // Without the id column no tick is restored and no ids are recorded.
    const int idColumn = q->columnIndex(idField_);
    if (idColumn >= 0) {
        previousIds_.reserve(n);
        for (int r = 0; r < n; ++r) {
            const QVariant id = q->value(r, idColumn);
            previousIds_.append(id);
            // Ids are compared as text; the empty-set test skips the lookup on every row when
            // nothing was ticked.
            if (!ticked.isEmpty() && ticked.contains(id.toString())) {
                ticks_[r] = 1;
                ++checkedCount_;
            }
        }
    }
    emit checkedChanged();
}

// Negative or out-of-range rows read as unticked.
bool CheckList::isChecked(int row) const { return row >= 0 && size_t(row) < ticks_.size() && ticks_[row]; }

void CheckList::setChecked(int row, bool on)
{
    // Skipping out-of-range rows and unchanged ticks keeps checkedCount_ exact and avoids a signal
    // when nothing changed.
    if (row < 0 || size_t(row) >= ticks_.size() || bool(ticks_[row]) == on)
        return;
    ticks_[row] = on;
    checkedCount_ += on ? 1 : -1;
    model_->rowsChanged(row, row);
    emit checkedChanged();
}

void CheckList::setAllChecked(bool on)
{
    // Ids held from a closed query are dropped, so the next reload can't bring back ticks this
    // call removed.
    carried_.clear();
    std::fill(ticks_.begin(), ticks_.end(), char(on));
    checkedCount_ = on ? int(ticks_.size()) : 0;
    model_->rowsChanged(0, int(ticks_.size()) - 1);
    emit checkedChanged();
}

QList<int> CheckList::checkedRows() const
{
    QList<int> rows;
    // The count equals the number of ticks, so the reservation fits exactly.
    rows.reserve(checkedCount_);
    for (int r = 0; r < int(ticks_.size()); ++r) {
        if (ticks_[r])
            rows.append(r);
    }
    return rows;
}

void CheckList::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void CheckList::fitColumns()
{
    // As in the data grid: amounts and dates whole, the other columns give way.
    const int available = viewport()->width();
    // Before the view has a width there is nothing to share, and the columns keep their widths.
    if (available <= 0)
        return;
    const QVector<int> least = column_fit::leastWidths(*rows_, font(), column_fit::textPadding(this),
                                                       horizontalHeader()->minimumSectionSize());
    // No column of this list is hidden, so each one takes part in the share.
    const QVector<int> widths =
        column_fit::share(rows_->columns(), least, QVector<bool>(rows_->columnCount(), false), available);
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}
