#pragma once

#include "core/base/money.h"
#include "core/data/sms_settings_table.h"
#include "core/receipts/receipt_form.h"

#include <functional>

namespace ui {
class WindowOperation;
}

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

// The steps of op, committed: its success box, the lists, the message, the receipt,
// each contained; the window's clearing follows as op's final state.
void AnnounceCommitted(ui::WindowOperation &op, const CommittedOperation &done, const ReceiptSettings &settings);
