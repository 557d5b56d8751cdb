#pragma once

#include "gui/records/record_list.h"

class QButtonGroup;

// The recharge records: the "新卡充值" and "旧卡充值" rows of 流水, narrowed by the
// filter bar and the category. Its grid shows DM1->ADOQuery7. Reads only.
class Tchongzhijilu : public RecordList {
    Q_OBJECT
public:
    explicit Tchongzhijilu(QWidget *parent = nullptr);

    static inline const QString Caption = QStringLiteral("收款(储值卡充值)报表");

    QGroupBox *RadioGroup1;          // "充值类别"
    QButtonGroup *RadioGroup1Items;  // ids 0, 1, 2: "全部", "新卡充值", "旧卡充值"

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
};
