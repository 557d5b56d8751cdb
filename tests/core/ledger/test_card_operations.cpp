/*
 * Tests card_operations end to end against a fresh program folder: issuing, recharging, clearing,
 * charging and deleting cards. Each test checks the exact rows an operation leaves in 卡信息, in the
 * ledger 流水 and in 收款记录. The helpers build the expected rows from text amounts in units and the
 * fixed stamp At, so each comparison covers every column. Refusals and failing statements are
 * checked by comparing businessSnapshot() before and after, and by requiring that no transaction
 * stays open. The tests also cover the purchase password rule, the range ends of a balance, and
 * card_table's guarded charge.
 */
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "support/builders.h"
#include "support/program_folder.h"
#include "support/table_rows.h"

#include <QtTest>

using namespace card_operations;

namespace {
// Parses directly and dereferences the result, so only valid literals may be passed. u gives the
// stored unit count: one unit is 0.0001, so u("12.5") is 125000.
Money m(const char *t) { return *Money::parse(QString::fromLatin1(t)); }
qlonglong u(const char *t) { return m(t).units(); }

const QDate Picker(2024, 3, 5);
const QDate Today(2024, 3, 9);
const Stamp At{QStringLiteral("0002"), Today, QTime(14, 5, 6)};

// The holder fields equal OldHolder, so rows written from the card's own data compare against
// OldHolder.
void addCard(const QString &no, const char *balance)
{
    card_table::Card k;
    k.cardNo = no;
    k.name = QStringLiteral("张三");
    k.sex = QStringLiteral("男");
    k.phone = QStringLiteral("13800000000");
    k.unit = QStringLiteral("一厂");
    k.balance = m(balance);
    k.issueDate = QDate(2023, 1, 2);
    k.password = QStringLiteral("pw");
    k.remark = QStringLiteral("老卡");
    card_table::insert(DM1->db(), k);
}

// Expected 流水 row, with amounts in units and time and handler taken from At. The date is a
// parameter because some operations book Today and others Picker.
QVariantMap ledger(const QString &no, const QString &category, const char *amount, const char *received,
                   const QDate &date, const Holder &h)
{
    return {{QStringLiteral("卡号"), no},           {QStringLiteral("姓名"), h.name},
            {QStringLiteral("性别"), h.sex},        {QStringLiteral("联系电话"), h.phone},
            {QStringLiteral("使用单位"), h.unit},   {QStringLiteral("备注"), h.remark},
            {QStringLiteral("操作类别"), category}, {QStringLiteral("金额"), u(amount)},
            {QStringLiteral("实收金额"), u(received)}, {QStringLiteral("日期"), date.toString(Qt::ISODate)},
            {QStringLiteral("时间"), QStringLiteral("14:05:06")}, {QStringLiteral("经手人"), QStringLiteral("0002")}};
}

// Expected 收款记录 row: no sex or unit column, and a single amount.
QVariantMap collection(const QString &no, const QString &category, const char *amount, const QDate &date, const Holder &h)
{
    return {{QStringLiteral("卡号"), no},         {QStringLiteral("姓名"), h.name},
            {QStringLiteral("联系电话"), h.phone}, {QStringLiteral("备注"), h.remark},
            {QStringLiteral("金额"), u(amount)},  {QStringLiteral("日期"), date.toString(Qt::ISODate)},
            {QStringLiteral("时间"), QStringLiteral("14:05:06")}, {QStringLiteral("类别"), category},
            {QStringLiteral("经手人"), QStringLiteral("0002")}};
}

const Holder NewHolder{QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("139"), QStringLiteral("二厂"),
                       QStringLiteral("改过")};
const Holder OldHolder{QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("13800000000"), QStringLiteral("一厂"),
                       QStringLiteral("老卡")};
} // namespace

class CardOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void newCardWritesThreeRows()
    {
        ProgramFolder folder;
        // Picker becomes the card's issue date; At's date goes to the ledger row.
        issueNewCard(DM1->db(), NewCard{QStringLiteral("A1"), NewHolder, QStringLiteral("123"), m("100"), m("90"), Picker}, At);
        const auto cards = tableRows(QStringLiteral("卡信息"));
        QCOMPARE(cards.size(), 1);
        QVariantMap card = cards[0];
        card.remove(QStringLiteral("id"));
        QCOMPARE(card, (QVariantMap{{QStringLiteral("卡号"), QStringLiteral("A1")}, {QStringLiteral("姓名"), NewHolder.name},
                                    {QStringLiteral("性别"), NewHolder.sex}, {QStringLiteral("联系电话"), NewHolder.phone},
                                    {QStringLiteral("使用单位"), NewHolder.unit}, {QStringLiteral("金额"), u("100")},
                                    {QStringLiteral("发卡日期"), QStringLiteral("2024-03-05")},
                                    {QStringLiteral("密码"), QStringLiteral("123")}, {QStringLiteral("备注"), NewHolder.remark}}));
        // The ledger books the amount 100 and the 90 received, dated Today. The 收款记录 row holds
        // only the 90 and is dated Picker.
        QCOMPARE(tableRows(QStringLiteral("流水")),
                 QList<QVariantMap>{ledger(QStringLiteral("A1"), QStringLiteral("新卡充值"), "100", "90", Today, NewHolder)});
        QCOMPARE(tableRows(QStringLiteral("收款记录")),
                 QList<QVariantMap>{collection(QStringLiteral("A1"), QStringLiteral("新卡充值"), "90", Picker, NewHolder)});
    }

    void rechargeCreditsTheAmountAndBooksWhatWasReceived()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "12.5");
        // Lower-case a1 finds card A1.
        const Money after = recharge(DM1->db(), Recharge{QStringLiteral("a1"), NewHolder, m("100"), m("90"), Picker}, At);
        QCOMPARE(after, m("112.5"));
        QVariantMap card = tableRows(QStringLiteral("卡信息"))[0];
        card.remove(QStringLiteral("id"));
        // The stored number, issue date and password stay. The holder fields are rewritten from
        // NewHolder, and the balance becomes 12.5 + 100.
        QCOMPARE(card, (QVariantMap{{QStringLiteral("卡号"), QStringLiteral("A1")}, {QStringLiteral("姓名"), NewHolder.name},
                                    {QStringLiteral("性别"), NewHolder.sex}, {QStringLiteral("联系电话"), NewHolder.phone},
                                    {QStringLiteral("使用单位"), NewHolder.unit}, {QStringLiteral("金额"), u("112.5")},
                                    {QStringLiteral("发卡日期"), QStringLiteral("2023-01-02")},
                                    {QStringLiteral("密码"), QStringLiteral("pw")}, {QStringLiteral("备注"), NewHolder.remark}}));
        // Both rows keep the number as typed, a1, and both are dated Picker, unlike a new card's
        // ledger row.
        QCOMPARE(tableRows(QStringLiteral("流水")),
                 QList<QVariantMap>{ledger(QStringLiteral("a1"), QStringLiteral("旧卡充值"), "100", "90", Picker, NewHolder)});
        QCOMPARE(tableRows(QStringLiteral("收款记录")),
                 QList<QVariantMap>{collection(QStringLiteral("a1"), QStringLiteral("旧卡充值"), "90", Picker, NewHolder)});
    }

    void clearingWritesZeroAndMinusTheBalance()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "45.5");
        // clearBalance returns the balance it removed. The ledger books that balance negated in
        // both amount columns, with the holder read from the card, and no 收款记录 row is written.
        QCOMPARE(clearBalance(DM1->db(), QStringLiteral("A1"), At), m("45.5"));
        QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, Money());
        QCOMPARE(tableRows(QStringLiteral("流水")),
                 QList<QVariantMap>{ledger(QStringLiteral("A1"), QStringLiteral("旧卡清空"), "-45.5", "-45.5", Today, OldHolder)});
        QVERIFY(tableRows(QStringLiteral("收款记录")).isEmpty());
    }

    void consumptionChargesAndWritesOneLedgerRow()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "30");
        // 30 - 30 leaves zero, which consume returns as the new balance.
        QCOMPARE(consume(DM1->db(), Purchase{QStringLiteral("A1"), OldHolder, m("30"), Picker}, At), Money());
        QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, Money());
        QCOMPARE(tableRows(QStringLiteral("流水")),
                 QList<QVariantMap>{ledger(QStringLiteral("A1"), QStringLiteral("刷卡消费"), "30", "30", Picker, OldHolder)});
        QVERIFY(tableRows(QStringLiteral("收款记录")).isEmpty());
        // A purchase of 0 is a ledger row of 0.
        consume(DM1->db(), Purchase{QStringLiteral("A1"), OldHolder, Money(), Picker}, At);
        QCOMPARE(tableRows(QStringLiteral("流水")).size(), 2);
        QCOMPARE(tableRows(QStringLiteral("流水"))[1].value(QStringLiteral("金额")).toLongLong(), 0LL);
    }

    // The card password of a purchase is checked on the row the purchase charges: the
    // typed text trimmed, the stored one exactly as it is.
    void purchasePassword_data()
    {
        QTest::addColumn<QString>("stored");   // "NULL": no value; "gone": the card was deleted after it was shown
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");   // empty: charged
        QTest::newRow("no password asked") << "pw" << false << "" << "4" << "";
        QTest::newRow("right") << "pw" << true << "pw" << "4" << "";
        QTest::newRow("wrong") << "pw" << true << "px" << "4" << WrongPasswordText;
        QTest::newRow("letter case counts") << "pw" << true << "PW" << "4" << WrongPasswordText;
        // Typed text is trimmed, so blanks and a tab around pw still match.
        QTest::newRow("typed with blanks") << "pw" << true << " \tpw  " << "4" << "";
        // The stored value is not trimmed: typed " pw " trims to pw, which differs from the stored
        // " pw ".
        QTest::newRow("stored with blanks") << " pw " << true << " pw " << "4" << WrongPasswordText;
        // An empty or NULL stored password matches only typed text that is empty after trimming.
        QTest::newRow("none stored, nothing typed") << "" << true << "  " << "4" << "";
        QTest::newRow("NULL stored, nothing typed") << "NULL" << true << "" << "4" << "";
        QTest::newRow("none stored, something typed") << "" << true << "1" << "4" << WrongPasswordText;
        // The password is checked before the balance, so the wrong password wins over a charge of
        // 11 on a balance of 10.
        QTest::newRow("wrong before a balance that doesn't cover") << "pw" << true << "px" << "11" << WrongPasswordText;
        QTest::newRow("right on a balance that doesn't cover") << "pw" << true << "pw" << "11" << InsufficientText;
        // With the card deleted, a typed password yields WrongPassword rather than CardGoneText;
        // without one the card's absence is reported.
        QTest::newRow("card gone, password asked") << "gone" << true << "pw" << "4" << WrongPasswordText;
        QTest::newRow("card gone, no password asked") << "gone" << false << "" << "4" << CardGoneText;
    }
    void purchasePassword()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asked);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        ProgramFolder folder;
        Connection &c = DM1->db();
        addCard(QStringLiteral("A1"), "10");
        // NULL is bound as a null QVariant, so the column holds no value rather than empty text.
        if (stored == "gone")
            card_table::remove(c, QStringLiteral("A1"));
        else
            Query::exec(c, QStringLiteral("UPDATE 卡信息 SET 密码 = ?"),
                        {stored == "NULL" ? QVariant() : QVariant(stored)});
        const QString before = businessSnapshot();
        Purchase p{QStringLiteral("A1"), OldHolder, *Money::parse(amount), Picker};
        // password is set only when asked; the unasked rows leave it unset.
        if (asked)
            p.password = typed;
        if (refusal.isEmpty()) {
            // A successful charge returns 10 minus the amount and writes exactly one ledger row.
            QCOMPARE(consume(c, p, At), m("10") - *Money::parse(amount));
            QCOMPARE(tableRows(QStringLiteral("流水")).size(), 1);
            return;
        }
        try {
            consume(c, p, At);
            QFAIL("expected a refusal");
        } catch (const Refusal &e) {
            QCOMPARE(e.message(), refusal);
            // Only the wrong-password refusal may be a WrongPassword; the others must not be.
            QCOMPARE(dynamic_cast<const WrongPassword *>(&e) != nullptr, refusal == WrongPasswordText);
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(businessSnapshot(), before);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate new card") << "new duplicate" << DuplicateCardText;
        QTest::newRow("recharge of a deleted card") << "recharge gone" << CardGoneText;
        QTest::newRow("clearing a deleted card") << "clear gone" << CardGoneText;
        QTest::newRow("purchase on a deleted card") << "consume gone" << CardGoneText;
        // 10.0001 on a balance of 10 is short by one unit.
        QTest::newRow("purchase above the balance") << "consume too much" << InsufficientText;
        QTest::newRow("negative purchase") << "consume negative" << QStringLiteral("消费金额不能为负数！");
        // 10 + 999999999990.0001 = 1000000000000.0001, one unit past 999999999999.9999.
        QTest::newRow("recharge past the largest balance") << "recharge past max" << OutOfRangeText;
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "10");
        const QString before = businessSnapshot();
        Connection &c = DM1->db();
        try {
            // a1 is refused as a duplicate of A1, so card numbers compare without regard to letter
            // case.
            if (operation == "new duplicate")
                issueNewCard(c, NewCard{QStringLiteral("a1"), NewHolder, {}, m("1"), m("1"), Picker}, At);
            else if (operation == "recharge gone")
                recharge(c, Recharge{QStringLiteral("B2"), NewHolder, m("1"), m("1"), Picker}, At);
            else if (operation == "clear gone")
                clearBalance(c, QStringLiteral("B2"), At);
            else if (operation == "consume gone")
                consume(c, Purchase{QStringLiteral("B2"), OldHolder, m("1"), Picker}, At);
            else if (operation == "recharge past max")
                recharge(c, Recharge{QStringLiteral("A1"), NewHolder, m("999999999990.0001"), m("0"), Picker}, At);
            else if (operation == "consume too much")
                consume(c, Purchase{QStringLiteral("A1"), OldHolder, m("10.0001"), Picker}, At);
            else
                consume(c, Purchase{QStringLiteral("A1"), OldHolder, m("-1"), Picker}, At);
            QFAIL("expected a refusal");
        } catch (const Refusal &e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(businessSnapshot(), before);
    }

    // A recharge gives the exact new balance or is refused with nothing written.
    void rechargeAtTheRangeEnds_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");   // empty: refused
        QTest::newRow("to the largest") << "999999999999.9998" << "0.0001" << "999999999999.9999";
        QTest::newRow("one unit past the largest") << "999999999999.9999" << "0.0001" << "";
        QTest::newRow("largest onto largest") << "999999999999.9999" << "999999999999.9999" << "";
        // 0.0001 + 999999999999.9999 is one unit past the top.
        QTest::newRow("largest onto a small balance") << "0.0001" << "999999999999.9999" << "";
        // The result, -999999999999.9999, is still inside the range, but it lowers a balance below
        // zero; that is refused with the same OutOfRange.
        QTest::newRow("down to the smallest: below zero") << "-999999999999.9998" << "-0.0001" << "";
        QTest::newRow("one unit below the smallest") << "-999999999999.9999" << "-0.0001" << "";
        // Raising a balance at the bottom end is allowed.
        QTest::newRow("up from the smallest") << "-999999999999.9999" << "0.0001" << "-999999999999.9998";
        // Largest minus largest gives exactly 0.
        QTest::newRow("negative from the largest") << "999999999999.9999" << "-999999999999.9999" << "0";
    }
    void rechargeAtTheRangeEnds()
    {
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), qPrintable(balance));
        const QString before = businessSnapshot();
        // Nothing is received, so only the balance change decides.
        const Recharge r{QStringLiteral("A1"), OldHolder, *Money::parse(amount), Money(), Picker};
        if (after.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(OutOfRange, recharge(DM1->db(), r, At));
            QVERIFY(!DM1->db().inTransaction());
            QCOMPARE(businessSnapshot(), before);
        } else {
            QCOMPARE(recharge(DM1->db(), r, At), *Money::parse(after));
            QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, *Money::parse(after));
        }
    }

    // The largest amount the window takes, again and again: the first fills the card to
    // the top of the range, every later one is refused and the balance stays exact.
    void repeatedLargestRechargeStopsAtTheRange()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "0");
        const Recharge r{QStringLiteral("A1"), OldHolder, m("999999999999.9999"), m("0"), Picker};
        // From 0, one largest recharge lands exactly on Money::max().
        QCOMPARE(recharge(DM1->db(), r, At), Money::max());
        for (int i = 0; i < 3; ++i) {
            try {
                recharge(DM1->db(), r, At);
                QFAIL("expected a refusal");
            } catch (const OutOfRange &e) {
                QCOMPARE(e.message(), OutOfRangeText);
            }
        }
        QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, Money::max());
        // Only the first recharge left a ledger row and a 收款记录 row.
        QCOMPARE(tableRows(QStringLiteral("流水")).size(), 1);
        QCOMPARE(tableRows(QStringLiteral("收款记录")).size(), 1);
    }

    void failingStatementRollsBackEverything()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "10");
        const QString before = businessSnapshot();
        // A ledger table that refuses writes makes the second statement fail.
        build::failingStatements(QStringLiteral("流水"));
        QVERIFY_THROWS_EXCEPTION(DbError, consume(DM1->db(), Purchase{QStringLiteral("A1"), OldHolder, m("5"), Picker}, At));
        QVERIFY_THROWS_EXCEPTION(DbError, recharge(DM1->db(), Recharge{QStringLiteral("A1"), NewHolder, m("5"), m("5"), Picker}, At));
        QVERIFY_THROWS_EXCEPTION(DbError, clearBalance(DM1->db(), QStringLiteral("A1"), At));
        QVERIFY_THROWS_EXCEPTION(DbError, issueNewCard(DM1->db(), NewCard{QStringLiteral("N"), NewHolder, {}, m("1"), m("1"), Picker}, At));
        // Whatever each operation wrote before the failing ledger statement is undone with it, so
        // the snapshot matches.
        QCOMPARE(businessSnapshot(), before);
    }

    // A batch's per-row bodies never write a row on its own: outside a transaction
    // they refuse before anything is written.
    void batchBodiesRefuseToRunOutsideATransaction()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "10");
        const qint64 id = card_table::find(DM1->db(), QStringLiteral("A1"))->id;
        const QString before = businessSnapshot();
        // The in_transaction:: bodies throw std::logic_error when no transaction is open, before
        // any write.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 in_transaction::issueNewCard(DM1->db(), NewCard{QStringLiteral("N"), NewHolder, {}, m("1"), m("1"), Picker}, At));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 in_transaction::recharge(DM1->db(), Recharge{QStringLiteral("A1"), NewHolder, m("5"), m("5"), Picker}, At));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, in_transaction::removeCard(DM1->db(), id));
        QCOMPARE(businessSnapshot(), before);
    }

    // The update itself refuses a charge the balance doesn't cover: the second line
    // of defence when the balance changed after the operation read it.
    void chargeIfCoveredGuardsTheBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("after");
        // 10 - 9.9999 = 0.0001, with one row changed.
        QTest::newRow("less") << "9.9999" << 1 << "0.0001";
        QTest::newRow("all of it") << "10" << 1 << "0";
        // 10.0001 on 10 changes no row, and the balance stays 10.
        QTest::newRow("a ten-thousandth more") << "10.0001" << 0 << "10";
    }
    void chargeIfCoveredGuardsTheBalance()
    {
        QFETCH(QString, amount);
        QFETCH(int, changed);
        QFETCH(QString, after);
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "10");
        const qint64 id = card_table::find(DM1->db(), QStringLiteral("A1"))->id;
        QCOMPARE(card_table::chargeIfCovered(DM1->db(), id, *Money::parse(amount)), changed);
        QCOMPARE(card_table::find(DM1->db(), QStringLiteral("A1"))->balance, *Money::parse(after));
    }

    void deletingACardRefundsItsStoredBalance()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "20.5");
        addCard(QStringLiteral("B2"), "3");
        // A1 reaches 20.5 + 5 = 25.5. B2 gets a ledger row that must survive A1's deletion.
        recharge(DM1->db(), Recharge{QStringLiteral("A1"), OldHolder, m("5"), m("5"), Picker}, At);
        recharge(DM1->db(), Recharge{QStringLiteral("B2"), OldHolder, m("5"), m("5"), Picker}, At);
        const qint64 id = card_table::find(DM1->db(), QStringLiteral("A1"))->id;
        // deleteCard returns the stored balance it refunds, 25.5.
        QCOMPARE(deleteCard(DM1->db(), id, At), m("25.5"));
        QVERIFY(!card_table::exists(DM1->db(), QStringLiteral("A1")));
        const auto ledgerLeft = tableRows(QStringLiteral("流水"));
        // A1's ledger rows go with the card; only B2's row remains.
        QCOMPARE(ledgerLeft.size(), 1);
        QCOMPARE(ledgerLeft[0].value(QStringLiteral("卡号")).toString(), QStringLiteral("B2"));
        const auto refund = tableRows(QStringLiteral("收款记录")).last();
        // The refund is a negative 收款记录 row dated Today, with 备注 set to 旧卡充值 rather than the
        // card's own remark.
        QVariantMap expected = collection(QStringLiteral("A1"), QStringLiteral("删除储值卡"), "-25.5", Today, OldHolder);
        expected[QStringLiteral("备注")] = QStringLiteral("旧卡充值");
        // Only the expected keys are compared, so any other column in the refund row is not
        // checked.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(refund.value(it.key()), it.value());

        // Gone meanwhile: refused, nothing written.
        const QString before = businessSnapshot();
        // The same id again: the card is gone, so the deletion is refused.
        QVERIFY_THROWS_EXCEPTION(Refusal, deleteCard(DM1->db(), id, At));
        QCOMPARE(businessSnapshot(), before);
    }

    void failingRefundKeepsTheCard()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "7");
        recharge(DM1->db(), Recharge{QStringLiteral("A1"), OldHolder, m("5"), m("5"), Picker}, At);
        const QString before = businessSnapshot();
        // With the refund write failing, the whole deletion is undone: the card, its ledger rows
        // and its balance all stay.
        build::failingStatements(QStringLiteral("收款记录"));
        QVERIFY_THROWS_EXCEPTION(DbError, deleteCard(DM1->db(), card_table::find(DM1->db(), QStringLiteral("A1"))->id, At));
        QVERIFY(!DM1->db().inTransaction());
        QCOMPARE(businessSnapshot(), before);
    }

    void duplicateNumbersChargeOneRowOnly()
    {
        ProgramFolder folder;
        addCard(QStringLiteral("A1"), "10");
        addCard(QStringLiteral("A1"), "10");   // the database was edited by other means
        // With two rows numbered A1, the charge changes one row only: the first listed drops to 6
        // and the second keeps 10.
        consume(DM1->db(), Purchase{QStringLiteral("A1"), OldHolder, m("4"), Picker}, At);
        const auto cards = tableRows(QStringLiteral("卡信息"));
        QCOMPARE(cards[0].value(QStringLiteral("金额")).toLongLong(), u("6"));
        QCOMPARE(cards[1].value(QStringLiteral("金额")).toLongLong(), u("10"));
    }
};

QTEST_GUILESS_MAIN(CardOperationsTest)
#include "test_card_operations.moc"
