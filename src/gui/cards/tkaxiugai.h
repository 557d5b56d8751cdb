#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Query;
namespace ui {
class WindowOperation;
}

// Changes the holder's data of one card, and if wanted its number and issue date.
// The card file fills it from its list's current row, then shows it.
class Tkaxiugai : public QDialog {
    Q_OBJECT
public:
    explicit Tkaxiugai(QWidget *parent = nullptr);

    // Takes the card of the list's current row: its id and number, and the seven fields.
    void Fill(const Query &cards);

    qint64 CardId = 0;   // the card saved to
    QString OldCardNo;   // its number as the list showed it, trimmed

    QLineEdit *Edit1;              // number
    QLineEdit *Edit3;              // name
    QDateEdit *DateTimePicker1;    // issue date
    QComboBox *ComboBox2;          // sex
    QLineEdit *Edit9;              // phone
    QLineEdit *Edit2;              // purchasing unit
    QPlainTextEdit *Memo1;         // remark
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();

private:
    void save(ui::WindowOperation &op);
};

extern Tkaxiugai *kaxiugai;
