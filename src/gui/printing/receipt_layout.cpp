/*
 * Lays receipts out as rows on roll paper and supplies the print fonts. The builder methods only
 * append rows; layoutRows does all the measuring. The same pass serves heightMm, which only
 * measures without a painter, and paint, which draws. So on one device the page length and the
 * drawing always agree. Inside the pass positions are device pixels, taken from the device's
 * vertical DPI and turned back into millimetres at the end. Fonts are given in pixels at 96 dpi,
 * or in points, and are always set in points.
 */
#include "gui/printing/receipt_layout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>

namespace receipt_fonts {
namespace {
// The shop's fonts where installed, else a Chinese font that is.
// Points keep a size on any printer.
QFont make(const QStringList &families, double pt, bool bold)
{
    QFont f;
    // The fallback families are listed after the shop's own, so they are used only when none of
    // the shop's fonts is found.
    f.setFamilies(families + QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}
// A pixel at 96 per inch is 72/96 of a point: a 16 px size gives 12 pt.
double fromPx(int px) { return px * 72.0 / 96.0; }
const QStringList Kai = {QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")};
const QStringList Song = {QStringLiteral("宋体"), QStringLiteral("SimSun")};
const QStringList Hei = {QStringLiteral("黑体"), QStringLiteral("SimHei")};
} // namespace

QFont kai(int px, bool bold) { return make(Kai, fromPx(px), bold); }
QFont song(int px) { return make(Song, fromPx(px), false); }
QFont hei(int px) { return make(Hei, fromPx(px), false); }
QFont kaiPt(double pt, bool bold) { return make(Kai, pt, bold); }
QFont songPt(double pt, bool bold) { return make(Song, pt, bold); }
QFont heiPt(double pt, bool bold) { return make(Hei, pt, bold); }
} // namespace receipt_fonts

namespace {
constexpr double RowGapMm = 0.8;
constexpr double RuleGapMm = 1.2;
constexpr double RuleWidthMm = 0.25;
constexpr double LabelGapMm = 0.5;

// Lays a text out in a column of the given width, wrapping at words where it can
// and anywhere else (long card numbers); draws it when a painter is given.
// Gives the height used, in device pixels.
double flow(QPainter *painter, QPaintDevice *device, const QFont &font, QString text, QPointF topLeft,
            double width, Qt::Alignment align = Qt::AlignLeft)
{
    // An empty text still takes one line's height, so a row with an empty value keeps its height.
    // Nothing is drawn for it.
    if (text.isEmpty())
        return QFontMetricsF(font, device).height();
    // CRLF is replaced first so it becomes one line break, not two. A lone CR or LF is then
    // replaced too.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    QTextLayout layout(text, font, device);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double h = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less is raised to one pixel so the layout still makes lines. At that
        // width each character gets its own line.
        line.setLineWidth(std::max(width, 1.0));
        // Lines are placed relative to the layout's own origin. topLeft is applied only when
        // drawing.
        line.setPosition(QPointF(0, h));
        h += line.height();
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, topLeft);
    return h;
}

double advance(QPaintDevice *device, const QFont &font, const QString &text)
{
    return QFontMetricsF(font, device).horizontalAdvance(text);
}
} // namespace

ReceiptLayout::ReceiptLayout(double widthMm, QMarginsF marginsMm) : width_(widthMm), margins_(marginsMm) {}

void ReceiptLayout::centered(const QFont &font, const QString &text)
{
    Row r{Row::Centered};
    r.font = font;
    r.text = text;
    rows_.append(r);
}

void ReceiptLayout::rule() { rows_.append(Row{Row::Rule}); }

void ReceiptLayout::field(const Cell &cell)
{
    Row r{Row::Field};
    r.left = cell;
    rows_.append(r);
}

void ReceiptLayout::pair(const Cell &left, const Cell &right, double leftStartMm, double rightStartMm)
{
    Row r{Row::Pair};
    r.left = left;
    r.right = right;
    r.leftStart = leftStartMm;
    r.rightStart = rightStartMm;
    rows_.append(r);
}

void ReceiptLayout::paragraph(const QFont &font, const QString &text)
{
    Row r{Row::Paragraph};
    r.font = font;
    r.text = text;
    rows_.append(r);
}

double ReceiptLayout::heightMm(QPaintDevice *device) const { return layoutRows(nullptr, device); }

void ReceiptLayout::paint(QPainter &painter, QPaintDevice *device) const { layoutRows(&painter, device); }

double ReceiptLayout::layoutRows(QPainter *painter, QPaintDevice *device) const
{
    // At 600 dpi px is about 23.62 pixels per millimetre. A 58 mm page with 2 mm side margins then
    // gives contentWidth 54 mm, about 1275.6 pixels.
    const double px = device->logicalDpiY() / 25.4;   // device pixels per millimetre
    const double left = margins_.left() * px;
    const double contentWidth = (width_ - margins_.left() - margins_.right()) * px;
    const double labelGap = LabelGapMm * px;

    // Values of one column start at the same place, after its longest label.
    double fieldLabels = 0, pairLeftLabels = 0, pairRightLabels = 0;
    // This first pass finds the widest label of each column. All Field values then start at one x,
    // and the left and right columns of Pair rows each start at their own x.
    for (const Row &r : rows_) {
        if (r.kind == Row::Field)
            fieldLabels = std::max(fieldLabels, advance(device, r.left.labelFont, r.left.label));
        if (r.kind == Row::Pair) {
            pairLeftLabels = std::max(pairLeftLabels, advance(device, r.left.labelFont, r.left.label));
            pairRightLabels = std::max(pairRightLabels, advance(device, r.right.labelFont, r.right.label));
        }
    }

    auto cell = [&](const Cell &c, double x, double labelWidth, double columnWidth, double y) {
        // The label flows in its column's label width plus the gap. The value starts after both,
        // and the cell's height is the taller of the two.
        const double hl = flow(painter, device, c.labelFont, c.label, QPointF(x, y), labelWidth + labelGap);
        const double vx = x + labelWidth + labelGap;
        const double hv = flow(painter, device, c.valueFont, c.value, QPointF(vx, y), columnWidth - labelWidth - labelGap);
        return std::max(hl, hv);
    };

    if (painter) {
        painter->setPen(QPen(Qt::black, RuleWidthMm * px));
    }
    double y = margins_.top() * px;
    for (const Row &r : rows_) {
        switch (r.kind) {
        case Row::Centered:
            y += flow(painter, device, r.font, r.text, QPointF(left, y), contentWidth, Qt::AlignHCenter);
            break;
        case Row::Paragraph:
            y += flow(painter, device, r.font, r.text, QPointF(left, y), contentWidth);
            break;
        case Row::Rule:
            // A rule takes one gap above and one below, 2.4 mm in all, and gets no row gap after
            // it.
            y += RuleGapMm * px;
            if (painter)
                painter->drawLine(QPointF(left, y), QPointF(left + contentWidth, y));
            y += RuleGapMm * px;
            break;
        case Row::Field:
            y += cell(r.left, left, fieldLabels, contentWidth, y);
            break;
        case Row::Pair: {
            const double ls = left + r.leftStart * px;
            const double rs = left + r.rightStart * px;
            // The left cell's column ends one label gap before the right column starts, so the two
            // values cannot touch.
            const double hl = cell(r.left, ls, pairLeftLabels, rs - ls - labelGap, y);
            const double hr = cell(r.right, rs, pairRightLabels, left + contentWidth - rs, y);
            y += std::max(hl, hr);
            break;
        }
        }
        if (r.kind != Row::Rule)
            y += RowGapMm * px;
    }
    // The height in millimetres includes the bottom margin. paint computes it too but ignores it.
    return y / px + margins_.bottom();
}
