#include "core/base/collation.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unicode/ucol.h>

namespace collation {
namespace {

// The collator of QLocale(Chinese, China) as QCollator sets it up: the locale's default
// strength, normalisation on, punctuation not ignored, digits compared one by one.
UCollator *chinese()
{
    static const std::unique_ptr<UCollator, decltype(&ucol_close)> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *c = ucol_open("zh_CN", &status);
        if (U_FAILURE(status)) {
            qWarning("no Chinese collation (%s): lists sort by character codes", u_errorName(status));
            return std::unique_ptr<UCollator, decltype(&ucol_close)>(nullptr, &ucol_close);
        }
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(c, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        return std::unique_ptr<UCollator, decltype(&ucol_close)>(c, &ucol_close);
    }();
    return collator.get();
}

// Sort keys of all texts in one block: each ends in a zero byte and holds no other.
struct Keys {
    std::vector<uint8_t> bytes;
    std::vector<size_t> start;

    void add(UCollator *c, QByteArrayView utf8, std::vector<UChar> &utf16)
    {
        start.push_back(bytes.size());
        if (!c) {   // character codes: the text itself, zero bytes are impossible in UTF-8 text here
            bytes.insert(bytes.end(), utf8.begin(), utf8.end());
            std::replace(bytes.end() - utf8.size(), bytes.end(), uint8_t(0), uint8_t(1));
            bytes.push_back(0);
            return;
        }
        // Plain ASCII widens byte by byte; anything else goes through QString as before.
        const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char ch) { return uchar(ch) < 0x80; });
        const UChar *text;
        int32_t length;
        QString wide;
        if (ascii) {
            utf16.assign(utf8.begin(), utf8.end());
            text = utf16.data();
            length = int32_t(utf16.size());
        } else {
            wide = QString::fromUtf8(utf8);
            text = reinterpret_cast<const UChar *>(wide.utf16());
            length = int32_t(wide.size());
        }
        const size_t at = bytes.size();
        size_t room = 32 + size_t(length) * 4;
        for (;;) {
            bytes.resize(at + room);
            const int32_t n = ucol_getSortKey(c, text, length, bytes.data() + at, int32_t(room));
            if (size_t(n) <= room) {
                bytes.resize(at + size_t(n));
                return;
            }
            room = size_t(n);
        }
    }

    // Eight bytes of a key from offset on, big-endian, zeros past its end.
    quint64 chunk(quint32 i, size_t offset) const
    {
        const size_t begin = start[i] + offset;
        const size_t end = i + 1 < start.size() ? start[i + 1] : bytes.size();
        if (begin >= end)
            return 0;
        uint8_t b[8] = {};
        std::memcpy(b, bytes.data() + begin, std::min<size_t>(8, end - begin));
        return qFromBigEndian<quint64>(b);
    }
};

struct Item {
    quint64 chunk;
    quint32 index;
};

// Sorts items by their keys eight bytes at a time from offset on and hands out the
// ranks in that order.
void rankRun(const Keys &keys, Item *begin, Item *end, size_t offset, quint32 &rank, std::vector<quint32> &out)
{
    for (Item *i = begin; i != end; ++i)
        i->chunk = keys.chunk(i->index, offset);
    std::sort(begin, end, [](const Item &a, const Item &b) { return a.chunk < b.chunk; });
    for (Item *run = begin; run != end;) {
        Item *next = run + 1;
        while (next != end && next->chunk == run->chunk)
            ++next;
        // A chunk that ends in a zero holds the key's end: the keys of the run are equal.
        if (next - run == 1 || (run->chunk & 0xff) == 0) {
            ++rank;
            for (Item *i = run; i != next; ++i)
                out[i->index] = rank;
        } else {
            rankRun(keys, run, next, offset + 8, rank, out);
        }
        run = next;
    }
}

} // namespace

std::vector<quint32> ranks(qsizetype count, const std::function<QByteArrayView(qsizetype)> &text)
{
    UCollator *c = chinese();
    Keys keys;
    keys.start.reserve(size_t(count));
    keys.bytes.reserve(size_t(count) * 16);
    std::vector<UChar> utf16;
    for (qsizetype i = 0; i < count; ++i)
        keys.add(c, text(i), utf16);

    std::vector<Item> items(static_cast<size_t>(count));
    for (size_t i = 0; i < items.size(); ++i)
        items[i].index = quint32(i);
    std::vector<quint32> out(static_cast<size_t>(count));
    quint32 rank = 0;
    rankRun(keys, items.data(), items.data() + items.size(), 0, rank, out);
    return out;
}

std::vector<quint32> ranks(const std::vector<QByteArrayView> &texts)
{
    return ranks(qsizetype(texts.size()), [&texts](qsizetype i) { return texts[size_t(i)]; });
}

} // namespace collation
