#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The reminder's threshold: cards whose balance is at or below it get the
// message. There is no cancel: every close yields a threshold in Edit1 (trimmed,
// "0" when left empty), which the caller reads after the dialog closed.
class Ttixingbiaozhun : public QDialog {
    Q_OBJECT
public:
    explicit Ttixingbiaozhun(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QPushButton *BitBtn1;

public slots:
    void FormShow();
    void BitBtn1Click();
    void FormClose();

protected:
    void hideEvent(QHideEvent *event) override;
};

extern Ttixingbiaozhun *tixingbiaozhun;
