/*
 * Reads one named sheet of an Excel 97-2003 or Excel 5.0/95 workbook into a Sheet of column names
 * and rows of cells. readWorksheet takes the stream out of the compound file, Workbook reads the
 * global records once, and read() walks the chosen sheet's records from its stored offset. Numbers
 * whose cell format shows a date or time become text, formulas keep their stored result only when
 * it can be relied on, and the first row supplies the column names. Damaged is thrown deep inside
 * the reading helpers and turned into one message for the user at the top.
 */
#include "core/workbook/worksheet.h"

#include "core/base/text.h"
#include "core/workbook/compound_file.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// The workbook is read from its own records: the compound file's "Workbook" stream
// (Excel 97-2003, BIFF8; "Book" for Excel 5.0/95, BIFF5), its globals (sheets,
// shared strings, cell formats) and the chosen sheet's cell records.
namespace worksheet {
namespace {

namespace rec {
constexpr quint16 Formula = 0x0006, Eof = 0x000A, DateMode = 0x0022, FilePass = 0x002F, Continue = 0x003C,
                  CodePage = 0x0042, BoundSheet = 0x0085, MulRk = 0x00BD, RString = 0x00D6, Xf = 0x00E0,
                  Sst = 0x00FC, LabelSst = 0x00FD, Number = 0x0203, Label = 0x0204, BoolErr = 0x0205,
                  String = 0x0207, Array = 0x0221, Table = 0x0236, Rk = 0x027E, Format = 0x041E, SharedFormula = 0x04BC,
                  RecalcId = 0x01C1, Bof = 0x0809;
}
constexpr quint16 Biff8 = 0x0600, Biff5 = 0x0500;

// A workbook whose records don't hold together.
struct Damaged {};

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

WorksheetError notAWorkbook(const QString &path)
{
    return WorksheetError(
        QStringLiteral("文件“%1”不是Excel 97-2003格式的表格（.xls），无法读取！\n"
                       "请用EXCEL打开它，另存为“Excel 97-2003 工作簿(*.xls)”后重新导入。")
            .arg(fileName(path)));
}

struct Record {
    quint16 type = 0;
    qsizetype at = 0;     // of its data in the stream
    int size = 0;
};

// The records of a stream from an offset on; a record running past the stream's end is damage.
class Records {
public:
    Records(const QByteArray &stream, qsizetype from) : s_(stream), pos_(from) {}
    bool next(Record &r)
    {
        // Fewer than four bytes left ends the records without error; only a record whose stated
        // size runs past the end is damage.
        if (pos_ + 4 > s_.size())
            return false;
        r.type = qFromLittleEndian<quint16>(s_.constData() + pos_);
        r.size = qFromLittleEndian<quint16>(s_.constData() + pos_ + 2);
        r.at = pos_ + 4;
        if (r.at + r.size > s_.size())
            throw Damaged{};
        pos_ = r.at + r.size;
        return true;
    }
    // Returns 0 at the end, which matches no record type handled here, so Continued stops there.
    quint16 peekType() const
    {
        return pos_ + 4 <= s_.size() ? qFromLittleEndian<quint16>(s_.constData() + pos_) : quint16(0);
    }

private:
    const QByteArray &s_;
    qsizetype pos_;
};

// The data of one record, read with bounds checks.
class Data {
public:
    // Holds a raw pointer into the stream, so a Data must not outlive the stream it was made from.
    Data(const QByteArray &stream, const Record &r)
        : p_(reinterpret_cast<const uchar *>(stream.constData()) + r.at), n_(r.size)
    {
    }
    int size() const { return n_; }
    quint8 u8(int at) const { need(at, 1); return p_[at]; }
    quint16 u16(int at) const { need(at, 2); return qFromLittleEndian<quint16>(p_ + at); }
    quint32 u32(int at) const { need(at, 4); return qFromLittleEndian<quint32>(p_ + at); }
    double f64(int at) const
    {
        need(at, 8);
        const quint64 bits = qFromLittleEndian<quint64>(p_ + at);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    const uchar *bytes(int at, int count) const { need(at, count); return p_ + at; }

private:
    // Written as at > n_ - count so the test can't overflow; in a 10-byte record u32 at 6 passes
    // and u32 at 7 is damage.
    void need(int at, int count) const
    {
        if (at < 0 || count < 0 || at > n_ - count)
            throw Damaged{};
    }
    const uchar *p_;
    int n_;
};

// A record together with the CONTINUE records after it, read as one. A text whose
// characters run on into the next part starts that part with a new flags byte
// (its characters may change between one and two bytes there); everything else
// runs on without one.
class Continued {
public:
    // Pulls in every CONTINUE record right after the first, advancing the shared Records so the
    // caller's loop resumes after them; ends_ keeps where each part stops in data_.
    Continued(const QByteArray &stream, const Record &first, Records &records)
    {
        append(stream, first);
        while (records.peekType() == rec::Continue) {
            Record r;
            records.next(r);
            append(stream, r);
        }
    }
    bool atEnd() const { return pos_ >= data_.size(); }
    quint8 u8() { need(1); return quint8(data_[pos_++]); }
    quint16 u16() { need(2); const quint16 v = qFromLittleEndian<quint16>(data_.constData() + pos_); pos_ += 2; return v; }
    quint32 u32() { need(4); const quint32 v = qFromLittleEndian<quint32>(data_.constData() + pos_); pos_ += 4; return v; }
    void skip(qsizetype n) { need(n); pos_ += n; }

