/*
 * Text helpers for outgoing messages: escaping the message body, building the tail from the
 * settings, showing a balance answer, and turning a SendRequest into the positional parameters of
 * the gateway's sendSMS call.
 */
#include "core/sms/sms_text.h"

#include "core/base/text.h"

#include <QRegularExpression>
#include <cmath>

namespace sms {

QString EscapeSmsText(const QString &text)
{
    static const QString special = QStringLiteral(";*#%<>+ []");
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        // For example ';' becomes "%3B" and a blank "%20"; '%' itself is in the list, so a literal
        // percent sign turns into "%25" and can't be mistaken for an escape.
        if (special.contains(c))
            r += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

QString ComposeSmsTail(const sms_settings_table::SmsSettings &s)
{
    const QString phone = text::Trim(s.servicePhone);
    const QString wechat = text::Trim(s.serviceWechat);
    QString tail;
    if (!phone.isEmpty())
        tail += QStringLiteral("服务电话：") + phone + QStringLiteral("。");
    if (!wechat.isEmpty())
        tail += QStringLiteral("微信：") + wechat + QStringLiteral("。");
    tail += QStringLiteral("【") + text::Trim(s.signature) + QStringLiteral("】");
    return tail;
}

QString BalanceShown(const QString &answer)
{
    if (answer == u"-1")
        return answer;
    // A plain decimal number, blanks around it allowed; no group separators.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(answer).hasMatch())
        return answer;
    bool ok = false;
    const double value = answer.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return answer;
    // For example "12.5" shows as "125"; a negative zero would print as "-0", so any zero is reset
    // to plain 0.
    double shown = value * 10;
    if (shown == 0)
        shown = 0;   // no "-0"
    return QString::number(shown, 'g', 15);
}

void SendRequest::trim()
{
    account = text::Trim(account);
    password = text::Trim(password);
    numbers = text::Trim(numbers);
    text = text::Trim(text);
}

QStringList SendRequest::sendSmsParams() const
{
    // The text is escaped only here, after trim, so trimming never sees escape codes; in0 to in3
    // are account, password, numbers and text, and the other six are fixed values.
    return {account, password, numbers, EscapeSmsText(text), QString(), QStringLiteral("1"), QString(),
            QStringLiteral("1"), QString(), QStringLiteral("4")};
}

} // namespace sms
