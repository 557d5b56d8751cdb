#pragma once

#include "core/data/statement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connection;

// The operator collection report over 收款记录: a per-operator summary, the detail
// rows and a grand total.
namespace collection_report {

// The text a sum shows when it can't be held as an amount.
inline const QString Overflow = QStringLiteral("溢出");

// Makes money_sum() known on the connection: the exact sum of a money column, NULL
// over no values, the text Overflow when Money can't hold it. A stored amount that
// isn't an integer fails the statement.
void registerMoneySum(Connection &c);

// A sum as money_sum gives it, as shown: empty for none, the amount, or Overflow.
QString sumText(const QVariant &sum);
// The exact total of such sums; Overflow when one of them or the total can't be held.
QString totalText(const QList<QVariant> &sums);

enum class Category { All, NewCard, Recharge };

struct Statements {
    Statement summary;   // 经手人 (and 类别 for one category), 合计 (money_sum), 总金额 (合计 when held, else NULL)
    Statement detail;    // every shown column, by day and category (descending)
    Statement total;     // one row: jine
};
// "全部": the summary over every category except one fixed 经手人 value, the detail
// and the total over the two recharge categories. One category: all three over it.
// With days: 日期 from..to, both included.
Statements statements(Category category, const std::optional<QDate> &from, const std::optional<QDate> &to);

} // namespace collection_report
