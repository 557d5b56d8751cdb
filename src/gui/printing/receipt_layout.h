#pragma once

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QString>

class QPaintDevice;
class QPainter;

// A roll-paper page: fixed width, and as long as its content needs.
// Everything is laid out top to bottom; positions are in millimetres.
class ReceiptLayout {
public:
    ReceiptLayout(double widthMm, QMarginsF marginsMm);

    // A label and its value; the value wraps inside its own column.
    struct Cell {
        QString label;
        QFont labelFont;
        QString value;
        QFont valueFont;
    };

    void centered(const QFont &font, const QString &text);
    void rule();
    void field(const Cell &cell);
    // Two cells on one row; the column starts are measured from the left margin.
    void pair(const Cell &left, const Cell &right, double leftStartMm, double rightStartMm);
    void paragraph(const QFont &font, const QString &text);

    double widthMm() const { return width_; }
    // The page length the content needs on this device (fonts measure per device).
    double heightMm(QPaintDevice *device) const;
    // Draws onto a page of widthMm() x heightMm(); the painter is on `device`.
    void paint(QPainter &painter, QPaintDevice *device) const;

private:
    struct Row {
        enum Kind { Centered, Rule, Field, Pair, Paragraph } kind;
        Cell left{};
        Cell right{};
        double leftStart = 0;
        double rightStart = 0;
        QFont font{};
        QString text{};
    };
    double layoutRows(QPainter *painter, QPaintDevice *device) const;

    double width_;
    QMarginsF margins_;
    QList<Row> rows_;
};

// The print fonts. Receipts give the character height in pixels at 96 dots per
// inch; reports give points.
namespace receipt_fonts {
QFont kai(int px, bool bold);    // 楷体_GB2312
QFont song(int px);              // 宋体
QFont hei(int px);               // 黑体
QFont kaiPt(double pt, bool bold = false);
QFont songPt(double pt, bool bold = false);
QFont heiPt(double pt, bool bold = false);
} // namespace receipt_fonts
