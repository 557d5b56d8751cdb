#include "core/data/row_order.h"

#include "core/data/row_store.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace row_order {
namespace {

// One cell as its order needs it, a column's cells side by side: comparing two rows
// reads two small entries, not two records and their texts.
struct Cell {
    qint64 value;   // an integer, the bits of a real, or the rank of a text or blob
    quint8 kind;    // 0 empty, 1 number, 2 text, 3 blob
    bool real;
};

quint8 kindOf(RowStore::Type t)
{
    switch (t) {
    case RowStore::Null:
        return 0;
    case RowStore::Integer:
    case RowStore::Real:
        return 1;
    case RowStore::Text:
        return 2;
    case RowStore::Blob:
        return 3;
    }
    return 0;
}

long double number(const Cell &c)
{
    if (!c.real)
        return static_cast<long double>(c.value);
    double d;
    std::memcpy(&d, &c.value, sizeof d);
    return d;
}

int compare(const Cell &x, const Cell &y)
{
    if (x.kind != y.kind)
        return x.kind < y.kind ? -1 : 1;
    if (x.kind == 1 && (x.real || y.real)) {
        const long double a = number(x), b = number(y);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return x.value < y.value ? -1 : x.value > y.value ? 1 : 0;
}

// The column's cells; a text's or blob's value is its rank among the column's texts
// (blobs), equal bytes equal ranks. A text that repeats lies once, so the bytes are
// compared once per place, not once per row.
std::vector<Cell> cellsOf(const RowStore &s, int column)
{
    const int n = s.rowCount();
    std::vector<Cell> cells(static_cast<size_t>(n));
    struct Placed {
        qint64 place;
        int row;
    };
    std::vector<Placed> placed;
    for (int r = 0; r < n; ++r) {
        const RowStore::Type t = s.type(r, column);
        cells[size_t(r)] = {t == RowStore::Null ? 0 : s.place(r, column), kindOf(t), t == RowStore::Real};
        if (t == RowStore::Text || t == RowStore::Blob)
            placed.push_back({s.place(r, column), r});
    }
    if (placed.empty())
        return cells;
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.place < b.place; });
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const Placed &a, const Placed &b) { return a.place == b.place; }),
                 placed.end());
    // The places by their bytes; the kind is the same for every row of a place.
    std::vector<size_t> byBytes(placed.size());
    std::iota(byBytes.begin(), byBytes.end(), size_t(0));
    auto bytesOf = [&](size_t i) { return s.bytes(placed[i].row, column); };
    std::sort(byBytes.begin(), byBytes.end(), [&](size_t a, size_t b) { return bytesOf(a).compare(bytesOf(b)) < 0; });
    std::vector<qint64> rankOfPlace(placed.size());
    qint64 rank = 0;
    for (size_t i = 0; i < byBytes.size(); ++i) {
        if (i > 0 && bytesOf(byBytes[i - 1]) != bytesOf(byBytes[i]))
            ++rank;
        rankOfPlace[byBytes[i]] = rank;
    }
    for (Cell &c : cells) {
        if (c.kind < 2)
            continue;
        const auto at = std::lower_bound(placed.begin(), placed.end(), c.value,
                                         [](const Placed &p, qint64 place) { return p.place < place; });
        c.value = rankOfPlace[size_t(at - placed.begin())];
    }
    return cells;
}

} // namespace

std::vector<int> of(const RowStore &s, const std::vector<int> &columns, const std::vector<bool> &descending)
{
    std::vector<std::vector<Cell>> cells;
    cells.reserve(columns.size());
    for (int column : columns)
        cells.push_back(cellsOf(s, column));
    std::vector<int> order(static_cast<size_t>(s.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    auto before = [&](int a, int b) {
        for (size_t k = 0; k < cells.size(); ++k) {
            if (const int c = compare(cells[k][size_t(a)], cells[k][size_t(b)]))
                return descending[k] ? c > 0 : c < 0;
        }
        return false;
    };
    // A ledger written day by day is read in order already.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

} // namespace row_order
