/*
 * Builds and runs the recharge window: the card form on the left and, on the right, an explanation
 * group box with the card search panel placed over it at the same geometry. A card number is
 * looked up on Enter, on leaving the field, or when a card is taken from the search. The lookup
 * fills the holder fields and stores the number in lookedUpCardNo_, which lookupPending compares
 * against. The confirm button trims and checks the fields, writes the recharge through
 * card_operations::recharge and hands the committed result to AnnounceCommitted. The clear button
 * zeroes a card's balance after a permission check and up to two confirmations.
 */
#include "gui/transactions/tchongzhi.h"

#include "core/access/operator_session.h"
#include "core/base/error.h"
#include "core/base/money.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/sms_settings_table.h"
#include "core/ledger/card_operations.h"
#include "gui/access/permissions.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/committed_operation.h"
#include "gui/widgets/amount_filter.h"
#include "gui/widgets/dialogs.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tchongzhi *chongzhi = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
const QString CarefulTitle = QStringLiteral("特别提示");
const QString UnknownCard = QStringLiteral("卡号不正确，请刷卡或者输入正确的卡号回车！");
const QString NoSuchCard = QStringLiteral("此卡号不存在!");
} // namespace

Tchongzhi::Tchongzhi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("chongzhi"));
    setWindowTitle(QStringLiteral("储值卡充值"));
    ui::setTitleButtons(this, ui::TitleButtons::MinimiseClose);
    // A fixed size, because both halves are placed by absolute geometry rather than by a layout.
    setFixedSize(900, 560);

    auto *form = new QWidget(this);
    form->setGeometry(8, 8, 440, 544);
    auto *grid = new QGridLayout(form);

    Label7 = new QLabel(QStringLiteral("直接刷卡或输入卡号后回车"), form);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    grid->addWidget(Label7, 0, 1, 1, 2);

    // Rows are added from grid row 1 down; row 0 holds the red hint above the fields.
    ui::FieldRows rows(form, grid, 1);
    Edit1 = rows.add<QLineEdit>("Edit1", QStringLiteral("卡  号"));
    Edit1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    SpeedButton1 = ui::button(form, "SpeedButton1", QStringLiteral("模糊查找卡号"));
    rows.besideLast(SpeedButton1);
    BitBtn1 = ui::button(form, "BitBtn1", QStringLiteral("手动清除卡内余额"));
    grid->addWidget(BitBtn1, rows.takeRow(), 1, 1, 2);
    Edit7 = rows.add<QLineEdit>("Edit7", QStringLiteral("姓   名"));
    ComboBox2 = rows.add<QComboBox>("ComboBox2", QStringLiteral("性   别"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    Edit9 = rows.add<QLineEdit>("Edit9", QStringLiteral("联系电话"));
    Edit2 = rows.add<QLineEdit>("Edit2", QStringLiteral("购卡单位"));
    Edit3 = rows.add<QLineEdit>("Edit3", QStringLiteral("卡内余额"), QStringLiteral("元"));
    Edit3->setReadOnly(true);
    Edit4 = rows.add<QLineEdit>("Edit4", QStringLiteral("本次充值"), QStringLiteral("元"));
    Edit4->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Edit5 = rows.add<QLineEdit>("Edit5", QStringLiteral("实收金额"), QStringLiteral("元"));
    Memo1 = ui::control<QPlainTextEdit>(form, "Memo1");
    Memo1->setMaximumHeight(60);
    Memo1->setTabChangesFocus(true);
    rows.add(QStringLiteral("备   注"), Memo1, QString(), 2);
    DateTimePicker1 = rows.add<QDateEdit>("DateTimePicker1", QStringLiteral("充值日期"));
    DateTimePicker1->setCalendarPopup(true);
    auto *buttons = new QHBoxLayout;
    BitBtn4 = ui::button(form, "BitBtn4", QStringLiteral("确定充值"));
    SpeedButton2 = ui::button(form, "SpeedButton2", QStringLiteral("退出"));
    buttons->addWidget(BitBtn4);
    buttons->addWidget(SpeedButton2);
    grid->addLayout(buttons, rows.takeRow(), 0, 1, 3);
    grid->setRowStretch(rows.takeRow(), 1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(456, 8, 436, 544);
    auto *right = new QVBoxLayout(GroupBox1);
    Label13 = new QLabel(QStringLiteral("说明：\n"
                                        "1. “本次充值”是充入卡内的金额，“实收金额”是实际收取的金额，降低实收金额即为打折，"
                                        "例如充值100元、实收80元，即为八折。\n"
                                        "2. 充值时可以同时修改持卡人的姓名、性别、联系电话、购卡单位和备注。\n"
                                        "3. 卡内有零头余额时，可以先手动清除卡内余额再充值，使充值后的余额为整数。"),
                         GroupBox1);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setWordWrap(true);
    Label13->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    right->addWidget(Label13);
    right->addStretch(1);
    SpeedButton3 = ui::button(GroupBox1, "SpeedButton3", QStringLiteral("导入EXCEL表格批量充值"));
    right->addWidget(SpeedButton3);

    // Hidden fields carry receipt values: the shop name, the footer and the balance after the
    // recharge.
    Edit6 = ui::hiddenField(form, "Edit6");
    Edit10 = ui::hiddenField(form, "Edit10");
    Edit11 = ui::hiddenField(form, "Edit11");

    // Same geometry as GroupBox1 and hidden by reset, so the explanation shows until the search is
    // opened.
    GroupBox4 = new CardSearchPanel(CardSearchPanel::Host::Recharge, this);
    GroupBox4->setGeometry(456, 8, 436, 544);

    ui::installAmountFilter(Edit4);
    ui::installAmountFilter(Edit5);
    ui::onExit(Edit1, [this] { Edit1Exit(); });
    ui::onExit(Edit4, [this] { Edit4Exit(); });
    auto *keys = new ui::FocusChain(this);
    // Enter with a new number looks it up. Enter on the number already looked up, or on an empty
    // field, moves on to the recharge amount.
    keys->on(Edit1, Qt::Key_Return, [this] {
        if (lookupPending())
            LookupCard();
        else
            ui::FocusChain::focus(Edit4);
    });
    // Edit1 is not in this chain; its Enter is handled just above.
    keys->chain({Edit7, ComboBox2, Edit9, Edit2, Edit4, Edit5, Memo1, BitBtn4});

    ui::connect(BitBtn4, &QPushButton::clicked, this, &Tchongzhi::BitBtn4Click);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tchongzhi::BitBtn1Click);
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Tchongzhi::SpeedButton1Click);
    ui::connect(SpeedButton2, &QPushButton::clicked, this, &Tchongzhi::SpeedButton2Click);
    ui::connect(SpeedButton3, &QPushButton::clicked, this, &Tchongzhi::SpeedButton3Click);
    // A card taken from the search is looked up; a close of the panel puts the focus back on the
    // number.
    ui::connect(GroupBox4, &CardSearchPanel::cardTaken, this, &Tchongzhi::TakeSearchedCard);
    ui::connect(GroupBox4, &CardSearchPanel::closed, this, [this] { Edit1->setFocus(); });
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tchongzhi::FormShow()
{
    DateTimePicker1->setDate(QDate::currentDate());
    ComboBox2->clear();
    // The sex list is rebuilt at each showing, so it does not pick up duplicate entries.
    ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Hides the search panel and sets its field to 姓名. clearFields below empties its text.
    GroupBox4->reset();
    Edit1->setFocus();
    clearFields();
}

// keepNumber leaves the card number so the operator can correct it. Every other holder field, the
// amounts, the memo and the remembered lookup are cleared.
void Tchongzhi::clearFields(bool keepNumber)
{
    if (!keepNumber)
        Edit1->clear();
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit9, Edit7})
        e->clear();
    Memo1->clear();
    GroupBox4->Edit8->clear();   // a non-empty search text is cleared, which runs the search again
    // Forgetting the looked-up number makes the next Enter or exit look the card up again.
    lookedUpCardNo_.clear();
}

