#pragma once

#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class Connection;

// Statements on 流水 (the transaction ledger) and 收款记录 (the collection book).
namespace ledger_table {

namespace category {
inline const QString NewCard = QStringLiteral("新卡充值");
inline const QString Recharge = QStringLiteral("旧卡充值");
inline const QString Consume = QStringLiteral("刷卡消费");
inline const QString Cleared = QStringLiteral("旧卡清空");
inline const QString CardDeleted = QStringLiteral("删除储值卡");
} // namespace category

struct LedgerRow {
    QString cardNo, name, sex, phone, unit, remark;
    QString category;       // 操作类别
    Money amount;           // 金额
    Money received;         // 实收金额
    QDate date;
    QTime time;
    QString handler;        // 经手人: the current operator
};

struct CollectionRow {
    QString cardNo, name, phone, remark;
    Money amount;
    QDate date;
    QTime time;
    QString category;       // 类别
    QString handler;
};

void insert(Connection &c, const LedgerRow &row);
void insert(Connection &c, const CollectionRow &row);
int removeLedgerOfCard(Connection &c, const QString &cardNo);

// One ledger row as stored, found by its row id: what a list loaded is checked
// against it before the row is acted on (a deleted row's id can come back on a new row).
struct StoredEntry {
    qint64 rowId = 0;
    QString category;   // 操作类别
    QString cardNo;     // 卡号
    Money amount;       // 金额
    QString date;       // 日期 as stored
    QString time;       // 时间 as stored
};
std::optional<StoredEntry> entryByRowId(Connection &c, qint64 rowId);
int removeEntry(Connection &c, qint64 rowId);
// Card modification: the ledger rows of cardNo take the card's new number and holder's data.
int rewriteHolderOfCard(Connection &c, const QString &cardNo, const QString &newCardNo, const QString &name,
                        const QString &sex, const QString &phone, const QString &unit);
void deleteAll(Connection &c);   // both tables

} // namespace ledger_table
