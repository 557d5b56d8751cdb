/*
 * Keeps loaded result rows in memory as fixed-size records held in blocks, each record one qint64
 * per column followed by the columns' type bytes, eight to a qint64. Texts and blobs sit outside
 * the record: each column appends them, with a 7-bit length prefix, to its own chunks, and the
 * cell keeps their place as chunk index in the high 32 bits and offset in the low 32. While rows
 * are appended, a column's short texts are looked up in a hash table so a repeated one is stored
 * once; finish() drops those tables. Each row must be appended column 0 first, since that call
 * opens a new block.
 */
#include "core/data/row_store.h"

#include <QHashFunctions>
#include <cstring>
#include <vector>

namespace {

// Texts up to this length are looked up before they are stored.
constexpr qsizetype ShortText = 64;
// A column whose short texts hardly repeat (card numbers, phones) stops looking them up
// once it holds this many different ones and they are more than half of its rows.
constexpr qsizetype SharedLimit = 65536;
// Text chunks start small (a list of a few rows stays small) and double up to this.
constexpr qsizetype FirstChunk = 4096;
// Chunk sizes go 4096, 8192 and so on up to 1048576, then stay there.
constexpr qsizetype LargestChunk = 1 << 20;

// Bytes the 7-bit length prefix takes: 100 needs 1, 200 needs 2, 16384 needs 3.
qsizetype lengthSize(qsizetype n)
{
    qsizetype bytes = 1;
    for (; n > 0x7f; n >>= 7)
        ++bytes;
    return bytes;
}

} // namespace

// Example: 5 columns take 5 + (5 + 7) / 8 = 6 qint64s per record, 9 columns take 9 + 2 = 11.
RowStore::RowStore(int columns)
    : columnCount_(std::max(columns, 0)), stride_(columnCount_ + (columnCount_ + 7) / 8), columns_(size_t(columnCount_))
{
}