    QString chars(int count, bool wide)
    {
        QString out;
        out.reserve(count);
        while (count > 0) {
            // Moves to the part holding pos_; part_ only ever moves forward.
            while (part_ + 1 < ends_.size() && pos_ >= ends_[part_])
                ++part_;
            // At the very start of a continuation part a new flags byte is read, so a text may
            // switch between one and two bytes per character there.
            if (part_ > 0 && pos_ == ends_[part_ - 1])
                wide = u8() & 0x01;   // the part's own flags byte
            // Takes what fits in this part: 7 bytes left with two-byte characters give 3
            // characters; 0 means not even one fits, and the data is damaged.
            const qsizetype room = ends_[part_] - pos_;
            const int n = int(std::min<qsizetype>(count, wide ? room / 2 : room));
            if (n <= 0)
                throw Damaged{};
            if (wide) {
                const qsizetype at = out.size();
                out.resize(at + n);
                qFromLittleEndian<char16_t>(data_.constData() + pos_, n, out.data() + at);
                pos_ += 2 * qsizetype(n);
            } else {
                // One-byte characters are the low bytes of UTF-16 units, so reading them as
                // Latin-1 gives the same characters.
                out += QString::fromLatin1(data_.constData() + pos_, n);
                pos_ += n;
            }
            count -= n;
        }
        return out;
    }

