/*
 * Builds the card file window: a search box and command buttons on the left, and a grid of all
 * cards bound to DM1->ADOQuery5. Most buttons and menu items test a permission and then fire one
 * of the static dialogs hooks, and whatever is wired to the hook opens the dialog. The search
 * replaces ADOQuery5's statement with one chosen by field name, and restores the old one if
 * opening fails. Deleting a single card is done here, through card_operations::deleteCard inside a
 * ui::WindowOperation. Afterwards the row is removed from the query instead of running the query
 * again.
 */
#include "gui/cards/txinkafafang.h"

#include "core/access/operator_session.h"
#include "core/base/error.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/ledger/card_operations.h"
#include "gui/access/permissions.h"
#include "gui/widgets/confirm.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both refusal texts are passed to IsAdministrator: one for export, one for group and reminder
// messages.
const QString Title = QStringLiteral("提示");
const QString RefuseExport = QStringLiteral("对不起，只有系统管理员有此权限！");
const QString RefuseGroupSms =
    QStringLiteral("只有系统管理员有群发短信的权限！请用系统管理员身份登陆后进行群发短信操作！");

// The footer pairs a label with a value: the card number column shows the text 合计数量 beside the
// name column's row count, and the unit column shows 合计金额 beside the sum of the amounts.
QList<GridColumn> cardColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, centre, K::Text, F::Text, QStringLiteral("合计数量")},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 80, centre, K::Text, F::Count, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 70, centre, K::Text, F::None, {}},
        {QStringLiteral("性别"), QStringLiteral("性别"), 60, centre, K::Text, F::None, {}},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 80, centre, K::Text, F::Text, QStringLiteral("合计金额")},
        {QStringLiteral("金额"), QStringLiteral("卡内金额"), 70, centre, K::Money, F::Sum, {}},
        {QStringLiteral("发卡日期"), QStringLiteral("发卡日期"), 80, Qt::AlignLeft, K::Date, F::None, {}},
        {QStringLiteral("备注"), QStringLiteral("备注"), 100, centre, K::Text, F::None, {}},
    };
}

} // namespace

// One set of hooks serves every instance of the window.
Txinkafafang::Dialogs Txinkafafang::dialogs;

Txinkafafang::Txinkafafang(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xinkafafang"));
    ui::placeMdiChild(this, QRect(0, 0, 1034, 631), ui::TitleButtons::MinimiseClose);
    // The export dialog starts with this filter and index, and ExportGridToFile later receives
    // SaveDialog1 with them.
    SaveDialog1.filter = ExportFilterA;
    SaveDialog1.filterIndex = 5;
    buildControls();
}

