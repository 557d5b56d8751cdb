#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The card password prompt of a purchase. The caller reads VerificationOff,
// then Confirmed, then EnteredPassword after the prompt closes.
class Tmima : public QDialog {
    Q_OBJECT
public:
    explicit Tmima(QWidget *parent = nullptr);

    QString EnteredPassword;
    bool Confirmed = false;
    bool VerificationOff = false;

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *SpeedButton1;
    QLabel *Label2;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton1Click();

};

extern Tmima *mima;
