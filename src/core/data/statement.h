#pragma once

#include "core/data/row_order.h"

#include <QString>
#include <QVariantList>

// A statement put together from fixed pieces, with the values bound to its "?"s in order.
struct Statement {
    QString sql;
    QVariantList params{};
    // The order a list's rows are put in once loaded, in place of an ORDER BY (Query::open).
    RowOrder order{};

    // Each piece starts on a line of its own, so pieces never run into each other.
    Statement &append(const QString &piece, const QVariantList &values = {})
    {
        sql += u'\n' + piece;
        params += values;
        return *this;
    }
};
