#pragma once

#include "core/base/hook.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "小票打印及店铺名称设置": the shop's name, slogan and background picture, and the
// receipt settings, with a test receipt for the chosen paper width.
class Tdayinshezhi : public QDialog {
    Q_OBJECT
public:
    explicit Tdayinshezhi(QWidget *parent = nullptr);

    // What the main window shows of these settings, told after each change; each is
    // wired by LongLivedWindows::wireHooks.
    struct MainWindowHooks {
        Hook<void(const QString &name, const QString &slogan)> shop{"Tdayinshezhi::mainWindow.shop"};
        Hook<void(const QString &picture)> background{"Tdayinshezhi::mainWindow.background"};
    };
    static MainWindowHooks mainWindow;

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QPlainTextEdit *Memo1;
    QLabel *Label3;
    QLineEdit *Edit4;
    QPushButton *Button1;
    QLabel *Label4;
    QPlainTextEdit *Memo2;
    QLabel *Label5;
    QSpinBox *RzSpinner1;
    QLabel *Label6;
    QCheckBox *CheckBox1;
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Items;   // ids 0, 1, 2: 58, 76, 120 mm
    QGroupBox *RadioGroup2;
    QButtonGroup *RadioGroup2Items;   // ids 0, 1: preview, print directly
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QGroupBox *GroupBox1;
    QPlainTextEdit *Memo3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void BitBtn1Click();
    void Button1Click();
    void ApplyBackground();
    void BitBtn3Click();
    void BitBtn2Click();

private:
    struct FieldText {
        QString caption;
        QWidget *field;
        QString value;
    };
    // False, with a message naming the field, when a text can't be stored as it stands.
    bool fitsTheFile(const QList<FieldText> &fields);
};

extern Tdayinshezhi *dayinshezhi;

// The main window's command "小票打印及店铺名称设置" (its permission is checked there).
void ShowShopSettings();
