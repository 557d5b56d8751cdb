#pragma once

#include <QList>
#include <QString>
#include <QTableView>
#include <QVector>
#include <memory>

class Query;
class GridModel;
class GridFooter;
namespace ui {
class BusyCursor;
}

// One column of a DataGrid: which field of the query it shows and how.
struct GridColumn {
    // Date: shown in the short date format; Time: a time of day as stored, "hh:mm:ss".
    enum class Kind { Text, Money, Date, Time };
    enum class Footer { None, Text, Count, Sum };

    QString field;                               // column of the query's rows
    QString title;                               // shown in the title row
    int width = 80;                              // relative width; columns are fitted to the grid
    Qt::Alignment alignment = Qt::AlignCenter;
    Kind kind = Kind::Text;
    Footer footer = Footer::None;
    QString footerText{};                        // for Footer::Text
    // A short text read at a glance (a category, a phone or card number): never
    // narrower than its widest value, as an amount or a date.
    bool whole = false;
};

// The read-only list of every window, bound to one query of the data module.
//
// - setColumns() once, then setQuery(); the grid follows the query: each open()
//   reloads it (keeping the operator's sort), Query::removeRow() drops one row.
// - A click on a title sorts the loaded rows (again: reversed); Ctrl+click adds
//   the column to the sort (again: reverses that column). No query runs.
// - The footer row (yellow) holds per column a fixed text, the number of rows or
//   the exact Money sum of all rows.
// - Columns share the grid's width as column_fit says: none is narrower than its
//   footer text and its widest amount, date, time or whole text. A footer that still doesn't
//   fit (a column narrowed by hand) ends in "…" and shows its whole text as a
//   tooltip, as cells do.
// - The selected row and the query's current row are the same record, both
//   ways, also after sorting.
// - Ctrl+F opens the find dialog (text in one column, searching downwards).
// - A load or a sort that takes a while shows the busy cursor.
// - rowDoubleClicked() and enterPressed() tell the window; the query's current
//   row is already the one clicked.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    struct SortKey {
        int column;        // index into columns()
        bool ascending;
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    void setQuery(Query *query);
    Query *query() const;

    // Rows in the order shown.
    int rowCount() const;
    // The text shown in a cell; row in the order shown.
    QString cellText(int row, int column) const;
    // The query row shown at a grid row, and back (-1 when absent).
    int queryRow(int row) const;
    int gridRow(int queryRow) const;

    void sortBy(const QList<SortKey> &keys);      // empty: the query's own order
    QList<SortKey> sortKeys() const;
    // What a click on a title does; multi is the Ctrl key.
    void titleClicked(int column, bool multi);

    QString footerText(int column) const;
    // The footer text as drawn in the column's present width: whole, or cut with "…".
    QString shownFooterText(int column) const;
    // Horizontal room a cell's or a footer's text has beside the column's width.
    int textPadding() const;

    // Opens the find dialog on the current column.
    void showFindDialog();
    // Selects the next row below the current one whose cell in column contains text
    // (Latin letters without regard to case); false when there is none.
    bool findNext(int column, const QString &text);

signals:
    void rowDoubleClicked();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void fitColumns();
    // Per column: the least width that shows its footer and its widest amount, date, time or whole text.
    QVector<int> leastWidths() const;
    void footersChanged();
    void selectQueryRow(int queryRow);
    void queryCurrentChanged(int queryRow);

    GridModel *model_;
    GridFooter *footer_ = nullptr;
    bool syncing_ = false;
    QVector<int> fittedLeast_;   // the least widths the columns were last fitted to
    int fittedWidth_ = -1;       // and the viewport's width then
    std::unique_ptr<ui::BusyCursor> loadBusy_;   // while the query says it is busy
};
