/*
 * Writes imported worksheet rows through card_operations' in-transaction calls inside one
 * Transaction on the caller's connection, one call per row in sheet order. A Refusal from any row
 * is rethrown with that row's number and card prefixed, and it leaves the loop before the commit.
 */
#include "core/ledger/sheet_batches.h"

#include "core/base/text.h"
#include "core/data/connection.h"
#include "core/ledger/card_operations.h"

namespace sheet_batches {
namespace {
using namespace card_operations;

// For sheet row 3 and card 1001 the prefix is 第3行（卡号1001）：, and the original refusal message
// follows it.
QString rowPrefix(int sheetRow, const QString &cardNo)
{
    return QStringLiteral("第%1行（卡号%2）：").arg(sheetRow).arg(cardNo);
}
} // namespace

void issueCards(Connection &c, const QVector<NewCardRow> &rows, const QDate &date, const Stamp &stamp)
{
    Transaction t(c);
    for (const NewCardRow &r : rows) {
        const NewCard card{r.cardNo, Holder{r.name, r.sex, r.phone, r.unit, r.remark}, r.password, r.amount, r.amount, date};
        const NewCardBooking booking{
            date, true,
            Holder{text::Trim(r.name), text::Trim(r.sex), r.phone, text::Trim(r.unit), QString()}};
        try {
            in_transaction::issueNewCard(c, card, stamp, booking);
        } catch (const Refusal &e) {
            throw Refusal(rowPrefix(r.sheetRow, r.cardNo) + e.message());
        }
    }
    // Reached only when every row went through without a throw.
    t.commit();
}

void rechargeCards(Connection &c, const QVector<RechargeRow> &rows, const QDate &date, const Stamp &stamp)
{
    Transaction t(c);
    for (const RechargeRow &r : rows) {
        Recharge recharge{r.cardNo, Holder{}, r.amount, r.amount, date};
        recharge.keepHolder = true;
        try {
            in_transaction::recharge(c, recharge, stamp);
        } catch (const Refusal &e) {
            throw Refusal(rowPrefix(r.sheetRow, r.cardNo) + e.message());
        }
    }
    t.commit();
}

} // namespace sheet_batches
