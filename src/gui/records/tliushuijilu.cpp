/*
 * Shows the card-consumption report over DM1->ADOQuery8 and lets an administrator delete one
 * purchase. The list is built like the other record reports: the filter texts are trimmed,
 * appended to the purchase statement and ordered, with the query closed before and opened after.
 * The delete button and the grid's context-menu item both reach BitBtn3Click. That runs
 * deleteRecord inside a ui::WindowOperation, which checks for an administrator, captures the
 * current row, asks three confirmations, calls card_operations::deletePurchase and then updates
 * the grid.
 */
#include "gui/records/tliushuijilu.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/ledger/card_operations.h"
#include "gui/access/permissions.h"
#include "gui/records/record_pieces.h"
#include "gui/widgets/busy_run.h"
#include "gui/widgets/confirm.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QMenu>
#include <QPushButton>

namespace {
// Caption of every box this window shows.
const QString Title = QStringLiteral("提示");

QList<GridColumn> purchaseColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 120, centre, K::Text, F::Text, QStringLiteral("合计次数")},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 70, centre, K::Text, F::Count, {}},
        {QStringLiteral("性别"), QStringLiteral("性别"), 60, centre, K::Text, F::None, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 100, centre, K::Text, F::None, {}},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("操作类别"), QStringLiteral("操作类别"), 90, centre, K::Text, F::Text, QStringLiteral("合计金额")},
        {QStringLiteral("金额"), QStringLiteral("金额"), 65, centre, K::Money, F::Sum, {}},
        {QStringLiteral("日期"), QStringLiteral("日期"), 100, Qt::AlignLeft, K::Date, F::None, {}},
        records::timeColumn(100),
        {QStringLiteral("备注"), QStringLiteral("备注"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("经手人"), QStringLiteral("经手人"), 80, centre, K::Text, F::None, {}},
    };
}
} // namespace

Tliushuijilu::Tliushuijilu(QWidget *parent)
    : RecordList("liushuijilu", QStringLiteral("储值卡刷卡消费报表(单击表头可以实现排序)"), ExportFilterA, parent)
{
    // The delete button exists only in this report and is added to the base class's commands next
    // to the common buttons.
    BitBtn3 = ui::bitmapButton(this, "BitBtn3", QStringLiteral("删除记录"), QStyle::SP_TrashIcon);
    addCommand(BitBtn3);

    DBGridEh1->setToolTip(QStringLiteral("单击列头可以实现排序!"));
    DBGridEh1->setColumns(purchaseColumns());
    DBGridEh1->setQuery(DM1->ADOQuery8);
    // A right-click on the grid pops the menu up at the click point, mapped from viewport
    // coordinates to the screen.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = ui::action(PopupMenu1, "N1", QStringLiteral("删除刷卡消费记录"));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(p)); });

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tliushuijilu::BitBtn1Click);
    ui::connect(BitBtn4, &QPushButton::clicked, this, &Tliushuijilu::BitBtn4Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tliushuijilu::BitBtn3Click);
    ui::connect(N1, &QAction::triggered, this, &Tliushuijilu::N1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tliushuijilu::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tliushuijilu::FormShow()
{
    ui::BusyRun busy;
    showFilterBar();
    // The query runs at once, so the grid already holds rows the first time it appears.
    BitBtn1Click();
}

void Tliushuijilu::BitBtn1Click()
{
    ui::BusyRun busy;
    trimFilterTexts();
    Query *q = DM1->ADOQuery8;
    q->close();
    Statement s = ledger_lists::purchaseList();
    AppendRecordFilters(s);
    ledger_lists::appendOrder(s);
    q->setStatement(s);
    q->open();
}

void Tliushuijilu::BitBtn4Click() { ExportGridToFile(DBGridEh1, SaveDialog1, Caption, this); }

void Tliushuijilu::BitBtn3Click()
{
    // The operation object handed to deleteRecord is what reports the commit and runs the refresh
    // step afterwards.
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { deleteRecord(op); });
}

void Tliushuijilu::deleteRecord(ui::WindowOperation &op)
{
    // Non-administrators are refused before anything is read from the grid.
    if (!permissions::IsAdministrator(RefuseDelete, this))
        return;
    Query *q = DM1->ADOQuery8;
    const int row = q->currentRow();
    // An inactive query or no current row (row -1) means nothing is selected, so there is nothing
    // to delete.
    if (!q->isActive() || row < 0) {
        ui::error(this, Title, NoRecordText);
        return;
    }
    // The record as loaded: the deletion goes ahead only while the database still holds exactly it.
    card_operations::LoadedPurchase loaded;
    // These values are read before the three confirmations, so moving the grid's cursor during the
    // dialogs does not change which record is meant.
    loaded.rowId = q->field(QStringLiteral("rowid")).toLongLong();
    loaded.cardNo = q->text(QStringLiteral("卡号"));
    loaded.amount = q->money(QStringLiteral("金额"));
    loaded.date = q->text(QStringLiteral("日期"));
    loaded.time = q->text(QStringLiteral("时间"));
    if (!ui::ConfirmThreeTimes(this, Title, QStringLiteral("确实删除该条刷卡消费记录？该操作不可恢复！"),
                               QStringLiteral("再次核对:确实删除该条刷卡消费记录？该操作不可恢复！"),
                               QStringLiteral("第三次核对:确实删除该条刷卡消费记录？该操作不可恢复！")))
        return;

    // On a Refusal the message from deletePurchase is shown, and on any other Error a general
    // failure text. Both reopen the query so the grid matches the database again, and both return
    // before the commit is reported.
    try {
        card_operations::deletePurchase(DM1->db(), loaded);
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        q->reopen();
        return;
    } catch (const Error &) {
        ui::applicationError(this, ui::failureText());
        q->reopen();
        return;
    }
    // The list drops the row deleted (no query runs), then the box says so.
    op.committed(QStringLiteral("消费记录删除成功！"), ui::WindowOperation::Ending::Shown, {});
    // The row is removed locally only if the query is still active, the saved index is still in
    // range and that row still has the deleted rowid. For example, if row 5 was rowid 812 but the
    // list was reloaded and row 5 now holds another rowid, the whole query reopens instead.
    op.step(QStringLiteral("列表刷新"), [&] {
        if (q->isActive() && row < q->rowCount() && q->value(row, QStringLiteral("rowid")).toLongLong() == loaded.rowId)
            q->removeRow(row);
        else
            q->reopen();
    });
    op.showDone();
}

// The menu item clicks the button, so both paths share one handler.
void Tliushuijilu::N1Click() { BitBtn3->click(); }

void Tliushuijilu::BitBtn2Click() { ui::closeOwnFrame(this); }
