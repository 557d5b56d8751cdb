/*
 * A fixed-size dialog for the shop name, the slogan, the background picture, the receipt footer,
 * copies, paper width, preview and two startup hints. Each show that the program requests reloads
 * every field from the settings file. Save checks the shop name, writes all keys through one
 * Writer and, once that succeeds, updates the main window. The background picture is written and
 * applied as soon as it is chosen. The test button previews a sample receipt for the checked
 * width. Enter moves focus through the fields, and both memos are capped by their GBK byte length.
 */
#include "transactions/tdayinshezhi.h"

#include "access/settings.h"
#include "core/text.h"
#include "mainwindow/tmain.h"
#include "transactions/receipt_layout.h"
#include "transactions/receipt_output.h"
#include "ui/dialogs.h"
#include "ui/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>

// The dialog that ShowShopSettings shows; while it is null, that call does nothing.
Tdayinshezhi *dayinshezhi = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
// The byte cap for both memos, counted with text::gbkLength.
constexpr int MemoBytes = 250;
// Stored width values, indexed by the button ids of RadioGroup1Items: id 1 stores "76".
const QString Widths[] = {QStringLiteral("58"), QStringLiteral("76"), QStringLiteral("120")};

const QString Help = QStringLiteral(
    "1. 店铺名称将打印在小票的抬头上。\n"
    "2. 小票打印请使用热敏打印机或针式打印机，先安装好打印机的驱动程序，并把它设为系统的默认打印机。\n"
    "3. 选择您使用的打印纸张的宽度（该宽度的连续打印纸）。\n"
    "4. 输入小票尾部文字和同时打印的份数，然后点“保存”。\n"
    "5. 保存后点“小票打印测试”检查打印机是否正常。");

// A memo takes at most so many bytes of typed text; longer input is refused as typed.
// A longer text loaded from the file stays as it is and may only get shorter.
void limitBytes(QPlainTextEdit *memo, int bytes)
{
    // The "accepted" property holds the last text let through; FormShow sets it to the stored text
    // before each load.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, bytes] {
        const QString t = memo->toPlainText();
        const int length = text::gbkLength(t);
        // Accepted while within the cap or not longer than the last accepted text. For example, a
        // loaded text of 300 bytes cut to 290 stands, because 290 ≤ 300, but typing it back up to
        // 295 is refused, because 295 > 250 and 295 > 290.
        if (length <= bytes || length <= text::gbkLength(memo->property("accepted").toString())) {
            memo->setProperty("accepted", t);
            return;
        }
        // Blocking signals keeps the restore from running this handler again.
        const QSignalBlocker block(memo);
        const QString keep = memo->property("accepted").toString();
        memo->setPlainText(keep);
        memo->moveCursor(QTextCursor::End);
    });
}

// The test page of each paper width: greeting, shop name and a paragraph.
ReceiptLayout testPage(int item, const QString &shopName)
{
    // Page widths in millimetres by item; item is a checked id of RadioGroup1Items, so it runs
    // from 0 to 2.
    static const double widths[] = {58, 76, 115};
    static const QString texts[] = {
        QStringLiteral("    恭喜你，如果你能看到这段文字，说明58毫米宽的打印是正常的！"),
        QStringLiteral("    恭喜你，如果你能看到这段完整的文字，说明76毫米宽的打印是正常的！"),
        QStringLiteral("   恭喜你，如果你能看到这段完整的文字，那就说明120毫米宽的打印是正常的！")};
    // The margins are 5.5 mm at the sides and top and 15 mm at the foot.
    ReceiptLayout page(widths[item], QMarginsF(5.5, 5.5, 5.5, 15));
    page.centered(receipt_fonts::hei(13), QStringLiteral("欢迎光临"));
    page.centered(receipt_fonts::hei(13), shopName);
    page.paragraph(receipt_fonts::song(13), texts[item]);
    return page;
}
} // namespace

