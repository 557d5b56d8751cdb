/*
 * Builds the shop and receipt settings dialog, fills it from the settings on each show, and writes
 * it back on save. The constructor lays out fixed-geometry controls, caps the two memos at
 * MemoBytes GBK bytes and links the focus keys. FormShow reads every key through one settings
 * Reader. BitBtn1Click checks the shop name and the four free texts, writes every key through one
 * Writer, and only then passes the name and slogan to the main window through the mainWindow
 * hooks. The background picture takes a separate path: Button1Click and ApplyBackground store it
 * and show it at once, without waiting for a save.
 */
#include "gui/transactions/tdayinshezhi.h"

#include "core/base/text.h"
#include "core/settings/settings.h"
#include "gui/printing/receipt_layout.h"
#include "gui/printing/receipt_output.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// ShowShopSettings does nothing while this is null.
Tdayinshezhi *dayinshezhi = nullptr;

Tdayinshezhi::MainWindowHooks Tdayinshezhi::mainWindow;

namespace {
const QString Title = QStringLiteral("提示");
// Counted with text::gbkLength, so a character GBK stores in two bytes counts twice against the
// limit.
constexpr int MemoBytes = 250;
// Indexed by the checked id of RadioGroup1Items: FormShow matches the stored width against these
// strings, and BitBtn1Click writes the string at the checked id.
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
    // Shares the "accepted" property with FormShow, which stores the loaded text there first.
    // Example with the 250 limit: a loaded 300-byte text stays. Deleting one two-byte character
    // gives 298 bytes, which is not above 300, so 298 bytes becomes the new accepted text. Typing
    // a two-byte character then makes 300, which is above both 250 and 298, so the edit is undone.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, bytes] {
        const QString t = memo->toPlainText();
        const int length = text::gbkLength(t);
        if (length <= bytes || length <= text::gbkLength(memo->property("accepted").toString())) {
            memo->setProperty("accepted", t);
            return;
        }
        // Without the blocker, setPlainText would fire textChanged again and run this handler
        // inside itself.
        const QSignalBlocker block(memo);
        const QString keep = memo->property("accepted").toString();
        memo->setPlainText(keep);
        memo->moveCursor(QTextCursor::End);
    });
}

// The test page of each paper width: greeting, shop name and a paragraph.
ReceiptLayout testPage(int item, const QString &shopName)
{
    static const double widths[] = {58, 76, 115};
    static const QString texts[] = {
        QStringLiteral("    恭喜你，如果你能看到这段文字，说明58毫米宽的打印是正常的！"),
        QStringLiteral("    恭喜你，如果你能看到这段完整的文字，说明76毫米宽的打印是正常的！"),
        QStringLiteral("   恭喜你，如果你能看到这段完整的文字，那就说明120毫米宽的打印是正常的！")};
    // Uses the same item index as Widths, so item must be 0, 1 or 2. BitBtn3Click returns early
    // when no width is checked, so it never calls this with -1.
    ReceiptLayout page(widths[item], QMarginsF(5.5, 5.5, 5.5, 15));
    page.centered(receipt_fonts::hei(13), QStringLiteral("欢迎光临"));
    page.centered(receipt_fonts::hei(13), shopName);
    page.paragraph(receipt_fonts::song(13), texts[item]);
    return page;
}
} // namespace

