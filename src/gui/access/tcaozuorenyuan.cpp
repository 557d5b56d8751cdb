/*
 * Runs the operator list window: a grid of codes and names fed by one query, and beside it the
 * rights of the selected row as check boxes that take no clicks. Each open list registers itself
 * in a static list, so reloadOpenLists can refresh every one after an operator is added elsewhere.
 * Reloading reruns the list query and then redraws the rights. Modify opens the shared modal
 * dialog and reloads after it; delete runs as a window operation that checks the administrator,
 * undeletable accounts and a confirmation before removing.
 */
#include "gui/access/tcaozuorenyuan.h"

#include "core/access/operator_accounts.h"
#include "core/base/error.h"
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "gui/access/permission_boxes.h"
#include "gui/access/permissions.h"
#include "gui/access/txiugaicaozuoyuan.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("提示");
const QString CodeField = QStringLiteral("操作员");
const QString NameField = QStringLiteral("姓名");

// Built on first use, so it exists whenever a list is constructed.
QList<Tcaozuorenyuan *> &openLists()
{
    static QList<Tcaozuorenyuan *> lists;
    return lists;
}
} // namespace

Tcaozuorenyuan::Tcaozuorenyuan(QWidget *parent) : QWidget(parent), list_(new Query(&DM1->db(), this))
{
    setObjectName(QStringLiteral("caozuorenyuan"));
    ui::placeMdiChild(this, QRect(300, 0, 396, 465), ui::TitleButtons::MaximiseClose);
    // Registered here and removed in the destructor, so reloadOpenLists only reaches lists that
    // still exist.
    openLists().append(this);

    GroupBox1 = new QGroupBox(QStringLiteral("操作人员列表"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 4, 185, 337);
    AdvStringGrid1 = ui::control<DataGrid>(GroupBox1, "AdvStringGrid1");
    AdvStringGrid1->setToolTip(QStringLiteral("双击编号即在右边显示该操作人员的权限！"));
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    // The column keys are the query fields that selectedCode and selectedName read back.
    AdvStringGrid1->setColumns({{CodeField, QStringLiteral("编号"), 88, centre},
                                {NameField, QStringLiteral("姓名"), 88, centre}});
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
    AdvStringGrid1->horizontalHeader()->setFixedHeight(20);
    AdvStringGrid1->setQuery(list_);
    auto *gridLayout = new QVBoxLayout(GroupBox1);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    gridLayout->addWidget(AdvStringGrid1);

    GroupBox2 = new QGroupBox(QStringLiteral("权限列表"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(193, 4, 186, 337);
    // The boxes are made as children of GroupBox2; the loop stacks them 24 pixels apart from y 20,
    // so the thirteenth sits at 20 + 12 × 24 = 308, inside the 337-high group.
    CheckBoxes = std::make_unique<PermissionBoxes>(GroupBox2);
    int top = 20;
    for (Permission p : PermissionBoxes::DisplayOrder) {
        QCheckBox *box = (*CheckBoxes)[p];
        box->setGeometry(10, top, 170, 22);
        // They show the selected operator's rights; a click must not suggest a change.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without focus, Tab cannot reach a box and the space bar cannot toggle it.
        box->setFocusPolicy(Qt::NoFocus);
        top += 24;
    }

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("新增"), QStyle::SP_FileIcon, QRect(31, 363, 75, 25));
    BitBtn2 = ui::bitmapButton(this, "BitBtn2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView,
                               QRect(111, 363, 75, 25));
    BitBtn3 = ui::bitmapButton(this, "BitBtn3", QStringLiteral("删除"), QStyle::SP_TrashIcon, QRect(191, 363, 75, 25));
    BitBtn4 = ui::bitmapButton(this, "BitBtn4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton,
                               QRect(273, 363, 75, 25));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = ui::action(PopupMenu1, "N1", QStringLiteral("修改"));
    N2 = ui::action(PopupMenu1, "N2", QStringLiteral("删除"));
    AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    ui::connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, &Tcaozuorenyuan::AdvStringGrid1ContextPopup);
    // A double-click on a row redraws the rights for that row.
    ui::connect(AdvStringGrid1, &DataGrid::rowDoubleClicked, this, &Tcaozuorenyuan::ShowPermissions);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tcaozuorenyuan::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tcaozuorenyuan::BitBtn2Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tcaozuorenyuan::BitBtn3Click);
    ui::connect(BitBtn4, &QPushButton::clicked, this, &Tcaozuorenyuan::BitBtn4Click);
    // The popup commands call the same slots as BitBtn2 and BitBtn3, so both paths make the same
    // checks.
    ui::connect(N1, &QAction::triggered, this, &Tcaozuorenyuan::BitBtn2Click);
    ui::connect(N2, &QAction::triggered, this, &Tcaozuorenyuan::BitBtn3Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

Tcaozuorenyuan::~Tcaozuorenyuan() { openLists().removeOne(this); }

void Tcaozuorenyuan::reloadOpenLists()
{
    for (Tcaozuorenyuan *list : openLists())
        ui::guard([list] { list->LoadOperatorList(); });
}

void Tcaozuorenyuan::FormShow()
{
    // Shown anew when it comes back to the front after another child was in
    // front, never on a repaint: the selection would jump under the operator's hand.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // Starting from its own frame means the first activation of this window does not count as
        // coming back.
        lastActive_ = frame;
        if (QMdiArea *area = frame->mdiArea())
            ui::connect(area, &QMdiArea::subWindowActivated, this, &Tcaozuorenyuan::subWindowActivated);
    }
    LoadOperatorList();
}

void Tcaozuorenyuan::subWindowActivated(QMdiSubWindow *window)
{
    // A null window, as when the whole area loses activation, leaves lastActive_ unchanged, so
    // leaving the program and returning to this window does not reload.
    if (!window)
        return;
    // Example: the list is active, the operator activates another child (lastActive_ becomes that
    // frame), then this one again: cameBack is true and the list reloads. Activating it while it
    // is already the last active gives false.
    const bool cameBack = window == parentWidget() && lastActive_ != window;
    lastActive_ = window;
    if (cameBack)
        LoadOperatorList();
}

void Tcaozuorenyuan::LoadOperatorList()
{
    // The query is closed before taking the statement and reopened; ShowPermissions then redraws
    // the boxes for whatever row is current after the reopen.
    list_->close();
    list_->setSql(operator_table::listStatement());
    list_->open();
    ShowPermissions();
}

QString Tcaozuorenyuan::selectedCode() const { return list_->currentRow() < 0 ? QString() : list_->text(CodeField); }
QString Tcaozuorenyuan::selectedName() const { return list_->currentRow() < 0 ? QString() : list_->text(NameField); }

void Tcaozuorenyuan::ShowPermissions()
{
    CheckBoxes->setFlags(operator_table::flags(DM1->db(), text::Trim(selectedCode())));
}

void Tcaozuorenyuan::AdvStringGrid1ContextPopup(const QPoint &pos)
{
    // The row under the mouse is the one the popup's commands act on.
    const QModelIndex cell = AdvStringGrid1->indexAt(pos);
    // A right-click outside any row keeps the current row, so the commands act on it.
    if (cell.isValid())
        AdvStringGrid1->setCurrentIndex(cell);
    // The position comes in viewport coordinates, hence the mapping through the viewport.
    PopupMenu1->popup(AdvStringGrid1->viewport()->mapToGlobal(pos));
}

void Tcaozuorenyuan::BitBtn1Click() { newOperatorWindow(); }

void Tcaozuorenyuan::BitBtn2Click()
{
    // With no row selected the command does nothing and shows no message.
    if (list_->currentRow() < 0)
        return;
    // Set before the dialog is shown, because its FormShow loads the fields from TargetOperator.
    xiugaicaozuoyuan->TargetOperator = selectedCode();
    // The code is compared as the grid shows it, untrimmed.
    if (xiugaicaozuoyuan->TargetOperator == operator_table::AdministratorCode) {
        ui::error(this, Title,
                  QStringLiteral("对不起！系统管理员的信息不能修改！如要修改密码，请点击“修改操作人员密码”！"));
        return;
    }
    ui::showModal(xiugaicaozuoyuan);
    // The list reloads whether the dialog saved or was closed.
    LoadOperatorList();
}

void Tcaozuorenyuan::BitBtn3Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { deleteSelected(op); });
}

void Tcaozuorenyuan::deleteSelected(ui::WindowOperation &op)
{
    // The administrator test comes first, so a non-administrator is refused even when no row is
    // selected.
    if (!permissions::IsAdministrator(QStringLiteral("对不起，只有系统管理员有删除其他操作人员的权限！"), this))
        return;
    if (list_->currentRow() < 0)
        return;
    const QString code = selectedCode();
    // Refused before the question; the deletion refuses it again on the stored rows.
    if (operator_accounts::undeletable(code, selectedName())) {
        ui::error(this, Title, operator_accounts::UndeletableText);
        return;
    }
    if (!ui::question(this, QStringLiteral("删除记录"), QStringLiteral("确实删除记录？该操作不可恢复！")))
        return;
    try {
        operator_accounts::remove(DM1->db(), code);
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        // After a refusal the list reloads so it shows the stored rows again.
        LoadOperatorList();
        return;
    }
    op.committed(QStringLiteral("删除操作人员成功！"), ui::WindowOperation::Ending::Shown, [this] { LoadOperatorList(); });
    op.showDone();
}

// Closes the frame that holds this child.
void Tcaozuorenyuan::BitBtn4Click() { ui::closeOwnFrame(this); }
