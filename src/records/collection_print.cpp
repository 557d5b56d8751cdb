/*
 * Lays out the operator collection report once for one device and later paints it page by page.
 * The constructor turns the report into bands, each a fixed height in device pixels plus a draw
 * function. The bands go in this order: title, summary caption with the date range, summary
 * header, rows and total, detail caption, detail header and rows. paginate then splits the bands
 * into pages. paint replays each page's bands from the top margin and adds a footer with the
 * preparation time and the page count. The bands capture the Layout, which d_ owns for the
 * object's lifetime, so the drawing functions stay valid until the destructor.
 */
#include "records/collection_print.h"

#include "core/dates.h"
#include "transactions/receipt_layout.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <functional>
#include <vector>

namespace {

constexpr double PageWidthMm = 210;
constexpr double PageHeightMm = 297;
constexpr double MarginMm = 15;
// paginate keeps bands above this band, and paint draws the footer inside it.
constexpr double FooterMm = 8;        // the page footer's band at the bottom of the usable height
constexpr double CellPadMm = 1;      // left and right of a cell's text
constexpr double CellRiseMm = 0.6;   // above and below it
constexpr double RuleMm = 0.2;

// Both width lists fit the 180 mm between the margins: 176.7 mm for the summary and 177 mm for the
// detail.
const QList<double> SummaryWidths = {9.5, 79.1, 88.1};
const QList<double> DetailWidths = {9.5, 25.4, 28.6, 25.4, 28.3, 29.1, 30.7};

} // namespace

struct CollectionPages::Layout {
    struct Band {
        double height;                                   // device pixels
        std::function<void(QPainter &, double top)> draw;
    };

    QPaintDevice *device;
    // At 96 dpi this is 96/25.4 ≈ 3.78 pixels per millimetre.
    double px;                                           // device pixels per millimetre
    QFont title = receipt_fonts::kaiPt(16, true);
    QFont caption = receipt_fonts::songPt(14, true);
    QFont dateLabel = receipt_fonts::heiPt(10, true);
    QFont dateText = receipt_fonts::songPt(10, true);
    QFont body = receipt_fonts::songPt(10);
    QString prepared;
    // Each inner vector holds, in order, the bands of one page.
    std::vector<std::vector<Band>> pages;

    double lineHeight(const QFont &f) const { return QFontMetricsF(f, device).height(); }
    double mm(double v) const { return v * px; }

    Band ruledRow(const QList<double> &widths, const QStringList &texts)
    {
        // The row is one body line tall plus 0.6 mm above and below.
        const double h = lineHeight(body) + mm(2 * CellRiseMm);
        // The widths and texts are copied into the band. Each cell is boxed and its text centred,
        // with the text elided at the right to fit the padded width. value(i) gives an empty text
        // for a missing cell.
        return {h, [this, widths, texts, h](QPainter &p, double top) {
                    double x = mm(MarginMm);
                    p.setFont(body);
                    const QFontMetricsF fm(body, device);
                    for (int i = 0; i < widths.size(); ++i) {
                        const QRectF cell(x, top, mm(widths[i]), h);
                        p.drawRect(cell);
                        const QRectF inner = cell.adjusted(mm(CellPadMm), 0, -mm(CellPadMm), 0);
                        p.drawText(inner, Qt::AlignCenter, fm.elidedText(texts.value(i), Qt::ElideRight, inner.width()));
                        x += mm(widths[i]);
                    }
                }};
    }

    Band captionLine(const QString &text, std::function<void(QPainter &, double top, double h)> more = {})
    {
        // The height takes the taller of the caption and date-label fonts, so any date labels
        // drawn by more fit in the same line.
        const double h = std::max(lineHeight(caption), lineHeight(dateLabel)) + mm(2);
        return {h, [this, text, h, more](QPainter &p, double top) {
                    p.setFont(caption);
                    p.drawText(QRectF(mm(MarginMm), top, mm(60), h), Qt::AlignLeft | Qt::AlignVCenter, text);
                    if (more)
                        more(p, top, h);
                }};
    }

    // Fills pages greedily in band order. A band that would pass the bottom starts a new page.
    void paginate(const std::vector<Band> &bands)
    {
        const double top = mm(MarginMm);
        // 297 - 15 - 8 = 274 mm, so bands occupy 15 to 274 mm.
        const double bottom = mm(PageHeightMm - MarginMm - FooterMm);
        pages.emplace_back();
        double y = top;
        for (const Band &b : bands) {
            // The emptiness check puts a band taller than a whole page alone on its own page
            // instead of starting pages forever.
            if (y + b.height > bottom && !pages.back().empty()) {
                pages.emplace_back();
                y = top;
            }
            pages.back().push_back(b);
            y += b.height;
        }
    }
};

