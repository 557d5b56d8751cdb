/*
 * Asks for the card password during a purchase and leaves its outcome in three public members for
 * the caller to read after the modal prompt closes. FormShow resets all three on every show, so
 * one prompt's answer never carries over into the next. Confirming stores the trimmed entry and
 * sets Confirmed. Leaving through the exit button or the close button leaves Confirmed false. The
 * button that switches verification off needs the administrator: it sets VerificationOff and
 * rejects, which also leaves Confirmed false.
 */
#include "gui/transactions/tmima.h"

#include "core/base/text.h"
#include "gui/access/permissions.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tmima *mima = nullptr;

Tmima::Tmima(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mima"));
    setWindowTitle(QStringLiteral("请输入储值卡密码后按确认"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(380, 210);

    Label1 = new QLabel(QStringLiteral("储值卡密码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 20, 80, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(110, 20, 240, 24);
    Label1->setBuddy(Edit1);

    Label2 = new QLabel(QStringLiteral("    注意：如果储值卡没有设置密码，请直接点下边的\n"
                                       "“确定”按钮！如果不需要验证密码，可以点击“取消\n"
                                       "密码验证”进行设置。如果取消后要恢复密码验证，请\n"
                                       "点主界面菜单“储值卡操作”→“储值密码验证设置”\n"
                                       "来恢复密码验证。"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    Label2->setGeometry(24, 54, 340, 100);
    Label2->setAccessibleName(QStringLiteral("Label2"));

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {24, 166, 90, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("退出"), {130, 166, 90, 28});
    SpeedButton1 = ui::button(this, "SpeedButton1", QStringLiteral("取消密码验证"), {236, 166, 114, 28});
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tmima::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tmima::BitBtn2Click);
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Tmima::SpeedButton1Click);

    auto *keys = new ui::FocusChain(this);
    // Return takes the same path as clicking the confirm button.
    keys->on(Edit1, Qt::Key_Return, [this] { BitBtn1->click(); });
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tmima::FormShow()
{
    Confirmed = false;
    VerificationOff = false;
    EnteredPassword.clear();
    Edit1->clear();
    Edit1->setFocus();
}

void Tmima::BitBtn1Click()
{
    // An empty entry still confirms, as the prompt text tells the operator to do for a card
    // without a password.
    EnteredPassword = text::Trim(Edit1->text());
    Confirmed = true;
    accept();
}

void Tmima::BitBtn2Click() { reject(); }

void Tmima::SpeedButton1Click()
{
    // When the check refuses, the prompt stays open and none of the results change.
    if (!permissions::IsAdministrator(QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！"), this))
        return;
    VerificationOff = true;
    reject();
}
