/*
 * Builds the threshold dialog: one line of labels around an amount-filtered field, and a confirm
 * button that only accepts. Each showing empties the field. Every non-spontaneous hide then trims
 * the field and puts "0" in place of empty text, so the caller reads a value however the dialog
 * was closed.
 */
#include "gui/sms/ttixingbiaozhun.h"

#include "core/base/text.h"
#include "gui/widgets/amount_filter.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ttixingbiaozhun *tixingbiaozhun = nullptr;

Ttixingbiaozhun::Ttixingbiaozhun(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tixingbiaozhun"));
    setWindowTitle(QStringLiteral("卡内金额低于多少元短信提醒"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    resize(370, 161);

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1");
    Edit1 = ui::control<QLineEdit>(GroupBox1, "Edit1");
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("卡内金额小于（等于）"), Edit1);
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("元  进行短信提醒"));
    ui::installAmountFilter(Edit1);
    auto *line = new QHBoxLayout(GroupBox1);
    line->addWidget(Label1);
    line->addWidget(Edit1, 1);
    line->addWidget(Label2);
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"));

    auto *whole = new QVBoxLayout(this);
    whole->addWidget(GroupBox1, 1);
    whole->addWidget(BitBtn1, 0, Qt::AlignHCenter);

    ui::onFormShow(this, [this] { FormShow(); });
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Ttixingbiaozhun::BitBtn1Click);
}

void Ttixingbiaozhun::FormShow()
{
    // Cleared at each showing, so the threshold from the previous reminder is not offered again.
    Edit1->clear();
    Edit1->setFocus();
}

void Ttixingbiaozhun::BitBtn1Click() { accept(); }

void Ttixingbiaozhun::FormClose()
{
    Edit1->setText(text::Trim(Edit1->text()));
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("0"));
}

void Ttixingbiaozhun::hideEvent(QHideEvent *event)
{
    // Every close ends here: "确定", the close box, Esc.
    QDialog::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising, not from a close, so they
    // leave the field as typed.
    if (!event->spontaneous())
        FormClose();
}
