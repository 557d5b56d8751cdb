/*
 * Window for charging a purchase to a stored-value card. A number typed, swiped or taken from the
 * search panel is looked up and its details shown. Typing an amount shows the balance that would
 * remain. Saving with F2 runs save inside a WindowOperation and charges the card through
 * card_operations::consume. lookedUpCardNo_ ties the shown data to one number: empty means no card
 * is shown, and a number edited since its lookup is looked up again before anything is charged.
 * When the password setting is Yes, the mima prompt runs before the charge. After a commit the
 * receipt data is gathered and handed to AnnounceCommitted.
 */
#include "gui/transactions/txiaofei.h"

#include "core/access/operator_session.h"
#include "core/base/dates.h"
#include "core/base/error.h"
#include "core/base/money.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/sms_settings_table.h"
#include "core/ledger/card_operations.h"
#include "core/settings/settings.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/committed_operation.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "gui/widgets/amount_filter.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/field_exit.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/memo_text.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_keys.h"
#include "gui/widgets/window_operation.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString Title = QStringLiteral("提示");
const QString NotAnAmount = QStringLiteral("消费金额不是正确的数字，请重新输入！");
} // namespace

Txiaofei::Txiaofei(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xiaofei"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(Caption));
    resize(600, 470);
    setProperty("mdiGeometry", QRect(320, 0, 612, 500));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 584, 400);
    auto *grid = new QGridLayout(GroupBox1);

    Label18 = new QLabel(QStringLiteral("储值卡刷卡消费"), GroupBox1);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setAlignment(Qt::AlignCenter);
    QFont big = Label18->font();
    big.setPixelSize(22);
    big.setBold(true);
    Label18->setFont(big);
    grid->addWidget(Label18, 0, 0, 1, 4);
    Label6 = new QLabel(QStringLiteral("直接刷卡或输入卡号后回车"), GroupBox1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(Label6, 1, 1, 1, 3);

    ui::FieldRows rows(GroupBox1, grid, 2);
    Edit1 = rows.add<QLineEdit>("Edit1", QStringLiteral("卡   号"));
    Edit1->setEchoMode(QLineEdit::Password);
    SpeedButton1 = ui::button(GroupBox1, "SpeedButton1", QStringLiteral("模糊查找卡号"));
    rows.besideLast(SpeedButton1);
    Edit7 = rows.add<QLineEdit>("Edit7", QStringLiteral("卡内金额"), QStringLiteral("元"));
    Edit4 = rows.add<QLineEdit>("Edit4", QStringLiteral("姓   名"));
    Edit5 = rows.addBeside<QLineEdit>("Edit5", QStringLiteral("性   别"));
    Edit11 = rows.add<QLineEdit>("Edit11", QStringLiteral("联系电话"));
    Edit9 = rows.addBeside<QLineEdit>("Edit9", QStringLiteral("购卡单位"));
    Edit3 = rows.add<QLineEdit>("Edit3", QStringLiteral("本次消费"), QStringLiteral("元"));
    Edit2 = rows.add<QLineEdit>("Edit2", QStringLiteral("卡内余额"), QStringLiteral("元"));
    // These fields are filled only from a lookup, never by typing.
    for (QLineEdit *e : {Edit7, Edit4, Edit5, Edit11, Edit9, Edit2})
        e->setReadOnly(true);
    Memo1 = ui::control<QPlainTextEdit>(GroupBox1, "Memo1");
    Memo1->setMaximumHeight(60);
    Memo1->setTabChangesFocus(true);
    rows.add(QStringLiteral("备   注"), Memo1, QString(), 3);
    DateTimePicker1 = rows.add<QDateEdit>("DateTimePicker1", QStringLiteral("消费日期"));
    DateTimePicker1->setCalendarPopup(true);

    QFont amountFont = Edit3->font();
    amountFont.setPixelSize(18);
    amountFont.setBold(true);
    for (QLineEdit *e : {Edit1, Edit7, Edit3, Edit2})
        e->setFont(amountFont);

    // Hold the shop name and receipt footer that save reads from the settings each time, and the
    // receipt takes them from here.
    Edit6 = ui::hiddenField(this, "Edit6");
    Edit10 = ui::hiddenField(this, "Edit10");

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("保存(F2)"), {150, 418, 120, 36});
    SpeedButton2 = ui::button(this, "SpeedButton2", QStringLiteral("退出(ESC)"), {330, 418, 120, 36});

    GroupBox4 = new CardSearchPanel(CardSearchPanel::Host::Consumption, this);
    GroupBox4->setGeometry(8, 236, 584, 226);

    ui::installAmountFilter(Edit3);
    // Also fires on every clear() of the amount field, and Edit3Change returns at once on empty
    // text.
    ui::connect(Edit3, &QLineEdit::textChanged, this, &Txiaofei::Edit3Change);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txiaofei::BitBtn1Click);
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Txiaofei::SpeedButton1Click);
    ui::connect(SpeedButton2, &QPushButton::clicked, this, &Txiaofei::SpeedButton2Click);
    // The double-click flag is ignored: every card taken from the panel is looked up the same way.
    ui::connect(GroupBox4, &CardSearchPanel::cardTaken, this, [this](const QString &no, bool) { TakeSearchedCard(no); });
    ui::connect(GroupBox4, &CardSearchPanel::closed, this, [this] { Edit1->setFocus(); });
    ui::onExit(Edit1, [this] { Edit1Exit(); });

    auto *keys = new ui::FocusChain(this);
    // Edit1Exit skips the lookup when the number is unchanged, so pressing Return again on a shown
    // card does not read it a second time.
    keys->on(Edit1, Qt::Key_Return, [this] {
        Edit1Exit();
        // An unknown number leaves the focus in the number field for the next swipe.
        if (!lookedUpCardNo_.isEmpty())
            ui::FocusChain::focus(Edit3);
    });
    keys->on(Edit3, Qt::Key_Return, [this] { ui::FocusChain::focus(BitBtn1); });
    keys->on(Edit3, Qt::Key_Down, [this] { ui::FocusChain::focus(BitBtn1); });
    keys->on(Edit3, Qt::Key_Up, [this] { ui::FocusChain::focus(Edit1); });
    keys->on(BitBtn1, Qt::Key_Up, [this] { ui::FocusChain::focus(Edit3); });
    keys->link(Edit7, Edit4);
    keys->link(Edit4, Edit5);
    keys->link(Edit5, Edit9);
    keys->link(Edit9, Edit3);
    keys->link(Edit11, Edit3);
    keys->link(Memo1, BitBtn1);

    auto *windowKeys = new ui::WindowKeys(this);
    windowKeys->press(Qt::Key_F2, BitBtn1);
    windowKeys->press(Qt::Key_Escape, SpeedButton2);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Txiaofei::FormShow()
{
    // Every show starts from an empty window and today's date, whatever the window held before it
    // was last shown.
    GroupBox4->reset();
    clearCardFields();
    GroupBox4->Edit8->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    Edit1->setFocus();
}