void Txinkafafang::buildControls()
{
    // Every left-hand button gets a minimum height of 34 pixels.
    auto button = [this](const char *name, const QString &caption) {
        QPushButton *b = ui::button(this, name, caption);
        b->setMinimumHeight(34);
        return b;
    };

    GroupBox4 = new QGroupBox(QStringLiteral("快速查找"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    ComboBox3 = ui::control<QComboBox>(GroupBox4, "ComboBox3");
    // The combo is editable so a field name can be typed. NoInsert keeps typed names out of the
    // item list, which BitBtn4Click reads back when it reports an unknown field.
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    Edit8 = ui::control<QLineEdit>(GroupBox4, "Edit8");
    Label14 = ui::label(GroupBox4, "Label14", QStringLiteral("包含"), Edit8);
    Label14->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    BitBtn4 = button("BitBtn4", QStringLiteral("查找"));
    auto *searchLayout = new QVBoxLayout(GroupBox4);
    searchLayout->addWidget(ComboBox3);
    searchLayout->addWidget(Label14);
    searchLayout->addWidget(Edit8);
    searchLayout->addWidget(BitBtn4);

    GroupBox3 = new QGroupBox(QStringLiteral("全部卡信息(请双击需要修改信息的卡号！）"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DBGridEh1 = ui::control<DataGrid>(GroupBox3, "DBGridEh1");
    DBGridEh1->setToolTip(QStringLiteral("单击列头可实现排序"));
    DBGridEh1->setColumns(cardColumns());
    DBGridEh1->setQuery(DM1->ADOQuery5);
    auto *gridLayout = new QVBoxLayout(GroupBox3);
    gridLayout->addWidget(DBGridEh1);

    BitBtn5 = button("BitBtn5", QStringLiteral("新增储值卡"));
    BitBtn3 = button("BitBtn3", QStringLiteral("批量发卡"));
    BitBtn6 = button("BitBtn6", QStringLiteral("批量从EXCEL导入"));
    BitBtn7 = button("BitBtn7", QStringLiteral("导出到EXCEL"));
    BitBtn8 = button("BitBtn8", QStringLiteral("修改储值卡"));
    BitBtn9 = button("BitBtn9", QStringLiteral("删除单个卡号"));
    BitBtn1 = button("BitBtn1", QStringLiteral("批量删除卡号"));
    RzMenuButton1 = ui::control<QToolButton>(this, "RzMenuButton1");
    RzMenuButton1->setText(QStringLiteral("发送短信"));
    // The message button has no action of its own; InstantPopup opens PopupMenu2 as soon as it is
    // pressed.
    RzMenuButton1->setPopupMode(QToolButton::InstantPopup);
    RzMenuButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    RzMenuButton1->setMinimumHeight(34);
    RzMenuButton1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BitBtn2 = button("BitBtn2", QStringLiteral("退出"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = ui::action(PopupMenu1, "N1", QStringLiteral("储值卡信息修改"));
    N2 = ui::action(PopupMenu1, "N2", QStringLiteral("储值卡删除"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N5"));
    N6 = ui::action(PopupMenu1, "N6", QStringLiteral("单个卡号发送短信"));
    N7 = ui::action(PopupMenu1, "N7", QStringLiteral("多个卡号群发短信"));
    N8 = ui::action(PopupMenu1, "N8", QStringLiteral("发送提醒充值短信"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = ui::action(PopupMenu2, "MenuItem1", QStringLiteral("单个卡号发送短信"));
    MenuItem2 = ui::action(PopupMenu2, "MenuItem2", QStringLiteral("多个卡号群发短信"));
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N3"));
    N4 = ui::action(PopupMenu2, "N4", QStringLiteral("发送提醒充值短信"));
    RzMenuButton1->setMenu(PopupMenu2);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, so it is mapped through the viewport before the
    // menu pops up.
    ui::connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(p)); });

    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox4);
    // The order in this list is the top-to-bottom order of the left-hand column.
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn5, BitBtn3, BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn1,
                                                        RzMenuButton1, BitBtn2})
        left->addWidget(w);
    left->addStretch();
    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(170);
    auto *main = new QHBoxLayout(this);
    main->addWidget(leftBox);
    // The stretch factor of 1 gives the grid all the extra width, since the left column is fixed
    // at 170 pixels.
    main->addWidget(GroupBox3, 1);

    auto *keys = new ui::FocusChain(this);
    // Return runs the search explicitly; typing already runs it through textChanged, so Return
    // repeats the search with the same text.
    keys->on(Edit8, Qt::Key_Return, [this] { BitBtn4Click(); });
    ui::connect(BitBtn4, &QPushButton::clicked, this, &Txinkafafang::BitBtn4Click);
    ui::connect(Edit8, &QLineEdit::textChanged, this, &Txinkafafang::Edit8Change);
    ui::connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, &Txinkafafang::DBGridEh1DblClick);
    ui::connect(BitBtn5, &QPushButton::clicked, this, &Txinkafafang::BitBtn5Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Txinkafafang::BitBtn3Click);
    ui::connect(BitBtn6, &QPushButton::clicked, this, &Txinkafafang::BitBtn6Click);
    ui::connect(BitBtn7, &QPushButton::clicked, this, &Txinkafafang::BitBtn7Click);
    ui::connect(BitBtn8, &QPushButton::clicked, this, &Txinkafafang::BitBtn8Click);
    ui::connect(BitBtn9, &QPushButton::clicked, this, &Txinkafafang::BitBtn9Click);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txinkafafang::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Txinkafafang::BitBtn2Click);
    ui::connect(N1, &QAction::triggered, this, &Txinkafafang::N1Click);
    ui::connect(N2, &QAction::triggered, this, &Txinkafafang::N2Click);
    ui::connect(N6, &QAction::triggered, this, &Txinkafafang::N6Click);
    ui::connect(N7, &QAction::triggered, this, &Txinkafafang::N7Click);
    ui::connect(N8, &QAction::triggered, this, &Txinkafafang::N8Click);
    ui::connect(MenuItem1, &QAction::triggered, this, &Txinkafafang::MenuItem1Click);
    ui::connect(MenuItem2, &QAction::triggered, this, &Txinkafafang::MenuItem2Click);
    ui::connect(N4, &QAction::triggered, this, &Txinkafafang::N4Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Txinkafafang::FormShow()
{
    // The items are rebuilt on each show, and index 1 makes 姓名 the default field.
    ComboBox3->clear();
    ComboBox3->addItems({QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("购卡单位"),
                         QStringLiteral("联系电话"), QStringLiteral("备注")});
    ComboBox3->setCurrentIndex(1);
    Edit8->clear();
    Query *q = DM1->ADOQuery5;
    q->close();
    // The unfiltered list statement replaces any search statement left from before. Clearing Edit8
    // above may already have run a search through textChanged; this statement then supersedes it.
    q->setSql(card_table::listStatement());
    q->open();
}

void Txinkafafang::BitBtn4Click()
{
    // 购卡单位 is offered in the combo, but searchStatement receives 使用单位 instead. The edit text is
    // changed so that the combo shows the name actually used; the item list stays the same.
    if (text::Trim(ComboBox3->currentText()) == QStringLiteral("购卡单位"))
        ComboBox3->setEditText(QStringLiteral("使用单位"));
    Query *q = DM1->ADOQuery5;
    // searchStatement returns an empty optional for a name it does not know.
    const auto statement = card_table::searchStatement(text::Trim(ComboBox3->currentText()));
    if (!statement) {
        // Not a field of the list: say which are, and leave the list as it was.
        QStringList listed;
        // The error names every combo item, so the user sees the accepted names.
        for (int i = 0; i < ComboBox3->count(); ++i)
            listed << ComboBox3->itemText(i);
        ui::error(this, Title, QStringLiteral("请从列表中选择查找的字段：") + listed.join(u'、') + QStringLiteral("！"));
        ComboBox3->setFocus();
        ComboBox3->lineEdit()->selectAll();
        return;
    }
    // A search that fails leaves the list's statement as it was, for the card writers' re-runs.
    auto keepStatement = qScopeGuard([q, oldSql = q->sql(), oldParams = q->params()] { q->setSql(oldSql, oldParams); });
    // Edit8's text is bound untrimmed as the single parameter.
    q->setSql(*statement, {Edit8->text()});
    // If open throws, the guard runs while the stack unwinds and puts back the previous statement
    // and parameters. dismiss is reached only after a successful open.
    q->open();
    keepStatement.dismiss();
}

// With an unknown field name typed into the combo, every keystroke here shows the field error
// again.
void Txinkafafang::Edit8Change() { BitBtn4Click(); }

// Clearing emits textChanged when the text was not already empty, so the grid is searched again
// with empty text before the dialog hook fires.
void Txinkafafang::clearSearchText() { Edit8->clear(); }

void Txinkafafang::DBGridEh1DblClick() { N1Click(); }

void Txinkafafang::BitBtn5Click()
{
    // The permission is tested first, so a refusal leaves the search text as it was.
    if (!permissions::HasPermission(PermNewCard, permissions::RefuseNewCard, this))
        return;
    clearSearchText();
    dialogs.newCard();
}

void Txinkafafang::BitBtn3Click()
{
    if (!permissions::HasPermission(PermNewCard, permissions::RefuseNewCard, this))
        return;
    clearSearchText();
    dialogs.batchIssue();
}

void Txinkafafang::BitBtn6Click()
{
    // Here the search text is cleared before the permission test, so the search is cleared even
    // when the import is refused.
    clearSearchText();
    if (!permissions::HasPermission(PermNewCard, permissions::RefuseNewCard, this))
        return;
    dialogs.import();
}

void Txinkafafang::BitBtn1Click()
{
    if (!permissions::HasPermission(PermCardEditDelete, permissions::RefuseDeleteCard, this))
        return;
    clearSearchText();
    dialogs.batchDelete();
}

// The modify and delete buttons share the menu handlers and their permission tests.
void Txinkafafang::BitBtn8Click() { N1Click(); }
void Txinkafafang::BitBtn9Click() { N2Click(); }

void Txinkafafang::BitBtn7Click()
{
    if (!permissions::IsAdministrator(RefuseExport, this))
        return;
    // Only administrators reach the export, which writes the grid's current rows.
    ExportGridToFile(DBGridEh1, SaveDialog1, QStringLiteral("储值卡档案信息"), this);
}

void Txinkafafang::BitBtn2Click() { ui::closeOwnFrame(this); }

void Txinkafafang::N1Click()
{
    if (!permissions::HasPermission(PermCardEditDelete, permissions::RefuseModifyCard, this))
        return;
    // With no current row nothing happens and no message is shown.
    if (DM1->ADOQuery5->currentRow() < 0)
        return;
    dialogs.modify();
}

void Txinkafafang::N2Click()
{
    // The deletion runs inside WindowOperation::run, which supplies op for the commit and the list
    // step.
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { deleteCurrent(op); });
}

void Txinkafafang::deleteCurrent(ui::WindowOperation &op)
{
    // The permission is tested inside the operation, before the row is read.
    if (!permissions::HasPermission(PermCardEditDelete, permissions::RefuseDeleteCard, this))
        return;
    Query *q = DM1->ADOQuery5;
    const int row = q->currentRow();
    if (row < 0)
        return;
    // The id and row index are taken before the confirmations. The index is used later to drop the
    // row from the query.
    const qint64 id = q->field(QStringLiteral("id")).toLongLong();
    if (!ui::ConfirmThreeTimes(this, QStringLiteral("删除询问"), QStringLiteral("确实删除本储值卡？该操作不可恢复！"),
                               QStringLiteral("再次核对：确实删除本储值卡？该操作不可恢复！"),
                               QStringLiteral("第三次核对：确实删除本储值卡？该操作不可恢复！")))
        return;

    try {
        card_operations::deleteCard(DM1->db(), id, card_operations::Stamp::now(currentOperator()));
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        // A refusal still removes the row from the list, without running the query again.
        q->removeRow(row);
        return;
    }
    // Ending::Shown with no callback leaves the window open after the success message.
    op.committed(QStringLiteral("储值卡删除成功！"), ui::WindowOperation::Ending::Shown, {});
    // The row is removed locally rather than by running ADOQuery5 again, so the current search
    // statement stays in place.
    op.step(QStringLiteral("列表更新"), [q, row] { q->removeRow(row); });
    op.showDone();
}

// The grid menu's message items forward to the button menu's handlers, so each permission test is
// made in one place.
void Txinkafafang::N6Click() { MenuItem1Click(); }
void Txinkafafang::N7Click() { MenuItem2Click(); }
void Txinkafafang::N8Click() { N4Click(); }

// The single-card message has no permission test in this window.
void Txinkafafang::MenuItem1Click() { dialogs.smsSingle(); }

void Txinkafafang::MenuItem2Click()
{
    if (!permissions::IsAdministrator(RefuseGroupSms, this))
        return;
    dialogs.smsGroup();
}

// The reminder uses the same administrator test and refusal text as the group message.
void Txinkafafang::N4Click()
{
    if (!permissions::IsAdministrator(RefuseGroupSms, this))
        return;
    dialogs.smsReminder();
}
