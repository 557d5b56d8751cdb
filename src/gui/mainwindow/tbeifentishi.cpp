/*
 * Asks at closing whether to take one more backup by hand, and records the answer in BackupChoice
 * as one of three fixed strings. Every showing resets the answer. Each button stores its own value
 * and closes the dialog with accept.
 */
#include "gui/mainwindow/tbeifentishi.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tbeifentishi *beifentishi = nullptr;

Tbeifentishi::Tbeifentishi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("beifentishi"));
    setWindowTitle(QStringLiteral("退出备份提示"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);

    // The first line of the text is only spaces, which leaves an empty line above the message.
    Label1 = new QLabel(QStringLiteral("                                                          \n"
                                       "退出系统前软件已经自动进行数据备份！备份文件名称为当前日期，\n"
                                       "备份文件存放地址为软件安装目录下的“backup”文件夹下。您还需要再\n"
                                       "次手动备份，以便保留备份文件副本吗？"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPixelSize(13);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("再次备份"));
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("不手动备份"));
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("下次不提醒备份"));
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tbeifentishi::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tbeifentishi::BitBtn2Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tbeifentishi::BitBtn3Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addSpacing(8);
    column->addLayout(buttons);
    column->setContentsMargins(16, 12, 16, 12);
    // Runs on each showing, so an answer from an earlier showing never carries over into this one.
    ui::onFormShow(this, [this] { FormShow(); });
}

// Closing with the close box counts as no further copy.
void Tbeifentishi::FormShow() { BackupChoice = NoBackup; }

// Each button sets the choice before accept(), so the value is already in place when the dialog
// reports Accepted.
void Tbeifentishi::BitBtn1Click()
{
    BackupChoice = Backup;
    accept();
}

void Tbeifentishi::BitBtn2Click()
{
    BackupChoice = NoBackup;
    accept();
}

void Tbeifentishi::BitBtn3Click()
{
    BackupChoice = NoReminder;
    accept();
}
