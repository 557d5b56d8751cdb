/*
 * Runs the login dialog. Showing it reads whether the hint should appear, fills the combo with
 * operator codes and shows the name of the chosen code; typing or picking a code updates the name,
 * and leaving the combo for the password field checks that the code exists. The login button
 * compares the typed password with the stored one through password_hash, counts failures for the
 * dialog's whole life and rejects on the fifth. On success it fills the current session, reads the
 * operator's flags and hands both to the accept hook before accepting.
 */
#include "gui/access/loginform.h"

#include "core/access/operator_session.h"
#include "core/access/password_hash.h"
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/settings/settings.h"
#include "gui/widgets/application.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tloginform *loginform = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
const QString Hint = QStringLiteral("      系统管理员没有初始密码！可以直接\n"
                                    "登录。如果要设置密码请登陆软件后点菜单\n"
                                    "“系统设置”→“修改操作人员登录密码”\n"
                                    "修改登录密码！");
} // namespace

Tloginform::Tloginform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("loginform"));
    setWindowTitle(QStringLiteral("系统登陆"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);

    RzGroupBox1 = new QGroupBox(this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    cbusername = ui::control<QComboBox>(RzGroupBox1, "cbusername", {88, 16, 164, 24});
    cbusername->setEditable(true);
    // NoInsert keeps typed codes out of the list, so the list holds only codes read from the
    // table.
    cbusername->setInsertPolicy(QComboBox::NoInsert);
    Edit1 = ui::control<QLineEdit>(RzGroupBox1, "Edit1", {88, 46, 164, 24});
    // The name field is only filled from the chosen code.
    Edit1->setReadOnly(true);
    edtpassword = ui::control<QLineEdit>(RzGroupBox1, "edtpassword", {88, 76, 164, 24});
    edtpassword->setEchoMode(QLineEdit::Password);
    Label1 = ui::label(RzGroupBox1, "Label1", QStringLiteral("操作员编号"), cbusername, {12, 19, 70, 20});
    Label4 = ui::label(RzGroupBox1, "Label4", QStringLiteral("操作员姓名"), Edit1, {12, 49, 70, 20});
    Label2 = ui::label(RzGroupBox1, "Label2", QStringLiteral("操作员密码"), edtpassword, {12, 79, 70, 20});

    Label3 = new QLabel(Hint, RzGroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(10, 106, 250, 55);
    Label3->setStyleSheet(QStringLiteral("color: blue;"));
    Label3->setAccessibleName(QStringLiteral("Label3"));
    Label16 = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:maroon\">不再提示</a>"), RzGroupBox1);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setGeometry(205, 148, 60, 16);
    Label16->setCursor(Qt::PointingHandCursor);
    Label16->setAccessibleName(QStringLiteral("不再提示"));
    // Hidden until setLayoutTall decides, which it does at the end of the constructor and again on
    // every show.
    Label16->hide();
    ui::connect(Label16, &QLabel::linkActivated, this, &Tloginform::Label16Click);

    button1 = ui::button(this, "button1", QStringLiteral("登陆"));
    button2 = ui::button(this, "button2", QStringLiteral("退出"));
    ui::connect(button1, &QPushButton::clicked, this, &Tloginform::Button1Click);
    ui::connect(button2, &QPushButton::clicked, this, &Tloginform::Button2Click);
    ui::connect(cbusername, &QComboBox::currentTextChanged, this, &Tloginform::cbusernameChange);
    ui::connect(cbusername, &QComboBox::activated, this, &Tloginform::cbusernameSelect);

    cbusername->installEventFilter(this);
    edtpassword->installEventFilter(this);
    setTabOrder(cbusername, Edit1);
    setTabOrder(Edit1, edtpassword);
    setLayoutTall(true);
    // The operator list is loaded on each show rather than here, so operators added since the last
    // show appear.
    ui::onFormShow(this, [this] { FormShow(); });
}

void Tloginform::setLayoutTall(bool tall)
{
    tall_ = tall;
    // The fixed size is 30 less than h, 242 pixels high with the hint and 195 without; the group
    // box shrinks by 52 and the buttons move up by 49.
    const int h = tall ? 272 : 225;
    setFixedSize(289, h - 30);
    RzGroupBox1->setGeometry(4, 0, 268, tall ? 164 : 112);
    Label3->setVisible(tall);
    Label16->setVisible(tall);
    const int top = tall ? 180 : 131;
    button1->setGeometry(45, top, 75, 25);
    button2->setGeometry(157, top, 75, 25);
}


