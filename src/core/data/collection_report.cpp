/*
 * Builds the three statements of the collection report and supplies money_sum, an aggregate that
 * sums 金额 exactly. money_sum keeps a MoneyTotal in SQLite's per-group memory. sumStep adds each
 * integer, and sumFinal turns the total into an integer, NULL or the Overflow text.
 * registerMoneySum must run on a connection before any statement from statements() is prepared
 * there. sumText and totalText turn the sums read back into the text shown.
 */
#include "core/data/collection_report.h"

#include "core/base/dates.h"
#include "core/base/money.h"
#include "core/base/money_total.h"
#include "core/data/connection.h"
#include "core/data/db_error.h"
#include "core/data/ledger_table.h"

#include <cstdint>
#include <new>
#include <sqlite3.h>

namespace collection_report {
namespace {

// The state of one money_sum: SQLite hands it out zeroed; the total is made at the first amount.
struct SumState {
    // False in the zeroed memory, so it tells whether the total has been constructed yet.
    bool any;
    MoneyTotal total;
};

// SQLite aligns its memory for 8 bytes; the total needs 16. Without bytes: the state
// made before, or null when there was none.
SumState *sumState(sqlite3_context *ctx, bool make)
{
    constexpr std::uintptr_t Align = alignof(SumState);
    // Asking for Align bytes more than the struct needs leaves room to move its start up to the
    // next 16-byte boundary. Asking for 0 bytes only returns memory made earlier.
    void *raw = sqlite3_aggregate_context(ctx, make ? int(sizeof(SumState) + Align) : 0);
    if (!raw)
        return nullptr;
    // Rounds up to a multiple of Align: an address ending in 0x08 becomes the one ending in 0x10,
    // still inside the extra bytes.
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + Align - 1) & ~(Align - 1);
    return reinterpret_cast<SumState *>(at);
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SumState *s = sumState(ctx, true);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        // The first integer constructs the state in place over the zeroed bytes, so MoneyTotal
        // starts at 0. Later rows only add to it.
        if (!s->any)
            new (s) SumState{true, MoneyTotal()};
        s->total.add(qint64(sqlite3_value_int64(v)));
        return;
    // A real, text or blob value aborts the statement, with a message quoting the value as text.
    default: {
        const QByteArray message =
            QStringLiteral("数据库中的金额不是整数：%1")
                .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v))))
                .toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return;
    }
    }
}

void sumFinal(sqlite3_context *ctx)
{
    const SumState *s = sumState(ctx, false);
    // No state means no row was stepped, and a false any means every value was NULL. Both give
    // NULL, as SUM does.
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
    } else if (const auto sum = s->total.value()) {
        sqlite3_result_int64(ctx, sum->units());
    } else {
        const QByteArray text = Overflow.toUtf8();
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// Rows of this 经手人 never count in the all-category summary.
const QString ExcludedHandler = QStringLiteral("Morvaneabcedfghigklmenen0001");

} // namespace

void registerMoneySum(Connection &c)
{
    if (!c.isOpen())
        throw DbError(QStringLiteral("not connected"));
    // Once per connection: defining it again would expire every prepared statement.
    sqlite3_stmt *probe = nullptr;
    // Preparing succeeds only when money_sum is already defined on this connection, so the probe
    // tells whether to stop here.
    const bool known = sqlite3_prepare_v2(c.handle(), "SELECT money_sum(0)", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (known)
        return;
    if (sqlite3_create_function_v2(c.handle(), "money_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   sumStep, sumFinal, nullptr) != SQLITE_OK)
        throw DbError(c.lastError());
}

QString sumText(const QVariant &sum)
{
    if (sum.isNull())
        return QString();
    if (sum.typeId() == QMetaType::LongLong || sum.typeId() == QMetaType::Int) {
        const Money m = Money::fromUnits(sum.toLongLong());
        // An integer beyond Money's range shows Overflow rather than a number.
        return m.inRange() ? m.toString() : Overflow;
    }
    // Values that are not integers, such as the Overflow text from sumFinal, are shown as they
    // are.
    return sum.toString();
}

QString totalText(const QList<QVariant> &sums)
{
    MoneyTotal total;
    for (const QVariant &v : sums) {
        if (v.isNull())
            continue;
        // A sum that is not an integer has already overflowed, so the whole total overflows too.
        if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
            return Overflow;
        total.add(qint64(v.toLongLong()));
    }
    const auto sum = total.value();
    return sum ? sum->toString() : Overflow;
}

Statements statements(Category category, const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    using namespace ledger_table::category;
    Statements s;
    const QString detailColumns =
        QStringLiteral("SELECT rowid, 经手人, 类别, 日期, 时间, 卡号, 姓名, 联系电话, 金额, 备注 FROM 收款记录");
    const QString totalColumns = QStringLiteral("SELECT money_sum(金额) AS jine FROM 收款记录");
    if (category == Category::All) {
        s.summary = {QStringLiteral("SELECT 经手人, money_sum(金额) AS 合计 FROM 收款记录")};
        // The fixed 经手人 value is left out of the all-category summary only. The detail and total
        // statements have no such filter.
        s.summary.append(QStringLiteral("WHERE 经手人 <> ?"), {ExcludedHandler});
        s.detail = {detailColumns};
        s.detail.append(QStringLiteral("WHERE 类别 IN (?, ?)"), {NewCard, Recharge});
        s.total = {totalColumns};
        s.total.append(QStringLiteral("WHERE 类别 IN (?, ?)"), {NewCard, Recharge});
    } else {
        const QString chosen = category == Category::NewCard ? NewCard : Recharge;
        s.summary = {QStringLiteral("SELECT 经手人, 类别, money_sum(金额) AS 合计 FROM 收款记录")};
        s.detail = {detailColumns};
        s.total = {totalColumns};
        for (Statement *st : {&s.summary, &s.detail, &s.total})
            st->append(QStringLiteral("WHERE 类别 = ?"), {chosen});
    }
    // Every statement already has a WHERE at this point, so the dates join with AND. When only one
    // of the two dates is given, no date filter applies.
    if (from && to) {
        for (Statement *st : {&s.summary, &s.detail, &s.total})
            st->append(QStringLiteral("AND 日期 BETWEEN ? AND ?"), {dates::toStore(*from), dates::toStore(*to)});
    }
    // For one category, 类别 is grouped too, matching the extra 类别 column in its SELECT.
    s.summary.append(category == Category::All ? QStringLiteral("GROUP BY 经手人") : QStringLiteral("GROUP BY 类别, 经手人"));
    // A money column holds amounts only: a sum that can't be held is empty there.
    s.summary.sql = QStringLiteral("SELECT *, CASE WHEN typeof(合计) = 'integer' THEN 合计 END AS 总金额 FROM (") +
                    s.summary.sql + QStringLiteral("\n)");
    // Put in order when loaded, as the record lists are (ledger_lists::appendOrder).
    s.detail.order = {{QStringLiteral("日期")}, {QStringLiteral("类别"), true}, {QStringLiteral("rowid")}};
    return s;
}

} // namespace collection_report
