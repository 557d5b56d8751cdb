/*
 * Builds the dialog that issues one new stored-value card and checks its input at two points. The
 * card number is checked for duplicates when its field is left and again on save. On save, issue
 * trims every field and validates the number, the passwords and both amounts, then hands one
 * NewCard to card_operations::issueNewCard. Only after that succeeds does it queue the success
 * ending and announce the committed operation with its receipt data. Validation failures and
 * refusals return before anything is committed, and each puts focus on the field to correct.
 */
#include "gui/transactions/txinzengka.h"

#include "core/access/operator_session.h"
#include "core/base/error.h"
#include "core/base/money.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/data/sms_settings_table.h"
#include "core/ledger/card_operations.h"
#include "gui/transactions/committed_operation.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Txinzengka *xinzengka = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
const QString AmountsText = QStringLiteral("请填写正确的充值金额和实际收款金额！");

// The purchasing-unit box: its list is read from the cards each time it drops down.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};
} // namespace

Txinzengka::Txinzengka(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xinzengka"));
    setWindowTitle(QStringLiteral("新增储值卡"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(520, 520);

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);

    Label6 = new QLabel(QStringLiteral("直接刷卡或输入卡号后回车"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont hint(QStringLiteral("楷体_GB2312"));
    hint.setBold(true);
    hint.setPixelSize(16);
    Label6->setFont(hint);
    Label6->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(Label6, 0, 1, 1, 2);

    ui::FieldRows rows(this, grid, 1);
    Edit1 = rows.add<QLineEdit>("Edit1", QStringLiteral("卡    号"));
    Edit2 = rows.add<QLineEdit>("Edit2", QStringLiteral("姓    名"));
    ComboBox2 = rows.add<QComboBox>("ComboBox2", QStringLiteral("性    别"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    Edit9 = rows.add<QLineEdit>("Edit9", QStringLiteral("联系电话"));
    auto *units = new DropDownComboBox(this);
    // The refresh runs through ui::guard, so a failed read of the units is handled inside this
    // handler rather than escaping from showPopup.
    units->beforePopup = [this] { ui::guard([this] { ComboBox1DropDown(); }); };
    ComboBox1 = units;
    ui::nameControl(ComboBox1, "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    rows.add(QStringLiteral("购卡单位"), ComboBox1);
    Edit3 = rows.add<QLineEdit>("Edit3", QStringLiteral("首次充值"), QStringLiteral("元"));
    Edit4 = rows.add<QLineEdit>("Edit4", QStringLiteral("实收金额"), QStringLiteral("元"));
    Edit5 = rows.add<QLineEdit>("Edit5", QStringLiteral("密    码"));
    Edit5->setEchoMode(QLineEdit::Password);
    Edit6 = rows.add<QLineEdit>("Edit6", QStringLiteral("重复密码"));
    Edit6->setEchoMode(QLineEdit::Password);
    Memo1 = rows.add<QPlainTextEdit>("Memo1", QStringLiteral("备    注"));
    Memo1->setMaximumHeight(60);
    Memo1->setTabChangesFocus(true);
    DateTimePicker1 = rows.add<QDateEdit>("DateTimePicker1", QStringLiteral("发卡日期"));
    DateTimePicker1->setCalendarPopup(true);
    // The stretch goes on the first free row after the fields, which keeps the fields packed at
    // the top.
    grid->setRowStretch(rows.takeRow(), 1);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *noteLayout = new QVBoxLayout(GroupBox2);
    Label13 = ui::label(GroupBox2, "Label13",
                        QStringLiteral("说明：“首次充值”是充入卡内的金额，“实收金额”是实际收取的金额。\n"
                                       "降低实收金额即为整体打折，例如首次充值100元、实收80元，即为八折。"));
    Label13->setWordWrap(true);
    Label13->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    noteLayout->addWidget(Label13);
    outer->addWidget(GroupBox2);

    Edit7 = ui::hiddenField(this, "Edit7");
    Edit10 = ui::hiddenField(this, "Edit10");

    auto *buttons = new QHBoxLayout;
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("退出"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);

    // Each widget is tab-linked to the one after it, so Tab from the save button still reaches the
    // date picker. The FocusChain below leaves the date picker out.
    QWidget *order[] = {Edit1, Edit2, ComboBox2, Edit9, ComboBox1, Edit3, Edit4, Edit5, Edit6, Memo1, BitBtn1,
                        DateTimePicker1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Edit3 takes any key, and only Money::parse in issue rejects a bad first recharge.
    ui::installAmountFilter(Edit4);   // the first recharge has none; both are parsed strictly on save
    ui::onExit(Edit1, [this] { Edit1Exit(); });
    // Edit3Exit copies the first recharge into the received amount. Typing 100 there fills 100 in
    // Edit4, and the operator may then lower it, for example to 80.
    ui::onExit(Edit3, [this] { Edit3Exit(); });
    auto *keys = new ui::FocusChain(this);
    keys->chain({Edit1, Edit2, ComboBox2, Edit9, ComboBox1, Edit3, Edit4, Edit5, Edit6, Memo1, BitBtn1});

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txinzengka::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Txinzengka::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Txinzengka::FormShow()
{
    // The sex list is rebuilt on every show, so "男" is selected again even if the operator typed
    // something else last time.
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox2->setCurrentIndex(0);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit9})
        e->clear();
    // The unit list starts empty and is filled only when it drops down.
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    Memo1->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    Edit1->setFocus();
}

void Txinzengka::ComboBox1DropDown()
{
    // clear() also wipes the editable text, so the typed unit is saved first and put back over the
    // refreshed list.
    const QString typed = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems(card_table::distinctUnits(DM1->db()));
    ComboBox1->setEditText(typed);
}

void Txinzengka::Edit1Exit()
{
    // The duplicate test runs here so the operator learns of a used number before filling in the
    // rest. On a hit the number is cleared and focus stays on it.
    Edit1->setText(text::Trim(Edit1->text()));
    if (card_table::exists(DM1->db(), Edit1->text())) {
        ui::error(this, Title, card_operations::DuplicateCardText);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    ui::FocusChain::focus(Edit2);
}

// This overwrites any received amount already typed, every time Edit3 loses focus, even when Edit3
// is unchanged.
void Txinzengka::Edit3Exit() { Edit4->setText(Edit3->text()); }

void Txinzengka::BitBtn2Click() { close(); }

void Txinzengka::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { issue(op); });
}

void Txinzengka::issue(ui::WindowOperation &op)
{
    // Both settings are read before validation. The receipt's shop name and footer are parked in
    // hidden fields that the receipt later reads back.
    const sms_settings_table::SmsSettings sms = sms_settings_table::read(DM1->db());
    const ReceiptSettings receipt = ReceiptSettings::read();
    Edit7->setText(receipt.shopName);
    Edit10->setText(receipt.footer);

    // Trimming comes first, so a number of blanks counts as empty below.
    for (QLineEdit *e : {Edit1, Edit2, Edit5, Edit6, Edit3, Edit4, Edit9})
        e->setText(text::Trim(e->text()));
    ui::trimMemo(Memo1);
    for (QComboBox *c : {ComboBox1, ComboBox2})
        c->setEditText(text::Trim(c->currentText()));

    const QString cardNo = Edit1->text();
    if (cardNo.isEmpty()) {
        ui::error(this, Title, QStringLiteral("请填写卡号！"));
        Edit1->setFocus();
        return;
    }
    // Repeated because the check on exit only ran when focus left Edit1. A card created between
    // this check and the transaction is caught as Refusal below.
    if (card_table::exists(DM1->db(), cardNo)) {
        ui::error(this, Title, card_operations::DuplicateCardText);
        Edit1->setFocus();
        Edit1->clear();
        return;
    }
    // Two empty passwords are equal and pass.
    if (Edit5->text() != Edit6->text()) {
        ui::error(this, Title, QStringLiteral("两次密码不一致！"));
        Edit5->setFocus();
        return;
    }
    const auto firstRecharge = Money::parse(Edit3->text());
    const auto received = Money::parse(Edit4->text());
    // Either amount failing to parse puts focus on the first recharge, even when only the received
    // amount is wrong.
    if (!firstRecharge || !received) {
        ui::error(this, Title, AmountsText);
        Edit3->setFocus();
        return;
    }

    const card_operations::Holder holder{Edit2->text(), ComboBox2->currentText(), Edit9->text(),
                                         ComboBox1->currentText(), ui::memoText(Memo1)};
    try {
        card_operations::issueNewCard(
            DM1->db(),
            card_operations::NewCard{cardNo, holder, Edit5->text(), *firstRecharge, *received, DateTimePicker1->date()},
            card_operations::Stamp::now(currentOperator()));
    } catch (const card_operations::OutOfRange &e) {
        // An amount the ledger rejects as out of range sends the operator back to the first
        // recharge.
        ui::error(this, Title, e.message());
        Edit3->setFocus();
        return;
    } catch (const Refusal &e) {
        // Issued meanwhile from another workstation.
        ui::error(this, Title, e.message());
        Edit1->setFocus();
        Edit1->clear();
        return;
    }
    // Unit, sex and date stay for the next card.
    op.committed(QStringLiteral("新增储值卡成功！"), ui::WindowOperation::Ending::NextEntry, [this] {
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit9})
            e->clear();
        Memo1->clear();
        Edit1->setFocus();
    });
    // The receipt takes the amounts as the trimmed field texts, not reformatted from the parsed
    // Money values.
    CommittedOperation done{ReceiptKind::NewCard, {}, *firstRecharge, sms.sendOnRecharge, sms,
                            &cards::rerunCardListOrThrow};
    done.receipt.shopName = Edit7->text();
    done.receipt.date = DateTimePicker1->date();
    done.receipt.cardNumber = cardNo;
    done.receipt.holder = Edit2->text();
    done.receipt.phone = Edit9->text();
    done.receipt.amount = Edit3->text();
    done.receipt.received = Edit4->text();
    done.receipt.footer = Edit10->text();
    AnnounceCommitted(op, done, receipt);
}
