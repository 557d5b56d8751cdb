#include "ui/clock_label.h"

#include "core/dates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimerEvent>

namespace {
// The workstation's long time without the time zone, which a desk clock doesn't show.
QString timeWithoutZone(const QTime &t)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return QLocale::system().toString(t, format);
}
} // namespace

ClockLabel::ClockLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    refresh();
    // Several ticks a second keep the shown second close to the real one.
    timer_.start(250, this);
}

QString ClockLabel::textFor(const QDateTime &at)
{
    return dates::longDate(at.date()) + u' ' + timeWithoutZone(at.time());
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