void Tloginform::FormShow()
{
    // Only the exact value Yes shows the hint; any other value hides it.
    setLayoutTall(settings::read(settings::key::LoginHint) == settings::Yes);
    LoadOperators();
    cbusername->setFocus();
    Edit1->clear();
    // LoadOperators blocks the combo's signals, so the name is looked up here once for the
    // selected code.
    lookUpName();
}

void Tloginform::LoadOperators()
{
    // Without the blocker each clear and add would call cbusernameChange and query the name again.
    const QSignalBlocker block(cbusername);
    cbusername->clear();
    cbusername->addItems(operator_table::codes(DM1->db()));
    cbusername->setCurrentIndex(cbusername->count() > 0 ? 0 : -1);
    edtpassword->clear();
}

void Tloginform::lookUpName()
{
    // A code not in the table gives an empty name.
    Edit1->setText(operator_table::name(DM1->db(), cbusername->currentText()));
}

void Tloginform::cbusernameChange() { lookUpName(); }

// Only a code chosen from the list moves on at once; a code being typed stays in the
// combo until Tab or Enter leaves it, so every key of it arrives.
void Tloginform::cbusernameSelect() { edtpassword->setFocus(); }

int Tloginform::selectedIndex() const
{
    const QString t = cbusername->currentText();
    // An exact match wins; only then is Latin case ignored, so typing "ab" finds "AB" unless "ab"
    // is also listed.
    for (int i = 0; i < cbusername->count(); ++i) {
        if (cbusername->itemText(i) == t)
            return i;
    }
    for (int i = 0; i < cbusername->count(); ++i) {
        if (text::equalsLatinCaseInsensitive(cbusername->itemText(i), t))
            return i;
    }
    return -1;
}

void Tloginform::cbusernameExit(QWidget *next)
{
    const int i = selectedIndex();
    if (i >= 0) {
        // The typed text is replaced with the listed spelling so later steps see that code.
        if (cbusername->currentText() != cbusername->itemText(i))
            cbusername->setCurrentIndex(i);
        return;
    }
    // Leaving for any other widget, such as the exit button, passes without a message.
    if (next == edtpassword) {
        ui::error(this, Title, QStringLiteral("不存在的用户！"));
        // Back once the focus has finished leaving, so the combo's own leaving
        // doesn't clear the selection again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                cbusername->setFocus();
                cbusername->lineEdit()->selectAll();
            },
            Qt::QueuedConnection);
    }
}

void Tloginform::Button1Click()
{
    const int i = selectedIndex();
    if (i < 0) {
        ui::error(this, Title, QStringLiteral("不存在的操作人员！"));
        cbusername->setFocus();
        cbusername->lineEdit()->selectAll();
        return;
    }
    const QString code = cbusername->itemText(i);
    const QString typed = edtpassword->text();
    const auto stored = operator_table::storedPassword(DM1->db(), code);
    // A code whose row has gone since the list was loaded has no stored password and counts as a
    // wrong one.
    if (!stored || !password_hash::loginMatches(*stored, typed)) {
        ++FailedLoginCount;
        // The counter is never reset while the dialog lives, so four failures are allowed and the
        // fifth rejects.
        if (FailedLoginCount > 4) {
            ui::error(this, Title,
                      QStringLiteral("密码错误超过五次，软件将被关闭！请确认正确的密码后重新登录，如果忘记密码请联系"
                                     "系统管理员或软件开发公司帮您找回密码。"));
            reject();
            return;
        }
        ui::error(this, Title, QStringLiteral("密码错误，请重新输入！"));
        edtpassword->clear();
        edtpassword->setFocus();
        return;
    }
    OperatorSession &s = currentSession();
    s.code = code;
    s.loginPasswordHash = password_hash::hashExact(typed);
    const auto flags = operator_table::flags(DM1->db(), code);
    // The hook runs before accept(), while the dialog is still open.
    if (acceptHook_)
        acceptHook_(code, flags);
    accept();
}

void Tloginform::Button2Click()
{
    reject();
    // reject() only closes the dialog; endProgram follows so the exit button leaves the program
    // too.
    Application::endProgram();
}

void Tloginform::Label16Click()
{
    // Written to settings so later shows also start short.
    settings::writeText(settings::key::LoginHint, settings::No);
    setLayoutTall(false);
}

bool Tloginform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbusername && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        // Enter is consumed here and moves to the password field, as picking an item does.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            edtpassword->setFocus();
            return true;
        }
    } else if (watched == cbusername && event->type() == QEvent::FocusOut) {
        const auto *fe = static_cast<QFocusEvent *>(event);
        // Opening the combo's own list or switching to another window, such as a message box, also
        // takes focus; those are ignored so the check does not fire again.
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason)
            cbusernameExit(QApplication::focusWidget());
    } else if (watched == edtpassword && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // click() runs Button1Click as a press would, and the key is consumed.
            button1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