    // A string with a 16-bit length and a flags byte, as SST, LABEL and STRING hold it.
    QString unicodeString(bool richAndPhonetic)
    {
        const int count = u16();
        const quint8 flags = u8();
        quint16 runs = 0;
        quint32 phonetic = 0;
        // The run count and phonetic size come before the characters, but their data after them,
        // so both are skipped once the text is read; each run takes 4 bytes.
        if (richAndPhonetic && (flags & 0x08))
            runs = u16();
        if (richAndPhonetic && (flags & 0x04))
            phonetic = u32();
        QString s = chars(count, flags & 0x01);
        skip(qsizetype(runs) * 4);
        skip(phonetic);
        return s;
    }

private:
    void append(const QByteArray &stream, const Record &r)
    {
        data_.append(stream.constData() + r.at, r.size);
        ends_ << data_.size();
    }
    void need(qsizetype n) const
    {
        if (n < 0 || pos_ + n > data_.size())
            throw Damaged{};
    }
    QByteArray data_;
    QVector<qsizetype> ends_;
    qsizetype pos_ = 0;
    qsizetype part_ = 0;
};

enum class DateKind { None, Date, DateTime, Time };

// Excel's built-in formats for dates and times, the Chinese ones included, which
// the file names by number only.
DateKind builtInFormat(quint16 index)
{
    if ((index >= 14 && index <= 17) || (index >= 27 && index <= 31) || index == 36 || (index >= 50 && index <= 54) ||
        index == 57 || index == 58)
        return DateKind::Date;
    if ((index >= 18 && index <= 21) || (index >= 32 && index <= 35) || (index >= 45 && index <= 47) || index == 55 ||
        index == 56)
        return DateKind::Time;
    if (index == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// What a number format shows, from the letters of its first section outside quoted
// text, escaped characters and bracketed colours or locales.
DateKind formatKind(const QString &format)
{
    int y = 0, m = 0, d = 0, h = 0, s = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u';')
            break;
        // Quoted text is skipped whole, so letters inside quotes don't count; an unclosed quote
        // ends the scan.
        if (c == u'"') {
            i = format.indexOf(u'"', i + 1);
            if (i < 0)
                break;
            continue;
        }
        // A backslash escapes the next character, and _ and * take the next character as a width
        // or fill character, so it is skipped.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype close = format.indexOf(u']', i + 1);
            if (close < 0)
                break;
            // Elapsed time ([h], [mm], [ss]) counts; colours and locales don't.
            const QString inside = format.mid(i + 1, close - i - 1).toLower();
            // A bracket counts only when it holds one letter repeated and that letter is h, m or
            // s: "[hh]" adds one h, while "[Red]" or a locale in $ brackets adds nothing.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                (inside[0] == u'h' ? h : inside[0] == u'm' ? m : s) += 1;
            i = close;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'y': ++y; break;
        case u'm': ++m; break;
        case u'd': ++d; break;
        case u'h': ++h; break;
        case u's': ++s; break;
        default: break;
        }
    }
    // Letters are only counted: "yyyy-mm-dd" is a Date, "hh:mm" a Time, "yyyy-mm-dd hh:mm" a
    // DateTime, while a lone "m" or "0.00" is none.
    if (y && m && d && h)
        return DateKind::DateTime;
    if ((y && m) || (m && d))
        return DateKind::Date;
    if ((h && m) || (m && s))
        return DateKind::Time;
    return DateKind::None;
}

// The shortest form of a date, a time or both, as "2024-03-05 08:30:00".
std::optional<QString> dateText(double value, DateKind kind, bool from1904)
{
    constexpr double LastDay = 2958465;   // 9999-12-31
    // Negative serials and anything past 9999-12-31 are refused, and the cell then stays a number.
    if (!std::isfinite(value) || value < 0 || value >= LastDay + 1)
        return std::nullopt;
    qint64 days = qint64(std::floor(value));
    // Time rounds to the nearest second; a fraction of 0.99999999 rounds to 86400 seconds and
    // carries into the next day at 00:00:00.
    qint64 seconds = std::llround((value - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (kind == DateKind::Time)
        return time;
    QString date;
    // In the 1904 system day 0 is 1904-01-01, with no special days.
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate);
    } else if (days == 0) {
        date = QStringLiteral("1900-01-00");   // as spreadsheets show day 0
    } else if (days == 60) {
        date = QStringLiteral("1900-02-29");   // the day spreadsheets keep for compatibility
    } else {
        // Before day 60 the count starts at 1899-12-31 and after it at 1899-12-30, skipping the
        // kept day: 1 gives 1900-01-01 and 61 gives 1900-03-01.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(Qt::ISODate);
    }
    // QDate gives an empty string for a date it can't represent, and the cell then falls back to a
    // number.
    if (date.isEmpty())
        return std::nullopt;
    return kind == DateKind::Date ? date : date + u' ' + time;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    // Every other code shows as #N/A.
    default: return QStringLiteral("#N/A");
    }
}

// Bit 1 set means the upper 30 bits are a signed integer; clear means they are the top bits of a
// double whose low 32 bits are zero. Bit 0 then divides by 100, so integer 12345 with bit 0 set
// gives 123.45.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

struct SheetEntry {
    QString name;
    quint32 offset = 0;
};

struct PlacedCell {
    quint16 row = 0, column = 0;
    Cell cell;
};

// The workbook's globals, then one sheet's cells.
class Workbook {
public:
    // The globals are read at construction, so a Workbook that exists has its sheets, strings and
    // formats; it holds references, so the stream and path must outlive it.
    Workbook(const QByteArray &stream, const QString &path) : s_(stream), path_(path) { readGlobals(); }

    const QVector<SheetEntry> &sheets() const { return sheets_; }

