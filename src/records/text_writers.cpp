/*
 * Turns an ExportTable into file contents and writes the file. Text and CSV share delimited, which
 * walks the title row and then every row, converts each cell, ends each line with CRLF and
 * prefixes a UTF-8 byte-order mark. HTML right-aligns numeric columns. RTF builds a table with
 * fixed column widths and escapes non-ASCII characters. writeFile chooses the writer by format and
 * saves the bytes in one step, throwing ExportError on any failure.
 */
#include "records/export_table.h"

#include <QSaveFile>

namespace exporting {
namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// Tabs and line breaks become spaces so a cell can't split columns or lines: "a\tb" becomes "a b".
QString oneLine(QString s)
{
    for (QChar &c : s) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return s;
}

QString csvField(const QString &s)
{
    // A field is quoted only when it needs it, with inner quotes doubled: say "hi" becomes "say
    // ""hi""".
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString htmlText(const QString &s)
{
    QString e = s.toHtmlEscaped();
    // CRLF is replaced first so it becomes one <br>, not two.
    e.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    e.replace(u'\n', QStringLiteral("<br>"));
    return e;
}

QString rtfText(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\r' || c == u'\t')
            out += u' ';
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));   // RTF wants signed 16-bit values
    }
    return out;
}

// The titles are always emitted first, as an ordinary row.
template <typename RowFn>
void eachRow(const ExportTable &t, RowFn fn)
{
    fn(t.titles);
    for (const QStringList &r : t.rows)
        fn(r);
}

} // namespace

namespace {
// One line per row, cells made by cell() and joined by separator, UTF-8 with a BOM.
template <typename CellFn>
QByteArray delimited(const ExportTable &table, QChar separator, CellFn cell)
{
    QString out;
    eachRow(table, [&](const QStringList &r) {
        QStringList cells;
        for (const QString &s : r)
            cells << cell(s);
        out += cells.join(separator) + QStringLiteral("\r\n");
    });
    return Bom + out.toUtf8();
}
} // namespace

QByteArray toText(const ExportTable &table) { return delimited(table, u'\t', oneLine); }
QByteArray toCsv(const ExportTable &table) { return delimited(table, u',', csvField); }

QByteArray toHtml(const ExportTable &table)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n"
                                 "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    out += QStringLiteral("<tr>");
    for (const QString &s : table.titles)
        out += QStringLiteral("<th>") + htmlText(s) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const QStringList &r : table.rows) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < r.size(); ++c) {
            // A column with no numeric entry is treated as text.
            const bool right = c < table.numeric.size() && table.numeric[c];
            out += (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + htmlText(r[c]) +
                   QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray toRtf(const ExportTable &table)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\n");
    const int columns = int(table.titles.size());
    // Every column is the same width, so the right edges fall at 1600, 3200 and so on.
    const int cellWidth = 1600;   // twips
    eachRow(table, [&](const QStringList &r) {
        out += QStringLiteral("\\trowd\\trgaph60");
        for (int c = 0; c < columns; ++c)
            out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                       .arg((c + 1) * cellWidth);
        out += QStringLiteral("\n\\pard\\intbl\\f0\\fs20 ");
        // A short row gets empty cells, and cells beyond the title count are dropped.
        for (int c = 0; c < columns; ++c)
            out += rtfText(r.value(c)) + QStringLiteral("\\cell ");
        out += QStringLiteral("\\row\n");
    });
    out += QStringLiteral("\\pard\\par\n}\n");
    return out.toLatin1();   // everything beyond ASCII is escaped above
}

void writeFile(const QString &path, ExportFormat format, const ExportTable &table)
{
    QByteArray bytes;
    switch (format) {
    case ExportFormat::Text: bytes = toText(table); break;
    case ExportFormat::Csv: bytes = toCsv(table); break;
    case ExportFormat::Html: bytes = toHtml(table); break;
    case ExportFormat::Rtf: bytes = toRtf(table); break;
    case ExportFormat::Xls: bytes = toXls(table); break;
    }
    // QSaveFile writes to a temporary file and commit renames it over the path. On any failure the
    // existing file is left untouched.
    QSaveFile f(path);
    // A short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ExportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
}

} // namespace exporting
