#pragma once

#include "gui/widgets/check_list.h"
#include "gui/widgets/data_grid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <type_traits>

// What a list (a data grid or a check list) shows of its totals, amounts, dates,
// times and whole texts that isn't whole, one line each ("金额 footer: ..."); empty
// when every footer and every Money, Date, Time and whole Text cell has room for its
// whole text and every column can be scrolled into view. Text columns titled as in
// alsoWhole are looked at as whole ones are.
// The room is measured as the style lays out a cell's text: the column's width
// less the grid line and the style's text margin on either side.
template <class List>
QStringList textsNotShownWhole(const List *list, const QStringList &alsoWhole = {})
{
    static_assert(std::is_same_v<List, DataGrid> || std::is_same_v<List, CheckList>);
    constexpr bool footers = std::is_same_v<List, DataGrid>;
    QStringList out;
    const QFontMetricsF fm(list->font());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QList<GridColumn> &columns = list->columns();
    int total = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (list->isColumnHidden(c))
            continue;
        total += list->columnWidth(c);
        const int room = list->columnWidth(c) - (list->showGrid() ? 1 : 0) - 2 * margin;
        const QString name = columns[c].title;
        if constexpr (footers) {
            const QString footer = list->footerText(c);
            if (list->shownFooterText(c) != footer)
                out << QStringLiteral("%1 footer: shows \"%2\" of \"%3\"").arg(name, list->shownFooterText(c), footer);
            else if (fm.horizontalAdvance(footer) > room)
                out << QStringLiteral("%1 footer: \"%2\" needs %3 px, has %4").arg(name, footer).arg(fm.horizontalAdvance(footer)).arg(room);
        }
        if (columns[c].kind == GridColumn::Kind::Text && !columns[c].whole && !alsoWhole.contains(name))
            continue;
        for (int r = 0; r < list->rowCount(); ++r) {
            const QString cell = list->cellText(r, c);
            if (fm.horizontalAdvance(cell) > room)
                out << QStringLiteral("%1 row %2: \"%3\" needs %4 px, has %5").arg(name).arg(r).arg(cell).arg(fm.horizontalAdvance(cell)).arg(room);
        }
    }
    // Columns wider than the list are reached by scrolling sideways.
    const int hidden = total - list->viewport()->width();
    if (hidden > 0 && list->horizontalScrollBar()->maximum() <= 0)
        out << QStringLiteral("columns %1 px wider than the list, which doesn't scroll").arg(hidden);
    return out;
}
