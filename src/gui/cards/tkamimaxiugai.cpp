/*
 * A window that changes a card's password. Leaving the number field runs CheckCardNo, which
 * enables Save only for a card that exists and otherwise clears the number. Saving runs inside a
 * WindowOperation: it trims every field and lets changePassword compare the old password and store
 * the new one. Each refusal is turned into a message and a field to focus. After a commit, the
 * form is cleared for the next card.
 */
#include "gui/cards/tkamimaxiugai.h"

#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/ledger/card_operations.h"
#include "gui/cards/card_password_form.h"
#include "gui/widgets/field_exit.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString Title = QStringLiteral("提示");
const QString ErrorTitle = QStringLiteral("错误");
} // namespace

Tkamimaxiugai::Tkamimaxiugai(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kamimaxiugai"));
    card_password_form::setUp(this, 330, 395, 299);

    Label5 = ui::label(this, "Label5", QStringLiteral("刷卡或输入卡号后回车"), nullptr, QRect(10, 10, 370, 32));
    card_password_form::styleInstruction(Label5, "blue");

    // row(i) gives each field's top edge: 56, 92, 128 and 164 for rows 0 to 3. Captions sit 3
    // pixels lower.
    auto row = [](int i) { return 56 + i * 36; };
    auto edit = [&](const char *name, int i) { return ui::control<QLineEdit>(this, name, QRect(150, row(i), 180, 26)); };
    Edit1 = edit("Edit1", 0);
    ui::label(this, "Label1", QStringLiteral("卡  号"), Edit1, QRect(62, row(0) + 3, 84, 20));
    Edit2 = edit("Edit2", 1);
    ui::label(this, "Label2", QStringLiteral("旧密码"), Edit2, QRect(62, row(1) + 3, 84, 20));
    Edit3 = edit("Edit3", 2);
    ui::label(this, "Label3", QStringLiteral("新密码"), Edit3, QRect(62, row(2) + 3, 84, 20));
    Edit4 = edit("Edit4", 3);
    ui::label(this, "Label4", QStringLiteral("确认新密码"), Edit4, QRect(62, row(3) + 3, 84, 20));
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->setEchoMode(QLineEdit::Password);

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("保存"), QStyle::SP_DialogSaveButton,
                               QRect(80, 212, 110, 34));
    SpeedButton1 = card_password_form::exitButton(this, QRect(210, 212, 110, 34));

    // Enter after the number goes to the new password; the card check that leaving
    // the number runs moves on to the old password for a known card.
    auto *keys = new ui::FocusChain(this);
    keys->chain({Edit1, Edit3});
    keys->chain({Edit2, Edit3, Edit4, BitBtn1});
    ui::onExit(Edit1, [this] { Edit1Exit(); });

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tkamimaxiugai::BitBtn1Click);
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Tkamimaxiugai::SpeedButton1Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tkamimaxiugai::FormShow()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
    // Save stays disabled until CheckCardNo finds the typed number.
    BitBtn1->setEnabled(false);
}

void Tkamimaxiugai::Edit1Exit() { CheckCardNo(); }

void Tkamimaxiugai::CheckCardNo()
{
    // The number is trimmed before the lookup, so surrounding spaces from a card reader or from
    // typing don't cause a miss.
    if (!card_table::exists(DM1->db(), text::Trim(Edit1->text()))) {
        ui::error(this, Title, card_operations::CardGoneText);
        BitBtn1->setEnabled(false);
        // On an unknown number the field is cleared and gets the focus back, so the operator can
        // swipe or type again right away.
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    Edit2->setFocus();
    BitBtn1->setEnabled(true);
}

void Tkamimaxiugai::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { save(op); });
}

void Tkamimaxiugai::save(ui::WindowOperation &op)
{
    const QString cardNo = text::Trim(Edit1->text());
    // An empty number is refused here before any lookup. This can happen when Save was enabled for
    // an earlier card and the number was then cleared.
    if (cardNo.isEmpty()) {
        ui::error(this, ErrorTitle, QStringLiteral("请将信息填写完整！"));
        return;
    }
    using card_operations::PasswordChange;
    // Compared and stored on the card that has the number now in the field.
    switch (card_operations::changePassword(DM1->db(), cardNo, text::Trim(Edit2->text()), text::Trim(Edit3->text()),
                                            text::Trim(Edit4->text()))) {
    // NoCard is handled like a failed exit check: Save is disabled and the number is cleared, so
    // the next try starts from a card lookup again.
    case PasswordChange::NoCard:
        ui::error(this, Title, card_operations::CardGoneText);
        BitBtn1->setEnabled(false);
        Edit1->clear();
        Edit1->setFocus();
        return;
    // Each refusal moves the focus to the field it concerns and leaves the other fields as they
    // are, so only that field has to be typed again.
    case PasswordChange::WrongOldPassword:
        ui::error(this, ErrorTitle, QStringLiteral("旧密码不正确！"));
        Edit2->setFocus();
        return;
    case PasswordChange::NewPasswordsDiffer:
        ui::error(this, ErrorTitle, QStringLiteral("两次新密码不一致！"));
        Edit3->setFocus();
        return;
    case PasswordChange::Changed:
        break;
    }
    // With NextEntry, the callback resets the form instead of closing it, so several cards can be
    // changed in a row.
    op.committed(QStringLiteral("储值卡密码修改成功！请操作人员提醒持卡人牢记密码！"), ui::WindowOperation::Ending::NextEntry,
                 [this] { clearForNextCard(); });
    op.showDone();
}

void Tkamimaxiugai::clearForNextCard()
{
    BitBtn1->setEnabled(false);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
}

void Tkamimaxiugai::SpeedButton1Click() { ui::closeOwnFrame(this); }
