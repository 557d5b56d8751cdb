/*
 * Builds compound files that hold a single stream with compound_file::withOneStream and reads the
 * stream back with compound_file::readStream. It then damages the FAT, the directory chain or a
 * directory entry's size, or cuts the file short, and expects reading to fail. The helpers work on
 * the raw bytes: a 512-byte header followed by 512-byte sectors, with little-endian 32-bit fields.
 */
#include "core/workbook/compound_file.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

namespace {
QByteArray randomBytes(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so a failing row can be repeated.
    QRandomGenerator random(7);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(random.bounded(256));
    return b;
}

quint32 get32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// The FAT entry of a sector in a file of 512-byte sectors whose FAT sectors the header lists.
qsizetype fatEntryAt(const QByteArray &file, quint32 sector)
{
    const quint32 fatSector = get32(file, 76 + 4 * (sector / 128));
    // A 512-byte FAT sector holds 128 four-byte entries, and the header fills the first 512 bytes.
    // So sector 3 is entry 3 of the FAT sector listed at header offset 76, found at (that sector +
    // 1) * 512 + 12.
    return (qsizetype(fatSector) + 1) * 512 + (sector % 128) * 4;
}
} // namespace

class CompoundFileTest : public QObject {
    Q_OBJECT
private slots:
    // Short streams are padded, long ones need more FAT sectors than the header
    // lists, so their FAT is found through the DIFAT chain.
    void streamsReadBackWhole_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("one sector") << qsizetype(512);
        QTest::newRow("beyond the header's FAT sectors") << qsizetype(109 * 128 * 512 + 1);
        // 237 * 128 sectors of data need more than the 236 FAT sectors that the header's 109 and
        // one DIFAT sector's 127 can list.
        QTest::newRow("two DIFAT sectors") << qsizetype(237 * 128 * 512 + 1000);
    }
    void streamsReadBackWhole()
    {
        QFETCH(qsizetype, size);
        const QByteArray stream = randomBytes(size);
        const QByteArray file = compound_file::withOneStream(QStringLiteral("Workbook"), stream);
        const auto back = compound_file::readStream(file, QStringLiteral("WORKBOOK"));
        QVERIFY(back);
        // Streams under 4096 bytes come back padded to 4096 bytes, so only the first size bytes
        // are compared. The name lookup ignores Latin case, so WORKBOOK finds Workbook.
        QCOMPARE(back->size(), std::max<qsizetype>(size, 4096));
        QVERIFY(back->left(size) == stream);
        QVERIFY(!compound_file::readStream(file, QStringLiteral("Book")));
    }

    void damagedChainsAreRefused_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("a stream's chain loops") << 0;
        QTest::newRow("the directory's chain loops") << 1;
        QTest::newRow("a stream's chain leaves the file") << 2;
        QTest::newRow("a stream longer than the file") << 3;
        QTest::newRow("cut short") << 4;
    }
    void damagedChainsAreRefused()
    {
        QFETCH(int, damage);
        QByteArray file = compound_file::withOneStream(QStringLiteral("Workbook"), randomBytes(20000));
        const quint32 dirSector = get32(file, 48);
        // This is the directory entry after the first, 128 bytes into the first directory sector;
        // its offset 120 holds the stream's size.
        const qsizetype dirEntry = (qsizetype(dirSector) + 1) * 512 + 128;
        switch (damage) {
        case 0: put32(file, fatEntryAt(file, 3), 1); break;
        case 1: put32(file, fatEntryAt(file, dirSector), dirSector); break;
        case 2: put32(file, fatEntryAt(file, 5), 1000000); break;
        case 3: put32(file, dirEntry + 120, 0x7FFFFFFF); break;
        case 4: file.truncate(512 * 20); break;
        }
        QVERIFY(!compound_file::readStream(file, QStringLiteral("Workbook")));
    }
};

QTEST_MAIN(CompoundFileTest)
#include "test_compound_file.moc"
