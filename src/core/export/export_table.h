#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/base/error.h"

class QIODevice;

// A list as it is written to a file: titles, and every row as the texts shown.
// A numeric column holds amounts as Money texts ("12.5"); the spreadsheet writer
// stores them as number cells.
struct ExportTable {
    QStringList titles;
    QVector<bool> numeric;          // one per title
    QVector<QStringList> rows;      // each as many texts as titles
};

// The same, with the rows read one at a time while they are written, so a list of a
// million rows goes to its file without a second copy of it in memory.
struct ExportRows {
    QStringList titles;
    QVector<bool> numeric;          // one per title
    int rowCount = 0;
    std::function<void(int row, QStringList &cells)> row;   // fills cells with that row's texts
};

enum class ExportFormat { Text = 1, Csv, Html, Rtf, Xls };

// A file that could not be made, with a text for the operator.
class ExportError : public Error {
public:
    using Error::Error;
};

namespace exporting {

// Rows read from a table (which must outlive them).
ExportRows rowsOf(const ExportTable &table);

// The file contents of each format.
QByteArray toText(const ExportTable &table);   // tab-separated lines, UTF-8 with byte-order mark
QByteArray toCsv(const ExportTable &table);    // RFC 4180, UTF-8 with byte-order mark
QByteArray toHtml(const ExportTable &table);   // one table, UTF-8
QByteArray toRtf(const ExportTable &table);    // one table, non-ASCII as \uN escapes
QByteArray toXls(const ExportTable &table);    // Excel 97-2003 workbook, one sheet; throws ExportError
QByteArray toXls(const ExportRows &rows);      // a sheet holds at most 65536 rows, so it is made in memory

// Writes the file in one step (a temporary file renamed over the name), streaming the
// rows into it; throws ExportError.
void writeFile(const QString &path, ExportFormat format, const ExportRows &rows);
void writeFile(const QString &path, ExportFormat format, const ExportTable &table);

} // namespace exporting
