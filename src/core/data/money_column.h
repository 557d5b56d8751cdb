#pragma once

#include "core/base/money.h"

#include <QtGlobal>

// Money as a column holds it: an INTEGER count of ten-thousandths within Money's range.
namespace money_column {

// The value to bind for a money column; throws DbError when it is out of range, so a
// value no window could type never reaches the file.
qlonglong bind(Money m);

// Bounds a balance must lie within so that adding delta keeps it in range
// (both are plain integers: a statement compares without arithmetic that could overflow).
struct Bounds {
    qlonglong low, high;
};
Bounds beforeAdding(Money delta);

} // namespace money_column
