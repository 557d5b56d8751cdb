/*
 * Adds operators from the shared form. Saving trims the fields, refuses an empty or existing code
 * and two passwords that differ, then adds the account with the ticked rights inside a window
 * operation. On success the form clears for the next entry and every open operator list reloads as
 * a separate step.
 */
#include "gui/access/txinzengcaozuorenyuan.h"

#include "core/access/operator_accounts.h"
#include "core/base/error.h"
#include "core/data/data_module.h"
#include "gui/access/tcaozuorenyuan.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString Title = QStringLiteral("提示");
} // namespace

Txinzengcaozuorenyuan::Txinzengcaozuorenyuan(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xinzengcaozuorenyuan"));
    ui::placeMdiChild(this, QRect(250, 0, 631, 244), ui::TitleButtons::MinimiseClose);
    buildOperatorForm(this);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txinzengcaozuorenyuan::BitBtn1Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Txinzengcaozuorenyuan::BitBtn3Click);
    // Each show starts from an empty form.
    ui::onFormShow(this, [this] { ClearForm(); });
}

void Txinzengcaozuorenyuan::ClearForm()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
    CheckBoxes->setFlags({});
}

void Txinzengcaozuorenyuan::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { add(op); });
}

void Txinzengcaozuorenyuan::add(ui::WindowOperation &op)
{
    operator_table::Account account;
    // trimBack writes the trimmed text back, so the fields show what is saved.
    account.code = trimBack(Edit1);
    account.name = trimBack(Edit2);
    const QString password = trimBack(Edit3);
    const QString repeat = trimBack(Edit4);
    auto refuseCode = [this](const QString &text) {
        ui::error(this, Title, text);
        Edit1->setFocus();
        // Focus is set before clearing, so the operator types the code again at once.
        Edit1->clear();
    };
    if (account.code.isEmpty()) {
        refuseCode(QStringLiteral("编号不能为空！"));
        return;
    }
    // The code is checked before the passwords, so a taken code is reported first.
    if (operator_table::exists(DM1->db(), account.code)) {
        refuseCode(operator_accounts::CodeTakenText);
        return;
    }
    // Both entries are trimmed, so "abc " and "abc" agree; two empty entries also agree and give
    // an empty password.
    if (password != repeat) {
        ui::error(this, Title, QStringLiteral("两次密码不一致！"));
        Edit3->setFocus();
        return;
    }
    account.flags = CheckBoxes->flags();
    try {
        // Any refusal from the add leaves the form filled except for the code.
        operator_accounts::add(DM1->db(), account, password);
    } catch (const Refusal &e) {
        // Taken meanwhile from another workstation.
        refuseCode(e.message());
        return;
    }
    op.committed(QStringLiteral("新增操作人员成功！"), ui::WindowOperation::Ending::NextEntry, [this] { ClearForm(); });
    op.showDone();
    // The lists reload after the done message, under their own step name.
    op.step(QStringLiteral("操作人员列表刷新"), &Tcaozuorenyuan::reloadOpenLists);
}

void Txinzengcaozuorenyuan::BitBtn3Click() { ui::closeOwnFrame(this); }
