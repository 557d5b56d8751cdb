#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// Whether a purchase asks for the card password ("需要密码"), and the kept
// overdraft choice ("透支").
class Thuiyuancanshu : public QDialog {
    Q_OBJECT
public:
    explicit Thuiyuancanshu(QWidget *parent = nullptr);

    // Index of the chosen item, as the radio groups number them.
    int radioGroup1Index() const;
    int radioGroup2Index() const;

    QGroupBox *RadioGroup1;
    QRadioButton *RadioGroup1Item0;
    QRadioButton *RadioGroup1Item1;
    QGroupBox *RadioGroup2;
    QRadioButton *RadioGroup2Item0;
    QRadioButton *RadioGroup2Item1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // Shows the dialog modally when the current operator is the administrator.
    static void ShowForAdministrator(QWidget *owner);

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QButtonGroup *group1_;
    QButtonGroup *group2_;
};

extern Thuiyuancanshu *huiyuancanshu;