    Sheet read(const SheetEntry &entry)
    {
        Sheet sheet;
        sheet.name = entry.name;
        QVector<PlacedCell> cells = readCells(entry.offset);

        // Only cells under the first row's columns can be named; rows are kept as long
        // as their last cell, so a sheet's memory follows what it holds.
        int width = 0;
        // Header cells in columns 0 to 2 give width 3; a value at row 5, column 7 then lies
        // outside and sets no height.
        for (const PlacedCell &p : cells) {
            if (p.row == 0)
                width = std::max(width, p.column + 1);
        }
        int height = 0;
        for (const PlacedCell &p : cells) {
            if (p.row > 0 && p.column < width)
                height = std::max(height, int(p.row));
        }
        // Gaps in the first row stay as empty names.
        sheet.columns = QStringList(width, QString(QStringLiteral("")));
        // Sheet row r lands at rows[r - 1], since row 0 is the header; a row with no cells stays
        // an empty vector.
        sheet.rows.resize(height);
        for (PlacedCell &p : cells) {
            if (p.column >= width)
                continue;
            if (p.row == 0) {
                // A header cell gives only its text, so a number header is used in its written-out
                // form.
                sheet.columns[p.column] = std::move(p.cell.text);
                continue;
            }
            QVector<Cell> &row = sheet.rows[p.row - 1];
            if (row.size() <= p.column)
                row.resize(p.column + 1);
            row[p.column] = std::move(p.cell);
        }
        return sheet;
    }

private:
    void readGlobals()
    {
        Records records(s_, 0);
        Record r;
        // The globals must open with a BOF of BIFF8 or BIFF5 and the workbook type, or the file is
        // not taken as a workbook at all.
        if (!records.next(r) || r.type != rec::Bof)
            throw notAWorkbook(path_);
        const Data bof(s_, r);
        version_ = bof.u16(0);
        if ((version_ != Biff8 && version_ != Biff5) || bof.u16(2) != 0x0005)
            throw notAWorkbook(path_);
        QHash<quint16, QString> formats;
        QVector<quint16> xfFormats;
        // Globals end at the first EOF; sheets' records lie after it and are reached only through
        // their BOUNDSHEET offsets.
        while (records.next(r) && r.type != rec::Eof) {
            const Data d(s_, r);
            switch (r.type) {
            case rec::FilePass:
                throw WorksheetError(
                    QStringLiteral("文件“%1”设置了密码保护，无法读取！请取消密码保护后重新导入。").arg(fileName(path_)));
            case rec::CodePage:
                codePage_ = d.u16(0);
                break;
            case rec::DateMode:
                from1904_ = d.u16(0) == 1;
                break;
            case rec::RecalcId:
                calculated_ = true;
                break;
            case rec::Format:
                // In BIFF8 the format text is a Unicode string that may run into CONTINUE records;
                // in BIFF5 it is a length byte followed by code-page bytes.
                if (version_ == Biff8) {
                    Continued c(s_, r, records);
                    const quint16 index = c.u16();
                    formats.insert(index, c.unicodeString(false));
                } else {
                    formats.insert(d.u16(0), byteString(d, d.u8(2), 3));
                }
                break;
            case rec::Xf:
                // Cell records name an XF by its order of appearance, so only the format index at
                // offset 2 is kept, in that order.
                xfFormats << d.u16(2);
                break;
            case rec::BoundSheet: {
                SheetEntry e;
                e.offset = d.u32(0);
                if (version_ == Biff8) {
                    Continued c(s_, r, records);
                    // Skips the offset read above and two more bytes, reaching the name's one-byte
                    // length and its flags byte.
                    c.skip(6);
                    const int count = c.u8();
                    const quint8 flags = c.u8();
                    e.name = c.chars(count, flags & 0x01);
                } else {
                    e.name = byteString(d, d.u8(6), 7);
                }
                sheets_ << e;
                break;
            }
            case rec::Sst:
                // BIFF5 has no shared strings; its cells hold text in LABEL records instead.
                if (version_ == Biff8)
                    readSst(Continued(s_, r, records));
                break;
            default:
                break;
            }
        }
        xfDates_.reserve(xfFormats.size());
        // A format defined in the file wins over the built-in list, so a redefined index 14 is
        // judged by its own text.
        for (quint16 f : xfFormats)
            xfDates_ << (formats.contains(f) ? formatKind(formats.value(f)) : builtInFormat(f));
    }