CollectionPages::CollectionPages(const CollectionPrint &data, QPaintDevice *device) : d_(new Layout)
{
    Layout &l = *d_;
    l.device = device;
    l.px = device->logicalDpiY() / 25.4;
    l.prepared = dates::shortDate(data.prepared.date()) + u' ' + data.prepared.time().toString(QStringLiteral("HH:mm:ss"));

    std::vector<Layout::Band> bands;
    const double titleHeight = l.lineHeight(l.title) + l.mm(4);
    // The title is centred across the full page width, not between the margins.
    bands.push_back({titleHeight, [&l, titleHeight](QPainter &p, double top) {
                         p.setFont(l.title);
                         p.drawText(QRectF(0, top, l.mm(PageWidthMm), titleHeight), Qt::AlignCenter,
                                    QStringLiteral("操作人员收款报表"));
                     }});
    const QString start = data.startText, end = data.endText;
    // The two labelled dates start at 85 mm and 140 mm from the page's left edge. Each value
    // follows right after its label's measured width.
    bands.push_back(l.captionLine(QStringLiteral("汇总报表"), [&l, start, end](QPainter &p, double top, double h) {
        auto labelled = [&](double xMm, const QString &label, const QString &value) {
            p.setFont(l.dateLabel);
            const double w = QFontMetricsF(l.dateLabel, l.device).horizontalAdvance(label);
            // The extra pixel of width keeps the measured label from being clipped.
            p.drawText(QRectF(l.mm(xMm), top, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, label);
            p.setFont(l.dateText);
            p.drawText(QRectF(l.mm(xMm) + w, top, l.mm(45), h), Qt::AlignLeft | Qt::AlignVCenter, value);
        };
        labelled(MarginMm + 70, QStringLiteral("开始日期："), start);
        labelled(MarginMm + 125, QStringLiteral("结束日期："), end);
    }));
    bands.push_back(l.ruledRow(SummaryWidths, {QStringLiteral("序号"), QStringLiteral("操作人员"), QStringLiteral("金额")}));
    // The serial numbers start at 1, and the detail rows count again from 1.
    for (int i = 0; i < data.summary.size(); ++i)
        bands.push_back(l.ruledRow(SummaryWidths, {QString::number(i + 1), data.summary[i].handler, data.summary[i].amount}));
    // The total row has an empty serial cell.
    bands.push_back(l.ruledRow(SummaryWidths, {QString(), QStringLiteral("合计金额"), data.total}));
    bands.push_back(l.captionLine(QStringLiteral("明细报表")));
    bands.push_back(l.ruledRow(DetailWidths, {QStringLiteral("序号"), QStringLiteral("金额"), QStringLiteral("操作人员"),
                                              QStringLiteral("类别"), QStringLiteral("日期"), QStringLiteral("时间"),
                                              QStringLiteral("备注")}));
    for (int i = 0; i < data.detail.size(); ++i) {
        const CollectionPrint::DetailLine &r = data.detail[i];
        bands.push_back(l.ruledRow(DetailWidths, {QString::number(i + 1), r.amount, r.handler, r.category, r.date,
                                                  r.time, r.remark}));
    }
    l.paginate(bands);
}

CollectionPages::~CollectionPages() { delete d_; }

// pageCount is always at least 1, because paginate starts one page even when there are no bands.
int CollectionPages::pageCount() const { return int(d_->pages.size()); }

void CollectionPages::paint(QPainter &painter, QPagedPaintDevice *device) const
{
    const Layout &l = *d_;
    QPen pen(Qt::black);
    // Every ruled cell border is drawn 0.2 mm wide.
    pen.setWidthF(l.mm(RuleMm));
    const int count = pageCount();
    for (int page = 0; page < count; ++page) {
        // A new page is requested only between pages, so the first page uses the page the device
        // already holds.
        if (page > 0)
            device->newPage();
        painter.setPen(pen);
        // The bands start at the top margin, the same value paginate used, so the split pages fit.
        double y = l.mm(MarginMm);
        for (const Layout::Band &b : l.pages[page]) {
            b.draw(painter, y);
            y += b.height;
        }
        // Page footer: when prepared at the left, the page number at the right.
        const QRectF footer(l.mm(MarginMm), l.mm(PageHeightMm - MarginMm - FooterMm) + l.mm(2),
                            l.mm(PageWidthMm - 2 * MarginMm), l.mm(FooterMm) - l.mm(2));
        // The footer spans from 276 to 282 mm, inside the reserved band and 2 mm below the last
        // possible band.
        painter.setFont(l.body);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, l.prepared);
        // Page numbers count from 1, for example "2 of 3".
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 of %2").arg(page + 1).arg(count));
    }
}
