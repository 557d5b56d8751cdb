/*
 * Builds the card search panel that lies over a host window's fields: a field picker, a search
 * text, search and close buttons, and a grid bound to DM1->ADOQuery9. Every text change, every
 * Enter in the text and every search click re-runs the query through card_table::searchStatement.
 * A double click or Enter in the grid reports the current row's trimmed card number through
 * cardTaken. The close button hides the panel and emits closed. The host picks the field list, the
 * column widths and footers, and whether the text is trimmed.
 */
#include "gui/transactions/card_search_panel.h"

#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CardSearchPanel::CardSearchPanel(Host host, QWidget *parent)
    : QGroupBox(QStringLiteral("请鼠标双击选中的储值卡"), parent), TrimSearchText(host == Host::Recharge)
{
    // Recharge gets six fields, including sex and remark; consumption gets four, ending with 购卡单位.
    const bool consumption = host == Host::Consumption;
    const QStringList fields =
        consumption ? QStringList{QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("联系电话"),
                                  QStringLiteral("购卡单位")}
                    : QStringList{QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                  QStringLiteral("联系电话"), QStringLiteral("使用单位"), QStringLiteral("备注")};
    setObjectName(QStringLiteral("GroupBox4"));
    setAutoFillBackground(true);   // it lies over the window's fields
    auto *lay = new QVBoxLayout(this);
    GroupBox3 = new QGroupBox(QStringLiteral("快速查找"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *line = new QHBoxLayout(GroupBox3);
    ComboBox1 = new QComboBox(GroupBox3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // NoInsert keeps typed text out of the list. Typed text that names no searchable field makes
    // search return with the query closed.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(fields);
    ComboBox1->setAccessibleName(QStringLiteral("ComboBox1"));
    Label11 = new QLabel(QStringLiteral("包含"), GroupBox3);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit8 = new QLineEdit(GroupBox3);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    Label11->setBuddy(Edit8);
    SearchButton = new QPushButton(QStringLiteral("查找"), GroupBox3);
    SearchButton->setObjectName(consumption ? QStringLiteral("BitBtn3") : QStringLiteral("BitBtn2"));
    BitBtn5 = new QPushButton(QStringLiteral("关闭"), GroupBox3);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    // Not auto-default, so pressing Enter in the search text or the grid does not also press one
    // of these buttons.
    for (QPushButton *b : {SearchButton, BitBtn5})
        b->setAutoDefault(false);
    line->addWidget(ComboBox1, 2);
    line->addWidget(Label11);
    line->addWidget(Edit8, 3);
    line->addWidget(SearchButton);
    line->addWidget(BitBtn5);
    lay->addWidget(GroupBox3);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("单击列头可实现排序"));
    DBGridEh1->setAccessibleName(QStringLiteral("DBGridEh1"));
    using C = GridColumn;
    // Footers: 卡号 carries the 合计数量 label, 姓名 shows the row count and the money column the sum. The
    // 合计金额 label sits on 联系电话 for recharge and on 使用单位 for consumption.
    DBGridEh1->setColumns({
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, Qt::AlignCenter, C::Kind::Text, C::Footer::Text, QStringLiteral("合计数量")},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 80, Qt::AlignCenter, C::Kind::Text, C::Footer::Count, {}},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), consumption ? 60 : 80, Qt::AlignCenter, C::Kind::Text,
         consumption ? C::Footer::None : C::Footer::Text, consumption ? QString() : QStringLiteral("合计金额")},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), consumption ? 70 : 60, Qt::AlignCenter, C::Kind::Text,
         consumption ? C::Footer::Text : C::Footer::None, consumption ? QStringLiteral("合计金额") : QString()},
        {QStringLiteral("金额"), consumption ? QStringLiteral("卡内金额") : QStringLiteral("卡内余额"), consumption ? 60 : 70,
         Qt::AlignCenter, C::Kind::Money, C::Footer::Sum, {}},
    });
    DBGridEh1->setQuery(DM1->ADOQuery9);
    lay->addWidget(DBGridEh1, 1);

    ui::connect(SearchButton, &QPushButton::clicked, this, &CardSearchPanel::search);
    // A search runs on every keystroke, and also when code clears the text; open() and the hosts'
    // clearing rely on this to re-run the search.
    ui::connect(Edit8, &QLineEdit::textChanged, this, &CardSearchPanel::search);
    ui::connect(Edit8, &QLineEdit::returnPressed, this, &CardSearchPanel::search);
    ui::connect(BitBtn5, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // The flag tells the host how the row was taken: true for a double click, false for Enter.
    ui::connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this] { emit cardTaken(currentCardNo(), true); });
    ui::connect(DBGridEh1, &DataGrid::enterPressed, this, [this] { emit cardTaken(currentCardNo(), false); });
    reset();
}

void CardSearchPanel::reset()
{
    // Both field lists contain 姓名, so findText finds an index here.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("姓名")));
    hide();
}

void CardSearchPanel::open()
{
    show();
    raise();
    DBGridEh1->setFocus();
    // Clearing an empty text emits no textChanged, so the search is run directly. Otherwise
    // clearing alone runs it once.
    if (Edit8->text().isEmpty())
        search();
    else
        Edit8->clear();   // clearing runs the search
}

// Read from the query's current record, which the grid is bound to, so it follows the grid's
// current row.
QString CardSearchPanel::currentCardNo() const { return text::Trim(DM1->ADOQuery9->text(QStringLiteral("卡号"))); }

void CardSearchPanel::search()
{
    Query *q = DM1->ADOQuery9;
    const auto statement = card_table::searchStatement(ComboBox1->currentText());
    // Closed first, so an unlisted field or a failed open leaves the grid empty rather than
    // showing the previous results.
    q->close();
    if (!statement)
        return;   // a field that isn't listed searches nothing
    // The text goes in as the statement's one value. For the recharge host it is trimmed first, so
    // " 张" searches for 张.
    q->setSql(*statement, {TrimSearchText ? text::Trim(Edit8->text()) : Edit8->text()});
    try {
        q->open();
    } catch (const DbError &) {
        // The database error is not reported. The query is closed again, so the grid shows no
        // rows.
        q->close();
    }
}
