#pragma once

#include "core/base/money.h"

#include <optional>

// The exact sum of many amounts (a list's footer, a report's total). It adds in a
// range far wider than Money's, so the result never depends on the order of the
// amounts; only the total has to fit in Money's range, otherwise there is none.
class MoneyTotal {
public:
    void add(Money m) { sum_ += m.units(); }
    void add(qint64 units) { sum_ += units; }
    std::optional<Money> value() const
    {
        if (sum_ < -Money::MaxUnits || sum_ > Money::MaxUnits)
            return std::nullopt;
        return Money::fromUnits(qint64(sum_));
    }

private:
    __int128 sum_ = 0;   // 2^63 amounts of any size fit
};
