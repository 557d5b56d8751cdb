#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Dates live in the store as ISO text (YYYY-MM-DD), times as HH:MM:SS;
// people see the workstation's own formats.
namespace dates {

QString toStore(const QDate &d);
QDate fromStore(const QString &s);
QString timeToStore(const QTime &t);
QTime timeFromStore(const QString &s);

QString shortDate(const QDate &d);   // the workstation's short date format
QString longDate(const QDate &d);
QString longTime(const QTime &t);
QString fileDay(const QDate &d);     // "yyyy-MM-dd", used in file names

} // namespace dates
