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

// Issues one card: card row, collection row and ledger row in one transaction,
// then the message and the receipt; the dialog stays open for the next card.
class Txinzengka : public QDialog {
    Q_OBJECT
public:
    explicit Txinzengka(QWidget *parent = nullptr);

    QLabel *Label6;
    QLineEdit *Edit1;         // card number
    QLineEdit *Edit2;         // name
    QComboBox *ComboBox2;     // sex
    QLineEdit *Edit9;         // phone
    QComboBox *ComboBox1;     // purchasing unit, listed on drop-down
    QLineEdit *Edit3;         // first recharge (no key filter)
    QLineEdit *Edit4;         // amount received
    QLineEdit *Edit5;         // password
    QLineEdit *Edit6;         // password again
    QPlainTextEdit *Memo1;
    QDateEdit *DateTimePicker1;
    QGroupBox *GroupBox2;
    QLabel *Label13;
    QLineEdit *Edit7;         // shop name for the receipt (hidden)
    QLineEdit *Edit10;        // receipt footer (hidden)
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void Edit1Exit();
    void Edit3Exit();
    void ComboBox1DropDown();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void issue(ui::WindowOperation &op);
};

extern Txinzengka *xinzengka;
