#pragma once

#include "core/data/statement.h"

#include <QDate>
#include <QStringList>
#include <optional>

class Connection;

// The record lists over 流水 (recharges and purchases) and their filter lists.
namespace ledger_lists {

// The columns a filter list is filled from.
enum class FilterColumn { CardNo, Phone, Unit };
// Every value of the column once, ordered; NULL gives an empty text.
QStringList distinctValues(Connection &c, FilterColumn column);

// The conditions of a filter bar; an absent one is left out.
struct Filters {
    std::optional<QString> cardOrName;   // 卡号 or 姓名 equal to it
    std::optional<QString> phone;        // 联系电话
    std::optional<QString> unit;         // 使用单位
    std::optional<QDate> from, to;       // both or neither: 日期 from..to, both days included
};
void appendFilters(Statement &s, const Filters &f);
// The lists' order: by day, and within a day as written (the statement's order, put
// in place when its rows are loaded).
void appendOrder(Statement &s);

enum class RechargeKind { All, NewCard, Recharge };
// Recharge rows ("新卡充值", "旧卡充值" or both), every column the list shows, and the row id.
Statement rechargeList(RechargeKind kind);
// Purchase rows ("刷卡消费"), with their row id (column "rowid") to find each again.
Statement purchaseList();

} // namespace ledger_lists
