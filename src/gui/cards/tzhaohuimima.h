#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows a card's stored password to the administrator, for a holder who forgot it.
class Tzhaohuimima : public QWidget {
    Q_OBJECT
public:
    explicit Tzhaohuimima(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;     // the notice
    QLabel *Label3;
    QLineEdit *Edit1;   // card number
    QLineEdit *Edit2;   // the stored password
    QPushButton *SpeedButton1;

public slots:
    void FormShow();
    void Edit1Exit();
    void SpeedButton1Click();

private:
    void ShowCardPassword();
};