void Txiaofei::clearCardFields()
{
    for (QLineEdit *e : {Edit1, Edit7, Edit9, Edit11, Edit3, Edit2, Edit4, Edit5})
        e->clear();
    Memo1->clear();
    // An empty lookedUpCardNo_ is how Edit1Exit, the Return key and save tell that no card is
    // shown.
    lookedUpCardNo_.clear();
}

void Txiaofei::Edit1Exit()
{
    // An empty number does nothing, so leaving a blank field raises no "not found" message.
    const QString no = text::Trim(Edit1->text());
    // Leaving the field again without a change needs no second read.
    if (!no.isEmpty() && no != lookedUpCardNo_)
        LookupCard();
}

void Txiaofei::LookupCard()
{
    // The field is trimmed first, so lookedUpCardNo_ holds the same trimmed form that Edit1Exit
    // and save compare against.
    Edit1->setText(text::Trim(Edit1->text()));
    const auto card = card_table::find(DM1->db(), Edit1->text());
    if (!card) {
        ui::error(this, Title, QStringLiteral("此卡号不存在！"));
        // clearCardFields also empties the number field, so an unknown number is not left on
        // screen.
        clearCardFields();
        GroupBox4->Edit8->clear();
        Edit1->setFocus();
        return;
    }
    Edit11->setText(card->phone);
    Edit7->setText(card->balance.toString());
    Edit9->setText(card->unit);
    Edit4->setText(card->name);
    Edit5->setText(card->sex);
    Memo1->setPlainText(card->remark);
    // Set only after all the fields are filled, so it names a card only when that card's data is
    // shown.
    lookedUpCardNo_ = Edit1->text();
    showRemainingBalance();
    Edit3->setFocus();
}

