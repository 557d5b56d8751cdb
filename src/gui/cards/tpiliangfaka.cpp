/*
 * A dialog that issues a run of numbered cards in one go. The fields are laid out in grid rows,
 * with key filters on the start number, the count and the two amounts. Leaving the first recharge
 * copies it into the received amount. Saving runs inside a WindowOperation. It trims the fields,
 * checks the required ones and the two passwords, and has batch_issue plan the run from prefix,
 * suffix, start and count. It then parses both amounts, checks the run's total and refuses if any
 * planned number already exists. Only then are all cards issued with the current operator's stamp.
 * After a commit the form is cleared for the next run and the card list is rerun.
 */
#include "gui/cards/tpiliangfaka.h"

#include "core/access/operator_session.h"
#include "core/base/money.h"
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/ledger/batch_issue.h"
#include "core/ledger/card_operations.h"
#include "gui/widgets/amount_filter.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/field_exit.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/memo_text.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tpiliangfaka *piliangfaka = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
const QString Note = QStringLiteral("1. 不需要卡号前缀或卡号后缀时，请保持为空。\n\n"
                                    "2. 起始卡号不包括卡号前缀和后缀，最长可以是40位数字。"
                                    "起始卡号的位数决定卡号数字部分的位数，例如起始卡号0001，"
                                    "发卡数量3，卡号为0001、0002、0003。\n\n"
                                    "3. “首次充值”是充入每张卡内的金额，“实收金额”是每张卡实际收取的金额，"
                                    "例如首次充值100元、实收80元，即为八折。\n\n"
                                    "4. 发卡数量较大时需要几分钟时间，请耐心等待。");

// The start number takes digits and control characters as typed, and the
// character 255 that the shop's earlier program let through too; pasted text is
// checked on save.
class StartNumberFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            // Key presses with Ctrl or Alt pass through unfiltered, so shortcuts such as paste
            // still reach the field.
            if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            // A press is swallowed by returning true if any character of its text is not a digit,
            // not below 32 and not 255. For example, "a" is blocked, while Backspace, whose text
            // is character 8, passes.
            for (const QChar c : ke->text()) {
                if (!((c >= u'0' && c <= u'9') || c.unicode() < 32 || c.unicode() == 255))
                    return true;
            }
        }
        // Every event that isn't swallowed above gets the default handling.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

