/*
 * Picks the recipients of a group message and sends it. The window is a checkable list over
 * DM1->ADOQuery54 plus a select-all box whose state is remembered in the settings. BitBtn1Click
 * collects the ticked phone numbers into sms::NumberBlocks and sends the blocks one by one through
 * sms::SendToNumbers. It counts the numbers of each outcome in a Result, stores that in Outcome
 * and accepts; the caller then reads Outcome and formats it with outcomeText. While sending_ is
 * set, the list, select-all, send and cancel buttons are disabled and Esc does nothing. Only the
 * stop button stays enabled, and it sets stopAsked_ for the loop to see between blocks.
 */
#include "gui/sms/tduanxinhuiyuan.h"

#include "core/base/error.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/settings/settings.h"
#include "core/sms/number_blocks.h"
#include "gui/sms/send_message.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/input_block.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

Tduanxinhuiyuan *duanxinhuiyuan = nullptr;

namespace {
const int RowHeight = 20;

// Gives a reference to the counter in r that matches the outcome, so the caller adds to it
// directly. Unknown, and any value the switch does not name, lands in r.unknown.
int &countOf(Tduanxinhuiyuan::Result &r, sms::CallOutcome outcome)
{
    switch (outcome) {
    case sms::CallOutcome::Answered:
        return r.answered;
    case sms::CallOutcome::AnsweredWithError:
        return r.answeredWithError;
    case sms::CallOutcome::NotTaken:
        return r.notTaken;
    case sms::CallOutcome::Unknown:
        break;
    }
    return r.unknown;
}

QList<GridColumn> recipientColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 70, centre, K::Text, F::None, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 120, centre, K::Text, F::None, {}},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 70, centre, K::Text, F::None, {}},
        {QStringLiteral("金额"), QStringLiteral("卡内金额"), 70, centre, K::Money, F::None, {}},
        {QStringLiteral("发卡日期"), QStringLiteral("发卡日期"), 80, centre, K::Date, F::None, {}},
    };
}
} // namespace

Tduanxinhuiyuan::Tduanxinhuiyuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxinhuiyuan"));
    setWindowTitle(QStringLiteral("请选择要发送短信的会员"));
    // No buttons in the title bar: the picker's own buttons close it.
    ui::setTitleButtons(this, ui::TitleButtons::None);
    resize(526, 697);

    CheckBox1 = ui::control<QCheckBox>(this, "CheckBox1");
    CheckBox1->setToolTip(QStringLiteral("全选/全不选"));
    CheckBox1->setAccessibleName(QStringLiteral("全选/全不选"));
    QFont large = CheckBox1->font();
    large.setPointSize(large.pointSize() + 6);
    CheckBox1->setFont(large);
    // Without a caption only the box takes clicks: make it as large as the font.
    CheckBox1->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1");
    DBAdvListView1 = ui::control<CheckList>(GroupBox1, "DBAdvListView1");
    DBAdvListView1->setShowGrid(true);
    DBAdvListView1->verticalHeader()->setMinimumSectionSize(RowHeight);
    DBAdvListView1->verticalHeader()->setDefaultSectionSize(RowHeight);
    DBAdvListView1->setColumns(recipientColumns());
    // The query is bound only when the data module exists, so the picker can be built without one.
    if (DM1)
        DBAdvListView1->setQuery(DM1->ADOQuery54);
    (new QVBoxLayout(GroupBox1))->addWidget(DBAdvListView1);

    Label1 = ui::control<QLabel>(this, "Label1");
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("停止发送"));
    BitBtn3->setFocusPolicy(Qt::NoFocus);   // a click on it leaves the focus where it was
    Label1->hide();
    BitBtn3->hide();
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定发送"));
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消发送"));

    auto *progress = new QHBoxLayout;
    progress->addWidget(Label1, 1);
    progress->addWidget(BitBtn3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(40);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(CheckBox1, 0, Qt::AlignLeft);
    whole->addWidget(GroupBox1, 1);
    whole->addLayout(progress);
    whole->addLayout(buttons);

    ui::onFormShow(this, [this] { FormShow(); });
    // Only the operator's own use of the box (mouse or Space) changes the setting.
    ui::connect(CheckBox1, &QCheckBox::clicked, this, &Tduanxinhuiyuan::CheckBox1Click);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tduanxinhuiyuan::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tduanxinhuiyuan::BitBtn2Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tduanxinhuiyuan::BitBtn3Click);
}

// The first line says how the run ended, with a stop error taking precedence over a stop by the
// operator. The answered count is always listed, the other counts only when above zero, and each
// distinct gateway error follows on its own line. For example, 200 answered and 50 unknown give
// three lines after the first.
QString Tduanxinhuiyuan::outcomeText(const Result &r)
{
    QStringList lines;
    if (!r.stopError.isEmpty())
        lines << QStringLiteral("发送中断：%1").arg(r.stopError);
    else if (r.stopped)
        lines << QStringLiteral("已停止发送。");
    else
        lines << QStringLiteral("发送完毕。");
    lines << QStringLiteral("短信网关已回答：%1 个号码（回答的内容未核对）").arg(r.answered);
    const auto line = [&lines](int n, const QString &what) {
        if (n > 0)
            lines << what.arg(n);
    };
    line(r.answeredWithError, QStringLiteral("短信网关回答出错：%1 个号码"));
    line(r.notTaken, QStringLiteral("没有交给短信网关：%1 个号码"));
    line(r.unknown, QStringLiteral("没有收到短信网关的回答，不知是否已发出：%1 个号码"));
    line(r.unsent, QStringLiteral("未发送：%1 个号码"));
    line(r.skipped, QStringLiteral("跳过无效号码：%1 个"));
    lines << r.errors;
    return lines.join(u'\n');
}

