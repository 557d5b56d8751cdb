/*
 * Writes and reads OLE2 compound files, the container of Excel 97-2003 workbooks. withOneStream
 * lays out a version 3 file in a fixed order: header, the stream's sectors, one directory sector,
 * the FAT sectors, then any DIFAT sectors, with the FAT chaining each region. Reader works the
 * other way: its constructor checks the header, gathers the FAT through the header's 109 slots and
 * the DIFAT chain, and reads the directory chain. stream() then finds a name among the root's
 * children and reads it from regular sectors or, below the cutoff, from the mini stream, which is
 * loaded on first use. Failures yield an empty optional rather than an exception.
 */
#include "core/workbook/compound_file.h"

#include <QVector>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace compound_file {
namespace {

constexpr int SectorSize = 512;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int HeaderDifat = 109;
constexpr int IdsPerSector = SectorSize / 4;

void put16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Builds one 128-byte directory entry: the name as UTF-16 code units cut to 31, and its byte
// length counting a terminating zero, so "Workbook" gives (8 + 1) * 2 = 18 while an empty name
// gives 0 for unused slots. Both siblings are set to none.
QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    const int chars = std::min(int(name.size()), 31);
    for (int i = 0; i < chars; ++i)
        put16(e, i * 2, name[i].unicode());
    put16(e, 64, quint16(name.isEmpty() ? 0 : (chars + 1) * 2));
    e[66] = char(type);
    e[67] = 1;   // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

QByteArray withOneStream(const QString &streamName, QByteArray stream)
{
    // Padding to 4096 bytes keeps the stream at the header's mini stream cutoff of 4096, so it
    // goes into regular sectors; a 100-byte stream is recorded with size 4096.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    // Rounds up to whole sectors: 5000 bytes take 10 sectors, and 120 zero bytes are appended.
    const int streamSectors = int((stream.size() + SectorSize - 1) / SectorSize);
    stream.append(QByteArray(streamSectors * SectorSize - stream.size(), '\0'));

    // Sectors: the stream, one directory sector, the FAT, the DIFAT. The FAT must
    // also cover its own sectors and the DIFAT's.
    int fat = 1, difat = 0;
    // The FAT and DIFAT sizes depend on each other, so they are recomputed until neither changes.
    // With 10 stream sectors, 1 directory and 1 FAT sector there are 12 sectors, which one FAT
    // sector of 128 ids covers, so the loop stops on its first check.
    for (;;) {
        const int total = streamSectors + 1 + fat + difat;
        const int needFat = (total + IdsPerSector - 1) / IdsPerSector;
        // Past the 109 FAT ids the header holds, each DIFAT sector lists 127 more and keeps its
        // last slot as a link; 110 FAT sectors need (1 + 126) / 127 = 1 DIFAT sector.
        const int needDifat = needFat > HeaderDifat ? (needFat - HeaderDifat + IdsPerSector - 2) / (IdsPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    // Sector ids count from the first sector after the header, so the stream starts at 0 and the
    // directory follows its last sector.
    const quint32 dirSector = quint32(streamSectors);
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + quint32(fat);

    QByteArray header(SectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(signature[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9);    // 512-byte sectors
    put16(header, 32, 6);    // 64-byte mini sectors
    // The header gives the FAT sector count, the directory's first sector, the mini stream cutoff
    // and no mini FAT chain; the DIFAT start is set only when DIFAT sectors exist.
    put32(header, 44, quint32(fat));
    put32(header, 48, dirSector);
    put32(header, 56, 4096);
    put32(header, 60, EndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difat ? firstDifat : EndOfChain);
    put32(header, 72, quint32(difat));
    // The first 109 FAT sector ids sit in the header, and unused slots are marked free.
    for (int i = 0; i < HeaderDifat; ++i)
        put32(header, 76 + i * 4, i < fat ? firstFat + quint32(i) : FreeSect);

    QByteArray dir;
    // The root has entry 1 as its only child and an empty mini stream; the two empty entries fill
    // out the 512-byte directory sector at 4 × 128 bytes.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    dir += dirEntry(streamName, 2, NoStream, 0, streamSize);
    dir += dirEntry(QString(), 0, NoStream, 0, 0);
    dir += dirEntry(QString(), 0, NoStream, 0, 0);

    QByteArray fatBytes(fat * SectorSize, '\0');
    // Every id starts free; then the stream's sectors chain 0 → 1 → ... → last, and the directory,
    // FAT and DIFAT sectors get their markers.
    for (int i = 0; i < fat * IdsPerSector; ++i)
        put32(fatBytes, i * 4, FreeSect);
    for (int i = 0; i < streamSectors; ++i)
        put32(fatBytes, i * 4, i + 1 < streamSectors ? quint32(i + 1) : EndOfChain);
    put32(fatBytes, int(dirSector) * 4, EndOfChain);
    for (int i = 0; i < fat; ++i)
        put32(fatBytes, int(firstFat + i) * 4, FatSect);
    for (int i = 0; i < difat; ++i)
        put32(fatBytes, int(firstDifat + i) * 4, DifSect);

    QByteArray difatBytes(difat * SectorSize, '\0');
    for (int i = 0; i < difat; ++i) {
        // Each DIFAT sector lists the FAT ids after the header's 109, 127 at a time, and its last
        // slot links the next DIFAT sector or ends the chain.
        for (int j = 0; j < IdsPerSector - 1; ++j) {
            const int n = HeaderDifat + i * (IdsPerSector - 1) + j;
            put32(difatBytes, i * SectorSize + j * 4, n < fat ? firstFat + quint32(n) : FreeSect);
        }
        put32(difatBytes, i * SectorSize + (IdsPerSector - 1) * 4,
              i + 1 < difat ? firstDifat + quint32(i + 1) : EndOfChain);
    }

    // The parts follow the sector order counted above, so sector n begins at byte (n + 1) * 512.
    return header + stream + dir + fatBytes + difatBytes;
}

namespace {

quint16 get16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

constexpr int DirEntrySize = 128;
constexpr int MiniSectorSize = 64;
constexpr quint8 StreamEntry = 2;
constexpr quint8 RootEntry = 5;

// A compound file read from its bytes. Any inconsistency leaves it invalid.
class Reader {
public:
    // Each step needs the previous one: the FAT needs the header's sector size and the directory
    // is read through the FAT; if any fails, valid_ stays false and every stream() call returns
    // nothing.
    explicit Reader(const QByteArray &file) : file_(file) { valid_ = readHeader() && readFat() && readDirectory(); }

    std::optional<QByteArray> stream(const QString &name)
    {
        if (!valid_)
            return std::nullopt;
        const int at = findInRoot(name);
        if (at < 0)
            return std::nullopt;
        const qsizetype entry = qsizetype(at) * DirEntrySize;
        const quint32 start = get32(dir_, entry + 116);
        // Version 4 keeps the upper half of the size in the next four bytes; for version 3 those
        // bytes are not read.
        quint64 size = get32(dir_, entry + 120);
        if (major_ >= 4)
            size |= quint64(get32(dir_, entry + 124)) << 32;
        // A size larger than the whole file can't be real and is refused before memory is reserved
        // for it.
        if (size > quint64(file_.size()))
            return std::nullopt;
        // Streams below the header's cutoff live in the mini stream; at or above it, in regular
        // sectors.
        if (size < miniCutoff_)
            return fromMiniStream(start, qsizetype(size));
        QByteArray out;
        if (!readChain(Table::Fat, start, qsizetype(size), out))
            return std::nullopt;
        return out;
    }

private:
    bool readHeader()
    {
        static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (file_.size() < SectorSize || std::memcmp(file_.constData(), signature, 8) != 0)
            return false;
        major_ = get16(file_, 26);
        const quint16 shift = get16(file_, 30);
        if (get16(file_, 28) != 0xFFFE || (shift != 9 && shift != 12) || get16(file_, 32) != 6)
            return false;
        sectorSize_ = 1 << shift;
        // The last sector may be short: it reads as padded with zeros.
        sectors_ = (file_.size() - 1) / sectorSize_;
        miniCutoff_ = get32(file_, 56);
        // A file no longer than its header has no sectors and is refused.
        return sectors_ > 0;
    }

    // The bytes of one sector; false when it lies outside the file.
    bool sector(quint32 id, QByteArray &into) const
    {
        if (id >= sectors_)
            return false;
        // Sector id maps to byte (id + 1) * sectorSize_, skipping the header, so id 0 starts at
        // 512 with 512-byte sectors.
        const qsizetype at = (qsizetype(id) + 1) * sectorSize_;
        const qsizetype have = std::min<qsizetype>(sectorSize_, file_.size() - at);
        into.append(file_.constData() + at, have);
        if (have < sectorSize_)
            into.append(QByteArray(sectorSize_ - have, '\0'));
        return true;
    }

    bool readFat()
    {
        const quint32 fatSectors = get32(file_, 44);
        // The claimed FAT count can't exceed the sectors in the file, which also bounds the id
        // list reserved below.
        if (fatSectors > sectors_)
            return false;
        QVector<quint32> fatIds;
        fatIds.reserve(fatSectors);
        for (int i = 0; i < HeaderDifat && quint32(fatIds.size()) < fatSectors; ++i)
            fatIds << get32(file_, 76 + i * 4);
        // Further FAT sectors are listed in the DIFAT chain, each sector ending in the next one's id.
        quint32 next = get32(file_, 68);
        const int perSector = sectorSize_ / 4 - 1;
        // guard counts DIFAT sectors read; more of them than the file holds means the chain loops,
        // and reading fails.
        for (qsizetype guard = 0; quint32(fatIds.size()) < fatSectors; ++guard) {
            QByteArray d;
            if (guard > sectors_ || !sector(next, d))
                return false;
            for (int i = 0; i < perSector && quint32(fatIds.size()) < fatSectors; ++i)
                fatIds << get32(d, i * 4);
            // The last four bytes of a DIFAT sector hold the next one's id; with 512-byte sectors
            // that leaves 127 FAT ids per sector.
            next = get32(d, perSector * 4);
        }
        QByteArray table;
        table.reserve(qsizetype(fatSectors) * sectorSize_);
        for (quint32 id : fatIds) {
            if (!sector(id, table))
                return false;
        }
        // fat_ maps each sector id to the next one in its chain.
        fat_ = ids(table);
        return true;
    }

    enum class Table { Fat, MiniFat };

    // Follows a chain of sectors from start, taking want bytes, or the whole chain
    // when want is negative. The mini FAT's sectors lie in the mini stream.
    bool readChain(Table which, quint32 start, qsizetype want, QByteArray &out) const
    {
        const bool mini = which == Table::MiniFat;
        const QVector<quint32> &table = mini ? miniFat_ : fat_;
        // Memory is reserved only when the length is known; a whole-chain read grows as it goes.
        if (want >= 0)
            out.reserve(want);
        quint32 id = start;
        // A chain passes each sector once: a sector seen again is a loop.
        std::vector<bool> seen(table.size(), false);
        while (want < 0 || out.size() < want) {
            if (id == EndOfChain)
                break;
            // An id past the table, or one already seen, fails the whole read, which keeps a
            // corrupt chain from looping.
            if (id >= quint32(table.size()) || seen[id])
                return false;
            seen[id] = true;
            if (mini) {
                const qsizetype at = qsizetype(id) * MiniSectorSize;
                // A mini sector must lie wholly inside the mini stream read from the root's chain.
                if (at + MiniSectorSize > miniStream_.size())
                    return false;
                out.append(miniStream_.constData() + at, MiniSectorSize);
            } else if (!sector(id, out)) {
                return false;
            }
            id = table[id];
        }
        // A chain ending short of want fails; the last sector's excess is cut, so a 100-byte
        // stream in one 512-byte sector keeps its first 100 bytes.
        if (want >= 0) {
            if (out.size() < want)
                return false;
            out.truncate(want);
        }
        return true;
    }

    // Reads little-endian 32-bit ids from the table; trailing bytes short of four are ignored.
    static QVector<quint32> ids(const QByteArray &table)
    {
        QVector<quint32> out(table.size() / 4);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = get32(table, i * 4);
        return out;
    }

    bool readDirectory()
    {
        // The directory chain is read whole, and entry 0 must be the root.
        if (!readChain(Table::Fat, get32(file_, 48), -1, dir_) || dir_.size() < DirEntrySize)
            return false;
        return quint8(dir_[66]) == RootEntry;
    }

    QString entryName(int at) const
    {
        const qsizetype e = qsizetype(at) * DirEntrySize;
        // The length counts bytes including the terminating zero, so 2 to 64 bytes give 0 to 31
        // characters; any other value reads as no name.
        const int bytes = get16(dir_, e + 64);
        if (bytes < 2 || bytes > 64)
            return QString();
        QString name(bytes / 2 - 1, Qt::Uninitialized);
        for (int i = 0; i < name.size(); ++i)
            name[i] = QChar(get16(dir_, e + i * 2));
        return name;
    }

    // The root's children form a tree through their left and right siblings.
    int findInRoot(const QString &name) const
    {
        // The entry count is capped at 2^24 so the seen flags stay bounded; entries past the cap
        // are never visited.
        const int entries = int(std::min<qsizetype>(dir_.size() / DirEntrySize, 1 << 24));
        QVector<bool> seen(entries, false);
        // Starts at the root's child and walks the sibling tree with an explicit stack; seen stops
        // cycles, and ids out of range, NoStream included, are skipped.
        QVector<quint32> pending{get32(dir_, 76)};
        while (!pending.isEmpty()) {
            const quint32 id = pending.takeLast();
            if (id >= quint32(entries) || seen[int(id)])
                continue;
            seen[int(id)] = true;
            const qsizetype e = qsizetype(id) * DirEntrySize;
            // Only stream entries match, and children of storages are never followed, so only the
            // root's own level is searched.
            if (quint8(dir_[e + 66]) == StreamEntry && entryName(int(id)).compare(name, Qt::CaseInsensitive) == 0)
                return int(id);
            pending << get32(dir_, e + 68) << get32(dir_, e + 72);
        }
        return -1;
    }

    std::optional<QByteArray> fromMiniStream(quint32 start, qsizetype size)
    {
        // An empty stream returns at once without loading the mini stream.
        if (size == 0)
            return QByteArray();
        // The root entry's chain is the mini stream; the mini FAT has a chain of its own.
        if (!miniRead_) {
            // The flag is set before the attempt, so a failed load isn't retried: miniStream_ and
            // miniFat_ stay empty and every later mini read fails its range check.
            miniRead_ = true;
            QByteArray table;
            // The root entry's size field holds the mini stream's length; only its low 32 bits are
            // read.
            const quint64 rootSize = get32(dir_, 120);
            if (rootSize > quint64(file_.size()) ||
                !readChain(Table::Fat, get32(dir_, 116), qsizetype(rootSize), miniStream_) ||
                !readChain(Table::Fat, get32(file_, 60), -1, table)) {
                miniStream_.clear();
                return std::nullopt;
            }
            miniFat_ = ids(table);
        }
        QByteArray out;
        if (!readChain(Table::MiniFat, start, size, out))
            return std::nullopt;
        return out;
    }

    // Only a reference is held, so the bytes must outlive the Reader; readStream keeps both inside
    // one expression.
    const QByteArray &file_;
    bool valid_ = false;
    quint16 major_ = 3;
    int sectorSize_ = SectorSize;
    qsizetype sectors_ = 0;
    quint32 miniCutoff_ = 4096;
    QVector<quint32> fat_;
    QByteArray dir_;
    bool miniRead_ = false;
    QByteArray miniStream_;
    QVector<quint32> miniFat_;
};

} // namespace

// A new Reader per call, so each lookup checks the header and reads the FAT and directory again.
std::optional<QByteArray> readStream(const QByteArray &file, const QString &streamName)
{
    return Reader(file).stream(streamName);
}

} // namespace compound_file
