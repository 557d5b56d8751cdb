#include "core/sms/card_message.h"

#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/sms/send_message.h"

#include <QDate>
#include <functional>

namespace {
void send(bool switchOn, const QString &phone, const QString &name, const QString &cardNo, const QString &what,
          const QString &amountText, const std::function<QString()> &balance)
{
    if (!switchOn || phone.isEmpty())
        return;
    try {
        sms::SendToNumbers(phone, QStringLiteral("尊敬的") + name + QStringLiteral("！卡号") + cardNo + QStringLiteral("于") +
                                      dates::shortDate(QDate::currentDate()) + what + amountText +
                                      QStringLiteral("元。余额") + balance() + QStringLiteral("元。"));
    } catch (...) {
        // A message that can't be sent never undoes the saved operation.
    }
}
} // namespace

void SendCardMessage(bool switchOn, const QString &phone, const QString &name, const QString &cardNo,
                     const QString &what, const QString &amountText)
{
    send(switchOn, phone, name, cardNo, what, amountText, [&cardNo] {
        const auto card = card_table::find(DM1->db(), cardNo);
        return card ? card->balance.toString() : QString();
    });
}

void SendCardMessage(bool switchOn, const QString &phone, const QString &name, const QString &cardNo,
                     const QString &what, const QString &amountText, Money balanceLeft)
{
    send(switchOn, phone, name, cardNo, what, amountText, [balanceLeft] { return balanceLeft.toString(); });
}
