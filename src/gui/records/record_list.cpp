/*
 * Builds the filter bar, the command column and the grid shared by the record lists, and turns the
 * bar's state into query conditions. The constructor lays out a day column, three editable filter
 * lists and the buttons in filterRow_ and commands_, which addFilter and addCommand extend later.
 * showFilterBar resets the bar and refills the lists from the database through FillFilterCombo.
 * trimFilterTexts rewrites the edit texts that AppendRecordFilters then reads into
 * ledger_lists::Filters and appends to a Statement.
 */
#include "gui/records/record_list.h"

#include "core/base/text.h"
#include "core/data/data_module.h"
#include "gui/records/record_pieces.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// An editable list that reserves room for at least 12 characters and shows up to 20 rows before it
// scrolls.
QComboBox *filterCombo(QWidget *parent, const char *name)
{
    auto *c = ui::control<QComboBox>(parent, name);
    c->setEditable(true);
    // Typed text is searched as typed: no entry is added and nothing is completed.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    // The width follows the minimum contents length, not the longest value, so a long value filled
    // in later does not widen the filter bar.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    c->setMaxVisibleItems(20);
    return c;
}

// The content is moved into a new group box, above a stretch, so it stays at the top when the row
// makes the group taller than the content.
QGroupBox *groupOf(QWidget *parent, const char *name, const QString &caption, QWidget *content)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    content->setParent(g);
    auto *l = new QVBoxLayout(g);
    l->addWidget(content);
    l->addStretch();
    return g;
}

// The condition of a list is left out only while its first entry is selected and
// shown: an editable box keeps its index while text is typed over it.
std::optional<QString> condition(const QComboBox *c)
{
    // For example, with index 0 showing "全部卡号或姓名" there is no condition. If "13800" is typed over
    // it, the index stays 0 but the text differs, so "13800" is the condition. Choosing any later
    // entry gives that entry's text.
    if (c->currentIndex() == 0 && c->currentText() == c->itemText(0))
        return std::nullopt;
    return c->currentText();
}

} // namespace