Tpiliangfaka::Tpiliangfaka(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("piliangfaka"));
    setWindowTitle(QStringLiteral("批量发卡"));
    ui::setTitleButtons(this, ui::TitleButtons::MinimiseClose);
    setFixedSize(760, 470);

    auto *form = new QWidget(this);
    form->setGeometry(8, 8, 430, 454);
    auto *grid = new QGridLayout(form);
    // FieldRows puts each field and its caption on the next grid row. The row given by takeRow
    // gets all the spare height, so the fields stay packed at the top.
    ui::FieldRows rows(form, grid);
    Edit1 = rows.add<QLineEdit>("Edit1", QStringLiteral("卡号前缀"));
    Edit2 = rows.add<QLineEdit>("Edit2", QStringLiteral("卡号后缀"));
    Edit4 = rows.add<QLineEdit>("Edit4", QStringLiteral("起始卡号"));
    Edit5 = rows.add<QLineEdit>("Edit5", QStringLiteral("发卡数量"));
    Edit8 = rows.add<QLineEdit>("Edit8", QStringLiteral("姓   名"));
    ComboBox2 = rows.add<QComboBox>("ComboBox2", QStringLiteral("性   别"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    Edit11 = rows.add<QLineEdit>("Edit11", QStringLiteral("联系电话"));
    Edit6 = rows.add<QLineEdit>("Edit6", QStringLiteral("购卡单位"));
    Edit3 = rows.add<QLineEdit>("Edit3", QStringLiteral("首次充值"), QStringLiteral("元"));
    Edit7 = rows.add<QLineEdit>("Edit7", QStringLiteral("实收金额"), QStringLiteral("元"));
    Edit10 = rows.add<QLineEdit>("Edit10", QStringLiteral("密   码"));
    Edit10->setEchoMode(QLineEdit::Password);
    Edit9 = rows.add<QLineEdit>("Edit9", QStringLiteral("重复密码"));
    Edit9->setEchoMode(QLineEdit::Password);
    Memo1 = rows.add<QPlainTextEdit>("Memo1", QStringLiteral("备   注"));
    Memo1->setMaximumHeight(56);
    Memo1->setTabChangesFocus(true);
    DateTimePicker1 = rows.add<QDateEdit>("DateTimePicker1", QStringLiteral("发卡日期"));
    DateTimePicker1->setCalendarPopup(true);
    grid->setRowStretch(rows.takeRow(), 1);

    GroupBox2 = new QGroupBox(QStringLiteral("说明"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(448, 8, 304, 400);
    auto *note = new QVBoxLayout(GroupBox2);
    Label1 = ui::label(GroupBox2, "Label1", Note);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    note->addWidget(Label1);
    note->addStretch(1);

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("保存"), QStyle::SP_DialogSaveButton,
                               QRect(480, 420, 110, 34));
    BitBtn2 = ui::bitmapButton(this, "BitBtn2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton,
                               QRect(620, 420, 110, 34));

    // The Tab order includes the date picker, but the Enter chain below leaves it out, so Enter
    // from the remark goes straight to Save.
    QWidget *tabs[] = {Edit1, Edit2, Edit4, Edit5, Edit8, ComboBox2, Edit11, Edit6, Edit3,
                       Edit7, Edit10, Edit9, Memo1, DateTimePicker1, BitBtn1, BitBtn2};
    for (size_t i = 1; i < std::size(tabs); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    // The filter is parented to Edit4, so it is deleted together with the field.
    Edit4->installEventFilter(new StartNumberFilter(Edit4));
    ui::installAmountFilter(Edit5);
    ui::installAmountFilter(Edit3);
    ui::installAmountFilter(Edit7);
    // Leaving the first recharge copies it into the received amount. For example, typing 100 fills
    // the received amount with 100, which the operator may lower to 80 for a twenty percent
    // discount.
    ui::onExit(Edit3, [this] { Edit3Exit(); });
    auto *keys = new ui::FocusChain(this);
    keys->chain({Edit1, Edit2, Edit4, Edit5, Edit8, ComboBox2, Edit11, Edit6, Edit3, Edit7, Edit10, Edit9, Memo1,
                 BitBtn1});

    ui::connect(Edit3, &QLineEdit::textChanged, this, &Tpiliangfaka::Edit3Change);
    ui::connect(Edit5, &QLineEdit::textChanged, this, &Tpiliangfaka::Edit5Change);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tpiliangfaka::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tpiliangfaka::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tpiliangfaka::FormShow()
{
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox2->setCurrentIndex(0);
    clearFields();
    DateTimePicker1->setDate(QDate::currentDate());
    Edit1->setFocus();
}

void Tpiliangfaka::clearFields()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
        e->clear();
    Memo1->clear();
}

// Only a field holding exactly "-" is caught, which means a minus typed into an empty field. The
// message is shown and the field is emptied.
void Tpiliangfaka::Edit3Change()
{
    if (Edit3->text() != QStringLiteral("-"))
        return;
    ui::error(this, Title, QStringLiteral("金额不能为负！"));
    Edit3->setFocus();
    Edit3->clear();
}

void Tpiliangfaka::Edit5Change()
{
    if (Edit5->text() != QStringLiteral("-"))
        return;
    ui::error(this, Title, QStringLiteral("发卡数量不能为负！"));
    Edit5->clear();
    Edit5->setFocus();
}

void Tpiliangfaka::Edit3Exit() { Edit7->setText(Edit3->text()); }

void Tpiliangfaka::BitBtn2Click() { close(); }

// refuse returns void, so each check can end issue with "return refuse(...)". The error is shown
// before the focus moves.
void Tpiliangfaka::refuse(const QString &text, QWidget *focus)
{
    ui::error(this, Title, text);
    focus->setFocus();
}

void Tpiliangfaka::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { issue(op); });
}

void Tpiliangfaka::issue(ui::WindowOperation &op)
{
    // The prefix, suffix, name, unit and sex are not trimmed here, so they reach the plan and the
    // cards exactly as typed.
    for (QLineEdit *e : {Edit4, Edit5, Edit3, Edit7, Edit9, Edit10, Edit11})
        e->setText(text::Trim(e->text()));
    ui::trimMemo(Memo1);

    if (Edit4->text().isEmpty())
        return refuse(QStringLiteral("请输入起始卡号！"), Edit4);
    if (Edit5->text().isEmpty())
        return refuse(QStringLiteral("请输入发卡数量！"), Edit5);
    if (Edit3->text().isEmpty())
        return refuse(QStringLiteral("请输入首次充值金额！"), Edit3);
    if (Edit7->text().isEmpty())
        return refuse(QStringLiteral("请输入实收金额！"), Edit7);
    // The passwords are compared after trimming, so two empty passwords pass this check.
    if (Edit10->text() != Edit9->text())
        return refuse(QStringLiteral("两次密码不一致！"), Edit10);

    // Nothing is read or written for a run that can't be issued as typed.
    const batch_issue::Plan plan = batch_issue::plan(Edit1->text(), Edit2->text(), Edit4->text(), Edit5->text());
    if (!plan.run)
        return refuse(plan.refusal, plan.countAtFault ? Edit5 : Edit4);
    const batch_issue::Run &run = *plan.run;
    const auto firstRecharge = Money::parse(Edit3->text());
    if (!firstRecharge)
        return refuse(QStringLiteral("首次充值金额不是正确的数字，请重新输入！"), Edit3);
    const auto received = Money::parse(Edit7->text());
    if (!received)
        return refuse(QStringLiteral("实收金额不是正确的数字，请重新输入！"), Edit7);
    // A run whose total of received amounts is out of range is refused, and the received amount is
    // blamed.
    if (!batch_issue::total(run, *received))
        return refuse(batch_issue::TotalOutOfRangeText, Edit7);

    // taken lists the planned numbers that already exist. If there are any, nothing is issued and
    // the whole form is cleared, so the run has to be typed again after the duplicates are dealt
    // with.
    const QStringList taken = batch_issue::taken(DM1->db(), run);
    if (!taken.isEmpty()) {
        ui::warning(this, Title,
                    QStringLiteral("请您认真核对，准备新增的卡号在软件中已经存在的是：") + text::shortList(taken, QStringLiteral("。")) +
                        QStringLiteral("请把重复的处理，保证准备新增的卡号跟软件原有的卡号没有重复，然后重新批量发卡。"));
        clearFields();
        Edit1->setFocus();
        return;
    }

    // Name, unit and sex go on the cards as typed.
    const card_operations::Holder holder{Edit8->text(), ComboBox2->currentText(), Edit11->text(), Edit6->text(),
                                         ui::memoText(Memo1)};
    // Every card in the run gets the same password, first recharge, received amount and issue
    // date.
    const batch_issue::Cards cards{Edit10->text(), *firstRecharge, *received, DateTimePicker1->date()};
    try {
        batch_issue::issue(DM1->db(), run, holder, cards, card_operations::Stamp::now(currentOperator()));
    } catch (const card_operations::BelowZero &e) {
        // This case is handled before the general refusal and is the only one that keeps the start
        // number, so the operator fixes just the amount.
        return refuse(e.message(), Edit3);   // the first recharge is at fault: the run stays as typed
    } catch (const Refusal &e) {
        // Any other refusal clears the start number before the message is shown.
        Edit4->clear();
        return refuse(e.message(), Edit4);
    } catch (const Error &) {
        Edit4->clear();
        throw;   // shown by the operation: nothing was issued
    }
    // With NextEntry the dialog stays open; the callback clears the fields and sets today's date
    // for the next run.
    op.committed(QStringLiteral("批量发卡完成！"), ui::WindowOperation::Ending::NextEntry, [this] {
        clearFields();
        DateTimePicker1->setDate(QDate::currentDate());
        Edit1->setFocus();
    });
    op.showSuccess();
    // The card list is rerun as a step after the success message, so it shows the new cards.
    op.step(cards::RerunStep, cards::rerunCardListOrThrow);
}
