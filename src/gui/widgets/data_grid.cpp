/*
 * Binds a QTableView to one query through a GridModel that holds the shown order, and paints a
 * GridFooter strip under the rows whose cells follow the title sections. Query signals drive the
 * grid: reset reloads and selects the top row, rowRemoved drops one row and moves to its
 * neighbour, and currentRowChanged moves the selection. The view's current row is written back to
 * the query. syncing_ marks each change the grid makes itself, so the two directions don't echo.
 * Widths come from column_fit and are refitted when the viewport's width or the least widths
 * change.
 */
#include "gui/widgets/data_grid.h"

#include "core/base/text.h"
#include "core/data/query.h"
#include "gui/widgets/busy_run.h"
#include "gui/widgets/column_fit.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/grid_find_dialog.h"
#include "gui/widgets/grid_model.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <optional>

// The yellow footer row, drawn under the rows, its cells lined up with the titles.
class GridFooter : public QWidget {
public:
    GridFooter(DataGrid *grid, GridModel *model) : QWidget(grid), grid_(grid), model_(model)
    {
        setAccessibleName(QStringLiteral("合计"));
    }

protected:
    // Each cell is placed from its title section's viewport position, so the strip scrolls
    // sideways with the titles; hidden columns are skipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(Qt::yellow));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const QHeaderView *h = grid_->horizontalHeader();
        // The text keeps the room a cell's text keeps, so a column wide enough for
        // its footer shows it whole, and one narrowed by hand cuts it with "…".
        const int margin = grid_->textPadding() / 2;
        for (int c = 0; c < model_->columnCount(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QRect cell(h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.setPen(Qt::black);
            // The left inset is half the padding and the right one the rest: a padding of 7 leaves
            // 3 on the left and 4 on the right.
            p.drawText(cell.adjusted(margin, 0, -(grid_->textPadding() - margin), 0),
                       int(model_->columns()[c].alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                       grid_->shownFooterText(c));
        }
    }

    bool event(QEvent *e) override
    {
        // Only tooltips are handled here. The column under the pointer comes from the title row,
        // which lines up because the footer starts at the viewport's left edge.
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        // The whole text, as the cells and titles show theirs.
        auto *help = static_cast<QHelpEvent *>(e);
        const int c = grid_->horizontalHeader()->logicalIndexAt(help->pos().x());
        const QString text = c >= 0 ? model_->footerText(c) : QString();
        // Over an empty footer any tip shown is hidden; the event counts as handled either way.
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }

private:
    DataGrid *grid_;
    GridModel *model_;
};

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    // footer_ stays null until here; updateGeometries() and fitColumns() return early while it is.
    footer_ = new GridFooter(this, model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        titleClicked(section, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    // The footer paints from section positions, so it repaints whenever a section is resized or
    // the rows scroll sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(model_, &GridModel::footersChanged, this, &DataGrid::footersChanged);
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    model_->setColumns(columns);
    // A list without counts or sums has no footer row.
    const bool footer = std::any_of(columns.begin(), columns.end(),
                                    [](const GridColumn &c) { return c.footer != GridColumn::Footer::None; });
    footer_->setVisible(footer);
    // Adds or removes the bottom margin for the strip, then fits the new columns.
    updateGeometries();
    fitColumns();
}

const QList<GridColumn> &DataGrid::columns() const { return model_->columns(); }

void DataGrid::setQuery(Query *query)
{
    if (Query *old = model_->query())
        disconnect(old, nullptr, this, nullptr);
    model_->setQuery(query);
    if (!query)
        return;
    connect(query, &Query::reset, this, [this] {
        // The reload's own selection changes must not be written into the query as its current
        // row.
        syncing_ = true;
        model_->reload();
        syncing_ = false;
        // The top row shown is the current one after every load.
        selectQueryRow(model_->queryRow(0));
        // On an empty result the selection is already cleared, and the query's current row is left
        // alone.
        if (model_->rowCount() > 0)
            model_->query()->setCurrentRow(model_->queryRow(0));
    });
    connect(query, &Query::rowRemoved, this, [this](int queryRow) {
        // The grid row is read before removal; afterwards the same index holds the next row, or is
        // clamped: removing row 4 of 5 leaves 4 rows and selects row 3.
        const int shown = model_->gridRow(queryRow);
        syncing_ = true;
        model_->removeQueryRow(queryRow);
        syncing_ = false;
        // The row that moved into the deleted one's place becomes current.
        const int row = std::min(shown, model_->rowCount() - 1);
        selectQueryRow(model_->queryRow(row));
        model_->query()->setCurrentRow(model_->queryRow(row));
    });
    connect(query, &Query::currentRowChanged, this, &DataGrid::queryCurrentChanged);
    // A long load shows the busy cursor, so it doesn't look like a hang.
    connect(query, &Query::busy, this, [this](bool on) {
        if (on)
            loadBusy_ = std::make_unique<ui::BusyCursor>();
        else
            loadBusy_.reset();
    });
    selectQueryRow(query->currentRow());
}

Query *DataGrid::query() const { return model_->query(); }
int DataGrid::rowCount() const { return model_->rowCount(); }
QString DataGrid::cellText(int row, int column) const { return model_->cellText(row, column); }
int DataGrid::queryRow(int row) const { return model_->queryRow(row); }
int DataGrid::gridRow(int queryRow) const { return model_->gridRow(queryRow); }
QString DataGrid::footerText(int column) const { return model_->footerText(column); }

QString DataGrid::shownFooterText(int column) const
{
    // Room is the section's width less the padding, never negative; wider text ends in "…".
    const int room = std::max(0, horizontalHeader()->sectionSize(column) - textPadding());
    return footer_->fontMetrics().elidedText(model_->footerText(column), Qt::ElideRight, room);
}

int DataGrid::textPadding() const { return column_fit::textPadding(this); }
QList<DataGrid::SortKey> DataGrid::sortKeys() const { return model_->sortKeys(); }

void DataGrid::sortBy(const QList<SortKey> &keys)
{
    // The record is remembered by its query row, which sorting doesn't change, and is reselected
    // at its new grid row.
    const int current = query() ? query()->currentRow() : -1;
    {
        // Sorting a long list takes a moment.
        std::optional<ui::BusyCursor> busy;
        // Only lists of 100000 rows or more get the cursor; its scope closes before the
        // reselection below.
        if (model_->rowCount() >= 100000)
            busy.emplace();
        syncing_ = true;
        model_->sortBy(keys);
        syncing_ = false;
    }
    selectQueryRow(current);
}

void DataGrid::titleClicked(int column, bool multi)
{
    QList<SortKey> keys = model_->sortKeys();
    auto it = std::find_if(keys.begin(), keys.end(), [column](const SortKey &k) { return k.column == column; });
    // With Ctrl, an existing key flips direction and a new column is appended ascending: [(1,asc)]
    // plus a Ctrl-click on 2 gives [(1,asc),(2,asc)].
    if (multi) {
        if (it != keys.end())
            it->ascending = !it->ascending;
        else
            keys.append({column, true});
    } else {
        // Without Ctrl, the column becomes the only key, reversed only if it already was the sole
        // key: [(1,asc),(2,asc)] and a click on 2 give [(2,asc)].
        const bool reverse = keys.size() == 1 && it != keys.end();
        const bool ascending = reverse ? !it->ascending : true;
        keys = {{column, ascending}};
    }
    sortBy(keys);
}

void DataGrid::selectQueryRow(int queryRow)
{
    // A query row that isn't shown (-1) clears the selection and the current index.
    const int row = model_->gridRow(queryRow);
    syncing_ = true;
    if (row < 0) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else {
        // Keeps the current cell's column, so a row change doesn't jump to column 0; with no
        // current cell, column 0.
        const int column = std::max(0, currentIndex().column());
        setCurrentIndex(model_->index(row, column));
        selectRow(row);
        scrollTo(model_->index(row, column));
    }
    syncing_ = false;
}

void DataGrid::queryCurrentChanged(int queryRow)
{
    // Skipped while the grid itself moves the query, so its own write doesn't come back as a
    // second selection.
    if (!syncing_)
        selectQueryRow(queryRow);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Invalid indexes, as while the selection is cleared, don't move the query.
    QTableView::currentChanged(current, previous);
    if (syncing_ || !query() || !current.isValid())
        return;
    syncing_ = true;
    query()->setCurrentRow(model_->queryRow(current.row()));
    syncing_ = false;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed and never reach the table's own key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click below the last row emits nothing; one on a cell comes after the base class
    // made that row current.
    if (indexAt(event->position().toPoint()).isValid())
        emit rowDoubleClicked();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Called for the viewport's size: a scroll bar coming or going below the rows
    // changes only its height, which leaves the columns as they are.
    if (viewport()->width() != fittedWidth_)
        fitColumns();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!footer_)
        return;
    // The table sets the margins of its headers here; keep the footer's row below the rows.
    const int footerHeight = footer_->isVisibleTo(this) ? verticalHeader()->defaultSectionSize() : 0;
    QMargins margins = viewportMargins();
    // Margins are set only when they differ, so repeated layout passes leave them alone.
    if (margins.bottom() != footerHeight) {
        margins.setBottom(footerHeight);
        setViewportMargins(margins);
    }
    const QRect vp = viewport()->geometry();
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), verticalHeader()->defaultSectionSize());
}

