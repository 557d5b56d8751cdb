/*
 * One dialog serves two Excel imports: Tdaoru issues new cards and Tdaoru1 recharges existing
 * ones, chosen by kind_ in the shared constructor. The user picks an .xls path and a sheet name,
 * and BitBtn1Click opens the sheet and passes it to importCards or rechargeCards inside a
 * ui::WindowOperation. Each of these checks the rows through card_sheets in a fixed order and
 * stops with a warning at the first check that fails. Only when all checks pass is the whole batch
 * written through sheet_batches, with the chosen date and the current operator. On success the
 * dialog closes; the card import also runs the card list again.
 */
#include "gui/import/tdaoru.h"

#include "core/access/operator_session.h"
#include "core/base/app_paths.h"
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/imports/card_sheets.h"
#include "core/ledger/card_operations.h"
#include "core/ledger/sheet_batches.h"
#include "core/workbook/worksheet.h"
#include "gui/import/tgongzuobiao.h"
#include "gui/widgets/card_list.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

Tdaoru *daoru = nullptr;
Tdaoru1 *daoru1 = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
const QString HelpDocument = QStringLiteral("转换表格为2003格式.DOC");

// The link target is only "#"; the linkActivated handlers open fixed places. The accessible name
// is set to the plain caption because the label text holds markup.
QLabel *link(QWidget *parent, const char *name, const QString &caption, Qt::CursorShape cursor)
{
    QLabel *l = ui::label(parent, name, QStringLiteral("<a href=\"#\" style=\"color: blue;\">%1</a>").arg(caption));
    l->setAccessibleName(caption);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(cursor);
    return l;
}
} // namespace

// Both public classes delegate to the Kind constructor. The kind fixes the titles, the template
// named in the note, the date label and which import BitBtn1 runs.
Tdaoru::Tdaoru(QWidget *parent) : Tdaoru(Kind::NewCards, parent) {}

Tdaoru1::Tdaoru1(QWidget *parent) : Tdaoru(Kind::Recharges, parent) {}

