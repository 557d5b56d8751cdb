#pragma once

#include "ui/data_grid.h"

namespace records {
// 时间 as stored: "hh:mm:ss" on a 24-hour clock, whatever the workstation's long time looks like.
inline GridColumn timeColumn(int width)
{
    return {QStringLiteral("时间"), QStringLiteral("时间"), width, Qt::AlignCenter, GridColumn::Kind::Text,
            GridColumn::Footer::None, {}};
}
} // namespace records
