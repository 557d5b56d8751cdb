#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The screen lock: offers to lock; once locked, only the password typed at this
// run's login opens the program again. A fresh one is made for each use.
class Tguaqi : public QDialog {
    Q_OBJECT
public:
    explicit Tguaqi(QWidget *parent = nullptr);


    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;   // "离开"
    QPushButton *BitBtn2;   // "取消"
    QPushButton *BitBtn3;   // "继续使用"

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // Esc and the window's close do nothing; only BitBtn2 and the right password end it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
};
