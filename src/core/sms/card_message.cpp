/*
 * Builds the card holder's notice from the name, card number, today's short date, the operation
 * word, the amount and the balance left, and hands it to sms::sender unless the switch is off or
 * the phone is empty.
 */
#include "core/sms/card_message.h"

#include "core/base/dates.h"

#include <QDate>

void SendCardMessage(const sms_settings_table::SmsSettings &account, bool switchOn, const QString &phone,
                     const QString &name, const QString &cardNo, const QString &what, const QString &amountText,
                     Money balanceLeft)
{
    if (!switchOn || phone.isEmpty())
        return;
    sms::sender(account, phone,
                QStringLiteral("尊敬的") + name + QStringLiteral("！卡号") + cardNo + QStringLiteral("于") +
                    dates::shortDate(QDate::currentDate()) + what + amountText + QStringLiteral("元。余额") +
                    balanceLeft.toString() + QStringLiteral("元。"));
}
