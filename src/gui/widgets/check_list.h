#pragma once

#include "gui/widgets/data_grid.h"

#include <QTableView>
#include <QSet>
#include <QVariantList>
#include <vector>

class GridModel;
class Query;
class CheckModel;

// A list with a tick in front of each row, bound to one query of the data module
// and described by GridColumn like the data grid (read-only, in the query's order).
// A tick belongs to the record, known by its id column: when the query runs again
// (a new search), the records it still lists keep their ticks and the others lose
// them, so what is ticked is always something the list shows. Its columns share
// the width as the data grid's do (column_fit).
class CheckList : public QTableView {
    Q_OBJECT
public:
    explicit CheckList(QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    // idField names the query column that tells records apart.
    void setQuery(Query *query, const QString &idField = QStringLiteral("id"));
    Query *query() const;

    int rowCount() const;
    QString cellText(int row, int column) const;

    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    int checkedCount() const { return checkedCount_; }
    // The ticked rows (query rows), in list order.
    QList<int> checkedRows() const;

signals:
    // A tick changed, by the operator or by the program.
    void checkedChanged();
    // The operator clicked a row (anywhere on it).
    void rowClicked(int row);

private:
    friend class CheckModel;
    void reload();
    void fitColumns();

    GridModel *rows_;
    CheckModel *model_;
    QString idField_;
    std::vector<char> ticks_;   // one per query row
    QVariantList previousIds_;  // id of each query row, to carry ticks over a reload
    QSet<QString> carried_;     // ticked ids while the query is closed
    int checkedCount_ = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
