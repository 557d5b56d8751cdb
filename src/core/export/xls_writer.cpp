/*
 * Builds an Excel 97-2003 workbook from ExportRows entirely in memory and wraps it as the single
 * Workbook stream of a compound file. Records gathers type-length-data records, and Data builds
 * each record's little-endian body. The sheet's records are made first, so the shared-string list
 * and its total are known when the globals records take them. The sheet's start offset is patched
 * into the globals once their size is final.
 */
#include "core/export/export_table.h"
#include "core/workbook/compound_file.h"

#include <QHash>
#include <QtEndian>
#include <cstring>

// A BIFF8 workbook with one sheet: the titles as the first row, then the rows;
// numeric columns as number cells, everything else as shared-string text cells.
namespace exporting {
namespace {

// This is the longest record body allowed here; addSst splits the shared strings to stay within
// it.
constexpr int MaxRecordData = 8224;
constexpr int MaxRows = 65536;
// The fifteen style formats take indices 0 to 14, so the one cell format added after them is 15.
constexpr quint16 CellXf = 15;   // the first cell format after the 15 style formats

class Records {
public:
    void add(quint16 type, const QByteArray &data)
    {
        put16(type);
        put16(quint16(data.size()));
        bytes_ += data;
    }
    int size() const { return int(bytes_.size()); }
    QByteArray &bytes() { return bytes_; }

private:
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes_.append(b, 2);
    }
    QByteArray bytes_;
};

struct Data {
    QByteArray b;
    Data &u8(quint8 v) { b.append(char(v)); return *this; }
    Data &u16(quint16 v) { char x[2]; qToLittleEndian(v, x); b.append(x, 2); return *this; }
    Data &u32(quint32 v) { char x[4]; qToLittleEndian(v, x); b.append(x, 4); return *this; }
    Data &f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char x[8];
        qToLittleEndian(bits, x);
        b.append(x, 8);
        return *this;
    }
    Data &utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // A short string with an 8-bit length, stored as UTF-16.
    Data &shortString(const QString &s) { return u8(quint8(s.size())).u8(1).utf16(s); }
};

QByteArray bof(quint16 kind)
{
    return Data().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x00000006).b;
}

QByteArray font() { return Data().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(134).u8(0).shortString(QStringLiteral("宋体")).b; }

QByteArray xf(bool style)
{
    Data d;
    d.u16(0).u16(0).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0xF4 : 0x00);
    d.u32(0).u32(0).u16(0x20C0);
    return d.b;
}

// The shared strings, split into an SST record and its CONTINUE records. A string's
// header never splits; its characters may, and then the next part repeats the flags byte.
void addSst(Records &out, const QStringList &strings, quint32 total)
{
    QList<QByteArray> parts;
    Data cur;
    cur.u32(total).u32(quint32(strings.size()));
    auto flush = [&] {
        parts.append(cur.b);
        cur = Data();
    };
    for (const QString &s : strings) {
        // A string's 3-byte header and its first 2-byte character must fit together, or a new part
        // starts. An empty string needs only the header. With 8221 bytes used, "ab" would need
        // 8226, so it moves on.
        if (cur.b.size() + 3 + (s.isEmpty() ? 0 : 2) > MaxRecordData)
            flush();
        cur.u16(quint16(s.size())).u8(1);
        int i = 0;
        while (i < s.size()) {
            // Room is counted in whole characters. A full part is closed, and the next one starts
            // with the flags byte again before the rest of the characters.
            const int room = int((MaxRecordData - cur.b.size()) / 2);
            if (room <= 0) {
                flush();
                cur.u8(1);
                continue;
            }
            const int n = std::min(room, int(s.size()) - i);
            cur.utf16(s.mid(i, n));
            i += n;
        }
    }
    flush();
    // The first part becomes the SST record and each later one a CONTINUE record. parts is never
    // empty, since the counts header always gives the first part content.
    out.add(0x00FC, parts[0]);
    for (int i = 1; i < parts.size(); ++i)
        out.add(0x003C, parts[i]);
}

} // namespace

