/*
 * Turns typed fields into a numbered run of card numbers and issues the run in one transaction.
 * plan checks the start and count texts and keeps the start number's typed width. taken lists the
 * run's numbers already in use. issue writes each card through
 * card_operations::in_transaction::issueNewCard with no per-card collection row, then books one
 * collection row for the whole run.
 */
#include "core/ledger/batch_issue.h"

#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/ledger_table.h"
#include "core/ledger/card_operations.h"

namespace batch_issue {
namespace {

bool allDigits(const QString &s)
{
    for (const QChar c : s) {
        // Only ASCII digits pass, so full-width digits and signs fail; an empty text fails below.
        if (c < u'0' || c > u'9')
            return false;
    }
    return !s.isEmpty();
}

// Digits to a value; nothing when it passes LastNumber.
std::optional<qint64> value(const QString &digits)
{
    qint64 v = 0;
    for (const QChar c : digits) {
        v = v * 10 + (c.unicode() - u'0');
        // Checked after each digit, so v stays below LastNumber×10+9 and a long text can't
        // overflow qint64.
        if (v > LastNumber)
            return std::nullopt;
    }
    return v;
}

} // namespace

QString Run::number(qint64 k) const
{
    // Example: prefix "A", start text "007" (width 3), k = 5 gives "A012"; start 999 with k = 1
    // gives "1000", never cut.
    return prefix + QString::number(start + k).rightJustified(width, u'0') + suffix;
}

QString Run::span() const
{
    if (count == 1)
        return number(0);
    return number(0) + QStringLiteral("至") + number(count - 1);
}

Plan plan(const QString &prefix, const QString &suffix, const QString &startText, const QString &countText)
{
    Plan p;
    if (!allDigits(startText)) {
        p.refusal = StartNotDigitsText;
        return p;
    }
    if (!allDigits(countText)) {
        p.refusal = CountInvalidText;
        p.countAtFault = true;
        return p;
    }
    const auto start = value(startText);
    const auto count = value(countText);
    if (count && *count == 0) {
        p.refusal = CountInvalidText;
        p.countAtFault = true;
        return p;
    }
    // A count past LastNumber arrives here as nullopt. Start 2147483640 with count 10 reaches
    // 2147483649 and is refused; the count is blamed when the start alone fits.
    if (!start || !count || *start + *count - 1 > LastNumber) {
        p.refusal = PastLastNumberText;
        p.countAtFault = start.has_value();
        return p;
    }
    p.run = Run{text::Trim(prefix), text::Trim(suffix), *start, int(startText.size()), *count};
    return p;
}

std::optional<Money> total(const Run &run, Money received) { return Money::multiply(received, run.count); }

QStringList taken(Connection &c, const Run &run)
{
    QStringList found;
    for (qint64 k = 0; k < run.count; ++k) {
        const QString no = run.number(k);
        if (card_table::exists(c, no))
            found << no;
    }
    return found;
}

void issue(Connection &c, const Run &run, const card_operations::Holder &holder, const Cards &cards,
           const card_operations::Stamp &stamp)
{
    using namespace card_operations;
    const auto sum = total(run, cards.received);
    if (!sum)
        throw Refusal(TotalOutOfRangeText);
    // One collection row for the whole run, below; each card books its ledger row on the picker's day.
    const NewCardBooking booking{cards.issueDate, false, std::nullopt};
    Transaction t(c);
    for (qint64 k = 0; k < run.count; ++k) {
        const QString no = run.number(k);
        try {
            in_transaction::issueNewCard(
                c, NewCard{no, holder, cards.password, cards.firstRecharge, cards.received, cards.issueDate}, stamp,
                booking);
        } catch (const BelowZero &e) {
            // The message names the failing card, and no card of the run is committed.
            throw BelowZero(no, e.after());   // still an amount the window can point at
        } catch (const Refusal &e) {
            throw Refusal(forCard(no, e.message()));
        }
    }
    ledger_table::CollectionRow row;
    row.cardNo = run.span();
    row.name = holder.name;
    row.phone = holder.phone;
    row.remark = holder.remark;
    row.amount = *sum;
    // Dated today, not with the picker's issue date.
    row.date = stamp.today;
    row.time = stamp.time;
    row.category = ledger_table::category::NewCard;
    row.handler = stamp.handler;
    ledger_table::insert(c, row);
    t.commit();
}

} // namespace batch_issue
