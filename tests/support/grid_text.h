#pragma once

#include "gui/widgets/data_grid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>

// What a grid shows of its totals and amounts that isn't whole, one line each
// ("金额 footer: ..."); empty when every footer and every Money cell has room
// for its whole text and every column can be scrolled into view.
// The room is measured as the style lays out a cell's text: the column's width
// less the grid line and the style's text margin on either side.
inline QStringList textsNotShownWhole(const DataGrid *grid)
{
    QStringList out;
    const QFontMetricsF fm(grid->font());
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    int total = 0;
    for (int c = 0; c < grid->columns().size(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        total += grid->columnWidth(c);
        const int room = grid->columnWidth(c) - (grid->showGrid() ? 1 : 0) - 2 * margin;
        const QString name = grid->columns()[c].title;
        const QString footer = grid->footerText(c);
        if (footer.isEmpty() && grid->columns()[c].kind != GridColumn::Kind::Money)
            continue;
        if (grid->shownFooterText(c) != footer)
            out << QStringLiteral("%1 footer: shows \"%2\" of \"%3\"").arg(name, grid->shownFooterText(c), footer);
        else if (fm.horizontalAdvance(footer) > room)
            out << QStringLiteral("%1 footer: \"%2\" needs %3 px, has %4").arg(name, footer).arg(fm.horizontalAdvance(footer)).arg(room);
        if (grid->columns()[c].kind != GridColumn::Kind::Money)
            continue;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString cell = grid->cellText(r, c);
            if (fm.horizontalAdvance(cell) > room)
                out << QStringLiteral("%1 row %2: \"%3\" needs %4 px, has %5").arg(name).arg(r).arg(cell).arg(fm.horizontalAdvance(cell)).arg(room);
        }
    }
    // Columns wider than the grid are reached by scrolling sideways.
    const int hidden = total - grid->viewport()->width();
    if (hidden > 0 && grid->horizontalScrollBar()->maximum() <= 0)
        out << QStringLiteral("columns %1 px wider than the grid, which doesn't scroll").arg(hidden);
    return out;
}
