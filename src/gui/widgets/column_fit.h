#pragma once

#include "gui/widgets/data_grid.h"

#include <QList>
#include <QVector>

class GridModel;
class QFont;
class QTableView;

// How every list shares its width among its columns: by their relative widths, but
// none narrower than its footer text and its widest amount, date, time or whole text
// (a category, a phone or card number), so that an operator never reads a number, a
// day or a category cut off; the other columns give up room first. When even that
// doesn't fit, the list scrolls sideways.
namespace column_fit {

// Horizontal room a cell's text keeps beside its column's width.
int textPadding(const QTableView *view);

// Per column: the least width that shows its footer and its widest shaped value
// whole in font, never below floor. Measured on shapes, not rows.
QVector<int> leastWidths(const GridModel &model, const QFont &font, int padding, int floor);

// The widths of the columns for available pixels; hidden columns keep 0. A column
// whose least is wider than the whole list takes the list's width.
QVector<int> share(const QList<GridColumn> &columns, QVector<int> least, const QVector<bool> &hidden, int available);

} // namespace column_fit
