#pragma once

// The card file's three message commands ("发送短信"). The card file has already
// made the administrator test of the group and reminder messages.
namespace sms {

// To the holder of the card file's current card: "尊敬的" + name + "。" + text.
// Nothing tells the operator whether it went out.
void SendSingleMessage();
// To the cards the operator ticks among all cards, by card number.
void SendGroupMessage();
// The default reminder text (editable) to the cards whose balance is at or below
// a threshold the operator types.
void SendReminderMessage();

inline const char *const ReminderText =
    "尊敬的客户，您在本店办理的储值卡内金额已经不足，为了不影响您在本店刷卡消费，请及时充值！";

} // namespace sms