    void readSst(Continued c)
    {
        // The first four bytes hold a total count that isn't needed; the unique count follows.
        c.skip(4);
        const quint32 unique = c.u32();
        // The count only reserves what the record can hold: at least three bytes a string.
        sst_.reserve(qsizetype(std::min<quint32>(unique, quint32(s_.size() / 3))));
        // Stops when the data runs out, so a count larger than the strings present gives a shorter
        // table, and LABELSST indexes past it are damage.
        for (quint32 i = 0; i < unique && !c.atEnd(); ++i)
            sst_ << c.unicodeString(true);
    }

    // A BIFF5 string: bytes in the workbook's code page.
    QString byteString(const Data &d, int length, int at)
    {
        if (!decoder_) {
            // Without a CODEPAGE record 1252 is assumed; the decoder is built on first use and
            // reused for every BIFF5 string.
            const quint16 cp = codePage_ ? codePage_ : 1252;
            QByteArray name;
            switch (cp) {
            case 367: name = "US-ASCII"; break;
            case 437: name = "IBM437"; break;
            case 932: name = "Shift_JIS"; break;
            case 936: name = "GBK"; break;
            case 949: name = "EUC-KR"; break;
            case 950: name = "Big5"; break;
            case 10000: case 32768: name = "macintosh"; break;
            case 32769: name = "windows-1252"; break;
            default: name = "windows-" + QByteArray::number(cp); break;
            }
            decoder_.emplace(name.constData());
            // A code page Qt can't decode is treated as damage.
            if (!decoder_->isValid())
                throw Damaged{};
        }
        const uchar *p = d.bytes(at, length);
        return decoder_->decode(QByteArrayView(p, length));
    }

    Cell numberCell(double value, quint16 xf) const
    {
        Cell cell;
        // An XF index past the table means no date format, and a value that dateText refuses stays
        // a number.
        const DateKind kind = xf < xfDates_.size() ? xfDates_[xf] : DateKind::None;
        if (kind != DateKind::None) {
            if (const auto text = dateText(value, kind, from1904_)) {
                cell.kind = Cell::Kind::Text;
                cell.text = *text;
                return cell;
            }
        }
        cell.kind = Cell::Kind::Number;
        cell.number = value;
        cell.text = numberText(value);
        return cell;
    }

    static Cell textCell(QString text)
    {
        Cell cell;
        cell.kind = Cell::Kind::Text;
        // A null string is replaced by an empty one, so a text cell's text is never null.
        cell.text = text.isNull() ? QStringLiteral("") : std::move(text);
        return cell;
    }

    // A formula's stored result is a stand-in, not what the spreadsheet shows, when
    // its record asks to be calculated on opening (writers that calculate nothing
    // set that flag over a 0; spreadsheets never do), or when it is an empty text in
    // a workbook that no spreadsheet has calculated: xlwt stores an empty text for
    // every formula and no RECALCID, while Excel and LibreOffice write RECALCID
    // and store a formula giving "" as an empty text too.
    bool hasStoredResult(const Data &formula) const
    {
        constexpr quint16 CalculateOnOpening = 0x0002;
        if (formula.u16(14) & CalculateOnOpening)
            return false;
        // 0xFFFF at offset 12 marks a result that is not a number, and type 3 is the empty text;
        // such a result is kept only when a RECALCID record was seen.
        const bool emptyText = formula.u16(12) == 0xFFFF && formula.u8(6) == 3;
        return !emptyText || calculated_;
    }

