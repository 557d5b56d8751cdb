/*
 * Lets the administrator set two stored yes/no choices: whether a purchase asks for the card
 * password, and whether a card may be overdrawn. Each choice is a two-button group: id 0 means Yes
 * and id 1 means No. FormShow checks the Yes button first and switches to No only when the stored
 * value equals No, so any other value shows as Yes. BitBtn1Click writes both keys through one
 * Writer and closes the dialog with accept whichever way the save went. The overdraft group is
 * hidden, but it is still loaded and saved.
 */
#include "gui/transactions/thuiyuancanshu.h"

#include "core/settings/settings.h"
#include "gui/access/permissions.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Thuiyuancanshu *huiyuancanshu = nullptr;

namespace {
// The buttons and the group are handed back through the reference parameters. The ids 0 and 1
// given here are the values that radioGroup1Index and radioGroup2Index return.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &caption, const QString &item0,
                      const QString &item1, QRadioButton *&b0, QRadioButton *&b1, QButtonGroup *&group)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *lay = new QVBoxLayout(box);
    b0 = new QRadioButton(item0, box);
    b1 = new QRadioButton(item1, box);
    lay->addWidget(b0);
    lay->addWidget(b1);
    group = new QButtonGroup(box);
    group->addButton(b0, 0);
    group->addButton(b1, 1);
    return box;
}
} // namespace

Thuiyuancanshu::Thuiyuancanshu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("huiyuancanshu"));
    setWindowTitle(QStringLiteral("储值卡密码验证设置"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(320, 170);
    RadioGroup1 = radioGroup(this, "RadioGroup1", QStringLiteral("储值卡密码验证设置"), QStringLiteral("刷卡消费需要输入密码"),
                             QStringLiteral("刷卡消费不需要输入密码"), RadioGroup1Item0, RadioGroup1Item1, group1_);
    RadioGroup1->setGeometry(16, 12, 288, 96);
    RadioGroup2 = radioGroup(this, "RadioGroup2", QStringLiteral("会员卡内金额透支设置"), QStringLiteral("会员卡可以透支"),
                             QStringLiteral("会员卡不可以透支"), RadioGroup2Item0, RadioGroup2Item1, group2_);
    // Hidden, yet FormShow still loads it and BitBtn1Click writes it back. A stored No survives a
    // save, while any other stored value is written back as Yes.
    RadioGroup2->hide();
    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(60, 124, 90, 28);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(170, 124, 90, 28);
    // With autoDefault off, Return pressed inside the dialog does not fire whichever button last
    // had the focus.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Thuiyuancanshu::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Thuiyuancanshu::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

int Thuiyuancanshu::radioGroup1Index() const { return group1_->checkedId(); }
int Thuiyuancanshu::radioGroup2Index() const { return group2_->checkedId(); }

void Thuiyuancanshu::FormShow()
{
    RadioGroup1Item0->setChecked(true);
    if (settings::read(settings::key::NeedPassword) == settings::No)
        RadioGroup1Item1->setChecked(true);
    RadioGroup2Item0->setChecked(true);
    if (settings::read(settings::key::Overdraft) == settings::No)
        RadioGroup2Item1->setChecked(true);
}

void Thuiyuancanshu::BitBtn1Click()
{
    settings::Writer save;
    save.text(settings::key::NeedPassword, radioGroup1Index() == 0 ? settings::Yes : settings::No);
    save.text(settings::key::Overdraft, radioGroup2Index() == 0 ? settings::Yes : settings::No);
    if (save.save())
        ui::success(this, QStringLiteral("保存成功！"));
    else
        ui::error(this, QStringLiteral("提示"), QStringLiteral("保存失败！"));
    // Runs after either message, so a failed save also closes the dialog.
    accept();
}

void Thuiyuancanshu::BitBtn2Click() { reject(); }

void Thuiyuancanshu::ShowForAdministrator(QWidget *owner)
{
    // When the check refuses, the dialog is not shown at all.
    if (!permissions::IsAdministrator(permissions::RefuseVerificationSetting, owner))
        return;
    ui::showModal(huiyuancanshu);
}