QByteArray toXls(const ExportRows &table)
{
    // The titles take the first row, so 65535 list rows fit and 65536 are refused.
    const int rowCount = table.rowCount + 1;
    const int colCount = int(table.titles.size());
    if (rowCount > MaxRows)
        throw ExportError(QStringLiteral("Excel 97-2003 表格最多只能保存 %1 行，本列表有 %2 行（含标题）。请选择其他文件格式。")
                              .arg(MaxRows)
                              .arg(rowCount));
    if (colCount > 256)
        throw ExportError(QStringLiteral("Excel 97-2003 表格最多只能保存 256 列。"));

    // Shared strings, and the sheet's cells.
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 textCells = 0;
    Records sheet;
    sheet.add(0x0809, bof(0x0010));
    sheet.add(0x0200, Data().u32(0).u32(quint32(rowCount)).u16(0).u16(quint16(colCount)).u16(0).b);
    sheet.add(0x023E, Data().u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u16(0).u16(0).b);
    auto textCell = [&](int r, int c, const QString &s) {
        // A text cell holds at most 32767 characters.
        const QString t = s.left(32767);
        auto it = index.constFind(t);
        quint32 i;
        if (it == index.constEnd()) {
            i = quint32(strings.size());
            index.insert(t, i);
            strings.append(t);
        } else {
            i = *it;
        }
        // textCells counts every text cell, while strings holds each distinct text once: cells A,
        // B, A give 3 and 2.
        ++textCells;
        sheet.add(0x00FD, Data().u16(quint16(r)).u16(quint16(c)).u16(CellXf).u32(i).b);
    };
    for (int c = 0; c < colCount; ++c)
        textCell(0, c, table.titles[c]);
    QStringList row;
    for (int r = 0; r < table.rowCount; ++r) {
        table.row(r, row);
        for (int c = 0; c < colCount; ++c) {
            const QString v = row.value(c);
            // Empty cells get no record at all.
            if (v.isEmpty())
                continue;
            bool ok = false;
            // A number cell needs a numeric column and a text that parses; "abc" in a numeric
            // column goes out as a text cell.
            const double number = (c < table.numeric.size() && table.numeric[c]) ? v.toDouble(&ok) : 0.0;
            if (ok)
                sheet.add(0x0203, Data().u16(quint16(r + 1)).u16(quint16(c)).u16(CellXf).f64(number).b);
            else
                textCell(r + 1, c, v);
        }
    }
    sheet.add(0x000A, {});

    Records globals;
    globals.add(0x0809, bof(0x0005));
    globals.add(0x0042, Data().u16(1200).b);   // code page: UTF-16
    globals.add(0x003D, Data().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).b);
    for (int i = 0; i < 4; ++i)
        globals.add(0x0031, font());
    for (int i = 0; i < 15; ++i)
        globals.add(0x00E0, xf(true));
    globals.add(0x00E0, xf(false));
    globals.add(0x0293, Data().u16(0x8000).u8(0).u8(0xFF).b);   // the built-in "Normal" style
    // The 4 added bytes skip the record header, so the offset points at the first field of the
    // next record's body, which is written as 0 for now.
    const int sheetPosAt = globals.size() + 4;
    globals.add(0x0085, Data().u32(0).u16(0).shortString(QStringLiteral("Sheet1")).b);
    // The shared-string table can only be written here, after all the sheet's cells have been
    // made, because only then are its strings and count known.
    addSst(globals, strings, textCells);
    globals.add(0x000A, {});

    // The stream is the globals followed by the sheet, so the sheet starts exactly globals.size()
    // bytes in. That offset replaces the placeholder 0.
    qToLittleEndian(quint32(globals.size()), globals.bytes().data() + sheetPosAt);
    return compound_file::withOneStream(QStringLiteral("Workbook"), globals.bytes() + sheet.bytes());
}

} // namespace exporting