void Tduanxinhuiyuan::FormShow()
{
    // Outcome is reset on every showing, so a cancel leaves sendPressed false and the caller
    // reports nothing.
    Outcome = Result();
    stopAsked_ = false;
    DBAdvListView1->verticalHeader()->setDefaultSectionSize(RowHeight);
    // All ticks are cleared first and then set only when the stored setting is Yes, so no tick is
    // left over from the last run.
    const bool all = settings::read(settings::key::SmsSelectAll) == settings::Yes;
    DBAdvListView1->setAllChecked(false);
    CheckBox1->setChecked(false);
    if (all) {
        DBAdvListView1->setAllChecked(true);
        CheckBox1->setChecked(true);
    }
}

void Tduanxinhuiyuan::CheckBox1Click(bool checked)
{
    DBAdvListView1->setAllChecked(checked);
    // The ticks change even when the setting can't be written.
    settings::writeText(settings::key::SmsSelectAll, checked ? settings::Yes : settings::No);
}

sms::NumberBlocks Tduanxinhuiyuan::tickedNumbers() const
{
    sms::NumberBlocks numbers;
    const Query *q = DBAdvListView1->query();
    // Without a query or without a 联系电话 column, the result is empty and the run sends nothing.
    const int phone = q ? q->columnIndex(QStringLiteral("联系电话")) : -1;
    if (phone >= 0) {
        for (int row : DBAdvListView1->checkedRows())
            numbers.add(field::text(q->value(row, phone)));
    }
    return numbers;
}

void Tduanxinhuiyuan::BitBtn1Click()
{
    // A click that arrives while a run is going on is ignored.
    if (sending_)
        return;
    Result r;
    r.sendPressed = true;
    // However the run ends, it ends here: the picker closes as after a whole run
    // and the caller reports, once, what went where.
    try {
        send(r);
    } catch (const DatabaseGone &) {
        // Only DatabaseGone leaves the handler; every other exception becomes the stop error, and
        // the picker still closes with the counts gathered so far.
        throw;   // the program ends
    } catch (...) {
        r.stopError = currentErrorText();
    }
    r.stopped = stopAsked_;
    Outcome = r;
    accept();
}

void Tduanxinhuiyuan::send(Result &r)
{
    stopAsked_ = false;
    const sms::NumberBlocks numbers = tickedNumbers();
    // NumberBlocks reports the rejected numbers as skipped. The unsent count starts at all
    // accepted numbers and drops by each block's size as that block starts.
    r.skipped = numbers.skipped();
    r.unsent = numbers.accepted();
    // With nothing accepted, no account is read and no progress is shown; the caller gets
    // sendPressed with zero counts.
    if (r.unsent == 0)
        return;
    const QString text = MessageText;
    const auto account = sms_settings_table::read(DM1->db());
    setSending(true);
    // The scope guard re-enables the controls on every way out of the run, including a throw.
    const auto restore = qScopeGuard([this] { setSending(false); });
    ui::InputPass stopWorks(BitBtn3);
    const int total = r.unsent;
    showProgress(0, total);
    for (const QStringList &block : numbers.blocks()) {
        // A stop lets the block on its way finish; no block starts after it.
        if (stopAsked_)
            break;
        const int n = int(block.size());
        // The block's size is subtracted before the send, so a block that throws is counted as
        // unknown and not also as unsent. With blocks of 100, 100 and 50, unsent goes 250, 150,
        // 50, 0.
        r.unsent -= n;
        sms::SendResult sent;
        try {
            sent = sms::SendToNumbers(account, block.join(u','), text);
        } catch (...) {
            r.unknown += n;   // it may have left before the error
            throw;
        }
        // A failed block doesn't stop the next.
        countOf(r, sent.outcome) += n;
        // Each distinct error text is kept only once, however many blocks return it.
        if (!sent.error.isEmpty() && !r.errors.contains(sent.error))
            r.errors << sent.error;
        showProgress(total - r.unsent, total);
    }
}

void Tduanxinhuiyuan::BitBtn2Click()
{
    // Cancel works only between runs.
    if (!sending_)
        QDialog::reject();
}

void Tduanxinhuiyuan::BitBtn3Click()
{
    if (!sending_)
        return;
    // Only the flag is set here; the loop checks it before starting each block.
    stopAsked_ = true;
    BitBtn3->setEnabled(false);
    Label1->setText(Label1->text() + QStringLiteral("（正在停止）"));
}

void Tduanxinhuiyuan::reject()
{
    // Esc cancels like "取消发送", but never while the blocks go out.
    if (!sending_)
        QDialog::reject();
}

void Tduanxinhuiyuan::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only hides started by the program itself, such as accept or reject, clear the text, so the
    // next use starts without a stale message; hides caused by the window system keep it.
    if (!event->spontaneous())
        MessageText.clear();
}

void Tduanxinhuiyuan::setSending(bool on)
{
    // Everything except the stop button is disabled during a run, and the progress label and stop
    // button appear only then.
    sending_ = on;
    for (QWidget *w : {static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(DBAdvListView1),
                       static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)})
        w->setEnabled(!on);
    BitBtn3->setEnabled(on);
    Label1->setVisible(on);
    BitBtn3->setVisible(on);
}

void Tduanxinhuiyuan::showProgress(int done, int total)
{
    // The done count is numbers, not blocks; after the first block of 100 out of 250 it reads 100
    // and 250.
    Label1->setText(QStringLiteral("正在发送短信：已发送 %1 个号码，共 %2 个号码").arg(done).arg(total));
}