void Tchongzhi::showCard(const card_table::Card &card)
{
    Edit9->setText(card.phone);
    Edit2->setText(card.unit);
    Edit3->setText(card.balance.toString());
    ComboBox2->setEditText(card.sex);
    Edit7->setText(card.name);
    Memo1->setPlainText(card.remark);
    // Stored as it now stands in Edit1, which both callers trim first, so lookupPending compares
    // trimmed text with trimmed text.
    lookedUpCardNo_ = Edit1->text();
    Edit4->setFocus();
}

void Tchongzhi::cardNotFound(const QString &text, bool keepNumber)
{
    ui::error(this, Title, text);
    clearFields(keepNumber);
    Edit1->setFocus();
}

// The fields stay as typed, so the operator can lower the amount.
void Tchongzhi::rangeRefused(const QString &text)
{
    ui::error(this, Title, text);
    Edit4->setFocus();
}

// Example: after card 1001 is shown, a field holding " 1001 " trims to 1001 and needs no lookup.
// An empty field never needs one.
bool Tchongzhi::lookupPending() const
{
    const QString no = text::Trim(Edit1->text());
    return !no.isEmpty() && no != lookedUpCardNo_;
}

void Tchongzhi::LookupCard()
{
    Edit1->setText(text::Trim(Edit1->text()));
    // A missing card clears every field, the number included, and puts the focus back on the
    // number.
    if (const auto card = card_table::find(DM1->db(), Edit1->text()))
        showCard(*card);
    else
        cardNotFound(UnknownCard, false);
}

