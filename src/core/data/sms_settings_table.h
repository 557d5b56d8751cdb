#pragma once

#include <QString>

class Connection;

// The one row of 短信设置; updates carry no WHERE clause, there is only that row.
namespace sms_settings_table {

struct SmsSettings {
    QString account;
    QString password;
    QString signature;
    QString servicePhone;
    QString serviceWechat;
    bool sendOnRecharge = false;   // 充值发: new card and recharge
    bool sendOnConsume = false;    // 消费发
    bool sendOnWalkIn = false;     // 散客消费发
};

SmsSettings read(Connection &c);
// The settings window's save: account, password, signature, service phone and
// WeChat id, 消费发 and 充值发 (散客消费发 is left as it is).
void save(Connection &c, const SmsSettings &s);
// 消费发, 散客消费发 and 充值发 off: the account can't send.
void switchOffAutomaticSending(Connection &c);
// The state an initialisation leaves: placeholder account, every switch off,
// every message text "无", no service phone or WeChat id.
void resetToInitial(Connection &c);

} // namespace sms_settings_table
