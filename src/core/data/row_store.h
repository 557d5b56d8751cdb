#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The rows of a result, kept compactly for lists of a million rows: one record per
// row of a 64-bit cell per column (an integer, the bits of a real, or where a text
// lies) followed by a type byte per column; texts and blobs as UTF-8 bytes in a few
// blocks per column, where a short text that repeats (a name, a unit, a date) is
// stored once. A row's cells lie together, so a list read row by row in any order
// (a sorted grid, an export) touches little memory per row. Records and texts live
// in blocks of their own, so growing never copies what is stored.
class RowStore {
public:
    enum Type : quint8 { Null, Integer, Real, Text, Blob };

    explicit RowStore(int columns = 0);
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&) noexcept = default;

    int rowCount() const { return rows_; }
    int columnCount() const { return columnCount_; }

    // Loading: one append per column in their order, then endRow().
    void appendNull(int column);
    void appendInteger(int column, qint64 v);
    void appendReal(int column, double v);
    void appendText(int column, const char *utf8, qsizetype size);
    void appendBlob(int column, const char *bytes, qsizetype size);
    void endRow() { ++rows_; }
    // Loading is over: drops the lookup of repeated texts. Nothing is appended after.
    void finish();

    Type type(int row, int column) const { return Type(reinterpret_cast<const quint8 *>(record(row) + columnCount_)[column]); }
    bool isNull(int row, int column) const { return type(row, column) == Null; }
    qint64 integer(int row, int column) const { return record(row)[column]; }   // an Integer cell
    double real(int row, int column) const;                                     // a Real cell
    // The bytes of a Text or Blob cell; valid while the store lives.
    QByteArrayView bytes(int row, int column) const { return textAt(columns_[size_t(column)], record(row)[column]); }
    // Where a Text or Blob cell lies: two cells with the same place hold the same bytes
    // (the same text may still lie in two places).
    qint64 place(int row, int column) const { return record(row)[column]; }
    // Whether every short text of the column that repeats lies in one place; when not,
    // its texts hardly repeat (card numbers, phones).
    bool sharesTexts(int column) const { return columns_[size_t(column)].sharing; }
    // The value as the query gives it: qlonglong, double, QString, QByteArray or null.
    QVariant value(int row, int column) const;

    void removeRow(int row);
    // Puts the rows in another order: order[i] is the row that becomes row i (each row
    // once). Texts stay where they lie.
    void reorder(const std::vector<int> &order);

private:
    static constexpr int BlockShift = 10;            // 1024 records a block
    static constexpr int BlockRows = 1 << BlockShift;

    struct Column {
        // Each text: its length (7 bits a byte), then its bytes; a place is the chunk's
        // number (high 32 bits) and where in the chunk the text starts.
        std::vector<std::unique_ptr<char[]>> chunks;
        qsizetype lastSize = 0;       // of the last chunk
        qsizetype lastUsed = 0;
        std::vector<qint64> shared;   // open hash of the short texts stored so far (their places)
        qsizetype sharedCount = 0;
        bool sharing = true;
    };

    const qint64 *record(int row) const
    {
        return blocks_[size_t(row >> BlockShift)].get() + qsizetype(row & (BlockRows - 1)) * stride_;
    }
    qint64 *record(int row) { return const_cast<qint64 *>(std::as_const(*this).record(row)); }
    static QByteArrayView textAt(const Column &c, qint64 place);
    void put(int column, qint64 cell, Type type);
    qint64 store(Column &c, const char *data, qsizetype size, bool share);
    qint64 findShared(const Column &c, QByteArrayView text, size_t hash) const;

    int columnCount_ = 0;
    qsizetype stride_ = 0;            // 64-bit words a record: the cells, then the type bytes
    std::vector<std::unique_ptr<qint64[]>> blocks_;
    std::vector<Column> columns_;
    int rows_ = 0;
};
