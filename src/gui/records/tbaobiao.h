#pragma once

#include "gui/records/collection_print.h"
#include "gui/widgets/export_grid.h"

#include <QWidget>

class DataGrid;
class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The operator collection report over 收款记录: per-operator summary (DM1->ADOQuery6),
// detail rows (ADOQuery11) and grand total (ADOQuery14), for a category and every
// date or a range of days; printed as one A4 report. Reads only.
class Tbaobiao : public QWidget {
    Q_OBJECT
public:
    explicit Tbaobiao(QWidget *parent = nullptr);

    static inline const QString Caption = QStringLiteral("操作人员收款报表");
    static inline const QString AllDates = QStringLiteral("全部日期");

    QGroupBox *GroupBox1;            // "日期条件"
    QLabel *Label1;
    QDateEdit *DateTimePicker1;
    QLabel *Label2;
    QDateEdit *DateTimePicker2;
    QCheckBox *CheckBox1;            // "查询全部日期"
    QGroupBox *RadioGroup1;          // "收款类别"
    QButtonGroup *RadioGroup1Items;  // ids 0, 1, 2: "全部", "新卡充值", "旧卡充值"
    QGroupBox *GroupBox4;
    QPushButton *BitBtn1;            // "查询"
    QPushButton *BitBtn3;            // "打印"
    QPushButton *BitBtn2;            // "退出"
    QGroupBox *GroupBox2;
    DataGrid *DBGridEh1;             // summary
    QMenu *PopupMenu1;
    QAction *EXCEL1;
    QGroupBox *GroupBox3;
    DataGrid *DBGridEh2;             // detail
    QMenu *PopupMenu2;
    QAction *MenuItem1;
    QLineEdit *Edit1;                // the last query's first day, as printed
    QLineEdit *Edit2;                // the last query's last day, as printed
    SaveDialog SaveDialog1;          // both exports

    // A summary row's amount as shown and printed: its exact sum, or "溢出" when that
    // can't be held (the grid's money column then holds it as empty).
    QString summaryAmount(int row) const;
    // What "打印" prints now: the last query's rows in the grids' order and its day texts.
    CollectionPrint printContent() const;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();
    void EXCEL1Click();
    void MenuItem1Click();
    void BitBtn2Click();

private:
    void showSummaryTotal();
};
