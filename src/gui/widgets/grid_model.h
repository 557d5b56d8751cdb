#pragma once

#include "gui/widgets/data_grid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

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
    // Texts one of which is as wide as the column's widest shown value would be with
    // every digit "0". A Money, Date or Time column has one ("-00000000.00",
    // "0000/00/00"): an amount's from the largest magnitude and the most decimals, a
    // date's or time's from its longest form. A whole text column has each form of
    // its texts ("00000000000", "新卡充值"), none when it holds too many forms to be
    // anything but free text. Other columns and a Money column without amounts have
    // none. Made with the footers.
    QStringList widestShapes(int column) const { return widest_.value(column); }

    void reload();                     // the query was opened or closed
    void removeQueryRow(int queryRow); // the query dropped that row (already gone from it)

    // The text shown for a footer sum that leaves Money's range.
    static QString overflowText() { return QStringLiteral("溢出"); }

signals:
    void footersChanged();   // also when the widest amounts changed

private:
    // One column's values made ready for sorting: empty cells first, then by key
    // (a Money amount, or the rank of a text in the Chinese collation).
    struct SortColumn {
        std::vector<quint32> rank;     // a text column: 0 for an empty cell
        std::vector<quint64> amount;   // a Money column: the amounts in order
        std::vector<quint8> present;   // a Money column: 0 for an empty cell

        bool presentAt(size_t row) const { return rank.empty() ? present[row] != 0 : rank[row] != 0; }
        quint64 keyAt(size_t row) const { return rank.empty() ? amount[row] : rank[row]; }
        void removeRow(size_t row);
    };

    void resolveFields();
    void applySort();
    void rebuildInverse();
    void computeFooters();
    void dropCaches();
    const SortColumn &sortColumn(int column);
    SortColumn makeSortColumn(int column) const;

    Query *query_ = nullptr;
    QList<GridColumn> columns_;
    QVector<int> fieldIndex_;          // query column of each grid column, -1 when absent
    QVector<int> order_;               // grid row -> query row
    QVector<int> inverse_;             // query row -> grid row
    QList<DataGrid::SortKey> keys_;
    QStringList footers_;
    QList<QStringList> widest_;
    // Per grid column: its sort keys once it was sorted by (until the next load), and
    // the texts shown for stored dates, which are slow to format.
    std::vector<std::unique_ptr<SortColumn>> sortColumns_;
    mutable std::vector<QHash<qint64, QString>> shownTexts_;
};
