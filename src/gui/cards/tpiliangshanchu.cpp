/*
 * Lists cards in a tickable list fed by DM1->ADOQuery15 and deletes the ticked ones with a single
 * call to card_operations::deleteCards. The list is queried again on every change of the search
 * text. The count in Edit2 is worked out again from the list whenever ticks change, whether by a
 * row click, by tick-all or by the list's own checkedChanged signal. FormShow clears the search,
 * reloads the list and clears all ticks. Deletion runs inside a ui::WindowOperation: after three
 * confirmations the ids are read from the ticked rows and written off, and on success the dialog
 * closes and the card list is run again.
 */
#include "gui/cards/tpiliangshanchu.h"

#include "core/access/operator_session.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/confirm.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tpiliangshanchu *piliangshanchu = nullptr;

namespace {
const QString Title = QStringLiteral("提示");

// Each entry holds two names, a width in pixels, an alignment, a value kind and a footer kind.
// Only the amount is of kind Money, and no column has a footer.
QList<GridColumn> listColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    const auto left = Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 200, left, K::Text, F::None, {}},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 70, centre, K::Text, F::None, {}},
        {QStringLiteral("性别"), QStringLiteral("性别"), 70, centre, K::Text, F::None, {}},
        {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 80, centre, K::Text, F::None, {}},
        {QStringLiteral("金额"), QStringLiteral("金额"), 80, left, K::Money, F::None, {}},
        {QStringLiteral("备注"), QStringLiteral("备注"), 150, left, K::Text, F::None, {}},
    };
}
} // namespace

Tpiliangshanchu::Tpiliangshanchu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("piliangshanchu"));
    setWindowTitle(QStringLiteral("批量删除储值卡"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(684, 695);

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1", QRect(8, 6, 440, 62));
    GroupBox1->setTitle(QStringLiteral("快速查找"));
    Edit1 = ui::control<QLineEdit>(GroupBox1, "Edit1", QRect(178, 24, 160, 26));
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("卡号、姓名、购卡单位 包含"), Edit1, QRect(12, 27, 164, 20));
    BitBtn1 = ui::bitmapButton(GroupBox1, "BitBtn1", QStringLiteral("查找"), QStyle::SP_FileDialogContentsView,
                               QRect(348, 22, 82, 30));

    GroupBox2 = ui::control<QGroupBox>(this, "GroupBox2", QRect(456, 6, 220, 62));
    GroupBox2->setTitle(QStringLiteral("选中卡数量"));
    Edit2 = ui::control<QLineEdit>(GroupBox2, "Edit2", QRect(14, 24, 150, 26));
    Edit2->setReadOnly(true);
    Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = ui::label(GroupBox2, "Label2", QStringLiteral("张"), nullptr, QRect(172, 27, 30, 20));
    // The visible label beside Edit2 only gives the unit, so the field takes its accessible name
    // from the group title.
    Edit2->setAccessibleName(GroupBox2->title());

    CheckBox3 = ui::control<QCheckBox>(this, "CheckBox3", QRect(14, 76, 20, 20));
    CheckBox3->setToolTip(QStringLiteral("全选"));
    // setQuery binds the list to the shared ADOQuery15. BitBtn1Click closes and reopens that same
    // query, and the list shows whatever it holds afterwards.
    DBAdvListView1 = ui::control<CheckList>(this, "DBAdvListView1", QRect(8, 100, 668, 534));
    DBAdvListView1->setShowGrid(true);
    DBAdvListView1->setColumns(listColumns());
    DBAdvListView1->setQuery(DM1->ADOQuery15);

    SpeedButton10 = ui::bitmapButton(this, "SpeedButton10", QStringLiteral("确定删除"), QStyle::SP_TrashIcon,
                                     QRect(272, 646, 140, 36));

    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tpiliangshanchu::BitBtn1Click);
    ui::connect(Edit1, &QLineEdit::textChanged, this, &Tpiliangshanchu::Edit1Change);
    ui::connect(CheckBox3, &QCheckBox::clicked, this, &Tpiliangshanchu::CheckBox3Click);
    ui::connect(DBAdvListView1, &CheckList::rowClicked, this, &Tpiliangshanchu::DBAdvListView1Click);
    // The count follows the ticks wherever they change, a search dropping some included.
    ui::connect(DBAdvListView1, &CheckList::checkedChanged, this, &Tpiliangshanchu::CountChecked);
    ui::connect(SpeedButton10, &QPushButton::clicked, this, &Tpiliangshanchu::SpeedButton10Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tpiliangshanchu::FormShow()
{
    DBAdvListView1->verticalHeader()->setDefaultSectionSize(20);
    Edit1->setFocus();
    Edit1->clear();
    // The list is reloaded before the ticks are cleared, so the clearing applies to the freshly
    // loaded rows.
    BitBtn1Click();
    // setChecked does not emit clicked, so CheckBox3Click does not run here. The rows are unticked
    // directly on the next line.
    CheckBox3->setChecked(false);
    DBAdvListView1->setAllChecked(false);
    // The count is set to 0 directly to match the cleared ticks.
    Edit2->setText(QStringLiteral("0"));
}

void Tpiliangshanchu::BitBtn1Click()
{
    // The trimmed text is bound once for each of the three fields the statement searches, which
    // the label names as card number, name and unit.
    const QString part = text::Trim(Edit1->text());
    Query *q = DM1->ADOQuery15;
    // The query is closed before the new statement and parameters are set, so that the open below
    // runs with them.
    q->close();
    q->setSql(card_table::batchDeletionListStatement(), {part, part, part});
    q->open();
}

// Every keystroke runs the query again, and the list reloads with it.
void Tpiliangshanchu::Edit1Change() { BitBtn1Click(); }

void Tpiliangshanchu::CountChecked() { Edit2->setText(QString::number(DBAdvListView1->checkedCount())); }

void Tpiliangshanchu::CheckBox3Click()
{
    // Every row's tick follows the header box, and then the count is refreshed from the list.
    DBAdvListView1->setAllChecked(CheckBox3->isChecked());
    CountChecked();
}

// A row click may toggle a tick, so the count is read from the list again.
void Tpiliangshanchu::DBAdvListView1Click() { CountChecked(); }

void Tpiliangshanchu::SpeedButton10Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { deleteTicked(op); });
}

