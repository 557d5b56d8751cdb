#pragma once

#include "core/base/money.h"
#include "core/data/sms_settings_table.h"
#include "core/receipts/receipt_form.h"

class QWidget;

// What a new card, a recharge and a purchase do once their transaction has
// committed: the success box, the holder's message when its switch is on, then
// the receipt. None of them can undo what was saved.
struct CommittedOperation {
    ReceiptKind kind = ReceiptKind::NewCard;
    // From the window's fields; the message goes to its phone and carries its
    // holder, card number and amount.
    ReceiptData receipt;
    Money balanceLeft;          // as the transaction left it
    bool sendMessage = false;   // the kind's switch of the SMS settings
    sms_settings_table::SmsSettings sms;   // read before the commit
};

void AnnounceCommitted(QWidget *window, const QString &successText, const CommittedOperation &done,
                       const ReceiptSettings &settings);