// Controls sit at fixed pixel positions, and each label is tied to its field as a buddy.
Tdayinshezhi::Tdayinshezhi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dayinshezhi"));
    setWindowTitle(QStringLiteral("小票打印及店铺名称设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(600, 445);

    auto label = [this](const char *name, const QString &caption, QRect geometry, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        l->setBuddy(buddy);
        return l;
    };
    auto named = [](QWidget *w, const char *name, QRect geometry) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(geometry);
    };

    Edit1 = new QLineEdit(this);
    named(Edit1, "Edit1", {80, 10, 220, 24});
    Label1 = label("Label1", QStringLiteral("店铺名称"), {10, 13, 68, 20}, Edit1);
    Memo1 = new QPlainTextEdit(this);
    named(Memo1, "Memo1", {80, 40, 220, 50});
    Label2 = label("Label2", QStringLiteral("滚动字幕"), {10, 43, 68, 20}, Memo1);
    Edit4 = new QLineEdit(this);
    named(Edit4, "Edit4", {80, 98, 190, 24});
    Label3 = label("Label3", QStringLiteral("背景图片"), {10, 101, 68, 20}, Edit4);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    named(Button1, "Button1", {274, 98, 26, 24});
    Button1->setAccessibleName(QStringLiteral("选择背景图片"));
    Memo2 = new QPlainTextEdit(this);
    named(Memo2, "Memo2", {80, 130, 220, 56});
    Label4 = label("Label4", QStringLiteral("小票尾部\n文字"), {10, 133, 68, 40}, Memo2);
    RzSpinner1 = new QSpinBox(this);
    named(RzSpinner1, "RzSpinner1", {100, 196, 60, 24});
    RzSpinner1->setRange(0, 100);
    RzSpinner1->setSingleStep(1);
    Label5 = label("Label5", QStringLiteral("小票同时打印"), {10, 199, 88, 20}, RzSpinner1);
    Label6 = new QLabel(QStringLiteral("份"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(165, 199, 20, 20);
    CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
    named(CheckBox1, "CheckBox1", {205, 197, 95, 22});

    auto radioGroup = [this, named](const char *name, const QString &caption, QRect geometry, const QStringList &items,
                                    QButtonGroup **group) {
        auto *box = new QGroupBox(caption, this);
        named(box, name, geometry);
        *group = new QButtonGroup(box);
        // Splits the box evenly: for three items, (290 − 10) / 3 = 93, so the buttons start at x
        // 8, 101 and 194, each 89 wide.
        const int w = (geometry.width() - 10) / int(items.size());
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items[i], box);
            b->setGeometry(8 + i * w, 22, w - 4, 22);
            (*group)->addButton(b, i);
        }
        return box;
    };
    RadioGroup1 = radioGroup("RadioGroup1", QStringLiteral("请选择您使用的打印纸张的宽度"), {10, 228, 290, 52},
                             {QStringLiteral("58 毫米"), QStringLiteral("76 毫米"), QStringLiteral("120 毫米")},
                             &RadioGroup1Items);
    // 76 mm stays checked until FormShow finds a stored width it knows.
    RadioGroup1Items->button(1)->setChecked(true);
    RadioGroup2 = radioGroup("RadioGroup2", QStringLiteral("打印是否预览"), {10, 286, 290, 52},
                             {QStringLiteral("预览后打印"), QStringLiteral("不预览直接打印")}, &RadioGroup2Items);
    CheckBox2 = new QCheckBox(QStringLiteral("显示登陆界面“登陆后修改密码”的提示"), this);
    named(CheckBox2, "CheckBox2", {10, 346, 290, 22});
    CheckBox3 = new QCheckBox(QStringLiteral("显示退出时”再次手动备份“的提示"), this);
    named(CheckBox3, "CheckBox3", {10, 372, 290, 22});

    GroupBox1 = new QGroupBox(QStringLiteral("说明"), this);
    named(GroupBox1, "GroupBox1", {312, 6, 278, 388});
    Memo3 = new QPlainTextEdit(Help, GroupBox1);
    named(Memo3, "Memo3", {8, 22, 262, 358});
    Memo3->setReadOnly(true);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setAccessibleName(QStringLiteral("Memo3"));

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    named(BitBtn1, "BitBtn1", {130, 406, 90, 28});
    BitBtn3 = new QPushButton(QStringLiteral("小票打印测试"), this);
    named(BitBtn3, "BitBtn3", {250, 406, 110, 28});
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    named(BitBtn2, "BitBtn2", {390, 406, 90, 28});
    // No button is a default, so Enter in a field never saves or quits; eventFilter moves focus
    // instead.
    for (QPushButton *b : {Button1, BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &Tdayinshezhi::Button1Click);

    limitBytes(Memo1, MemoBytes);
    limitBytes(Memo2, MemoBytes);
    // These fields get the Enter handling of eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Memo1), static_cast<QWidget *>(Edit4),
                       static_cast<QWidget *>(Memo2)})
        w->installEventFilter(this);
}

void Tdayinshezhi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show that the program asks for reloads the settings; a show from the window system
    // keeps unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