Tdayinshezhi::Tdayinshezhi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dayinshezhi"));
    setWindowTitle(QStringLiteral("小票打印及店铺名称设置"));
    ui::setTitleButtons(this, ui::TitleButtons::MinimiseClose);
    setFixedSize(600, 445);

    Edit1 = ui::control<QLineEdit>(this, "Edit1", {80, 10, 220, 24});
    Label1 = ui::label(this, "Label1", QStringLiteral("店铺名称"), Edit1, {10, 13, 68, 20});
    Memo1 = ui::control<QPlainTextEdit>(this, "Memo1", {80, 40, 220, 50});
    Label2 = ui::label(this, "Label2", QStringLiteral("滚动字幕"), Memo1, {10, 43, 68, 20});
    Edit4 = ui::control<QLineEdit>(this, "Edit4", {80, 98, 190, 24});
    Label3 = ui::label(this, "Label3", QStringLiteral("背景图片"), Edit4, {10, 101, 68, 20});
    Button1 = ui::button(this, "Button1", QStringLiteral("..."), {274, 98, 26, 24});
    Button1->setAccessibleName(QStringLiteral("选择背景图片"));
    Memo2 = ui::control<QPlainTextEdit>(this, "Memo2", {80, 130, 220, 56});
    Label4 = ui::label(this, "Label4", QStringLiteral("小票尾部\n文字"), Memo2, {10, 133, 68, 40});
    RzSpinner1 = ui::control<QSpinBox>(this, "RzSpinner1", {100, 196, 60, 24});
    RzSpinner1->setRange(0, 100);
    RzSpinner1->setSingleStep(1);
    Label5 = ui::label(this, "Label5", QStringLiteral("小票同时打印"), RzSpinner1, {10, 199, 88, 20});
    Label6 = ui::label(this, "Label6", QStringLiteral("份"), nullptr, {165, 199, 20, 20});
    CheckBox1 = ui::control<QCheckBox>(this, "CheckBox1", {205, 197, 95, 22});
    CheckBox1->setText(QStringLiteral("打印小票"));

    // Splits the box width evenly among the buttons. Example: a 290-wide box with three items
    // gives (290 - 10) / 3 = 93, so the buttons sit at x 8, 101 and 194 and are each 89 wide. With
    // two items each slot is 140 wide.
    auto radioGroup = [this](const char *name, const QString &caption, QRect geometry, const QStringList &items,
                             QButtonGroup **group) {
        auto *box = ui::control<QGroupBox>(this, name, geometry);
        box->setTitle(caption);
        *group = new QButtonGroup(box);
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
    // A default for the first show. FormShow changes the checked width only when the stored value
    // matches one of Widths, so an empty or unknown stored width keeps whichever button was
    // checked before.
    RadioGroup1Items->button(1)->setChecked(true);
    RadioGroup2 = radioGroup("RadioGroup2", QStringLiteral("打印是否预览"), {10, 286, 290, 52},
                             {QStringLiteral("预览后打印"), QStringLiteral("不预览直接打印")}, &RadioGroup2Items);
    CheckBox2 = ui::control<QCheckBox>(this, "CheckBox2", {10, 346, 290, 22});
    CheckBox2->setText(QStringLiteral("显示登陆界面“登陆后修改密码”的提示"));
    CheckBox3 = ui::control<QCheckBox>(this, "CheckBox3", {10, 372, 290, 22});
    CheckBox3->setText(QStringLiteral("显示退出时”再次手动备份“的提示"));

    GroupBox1 = ui::control<QGroupBox>(this, "GroupBox1", {312, 6, 278, 388});
    GroupBox1->setTitle(QStringLiteral("说明"));
    Memo3 = ui::control<QPlainTextEdit>(GroupBox1, "Memo3", {8, 22, 262, 358});
    Memo3->setPlainText(Help);
    Memo3->setReadOnly(true);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("保存"), {130, 406, 90, 28});
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("小票打印测试"), {250, 406, 110, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("退出"), {390, 406, 90, 28});
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn2Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Tdayinshezhi::BitBtn3Click);
    ui::connect(Button1, &QPushButton::clicked, this, &Tdayinshezhi::Button1Click);

    limitBytes(Memo1, MemoBytes);
    limitBytes(Memo2, MemoBytes);
    auto *keys = new ui::FocusChain(this);
    keys->link(Edit1, Memo1);
    keys->link(Memo1, Edit4);
    // Return in the picture field jumps to the checked width button, or to the first button when
    // none is checked.
    keys->on(Edit4, Qt::Key_Return, [this] {
        QAbstractButton *width = RadioGroup1Items->checkedButton();
        ui::FocusChain::focus(width ? width : RadioGroup1Items->button(0));
    });
    keys->link(Memo2, RzSpinner1);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tdayinshezhi::FormShow()
{
    using namespace settings;
    const Reader ini;
    Edit1->setText(ini.read(key::ShopName));
    // The property is set before the text because setPlainText fires textChanged. Without that
    // order, a stored text longer than MemoBytes would be reverted to the previous accepted text
    // as soon as it loads.
    for (auto [memo, key] : {std::pair{Memo1, key::Slogan}, std::pair{Memo2, key::ReceiptFooter}}) {
        const QString stored = ini.read(key);
        memo->setProperty("accepted", stored);
        memo->setPlainText(stored);
    }
    Edit4->setText(ini.read(key::Background));
    // A hand-edited copies value that is no whole number counts as one copy,
    // so the rest still loads and a save doesn't write stale values back.
    bool isInteger = false;
    const int copies = ini.read(key::Copies).toInt(&isInteger);
    RzSpinner1->setValue(isInteger ? copies : 1);
    CheckBox1->setChecked(ini.read(key::PrintReceipt));
    // "Print directly" is the fallback. Only a stored value equal to Yes selects preview, so an
    // empty or unknown value shows as direct printing.
    RadioGroup2Items->button(1)->setChecked(true);
    if (ini.read(key::Preview) == Yes)
        RadioGroup2Items->button(0)->setChecked(true);
    const QString width = ini.read(key::Width);
    for (int i = 0; i < 3; ++i) {
        if (width == Widths[i])
            RadioGroup1Items->button(i)->setChecked(true);
    }
    CheckBox2->setChecked(ini.read(key::LoginHint) == Yes);
    CheckBox3->setChecked(ini.read(key::BackupPrompt) == Yes);
    Edit1->setFocus();
}

