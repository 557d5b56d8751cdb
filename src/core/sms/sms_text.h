#pragma once

#include "core/data/sms_settings_table.h"

#include <QString>
#include <QStringList>

namespace sms {

// Replaces each of the ten characters ; * # % < > + blank [ ] by "%" and its
// two upper-case hex digits. Works on characters, so no Chinese character is
// ever split.
QString EscapeSmsText(const QString &text);

// The tail every message ends with: "服务电话：P。" when there is a service phone,
// "微信：W。" when there is a WeChat id, then "【signature】" always.
QString ComposeSmsTail(const sms_settings_table::SmsSettings &settings);

// How a balance answer is shown: "-1" as it is; a decimal number times ten in
// the general format; anything else unchanged.
QString BalanceShown(const QString &answer);

// One send request: account, password, numbers ("," between them, no blanks)
// and the text with its tail.
struct SendRequest {
    QString account;
    QString password;
    QString numbers;
    QString text;

    void trim();                         // each field with text::Trim
    QStringList sendSmsParams() const;   // in0 .. in9 of sendSMS, the text escaped
};

} // namespace sms
