/*
 * Runs the steps that follow a committed card transaction as separate steps of op: the success
 * box, the optional list re-run, the holder's message, then the receipt.
 */
#include "gui/transactions/committed_operation.h"

#include "core/sms/card_message.h"
#include "gui/printing/receipt.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/window_operation.h"

void AnnounceCommitted(ui::WindowOperation &op, const CommittedOperation &done, const ReceiptSettings &settings)
{
    op.showSuccess();
    // An empty function means the host has no list to re-run, so no step is added.
    if (done.refreshLists)
        op.step(cards::RerunStep, done.refreshLists);
    const ReceiptData &r = done.receipt;
    op.step(QStringLiteral("短信发送"), [&] {
        SendCardMessage(done.sms, done.sendMessage, r.phone, r.holder, r.cardNumber,
                        done.kind == ReceiptKind::Consumption ? MessageConsumed : MessageRecharged, r.amount,
                        done.balanceLeft);
    });
    op.step(QStringLiteral("小票打印"), [&] { PrintReceipt(done.kind, r, settings); });
}
