#pragma once

#include "gui/widgets/data_grid.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;

// Pieces the record lists and the collection report share.
namespace records {

// 时间 as stored: "hh:mm:ss" on a 24-hour clock, whatever the workstation's long time looks like.
inline GridColumn timeColumn(int width)
{
    return {QStringLiteral("时间"), QStringLiteral("时间"), width, Qt::AlignCenter, GridColumn::Kind::Time,
            GridColumn::Footer::None, {}};
}

// A day picker with its calendar.
QDateEdit *dayPicker(QWidget *parent, const char *name);

// The radio group "全部", "新卡充值", "旧卡充值" (ids 0, 1, 2) named RadioGroup1.
QGroupBox *categoryGroup(QWidget *parent, const QString &caption, QButtonGroup **items);

} // namespace records
