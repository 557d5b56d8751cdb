/*
 * Reads one named worksheet of a legacy .xls workbook through FreeXL into a Sheet. The first row
 * gives the column names, and every later row becomes a row of cells as wide as the sheet's
 * dimensions. Each failure along the way, from a missing file to a missing sheet, is thrown as a
 * WorksheetError with text for the operator. Numeric cells keep both the number and its text, so
 * callers may read either.
 */
#include "import/worksheet.h"

#include "core/text.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <freexl.h>

namespace worksheet {
namespace {

// Closes the workbook however the reading ends (FreeXL wants a close even after a failed open).
struct Workbook {
    const void *handle = nullptr;
    ~Workbook() { freexl_close(handle); }
};

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

WorksheetError notAWorkbook(const QString &path)
{
    return WorksheetError(
        QStringLiteral("文件“%1”不是Excel 97-2003格式的表格（.xls），无法读取！\n"
                       "请用EXCEL打开它，另存为“Excel 97-2003 工作簿(*.xls)”后重新导入。")
            .arg(fileName(path)));
}

Cell readCell(const void *h, unsigned int row, unsigned short column)
{
    Cell cell;
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, row, column, &v) != FREEXL_OK)
        return cell;
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.kind = Cell::Kind::Number;
        cell.number = v.value.int_value;
        cell.text = QString::number(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = Cell::Kind::Number;
        cell.number = v.value.double_value;
        cell.text = numberText(v.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    // Dates and times are read from the text value, the same way as strings.
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        cell.kind = Cell::Kind::Text;
        cell.text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        break;
    default:
        break;
    }
    return cell;
}

} // namespace

bool Cell::isExactWholeNumber() const
{
    // Example: 3.0 is exact and 3.5 is not; 1e15 or anything larger in magnitude is refused, as
    // are NaN and infinities.
    return kind == Kind::Number && std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e15;
}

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
    static const Cell empty;
    // Rows shorter than the column list, and any index out of range, read as the shared empty
    // cell.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");   // also -0
    // Fixed notation at the shortest precision that reads back as the same double.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

Sheet OpenWorksheet(const QString &path, const QString &sheetName)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw WorksheetError(QStringLiteral("找不到文件“%1”，请重新选择EXCEL文件！").arg(path));

    Workbook book;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book.handle);
    // The file was found above, so a not-found result from the open is reported as the file being
    // held by another program.
    if (rc == FREEXL_FILE_NOT_FOUND)
        throw WorksheetError(QStringLiteral("无法打开文件“%1”，请确认文件没有被其他程序占用后重试！").arg(path));
    if (rc != FREEXL_OK)
        throw notAWorkbook(path);

    unsigned int info_ = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &info_) == FREEXL_OK && info_ == FREEXL_BIFF_OBFUSCATED)
        throw WorksheetError(QStringLiteral("文件“%1”设置了密码保护，无法读取！请取消密码保护后重新导入。").arg(fileName(path)));

    unsigned int sheets = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        throw notAWorkbook(path);
    int found = -1;
    Sheet sheet;
    // The index is passed as an unsigned short, so sheets past 0xFFFF are never looked at. The
    // first name that matches, ignoring Latin letter case, wins and keeps the workbook's own
    // spelling.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book.handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            continue;
        const QString n = QString::fromUtf8(name);
        if (text::equalsLatinCaseInsensitive(n, sheetName)) {
            found = int(i);
            sheet.name = n;
            break;
        }
    }
    if (found < 0)
        throw WorksheetError(QStringLiteral("文件“%1”中没有名为“%2”的工作表，请核对工作表名称后重新导入！")
                                 .arg(fileName(path), sheetName));

    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(book.handle, static_cast<unsigned short>(found)) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.handle, &rowCount, &columnCount) != FREEXL_OK)
        throw notAWorkbook(path);

    for (unsigned short c = 0; c < columnCount; ++c)
        sheet.columns << readCell(book.handle, 0, c).text;
    if (rowCount > 1)
        sheet.rows.reserve(int(rowCount - 1));
    // Row 0 held the column names, so data row r-1 of the Sheet is spreadsheet row r.
    for (unsigned int r = 1; r < rowCount; ++r) {
        QVector<Cell> row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c)
            row.append(readCell(book.handle, r, c));
        sheet.rows.append(std::move(row));
    }
    return sheet;
}

} // namespace worksheet
