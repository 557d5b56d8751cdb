#pragma once

#include <QList>
#include <QString>
#include <vector>

class RowStore;

// The order loaded rows are put in, by some of their columns, as an ORDER BY gives it:
// empty (NULL) first, then numbers by value, then texts byte by byte, then blobs; rows
// equal in every key keep the order they were read in.
struct OrderKey {
    QString column;
    bool descending = false;
};
using RowOrder = QList<OrderKey>;

namespace row_order {

// The rows of s in order by the columns (of s), each ascending unless descending says
// so: the first element is the row that comes first.
std::vector<int> of(const RowStore &s, const std::vector<int> &columns, const std::vector<bool> &descending);

} // namespace row_order
