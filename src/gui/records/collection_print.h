#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// The operator collection report as printed: A4 portrait, 15 mm margins; the title,
// the summary with its total, the detail rows, and on every page the time the
// report was prepared and the page number. Rows are read when a page is drawn, so a
// long report holds no copy of them.
struct CollectionPrint {
    QString startText;                    // after "开始日期："
    QString endText;                      // after "结束日期："
    QString total;                        // empty when the total is empty
    QDateTime prepared;

    struct SummaryLine {
        QString handler, amount;
    };
    int summaryCount = 0;
    std::function<SummaryLine(int)> summaryAt;
    struct DetailLine {
        QString amount, handler, category, date, time, remark;
    };
    int detailCount = 0;
    std::function<DetailLine(int)> detailAt;
};

// The pages of one print, laid out for one device (fonts measure per device).
class CollectionPages {
public:
    CollectionPages(const CollectionPrint &data, QPaintDevice *device);
    ~CollectionPages();

    int pageCount() const;
    // Draws every page; the painter is on the device the pages were laid out for.
    void paint(QPainter &painter, QPagedPaintDevice *device) const;

private:
    struct Layout;
    std::unique_ptr<Layout> d_;
};
