/*
 * Shows the recharge report as a read-only grid over DM1->ADOQuery7, rebuilt from a recharge
 * statement each time the query button is pressed. The constructor adds the category radio group
 * to the filter bar, binds the columns and the query to the grid, and wires the buttons. FormShow
 * resets the category to its first button and runs the query once, so the grid is filled whenever
 * the window appears. BitBtn1Click narrows the statement by category and by the filters the
 * RecordList base gathers, then orders it and reopens the query.
 */
#include "gui/records/tchongzhijilu.h"

#include "core/data/data_module.h"
#include "gui/records/record_pieces.h"
#include "gui/widgets/busy_run.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>

namespace {
// Each entry gives the field, header, width, alignment, kind and footer. The card-number and
// category columns carry footer captions, 姓名 counts the rows, and the two money columns sum.
QList<GridColumn> rechargeColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 110, centre, K::Text, F::Text, QStringLiteral("合计次数")},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 65, centre, K::Text, F::Count, {}},
        {QStringLiteral("性别"), QStringLiteral("性别"), 45, centre, K::Text, F::None, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 100, centre, K::Text, F::None, {}},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("操作类别"), QStringLiteral("充值类别"), 65, centre, K::Text, F::Text, QStringLiteral("合计金额")},
        {QStringLiteral("金额"), QStringLiteral("充值金额"), 65, centre, K::Money, F::Sum, {}},
        {QStringLiteral("实收金额"), QStringLiteral("实收金额"), 70, centre, K::Money, F::Sum, {}},
        {QStringLiteral("日期"), QStringLiteral("日期"), 80, Qt::AlignLeft, K::Date, F::None, {}},
        records::timeColumn(80),
        {QStringLiteral("备注"), QStringLiteral("备注"), 120, centre, K::Text, F::None, {}},
        {QStringLiteral("经手人"), QStringLiteral("经手人"), 80, centre, K::Text, F::None, {}},
    };
}
} // namespace

Tchongzhijilu::Tchongzhijilu(QWidget *parent)
    : RecordList("chongzhijilu", QStringLiteral("收款(储值卡充值)报表。单击表头可以实现排序"), ExportFilterB, parent)
{
    // BitBtn1Click maps the checked id of RadioGroup1Items to a recharge kind, so ids 1 and 2 must
    // stay the new-card and recharge choices.
    RadioGroup1 = records::categoryGroup(this, QStringLiteral("充值类别"), &RadioGroup1Items);
    addFilter(RadioGroup1);

    DBGridEh1->setColumns(rechargeColumns());
    DBGridEh1->setQuery(DM1->ADOQuery7);

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tchongzhijilu::BitBtn1Click);
    ui::connect(BitBtn4, &QPushButton::clicked, this, &Tchongzhijilu::BitBtn4Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tchongzhijilu::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tchongzhijilu::FormShow()
{
    ui::BusyRun busy;
    showFilterBar();
    // Button 0 is checked before the query runs, so each showing starts from all categories
    // whatever was ticked last time.
    RadioGroup1Items->button(0)->setChecked(true);
    BitBtn1Click();
}

void Tchongzhijilu::BitBtn1Click()
{
    ui::BusyRun busy;
    trimFilterTexts();
    Query *q = DM1->ADOQuery7;
    // The query is closed before its statement is replaced and is opened only once the statement
    // is complete.
    q->close();
    using ledger_lists::RechargeKind;
    // Id 1 gives NewCard and id 2 gives Recharge. Any other id, including 0 or -1 when nothing is
    // checked, gives All.
    const int chosen = RadioGroup1Items->checkedId();
    Statement s = ledger_lists::rechargeList(chosen == 1   ? RechargeKind::NewCard
                                             : chosen == 2 ? RechargeKind::Recharge
                                                           : RechargeKind::All);
    AppendRecordFilters(s);
    ledger_lists::appendOrder(s);
    q->setStatement(s);
    q->open();
}

void Tchongzhijilu::BitBtn4Click() { ExportGridToFile(DBGridEh1, SaveDialog1, Caption, this); }

void Tchongzhijilu::BitBtn2Click() { ui::closeOwnFrame(this); }
