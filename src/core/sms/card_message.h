#pragma once

#include "core/base/money.h"

#include <QString>

// The holder's message after a new card, a recharge or a purchase:
// "尊敬的…！卡号…于<today><what><amount>元。余额…元。". Sent only when the sender's
// switch is on and the phone is not empty; every error is swallowed, the saved
// operation stands.
inline const QString MessageRecharged = QStringLiteral("充值");
inline const QString MessageConsumed = QStringLiteral("消费");

// With the balance read back from the database after the commit.
void SendCardMessage(bool switchOn, const QString &phone, const QString &name, const QString &cardNo,
                     const QString &what, const QString &amountText);
// With the balance the committed operation left, as its transaction computed it.
void SendCardMessage(bool switchOn, const QString &phone, const QString &name, const QString &cardNo,
                     const QString &what, const QString &amountText, Money balanceLeft);
