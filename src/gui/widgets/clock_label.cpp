#include "gui/widgets/clock_label.h"

#include "core/base/dates.h"

#include <QTimerEvent>

ClockLabel::ClockLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    refresh();
    // Several ticks a second keep the shown second close to the real one.
    timer_.start(250, this);
}

QString ClockLabel::textFor(const QDateTime &at)
{
    return dates::longDate(at.date()) + u' ' + dates::longTime(at.time());
}

void ClockLabel::refresh()
{
    const QString now = textFor(QDateTime::currentDateTime());
    if (now != text())
        setText(now);
}

void ClockLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timer_.timerId())
        refresh();
    else
        QLabel::timerEvent(event);
}
