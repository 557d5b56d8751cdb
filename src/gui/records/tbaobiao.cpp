/*
 * Runs the operator collection report window. FormShow resets the filters and runs BitBtn1Click,
 * which closes the summary, detail and total queries, builds their statements from the chosen
 * category and optional days, and reopens them. Right after the summary opens, its columns are
 * rebuilt with the total in the footer. The summary's amount cells are drawn through
 * SummaryAmounts, which asks summaryAmount for each row. For printing, printContent collects the
 * day texts kept in Edit1 and Edit2 and callbacks that read the grids, which CollectionPages uses
 * while drawing each page.
 */
#include "gui/records/tbaobiao.h"

#include "core/base/dates.h"
#include "core/data/collection_report.h"
#include "core/data/data_module.h"
#include "gui/printing/receipt_output.h"
#include "gui/records/record_pieces.h"
#include "gui/widgets/busy_run.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

using K = GridColumn::Kind;
using F = GridColumn::Footer;

// The summary's footer sums its amounts exactly, also those the money column can't hold.
QList<GridColumn> summaryColumns(const QString &total = QString())
{
    // Column 0's footer is the label "总金额" and column 1's footer is the given total, which is
    // empty by default.
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("经手人"), QStringLiteral("收款员"), 80, centre, K::Text, F::Text, QStringLiteral("总金额")},
        {QStringLiteral("总金额"), QStringLiteral("金额"), 80, centre, K::Money, F::Text, total},
    };
}

// A summary cell whose sum can't be held is empty in the money column: it says so.
class SummaryAmounts : public QStyledItemDelegate {
public:
    // The delegate is owned by the summary grid and keeps a plain pointer to the report window.
    explicit SummaryAmounts(const Tbaobiao *report) : QStyledItemDelegate(report->DBGridEh1), report_(report) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Whatever text the money column would show is replaced by summaryAmount for the same view
        // row.
        option->text = report_->summaryAmount(index.row());
    }

private:
    const Tbaobiao *report_;
};

// The footer pairs "合计笔数" with the count under 类别, and "合计金额" under 时间 with the sum under 金额.
QList<GridColumn> detailColumns()
{
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    GridColumn time = records::timeColumn(80);
    time.footer = F::Text;
    time.footerText = QStringLiteral("合计金额");
    return {
        {QStringLiteral("经手人"), QStringLiteral("收款员"), 70, centre, K::Text, F::Text, QStringLiteral("合计笔数")},
        {QStringLiteral("类别"), QStringLiteral("类别"), 60, centre, K::Text, F::Count, {}, true},
        {QStringLiteral("日期"), QStringLiteral("日期"), 80, Qt::AlignLeft, K::Date, F::None, {}},
        time,
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 60, centre, K::Text, F::None, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 80, centre, K::Text, F::None, {}, true},
        {QStringLiteral("金额"), QStringLiteral("金额"), 65, centre, K::Money, F::Sum, {}},
        {QStringLiteral("备注"), QStringLiteral("备注"), 80, centre, K::Text, F::None, {}},
    };
}

// A linear search over the grid's columns by field name that returns -1 when no column has that
// field. For example, "金额" in detailColumns gives 7.
int columnOf(const DataGrid *grid, const QString &field)
{
    for (int c = 0; c < grid->columns().size(); ++c) {
        if (grid->columns()[c].field == field)
            return c;
    }
    return -1;
}

} // namespace

