#pragma once

#include "core/base/money.h"
#include "core/data/sms_settings_table.h"
#include "core/receipts/receipt_form.h"

#include <functional>

class QWidget;

// What a new card, a recharge and a purchase do once their transaction has
// committed: the success box, the lists that show the change, the holder's
// message when its switch is on, the receipt, then the window cleared for the
// next entry. None of them can undo what was saved.
struct CommittedOperation {
    ReceiptKind kind = ReceiptKind::NewCard;
    // From the window's fields; the message goes to its phone and carries its
    // holder, card number and amount.
    ReceiptData receipt;
    Money balanceLeft;          // as the transaction left it
    bool sendMessage = false;   // the kind's switch of the SMS settings
    sms_settings_table::SmsSettings sms;   // read before the commit
    std::function<void()> refreshLists;    // the card file's list re-run (cards::RerunStep); empty: none
};

// Every step runs, and the window is cleared (clearForNext), whatever fails on
// the way: a second press must never book the operation again. A step that failed
// is told afterwards in a box saying the operation is saved and what failed, never
// as a failed save. A database file gone under the connection is passed on after
// the window is cleared.
void AnnounceCommitted(QWidget *window, const QString &successText, const CommittedOperation &done,
                       const ReceiptSettings &settings, const std::function<void()> &clearForNext);
