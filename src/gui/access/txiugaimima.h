#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class WindowOperation;
}

// The logged-in operator changes the login password stored for them. Nothing
// typed here is trimmed; the old password must match exactly.
class Txiugaimima : public QWidget {
    Q_OBJECT
public:
    explicit Txiugaimima(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label8;
    QLineEdit *Edit1;   // the current operator
    QLabel *Label2;
    QLineEdit *Edit2;   // old password
    QLabel *Label9;
    QLineEdit *Edit3;   // new password
    QLabel *Label10;
    QLineEdit *Edit4;   // new password again
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void save(ui::WindowOperation &op);
};