// Leaving the number again without a change keeps what the operator edited.
void Tchongzhi::Edit1Exit()
{
    if (lookupPending())
        LookupCard();
}

// Leaving the recharge amount copies it into the received amount, so received starts equal to the
// recharge and is lowered afterwards for a discount.
void Tchongzhi::Edit4Exit() { Edit5->setText(Edit4->text()); }

void Tchongzhi::SpeedButton1Click()
{
    // Clears the card and holder fields, but not the amounts, and forgets the lookup, so whatever
    // card comes back from the search is looked up anew.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit7, Edit9})
        e->clear();
    Memo1->clear();
    ComboBox2->setEditText(QString());
    lookedUpCardNo_.clear();
    GroupBox4->open();
}

void Tchongzhi::TakeSearchedCard(const QString &cardNo, bool byDoubleClick)
{
    Edit1->setText(cardNo);
    GroupBox4->hide();
    // A double click looks up even an empty number (and says it is wrong);
    // Enter leaves the field, which looks up a number that is there.
    if (byDoubleClick || !cardNo.isEmpty())
        LookupCard();
    else
        ui::FocusChain::focus(Edit4);
}

void Tchongzhi::SpeedButton2Click() { close(); }

void Tchongzhi::SpeedButton3Click()
{
    Edit1->clear();
    batchRechargeDialog();
}

void Tchongzhi::BitBtn4Click()
{
    // The recharge runs inside a WindowOperation, which it uses to report the commit and add the
    // follow-up steps.
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { recharge(op); });
}

