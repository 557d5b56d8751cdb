/*
 * Carries out the card file's three message commands on top of shared modal windows:
 * duanxinneirong for the text, tixingbiaozhun for the threshold and duanxinhuiyuan for picking
 * recipients. Each command first asks for confirmation and then gets the text, and an empty text
 * ends it. The single message reads the current card from DM1->ADOQuery5 and calls SendToNumbers
 * directly. The group and reminder messages load DM1->ADOQuery54 with the recipients and let the
 * picker send the messages and report the result.
 */
#include "gui/sms/card_file_messages.h"

#include "core/base/money.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/sms/send_message.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/sms/tduanxinneirong.h"
#include "gui/sms/ttixingbiaozhun.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/message_box.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace sms {

namespace {
const QString Ask = QStringLiteral("询问");
const QString Title = QStringLiteral("提示");

// A yes/no box captioned 询问 over the active window; a no ends the command.
bool ask(const QString &question) { return ui::question(ui::activeWindow(), Ask, question); }

// The operator's text, from the message-text dialog started with `initial`;
// empty when it was closed without "确定" or holds only blanks.
QString messageText(const QString &initial)
{
    duanxinneirong->Memo1->setPlainText(initial);
    ui::showModal(duanxinneirong);
    return duanxinneirong->acceptedText();
}

// Shows the recipients of DM1->ADOQuery54 and, when the operator sent, how it went.
void pickAndSend(const QString &text)
{
    // The text goes to the picker through its field before it is shown; the picker clears the
    // field again when it is hidden.
    duanxinhuiyuan->MessageText = text;
    ui::showModal(duanxinhuiyuan);
    const Tduanxinhuiyuan::Result r = duanxinhuiyuan->Outcome;
    if (!r.sendPressed)
        return;
    // Any failed number or a stop error shows the summary with the error icon; otherwise it shows
    // the information icon.
    const bool anyFailed = r.answeredWithError > 0 || r.notTaken > 0 || r.unknown > 0 || !r.stopError.isEmpty();
    ui::message(ui::activeWindow(), Title, Tduanxinhuiyuan::outcomeText(r),
                anyFailed ? ui::Icon::Error : ui::Icon::Information);
}

void openRecipients(const QString &statement, const QVariantList &params = {})
{
    Query *q = DM1->ADOQuery54;
    // The query is closed before the new statement and parameters are set, so they take effect
    // when it opens.
    q->close();
    q->setSql(statement, params);
    q->open();
}
} // namespace

void SendSingleMessage()
{
    if (!ask(QStringLiteral("确实对该会员发送短信吗？")))
        return;
    const Query *cards = DM1->ADOQuery5;
    const QString phone = text::Trim(cards->text(QStringLiteral("联系电话")));
    // A card without a phone ends the command silently, after the confirmation but before the text
    // dialog.
    if (phone.isEmpty())
        return;
    const QString name = text::Trim(cards->text(QStringLiteral("姓名")));
    const QString text = messageText(QString());
    if (text.isEmpty())
        return;
    SendToNumbers(sms_settings_table::read(DM1->db()), phone, QStringLiteral("尊敬的") + name + QStringLiteral("。") + text);
}

void SendGroupMessage()
{
    if (!ask(QStringLiteral("确实要群发短信吗？")))
        return;
    const QString text = messageText(QString());
    if (text.isEmpty())
        return;
    openRecipients(card_table::smsRecipientsStatement());
    pickAndSend(text);
}

void SendReminderMessage()
{
    if (!ask(QStringLiteral("确实要群发充值提醒短信吗？")))
        return;
    const QString text = messageText(QString::fromUtf8(ReminderText));
    if (text.isEmpty())
        return;
    ui::showModal(tixingbiaozhun);
    // Taken strictly as an amount and bound: a typed text never reaches the statement.
    const auto threshold = Money::parse(text::Trim(tixingbiaozhun->Edit1->text()));
    if (!threshold) {
        ui::error(ui::activeWindow(), Title, QStringLiteral("提醒金额不是正确的数字，请重新输入！"));
        return;
    }
    openRecipients(card_table::smsReminderStatement(), {threshold->units()});
    // When no card is at or below the threshold, nothing is shown and the picker never opens.
    if (DM1->ADOQuery54->isEmpty())
        return;
    pickAndSend(text);
}

} // namespace sms
