/*
 * Writes export lists as tab-separated text, CSV, HTML or RTF, and writes an Excel sheet's
 * finished bytes to a file. Rows come from an ExportRows callback one at a time, and each format
 * turns them into text that goes into an Output. Output gathers the bytes and writes them to the
 * device in batches. A refused write throws DeviceFailed, which writeFile turns into an
 * ExportError naming the file. Output never flushes by itself at the end, so every path calls
 * flush() last.
 */
#include "core/export/export_table.h"

#include <QBuffer>
#include <QSaveFile>

namespace exporting {
namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// The device refused a write; the caller knows which file that was.
struct DeviceFailed {};

// Bytes gathered in blocks on their way to the device.
class Output {
public:
    explicit Output(QIODevice &device) : device_(device) {}
    void add(const QByteArray &bytes)
    {
        buffer_ += bytes;
        // A batch goes out once it reaches 1 << 16 = 65536 bytes; a smaller tail waits for
        // flush().
        if (buffer_.size() >= 1 << 16)
            flush();
    }
    void add(const QString &text) { add(text.toUtf8()); }
    void flush()
    {
        // A short count, such as a full disk on the unbuffered file, means part of the batch is
        // lost, so the whole export is abandoned.
        if (!buffer_.isEmpty() && device_.write(buffer_) != buffer_.size())
            throw DeviceFailed{};
        buffer_.clear();
    }

private:
    QIODevice &device_;
    QByteArray buffer_;
};

QString oneLine(const QString &s)
{
    // The text comes back as it is when there is nothing to replace, so most cells are never
    // copied.
    if (!s.contains(u'\t') && !s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString out = s;
    for (QChar &c : out) {
        // Tabs and line breaks would split a cell or a row of the tab-separated file, so a<tab>b
        // becomes "a b".
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

QString csvField(const QString &s)
{
    // Only a comma, a quote or a line break needs quoting; every other cell goes out bare, leading
    // spaces included.
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString q = s;
    // Quotes are doubled inside the quoted field: He said "hi" becomes "He said ""hi""".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString htmlText(const QString &s)
{
    QString e = s.toHtmlEscaped();
    // Escaping first keeps the added <br> tags intact. CRLF is replaced before a lone LF, so it
    // gives one <br> and leaves no CR behind.
    e.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    e.replace(u'\n', QStringLiteral("<br>"));
    return e;
}

// RTF text: everything beyond ASCII as \uN escapes, so the bytes are plain ASCII.
void appendRtf(QByteArray &out, const QString &s)
{
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(u);
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (c == u'\r' || c == u'\t') {
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));   // RTF wants signed 16-bit values
            out += '?';
        }
    }
}

// The titles, then each row.
template <typename RowFn>
void eachRow(const ExportRows &rows, RowFn fn)
{
    fn(rows.titles);
    QStringList cells;
    for (int r = 0; r < rows.rowCount; ++r) {
        rows.row(r, cells);
        fn(cells);
    }
}

// One line per row, cells made by cell() and joined by separator, UTF-8 with a BOM.
template <typename CellFn>
void delimited(Output &out, const ExportRows &rows, QChar separator, CellFn cell)
{
    out.add(Bom);
    QString line;
    eachRow(rows, [&](const QStringList &r) {
        line.clear();
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (i)
                line += separator;
            line += cell(r[i]);
        }
        // Every line ends in CRLF, the titles' line included, and a row gives as many fields as
        // its list holds.
        line += QStringLiteral("\r\n");
        out.add(line);
    });
}

void writeHtml(Output &out, const ExportRows &rows)
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n"
                                  "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    text += QStringLiteral("<tr>");
    for (const QString &s : rows.titles)
        text += QStringLiteral("<th>") + htmlText(s) + QStringLiteral("</th>");
    text += QStringLiteral("</tr>\n");
    out.add(text);
    QStringList cells;
    for (int r = 0; r < rows.rowCount; ++r) {
        rows.row(r, cells);
        text = QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c) {
            // Numeric columns are right-aligned. When numeric is shorter than the row, the cells
            // past its end are left-aligned.
            const bool right = c < rows.numeric.size() && rows.numeric[c];
            text += (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + htmlText(cells[c]) +
                    QStringLiteral("</td>");
        }
        text += QStringLiteral("</tr>\n");
        out.add(text);
    }
    out.add(QByteArray("</table>\n</body>\n</html>\n"));
}

