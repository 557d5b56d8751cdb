#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// The rows of a result, kept compactly for lists of a million rows: per column one
// 64-bit cell per row (an integer, the bits of a real, or where a text lies) and one
// type byte; texts and blobs as UTF-8 bytes in one block per column, where a short
// text that repeats (a name, a unit, a date) is stored once.
class RowStore {
public:
    enum Type : quint8 { Null, Integer, Real, Text, Blob };

    explicit RowStore(int columns = 0);

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }

    // Loading: one append per column, then endRow().
    void appendNull(int column);
    void appendInteger(int column, qint64 v);
    void appendReal(int column, double v);
    void appendText(int column, const char *utf8, qsizetype size);
    void appendBlob(int column, const char *bytes, qsizetype size);
    void endRow() { ++rows_; }
    // Loading is over: gives back what growing left spare.
    void finish();

    Type type(int row, int column) const { return Type(columns_[column].types[row]); }
    bool isNull(int row, int column) const { return type(row, column) == Null; }
    qint64 integer(int row, int column) const { return columns_[column].cells[row]; }   // an Integer cell
    double real(int row, int column) const;                                               // a Real cell
    // The bytes of a Text or Blob cell; valid while the store lives.
    QByteArrayView bytes(int row, int column) const;
    // Where a Text or Blob cell lies: two cells with the same place hold the same bytes
    // (the same text may still lie in two places).
    qint64 place(int row, int column) const { return columns_[column].cells[row]; }
    // The value as the query gives it: qlonglong, double, QString, QByteArray or null.
    QVariant value(int row, int column) const;

    void removeRow(int row);

private:
    struct Column {
        QList<qint64> cells;
        QList<quint8> types;
        QByteArray bytes;             // each text: its length (7 bits a byte), then its bytes
        std::vector<qint64> shared;   // open hash of the short texts stored so far (their places)
        qsizetype sharedCount = 0;
        bool sharing = true;
    };
    qint64 store(Column &c, const char *data, qsizetype size, bool share);
    qint64 findShared(Column &c, QByteArrayView text, size_t hash) const;

    std::vector<Column> columns_;
    int rows_ = 0;
};