    static Cell boolOrError(quint8 value, bool isError)
    {
        if (!isError)
            return textCell(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        Cell cell;
        cell.kind = Cell::Kind::Error;
        cell.text = errorText(value);
        return cell;
    }

    QString cellString(Continued &c, const Data &d, int at)
    {
        if (version_ == Biff8) {
            // BIFF8 text is read through Continued so it may span CONTINUE records; the skip
            // passes the fixed bytes before the string.
            c.skip(at);
            return c.unicodeString(false);
        }
        return byteString(d, d.u16(at), at + 2);
    }

    QVector<PlacedCell> readCells(quint32 offset)
    {
        QVector<PlacedCell> cells;
        Records records(s_, offset);
        Record r;
        if (!records.next(r) || r.type != rec::Bof)
            throw Damaged{};
        int depth = 1;   // charts on the sheet are sheets of their own inside it
        qsizetype pendingString = -1;   // a formula whose text result follows in a STRING record
        // Row and column come from the first four bytes of every cell record.
        auto place = [&cells](const Data &d, Cell cell) {
            cells.append(PlacedCell{d.u16(0), d.u16(2), std::move(cell)});
        };
        while (depth > 0 && records.next(r)) {
            const Data d(s_, r);
            if (r.type == rec::Bof) {
                ++depth;
                continue;
            }
            if (r.type == rec::Eof) {
                --depth;
                continue;
            }
            // Records inside an embedded chart's own BOF and EOF are skipped.
            if (depth > 1)
                continue;
            // Only these records may sit between a formula with a text result and its STRING
            // record; anything else means the STRING is missing.
            if (pendingString >= 0 && r.type != rec::String && r.type != rec::SharedFormula && r.type != rec::Array &&
                r.type != rec::Table)
                throw Damaged{};
            switch (r.type) {
            case rec::LabelSst: {
                // The shared string index is 32 bits at offset 6, checked against the table read
                // from SST.
                const quint32 index = d.u32(6);
                if (index >= quint32(sst_.size()))
                    throw Damaged{};
                place(d, textCell(sst_[index]));
                break;
            }
            case rec::Label:
            case rec::RString: {
                Continued c(s_, r, records);
                place(d, textCell(cellString(c, d, 6)));
                break;
            }
            case rec::Number:
                place(d, numberCell(d.f64(6), d.u16(4)));
                break;
            case rec::Rk:
                place(d, numberCell(rkValue(d.u32(6)), d.u16(4)));
                break;
            case rec::MulRk: {
                const quint16 row = d.u16(0);
                const int first = d.u16(2);
                // After row and first column come 6-byte pairs of XF and RK, then a last-column
                // field, so an 18-byte record holds (18 - 6) / 6 = 2 cells.
                const int count = (d.size() - 6) / 6;
                for (int i = 0; i < count; ++i) {
                    cells.append(PlacedCell{row, quint16(first + i),
                                            numberCell(rkValue(d.u32(6 + i * 6)), d.u16(4 + i * 6))});
                }
                break;
            }
            case rec::BoolErr:
                place(d, boolOrError(d.u8(6), d.u8(7) != 0));
                break;
            case rec::Formula: {
                // A result that was never calculated becomes a NoResult cell instead of its stored
                // 0 or empty text.
                if (!hasStoredResult(d)) {
                    Cell cell;
                    cell.kind = Cell::Kind::NoResult;
                    place(d, std::move(cell));
                    break;
                }
                // The formula's stored result: a number, or after the marker 0xFFFF a
                // text (in the next STRING record), a boolean, an error or an empty text.
                if (d.u16(12) != 0xFFFF) {
                    place(d, numberCell(d.f64(6), d.u16(4)));
                    break;
                }
                switch (d.u8(6)) {
                case 0:
                    place(d, textCell(QStringLiteral("")));
                    // The cell is placed now with an empty text, and its index is kept so the
                    // STRING record can fill it in.
                    pendingString = cells.size() - 1;
                    break;
                case 1: place(d, boolOrError(d.u8(8), false)); break;
                case 2: place(d, boolOrError(d.u8(8), true)); break;
                case 3: place(d, textCell(QStringLiteral(""))); break;
                default: throw Damaged{};
                }
                break;
            }
            case rec::String:
                // A STRING record with no formula waiting is ignored.
                if (pendingString >= 0) {
                    Continued c(s_, r, records);
                    cells[pendingString].cell = textCell(cellString(c, d, 0));
                    pendingString = -1;
                }
                break;
            default:
                break;
            }
        }
        // A formula text result whose STRING record never came is damage.
        if (pendingString >= 0)
            throw Damaged{};
        return cells;
    }

    const QByteArray &s_;
    const QString &path_;
    quint16 version_ = Biff8;
    quint16 codePage_ = 0;
    bool from1904_ = false;
    bool calculated_ = false;   // a spreadsheet calculated the formulas (RECALCID)
    std::optional<QStringDecoder> decoder_;
    QVector<SheetEntry> sheets_;
    QStringList sst_;
    QVector<DateKind> xfDates_;
};

} // namespace

// Judged from the written-out text: "-42" is whole while "42.5" is not, and 1e20 writes out 21
// digits, so it is not counted either.
bool Cell::isWholeNumber() const
{
    if (kind != Kind::Number)
        return false;
    const QStringView digits = QStringView(text).mid(text.startsWith(u'-') ? 1 : 0);
    return !digits.isEmpty() && digits.size() <= 15 &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Exact, case-sensitive match; with duplicate names the first one wins.
int Sheet::column(const QString &wanted) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] == wanted)
            return i;
    }
    return -1;
}

