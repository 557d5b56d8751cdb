#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class WindowOperation;
}

// Issues a numbered run of cards sharing one holder's data and one first
// recharge: a card row and a ledger row per card, one collection row for the
// run, all in one transaction. No receipt, no message.
class Tpiliangfaka : public QDialog {
    Q_OBJECT
public:
    explicit Tpiliangfaka(QWidget *parent = nullptr);

    QLineEdit *Edit1;         // prefix
    QLineEdit *Edit2;         // suffix
    QLineEdit *Edit4;         // start number
    QLineEdit *Edit5;         // number of cards
    QLineEdit *Edit8;         // name
    QComboBox *ComboBox2;     // sex
    QLineEdit *Edit11;        // phone
    QLineEdit *Edit6;         // purchasing unit
    QLineEdit *Edit3;         // first recharge
    QLineEdit *Edit7;         // amount received per card
    QLineEdit *Edit10;        // password
    QLineEdit *Edit9;         // password again
    QPlainTextEdit *Memo1;
    QDateEdit *DateTimePicker1;
    QGroupBox *GroupBox2;
    QLabel *Label1;           // the note
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void Edit3Change();
    void Edit5Change();
    void Edit3Exit();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void issue(ui::WindowOperation &op);
    void clearFields();
    void refuse(const QString &text, QWidget *focus);
};

extern Tpiliangfaka *piliangfaka;