// The name becomes the object name, and the export filter goes to SaveDialog1 with index 5
// preselected.
RecordList::RecordList(const char *name, const QString &gridCaption, const QString &exportFilter, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Placed as an MDI child at 1000 by 590, with minimise and close buttons.
    ui::placeMdiChild(this, QRect(0, 0, 1000, 590), ui::TitleButtons::MinimiseClose);
    SaveDialog1.filter = exportFilter;
    SaveDialog1.filterIndex = 5;

    GroupBox4 = new QGroupBox(QStringLiteral("日期条件"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    DateTimePicker1 = records::dayPicker(GroupBox4, "DateTimePicker1");
    DateTimePicker2 = records::dayPicker(GroupBox4, "DateTimePicker2");
    Label3 = ui::label(GroupBox4, "Label3", QStringLiteral("从"), DateTimePicker1);
    Label4 = ui::label(GroupBox4, "Label4", QStringLiteral("到"), DateTimePicker2);
    auto *days = new QGridLayout(GroupBox4);
    days->addWidget(Label3, 0, 0);
    days->addWidget(DateTimePicker1, 0, 1);
    days->addWidget(Label4, 1, 0);
    days->addWidget(DateTimePicker2, 1, 1);
    // The box sits below GroupBox4 in the day column, not inside it.
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("color: red;"));
    auto *dayColumn = new QVBoxLayout;
    dayColumn->addWidget(GroupBox4);
    dayColumn->addWidget(CheckBox1);

    ComboBox1 = filterCombo(this, "ComboBox1");
    GroupBox3 = groupOf(this, "GroupBox3", QStringLiteral("卡号或姓名条件"), ComboBox1);
    ComboBox2 = filterCombo(this, "ComboBox2");
    GroupBox1 = groupOf(this, "GroupBox1", QStringLiteral("联系电话条件"), ComboBox2);
    ComboBox3 = filterCombo(this, "ComboBox3");
    GroupBox5 = groupOf(this, "GroupBox5", QStringLiteral("购卡单位条件"), ComboBox3);

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("开始查询"), QStyle::SP_FileDialogContentsView);
    BitBtn4 = ui::bitmapButton(this, "BitBtn4", QStringLiteral("导出到EXCEL表格"), QStyle::SP_DialogSaveButton);
    BitBtn2 = ui::bitmapButton(this, "BitBtn2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    // The stretch keeps the buttons at the top. The layout is kept so that addCommand can find
    // BitBtn2 in it.
    commands_ = new QVBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn4, BitBtn2})
        commands_->addWidget(b);
    commands_->addStretch();

    // Order: the day column, the three list groups, a stretch, then the commands. Filters added
    // later go in before the stretch.
    filterRow_ = new QHBoxLayout;
    filterRow_->addLayout(dayColumn);
    filterRow_->addWidget(GroupBox3);
    filterRow_->addWidget(GroupBox1);
    filterRow_->addWidget(GroupBox5);
    filterRow_->addStretch();
    filterRow_->addLayout(commands_);

    GroupBox2 = new QGroupBox(gridCaption, this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBGridEh1 = ui::control<DataGrid>(GroupBox2, "DBGridEh1");
    auto *gridLayout = new QVBoxLayout(GroupBox2);
    gridLayout->addWidget(DBGridEh1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(filterRow_);
    // Stretch factor 1 gives the grid all of the extra height.
    main->addWidget(GroupBox2, 1);
}

// With GroupBox5 at index 3, the widget is inserted at 4. Each later call also lands right after
// GroupBox5, so it comes before widgets added earlier.
void RecordList::addFilter(QWidget *w) { filterRow_->insertWidget(filterRow_->indexOf(GroupBox5) + 1, w); }

// Each button goes just before "退出", so buttons added by several calls keep their call order.
void RecordList::addCommand(QPushButton *b) { commands_->insertWidget(commands_->indexOf(BitBtn2), b); }

void RecordList::showFilterBar()
{
    // While the box is checked, AppendRecordFilters adds no days, so the pickers' dates only
    // matter once it is unchecked.
    CheckBox1->setChecked(true);
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    // Each list ends on its first entry, so none of the three adds a condition until the operator
    // changes it.
    FillFilterCombo(ComboBox1, AllCards, ledger_lists::FilterColumn::CardNo);
    FillFilterCombo(ComboBox2, AllPhones, ledger_lists::FilterColumn::Phone);
    FillFilterCombo(ComboBox3, AllUnits, ledger_lists::FilterColumn::Unit);
}

void RecordList::trimFilterTexts()
{
    for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3}) {
        const QString trimmed = text::Trim(c->currentText());
        // Only a text that changed is written back, so a box whose text is already trimmed is left
        // untouched.
        if (trimmed != c->currentText())
            c->setEditText(trimmed);
    }
}

void RecordList::AppendRecordFilters(Statement &s) const
{
    ledger_lists::Filters f;
    f.cardOrName = condition(ComboBox1);
    f.phone = condition(ComboBox2);
    f.unit = condition(ComboBox3);
    // Either both days are set or neither is.
    if (!CheckBox1->isChecked()) {
        f.from = DateTimePicker1->date();
        f.to = DateTimePicker2->date();
    }
    ledger_lists::appendFilters(s, f);
}

void FillFilterCombo(QComboBox *combo, const QString &firstEntry, ledger_lists::FilterColumn column)
{
    // The first entry is put at index 0, where condition() treats it as "no condition".
    QStringList entries = ledger_lists::distinctValues(DM1->db(), column);
    entries.prepend(firstEntry);
    // A ledger lists hundreds of thousands of card numbers and phones: a plain list of
    // texts holds them in a fraction of the time and memory of the box's own items.
    auto *model = qobject_cast<QStringListModel *>(combo->model());
    if (!model) {
        model = new QStringListModel(combo);
        combo->setModel(model);
    }
    model->setStringList(entries);
    // Selects the first entry, which leaves the list without a condition.
    combo->setCurrentIndex(0);
}

