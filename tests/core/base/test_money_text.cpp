/*
 * Tests Money, the text helpers and the storage format of dates and times. Money is held as whole
 * units of one ten-thousandth, as the parse table shows: "100" gives 1000000 and "0.0001" gives 1.
 * Parse accepts an optional minus, digits and at most one dot with up to four decimals. Add,
 * subtract and multiply give an empty optional rather than a result outside ±MaxUnits. Trimming,
 * GBK length, Latin case folding and the ISO date and time texts are each checked by a few single
 * cases.
 */
#include "core/base/dates.h"
#include "core/base/money.h"
#include "core/base/text.h"

#include <QtTest>
#include <limits>

class MoneyTextTest : public QObject {
    Q_OBJECT
private slots:
    void parseAccepts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qlonglong>("units");
        QTest::newRow("whole") << "100" << 1000000LL;
        QTest::newRow("one decimal") << "45.5" << 455000LL;
        QTest::newRow("four decimals") << "0.0001" << 1LL;
        QTest::newRow("negative") << "-3.25" << -32500LL;
        QTest::newRow("leading dot") << ".5" << 5000LL;
        QTest::newRow("trailing dot") << "7." << 70000LL;
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("leading zeros") << "0000000000000012" << 120000LL;
        // Twelve whole digits and four decimals make sixteen digits of units; thirteen whole
        // digits, as in "1000000000000" below, are refused.
        QTest::newRow("twelve whole digits") << "999999999999.9999" << 9999999999999999LL;
    }
    void parseAccepts()
    {
        QFETCH(QString, input);
        QFETCH(qlonglong, units);
        const auto m = Money::parse(input);
        QVERIFY(m.has_value());
        QCOMPARE(m->units(), units);
    }

    void parseRefuses_data()
    {
        QTest::addColumn<QString>("input");
        // "922337203685477.9" times 10000 is 9223372036854779000, just above the 64-bit maximum
        // 9223372036854775807, so these texts must be refused instead of wrapping.
        for (const char *bad : {"", "-", ".", "-.", "1.2.3", "10-2", "1e3", " 1", "1,5", "0.00001", "abc", "+1", "--1",
                                "99999999999999999999", "1000000000000",
                                "922337203685479", "922337203685477.9"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void parseRefuses()
    {
        QFETCH(QString, input);
        QVERIFY(!Money::parse(input).has_value());
    }

    void sumsAndTexts()
    {
        // Adds 1000 and 2000 units into exactly 3000, so the sum equals 0.3 with no binary
        // rounding.
        const Money sum = *Money::parse("0.1") + *Money::parse("0.2");
        QCOMPARE(sum, *Money::parse("0.3"));
        QCOMPARE(sum.toString(), QStringLiteral("0.3"));
        QCOMPARE(Money::fromWhole(100).toString(), QStringLiteral("100"));
        QCOMPARE(Money::parse("-45.50")->toString(), QStringLiteral("-45.5"));
        // toFixed rounds: 123450 units to two decimals gives 12.35, and -10 units round to zero,
        // shown without a minus sign.
        QCOMPARE(Money::parse("12.345")->toFixed(2), QStringLiteral("12.35"));
        QCOMPARE(Money::parse("-0.001")->toFixed(2), QStringLiteral("0.00"));
    }

    void arithmeticStaysInRange_data()
    {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<char>("op");
        QTest::addColumn<bool>("held");
        QTest::addColumn<qlonglong>("result");
        const qlonglong max = Money::MaxUnits;
        QTest::newRow("max + 0") << max << 0LL << '+' << true << max;
        // One unit past MaxUnits in either direction gives no value, while -max + max stays in
        // range at 0.
        QTest::newRow("max + 1") << max << 1LL << '+' << false << 0LL;
        QTest::newRow("min - 1") << -max << 1LL << '-' << false << 0LL;
        QTest::newRow("min + max") << -max << max << '+' << true << 0LL;
        // max - (-max) would be twice MaxUnits.
        QTest::newRow("max - min") << max << -max << '-' << false << 0LL;
        QTest::newRow("0.1 + 0.2") << 1000LL << 2000LL << '+' << true << 3000LL;
        // An operand already far outside the range, the 64-bit maximum, must still give no value
        // rather than a wrapped sum.
        QTest::newRow("64-bit wrap") << std::numeric_limits<qlonglong>::max() << 1LL << '+' << false << 0LL;
        QTest::newRow("max * 1") << max << 1LL << '*' << true << max;
        QTest::newRow("max * 2") << max << 2LL << '*' << false << 0LL;
        QTest::newRow("0.1 * 3") << 1000LL << 3LL << '*' << true << 3000LL;
        // 4000000000 squared is 1.6e19, beyond what 64 bits hold, so the product must be refused
        // even though it cannot be formed.
        QTest::newRow("huge * huge") << 4000000000LL << 4000000000LL << '*' << false << 0LL;
    }
    void arithmeticStaysInRange()
    {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(char, op);
        QFETCH(bool, held);
        QFETCH(qlonglong, result);
        // The table works in units: a and b go in unconverted, so 1000 stands for 0.1.
        const Money x = Money::fromUnits(a);
        // For '*' the second operand is the plain integer b, not a Money.
        const auto r = op == '+'   ? Money::add(x, Money::fromUnits(b))
                       : op == '-' ? Money::subtract(x, Money::fromUnits(b))
                                   : Money::multiply(x, b);
        QCOMPARE(r.has_value(), held);
        if (held)
            QCOMPARE(r->units(), result);
    }

    void trimRemovesOnlyControlAndBlank()
    {
        // Blanks and control characters go at both ends, \x01 included.
        QCOMPARE(text::Trim(QStringLiteral(" \t\r\n abc \x01")), QStringLiteral("abc"));
        // A full-width blank (U+3000) and a no-break space are not trimmed.
        QCOMPARE(text::Trim(QStringLiteral("\u3000x\u00a0")), QStringLiteral("\u3000x\u00a0"));
    }

    void gbkLengthAndLatinFolding()
    {
        // Each Han character counts two in GBK: 2 + 2 × 2 = 6.
        QCOMPARE(text::gbkLength(QStringLiteral("ab中文")), 6);
        // Only ASCII letters are folded: Ä and the full-width letter stay as they are.
        QCOMPARE(text::foldLatin(QStringLiteral("abcÄ中ｚ")), QStringLiteral("ABCÄ中ｚ"));
        QVERIFY(text::equalsLatinCaseInsensitive(QStringLiteral("abc"), QStringLiteral("ABC")));
        QVERIFY(!text::equalsLatinCaseInsensitive(QStringLiteral("ｚ"), QStringLiteral("Ｚ")));
    }

    void datesAreStoredIso()
    {
        QCOMPARE(dates::toStore(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(dates::fromStore(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
        QCOMPARE(dates::timeToStore(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    }
};

QTEST_GUILESS_MAIN(MoneyTextTest)
#include "test_money_text.moc"
