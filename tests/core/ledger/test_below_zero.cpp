/*
 * Tests that no entry path can lower a card's balance below zero: single recharges, new cards,
 * batch issue, card sheets and recharge sheets. Each path either writes everything or raises a
 * Refusal and writes nothing. The refusal names the card, and the sheet row for sheets, and gives
 * the balance the operation would have left. Each case is an Entry closure built by a helper in
 * the anonymous namespace and run on three cards the test body creates. A balance already below
 * zero may still be raised.
 */
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/ledger/batch_issue.h"
#include "core/ledger/card_operations.h"
#include "core/ledger/sheet_batches.h"
#include "support/builders.h"
#include "support/program_folder.h"
#include "support/table_rows.h"

#include <QtTest>
#include <functional>

using namespace card_operations;

namespace {
// Amounts come from text through the test builders, so data rows read as typed amounts.
Money m(const char *t) { return build::money(t); }

const QDate Picker(2024, 3, 5);
const Stamp At{QStringLiteral("0002"), QDate(2024, 3, 9), QTime(14, 5, 6)};
const Holder Someone{QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("139"), QStringLiteral("二厂"), QString()};

// Every entry that puts money on a card, as the windows call it.
using Entry = std::function<void(Connection &)>;

// Captures the char pointers by value; they point at string literals, so the closure can still run
// after the data function has returned.
Entry rechargeOf(const char *cardNo, const char *amount, const char *received)
{
    return [=](Connection &c) {
        recharge(c, Recharge{QString::fromUtf8(cardNo), Someone, m(amount), m(received), Picker}, At);
    };
}

Entry newCard(const char *first, const char *received)
{
    return [=](Connection &c) {
        issueNewCard(c, NewCard{QStringLiteral("N1"), Someone, QString(), m(first), m(received), Picker}, At);
    };
}

Entry batchIssue(const char *first, const char *received)
{
    return [=](Connection &c) {
        // The plan's run yields the cards VIP01 and VIP02, as the data rows expect.
        const auto run = batch_issue::plan(QStringLiteral("VIP"), QString(), QStringLiteral("01"), QStringLiteral("2")).run;
        batch_issue::issue(c, *run, Someone, batch_issue::Cards{QString(), m(first), m(received), Picker}, At);
    };
}

// Sheet rows from row 2 on: "number amount".
Entry cardSheet(const QStringList &rows)
{
    return [=](Connection &c) {
        QVector<sheet_batches::NewCardRow> sheet;
        for (const QString &r : rows) {
            const QStringList f = r.split(u' ');
            sheet_batches::NewCardRow row;
            // Numbering starts at 2, so the n-th string becomes sheet row n + 1, and refusals name
            // that row.
            row.sheetRow = int(sheet.size()) + 2;
            row.cardNo = f[0];
            // The parse result is dereferenced unchecked, so every row string must hold a valid
            // amount after one blank.
            row.amount = *Money::parse(f[1]);
            sheet.append(row);
        }
        sheet_batches::issueCards(c, sheet, Picker, At);
    };
}

Entry rechargeSheet(const QStringList &rows)
{
    return [=](Connection &c) {
        QVector<sheet_batches::RechargeRow> sheet;
        for (const QString &r : rows) {
            const QStringList f = r.split(u' ');
            sheet.append({.sheetRow = int(sheet.size()) + 2, .cardNo = f[0], .amount = *Money::parse(f[1])});
        }
        sheet_batches::rechargeCards(c, sheet, Picker, At);
    };
}

// The exact refusal text: the card or row prefix, then the balance the operation would have left,
// in yuan.
QString refusal(const QString &where, const char *after)
{
    return where + QStringLiteral("操作后的卡内余额将为%1元，储值卡余额不能小于0，本次操作没有执行！").arg(QString::fromUtf8(after));
}
} // namespace

// Lets QTest carry Entry closures in a data column.
Q_DECLARE_METATYPE(Entry)

class BelowZeroTest : public QObject {
    Q_OBJECT
private slots:
    // The cards: A1 holds 100, B2 holds 0, C3 was left at -100 by other means.
    // message: the refusal (nothing written); empty: taken, leaving the balances listed.
    void noEntryTakesACardBelowZero_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("balances");
        const QString A1 = QStringLiteral("卡号A1：");

        QTest::newRow("recharge -200 on 100") << rechargeOf("A1", "-200", "-200") << refusal(A1, "-100") << QStringList();
        // 100 + (-100.0001) = -0.0001; one ten-thousandth below zero is enough to refuse.
        QTest::newRow("recharge a ten-thousandth below")
            << rechargeOf("A1", "-100.0001", "0") << refusal(A1, "-0.0001") << QStringList();
        QTest::newRow("recharge -0.0001 on 0")
            << rechargeOf("B2", "-0.0001", "-0.0001") << refusal(QStringLiteral("卡号B2："), "-0.0001") << QStringList();
        // a1 finds card A1, but the message names the number as typed.
        QTest::newRow("recharge named as typed")
            << rechargeOf("a1", "-200", "0") << refusal(QStringLiteral("卡号a1："), "-100") << QStringList();
        QTest::newRow("recharge -50 on 100") << rechargeOf("A1", "-50", "-50") << QString() << QStringList{"A1=50"};
        QTest::newRow("recharge down to exactly 0") << rechargeOf("A1", "-100", "-100") << QString() << QStringList{"A1=0"};
        // C3 starts at -100. A further -1 would give -101 and is refused, while +10 to -90 is
        // taken, so the rule blocks a lowering below zero, not a balance that merely stays below
        // it.
        QTest::newRow("lowering a card already below zero")
            << rechargeOf("C3", "-1", "-1") << refusal(QStringLiteral("卡号C3："), "-101") << QStringList();
        QTest::newRow("raising a card already below zero")
            << rechargeOf("C3", "10", "10") << QString() << QStringList{"C3=-90"};