bool Tdayinshezhi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *next = nullptr;
            // Enter goes from the shop name to the slogan, then the picture path, then the checked
            // width (or the first width), and from the footer to the copies.
            if (watched == Edit1)
                next = Memo1;
            else if (watched == Memo1)
                next = Edit4;
            else if (watched == Edit4)
                next = RadioGroup1Items->checkedButton() ? RadioGroup1Items->checkedButton() : RadioGroup1Items->button(0);
            else if (watched == Memo2)
                next = RzSpinner1;
            if (next) {
                next->setFocus();
                // Consuming Enter keeps a memo from getting a line break; other fields and keys
                // pass on.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tdayinshezhi::FormShow()
{
    using namespace settings;
    const Reader ini;
    Edit1->setText(ini.text(key::ShopName, QString()));
    for (auto [memo, key] : {std::pair{Memo1, key::Slogan}, std::pair{Memo2, key::ReceiptFooter}}) {
        const QString stored = ini.text(key, QString());
        // The accepted text is set before the memo text, because in the other order limitBytes
        // would refuse a stored text over the cap and put the old text back.
        memo->setProperty("accepted", stored);
        memo->setPlainText(stored);
    }
    Edit4->setText(ini.text(key::Background, QString()));
    // A hand-edited copies value that is no whole number counts as one copy,
    // so the rest still loads and a save doesn't write stale values back.
    bool isInteger = false;
    const int copies = ini.text(key::Copies, QStringLiteral("1")).toInt(&isInteger);
    RzSpinner1->setValue(isInteger ? copies : 1);
    CheckBox1->setChecked(ini.flag(key::PrintReceipt, false));
    // Starts from "no preview" and switches to preview when the stored value is Yes or missing;
    // any other value means no preview.
    RadioGroup2Items->button(1)->setChecked(true);
    if (ini.text(key::Preview, Yes) == Yes)
        RadioGroup2Items->button(0)->setChecked(true);
    // A width missing from Widths leaves whichever button was already checked.
    const QString width = ini.text(key::Width, QStringLiteral("58"));
    for (int i = 0; i < 3; ++i) {
        if (width == Widths[i])
            RadioGroup1Items->button(i)->setChecked(true);
    }
    // Both hints are on unless stored as something other than Yes.
    CheckBox2->setChecked(ini.text(key::LoginHint, Yes) == Yes);
    CheckBox3->setChecked(ini.text(key::BackupPrompt, Yes) == Yes);
    Edit1->setFocus();
}

void Tdayinshezhi::BitBtn1Click()
{
    using namespace settings;
    const QString name = text::Trim(Edit1->text());
    // The field shows the trimmed name that gets saved.
    Edit1->setText(name);
    if (name.isEmpty()) {
        ui::error(this, Title, QStringLiteral("店铺名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    // One save writes every key or none: a failure never mixes new and old settings.
    Writer save;
    save.text(key::ShopName, name);
    save.text(key::Slogan, Memo1->toPlainText());
    save.text(key::Background, Edit4->text());
    save.text(key::ReceiptFooter, Memo2->toPlainText());
    save.text(key::Copies, QString::number(RzSpinner1->value()));
    save.flag(key::PrintReceipt, CheckBox1->isChecked());
    // checkedId is −1 when no width is checked, and then the stored width stays as it was.
    if (const int w = RadioGroup1Items->checkedId(); w >= 0)
        save.text(key::Width, Widths[w]);
    if (const int p = RadioGroup2Items->checkedId(); p >= 0)
        save.text(key::Preview, p == 0 ? Yes : No);
    save.text(key::LoginHint, CheckBox2->isChecked() ? Yes : No);
    save.text(key::BackupPrompt, CheckBox3->isChecked() ? Yes : No);
    if (!save.save()) {
        ui::error(this, Title, QStringLiteral("保存失败！"));
        return;
    }
    // The main window changes only after the save has succeeded.
    if (MAIN) {
        MAIN->setShopName(name);
        MAIN->setSlogan(text::Trim(readText(key::Slogan, QString())));   // as stored: on one line
    }
    ui::information(this, Title, QStringLiteral("保存成功！"));
}

void Tdayinshezhi::Button1Click()
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Open;
    request.owner = this;
    const QString chosen = ui::fileDialog(request);
    // A cancelled dialog returns an empty string and keeps the old path, but ApplyBackground still
    // rewrites that path and reloads it.
    if (!chosen.isEmpty())
        Edit4->setText(chosen);
    ApplyBackground();
}

void Tdayinshezhi::ApplyBackground()
{
    // The picture is stored and shown at once, even if the dialog is left unsaved.
    settings::writeText(settings::key::Background, Edit4->text());
    if (MAIN)
        MAIN->loadBackground(Edit4->text());
}

void Tdayinshezhi::BitBtn3Click()
{
    const int item = RadioGroup1Items->checkedId();
    // With no width checked, there is no test page.
    if (item < 0)
        return;
    // Any error from laying out or previewing the page is dropped, and the dialog stays open.
    try {
        receipt_output::preview(testPage(item, Edit1->text()), this);
    } catch (...) {
    }
}

void Tdayinshezhi::BitBtn2Click() { close(); }

void ShowShopSettings()
{
    if (dayinshezhi)
        ui::showModal(dayinshezhi);
}
