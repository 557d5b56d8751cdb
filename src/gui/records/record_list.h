#pragma once

#include "core/data/ledger_lists.h"
#include "gui/widgets/export_grid.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the recharge and consumption record lists share: the filter bar (days,
// card number or name, phone, purchasing unit), the query, export and exit
// buttons, and the grid in its group box. Each list adds its own filter or
// command and its handlers.
class RecordList : public QWidget {
    Q_OBJECT
public:
    QGroupBox *GroupBox4;            // "日期条件"
    QLabel *Label3;
    QDateEdit *DateTimePicker1;      // first day
    QLabel *Label4;
    QDateEdit *DateTimePicker2;      // last day
    QCheckBox *CheckBox1;            // "查询全部日期"
    QGroupBox *GroupBox3;            // "卡号或姓名条件"
    QComboBox *ComboBox1;
    QGroupBox *GroupBox1;            // "联系电话条件"
    QComboBox *ComboBox2;
    QGroupBox *GroupBox5;            // "购卡单位条件"
    QComboBox *ComboBox3;
    QPushButton *BitBtn1;            // "开始查询"
    QPushButton *BitBtn4;            // "导出到EXCEL表格"
    QPushButton *BitBtn2;            // "退出"
    QGroupBox *GroupBox2;
    DataGrid *DBGridEh1;
    SaveDialog SaveDialog1;

    // Appends the conditions of the filter bar: each list unless its first entry is
    // selected and shown, and the days unless "查询全部日期" is checked.
    void AppendRecordFilters(Statement &s) const;

    static inline const QString AllCards = QStringLiteral("全部卡号或姓名");
    static inline const QString AllPhones = QStringLiteral("全部联系电话");
    static inline const QString AllUnits = QStringLiteral("全部购卡单位");

protected:
    RecordList(const char *name, const QString &gridCaption, const QString &exportFilter, QWidget *parent);

    void addFilter(QWidget *w);           // after the unit filter
    void addCommand(QPushButton *b);      // before "退出"
    // The first part of the show step: all dates, both pickers today, the three lists filled.
    void showFilterBar();
    // Removes blanks around the three filter texts, also in the boxes.
    void trimFilterTexts();

private:
    QHBoxLayout *filterRow_;
    QVBoxLayout *commands_;
};

// Fills a filter list: the first entry, then every value of the column in 流水;
// the first entry is selected.
void FillFilterCombo(QComboBox *combo, const QString &firstEntry, ledger_lists::FilterColumn column);

