#include "gui/transactions/committed_operation.h"

#include "core/sms/card_message.h"
#include "gui/printing/receipt.h"
#include "gui/widgets/message_box.h"

void AnnounceCommitted(QWidget *window, const QString &successText, const CommittedOperation &done,
                       const ReceiptSettings &settings)
{
    ui::success(window, successText);
    const ReceiptData &r = done.receipt;
    SendCardMessage(done.sms, done.sendMessage, r.phone, r.holder, r.cardNumber,
                    done.kind == ReceiptKind::Consumption ? MessageConsumed : MessageRecharged, r.amount,
                    done.balanceLeft);
    PrintReceipt(done.kind, r, settings);
}
