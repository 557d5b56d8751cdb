#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// Every row of a table as column → value, in insertion order (for checking
// exactly what an operation wrote, column by column).
QList<QVariantMap> tableRows(const QString &table);
// A snapshot of the three business tables, to show that a refused operation wrote nothing.
QString businessSnapshot();
