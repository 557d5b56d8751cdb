/*
 * A dialog that edits one card's holder data, number and issue date. The card file calls Fill with
 * its list query, which records CardId and the trimmed old number and loads the fields. Showing
 * the dialog then refills the sex list without losing the loaded text. Saving trims the fields,
 * requires a number and passes a CardEdit for CardId to modifyCard. A refusal is shown, and the
 * number field is cleared when the new number is already taken. After a commit the dialog is
 * accepted and the card list is rerun as a further step.
 */
#include "gui/cards/tkaxiugai.h"

#include "core/base/dates.h"
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/memo_text.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

Tkaxiugai *kaxiugai = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
}

Tkaxiugai::Tkaxiugai(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kaxiugai"));
    setWindowTitle(QStringLiteral("储值卡信息修改"));
    ui::setTitleButtons(this, ui::TitleButtons::MinimiseClose);
    setFixedSize(345, 317);

    // Rows are 32 pixels apart from 16, so the remark in row 6 starts at 208. Captions sit 2
    // pixels below their field.
    auto row = [](int i) { return 16 + i * 32; };
    auto field = [&](int i) { return QRect(100, row(i), 220, 24); };
    auto caption = [&](int i) { return QRect(24, row(i) + 2, 72, 20); };

    Edit1 = ui::control<QLineEdit>(this, "Edit1", field(0));
    ui::label(this, "Label1", QStringLiteral("卡   号"), Edit1, caption(0));
    Edit3 = ui::control<QLineEdit>(this, "Edit3", field(1));
    ui::label(this, "Label3", QStringLiteral("姓   名"), Edit3, caption(1));
    DateTimePicker1 = ui::control<QDateEdit>(this, "DateTimePicker1", field(2));
    DateTimePicker1->setCalendarPopup(true);
    ui::label(this, "Label4", QStringLiteral("发卡日期"), DateTimePicker1, caption(2));
    ComboBox2 = ui::control<QComboBox>(this, "ComboBox2", field(3));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ui::label(this, "Label5", QStringLiteral("性   别"), ComboBox2, caption(3));
    Edit9 = ui::control<QLineEdit>(this, "Edit9", field(4));
    ui::label(this, "Label6", QStringLiteral("联系电话"), Edit9, caption(4));
    Edit2 = ui::control<QLineEdit>(this, "Edit2", field(5));
    ui::label(this, "Label2", QStringLiteral("购卡单位"), Edit2, caption(5));
    Memo1 = ui::control<QPlainTextEdit>(this, "Memo1", QRect(100, row(6), 220, 54));
    Memo1->setTabChangesFocus(true);
    ui::label(this, "Label7", QStringLiteral("备   注"), Memo1, caption(6));

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("保存修改"), QStyle::SP_DialogSaveButton,
                               QRect(48, 272, 110, 30));
    BitBtn3 = ui::bitmapButton(this, "BitBtn3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton,
                               QRect(188, 272, 110, 30));

    // Enter walks the form in its own order; Tab keeps another one.
    auto *keys = new ui::FocusChain(this);
    // In the Enter order the phone follows the sex field, but in the Tab order it comes after the
    // remark. Only Tab reaches BitBtn3, because the Enter chain stops at BitBtn1.
    keys->chain({Edit1, Edit3, DateTimePicker1, ComboBox2, Edit9, Edit2, Memo1, BitBtn1});
    QWidget *tabs[] = {Edit1, Edit3, DateTimePicker1, ComboBox2, Edit2, Memo1, Edit9, BitBtn1, BitBtn3};
    for (size_t i = 1; i < std::size(tabs); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tkaxiugai::BitBtn1Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tkaxiugai::BitBtn3Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tkaxiugai::Fill(const Query &cards)
{
    // The card is saved by CardId and not by number, so the number in Edit1 can be changed to a
    // new one.
    CardId = cards.field(QStringLiteral("id")).toLongLong();
    OldCardNo = text::Trim(cards.text(QStringLiteral("卡号")));
    Edit1->setText(OldCardNo);
    Edit2->setText(cards.text(QStringLiteral("使用单位")));
    Edit3->setText(cards.text(QStringLiteral("姓名")));
    Edit9->setText(cards.text(QStringLiteral("联系电话")));
    ComboBox2->setEditText(cards.text(QStringLiteral("性别")));
    Memo1->setPlainText(cards.text(QStringLiteral("备注")));
    // An issue date that doesn't parse falls back to today, so the picker never shows an invalid
    // date.
    const QDate issued = dates::fromStore(cards.text(QStringLiteral("发卡日期")));
    DateTimePicker1->setDate(issued.isValid() ? issued : QDate::currentDate());
}

void Tkaxiugai::FormShow()
{
    // The card's own sex text stays, also one that isn't in the list.
    const QString sex = ComboBox2->currentText();
    // Clearing the combo box also empties its edit text, which is why the current text is read
    // first and set back afterwards.
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox2->setEditText(sex);
    Edit1->setFocus();
}

void Tkaxiugai::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { save(op); });
}

void Tkaxiugai::save(ui::WindowOperation &op)
{
    // The fields are trimmed in place, so after saving the form shows exactly the values that were
    // stored.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit9})
        e->setText(text::Trim(e->text()));
    ComboBox2->setEditText(text::Trim(ComboBox2->currentText()));
    ui::trimMemo(Memo1);

    // Only the number is required; name, sex, phone, unit and remark may all be empty.
    if (Edit1->text().isEmpty()) {
        ui::error(this, Title, QStringLiteral("请填写卡号！"));
        Edit1->setFocus();
        return;
    }
    // The list order follows card_operations::Holder: name, sex, phone, unit, remark.
    const card_operations::CardEdit edit{
        Edit1->text(),
        {Edit3->text(), ComboBox2->currentText(), Edit9->text(), Edit2->text(), ui::memoText(Memo1)},
        DateTimePicker1->date()};
    try {
        card_operations::modifyCard(DM1->db(), CardId, edit);
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        // Only the taken-number refusal is recognised, and it is recognised by its exact text. Any
        // other refusal leaves every field as typed.
        if (e.message() == card_operations::NumberTakenText) {
            Edit1->clear();
            Edit1->setFocus();
        }
        return;
    }
    // The Closed ending accepts the dialog in its callback. The card list is rerun as a separate
    // step after the done message is shown.
    op.committed(QStringLiteral("储值卡信息修改成功！"), ui::WindowOperation::Ending::Closed, [this] { accept(); });
    op.showDone();
    op.step(cards::RerunStep, cards::rerunCardListOrThrow);
}

void Tkaxiugai::BitBtn3Click() { reject(); }