void Tchongzhi::recharge(ui::WindowOperation &op)
{
    // Both settings are read before anything is written; the message and the receipt use these
    // values.
    const sms_settings_table::SmsSettings sms = sms_settings_table::read(DM1->db());
    const ReceiptSettings receipt = ReceiptSettings::read();
    // Shop name and footer pass through hidden fields, which the receipt fields are later filled
    // from.
    Edit6->setText(receipt.shopName);
    Edit10->setText(receipt.footer);

    // Trimmed in place, so the stored values and the receipt both see the trimmed text.
    for (QLineEdit *e : {Edit1, Edit7, Edit2, Edit4, Edit5, Edit9})
        e->setText(text::Trim(e->text()));
    ui::trimMemo(Memo1);

    const QString cardNo = Edit1->text();
    if (cardNo.isEmpty()) {
        ui::error(this, Title, QStringLiteral("请刷卡或者输入储值卡卡号后回车！"));
        Edit1->setFocus();
        return;
    }
    // A number typed since its lookup is looked up and shown before anything is loaded.
    if (lookupPending()) {
        LookupCard();
        return;
    }
    if (Edit4->text().isEmpty()) {
        ui::error(this, Title, QStringLiteral("请填写本次充值金额！"));
        Edit4->setFocus();
        return;
    }
    const auto amount = Money::parse(Edit4->text());
    if (!amount) {
        ui::error(this, Title, QStringLiteral("本次充值金额不是正确的数字，请重新输入！"));
        Edit4->setFocus();
        return;
    }
    const auto received = Money::parse(Edit5->text());
    if (!received) {
        ui::error(this, Title, QStringLiteral("实收金额不是正确的数字，请重新输入！"));
        Edit5->setFocus();
        return;
    }

    // A balance this recharge would take out of range is refused before anything is written.
    const Money shownBalance = Money::parse(Edit3->text()).value_or(Money());
    const auto shownAfter = Money::add(shownBalance, *amount);
    if (!shownAfter) {
        rangeRefused(card_operations::OutOfRangeText);
        return;
    }
    // Provisional; it is overwritten below with the balance the transaction left.
    Edit11->setText(shownAfter->toString());

    const card_operations::Holder holder{Edit7->text(), ComboBox2->currentText(), Edit9->text(), Edit2->text(),
                                         ui::memoText(Memo1)};
    Money balanceLeft;
    try {
        // Returns the balance after the recharge, as the transaction computed it from the stored
        // balance.
        balanceLeft = card_operations::recharge(
            DM1->db(), card_operations::Recharge{cardNo, holder, *amount, *received, DateTimePicker1->date()},
            card_operations::Stamp::now(currentOperator()));
    } catch (const card_operations::OutOfRange &e) {
        rangeRefused(e.message());
        return;
    } catch (const Refusal &e) {
        cardNotFound(e.message(), false);   // deleted meanwhile
        return;
    }
    // The form is emptied, the date reset and the number focused as the operation's final state,
    // after the steps added below.
    op.committed(QStringLiteral("储值卡充值成功！"), ui::WindowOperation::Ending::NextEntry, [this] {
        DateTimePicker1->setDate(QDate::currentDate());
        clearFields();
        Edit1->setFocus();
    });
    // The receipt and the message carry the balances of the recharge just committed,
    // as its transaction read and left them.
    Edit3->setText((balanceLeft - *amount).toString());
    Edit11->setText(balanceLeft.toString());
    // The receipt is filled from the trimmed fields. refreshLists stays empty, so no card list is
    // re-run.
    CommittedOperation done{ReceiptKind::Recharge, {}, balanceLeft, sms.sendOnRecharge, sms, {}};
    done.receipt.shopName = Edit6->text();
    done.receipt.date = DateTimePicker1->date();
    done.receipt.cardNumber = cardNo;
    done.receipt.holder = Edit7->text();
    done.receipt.phone = Edit9->text();
    done.receipt.balanceBefore = Edit3->text();
    done.receipt.amount = Edit4->text();
    done.receipt.received = Edit5->text();
    done.receipt.balanceAfter = Edit11->text();
    done.receipt.footer = Edit10->text();
    AnnounceCommitted(op, done, receipt);
}

void Tchongzhi::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { clearBalance(op); });
}

void Tchongzhi::clearBalance(ui::WindowOperation &op)
{
    if (!permissions::HasPermission(PermClearBalance, permissions::RefuseClearBalance, this))
        return;
    Edit1->setText(text::Trim(Edit1->text()));
    const QString cardNo = Edit1->text();
    // An empty number ends without a message, unlike the recharge, which reports it.
    if (cardNo.isEmpty())
        return;
    if (!ui::question(this, CarefulTitle,
                      QStringLiteral("确实进行卡内金额手动清除？该操作将清空该卡内的全部余额，该操作不可恢复！请谨慎操作！")))
        return;
    // Looked up only after the first confirmation, so the second question can depend on the stored
    // balance.
    const auto card = card_table::find(DM1->db(), cardNo);
    if (!card) {
        cardNotFound(NoSuchCard, true);
        return;
    }
    showCard(*card);
    // Example: a balance of 0.60 needs only the first confirmation; 1.00 or more asks a second
    // time.
    if (card->balance >= Money::fromWhole(1) &&
        !ui::question(this, CarefulTitle, QStringLiteral("卡内余额大于1元，是否还要手动清除？请谨慎操作！")))
        return;

    // The zero balance and its ledger row are written together or not at all.
    try {
        card_operations::clearBalance(DM1->db(), cardNo, card_operations::Stamp::now(currentOperator()));
    } catch (const Refusal &) {
        cardNotFound(NoSuchCard, true);
        return;
    }
    // The card is shown as the clearing left it.
    op.committed(QStringLiteral("卡内余额清除成功！"), ui::WindowOperation::Ending::Shown, [this, cardNo] {
        // Re-read after the commit so that Edit3 shows the stored zero. If the card has gone in
        // the meantime, the number is kept and the other fields are cleared.
        if (const auto cleared = card_table::find(DM1->db(), cardNo))
            showCard(*cleared);
        else
            cardNotFound(NoSuchCard, true);
    });
    op.showDone();
}