const Cell &Sheet::cell(int row, int column) const
{
    // Positions out of range, including those past the end of a short row, read as a default Cell.
    static const Cell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // "5.97000000000000e+01" for 59.699999999999996: 15 significant digits and the exponent.
    char buf[64];
    // Precision 14 in scientific form gives 15 significant digits: 1234.5 becomes
    // "1.23450000000000e+03".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    if (r.ec != std::errc())
        return QString::number(value, 'g', 15);
    const std::string_view all(buf, size_t(r.ptr - buf));
    const size_t e = all.find('e');
    const bool negative = all.front() == '-';
    std::string digits;
    for (char c : all.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    // The exponent starts after 'e', with a '+' skipped.
    std::from_chars(all.data() + e + (all[e + 1] == '+' ? 2 : 1), all.data() + all.size(), exponent);
    // Trailing zeros are dropped, so 1234.5 leaves digits "12345" with exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits == "0")
        return QStringLiteral("0");   // also -0
    // Written out: the point after exponent + 1 digits, zeros filled in on either side.
    std::string out = negative ? "-" : "";
    // point is where the decimal point goes: "12345" with exponent 3 gives point 4 and "1234.5";
    // 0.0012 gives "12", point -2 and "0.0012"; 1e20 gives "1" followed by 20 zeros.
    const int point = exponent + 1;
    if (point <= 0) {
        out += "0." + std::string(size_t(-point), '0') + digits;
    } else if (size_t(point) >= digits.size()) {
        out += digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(point)) + '.' + digits.substr(size_t(point));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

Sheet OpenWorksheet(const QString &path, const QString &sheetName)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw WorksheetError(QStringLiteral("找不到文件“%1”，请重新选择EXCEL文件！").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorksheetError(QStringLiteral("无法打开文件“%1”，请确认文件没有被其他程序占用后重试！").arg(path));
    // A compound file of version 3 can't pass 2 GB; a larger file is no workbook.
    if (file.size() > (qint64(1) << 31))
        throw notAWorkbook(path);
    const QByteArray bytes = file.readAll();
    file.close();
    return readWorksheet(bytes, path, sheetName);
}

Sheet readWorksheet(const QByteArray &bytes, const QString &path, const QString &sheetName)
{
    // The "Workbook" stream is tried first, then "Book" for BIFF5 files.
    std::optional<QByteArray> stream = compound_file::readStream(bytes, QStringLiteral("Workbook"));
    if (!stream)
        stream = compound_file::readStream(bytes, QStringLiteral("Book"));
    if (!stream)
        throw notAWorkbook(path);

    // Damaged from any reading step becomes the same not-a-workbook error; a WorksheetError such
    // as the password message passes through unchanged.
    try {
        Workbook book(*stream, path);
        for (const SheetEntry &e : book.sheets()) {
            // The first sheet whose name text::equalsLatinCaseInsensitive accepts is read; later
            // sheets with a matching name are never reached.
            if (text::equalsLatinCaseInsensitive(e.name, sheetName))
                return book.read(e);
        }
    } catch (const Damaged &) {
        throw notAWorkbook(path);
    }
    throw WorksheetError(QStringLiteral("文件“%1”中没有名为“%2”的工作表，请核对工作表名称后重新导入！")
                             .arg(fileName(path), sheetName));
}

} // namespace worksheet
