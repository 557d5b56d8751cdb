#pragma once

#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;
namespace card_operations {
struct Holder;
struct Stamp;
}

// A numbered run of new cards: prefix + running number + suffix, the running
// number padded with zeros to the width of the start number as typed.
namespace batch_issue {

// The running numbers stay within what the shop's earlier program counted in.
constexpr qint64 LastNumber = 2147483647;

struct Run {
    QString prefix, suffix;   // trimmed
    qint64 start = 0;
    int width = 0;            // characters of the start number as typed
    qint64 count = 0;

    // The k-th card's number, k = 0 .. count - 1 (never cut to the width).
    QString number(qint64 k) const;
    // What the run's one collection row carries: "first至last", or the one number.
    QString span() const;
};

// The typed fields made into a run, or why not (a text for the operator and
// whether the start number or the count is at fault).
struct Plan {
    std::optional<Run> run;
    QString refusal;
    bool countAtFault = false;
};
inline const QString StartNotDigitsText = QStringLiteral("起始卡号只能由数字组成（不含卡号前缀和后缀）！");
inline const QString CountInvalidText = QStringLiteral("发卡数量必须是大于0的整数！");
inline const QString PastLastNumberText =
    QStringLiteral("最后一张卡的卡号数字部分将超过2147483647，请减小起始卡号或发卡数量！");
inline const QString TotalOutOfRangeText =
    QStringLiteral("实收金额合计（实收金额×发卡数量）超出了允许的范围，请减小实收金额或发卡数量！");
Plan plan(const QString &prefix, const QString &suffix, const QString &startText, const QString &countText);

// The money taken in for the whole run; nothing when it leaves Money's range.
std::optional<Money> total(const Run &run, Money received);

// The run's numbers that are already cards, in order.
QStringList taken(Connection &c, const Run &run);

struct Cards {
    QString password;
    Money firstRecharge;   // each card's balance
    Money received;        // per card
    QDate issueDate;       // cards and ledger rows; the collection row is dated today
};

// In one transaction: every card with its ledger row, then one collection row
// for the run; a failure writes nothing. A refusal names the card; a negative
// first recharge is refused at the first card (card_operations::BelowZero).
void issue(Connection &c, const Run &run, const card_operations::Holder &holder, const Cards &cards,
           const card_operations::Stamp &stamp);

} // namespace batch_issue
