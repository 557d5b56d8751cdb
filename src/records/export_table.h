#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include "core/error.h"

// A list as it is written to a file: titles, and every row as the texts shown.
// A numeric column holds amounts as Money texts ("12.5"); the spreadsheet writer
// stores them as number cells.
struct ExportTable {
    QStringList titles;
    QVector<bool> numeric;          // one per title
    QVector<QStringList> rows;      // each as many texts as titles
};

enum class ExportFormat { Text = 1, Csv, Html, Rtf, Xls };

// A file that could not be made, with a text for the operator.
class ExportError : public Error {
public:
    using Error::Error;
};

namespace exporting {

// The file contents of each format.
QByteArray toText(const ExportTable &table);   // tab-separated lines, UTF-8 with byte-order mark
QByteArray toCsv(const ExportTable &table);    // RFC 4180, UTF-8 with byte-order mark
QByteArray toHtml(const ExportTable &table);   // one table, UTF-8
QByteArray toRtf(const ExportTable &table);    // one table, non-ASCII as \uN escapes
QByteArray toXls(const ExportTable &table);    // Excel 97-2003 workbook, one sheet; throws ExportError

// Writes the file in one step (a temporary file renamed over the name); throws ExportError.
void writeFile(const QString &path, ExportFormat format, const ExportTable &table);

} // namespace exporting