Tbaobiao::Tbaobiao(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("baobiao"));
    ui::placeMdiChild(this, QRect(0, 0, 1000, 590));
    SaveDialog1.filter = ExportFilterB;
    SaveDialog1.filterIndex = 5;

    GroupBox1 = new QGroupBox(QStringLiteral("日期条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker1 = records::dayPicker(GroupBox1, "DateTimePicker1");
    DateTimePicker2 = records::dayPicker(GroupBox1, "DateTimePicker2");
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("从"), DateTimePicker1);
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("到"), DateTimePicker2);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("color: red;"));
    auto *days = new QGridLayout(GroupBox1);
    days->addWidget(Label1, 0, 0);
    days->addWidget(DateTimePicker1, 0, 1);
    days->addWidget(Label2, 1, 0);
    days->addWidget(DateTimePicker2, 1, 1);
    days->addWidget(CheckBox1, 2, 0, 1, 2);

    // RadioGroup1Items is set through the out parameter here, before any handler reads it.
    RadioGroup1 = records::categoryGroup(this, QStringLiteral("收款类别"), &RadioGroup1Items);

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    BitBtn1 = ui::bitmapButton(GroupBox4, "BitBtn1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView);
    BitBtn3 = ui::bitmapButton(GroupBox4, "BitBtn3", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView);
    BitBtn2 = ui::bitmapButton(GroupBox4, "BitBtn2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    auto *commands = new QVBoxLayout(GroupBox4);
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2}) {
        b->setMinimumHeight(36);
        commands->addWidget(b);
    }

    Edit1 = ui::hiddenField(this, "Edit1");
    Edit2 = ui::hiddenField(this, "Edit2");

    GroupBox2 = new QGroupBox(QStringLiteral("操作员收款汇总报表"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBGridEh1 = ui::control<DataGrid>(GroupBox2, "DBGridEh1");
    DBGridEh1->setColumns(summaryColumns());
    // Only column 1, 总金额, gets its text from summaryAmount.
    DBGridEh1->setItemDelegateForColumn(1, new SummaryAmounts(this));
    DBGridEh1->setQuery(DM1->ADOQuery6);
    (new QVBoxLayout(GroupBox2))->addWidget(DBGridEh1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    EXCEL1 = ui::action(PopupMenu1, "EXCEL1", QStringLiteral("导出到EXCEL表格"));

    GroupBox3 = new QGroupBox(QStringLiteral("收款明细"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DBGridEh2 = ui::control<DataGrid>(GroupBox3, "DBGridEh2");
    DBGridEh2->setColumns(detailColumns());
    DBGridEh2->setQuery(DM1->ADOQuery11);
    (new QVBoxLayout(GroupBox3))->addWidget(DBGridEh2);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = ui::action(PopupMenu2, "MenuItem1", QStringLiteral("导出到EXCEL表格"));

    // Each grid pops its own menu at the click. The point arrives in viewport coordinates and is
    // mapped to the screen from the viewport.
    for (auto [grid, menu] : {std::pair{DBGridEh1, PopupMenu1}, std::pair{DBGridEh2, PopupMenu2}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    }

    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(RadioGroup1);
    left->addWidget(GroupBox4);
    left->addStretch();
    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // The left column is fixed at 170 and the summary at 190, so all the remaining width goes to
    // the detail grid.
    leftBox->setFixedWidth(170);
    auto *main = new QHBoxLayout(this);
    main->addWidget(leftBox);
    GroupBox2->setFixedWidth(190);
    main->addWidget(GroupBox2);
    main->addWidget(GroupBox3, 1);

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tbaobiao::BitBtn1Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tbaobiao::BitBtn3Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tbaobiao::BitBtn2Click);
    ui::connect(EXCEL1, &QAction::triggered, this, &Tbaobiao::EXCEL1Click);
    ui::connect(MenuItem1, &QAction::triggered, this, &Tbaobiao::MenuItem1Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tbaobiao::FormShow()
{
    ui::BusyRun busy;
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    // With the box unchecked and 全部 (id 0) checked, showing the window queries today's collections
    // of every category.
    CheckBox1->setChecked(false);
    RadioGroup1Items->button(0)->setChecked(true);
    BitBtn1Click();
}

void Tbaobiao::BitBtn1Click()
{
    ui::BusyRun busy;
    const bool allDates = CheckBox1->isChecked();
    // Both texts read "全部日期" when all dates are queried, and hold the short dates otherwise. They
    // are what printContent prints.
    Edit1->setText(allDates ? AllDates : dates::shortDate(DateTimePicker1->date()));
    Edit2->setText(allDates ? AllDates : dates::shortDate(DateTimePicker2->date()));
    // All three queries are closed before any statement is replaced.
    for (Query *q : {DM1->ADOQuery6, DM1->ADOQuery11, DM1->ADOQuery14})
        q->close();

    using collection_report::Category;
    const int chosen = RadioGroup1Items->checkedId();
    // Id 1 gives NewCard and id 2 gives Recharge. Any other id, including -1 when nothing is
    // checked, gives All.
    const Category category = chosen == 1 ? Category::NewCard : chosen == 2 ? Category::Recharge : Category::All;
    std::optional<QDate> from, to;
    if (!allDates) {
        from = DateTimePicker1->date();
        to = DateTimePicker2->date();
    }
    const collection_report::Statements s = collection_report::statements(category, from, to);
    // The sum function is registered on the connection before any of the three statements is
    // opened.
    collection_report::registerMoneySum(DM1->db());
    DM1->ADOQuery6->setStatement(s.summary);
    DM1->ADOQuery11->setStatement(s.detail);
    DM1->ADOQuery14->setStatement(s.total);
    DM1->ADOQuery6->open();
    // The total comes only from the summary rows, so it runs once ADOQuery6 is open, before the
    // other two queries.
    showSummaryTotal();
    DM1->ADOQuery11->open();
    DM1->ADOQuery14->open();
}

void Tbaobiao::showSummaryTotal()
{
    const Query *q = DM1->ADOQuery6;
    QList<QVariant> sums;
    // Each row's 合计 value is read in query order and passed to totalText.
    for (int r = 0; r < q->rowCount(); ++r)
        sums.append(q->value(r, QStringLiteral("合计")));
    // New columns drop the operator's sort: it is put back.
    const QList<DataGrid::SortKey> keys = DBGridEh1->sortKeys();
    // Replacing the columns puts the total text into the footer. The sort keys saved just before
    // are applied again afterwards.
    DBGridEh1->setColumns(summaryColumns(collection_report::totalText(sums)));
    DBGridEh1->sortBy(keys);
}

QString Tbaobiao::summaryAmount(int row) const
{
    const Query *q = DBGridEh1->query();
    // queryRow maps the view row to the query row, so a sorted grid still shows each operator's
    // own sum.
    return collection_report::sumText(q->value(DBGridEh1->queryRow(row), QStringLiteral("合计")));
}

CollectionPrint Tbaobiao::printContent() const
{
    CollectionPrint p;
    p.startText = Edit1->text();
    p.endText = Edit2->text();
    p.prepared = QDateTime::currentDateTime();
    const Query *totalQuery = DM1->ADOQuery14;
    // The total is printed only when ADOQuery14 is open and has a row, and it is read from jine in
    // row 0. Otherwise p.total stays empty.
    if (totalQuery->isActive() && totalQuery->rowCount() > 0)
        p.total = collection_report::sumText(totalQuery->value(0, QStringLiteral("jine")));

    // Rows are read from the grids as they show them when a page is drawn; the grids
    // don't change while the modal preview is open.
    const DataGrid *s = DBGridEh1;
    const int handler = columnOf(s, QStringLiteral("经手人"));
    p.summaryCount = s->rowCount();
    // The callbacks keep plain pointers to this window and its grids, so the returned
    // CollectionPrint is only usable while they exist. Column indexes are looked up once, here.
    p.summaryAt = [this, s, handler](int r) {
        return CollectionPrint::SummaryLine{s->cellText(r, handler), summaryAmount(r)};
    };
    const DataGrid *g = DBGridEh2;
    const int amount = columnOf(g, QStringLiteral("金额")), who = columnOf(g, QStringLiteral("经手人")),
              category = columnOf(g, QStringLiteral("类别")), day = columnOf(g, QStringLiteral("日期")),
              time = columnOf(g, QStringLiteral("时间")), remark = columnOf(g, QStringLiteral("备注"));
    p.detailCount = g->rowCount();
    p.detailAt = [=](int r) {
        return CollectionPrint::DetailLine{g->cellText(r, amount), g->cellText(r, who), g->cellText(r, category),
                                           g->cellText(r, day),    g->cellText(r, time), g->cellText(r, remark)};
    };
    return p;
}

void Tbaobiao::BitBtn3Click()
{
    // The content, with its prepared time, is built first, because that time also names the print
    // job.
    const CollectionPrint content = printContent();
    std::unique_ptr<QPrinter> printer = receipt_output::newPrinter();
    if (!printer)
        return;
    // Print queues name their output after the job.
    printer->setDocName(Caption + u'-' + content.prepared.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // A full page with zero margins leaves all the margins to the layout done by CollectionPages.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                       QPageLayout::Millimeter));
    // The callback holds content by reference, and content lives only until this function returns.
    receipt_output::preview(*printer, this, Caption, [&content](QPrinter *target) {
        QPainter painter;
        // If the painter cannot begin on the target, that pass draws nothing.
        if (!painter.begin(target))
            return;
        // The pages are laid out for each target the callback receives, because fonts measure per
        // device.
        CollectionPages(content, target).paint(painter, target);
    });
}

// Both exports use SaveDialog1, so they share its filter settings.
void Tbaobiao::EXCEL1Click() { ExportGridToFile(DBGridEh1, SaveDialog1, QStringLiteral("操作人员收款汇总报表"), this); }

void Tbaobiao::MenuItem1Click() { ExportGridToFile(DBGridEh2, SaveDialog1, QStringLiteral("操作人员收款明细报表"), this); }

// Closes the frame that holds this window.
void Tbaobiao::BitBtn2Click() { ui::closeOwnFrame(this); }
