#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class WindowOperation;
}

// Sets a card's new password after its old one was typed correctly.
class Tkamimaxiugai : public QWidget {
    Q_OBJECT
public:
    explicit Tkamimaxiugai(QWidget *parent = nullptr);

    QLabel *Label5;
    QLineEdit *Edit1;   // card number
    QLineEdit *Edit2;   // old password
    QLineEdit *Edit3;   // new password
    QLineEdit *Edit4;   // new password again
    QPushButton *BitBtn1;
    QPushButton *SpeedButton1;

public slots:
    void FormShow();
    void Edit1Exit();
    void BitBtn1Click();
    void SpeedButton1Click();

private:
    void save(ui::WindowOperation &op);
    void CheckCardNo();
    void clearForNextCard();
};
