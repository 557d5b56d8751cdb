#pragma once

#include "ui/data_grid.h"

#include <QAbstractTableModel>
#include <QStringList>

// The rows of a query as the grid shows them: a permutation over the query's
// loaded rows (so sorting never copies a row) and the footer texts.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return columns_; }
    void setQuery(Query *query);
    Query *query() const { return query_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, int column) const;
    int queryRow(int row) const { return row >= 0 && row < order_.size() ? order_[row] : -1; }
    int gridRow(int queryRow) const
    {
        return queryRow >= 0 && queryRow < inverse_.size() ? inverse_[queryRow] : -1;
    }

    void sortBy(const QList<DataGrid::SortKey> &keys);
    const QList<DataGrid::SortKey> &sortKeys() const { return keys_; }
    QString footerText(int column) const { return footers_.value(column); }

    void reload();                     // the query was opened or closed
    void removeQueryRow(int queryRow); // the query dropped that row (already gone from it)

signals:
    void footersChanged();

private:
    void resolveFields();
    void applySort();
    void rebuildInverse();
    void computeFooters();

    Query *query_ = nullptr;
    QList<GridColumn> columns_;
    QVector<int> fieldIndex_;          // query column of each grid column, -1 when absent
    QVector<int> order_;               // grid row -> query row
    QVector<int> inverse_;             // query row -> grid row
    QList<DataGrid::SortKey> keys_;
    QStringList footers_;
};
