/*
 * Texts a card holder after a card operation with their name, card number, today's date, the
 * operation words, the amount and the card's current balance, but only when the switch is on and a
 * phone is given.
 */
#include "transactions/card_message.h"

#include "core/dates.h"
#include "data/card_table.h"
#include "data/data_module.h"
#include "sms/send_message.h"

#include <QDate>

void SendCardMessage(bool switchOn, const QString &phone, const QString &name, const QString &cardNo,
                     const QString &what, const QString &amountText)
{
    if (!switchOn || phone.isEmpty())
        return;
    try {
        const auto card = card_table::find(DM1->db(), cardNo);
        // A card number missing from the table still sends the message, with an empty balance.
        const QString balance = card ? card->balance.toString() : QString();
        sms::SendToNumbers(phone, QStringLiteral("尊敬的") + name + QStringLiteral("！卡号") + cardNo + QStringLiteral("于") +
                                      dates::shortDate(QDate::currentDate()) + what + amountText +
                                      QStringLiteral("元。余额") + balance + QStringLiteral("元。"));
    } catch (...) {
        // A message that can't be sent never undoes the saved operation.
    }
}
