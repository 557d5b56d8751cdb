#pragma once

#include "core/base/money.h"
#include "core/workbook/worksheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
namespace card_operations {
struct Stamp;
}

// The two worksheet imports: new cards from a sheet laid out like "储值卡档案.xls",
// recharges from one laid out like "储值卡批量充值.xls". Everything is checked
// before anything is written; each import writes all its rows in one transaction.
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

struct NewCardRow {
    int sheetRow = 0;
    QString cardNo;      // trimmed
    Money amount;        // an empty cell is 0
    QString phone;       // trimmed
    QString unit, name, sex, remark;   // as read
    QString password;    // trimmed, as the dialogs trim card passwords
};

struct RechargeRow {
    int sheetRow = 0;
    QString cardNo;      // trimmed
    Money amount;        // an empty cell is 0
};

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

// In one transaction: one card with its collection and ledger rows per sheet row,
// all dated date; a failure writes nothing. A refusal names the row.
void issueCards(Connection &c, const QVector<NewCardRow> &rows, const QDate &date, const card_operations::Stamp &stamp);
// In one transaction: one recharge per sheet row (a number on two rows is recharged
// twice), the records dated date and carrying the card's own holder data.
void rechargeCards(Connection &c, const QVector<RechargeRow> &rows, const QDate &date,
                   const card_operations::Stamp &stamp);

// The numbers of a refusal box, each followed by "。", short enough for the screen.
QString numberList(const QStringList &numbers);
// The box for refused cells, one line per cell, short enough for the screen.
QString problemText(const QVector<Problem> &problems);

} // namespace card_sheets
