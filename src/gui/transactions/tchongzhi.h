#pragma once

#include "core/base/hook.h"

#include <QDialog>

class CardSearchPanel;
namespace card_table {
struct Card;
}
namespace ui {
class WindowOperation;
}
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Loads money onto an existing card (the amount credited and the money received
// may differ: a discount), clears a balance by hand, and finds cards through the
// search panel it shares with the consumption window.
class Tchongzhi : public QDialog {
    Q_OBJECT
public:
    explicit Tchongzhi(QWidget *parent = nullptr);

    // Shows the batch recharge from a workbook (daoru1); wired by LongLivedWindows::wireHooks.
    static inline Hook<void()> batchRechargeDialog{"Tchongzhi::batchRechargeDialog"};

    QLabel *Label7;
    QLineEdit *Edit1;         // card number
    QPushButton *SpeedButton1;
    QPushButton *BitBtn1;     // manual clearing
    QLineEdit *Edit7;         // name
    QComboBox *ComboBox2;     // sex
    QLineEdit *Edit9;         // phone
    QLineEdit *Edit2;         // purchasing unit
    QLineEdit *Edit3;         // balance (read-only)
    QLineEdit *Edit4;         // this recharge
    QLineEdit *Edit5;         // amount received
    QPlainTextEdit *Memo1;
    QDateEdit *DateTimePicker1;
    QPushButton *BitBtn4;     // the recharge
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QGroupBox *GroupBox1;
    QLabel *Label13;
    QLineEdit *Edit6;         // shop name for the receipt (hidden)
    QLineEdit *Edit10;        // receipt footer (hidden)
    QLineEdit *Edit11;        // new balance for the receipt (hidden)
    CardSearchPanel *GroupBox4;

public slots:
    void FormShow();
    void LookupCard();
    void Edit1Exit();
    void Edit4Exit();
    void BitBtn4Click();
    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void TakeSearchedCard(const QString &cardNo, bool byDoubleClick);

private:
    void recharge(ui::WindowOperation &op);
    void clearBalance(ui::WindowOperation &op);
    void clearFields(bool keepNumber = false);
    void showCard(const card_table::Card &card);
    void cardNotFound(const QString &text, bool keepNumber);
    void rangeRefused(const QString &text);
    bool lookupPending() const;

    QString lookedUpCardNo_;   // the number the shown card data belongs to
};

extern Tchongzhi *chongzhi;
