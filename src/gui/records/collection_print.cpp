/*
 * Paginates and draws the operators' collection report on A4: a title, a summary table with its
 * total, and a detail table. The constructor measures the fonts on the target device and flattens
 * the report into lines: one per heading, title row or table row. It then splits those lines into
 * pages by their heights. paint draws each page's lines from the top margin down, then a footer
 * with the preparation time and the page number. Layout holds the shared measurements and draws
 * single lines, reading rows from CollectionPrint by index.
 */
#include "gui/records/collection_print.h"

#include "core/base/dates.h"
#include "gui/printing/receipt_layout.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <vector>

namespace {

constexpr double PageWidthMm = 210;
constexpr double PageHeightMm = 297;
constexpr double MarginMm = 15;
// Content stops this band above the bottom margin; the footer text sits inside the band.
constexpr double FooterMm = 8;        // the page footer's band at the bottom of the usable height
constexpr double CellPadMm = 1;       // left and right of a cell's text
constexpr double CellRiseMm = 0.6;    // above and below it
constexpr double RuleMm = 0.2;

// The summary widths add up to 176.7 mm and the detail widths to 177 mm. Both fit inside the 180
// mm between the 15 mm margins.
const QList<double> SummaryWidths = {9.5, 79.1, 88.1};
const QList<double> DetailWidths = {9.5, 25.4, 28.6, 25.4, 28.3, 29.1, 30.7};

// The lines of the report, top to bottom; a row line carries the row's index.
enum class Kind : quint8 { Title, SummaryCaption, SummaryTitles, SummaryRow, SummaryTotal, DetailCaption, DetailTitles, DetailRow };
// row is the index into the summary or detail rows. It is 0 and unused for every other kind.
struct Line {
    Kind kind;
    int row;
};

} // namespace

struct CollectionPages::Layout {
    const CollectionPrint &data;
    QPaintDevice *device;
    double px;                                           // device pixels per millimetre
    QFont title = receipt_fonts::kaiPt(16, true);
    QFont caption = receipt_fonts::songPt(14, true);
    QFont dateLabel = receipt_fonts::heiPt(10, true);
    QFont dateText = receipt_fonts::songPt(10, true);
    QFont body = receipt_fonts::songPt(10);
    QString prepared;
    double titleHeight, captionHeight, rowHeight;
    std::vector<Line> lines;
    std::vector<size_t> pageStarts;                      // index of each page's first line

    // px comes from the vertical DPI and is used for horizontal sizes as well.
    Layout(const CollectionPrint &d, QPaintDevice *dev) : data(d), device(dev), px(dev->logicalDpiY() / 25.4) {}

    double lineHeight(const QFont &f) const { return QFontMetricsF(f, device).height(); }
    double mm(double v) const { return v * px; }

    double height(Kind k) const
    {
        switch (k) {
        case Kind::Title:
            return titleHeight;
        case Kind::SummaryCaption:
        case Kind::DetailCaption:
            return captionHeight;
        default:
            return rowHeight;
        }
    }

    // Each cell is boxed and its text centred. A text too wide for the cell is cut with an
    // ellipsis at the right, so every row keeps one fixed height. A missing text gives an empty
    // cell through value(i).
    void ruledRow(QPainter &p, double top, const QList<double> &widths, const QStringList &texts) const
    {
        double x = mm(MarginMm);
        p.setFont(body);
        const QFontMetricsF fm(body, device);
        for (int i = 0; i < widths.size(); ++i) {
            const QRectF cell(x, top, mm(widths[i]), rowHeight);
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(mm(CellPadMm), 0, -mm(CellPadMm), 0);
            p.drawText(inner, Qt::AlignCenter, fm.elidedText(texts.value(i), Qt::ElideRight, inner.width()));
            x += mm(widths[i]);
        }
    }

