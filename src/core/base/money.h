#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// An exact amount of money: a count of ten-thousandths. Never floating point.
class Money {
public:
    static constexpr qint64 Scale = 10000;
    // The one range of every amount and balance: what an amount may be typed as,
    // stored, read and compared as (twelve whole digits, four decimals, either sign).
    static constexpr qint64 MaxUnits = 9'999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { Money m; m.v_ = tenThousandths; return m; }
    static constexpr Money fromWhole(qint64 whole) { return fromUnits(whole * Scale); }

    // Strict parse of an amount as typed: optional leading "-", digits, at most one ".",
    // at most four decimals, at least one digit, at most twelve whole digits
    // (leading zeros aside). Anything else gives nothing.
    static std::optional<Money> parse(const QString &text);

    static constexpr Money max() { return fromUnits(MaxUnits); }
    static constexpr Money min() { return fromUnits(-MaxUnits); }
    constexpr bool inRange() const { return v_ >= -MaxUnits && v_ <= MaxUnits; }

    // Arithmetic that stays in the range: nothing when the exact result would leave it.
    static std::optional<Money> add(Money a, Money b);
    static std::optional<Money> subtract(Money a, Money b);
    static std::optional<Money> multiply(Money a, qint64 n);

    qint64 units() const { return v_; }
    bool isZero() const { return v_ == 0; }
    bool isNegative() const { return v_ < 0; }

    // Shortest decimal text: "100", "45.5", "0.1", "-3".
    QString toString() const;
    // Fixed number of decimals (0..4), for printed amounts such as "100.00".
    QString toFixed(int decimals) const;

    friend constexpr Money operator+(Money a, Money b) { return fromUnits(a.v_ + b.v_); }
    friend constexpr Money operator-(Money a, Money b) { return fromUnits(a.v_ - b.v_); }
    friend constexpr Money operator-(Money a) { return fromUnits(-a.v_); }
    friend constexpr Money operator*(Money a, qint64 n) { return fromUnits(a.v_ * n); }
    Money &operator+=(Money o) { v_ += o.v_; return *this; }
    Money &operator-=(Money o) { v_ -= o.v_; return *this; }
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    qint64 v_ = 0;
};
