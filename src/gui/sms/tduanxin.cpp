/*
 * Builds the SMS settings dialog and the hidden send request behind every text message. FormShow
 * loads the 短信设置 row into the visible fields and starts a timer whose handler, run once 100 ms
 * later, asks the gateway for the account balance. BitBtn1Click checks and trims the fields, saves
 * the row, refreshes the balance, and switches automatic sending off when the balance reads -1.
 * Senders fill Edit1 to Edit4, append the common tail through ComposeSmsTail and call
 * Button1Click, which trims the request and hands it to the GatewayClient. The single instance
 * lives in the global duanxin.
 */
#include "gui/sms/tduanxin.h"

#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/sms/gateway_client.h"
#include "core/sms/sms_text.h"
#include "gui/access/permissions.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// SendToNumbers answers NotTaken without sending while this is null.
Tduanxin *duanxin = nullptr;

namespace {
const QString Title = QStringLiteral("提示");
// Measured with text::gbkLength, so 16 bytes is the "8个汉字" of the error message at two bytes per
// Chinese character.
const int SignatureMaxBytes = 16;
// Shown as the balance when the balance query throws.
const QString BalanceUnknown = QStringLiteral("未知");

// Each \r marks a line break; the constructor turns them into \n for Label7.
const QString Notes = QStringLiteral(
    "   1、使用短信功能前，请确定该电脑可\r以上网。\r   2、在确定使用短信功能后，请联系软\r件开发公司购买短信。\r"
    "   3、如要对单个储值卡或多个储值卡发\r送特殊短信或者对卡内金额不足的发送充\r值提醒短信，请点“储值卡档案/新增储值\r"
    "卡”。使用用里边的“单个储值卡发送短\r信”和“多个储值卡群发短信”和“发送\r提醒充值短信”功能。\r"
    "   4、软件默认消费后和充值后不发送短\r信，请根据自己具体情况确定在消费和充\r值后是否给顾客发送提醒短信。");

// Returns the same pointer, so a widget can be created and named in one expression.
template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit *edit(const char *name, QWidget *parent)
{
    return named(new QLineEdit(parent), name);
}

// The group boxes sit close together: with the style's wider margins the four on
// the left needed more than the window's 345 pixels and made it taller.
template <class L> L *compact(L *layout)
{
    layout->setContentsMargins(9, 2, 9, 6);
    layout->setSpacing(4);
    return layout;
}

// With autoDefault off, no button made here becomes the dialog's default, so Enter in a field
// presses none of them.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

Tduanxin::Tduanxin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxin"));
    setWindowTitle(QStringLiteral("短信功能设置"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    resize(699, 345);

    GroupBox1 = named(new QGroupBox(QStringLiteral("账户信息(必填)"), this), "GroupBox1");
    Label9 = named(new QLabel(QStringLiteral("账号"), GroupBox1), "Label9");
    Edit7 = edit("Edit7", GroupBox1);
    Label8 = named(new QLabel(QStringLiteral("密码"), GroupBox1), "Label8");
    Edit6 = edit("Edit6", GroupBox1);
    Edit6->setEchoMode(QLineEdit::Password);
    auto *account = compact(new QGridLayout(GroupBox1));
    account->addWidget(Label9, 0, 0);
    account->addWidget(Edit7, 0, 1);
    account->addWidget(Label8, 1, 0);
    account->addWidget(Edit6, 1, 1);

    GroupBox5 = named(new QGroupBox(QStringLiteral("短信签名(比如写:****店)"), this), "GroupBox5");
    Edit8 = edit("Edit8", GroupBox5);
    Edit8->setAccessibleName(QStringLiteral("Edit8"));
    compact(new QVBoxLayout(GroupBox5))->addWidget(Edit8);

    GroupBox6 = named(new QGroupBox(QStringLiteral("本店服务电话/微信(选填)"), this), "GroupBox6");
    Label11 = named(new QLabel(QStringLiteral("电话"), GroupBox6), "Label11");
    Edit9 = edit("Edit9", GroupBox6);
    Label12 = named(new QLabel(QStringLiteral("微信"), GroupBox6), "Label12");
    Edit10 = edit("Edit10", GroupBox6);
    auto *service = compact(new QGridLayout(GroupBox6));
    service->addWidget(Label11, 0, 0);
    service->addWidget(Edit9, 0, 1);
    service->addWidget(Label12, 1, 0);
    service->addWidget(Edit10, 1, 1);

    GroupBox2 = named(new QGroupBox(QStringLiteral("自动发送短信设置"), this), "GroupBox2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("充值后自动发送提醒短信"), GroupBox2), "CheckBox2");
    CheckBox1 = named(new QCheckBox(QStringLiteral("刷卡消费后自动发送提醒短信"), GroupBox2), "CheckBox1");
    auto *switches = compact(new QVBoxLayout(GroupBox2));
    switches->addWidget(CheckBox2);
    switches->addWidget(CheckBox1);

    GroupBox3 = named(new QGroupBox(QStringLiteral("本账户剩余短信条数"), this), "GroupBox3");
    Label10 = named(new QLabel(QStringLiteral("剩余短信"), GroupBox3), "Label10");
    Edit5 = edit("Edit5", GroupBox3);
    // Filled only by the balance query, never typed by the operator.
    Edit5->setReadOnly(true);
    Label6 = named(new QLabel(QStringLiteral(" 条"), GroupBox3), "Label6");
    auto *balance = compact(new QHBoxLayout(GroupBox3));
    balance->addWidget(Label10);
    balance->addWidget(Edit5);
    balance->addWidget(Label6);

    GroupBox4 = named(new QGroupBox(QStringLiteral("说明"), this), "GroupBox4");
    Label7 = named(new QLabel(QString(Notes).replace(u'\r', u'\n'), GroupBox4), "Label7");
    Label7->setStyleSheet(QStringLiteral("color: red"));
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    compact(new QVBoxLayout(GroupBox4))->addWidget(Label7);

    BitBtn1 = button(QStringLiteral("保存"), "BitBtn1", this);
    BitBtn2 = button(QStringLiteral("退出"), "BitBtn2", this);

    Label9->setBuddy(Edit7);
    Label8->setBuddy(Edit6);
    Label11->setBuddy(Edit9);
    Label12->setBuddy(Edit10);
    Label10->setBuddy(Edit5);

    // The left column holds the four input groups; the right column holds the balance, the notes
    // (which take the spare height) and the buttons. Both columns stretch equally, so each gets
    // half the width.
    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox5);
    left->addWidget(GroupBox6);
    left->addWidget(GroupBox2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBox3);
    right->addWidget(GroupBox4, 1);
    right->addLayout(buttons);
    auto *whole = new QHBoxLayout(this);
    whole->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(4);
    right->setSpacing(4);
    whole->addLayout(left, 1);
    whole->addLayout(right, 1);

    // The send request: never shown.
    Edit1 = edit("Edit1", this);
    edit2 = edit("edit2", this);
    edit2->setEchoMode(QLineEdit::Password);
    Edit3 = edit("Edit3", this);
    Edit4 = edit("Edit4", this);
    Button1 = button(QStringLiteral("发送"), "Button1", this);
    Button2 = button(QStringLiteral("查询"), "Button2", this);
    // These widgets are hidden but still belong to the dialog, and their accessible names equal
    // their object names.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(edit2), static_cast<QWidget *>(Edit3),
                       static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2)}) {
        w->setAccessibleName(w->objectName());
        w->hide();
    }
    HTTPRIO1 = new sms::GatewayClient(this);
    HTTPRIO1->setObjectName(QStringLiteral("HTTPRIO1"));

    Timer1 = named(new QTimer(this), "Timer1");
    // The timer is stopped as soon as it fires, so it works as a single 100 ms delay after each
    // showing.
    Timer1->setInterval(100);

    ui::connect(Timer1, &QTimer::timeout, this, &Tduanxin::Timer1Timer);
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Tduanxin::BitBtn1Click);
    ui::connect(BitBtn2, &QPushButton::clicked, this, &Tduanxin::BitBtn2Click);
    ui::connect(Button1, &QPushButton::clicked, this, &Tduanxin::Button1Click);
    ui::connect(Button2, &QPushButton::clicked, this, &Tduanxin::Button2Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

// The dialog is shown only after the administrator check passes; otherwise IsAdministrator has
// already shown the refusal text.
void Tduanxin::ShowSettings(QWidget *owner)
{
    if (!permissions::IsAdministrator(permissions::RefuseSmsSettings, owner))
        return;
    ui::showModal(duanxin);
}

QString Tduanxin::EscapeSmsText(const QString &text) { return sms::EscapeSmsText(text); }

// Appends instead of replacing, so Edit4 must already hold the body text. SendToNumbers sets it
// just before calling this.
void Tduanxin::ComposeSmsTail(const sms_settings_table::SmsSettings &settings)
{
    Edit4->setText(Edit4->text() + sms::ComposeSmsTail(settings));
}

void Tduanxin::FormShow()
{
    // The fields are cleared first, so nothing from an earlier showing remains when the row holds
    // empty values.
    for (QLineEdit *e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
    Edit7->setFocus();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);

    // The values are trimmed for display; BitBtn1Click trims them again before saving.
    const auto s = sms_settings_table::read(DM1->db());
    Edit7->setText(text::Trim(s.account));
    Edit8->setText(text::Trim(s.signature));
    Edit6->setText(text::Trim(s.password));
    Edit9->setText(text::Trim(s.servicePhone));
    Edit10->setText(text::Trim(s.serviceWechat));
    CheckBox1->setChecked(s.sendOnConsume);
    CheckBox2->setChecked(s.sendOnRecharge);
    Timer1->start();
}

void Tduanxin::Timer1Timer()
{
    // The timer stops before the query, so the query runs once per showing even if it blocks or
    // throws.
    Timer1->stop();
    try {
        Button2Click();
    } catch (const std::exception &) {
        ui::error(this, Title, QStringLiteral("请检查电脑是否连接到了互联网！"));
        // The window stays open, so the automatic messages can still be switched off
        // and the account changed while the gateway fails.
        Edit5->setText(BalanceUnknown);
    }
}

// Shows the message and puts the focus on the field at fault. The callers discard the false
// result.
bool Tduanxin::refuse(QLineEdit *field, const QString &text)
{
    ui::error(this, Title, text);
    field->setFocus();
    return false;
}

void Tduanxin::BitBtn1Click()
{
    // The values are trimmed in the fields themselves, so what is checked, saved and seen
    // afterwards is the same text.
    for (QLineEdit *e : {Edit6, Edit7, Edit8, Edit9, Edit10})
        e->setText(text::Trim(e->text()));
    if (Edit7->text().isEmpty())
        return void(refuse(Edit7, QStringLiteral("请输入用户账户！")));
    if (Edit6->text().isEmpty())
        return void(refuse(Edit6, QStringLiteral("请输入用户密码！")));
    if (Edit8->text().isEmpty())
        return void(refuse(Edit8, QStringLiteral("请输入发送短信时候显示的短信签名！")));
    // Nine Chinese characters count 18 bytes and are refused; eight count 16 and pass.
    if (text::gbkLength(Edit8->text()) > SignatureMaxBytes)
        return void(refuse(Edit8, QStringLiteral("短信签名长度不要超过8个汉字！")));

    // A failed save only shows 保存失败; the balance query and the -1 check below still run.
    try {
        sms_settings_table::SmsSettings s;
        s.account = Edit7->text();
        s.password = Edit6->text();
        s.signature = Edit8->text();
        s.sendOnConsume = CheckBox1->isChecked();
        s.sendOnRecharge = CheckBox2->isChecked();
        s.servicePhone = Edit9->text();
        s.serviceWechat = Edit10->text();
        sms_settings_table::save(DM1->db(), s);
        ui::information(this, Title, QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！"));
    } catch (const DbError &) {
        ui::error(this, Title, QStringLiteral("保存失败！"));
    }

    // Not trapped: a failure reaches the general error report and ends the save.
    Button2Click();
    // An empty balance is written as -1, so it also switches automatic sending off in the next
    // step.
    if (text::Trim(Edit5->text()).isEmpty())
        Edit5->setText(QStringLiteral("-1"));
    if (text::Trim(Edit5->text()) == u"-1") {
        // The boxes keep the operator's choice; the table says the account can't send.
        sms_settings_table::switchOffAutomaticSending(DM1->db());
    }
}

void Tduanxin::BitBtn2Click() { close(); }

void Tduanxin::Button1Click()
{
    // All four fields are trimmed through SendRequest::trim and written back, so the fields show
    // exactly what was sent.
    sms::SendRequest r{Edit1->text(), edit2->text(), Edit3->text(), Edit4->text()};
    r.trim();
    Edit1->setText(r.account);
    edit2->setText(r.password);
    Edit3->setText(r.numbers);
    Edit4->setText(r.text);
    HTTPRIO1->sendSMS(r.sendSmsParams());   // the answer is never examined
}

void Tduanxin::Button2Click()
{
    // The account and password are taken from the visible fields, so the balance belongs to what
    // is typed there, whether saved or not.
    Edit1->setText(Edit7->text());
    edit2->setText(Edit6->text());
    const QString answer = HTTPRIO1->getbalance(Edit1->text(), edit2->text());
    // sms::BalanceShown turns the gateway's answer into the text shown in Edit5.
    Edit5->setText(sms::BalanceShown(answer));
}
