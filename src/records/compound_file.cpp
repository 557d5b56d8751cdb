/*
 * Builds a whole compound file in memory around one stream. The sectors are laid out in this
 * order: the 512-byte header, the stream from sector 0, one directory sector, the FAT sectors,
 * then the DIFAT sectors. A loop first finds how many FAT and DIFAT sectors are needed. Every
 * sector number is then fixed, and the header, directory, FAT and DIFAT are filled to match those
 * numbers.
 */
#include "records/compound_file.h"

#include <QtEndian>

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

// Builds one 128-byte directory entry. The name is written as UTF-16 for up to 31 characters, and
// the length field counts bytes including the terminator, so "Workbook" gives 18. An empty name
// gives 0.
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
    // Padding to the 4096-byte cutoff written at header offset 56 keeps the stream in regular
    // sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    // Rounds up to whole sectors: 5000 bytes give 10 sectors, padded to 5120.
    const int streamSectors = int((stream.size() + SectorSize - 1) / SectorSize);
    stream.append(QByteArray(streamSectors * SectorSize - stream.size(), '\0'));

    // Sectors: the stream, one directory sector, the FAT, the DIFAT. The FAT must
    // also cover its own sectors and the DIFAT's.
    int fat = 1, difat = 0;
    // Repeats until the counts stop changing, because adding FAT or DIFAT sectors can raise the
    // count they must cover. A 4096-byte stream gives 8 + 1 + 1 = 10 sectors, one FAT sector is
    // enough, and the loop stops on its first pass.
    for (;;) {
        const int total = streamSectors + 1 + fat + difat;
        const int needFat = (total + IdsPerSector - 1) / IdsPerSector;
        // The header lists 109 FAT sectors, and each DIFAT sector lists 127 more, so this is the
        // ceiling of the overflow divided by 127.
        const int needDifat = needFat > HeaderDifat ? (needFat - HeaderDifat + IdsPerSector - 2) / (IdsPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    // Sector numbers exclude the header, so sector 0 is the stream's first sector.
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
    put32(header, 44, quint32(fat));
    put32(header, 48, dirSector);
    put32(header, 56, 4096);
    // There is no mini FAT, so its chain is empty and its sector count is 0.
    put32(header, 60, EndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difat ? firstDifat : EndOfChain);
    put32(header, 72, quint32(difat));
    // The header's 109 slots hold the first FAT sectors, and unused slots are marked free.
    for (int i = 0; i < HeaderDifat; ++i)
        put32(header, 76 + i * 4, i < fat ? firstFat + quint32(i) : FreeSect);

    QByteArray dir;
    // The root entry's child is entry 1, the stream, which starts at sector 0 with its unpadded
    // size.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    dir += dirEntry(streamName, 2, NoStream, 0, streamSize);
    // The two empty entries bring the directory to 4 × 128 = 512 bytes, one sector.
    dir += dirEntry(QString(), 0, NoStream, 0, 0);
    dir += dirEntry(QString(), 0, NoStream, 0, 0);

    QByteArray fatBytes(fat * SectorSize, '\0');
    // Every slot starts free, and only the sectors used are then chained or marked.
    for (int i = 0; i < fat * IdsPerSector; ++i)
        put32(fatBytes, i * 4, FreeSect);
    for (int i = 0; i < streamSectors; ++i)
        put32(fatBytes, i * 4, i + 1 < streamSectors ? quint32(i + 1) : EndOfChain);
    // The directory is a one-sector chain.
    put32(fatBytes, int(dirSector) * 4, EndOfChain);
    for (int i = 0; i < fat; ++i)
        put32(fatBytes, int(firstFat + i) * 4, FatSect);
    for (int i = 0; i < difat; ++i)
        put32(fatBytes, int(firstDifat + i) * 4, DifSect);

    QByteArray difatBytes(difat * SectorSize, '\0');
    for (int i = 0; i < difat; ++i) {
        // Each DIFAT sector holds 127 FAT sector numbers after the header's 109. Its last slot
        // links to the next DIFAT sector or ends the chain.
        for (int j = 0; j < IdsPerSector - 1; ++j) {
            const int n = HeaderDifat + i * (IdsPerSector - 1) + j;
            put32(difatBytes, i * SectorSize + j * 4, n < fat ? firstFat + quint32(n) : FreeSect);
        }
        put32(difatBytes, i * SectorSize + (IdsPerSector - 1) * 4,
              i + 1 < difat ? firstDifat + quint32(i + 1) : EndOfChain);
    }

    // The parts are concatenated in the order of the sector numbers given above.
    return header + stream + dir + fatBytes + difatBytes;
}

} // namespace compound_file