// The remaining balance belongs to the card shown: a card read while an amount is
// kept (the operator went back to the number) shows its own balance less that amount,
// as typing the amount does; without an amount it shows nothing of the card before.
void Txiaofei::showRemainingBalance()
{
    if (Edit3->text().isEmpty())
        Edit2->clear();
    else
        Edit3Change();
}

// Example: a balance of 100.00 with 30 typed shows 70.00. Typing 120 instead brings up the message
// and clears the amount.
void Txiaofei::Edit3Change()
{
    if (Edit3->text().isEmpty())
        return;
    const auto amount = Money::parse(Edit3->text());
    const auto balance = Money::parse(Edit7->text());
    // An empty balance field, meaning no card is shown, also ends up here and leaves the remaining
    // balance blank.
    if (!amount || !balance) {
        Edit2->clear();   // an unfinished amount such as "-" shows no remaining balance yet
        return;
    }
    if (*amount > *balance) {
        ui::message(this, Title, QStringLiteral("卡内金额不足以支付本次消费，请先充值！"), ui::Icon::None);
        Edit3->clear();
        Edit2->clear();
        return;
    }
    Edit2->setText((*balance - *amount).toString());
}

void Txiaofei::SpeedButton1Click()
{
    // Clearing the fields first means no old card's data stays on screen behind a search.
    clearCardFields();
    GroupBox4->open();
}

void Txiaofei::TakeSearchedCard(const QString &cardNo)
{
    Edit1->setText(cardNo);
    LookupCard();
    // The panel closes whether or not the lookup found the card, and the amount field gets the
    // focus only when it did.
    GroupBox4->hide();
    if (!lookedUpCardNo_.isEmpty())
        Edit3->setFocus();
}

void Txiaofei::SpeedButton2Click()
{
    Edit1->clear();
    ui::closeOwnFrame(this);
}

// The password the operator typed into the prompt; none when the prompt was left
// or the check switched off, which ends the save with nothing charged.
std::optional<QString> Txiaofei::enteredPassword()
{
    // VerificationOff is checked before Confirmed because switching verification off also rejects
    // the prompt, which leaves Confirmed false.
    ui::showModal(mima);
    if (mima->VerificationOff) {
        ui::information(this, Title, QStringLiteral("下边进行密码验证设置，设置后请重新提交消费！"));
        // Opened directly without a second permission check, since the prompt already let only the
        // administrator switch verification off.
        ui::showModal(huiyuancanshu);
        return std::nullopt;
    }
    if (!mima->Confirmed) {
        ui::error(this, Title,
                  QStringLiteral("对不起！输入密码界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”，"
                                 "输入密码后点“确定”或者直接回车！"));
        return std::nullopt;
    }
    return mima->EnteredPassword;
}

// Nothing was charged. The next thing may be the next customer's swipe, so the
// number waits selected: a swipe replaces it and starts from the new card, and
// F2 tries the same card again.
void Txiaofei::awaitNextSwipe()
{
    Edit1->setFocus();
    Edit1->selectAll();
}

void Txiaofei::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { save(op); });
}

