#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CardSearchPanel;
namespace ui {
class WindowOperation;
}

// The consumption window: a card is swiped or typed, the purchase is charged
// against its balance in one transaction, then the message and the receipt follow.
class Txiaofei : public QWidget {
    Q_OBJECT
public:
    explicit Txiaofei(QWidget *parent = nullptr);

    static constexpr const char *Caption = "刷卡消费";

    QGroupBox *GroupBox1;
    QLabel *Label18;
    QLabel *Label6;
    QLineEdit *Edit1;     // card number, masked
    QPushButton *SpeedButton1;
    QLineEdit *Edit7;     // balance
    QLineEdit *Edit4;     // name
    QLineEdit *Edit5;     // sex
    QLineEdit *Edit11;    // phone
    QLineEdit *Edit9;     // purchasing unit
    QLineEdit *Edit3;     // this purchase
    QLineEdit *Edit2;     // remaining balance
    QPlainTextEdit *Memo1;
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit6;     // shop name for the receipt (hidden)
    QLineEdit *Edit10;    // receipt footer (hidden)
    QPushButton *BitBtn1;
    QPushButton *SpeedButton2;
    CardSearchPanel *GroupBox4;

public slots:
    void FormShow();
    void LookupCard();
    void Edit1Exit();
    void Edit3Change();
    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void TakeSearchedCard(const QString &cardNo);

private:
    void save(ui::WindowOperation &op);
    void clearCardFields();
    void showRemainingBalance();
    std::optional<QString> enteredPassword();
    void awaitNextSwipe();

    QString lookedUpCardNo_;   // the number the shown card data belongs to
};
