/*
 * Draws a help picture of a spreadsheet window's lower-left corner and shows it under one line of
 * blue text in a fixed-size dialog. SheetTabPicture paints everything itself in its own 420-wide
 * coordinates and stretches them to the size its layout gives it. Tgongzuobiao only builds the
 * label and the picture and stacks them, with no slots or state.
 */
#include "gui/import/tgongzuobiao.h"

#include "gui/widgets/form.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

Tgongzuobiao *gongzuobiao = nullptr;

namespace {
// The picture's own coordinates; painting scales them to the frame.
constexpr qreal Width = 420;
constexpr qreal HeaderWidth = 40;
constexpr qreal RowHeight = 19;
constexpr int FirstRow = 18;
constexpr int LastRow = 30;
// Height of the cell area: 13 rows (18 to 30) of 19 each, so 247. The tab bar starts there, and
// Height comes to 247 + 22 + 6 = 275.
constexpr qreal TabsTop = RowHeight * (LastRow - FirstRow + 1);
constexpr qreal TabHeight = 22;
constexpr qreal Height = TabsTop + TabHeight + 6;
} // namespace

SheetTabPicture::SheetTabPicture(QWidget *parent) : QWidget(parent)
{
    // The minimum is the picture's own size, so the scale factors in paintEvent never drop below
    // 1.
    setMinimumSize(int(Width), int(Height));
    setAccessibleName(QStringLiteral("工作表名示意图"));
}

void SheetTabPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so a frame of another shape stretches the picture rather
    // than leaving margins.
    p.scale(width() / Width, height() / Height);
    p.fillRect(QRectF(0, 0, Width, Height), Qt::white);

    // Cells with their grid, and the row numbers down the left.
    const QColor grid(0xd4, 0xd4, 0xd4);
    const QColor header(0xe9, 0xe9, 0xe9);
    p.fillRect(QRectF(0, 0, HeaderWidth, TabsTop), header);
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    for (int r = FirstRow; r <= LastRow; ++r) {
        const qreal y = (r - FirstRow) * RowHeight;
        p.setPen(grid);
        p.drawLine(QPointF(0, y + RowHeight), QPointF(Width, y + RowHeight));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y, HeaderWidth - 4, RowHeight), Qt::AlignRight | Qt::AlignVCenter, QString::number(r));
    }
    p.setPen(grid);
    for (qreal x = HeaderWidth; x < Width; x += 76)
        p.drawLine(QPointF(x, 0), QPointF(x, TabsTop));

    // The tab bar: scroll arrows, then the sheets, the first one chosen.
    const qreal tabsHeight = Height - TabsTop;
    p.fillRect(QRectF(0, TabsTop, Width, tabsHeight), header);
    p.setPen(Qt::gray);
    p.drawLine(QPointF(0, TabsTop), QPointF(Width, TabsTop));
    p.setBrush(Qt::darkGray);
    p.setPen(Qt::NoPen);
    const qreal mid = TabsTop + TabHeight / 2;
    // Two 8-by-12 triangles at x = 10 and 28, centred on the tab bar's middle at y = 258; the
    // first points left and the second right.
    for (int i = 0; i < 2; ++i) {
        const qreal x = 10 + i * 18;
        QPolygonF arrow;
        if (i == 0)
            arrow << QPointF(x + 8, mid - 6) << QPointF(x, mid) << QPointF(x + 8, mid + 6);
        else
            arrow << QPointF(x, mid - 6) << QPointF(x + 8, mid) << QPointF(x, mid + 6);
        p.drawPolygon(arrow);
    }
    const QStringList sheets = {QStringLiteral("sheet1"), QStringLiteral("sheet2"), QStringLiteral("sheet3")};
    qreal x = 50;
    QFont tabFont = font();
    tabFont.setPixelSize(13);
    QRectF first;
    for (int i = 0; i < sheets.size(); ++i) {
        const QRectF tab(x, TabsTop, 70, TabHeight);
        if (i == 0)
            first = tab;
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(i == 0 ? QColor(Qt::white) : header);
        p.drawRect(tab);
        tabFont.setBold(i == 0);
        p.setFont(tabFont);
        p.setPen(Qt::black);
        p.drawText(tab, Qt::AlignCenter, sheets[i]);
        // Tabs are 70 wide with a gap of 4, so they start at 50, 124 and 198.
        x += 74;
    }

    // The red arrow at the chosen sheet's name.
    const QPointF tip(first.center().x() + 8, first.top() - 2);
    const QPointF tail(tip.x() + 150, tip.y() - 110);
    p.setPen(QPen(Qt::red, 5, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 12 right and 9 up of the tip, so its round cap stays inside the filled head
    // instead of poking past the point.
    p.drawLine(tail, tip + QPointF(12, -9));
    QPainterPath head;
    const QLineF along(tip, tail);
    // QLineF::angle and fromPolar share one angle convention, so the two 26-unit sides lean 25
    // degrees either way of the line toward the tail, and the head points at the tip.
    const QLineF side1 = QLineF::fromPolar(26, along.angle() + 25).translated(tip);
    const QLineF side2 = QLineF::fromPolar(26, along.angle() - 25).translated(tip);
    head.moveTo(tip);
    head.lineTo(side1.p2());
    head.lineTo(side2.p2());
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawPath(head);
}

Tgongzuobiao::Tgongzuobiao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gongzuobiao"));
    setWindowTitle(QStringLiteral("什么是工作表名？"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setFixedSize(460, 340);
    Label1 = ui::label(this, "Label1", QStringLiteral("打开EXCEL表格文件，表格左下角显示的就是工作表名，如下图："));
    Label1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Label1->setWordWrap(true);
    Image1 = new SheetTabPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Image1, 1);
}
