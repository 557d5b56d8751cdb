/*
 * Looks up a card by the number typed or swiped into Edit1 and shows its stored password in the
 * read-only Edit2. The lookup runs when Edit1 is left, through ui::onExit. If no card matches, the
 * error is shown, both fields are cleared and focus returns to Edit1 for another try. FormShow
 * empties both fields each time the window appears.
 */
#include "gui/cards/tzhaohuimima.h"

#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/ledger/card_operations.h"
#include "gui/cards/card_password_form.h"
#include "gui/widgets/field_exit.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tzhaohuimima::Tzhaohuimima(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zhaohuimima"));
    card_password_form::setUp(this, 330, 362, 328);

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1", QRect(8, 4, 338, 118));
    Label1 = ui::label(GroupBox1, "Label1",
                       QStringLiteral("  说明：本功能是为了会员忘记密码后如何找回密\n"
                                      "码，该功能涉及会员的秘密，应该由专人负责，请\n"
                                      "系统管理员谨慎为其他各操作人员开放此权限！为\n"
                                      "会员找回密码的时候请认真核对会员的身份，以免\n"
                                      "产生不必要的麻烦！"));
    Label1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    auto *notice = new QVBoxLayout(GroupBox1);
    notice->addWidget(Label1);

    Label3 = ui::label(this, "Label3", QStringLiteral("刷卡或输入卡号后回车！"), nullptr, QRect(8, 128, 338, 32));
    card_password_form::styleInstruction(Label3, "red");

    Edit1 = ui::control<QLineEdit>(this, "Edit1", QRect(110, 168, 200, 28));
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    ui::label(this, "Label2", QStringLiteral("卡号"), Edit1, QRect(50, 172, 56, 20));
    Edit2 = ui::control<QLineEdit>(this, "Edit2", QRect(110, 206, 200, 36));
    Edit2->setReadOnly(true);
    QFont large = bold;
    large.setPixelSize(22);
    Edit2->setFont(large);
    Edit2->setStyleSheet(QStringLiteral("color: blue;"));
    ui::label(this, "Label4", QStringLiteral("密码"), Edit2, QRect(50, 214, 56, 20));

    SpeedButton1 = card_password_form::exitButton(this, QRect(126, 254, 110, 34));

    auto *keys = new ui::FocusChain(this);
    keys->link(Edit1, Edit2);
    ui::onExit(Edit1, [this] { Edit1Exit(); });
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Tzhaohuimima::SpeedButton1Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tzhaohuimima::FormShow()
{
    // Both fields are cleared on show, so a password from an earlier lookup is not left on screen.
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void Tzhaohuimima::Edit1Exit() { ShowCardPassword(); }

void Tzhaohuimima::ShowCardPassword()
{
    // The number exactly as typed: a blank in front finds no card here.
    const auto card = card_table::find(DM1->db(), Edit1->text());
    // If no card is found, the same text the card operations use for a missing card is shown.
    if (!card) {
        ui::error(this, QStringLiteral("提示"), card_operations::CardGoneText);
        // The number is cleared and focus returned, so the next exit from Edit1 runs a fresh
        // lookup.
        Edit1->clear();
        Edit1->setFocus();
        Edit2->clear();
        return;
    }
    Edit2->setText(card->password);
    Edit2->setFocus();
}

void Tzhaohuimima::SpeedButton1Click() { ui::closeOwnFrame(this); }