void Txiaofei::save(ui::WindowOperation &op)
{
    // Read on each save, so changes made in the settings dialogs apply to the next purchase
    // without reopening this window.
    const settings::Reader ini;
    const ReceiptSettings receipt = ReceiptSettings::read(ini);
    Edit6->setText(receipt.shopName);
    Edit10->setText(receipt.footer);
    const bool askPassword = ini.read(settings::key::NeedPassword) == settings::Yes;
    const sms_settings_table::SmsSettings sms = sms_settings_table::read(DM1->db());

    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit9, Edit11})
        e->setText(text::Trim(e->text()));
    ui::trimMemo(Memo1);

    // A number edited since its lookup is looked up again and shown before anything is charged.
    if (!Edit1->text().isEmpty() && Edit1->text() != lookedUpCardNo_) {
        // The operator sees the freshly read card and must press F2 again, so nothing is charged
        // on data they have not seen.
        LookupCard();
        return;
    }
    // An empty card balance means no card is shown.
    if (Edit7->text().isEmpty()) {
        ui::error(this, Title, QStringLiteral("请先刷卡或输入卡号回车！"));
        Edit1->setFocus();
        return;
    }
    if (Edit3->text().isEmpty()) {
        ui::error(this, Title, QStringLiteral("请输入消费金额！"));
        Edit3->setFocus();
        return;
    }
    const auto amount = Money::parse(Edit3->text());
    if (!amount) {
        ui::error(this, Title, NotAnAmount);
        Edit3->setFocus();
        return;
    }
    // Zero passes these checks, so a zero amount goes through to consume.
    if (amount->isNegative()) {
        ui::error(this, Title, QStringLiteral("消费金额不能为负数！"));
        Edit3->setFocus();
        return;
    }
    // A check against the balance on screen only. consume can still refuse with Refusal when the
    // card has changed since it was looked up.
    const auto shownBalance = Money::parse(Edit7->text());
    if (!shownBalance || *amount > *shownBalance) {
        ui::error(this, Title, card_operations::InsufficientText);
        Edit3->clear();
        Edit2->clear();
        return;
    }
    const QString cardNo = Edit1->text();
    std::optional<QString> password;
    if (askPassword) {
        password = enteredPassword();
        if (!password)
            return awaitNextSwipe();
    }

    Money balanceLeft;
    try {
        balanceLeft = card_operations::consume(
            DM1->db(),
            card_operations::Purchase{cardNo,
                                      {Edit4->text(), Edit5->text(), Edit11->text(), Edit9->text(), ui::memoText(Memo1)},
                                      *amount,
                                      DateTimePicker1->date(),
                                      password},
            card_operations::Stamp::now(currentOperator()));
    } catch (const card_operations::WrongPassword &e) {
        // Like a closed prompt, this puts the number back in place for the next swipe.
        ui::error(this, Title, e.message());
        return awaitNextSwipe();
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        // Show the card as it is now, so the operator sees why.
        if (const auto card = card_table::find(DM1->db(), cardNo)) {
            Edit7->setText(card->balance.toString());
            Edit3->clear();
            Edit2->clear();
        } else {
            clearCardFields();
            Edit1->setFocus();
        }
        return;
    }
    // The lambda given here resets the window for the next customer, and the operation is handed
    // both it and the message.
    op.committed(QStringLiteral("刷卡消费完成！"), ui::WindowOperation::Ending::NextEntry, [this] {
        clearCardFields();
        GroupBox4->Edit8->clear();
        DateTimePicker1->setDate(QDate::currentDate());
        Edit1->setFocus();
    });
    // The window, the message and the receipt show the balances of the purchase just
    // committed, as its transaction read and left them.
    Edit7->setText((balanceLeft + *amount).toString());
    Edit2->setText(balanceLeft.toString());
    CommittedOperation done{ReceiptKind::Consumption, {}, balanceLeft, sms.sendOnConsume, sms, {}};
    done.receipt.shopName = Edit6->text();
    done.receipt.date = DateTimePicker1->date();
    done.receipt.cardNumber = cardNo;
    done.receipt.holder = Edit4->text();
    done.receipt.phone = Edit11->text();
    // Taken from the fields just set, so the receipt matches what the window shows after the
    // commit.
    done.receipt.balanceBefore = Edit7->text();
    done.receipt.amount = Edit3->text();
    done.receipt.balanceAfter = Edit2->text();
    done.receipt.footer = Edit10->text();
    AnnounceCommitted(op, done, receipt);
}