void Tdayinshezhi::BitBtn1Click()
{
    using namespace settings;
    // The trimmed name is written back into the field, so the field shows exactly what will be
    // stored.
    const QString name = text::Trim(Edit1->text());
    Edit1->setText(name);
    if (name.isEmpty()) {
        ui::error(this, Title, QStringLiteral("店铺名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    // Only these four free texts are checked, and nothing is written until all of them pass.
    if (!fitsTheFile({{QStringLiteral("店铺名称"), Edit1, name},
                      {QStringLiteral("滚动字幕"), Memo1, Memo1->toPlainText()},
                      {QStringLiteral("背景图片"), Edit4, Edit4->text()},
                      {QStringLiteral("小票尾部文字"), Memo2, Memo2->toPlainText()}}))
        return;
    // One save writes every key or none: a failure never mixes new and old settings.
    Writer save;
    save.text(key::ShopName, name);
    save.text(key::Slogan, Memo1->toPlainText());
    save.text(key::Background, Edit4->text());
    save.text(key::ReceiptFooter, Memo2->toPlainText());
    save.text(key::Copies, QString::number(RzSpinner1->value()));
    save.flag(key::PrintReceipt, CheckBox1->isChecked());
    // checkedId is -1 when no button is checked, and then the stored width or preview value is
    // left as it was.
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
    // Runs only after a successful save, so the main window is never told of values that were not
    // stored.
    mainWindow.shop(name, text::Trim(read(key::Slogan)));   // as stored: on one line
    ui::information(this, Title, QStringLiteral("保存成功！"));
}

// Checks the fields in list order and stops at the first one that fails. That field gets the
// focus, and the message names its caption and the characters text::notInGbk returned.
bool Tdayinshezhi::fitsTheFile(const QList<FieldText> &fields)
{
    // The settings file is GBK text: a character it can't carry would come back as "?".
    for (const FieldText &f : fields) {
        const QString missing = text::notInGbk(f.value);
        if (missing.isEmpty())
            continue;
        ui::error(this, Title, QStringLiteral("“%1”中的字符“%2”无法保存，请删除后再保存！").arg(f.caption, missing));
        f.field->setFocus();
        return false;
    }
    return true;
}

// A cancelled file dialog returns an empty path, which leaves the field as it is. ApplyBackground
// still runs, so a path typed by hand is also stored and shown.
void Tdayinshezhi::Button1Click()
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Open;
    request.owner = this;
    const QString chosen = ui::fileDialog(request);
    if (!chosen.isEmpty())
        Edit4->setText(chosen);
    ApplyBackground();
}

void Tdayinshezhi::ApplyBackground()
{
    // The picture is stored and shown at once, even if the dialog is left unsaved.
    if (!fitsTheFile({{QStringLiteral("背景图片"), Edit4, Edit4->text()}}))
        return;
    // Writes this one key on its own, outside the Writer that BitBtn1Click uses for a full save.
    settings::writeText(settings::key::Background, Edit4->text());
    mainWindow.background(Edit4->text());
}

void Tdayinshezhi::BitBtn3Click()
{
    const int item = RadioGroup1Items->checkedId();
    if (item < 0)
        return;
    // The test page uses the shop name as it stands in the field, even if it has not been saved
    // yet.
    ui::swallowErrors([&] { receipt_output::preview(testPage(item, Edit1->text()), this); });
}

void Tdayinshezhi::BitBtn2Click() { close(); }

// Does nothing while the dialog has not been created.
void ShowShopSettings()
{
    if (dayinshezhi)
        ui::showModal(dayinshezhi);
}
