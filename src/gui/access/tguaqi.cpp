/*
 * Runs the screen lock as an application-modal dialog in two stages. At first it offers only "离开"
 * and "取消"; "离开" switches to the locked stage with a password field and "继续使用", and from then the
 * dialog can end only when the typed password matches the login one. Close and Esc are swallowed,
 * so it ends Rejected only through "取消" and Accepted only through a right password.
 */
#include "gui/access/tguaqi.h"

#include "core/access/operator_session.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tguaqi::Tguaqi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("guaqi"));
    setWindowTitle(QStringLiteral("暂时离开"));
    ui::setTitleButtons(this, ui::TitleButtons::None);
    // Application modality blocks input to every other window while it is up.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(376, 100);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The group box covers the whole fixed 376 × 100 area.
    GroupBox1->setGeometry(rect());
    Edit1 = ui::control<QLineEdit>(GroupBox1, "Edit1", QRect(64, 24, 265, 24));
    Edit1->setEchoMode(QLineEdit::Password);
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("密码"), Edit1, QRect(32, 28, 30, 16));
    BitBtn1 = ui::bitmapButton(GroupBox1, "BitBtn1", QStringLiteral("离开"), QStyle::SP_DialogYesButton,
                               QRect(80, 32, 88, 28));
    BitBtn2 = ui::bitmapButton(GroupBox1, "BitBtn2", QStringLiteral("取消"), QStyle::SP_DialogCancelButton,
                               QRect(208, 32, 88, 28));
    BitBtn3 = ui::bitmapButton(GroupBox1, "BitBtn3", QStringLiteral("继续使用"), QStyle::SP_DialogOkButton,
                               QRect(132, 56, 98, 28));

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tguaqi::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tguaqi::BitBtn2Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tguaqi::BitBtn3Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tguaqi::FormShow()
{
    Edit1->clear();
    // Hiding the locked-stage controls makes each show start at the offer stage.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(Label1)})
        w->hide();
}

void Tguaqi::BitBtn2Click() { done(Rejected); }

void Tguaqi::BitBtn1Click()
{
    BitBtn3->show();
    Edit1->show();
    Label1->show();
    setWindowTitle(QStringLiteral("继续使用软件"));
    // With "取消" hidden, nothing but the right password ends the locked stage.
    BitBtn2->hide();
    BitBtn1->hide();
    Edit1->clear();
    Edit1->setFocus();
}

void Tguaqi::BitBtn3Click()
{
    // Compared with the password as typed at login, through its hash only.
    if (currentSession().loginPasswordMatches(Edit1->text())) {
        ui::information(this, QStringLiteral("提示"), QStringLiteral("软件可以继续使用！"));
        done(Accepted);
        return;
    }
    // A wrong password leaves the dialog locked and keeps the typed text.
    ui::error(this, QStringLiteral("提示"), QStringLiteral("对不起，密码错误！注意：密码就是您登录本软件的登录密码。"));
}

// Ignoring the close event keeps the dialog up when its window is closed from outside.
void Tguaqi::closeEvent(QCloseEvent *event) { event->ignore(); }
