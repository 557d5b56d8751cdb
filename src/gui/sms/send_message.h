#pragma once

#include "core/data/sms_settings_table.h"
#include "core/sms/gateway_error.h"

#include <QString>

namespace sms {

// How one send went: how far its call got, and the gateway's error if it failed.
struct SendResult {
    CallOutcome outcome = CallOutcome::NotTaken;
    QString error;   // empty when the gateway answered
};

// The one way every sender sends a text message (new card, recharge,
// consumption, the card file's single, group and reminder messages):
//   puts the trimmed account and password of the given 短信设置 row and the given
//   numbers into duanxin's request, puts `text` followed by the common tail
//   (service phone, WeChat id, 【signature】) into it, and sends.
// `numbers` is one mobile number or several joined by "," (at most 100 a call).
// `text` is the sender's own text, without the tail.
// Every error of the gateway (down, deadline, SOAP fault) is swallowed: nothing
// is shown or recorded. The caller reads the row first (a new card, recharge or
// purchase before its commit), so a send reads nothing from the database.
// Gives how far the call got (what the gateway answered is not examined); only
// the recipient picker counts it, the other senders go on as if the send succeeded.
// The caller checks its own switch (充值发 / 消费发) and that the phone is not
// empty. Needs the long-lived `duanxin` (tests create one with `new Tduanxin`).
// Blocks until the gateway answers or the deadline passes (10 s by default).
SendResult SendToNumbers(const sms_settings_table::SmsSettings &account, const QString &numbers, const QString &text);

} // namespace sms
