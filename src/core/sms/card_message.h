#pragma once

#include "core/base/hook.h"
#include "core/base/money.h"
#include "core/data/sms_settings_table.h"

#include <QString>

namespace sms {

// How a text goes out: with the account and tail of an 短信设置 row the caller
// has already read, to one number or several joined by ",", the text without the
// common tail. Wired by LongLivedWindows::wireHooks to the program's SMS window,
// which keeps the gateway's errors to itself.
inline Hook<void(const sms_settings_table::SmsSettings &account, const QString &numbers, const QString &text)> sender{
    "sms::sender"};

} // namespace sms

// The holder's message after a new card, a recharge or a purchase:
// "尊敬的…！卡号…于<today><what><amount>元。余额…元。", with the balance the
// committed operation left, as its transaction computed it. Sent only when the
// sender's switch is on and the phone is not empty; the gateway's errors never
// undo the saved operation.
inline const QString MessageRecharged = QStringLiteral("充值");
inline const QString MessageConsumed = QStringLiteral("消费");

void SendCardMessage(const sms_settings_table::SmsSettings &account, bool switchOn, const QString &phone,
                     const QString &name, const QString &cardNo, const QString &what, const QString &amountText,
                     Money balanceLeft);
