/*
 * Builds the message-text dialog: a memo in a group box above a centred confirm button. Each
 * showing resets Confirmed and focuses the memo. Only the confirm button sets Confirmed before
 * accepting, so acceptedText gives the trimmed memo after that button and an empty string after
 * any other close.
 */
#include "gui/sms/tduanxinneirong.h"

#include "core/base/text.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tduanxinneirong *duanxinneirong = nullptr;

Tduanxinneirong::Tduanxinneirong(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxinneirong"));
    setWindowTitle(QStringLiteral("短信内容"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    resize(205, 347);

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1");
    Memo1 = ui::control<QPlainTextEdit>(GroupBox1, "Memo1");
    Memo1->setTabChangesFocus(true);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo1);
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"));

    auto *whole = new QVBoxLayout(this);
    whole->addWidget(GroupBox1, 1);
    whole->addWidget(BitBtn1, 0, Qt::AlignHCenter);

    ui::onFormShow(this, [this] { FormShow(); });
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tduanxinneirong::BitBtn1Click);
}

void Tduanxinneirong::FormShow()
{
    // Reset at each showing so that a close-box close still reads as unconfirmed, even when an
    // earlier showing was confirmed.
    Confirmed = false;
    Memo1->setFocus();
}

void Tduanxinneirong::BitBtn1Click()
{
    Confirmed = true;
    accept();
}

QString Tduanxinneirong::acceptedText() const
{
    return Confirmed ? text::Trim(Memo1->toPlainText()) : QString();
}
