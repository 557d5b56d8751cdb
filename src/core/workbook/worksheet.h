#pragma once

#include "core/base/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One worksheet of an Excel 97-2003 workbook (.xls; Excel 5.0/95 too), read whole:
// the first row names the columns, each further row is one record. Every cell reads
// as the spreadsheet shows it: a formula as its stored result, texts whole however long.
namespace worksheet {

// A workbook or sheet that can't be read, with a text for the operator.
class WorksheetError : public Error {
public:
    using Error::Error;
};

struct Cell {
    enum class Kind { Empty, Text, Number, Error, NoResult };
    Kind kind = Kind::Empty;
    // Text cells as stored; dates and times as "2024-03-05", "08:30:00" or both;
    // booleans as "TRUE" or "FALSE"; number cells as the spreadsheet shows them, at
    // 15 significant digits and without an exponent ("1001", "59.7" for
    // 59.699999999999996, "0.00000015"); errors as the spreadsheet shows them
    // ("#DIV/0!"); empty cells, empty texts and formulas without a result as ""
    // (never a null text, which would be stored as NULL).
    QString text = QStringLiteral("");
    double number = 0;   // number cells only

    bool isNumber() const { return kind == Kind::Number; }
    // A formula that has no value, or an error typed into the cell.
    bool isError() const { return kind == Kind::Error; }
    // A formula saved without its result, by a program that leaves the calculation
    // to the spreadsheet: what the spreadsheet would show is not in the file.
    bool hasNoResult() const { return kind == Kind::NoResult; }
    // A number cell showing a whole number of at most 15 digits: the only number
    // cells that can stand for a card number, a phone number or a password.
    bool isWholeNumber() const;
};

class Sheet {
public:
    QString name;          // as the workbook spells it
    QStringList columns;   // the first row's texts
    // rows[i] is the sheet's row i + 2, as long as its last cell under a named column.
    QVector<QVector<Cell>> rows;

    // The first column of that name; -1 when there is none.
    int column(const QString &name) const;
    const Cell &cell(int row, int column) const;
    static int sheetRow(int row) { return row + 2; }
};

// Opens the workbook, reads the sheet whose name equals sheetName (Latin letters
// compared without case: spreadsheet programs call it "Sheet1", people type
// "sheet1") and closes the file again. Throws WorksheetError.
Sheet OpenWorksheet(const QString &path, const QString &sheetName);
// The same, for a workbook's bytes already read from the file at path.
Sheet readWorksheet(const QByteArray &bytes, const QString &path, const QString &sheetName);

// The text of a number cell: value at 15 significant digits, as spreadsheets show
// numbers, written out without an exponent and without trailing zeros.
QString numberText(double value);

} // namespace worksheet