    void captionText(QPainter &p, double top, const QString &text) const
    {
        p.setFont(caption);
        // The caption sits in the first 60 mm of the line. The summary caption's dates start at 70
        // mm and 125 mm from the margin.
        p.drawText(QRectF(mm(MarginMm), top, mm(60), captionHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    void labelled(QPainter &p, double top, double xMm, const QString &label, const QString &value) const
    {
        p.setFont(dateLabel);
        const double w = QFontMetricsF(dateLabel, device).horizontalAdvance(label);
        p.drawText(QRectF(mm(xMm), top, w + 1, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.setFont(dateText);
        // The value starts right after the label's measured width, with no gap between them.
        p.drawText(QRectF(mm(xMm) + w, top, mm(45), captionHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
    }

    void draw(QPainter &p, double top, const Line &line) const
    {
        switch (line.kind) {
        case Kind::Title:
            p.setFont(title);
            p.drawText(QRectF(0, top, mm(PageWidthMm), titleHeight), Qt::AlignCenter, QStringLiteral("操作人员收款报表"));
            break;
        case Kind::SummaryCaption:
            captionText(p, top, QStringLiteral("汇总报表"));
            // xMm is measured from the page edge, so these labels start at 85 mm and 140 mm.
            labelled(p, top, MarginMm + 70, QStringLiteral("开始日期："), data.startText);
            labelled(p, top, MarginMm + 125, QStringLiteral("结束日期："), data.endText);
            break;
        case Kind::SummaryTitles:
            ruledRow(p, top, SummaryWidths, {QStringLiteral("序号"), QStringLiteral("操作人员"), QStringLiteral("金额")});
            break;
        case Kind::SummaryRow: {
            const CollectionPrint::SummaryLine r = data.summaryAt(line.row);
            // The row number shown starts at 1, not at the row index.
            ruledRow(p, top, SummaryWidths, {QString::number(line.row + 1), r.handler, r.amount});
            break;
        }
        case Kind::SummaryTotal:
            ruledRow(p, top, SummaryWidths, {QString(), QStringLiteral("合计金额"), data.total});
            break;
        case Kind::DetailCaption:
            captionText(p, top, QStringLiteral("明细报表"));
            break;
        case Kind::DetailTitles:
            ruledRow(p, top, DetailWidths,
                     {QStringLiteral("序号"), QStringLiteral("金额"), QStringLiteral("操作人员"), QStringLiteral("类别"),
                      QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("备注")});
            break;
        case Kind::DetailRow: {
            const CollectionPrint::DetailLine r = data.detailAt(line.row);
            ruledRow(p, top, DetailWidths,
                     {QString::number(line.row + 1), r.amount, r.handler, r.category, r.date, r.time, r.remark});
            break;
        }
        }
    }
};

CollectionPages::CollectionPages(const CollectionPrint &data, QPaintDevice *device)
    : d_(std::make_unique<Layout>(data, device))
{
    Layout &l = *d_;
    l.prepared = dates::shortDate(data.prepared.date()) + u' ' + data.prepared.time().toString(QStringLiteral("HH:mm:ss"));
    // Each height is its font's line height plus padding. The title gets 4 mm, captions 2 mm, and
    // table rows 0.6 mm above and 0.6 mm below.
    l.titleHeight = l.lineHeight(l.title) + l.mm(4);
    l.captionHeight = std::max(l.lineHeight(l.caption), l.lineHeight(l.dateLabel)) + l.mm(2);
    l.rowHeight = l.lineHeight(l.body) + l.mm(2 * CellRiseMm);

    l.lines.reserve(size_t(data.summaryCount) + size_t(data.detailCount) + 7);
    l.lines.push_back({Kind::Title, 0});
    l.lines.push_back({Kind::SummaryCaption, 0});
    l.lines.push_back({Kind::SummaryTitles, 0});
    // A count of zero leaves that table with only its caption, title row and, for the summary, the
    // total.
    for (int i = 0; i < data.summaryCount; ++i)
        l.lines.push_back({Kind::SummaryRow, i});
    l.lines.push_back({Kind::SummaryTotal, 0});
    l.lines.push_back({Kind::DetailCaption, 0});
    l.lines.push_back({Kind::DetailTitles, 0});
    for (int i = 0; i < data.detailCount; ++i)
        l.lines.push_back({Kind::DetailRow, i});

    // A line that doesn't fit below the last one starts the next page.
    const double top = l.mm(MarginMm);
    // Content may run from 15 mm to 274 mm from the top (297 − 15 − 8), which is 259 mm per page.
    const double bottom = l.mm(PageHeightMm - MarginMm - FooterMm);
    double y = top;
    l.pageStarts.push_back(0);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const double h = l.height(l.lines[i].kind);
        // If the running height is at 270 mm and a 5.5 mm row follows, 275.5 exceeds 274, so the
        // row starts a new page at 15 mm. The second condition places a line that opens a page
        // even when it is taller than the page. A page therefore never stays empty, and no index
        // is pushed twice.
        if (y + h > bottom && l.pageStarts.back() != i) {
            l.pageStarts.push_back(i);
            y = top;
        }
        y += h;
    }
}

CollectionPages::~CollectionPages() = default;

int CollectionPages::pageCount() const { return int(d_->pageStarts.size()); }

void CollectionPages::paint(QPainter &painter, QPagedPaintDevice *device) const
{
    const Layout &l = *d_;
    QPen pen(Qt::black);
    pen.setWidthF(l.mm(RuleMm));
    const int count = pageCount();
    for (int page = 0; page < count; ++page) {
        // Every page but the first is started on the device before its lines are drawn.
        if (page > 0)
            device->newPage();
        // The pen is set again at each page start; drawing the lines changes only the font.
        painter.setPen(pen);
        // A page ends where the next page starts; the last page ends at the last line.
        const size_t end = page + 1 < count ? l.pageStarts[size_t(page) + 1] : l.lines.size();
        double y = l.mm(MarginMm);
        for (size_t i = l.pageStarts[size_t(page)]; i < end; ++i) {
            l.draw(painter, y, l.lines[i]);
            y += l.height(l.lines[i].kind);
        }
        // Page footer: when prepared at the left, the page number at the right.
        const QRectF footer(l.mm(MarginMm), l.mm(PageHeightMm - MarginMm - FooterMm) + l.mm(2),
                            l.mm(PageWidthMm - 2 * MarginMm), l.mm(FooterMm) - l.mm(2));
        painter.setFont(l.body);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, l.prepared);
        // The page number reads, for example, "2 of 5".
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 of %2").arg(page + 1).arg(count));
    }
}
