#pragma once

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// The text of a card file message. The caller fills Memo1 (empty or a default
// text), shows the dialog and then reads Confirmed and the trimmed Memo1. There
// is no cancel button: the close box is the cancel.
class Tduanxinneirong : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxinneirong(QWidget *parent = nullptr);

    // True only when the dialog was closed through "确定"; reset at each showing.
    bool Confirmed = false;
    // The trimmed text when it was confirmed and isn't empty; else empty.
    QString acceptedText() const;

    QGroupBox *GroupBox1;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;

public slots:
    void FormShow();
    void BitBtn1Click();
};

extern Tduanxinneirong *duanxinneirong;
