#include "gui/transactions/committed_operation.h"

#include "core/sms/card_message.h"
#include "gui/printing/receipt.h"
#include "gui/widgets/after_commit.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/message_box.h"

void AnnounceCommitted(QWidget *window, const QString &successText, const CommittedOperation &done,
                       const ReceiptSettings &settings, const std::function<void()> &clearForNext)
{
    AfterCommit after;
    after.run(QStringLiteral("提示框显示"), [&] { ui::success(window, successText); });
    if (done.refreshLists)
        after.run(cards::RerunStep, done.refreshLists);
    const ReceiptData &r = done.receipt;
    after.run(QStringLiteral("短信发送"), [&] {
        SendCardMessage(done.sms, done.sendMessage, r.phone, r.holder, r.cardNumber,
                        done.kind == ReceiptKind::Consumption ? MessageConsumed : MessageRecharged, r.amount,
                        done.balanceLeft);
    });
    after.run(QStringLiteral("小票打印"), [&] { PrintReceipt(done.kind, r, settings); });
    after.run(QStringLiteral("窗口清空"), clearForNext);
    after.report(window, successText);
}
