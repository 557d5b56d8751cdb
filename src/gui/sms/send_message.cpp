#include "gui/sms/send_message.h"

#include "core/base/text.h"
#include "gui/sms/tduanxin.h"

#include <QLineEdit>

namespace sms {

SendResult SendToNumbers(const sms_settings_table::SmsSettings &s, const QString &numbers, const QString &text)
{
    if (!duanxin)
        return {CallOutcome::NotTaken, QStringLiteral("短信功能没有准备好")};
    try {
        duanxin->Edit1->setText(text::Trim(s.account));
        duanxin->edit2->setText(text::Trim(s.password));
        duanxin->Edit3->setText(numbers);
        duanxin->Edit4->setText(text);
        duanxin->ComposeSmsTail(s);
        duanxin->Button1Click();
        return {CallOutcome::Answered, QString()};
    } catch (const GatewayError &e) {
        // A message that can't go out never stops the operation that sent it.
        return {e.outcome(), e.message()};
    }
}

} // namespace sms
