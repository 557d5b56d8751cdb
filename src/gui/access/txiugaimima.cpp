/*
 * Lets the logged-in operator change their own password. The window shows the current operator's
 * code, which cannot be edited, and three masked fields; saving checks the old password against
 * the stored one, requires the two new entries to match, then sets the new password inside a
 * window operation. Unlike the add and modify windows, no field here is trimmed: passwords are
 * compared and saved exactly as typed.
 */
#include "gui/access/txiugaimima.h"

#include "core/access/operator_accounts.h"
#include "core/access/operator_session.h"
#include "core/base/error.h"
#include "core/data/data_module.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString ErrorTitle = QStringLiteral("错误！");
} // namespace

Txiugaimima::Txiugaimima(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xiugaimima"));
    ui::placeMdiChild(this, QRect(330, 0, 332, 281), ui::TitleButtons::MinimiseClose);

    GroupBox1 = new QGroupBox(QStringLiteral("密码修改"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = ui::control<QLineEdit>(GroupBox1, "Edit1");
    // Disabled, so the operator can neither focus nor change the code that save works on.
    Edit1->setEnabled(false);
    Edit2 = ui::control<QLineEdit>(GroupBox1, "Edit2");
    Edit3 = ui::control<QLineEdit>(GroupBox1, "Edit3");
    Edit4 = ui::control<QLineEdit>(GroupBox1, "Edit4");
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->setEchoMode(QLineEdit::Password);
    Label8 = ui::label(GroupBox1, "Label8", QStringLiteral("操作员"), Edit1);
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("旧密码"), Edit2);
    Label9 = ui::label(GroupBox1, "Label9", QStringLiteral("新密码"), Edit3);
    Label10 = ui::label(GroupBox1, "Label10", QStringLiteral("确认新密码"), Edit4);
    BitBtn1 = ui::bitmapButton(GroupBox1, "BitBtn1", QStringLiteral("确认"), QStyle::SP_DialogOkButton);
    BitBtn2 = ui::bitmapButton(GroupBox1, "BitBtn2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);

    auto *fields = new QFormLayout;
    fields->setVerticalSpacing(14);
    fields->addRow(Label8, Edit1);
    fields->addRow(Label2, Edit2);
    fields->addRow(Label9, Edit3);
    fields->addRow(Label10, Edit4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *box = new QVBoxLayout(GroupBox1);
    box->addLayout(fields);
    box->addStretch();
    box->addLayout(buttons);
    // Layouts size the controls inside the window, unlike the fixed geometries of the other
    // operator windows.
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txiugaimima::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Txiugaimima::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Txiugaimima::FormShow()
{
    // Each show reads the current operator afresh, so a later login shows its own code.
    Edit1->setText(currentOperator());
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->clear();
}

void Txiugaimima::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { save(op); });
}

void Txiugaimima::save(ui::WindowOperation &op)
{
    Connection &db = DM1->db();
    // The old password is checked first; a wrong one stops before the new entries are compared.
    if (!operator_accounts::oldPasswordMatches(db, Edit1->text(), Edit2->text())) {
        ui::error(this, ErrorTitle, QStringLiteral("旧密码不正确！"));
        return;
    }
    // No emptiness check: two empty new entries agree and are passed on, and any refusal comes
    // back as a Refusal from setOwnPassword.
    if (Edit3->text() != Edit4->text()) {
        ui::error(this, ErrorTitle, QStringLiteral("两次密码不一致！"));
        return;
    }
    try {
        // Edit4 holds the same text as Edit3 once the check above has passed.
        operator_accounts::setOwnPassword(db, Edit1->text(), Edit4->text());
    } catch (const Refusal &e) {
        ui::error(this, ErrorTitle, e.message());
        return;
    }
    // No callback is passed, so the fields keep their text after a successful change.
    op.committed(QStringLiteral("修改成功！"), ui::WindowOperation::Ending::Shown, {});
    op.showDone(QStringLiteral("提示！"));
}

void Txiugaimima::BitBtn2Click() { ui::closeOwnFrame(this); }
