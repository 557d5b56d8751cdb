#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class QLocale;

// Dates live in the store as ISO text (YYYY-MM-DD), times as HH:MM:SS;
// people see the workstation's own formats when it speaks Chinese, and those of
// zh_CN when it doesn't (the program only speaks Chinese).
namespace dates {

QLocale locale();

QString toStore(const QDate &d);
QDate fromStore(const QString &s);
QString timeToStore(const QTime &t);
QTime timeFromStore(const QString &s);

QString shortDate(const QDate &d);   // the short date format of locale()
QString longDate(const QDate &d);
QString longTime(const QTime &t);
QString fileDay(const QDate &d);     // "yyyy-MM-dd", used in file names

} // namespace dates
