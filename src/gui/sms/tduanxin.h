#pragma once

#include "core/data/sms_settings_table.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sms {
class GatewayClient;
}

// The SMS settings window, and the program's one SMS sender: its hidden fields
// Edit1 (account), edit2 (password), Edit3 (numbers) and Edit4 (text) with the
// hidden button Button1 are the send request. Created once at start-up; closing
// only hides it. Senders use sms::SendToNumbers (send_message.h), not the fields.
class Tduanxin : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxin(QWidget *parent = nullptr);

    // The menu command "短信功能设置": administrator only, then shown modally.
    static void ShowSettings(QWidget *owner = nullptr);

    static QString EscapeSmsText(const QString &text);
    // Appends the common tail of the given settings row to Edit4.
    void ComposeSmsTail(const sms_settings_table::SmsSettings &settings);

    QGroupBox *GroupBox1;
    QLabel *Label9;
    QLineEdit *Edit7;   // account
    QLabel *Label8;
    QLineEdit *Edit6;   // password, masked
    QGroupBox *GroupBox5;
    QLineEdit *Edit8;   // signature
    QGroupBox *GroupBox6;
    QLabel *Label11;
    QLineEdit *Edit9;   // service phone
    QLabel *Label12;
    QLineEdit *Edit10;  // WeChat id
    QGroupBox *GroupBox2;
    QCheckBox *CheckBox2;   // 充值发
    QCheckBox *CheckBox1;   // 消费发
    QGroupBox *GroupBox3;
    QLabel *Label10;
    QLineEdit *Edit5;   // messages left
    QLabel *Label6;
    QGroupBox *GroupBox4;
    QLabel *Label7;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QTimer *Timer1;

    // The send request (hidden).
    QLineEdit *Edit1;
    QLineEdit *edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QPushButton *Button1;
    QPushButton *Button2;
    sms::GatewayClient *HTTPRIO1;

public slots:
    void FormShow();
    void Timer1Timer();
    void BitBtn1Click();
    void BitBtn2Click();
    // Sends Edit4 to Edit3; throws sms::GatewayError.
    void Button1Click();
    // Balance of the account in Edit7/Edit6 into Edit5; throws sms::GatewayError.
    void Button2Click();

private:
    bool refuse(QLineEdit *field, const QString &text);
};

extern Tduanxin *duanxin;
