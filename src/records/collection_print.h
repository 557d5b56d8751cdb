#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// The operator collection report as printed: A4 portrait, 15 mm margins; the title,
// the summary with its total, the detail rows, and on every page the time the
// report was prepared and the page number.
struct CollectionPrint {
    QString startText;                    // after "开始日期："
    QString endText;                      // after "结束日期："
    struct SummaryLine {
        QString handler, amount;
    };
    QList<SummaryLine> summary;
    QString total;                        // empty when the total is empty
    struct DetailLine {
        QString amount, handler, category, date, time, remark;
    };
    QList<DetailLine> detail;
    QDateTime prepared;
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
    Layout *d_;
};