void writeRtf(Output &out, const ExportRows &rows)
{
    out.add(QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\n"));
    const int columns = int(rows.titles.size());
    const int cellWidth = 1600;   // twips
    // Every row starts the same.
    QByteArray rowStart("\\trowd\\trgaph60");
    for (int c = 0; c < columns; ++c)
        rowStart += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number((c + 1) * cellWidth);
    rowStart += "\n\\pard\\intbl\\f0\\fs20 ";
    QByteArray line;
    eachRow(rows, [&](const QStringList &r) {
        line = rowStart;
        for (int c = 0; c < columns; ++c) {
            // The layout follows the title count: r.value(c) gives empty text for a missing cell
            // and drops cells past the titles, so every row has the same number of cells.
            appendRtf(line, r.value(c));
            line += "\\cell ";
        }
        line += "\\row\n";
        out.add(line);
    });
    out.add(QByteArray("\\pard\\par\n}\n"));
}

// A text format, row by row.
void writeText(Output &out, ExportFormat format, const ExportRows &rows)
{
    switch (format) {
    case ExportFormat::Text: delimited(out, rows, u'\t', oneLine); break;
    case ExportFormat::Csv: delimited(out, rows, u',', csvField); break;
    case ExportFormat::Html: writeHtml(out, rows); break;
    case ExportFormat::Rtf: writeRtf(out, rows); break;
    case ExportFormat::Xls: break;
    }
    out.flush();
}

QByteArray inMemory(ExportFormat format, const ExportTable &table)
{
    QByteArray bytes;
    // For the four text formats, the same writers run into a QBuffer over bytes, so the in-memory
    // result matches what writeFile writes.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Output out(buffer);
    writeText(out, format, rowsOf(table));
    return bytes;
}

} // namespace

ExportRows rowsOf(const ExportTable &table)
{
    ExportRows rows;
    rows.titles = table.titles;
    rows.numeric = table.numeric;
    rows.rowCount = int(table.rows.size());
    // The lambda captures the table by reference and copies one row's texts into cells per call,
    // so the table must outlive the returned rows.
    rows.row = [&table](int r, QStringList &cells) { cells = table.rows[r]; };
    return rows;
}

QByteArray toText(const ExportTable &table) { return inMemory(ExportFormat::Text, table); }
QByteArray toCsv(const ExportTable &table) { return inMemory(ExportFormat::Csv, table); }
QByteArray toHtml(const ExportTable &table) { return inMemory(ExportFormat::Html, table); }
QByteArray toRtf(const ExportTable &table) { return inMemory(ExportFormat::Rtf, table); }
QByteArray toXls(const ExportTable &table) { return toXls(rowsOf(table)); }

void writeFile(const QString &path, ExportFormat format, const ExportRows &rows)
{
    QSaveFile f(path);
    // The error is built only when thrown, so errorString() is read after the step that failed.
    auto failed = [&] { return ExportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString())); };
    // A sheet is made whole first, so one that can't hold the list is refused before any file is made.
    const QByteArray sheet = format == ExportFormat::Xls ? toXls(rows) : QByteArray();
    // Unbuffered, so a write cut short (a full disk) shows in its count: a buffered
    // QSaveFile would commit the part that was written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failed();
    try {
        Output out(f);
        if (format == ExportFormat::Xls) {
            out.add(sheet);
            out.flush();
        } else {
            writeText(out, format, rows);
        }
    } catch (const DeviceFailed &) {
        throw failed();
    }
    // commit() renames the temporary file over path. On any throw before it, QSaveFile discards
    // the temporary file and a file already at path keeps its contents.
    if (!f.commit())
        throw failed();
}

void writeFile(const QString &path, ExportFormat format, const ExportTable &table)
{
    writeFile(path, format, rowsOf(table));
}

} // namespace exporting