QByteArrayView RowStore::textAt(const Column &c, qint64 place)
{
    // place >> 32 picks the chunk and the low 32 bits the offset; the prefix is read low 7 bits
    // first, a set high bit meaning another byte follows.
    const auto *p = reinterpret_cast<const uchar *>(c.chunks[size_t(place >> 32)].get()) + (place & 0xffffffff);
    qsizetype size = 0;
    for (int shift = 0;; shift += 7) {
        const uchar b = *p++;
        size |= qsizetype(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    return QByteArrayView(reinterpret_cast<const char *>(p), size);
}

void RowStore::put(int column, qint64 cell, Type type)
{
    // The first cell of a row opens its record; the types of a new block start as Null.
    if (column == 0 && (rows_ & (BlockRows - 1)) == 0) {
        blocks_.emplace_back(new qint64[size_t(BlockRows * stride_)]);
        std::memset(blocks_.back().get(), 0, size_t(BlockRows * stride_) * sizeof(qint64));
    }
    qint64 *r = record(rows_);
    r[column] = cell;
    // The type bytes start right after the column values, at r + columnCount_.
    reinterpret_cast<quint8 *>(r + columnCount_)[column] = type;
}

void RowStore::appendNull(int column) { put(column, 0, Null); }
void RowStore::appendInteger(int column, qint64 v) { put(column, v, Integer); }

void RowStore::appendReal(int column, double v)
{
    qint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(column, bits, Real);
}

void RowStore::appendText(int column, const char *utf8, qsizetype size)
{
    put(column, store(columns_[size_t(column)], utf8, size, true), Text);
}

void RowStore::appendBlob(int column, const char *bytes, qsizetype size)
{
    put(column, store(columns_[size_t(column)], bytes, size, false), Blob);
}

qint64 RowStore::findShared(const Column &c, QByteArrayView text, size_t hash) const
{
    // Linear probing over a power-of-two table; it gives the slot holding an equal text or the
    // first empty (-1) slot, and an empty one exists because the table grows at half full.
    const size_t mask = c.shared.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const qint64 place = c.shared[i];
        if (place < 0 || textAt(c, place) == text)
            return qint64(i);
    }
}

qint64 RowStore::store(Column &c, const char *data, qsizetype size, bool share)
{
    const QByteArrayView text(data, size);
    // Blobs are never shared; texts only while the column still shares and at most 64 bytes long.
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

    const qsizetype need = lengthSize(size) + size;
    // A new chunk is taken when the current one has too little room; a value longer than the chunk
    // size gets a chunk of exactly its own length.
    if (c.chunks.empty() || c.lastSize - c.lastUsed < need) {
        c.lastSize = std::max(need, c.chunks.empty() ? FirstChunk : std::min(c.lastSize * 2, LargestChunk));
        c.chunks.emplace_back(new char[size_t(c.lastSize)]);
        c.lastUsed = 0;
    }
    const qint64 place = (qint64(c.chunks.size() - 1) << 32) | c.lastUsed;
    char *p = c.chunks.back().get() + c.lastUsed;
    for (quint64 n = quint64(size);; n >>= 7) {
        *p++ = char((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
        if (n <= 0x7f)
            break;
    }
    if (size > 0)
        std::memcpy(p, data, size_t(size));
    c.lastUsed += need;
    if (!lookUp)
        return place;

    c.shared[size_t(slot)] = place;
    // rows_ counts the rows appended so far, so a column gives up sharing once it holds more than
    // 65536 distinct short texts and they outnumber half its rows; texts already stored stay where
    // they are.
    if (++c.sharedCount > SharedLimit && c.sharedCount * 2 > rows_) {
        c.sharing = false;
        std::vector<qint64>().swap(c.shared);
    } else if (size_t(c.sharedCount) * 2 > c.shared.size()) {
        std::vector<qint64> old(c.shared.size() * 2, -1);
        old.swap(c.shared);
        for (qint64 kept : old) {
            if (kept >= 0) {
                const QByteArrayView t = textAt(c, kept);
                c.shared[size_t(findShared(c, t, qHash(t)))] = kept;
            }
        }
    }
    return place;
}

void RowStore::finish()
{
    for (Column &c : columns_)
        std::vector<qint64>().swap(c.shared);
}

double RowStore::real(int row, int column) const
{
    double v;
    std::memcpy(&v, record(row) + column, sizeof v);
    return v;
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
    // Every later record moves up by one, across the blocks.
    const size_t recordBytes = size_t(stride_) * sizeof(qint64);
    for (int r = row; r < rows_ - 1;) {
        // blockEnd is the first row of the next block, or the last row; records up to it shift
        // within the block, then the next block's first record moves into this block's last slot.
        const int blockEnd = std::min(((r >> BlockShift) + 1) << BlockShift, rows_ - 1);
        std::memmove(record(r), record(r + 1), size_t(blockEnd - r - 1) * recordBytes);
        std::memcpy(record(blockEnd - 1), record(blockEnd), recordBytes);
        r = blockEnd;
    }
    --rows_;
    // The freed last record is zeroed so its types read Null; a block left empty is released, and
    // put() opens a new one at the next row's column 0.
    std::memset(record(rows_), 0, recordBytes);
    if ((rows_ & (BlockRows - 1)) == 0)
        blocks_.pop_back();
}

void RowStore::reorder(const std::vector<int> &order)
{
    // Cycle by cycle, with one record aside: no second copy of the rows.
    const size_t recordBytes = size_t(stride_) * sizeof(qint64);
    std::vector<qint64> aside(static_cast<size_t>(stride_));
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        // order[at] names the row that goes to position at; rows already placed or staying where
        // they are are skipped.
        if (placed[start] || size_t(order[start]) == start)
            continue;
        std::memcpy(aside.data(), record(int(start)), recordBytes);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            // Example: order {2,0,1} sets row 0 aside, copies row 2 to 0 and row 1 to 2, then
            // writes the aside row at 1.
            if (from == start) {
                std::memcpy(record(int(at)), aside.data(), recordBytes);
                break;
            }
            std::memcpy(record(int(at)), record(int(from)), recordBytes);
            at = from;
        }
    }
}
