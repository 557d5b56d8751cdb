/*
 * Draws one line of text at a horizontal offset that a timer lowers by one pixel each step, and
 * moves the text back to the right edge once it has fully left on the left; the timer runs only
 * while the widget is visible and has text.
 */
#include "gui/widgets/marquee.h"

#include <QPainter>
#include <QTimerEvent>

Marquee::Marquee(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void Marquee::setText(const QString &text)
{
    text_ = text;
    // Each new text starts just beyond the right edge and scrolls in from there.
    offset_ = width();
    setAccessibleDescription(text);
    restartTimer();
    update();
}

void Marquee::setStepInterval(int ms)
{
    stepMs_ = qMax(1, ms);
    restartTimer();
}

QSize Marquee::sizeHint() const { return {preferredWidth_, fontMetrics().height() + 4}; }

void Marquee::restartTimer()
{
    // Only a visible, non-empty text needs the timer.
    if (isVisible() && !text_.isEmpty())
        timer_.start(stepMs_, this);
    else
        timer_.stop();
}

void Marquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartTimer();
}

void Marquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void Marquee::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    --offset_;
    // Gone off the left edge: enter again from the right.
    if (offset_ < -fontMetrics().horizontalAdvance(text_))
        offset_ = width();
    update();
}

void Marquee::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(QRect(offset_, 0, fontMetrics().horizontalAdvance(text_) + 1, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
}
