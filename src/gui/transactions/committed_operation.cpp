#include "gui/transactions/committed_operation.h"

#include "core/data/db_error.h"
#include "core/sms/card_message.h"
#include "gui/printing/receipt.h"
#include "gui/widgets/message_box.h"

#include <QStringList>
#include <exception>

namespace {

// Runs the steps after a commit one by one; a step that fails is noted and the
// next one runs all the same.
class AfterCommit {
public:
    void run(const QString &step, const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DatabaseGone &) {
            if (!gone_)
                gone_ = std::current_exception();
        } catch (const Error &e) {
            note(step, e.message());
        } catch (const std::exception &e) {
            note(step, QString::fromUtf8(e.what()));
        } catch (...) {
            note(step, QStringLiteral("未知错误"));
        }
    }

    void report(QWidget *window, const QString &successText) const
    {
        if (gone_)
            std::rethrow_exception(gone_);
        if (failures_.isEmpty())
            return;
        QString done = successText;
        while (done.endsWith(u'！') || done.endsWith(u'!'))
            done.chop(1);
        ui::warning(window, QStringLiteral("提示"),
                    done + QStringLiteral("，但") + failures_.join(QStringLiteral("；")) +
                        QStringLiteral("\n本次操作已经保存，请不要重复操作！"));
    }

private:
    void note(const QString &step, const QString &reason) { failures_ << step + QStringLiteral("失败：") + reason; }

    QStringList failures_;
    std::exception_ptr gone_;
};

} // namespace

void AnnounceCommitted(QWidget *window, const QString &successText, const CommittedOperation &done,
                       const ReceiptSettings &settings, const std::function<void()> &clearForNext)
{
    AfterCommit after;
    after.run(QStringLiteral("提示框显示"), [&] { ui::success(window, successText); });
    if (done.refreshLists)
        after.run(QStringLiteral("卡片列表刷新"), done.refreshLists);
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
