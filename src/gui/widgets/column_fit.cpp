#include "gui/widgets/column_fit.h"

#include "gui/widgets/grid_model.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace column_fit {

int textPadding(const QTableView *view)
{
    // A cell's text keeps the style's margin on either side, within the cell left of its grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return 2 * margin + (view->showGrid() ? 1 : 0);
}

QVector<int> leastWidths(const GridModel &model, const QFont &font, int padding, int floor)
{
    // Each shape's digits are "0": measured with the font's widest digit instead.
    // Text is laid out in fractions of a pixel: a width rounded down would elide.
    const QFontMetricsF fm(font);
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    }
    QVector<int> least(model.columnCount(), floor);
    for (int c = 0; c < least.size(); ++c) {
        qreal text = fm.horizontalAdvance(model.footerText(c));
        for (QString shape : model.widestShapes(c))
            text = std::max(text, fm.horizontalAdvance(shape.replace(u'0', widestDigit)));
        least[c] = std::max(floor, int(std::ceil(text)) + padding);
    }
    return least;
}

QVector<int> share(const QList<GridColumn> &columns, QVector<int> least, const QVector<bool> &hidden, int available)
{
    QVector<int> widths(columns.size(), 0);
    QVector<int> shown;
    for (int c = 0; c < columns.size(); ++c) {
        if (!hidden.value(c))
            shown.append(c);
    }
    if (shown.isEmpty() || available <= 0)
        return widths;
    for (int c : shown)
        least[c] = std::min(least.value(c), available);
    // The columns share the width by their relative widths. One whose share is less
    // than it needs gets what it needs, and the others share the rest again (their
    // shares only shrink, so a column once given its least keeps it).
    QVector<bool> fixed(columns.size(), false);
    auto weight = [&columns](int c) { return qint64(std::max(1, columns[c].width)); };
    int rest = available;
    qint64 weights = 0;
    for (;;) {
        weights = 0;
        for (int c : shown) {
            if (!fixed[c])
                weights += weight(c);
        }
        if (weights == 0)
            break;
        bool more = false;
        for (int c : shown) {
            if (!fixed[c] && weight(c) * std::max(0, rest) / weights < least[c]) {
                fixed[c] = true;
                rest -= least[c];
                more = true;
            }
        }
        if (!more)
            break;
    }
    int used = 0, last = -1;
    for (int c : shown) {
        widths[c] = fixed[c] ? least[c] : int(weight(c) * std::max(0, rest) / weights);
        used += widths[c];
        if (!fixed[c])
            last = c;
    }
    // What rounding left over goes to the last column that shares.
    if (last >= 0 && used < available)
        widths[last] += available - used;
    return widths;
}

} // namespace column_fit
