#pragma once

#include "core/sms/number_blocks.h"

#include <QDialog>
#include <QStringList>

class CheckList;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The recipients of a group or reminder message: the cards of DM1->ADOQuery54,
// which the calling command has just opened, each with a tick. "确定发送" sends
// MessageText to the ticked cards' mobile numbers in blocks of at most 100 and
// closes; the caller then tells the operator the Outcome.
class Tduanxinhuiyuan : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxinhuiyuan(QWidget *parent = nullptr);

    // What the calling command sends (without the common tail). Set before each
    // showing; cleared when the picker closes.
    QString MessageText;

    // What "确定发送" did, as far as the program knows; reset at each showing.
    // What the gateway answered is not examined: an answered call says nothing
    // about whether its messages went out.
    struct Result {
        bool sendPressed = false;   // false: cancelled
        bool stopped = false;       // "停止发送" was pressed
        int answered = 0;           // numbers in calls the gateway answered
        int answeredWithError = 0;  // numbers in calls the gateway answered with an error
        int notTaken = 0;           // numbers in calls that failed before the gateway took them
        int unknown = 0;            // numbers in calls that got no answer: may have gone out
        int skipped = 0;            // ticked rows whose number can't go out
        int unsent = 0;             // numbers no call was made for (after a stop or an error)
        QStringList errors;         // each different error once, in order
        QString stopError;          // the error that ended the run early
    };
    Result Outcome;
    // The box text that reports an Outcome.
    static QString outcomeText(const Result &r);
    // The ticked rows' numbers, in list order, in blocks for the sends.
    sms::NumberBlocks tickedNumbers() const;

    QCheckBox *CheckBox1;
    QGroupBox *GroupBox1;
    CheckList *DBAdvListView1;
    QLabel *Label1;          // progress while the blocks go out
    QPushButton *BitBtn3;    // "停止发送", shown while the blocks go out
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

public slots:
    void FormShow();
    void CheckBox1Click(bool checked);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void reject() override;
    void hideEvent(QHideEvent *event) override;

private:
    void send(Result &r);
    void setSending(bool on);
    void showProgress(int done, int total);

    bool sending_ = false;
    bool stopAsked_ = false;
};

extern Tduanxinhuiyuan *duanxinhuiyuan;