void Tpiliangshanchu::deleteTicked(ui::WindowOperation &op)
{
    // What goes is what the list shows ticked now, whatever the count field says.
    const QList<int> rows = DBAdvListView1->checkedRows();
    // With nothing ticked the user gets an error and no confirmation is asked.
    if (rows.isEmpty()) {
        ui::error(this, Title, QStringLiteral("请您勾选要删除的卡号后再点“确定删除”！"));
        return;
    }
    // A "no" to any of the three questions stops here with nothing written.
    if (!ui::ConfirmThreeTimes(this, QStringLiteral("询问"), QStringLiteral("确实要批量删除选中的储值卡？"),
                               QStringLiteral("再次核对：确实要批量删除选中的储值卡？"),
                               QStringLiteral("第三次核对：确实要批量删除选中的储值卡？如果删除的卡数量较多，请耐心等待出现成功的提示！")))
        return;

    // Each ticked row index is used to read the id from ADOQuery15. The list's rows must therefore
    // be the query's rows in the same order.
    QList<qint64> ids;
    ids.reserve(rows.size());
    const Query *q = DM1->ADOQuery15;
    for (int r : rows)
        ids.append(q->value(r, QStringLiteral("id")).toLongLong());
    try {
        // All ids go in one call, stamped with the current operator and time.
        card_operations::deleteCards(DM1->db(), ids, card_operations::Stamp::now(currentOperator()));
    } catch (const Refusal &e) {
        // The refusal's own text is shown, and the dialog stays open.
        ui::error(this, Title, e.message());
        BitBtn1Click();   // the list shows what is there now; ticks stay on the cards still listed
        return;
    }
    // Only after the write succeeds is the success text registered, together with accept() as the
    // closing action. The card-list rerun step is added next, and showDone finishes the operation.
    op.committed(QStringLiteral("批量删除成功!"), ui::WindowOperation::Ending::Closed, [this] { accept(); });
    op.step(cards::RerunStep, cards::rerunCardListOrThrow);
    op.showDone();
}
