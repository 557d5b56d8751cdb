#pragma once

#include <QDialog>

class CheckList;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class WindowOperation;
}

// Deletes the ticked cards of a searchable list (DM1->ADOQuery15) with their
// ledger rows, booking the sum of their balances as one refund.
class Tpiliangshanchu : public QDialog {
    Q_OBJECT
public:
    explicit Tpiliangshanchu(QWidget *parent = nullptr);

    QCheckBox *CheckBox3;        // tick all / none
    QGroupBox *GroupBox2;
    QLineEdit *Edit2;            // number of ticked cards
    QLabel *Label2;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;            // search text
    QPushButton *BitBtn1;
    QPushButton *SpeedButton10;  // delete
    CheckList *DBAdvListView1;

public slots:
    void FormShow();
    void BitBtn1Click();
    void Edit1Change();
    void CheckBox3Click();
    void DBAdvListView1Click();
    void SpeedButton10Click();

private:
    void deleteTicked(ui::WindowOperation &op);
    void CountChecked();
};

extern Tpiliangshanchu *piliangshanchu;
