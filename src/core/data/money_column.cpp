#include "core/data/money_column.h"

#include "core/data/db_error.h"

namespace money_column {

qlonglong bind(Money m)
{
    if (!m.inRange())
        throw DbError(QStringLiteral("金额超出允许的范围（整数最多12位，小数最多4位）！"));
    return m.units();
}

Bounds beforeAdding(Money delta)
{
    const qlonglong d = bind(delta);
    // |d| is at most MaxUnits, so neither bound leaves 64 bits.
    return {-Money::MaxUnits - d, Money::MaxUnits - d};
}

} // namespace money_column
