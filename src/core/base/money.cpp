#include "core/base/money.h"

namespace {
std::optional<Money> held(bool overflowed, qint64 units)
{
    const Money m = Money::fromUnits(units);
    if (overflowed || !m.inRange())
        return std::nullopt;
    return m;
}
} // namespace

std::optional<Money> Money::add(Money a, Money b)
{
    qint64 r = 0;
    const bool o = __builtin_add_overflow(a.v_, b.v_, &r);
    return held(o, r);
}

std::optional<Money> Money::subtract(Money a, Money b)
{
    qint64 r = 0;
    const bool o = __builtin_sub_overflow(a.v_, b.v_, &r);
    return held(o, r);
}

std::optional<Money> Money::multiply(Money a, qint64 n)
{
    qint64 r = 0;
    const bool o = __builtin_mul_overflow(a.v_, n, &r);
    return held(o, r);
}

std::optional<Money> Money::parse(const QString &text)
{
    int i = 0;
    const int n = text.size();
    bool negative = false;
    if (i < n && text[i] == u'-') {
        negative = true;
        ++i;
    }
    qint64 whole = 0;
    qint64 frac = 0;
    int wholeDigits = 0;
    int significant = 0;   // whole digits after leading zeros
    int fracDigits = 0;
    bool dot = false;
    // Twelve whole digits are more than any shop takes, and keep every sum of
    // amounts far from the end of 64 bits.
    constexpr int MaxWholeDigits = 12;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (dot)
                return std::nullopt;
            dot = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c.unicode() - u'0';
        if (dot) {
            if (++fracDigits > 4)
                return std::nullopt;
            frac = frac * 10 + d;
        } else {
            whole = whole * 10 + d;
            ++wholeDigits;
            if (whole > 0 && ++significant > MaxWholeDigits)
                return std::nullopt;
        }
    }
    if (wholeDigits + fracDigits == 0)
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    const qint64 units = whole * Scale + frac;
    return fromUnits(negative ? -units : units);
}

QString Money::toFixed(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const bool negative = v_ < 0;
    // Round half away from zero to the wanted decimals. The magnitude is unsigned, so
    // even a value far outside the range (one read for an error text) is shown right.
    quint64 a = negative ? 0 - quint64(v_) : quint64(v_);
    quint64 step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    a = (a + step / 2) / step * step;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const QString frac = QString::number(a % Scale).rightJustified(4, u'0');
        s += u'.' + frac.left(decimals);
    }
    if (negative && a != 0)
        s.prepend(u'-');
    return s;
}

QString Money::toString() const
{
    QString s = toFixed(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}
