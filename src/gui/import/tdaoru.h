#pragma once

#include <QDialog>
#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace worksheet {
class Sheet;
}
namespace ui {
class WindowOperation;
}

// The two worksheet imports share one window: Tdaoru issues new cards from a
// sheet laid out like "储值卡档案.xls", Tdaoru1 recharges cards from one laid out
// like "储值卡批量充值.xls". Each checks the whole sheet first and then writes
// every row or none.
class Tdaoru : public QDialog {
    Q_OBJECT
public:
    explicit Tdaoru(QWidget *parent = nullptr);

    QGroupBox *GroupBox4;     // the note
    QLabel *Label16;
    QLabel *Label4;           // link: the program's folder
    QLabel *Label3;           // link: the help document
    QGroupBox *GroupBox1;
    QLineEdit *Edit2;         // path of the workbook
    QPushButton *SpeedButton1;
    QLineEdit *Edit1;         // sheet name
    QPushButton *SpeedButton2;
    QDateEdit *DateTimePicker1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Label3Click();
    void Label4Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    enum class Kind { NewCards, Recharges };
    Tdaoru(Kind kind, QWidget *parent);

private:
    // The dialog's side of OpenWorksheet: the path and the sheet name from the
    // fields, then the sheet read whole. Nothing when the path is missing (said).
    std::optional<worksheet::Sheet> OpenWorksheet();
    void importCards(ui::WindowOperation &op, const worksheet::Sheet &sheet);
    void rechargeCards(ui::WindowOperation &op, const worksheet::Sheet &sheet);
    void refuse(const QString &text);

    const Kind kind_;
};

class Tdaoru1 : public Tdaoru {
    Q_OBJECT
public:
    explicit Tdaoru1(QWidget *parent = nullptr);
};

extern Tdaoru *daoru;
extern Tdaoru1 *daoru1;