QVector<int> DataGrid::leastWidths() const
{
    // Even a column with nothing to show keeps a width it can be found and widened at.
    return column_fit::leastWidths(*model_, footer_->font(), textPadding(), horizontalHeader()->minimumSectionSize());
}

void DataGrid::footersChanged()
{
    footer_->update();
    // Refit only when a footer or an amount needs other room, so a load keeps
    // widths the operator set by hand wherever they still show everything.
    if (leastWidths() != fittedLeast_)
        fitColumns();
}

void DataGrid::fitColumns()
{
    if (!footer_)
        return;
    const QVector<int> least = leastWidths();
    // Both are recorded even when nothing gets fitted, so resizeEvent() and footersChanged()
    // compare against what was last tried.
    fittedLeast_ = least;
    const int available = viewport()->width();
    fittedWidth_ = available;
    if (available <= 0)
        return;
    QVector<bool> hidden(model_->columnCount());
    for (int c = 0; c < hidden.size(); ++c)
        hidden[c] = horizontalHeader()->isSectionHidden(c);
    const QVector<int> widths = column_fit::share(model_->columns(), least, hidden, available);
    for (int c = 0; c < widths.size(); ++c) {
        if (!hidden[c])
            setColumnWidth(c, widths[c]);
    }
    footer_->update();
}

void DataGrid::showFindDialog()
{
    GridFindDialog dialog(this);
    ui::showModal(&dialog);
}

bool DataGrid::findNext(int column, const QString &needle)
{
    if (column < 0 || column >= model_->columnCount() || needle.isEmpty())
        return false;
    const QString folded = text::foldLatin(needle);
    // Starting below the current row makes repeated finds move down, without wrapping: current row
    // 4 searches from row 5; no current row, from row 0.
    const int start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    for (int r = start; r < model_->rowCount(); ++r) {
        if (text::foldLatin(model_->cellText(r, column)).contains(folded)) {
            const QModelIndex i = model_->index(r, column);
            // This goes through currentChanged(), so the found row also becomes the query's
            // current row.
            setCurrentIndex(i);
            selectRow(r);
            scrollTo(i);
            return true;
        }
    }
    return false;
}