        // A negative first amount is refused whatever was received.
        QTest::newRow("new card -5 with 5 received") << newCard("-5", "5") << refusal(QStringLiteral("卡号N1："), "-5") << QStringList();
        QTest::newRow("new card -5 with -5 received") << newCard("-5", "-5") << refusal(QStringLiteral("卡号N1："), "-5") << QStringList();
        QTest::newRow("new card at 0") << newCard("0", "5") << QString() << QStringList{"N1=0"};

        QTest::newRow("batch issue -5 with 5 received")
            << batchIssue("-5", "5") << refusal(QStringLiteral("卡号VIP01："), "-5") << QStringList();
        QTest::newRow("batch issue at 0") << batchIssue("0", "5") << QString() << QStringList{"VIP01=0", "VIP02=0"};

        QTest::newRow("card sheet -7.5")
            << cardSheet({"N1 -7.5"}) << refusal(QStringLiteral("第2行（卡号N1）："), "-7.5") << QStringList();
        // The good first row is not kept either; the whole sheet writes nothing.
        QTest::newRow("card sheet: a good row, then one below zero")
            << cardSheet({"N1 10", "N2 -0.5"}) << refusal(QStringLiteral("第3行（卡号N2）："), "-0.5") << QStringList();
        QTest::newRow("card sheet at 0") << cardSheet({"N1 0"}) << QString() << QStringList{"N1=0"};

        QTest::newRow("recharge sheet -250 on 100")
            << rechargeSheet({"A1 -250"}) << refusal(QStringLiteral("第2行（卡号A1）："), "-150") << QStringList();
        // B2 and b2 are the same card: 0 + 10 = 10, then 10 - 15 = -5 at sheet row 3.
        QTest::newRow("recharge sheet +10 then -15 on 0")
            << rechargeSheet({"B2 10", "b2 -15"}) << refusal(QStringLiteral("第3行（卡号b2）："), "-5") << QStringList();
        // Rows are checked in order, not by the sheet's total. After +10 and -20 the balance is
        // -10 at row 3, although the final +20 would end at 10.
        QTest::newRow("recharge sheet +10, -20, +20 on 0: row by row")
            << rechargeSheet({"B2 10", "B2 -20", "B2 20"}) << refusal(QStringLiteral("第3行（卡号B2）："), "-10")
            << QStringList();
        QTest::newRow("recharge sheet: another card's good row first")
            << rechargeSheet({"A1 -100", "B2 -1"}) << refusal(QStringLiteral("第3行（卡号B2）："), "-1") << QStringList();
        // Every row passes: B2 goes to 10 and back to 0, and A1 goes 100 - 99.5 = 0.5.
        QTest::newRow("recharge sheet +10 then -10 on 0")
            << rechargeSheet({"B2 10", "b2 -10", "A1 -99.5"}) << QString() << QStringList{"B2=0", "A1=0.5"};
    }
    void noEntryTakesACardBelowZero()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, message);
        QFETCH(QStringList, balances);
        ProgramFolder folder;
        build::card({.no = QStringLiteral("A1"), .balance = "100"});
        build::card({.no = QStringLiteral("B2"), .balance = "0"});
        build::card({.no = QStringLiteral("C3"), .balance = "-100"});
        // Taken before the entry runs; an unchanged snapshot after a refusal proves nothing was
        // written.
        const QString before = businessSnapshot();
        Connection &c = DM1->db();
        if (message.isEmpty()) {
            entry(c);
            for (const QString &b : balances) {
                const QStringList kv = b.split(u'=');
                QCOMPARE(card_table::find(c, kv[0])->balance, *Money::parse(kv[1]));
            }
            return;
        }
        try {
            entry(c);
            QFAIL("expected a refusal");
        } catch (const Refusal &e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal must leave no transaction open.
        QVERIFY(!c.inTransaction());
        QCOMPARE(businessSnapshot(), before);
    }

    // The windows keep what was typed for a refused amount, as for a balance past the top.
    void aWindowsRefusalIsAnAmountOutOfRange()
    {
        ProgramFolder folder;
        build::card({.no = QStringLiteral("A1"), .balance = "100"});
        // Below-zero refusals are thrown as OutOfRange, the same type as a balance past the top of
        // the range.
        QVERIFY_THROWS_EXCEPTION(OutOfRange, rechargeOf("A1", "-200", "0")(DM1->db()));
        QVERIFY_THROWS_EXCEPTION(OutOfRange, newCard("-5", "5")(DM1->db()));
    }
};

QTEST_GUILESS_MAIN(BelowZeroTest)
#include "test_below_zero.moc"
