/*
 * Converts dates and times between the stored ISO text and QDate/QTime. It formats them for
 * display in locale(), which is the system locale when that is Chinese and zh_CN otherwise.
 */
#include "core/base/dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace dates {

QString toStore(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Only the first ten characters are read, so a stored value with a time after the date still
// parses as its date.
QDate fromStore(const QString &s) { return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")); }
QString timeToStore(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }
QTime timeFromStore(const QString &s) { return QTime::fromString(s, QStringLiteral("HH:mm:ss")); }

QLocale locale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::Chinese)
        return system;
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

QString shortDate(const QDate &d) { return locale().toString(d, QLocale::ShortFormat); }
QString longDate(const QDate &d) { return locale().toString(d, QLocale::LongFormat); }
QString longTime(const QTime &t)
{
    // The long format ends in the time zone's name, which nobody reads on a receipt or a clock.
    const QLocale l = locale();
    QString format = l.timeFormat(QLocale::LongFormat);
    // Removes a trailing or leading run of 't' (the zone) with its spaces; for example "HH:mm:ss
    // t" becomes "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return l.toString(t, format);
}
QString fileDay(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace dates
