#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// Every row of a table as column → value, in insertion order (for checking
// exactly what an operation wrote, column by column).
QList<QVariantMap> tableRows(const QString &table);
// A snapshot of the three business tables, to show that a refused operation wrote nothing.
QString businessSnapshot();

// Stands for the time of writing in an expected row: any valid "HH:MM:SS".
inline const QString AnyTime = QStringLiteral("<time of writing>");
// Compares every column of every row of a table with the expected rows, in order;
// gives what differs (empty when nothing does).
QString rowsDiffer(const QString &table, const QList<QVariantMap> &expected);
