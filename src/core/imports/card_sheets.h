#pragma once

#include "core/base/money.h"
#include "core/ledger/sheet_batches.h"
#include "core/workbook/worksheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// The reading of the two worksheet imports: new cards from a sheet laid out like
// "储值卡档案.xls", recharges from one laid out like "储值卡批量充值.xls". Everything
// is checked here before sheet_batches writes the rows.
namespace card_sheets {

inline const QString CardTemplate = QStringLiteral("储值卡档案.xls");
inline const QString RechargeTemplate = QStringLiteral("储值卡批量充值.xls");
// The header rows of the templates; the imports read these columns by name.
QStringList cardColumns();
QStringList rechargeColumns();

// A cell an import can't take, named by its place in the sheet (header = row 1).
struct Problem {
    int sheetRow = 0;
    QString column;
    QString reason;
};

// As read: card number, phone and password trimmed (as the dialogs trim card
// passwords), the other texts as they stand, an empty amount 0.
using NewCardRow = sheet_batches::NewCardRow;
// As read: the card number trimmed, an empty amount 0.
using RechargeRow = sheet_batches::RechargeRow;

template <class R>
struct Checked {
    QVector<R> rows;     // rows with a card number, in sheet order
    QVector<Problem> problems;   // any problem refuses the whole sheet
};

// Reads the rows; rows without a card number are skipped. A missing column throws
// worksheet::WorksheetError.
Checked<NewCardRow> newCardRows(const worksheet::Sheet &sheet);
Checked<RechargeRow> rechargeRows(const worksheet::Sheet &sheet);

// Numbers on more than one row, compared as the database compares them (trimmed,
// Latin letters without case): each once, in sheet order.
QStringList doubledNumbers(const QVector<NewCardRow> &rows);
// Numbers already issued; numbers that are no card (each once).
QStringList issuedNumbers(Connection &c, const QVector<NewCardRow> &rows);
QStringList unknownNumbers(Connection &c, const QVector<RechargeRow> &rows);

// The numbers of a refusal box, each followed by "。", short enough for the screen.
QString numberList(const QStringList &numbers);
// The box for refused cells, one line per cell, short enough for the screen.
QString problemText(const QVector<Problem> &problems);

} // namespace card_sheets