Tdaoru::Tdaoru(Kind kind, QWidget *parent) : QDialog(parent), kind_(kind)
{
    const bool cards = kind == Kind::NewCards;
    setObjectName(cards ? QStringLiteral("daoru") : QStringLiteral("daoru1"));
    setWindowTitle(cards ? QStringLiteral("导入储值卡档案") : QStringLiteral("储值卡批量充值"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(540, 330);

    GroupBox4 = new QGroupBox(QStringLiteral("说明"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));
    const QString templateName = cards ? card_sheets::CardTemplate : card_sheets::RechargeTemplate;
    Label16 = ui::label(GroupBox4, "Label16",
                        (cards ? QStringLiteral("1. 可以从EXCEL表格中批量导入储值卡档案。\n")
                               : QStringLiteral("1. 可以从EXCEL表格中批量给储值卡充值。\n")) +
                            QStringLiteral("2. EXCEL表格的格式必须与程序目录中的“%1”完全一致，否则导入失败。")
                                .arg(templateName));
    Label16->setWordWrap(true);
    Label16->setStyleSheet(QStringLiteral("color: red; font-weight: normal;"));
    auto *noteLayout = new QVBoxLayout(GroupBox4);
    noteLayout->addWidget(Label16);

    Label4 = link(this, "Label4", QStringLiteral("打开表格格式文件所在目录"), Qt::PointingHandCursor);
    Label3 = link(this, "Label3", QStringLiteral("如何导入用EXCEL2007(2010)等编辑的表格?"), Qt::WhatsThisCursor);

    GroupBox1 = new QGroupBox(QStringLiteral("选择EXCEL文件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // FieldRows lays out labelled rows in the grid, and besideLast puts a button on the same row
    // as the field added just before it.
    ui::FieldRows fileRows(GroupBox1, new QGridLayout(GroupBox1));
    Edit2 = fileRows.add<QLineEdit>("Edit2", QStringLiteral("文件路径"));
    SpeedButton1 = ui::button(GroupBox1, "SpeedButton1", QStringLiteral("选择EXCEL表格"));
    fileRows.besideLast(SpeedButton1);
    Edit1 = fileRows.add<QLineEdit>("Edit1", QStringLiteral("工作表名称"));
    SpeedButton2 = ui::button(GroupBox1, "SpeedButton2", QStringLiteral("什么是工作表名？"));
    fileRows.besideLast(SpeedButton2);

    DateTimePicker1 = ui::control<QDateEdit>(this, "DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    QLabel *dateLabel = ui::label(this, "Label5", cards ? QStringLiteral("导入日期") : QStringLiteral("充值日期"),
                                  DateTimePicker1);

    BitBtn1 = ui::bitmapButton(this, "BitBtn1", QStringLiteral("开始导入"), QStyle::SP_DialogApplyButton);
    BitBtn2 = ui::bitmapButton(this, "BitBtn2", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setMinimumHeight(34);

    auto *links = new QHBoxLayout;
    links->addWidget(Label4);
    links->addStretch(1);
    links->addWidget(Label3);
    auto *date = new QHBoxLayout;
    date->addWidget(dateLabel);
    date->addWidget(DateTimePicker1);
    date->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox4);
    outer->addLayout(links);
    outer->addWidget(GroupBox1);
    outer->addLayout(date);
    outer->addStretch(1);
    outer->addLayout(buttons);

    // Tab moves through the path, the file button, the sheet name, the help button, the date, then
    // start and exit.
    setTabOrder(Edit2, SpeedButton1);
    setTabOrder(SpeedButton1, Edit1);
    setTabOrder(Edit1, SpeedButton2);
    setTabOrder(SpeedButton2, DateTimePicker1);
    setTabOrder(DateTimePicker1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    ui::connect(Label3, &QLabel::linkActivated, this, &Tdaoru::Label3Click);
    ui::connect(Label4, &QLabel::linkActivated, this, &Tdaoru::Label4Click);
    ui::connect(SpeedButton1, &QPushButton::clicked, this, &Tdaoru::SpeedButton1Click);
    ui::connect(SpeedButton2, &QPushButton::clicked, this, &Tdaoru::SpeedButton2Click);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tdaoru::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tdaoru::BitBtn2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tdaoru::FormShow()
{
    // Each show resets the date to today, clears the path and puts the sheet name back to sheet1.
    DateTimePicker1->setDate(QDate::currentDate());
    Edit2->clear();
    Edit2->setFocus();
    Edit1->setText(QStringLiteral("sheet1"));
}

void Tdaoru::SpeedButton1Click()
{
    ui::FileDialogRequest r;
    r.kind = ui::FileDialogKind::Open;
    r.owner = this;
    r.caption = QStringLiteral("请选择相应的Excel文件");
    // Only .xls files are offered. A cancelled dialog returns an empty string and leaves the path
    // unchanged.
    r.filter = QStringLiteral("Excel(*.xls)");
    const QString chosen = ui::fileDialog(r);
    if (!chosen.isEmpty())
        Edit2->setText(chosen);
}

void Tdaoru::SpeedButton2Click() { ui::showModal(gongzuobiao); }

// The desktop's own opener shows the document and the folder.
void Tdaoru::Label3Click() { QDesktopServices::openUrl(QUrl::fromLocalFile(app_paths::file(HelpDocument))); }

void Tdaoru::Label4Click() { QDesktopServices::openUrl(QUrl::fromLocalFile(app_paths::programDir())); }

void Tdaoru::BitBtn2Click() { close(); }


std::optional<worksheet::Sheet> Tdaoru::OpenWorksheet()
{
    // The path is trimmed, but the sheet name is used exactly as typed.
    const QString path = text::Trim(Edit2->text());
    if (path.isEmpty()) {
        ui::warning(this, QStringLiteral("警告"), QStringLiteral("请正确选择相关EXCEL文件的路径！"));
        Edit2->setFocus();
        return std::nullopt;
    }
    // An empty sheet name falls back to sheet1, and that name is written back into the field.
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("sheet1"));
    return worksheet::OpenWorksheet(path, Edit1->text());
}

void Tdaoru::refuse(const QString &text) { ui::warning(this, Title, text); }

void Tdaoru::BitBtn1Click()
{
    // A workbook or sheet that can't be read leaves here with its text; nothing is written.
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) {
        const auto sheet = OpenWorksheet();
        // An empty path has already been warned about; nothing further happens.
        if (!sheet)
            return;
        if (kind_ == Kind::NewCards)
            importCards(op, *sheet);
        else
            rechargeCards(op, *sheet);
    });
}

void Tdaoru::importCards(ui::WindowOperation &op, const worksheet::Sheet &sheet)
{
    // newCardRows returns the parsed rows together with a list of row problems.
    const auto checked = card_sheets::newCardRows(sheet);
    const QStringList doubled = card_sheets::doubledNumbers(checked.rows);
    // The checks run in order: numbers repeated within the sheet, then numbers already issued,
    // then other row problems. A sheet with both duplicates and other errors reports only the
    // duplicates first.
    if (!doubled.isEmpty())
        return refuse(QStringLiteral("请您认真核对，表格中卡号重复的是：") + card_sheets::numberList(doubled) +
                      QStringLiteral("请把重复的删除，只保留一个，保证卡号没有重复，然后重新导入。"));
    const QStringList issued = card_sheets::issuedNumbers(DM1->db(), checked.rows);
    if (!issued.isEmpty())
        return refuse(QStringLiteral("请您认真核对，表格中卡号在软件中已经存在的是：") + card_sheets::numberList(issued) +
                      QStringLiteral("请把重复的删除，保证表格里的卡号跟软件原有的卡号没有重复，然后重新导入。"));
    if (!checked.problems.isEmpty())
        return refuse(card_sheets::problemText(checked.problems));

    try {
        // All rows are written in one call with the chosen date and the operator's stamp. A
        // refusal shows its text and the dialog stays open.
        sheet_batches::issueCards(DM1->db(), checked.rows, DateTimePicker1->date(),
                                  card_operations::Stamp::now(currentOperator()));
    } catch (const Refusal &e) {
        return refuse(e.message());
    }
    // After the commit the dialog closes, the card-list rerun step follows, and showSuccess
    // reports the result.
    op.committed(QStringLiteral("从EXCEL批量导入储值卡档案成功!"), ui::WindowOperation::Ending::Closed, [this] { close(); });
    op.step(cards::RerunStep, cards::rerunCardListOrThrow);
    op.showSuccess();
}

void Tdaoru::rechargeCards(ui::WindowOperation &op, const worksheet::Sheet &sheet)
{
    const auto checked = card_sheets::rechargeRows(sheet);
    // Unknown card numbers are checked before the other row problems, mirroring the order in
    // importCards.
    const QStringList unknown = card_sheets::unknownNumbers(DM1->db(), checked.rows);
    if (!unknown.isEmpty())
        return refuse(QStringLiteral("请您认真核对，卡号错误的是：") + text::Trim(card_sheets::numberList(unknown)) +
                      QStringLiteral("！请核对后保证卡号完全正确，然后重新充值！"));
    if (!checked.problems.isEmpty())
        return refuse(card_sheets::problemText(checked.problems));

    try {
        sheet_batches::rechargeCards(DM1->db(), checked.rows, DateTimePicker1->date(),
                                     card_operations::Stamp::now(currentOperator()));
    } catch (const Refusal &e) {
        return refuse(e.message());
    }
    // Recharges add no list rerun step; only the success is shown and the dialog closes.
    op.committed(QStringLiteral("从EXCEL批量导入充值记录成功!"), ui::WindowOperation::Ending::Closed, [this] { close(); });
    op.showSuccess();
}
