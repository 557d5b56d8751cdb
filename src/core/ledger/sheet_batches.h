#pragma once

#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QVector>

class Connection;
namespace card_operations {
struct Stamp;
}

// The writing of the worksheet imports: the rows of a checked sheet, all in one
// transaction, a failure writing nothing. A refusal names the sheet row and the card.
namespace sheet_batches {

struct NewCardRow {
    int sheetRow = 0;    // header = row 1
    QString cardNo;
    Money amount;        // first recharge and money received
    QString phone;
    QString unit, name, sex, remark;
    QString password;
};

struct RechargeRow {
    int sheetRow = 0;
    QString cardNo;
    Money amount;
};

// One card with its collection and ledger rows per sheet row, all dated date. The
// card keeps the row's texts; its records carry them trimmed, without the remark.
void issueCards(Connection &c, const QVector<NewCardRow> &rows, const QDate &date, const card_operations::Stamp &stamp);
// One recharge per sheet row (a number on two rows is recharged twice), the records
// dated date and carrying the card's own holder data.
void rechargeCards(Connection &c, const QVector<RechargeRow> &rows, const QDate &date,
                   const card_operations::Stamp &stamp);

} // namespace sheet_batches
