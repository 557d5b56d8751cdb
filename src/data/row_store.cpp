/*
 * Fills and reads the column-wise RowStore. Each append writes one cell and one type byte to its
 * column; text and blob bytes go into the column's byte block behind a length prefix, and the cell
 * keeps the prefix's offset. Short texts are first looked up in the column's open hash of offsets,
 * so a repeated text reuses the earlier offset. A column whose texts rarely repeat stops looking
 * up, and finish() frees every hash and ends sharing for later appends.
 */
#include "data/row_store.h"

#include <QHashFunctions>
#include <cstring>

namespace {

// Texts up to this length are looked up before they are stored.
constexpr qsizetype ShortText = 64;
// A column whose short texts hardly repeat (card numbers, phones) stops looking them up
// once it holds this many different ones and they are more than half of its rows.
constexpr qsizetype SharedLimit = 65536;

// The length is written low 7 bits first, the top bit marking that another byte follows: 300 is
// stored as 0xAC 0x02 and read back as 44 + (2 << 7).
QByteArrayView decode(const QByteArray &bytes, qint64 place)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + place;
    qsizetype size = 0;
    for (int shift = 0;; shift += 7) {
        const uchar b = *p++;
        size |= qsizetype(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    return QByteArrayView(reinterpret_cast<const char *>(p), size);
}

} // namespace

// A negative count gives a store with no columns.
RowStore::RowStore(int columns) : columns_(size_t(std::max(columns, 0))) {}

void RowStore::appendNull(int column)
{
    Column &c = columns_[column];
    c.cells.append(0);
    c.types.append(Null);
}

void RowStore::appendInteger(int column, qint64 v)
{
    Column &c = columns_[column];
    c.cells.append(v);
    c.types.append(Integer);
}

void RowStore::appendReal(int column, double v)
{
    Column &c = columns_[column];
    qint64 bits;
    // The double's bits go into the cell unchanged; memcpy avoids reading them through a pointer
    // of another type.
    std::memcpy(&bits, &v, sizeof bits);
    c.cells.append(bits);
    c.types.append(Real);
}

void RowStore::appendText(int column, const char *utf8, qsizetype size)
{
    Column &c = columns_[column];
    c.cells.append(store(c, utf8, size, true));
    c.types.append(Text);
}

void RowStore::appendBlob(int column, const char *bytes, qsizetype size)
{
    Column &c = columns_[column];
    c.cells.append(store(c, bytes, size, false));
    c.types.append(Blob);
}

qint64 RowStore::findShared(Column &c, QByteArrayView text, size_t hash) const
{
    // Linear probing on a power-of-two size, so masking wraps the index; the table is kept at most
    // half full, so an empty slot always ends the probe.
    const size_t mask = c.shared.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const qint64 place = c.shared[i];
        // Returns the slot of the equal text, or of the first empty one, where the caller then
        // records the new text.
        if (place < 0 || decode(c.bytes, place) == text)
            return qint64(i);
    }
}

qint64 RowStore::store(Column &c, const char *data, qsizetype size, bool share)
{
    const QByteArrayView text(data, size);
    // Blobs, long texts and columns that have stopped sharing skip the hash and always append new
    // bytes.
    const bool lookUp = share && c.sharing && size <= ShortText;
    size_t hash = 0;
    qint64 slot = -1;
    if (lookUp) {
        if (c.shared.empty())
            c.shared.assign(1024, -1);
        hash = qHash(text);
        slot = findShared(c, text, hash);
        if (c.shared[size_t(slot)] >= 0)
            return c.shared[size_t(slot)];
    }
    // The place is the offset of the length prefix, which decode() expects.
    const qint64 place = c.bytes.size();
    for (quint64 n = quint64(size);; n >>= 7) {
        c.bytes.append(char((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
        if (n <= 0x7f)
            break;
    }
    c.bytes.append(data, size);
    if (!lookUp)
        return place;

    c.shared[size_t(slot)] = place;
    // rows_ counts only ended rows. Example: 70000 distinct texts after 100000 rows gives 140000 >
    // 100000, so sharing stops and later repeats are stored again.
    if (++c.sharedCount > SharedLimit && c.sharedCount * 2 > rows_) {
        c.sharing = false;
        std::vector<qint64>().swap(c.shared);
    } else if (size_t(c.sharedCount) * 2 > c.shared.size()) {
        // Growing doubles the table and reinserts each place by rehashing its text, since a slot
        // depends on the table size.
        std::vector<qint64> old(c.shared.size() * 2, -1);
        old.swap(c.shared);
        for (qint64 p : old) {
            if (p >= 0) {
                const QByteArrayView t = decode(c.bytes, p);
                c.shared[size_t(findShared(c, t, qHash(t)))] = p;
            }
        }
    }
    return place;
}

void RowStore::finish()
{
    for (Column &c : columns_) {
        c.cells.squeeze();
        c.types.squeeze();
        c.bytes.squeeze();
        // With no hash and sharing off, any later append stores its text anew.
        std::vector<qint64>().swap(c.shared);
        c.sharing = false;
    }
}

double RowStore::real(int row, int column) const
{
    double v;
    const qint64 bits = columns_[column].cells[row];
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QByteArrayView RowStore::bytes(int row, int column) const
{
    const Column &c = columns_[column];
    return decode(c.bytes, c.cells[row]);
}

QVariant RowStore::value(int row, int column) const
{
    switch (type(row, column)) {
    case Integer:
        return QVariant(qlonglong(integer(row, column)));
    case Real:
        return QVariant(real(row, column));
    case Text:
        return QVariant(QString::fromUtf8(bytes(row, column)));
    case Blob:
        return QVariant(bytes(row, column).toByteArray());
    case Null:
        break;
    }
    return QVariant();
}

void RowStore::removeRow(int row)
{
    // The row's bytes stay in each column's block; only its cells and types go, so row must be a
    // valid index.
    for (Column &c : columns_) {
        c.cells.remove(row);
        c.types.remove(row);
    }
    --rows_;
}
