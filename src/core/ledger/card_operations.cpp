#include "core/ledger/card_operations.h"

#include "core/base/text.h"
#include "core/data/connection.h"
#include "core/data/ledger_table.h"

#include <stdexcept>

namespace card_operations {
namespace {
using ledger_table::CollectionRow;
using ledger_table::LedgerRow;

LedgerRow ledgerRow(const QString &cardNo, const Holder &h, const QString &category, Money amount, Money received,
                    const QDate &date, const Stamp &s)
{
    LedgerRow r;
    r.cardNo = cardNo;
    r.name = h.name;
    r.sex = h.sex;
    r.phone = h.phone;
    r.unit = h.unit;
    r.remark = h.remark;
    r.category = category;
    r.amount = amount;
    r.received = received;
    r.date = date;
    r.time = s.time;
    r.handler = s.handler;
    return r;
}

CollectionRow collectionRow(const QString &cardNo, const Holder &h, const QString &category, Money amount,
                            const QDate &date, const Stamp &s)
{
    CollectionRow r;
    r.cardNo = cardNo;
    r.name = h.name;
    r.phone = h.phone;
    r.remark = h.remark;
    r.amount = amount;
    r.date = date;
    r.time = s.time;
    r.category = category;
    r.handler = s.handler;
    return r;
}

card_table::Card requireCard(Connection &c, const QString &cardNo)
{
    auto card = card_table::find(c, cardNo);
    if (!card)
        throw Refusal(CardGoneText);
    return *card;
}

// Only a change that lowers the balance is held to zero: one that raises a balance
// stored below zero by other means brings it closer to zero and is taken.
void requireNotBelowZero(Money change, Money after)
{
    if (change.isNegative() && after.isNegative())
        throw BelowZero(after);
}
} // namespace

OutOfRange::OutOfRange() : Refusal(OutOfRangeText) {}
WrongPassword::WrongPassword() : Refusal(WrongPasswordText) {}
OutOfRange::OutOfRange(const QString &text) : Refusal(text) {}

BelowZero::BelowZero(Money after) : OutOfRange(belowZeroText(after)), after_(after) {}
BelowZero::BelowZero(const QString &cardNo, Money after)
    : OutOfRange(forCard(cardNo, belowZeroText(after))), after_(after)
{
}

QString belowZeroText(Money after)
{
    return QStringLiteral("操作后的卡内余额将为%1元，储值卡余额不能小于0，本次操作没有执行！").arg(after.toString());
}

QString forCard(const QString &cardNo, const QString &text) { return QStringLiteral("卡号%1：").arg(cardNo) + text; }

Stamp Stamp::now(const QString &handler)
{
    const QDateTime t = QDateTime::currentDateTime();
    return Stamp{handler, t.date(), t.time()};
}

namespace in_transaction {

namespace {
// Each body writes rows that only stand together: outside a transaction a failure
// would leave some of them written.
void requireTransaction(const Connection &c)
{
    if (!c.inTransaction())
        throw std::logic_error("a card operation's body ran outside a transaction");
}
} // namespace

void issueNewCard(Connection &c, const NewCard &n, const Stamp &s)
{
    issueNewCard(c, n, s, NewCardBooking{s.today, true, std::nullopt});
}

void issueNewCard(Connection &c, const NewCard &n, const Stamp &s, const NewCardBooking &b)
{
    requireTransaction(c);
    if (card_table::exists(c, n.cardNo))
        throw Refusal(DuplicateCardText);
    if (!n.firstRecharge.inRange() || !n.received.inRange())
        throw OutOfRange();
    requireNotBelowZero(n.firstRecharge, n.firstRecharge);
    card_table::Card k;
    k.cardNo = n.cardNo;
    k.name = n.holder.name;
    k.sex = n.holder.sex;
    k.phone = n.holder.phone;
    k.unit = n.holder.unit;
    k.balance = n.firstRecharge;
    k.issueDate = n.issueDate;
    k.password = n.password;
    k.remark = n.holder.remark;
    card_table::insert(c, k);
    const Holder &booked = b.records ? *b.records : n.holder;
    if (b.collectionRow)
        ledger_table::insert(c, collectionRow(n.cardNo, booked, ledger_table::category::NewCard, n.received, n.issueDate, s));
    ledger_table::insert(c, ledgerRow(n.cardNo, booked, ledger_table::category::NewCard, n.firstRecharge, n.received,
                                      b.ledgerDate, s));
}

Money recharge(Connection &c, const Recharge &r, const Stamp &s)
{
    requireTransaction(c);
    const card_table::Card card = requireCard(c, r.cardNo);
    const auto after = Money::add(card.balance, r.recharge);
    if (!after || !r.recharge.inRange() || !r.received.inRange())
        throw OutOfRange();
    // The balance this transaction read: in a batch it carries the earlier rows' changes.
    requireNotBelowZero(r.recharge, *after);
    // Kept holder data is written back as it is stored, so only the balance changes.
    const Holder onCard = r.keepHolder ? Holder{card.name, card.sex, card.phone, card.unit, card.remark} : r.holder;
    const Holder booked = r.keepHolder ? Holder{text::Trim(card.name), text::Trim(card.sex), text::Trim(card.phone),
                                                text::Trim(card.unit), QString()}
                                       : r.holder;
    // The update guards the range itself; nothing changed means the card is gone or
    // its balance is no longer one that the recharge keeps in range.
    if (card_table::rechargeAndRewriteHolder(c, card.id, r.recharge, onCard.name, onCard.sex, onCard.phone,
                                            onCard.unit, onCard.remark) < 1) {
        if (card_table::findById(c, card.id))
            throw OutOfRange();
        throw Refusal(CardGoneText);
    }
    ledger_table::insert(c, collectionRow(r.cardNo, booked, ledger_table::category::Recharge, r.received, r.date, s));
    ledger_table::insert(c, ledgerRow(r.cardNo, booked, ledger_table::category::Recharge, r.recharge, r.received,
                                      r.date, s));
    return *after;
}

card_table::Card removeCard(Connection &c, qint64 id)
{
    requireTransaction(c);
    const auto card = card_table::findById(c, id);
    if (!card)
        throw Refusal(CardDeletedMeanwhileText);
    // The ledger carries the number as the windows write it: trimmed.
    ledger_table::removeLedgerOfCard(c, text::Trim(card->cardNo));
    if (card_table::removeById(c, id) != 1)
        throw Refusal(CardDeletedMeanwhileText);
    return *card;
}

} // namespace in_transaction

// A batch names the card of a refused row itself; here the refusal names the window's card.
void issueNewCard(Connection &c, const NewCard &n, const Stamp &s)
{
    Transaction t(c);
    try {
        in_transaction::issueNewCard(c, n, s);
    } catch (const BelowZero &e) {
        throw BelowZero(n.cardNo, e.after());
    }
    t.commit();
}

Money recharge(Connection &c, const Recharge &r, const Stamp &s)
{
    Transaction t(c);
    Money after;
    try {
        after = in_transaction::recharge(c, r, s);
    } catch (const BelowZero &e) {
        throw BelowZero(r.cardNo, e.after());
    }
    t.commit();
    return after;
}

Money deleteCard(Connection &c, qint64 id, const Stamp &s)
{
    Transaction t(c);
    // The refund is the balance stored now, not the one a list showed.
    const card_table::Card card = in_transaction::removeCard(c, id);
    CollectionRow refund;
    refund.cardNo = text::Trim(card.cardNo);
    refund.name = text::Trim(card.name);
    refund.phone = text::Trim(card.phone);
    refund.remark = ledger_table::category::Recharge;   // "旧卡充值"
    refund.amount = -card.balance;
    refund.date = s.today;
    refund.time = s.time;
    refund.category = ledger_table::category::CardDeleted;
    refund.handler = s.handler;
    ledger_table::insert(c, refund);
    t.commit();
    return card.balance;
}

Money clearBalance(Connection &c, const QString &cardNo, const Stamp &s)
{
    Transaction t(c);
    const card_table::Card card = requireCard(c, cardNo);
    if (card_table::setBalance(c, card.id, Money()) < 1)
        throw Refusal(CardGoneText);
    const Holder h{card.name, card.sex, card.phone, card.unit, card.remark};
    ledger_table::insert(c, ledgerRow(cardNo, h, ledger_table::category::Cleared, -card.balance, -card.balance, s.today, s));
    t.commit();
    return card.balance;
}

Money consume(Connection &c, const Purchase &p, const Stamp &s)
{
    if (p.amount.isNegative())
        throw Refusal(QStringLiteral("消费金额不能为负数！"));
    Transaction t(c);
    // Checked on the row this transaction charges. A card gone since it was shown
    // has no password that matches: the operator is told as for a wrong one.
    const auto found = card_table::find(c, p.cardNo);
    if (p.password && (!found || found->password != text::Trim(*p.password)))
        throw WrongPassword();
    if (!found)
        throw Refusal(CardGoneText);
    const card_table::Card &card = *found;
    if (p.amount > card.balance)
        throw Refusal(InsufficientText);
    // The update itself only succeeds while the balance covers the amount.
    if (card_table::chargeIfCovered(c, card.id, p.amount) != 1)
        throw Refusal(InsufficientText);
    ledger_table::insert(c, ledgerRow(card.cardNo, p.holder, ledger_table::category::Consume, p.amount, p.amount, p.date, s));
    t.commit();
    return card.balance - p.amount;
}

void deletePurchase(Connection &c, const LoadedPurchase &p)
{
    Transaction t(c);
    const auto stored = ledger_table::entryByRowId(c, p.rowId);
    if (!stored || stored->category != ledger_table::category::Consume || stored->cardNo != p.cardNo ||
        stored->amount != p.amount || stored->date != p.date || stored->time != p.time)
        throw Refusal(PurchaseChangedText);
    // No card of that number any more: nothing to give back, the record still goes.
    if (const auto card = card_table::find(c, text::Trim(stored->cardNo))) {
        const auto balance = Money::add(card->balance, stored->amount);
        if (!balance)
            throw Refusal(CreditOutOfRangeText);
        if (card_table::setBalance(c, card->id, *balance) != 1)
            throw Refusal(CardGoneText);
    }
    if (ledger_table::removeEntry(c, p.rowId) != 1)
        throw Refusal(PurchaseChangedText);
    t.commit();
}

void modifyCard(Connection &c, qint64 id, const CardEdit &e)
{
    Transaction t(c);
    const auto card = card_table::findById(c, id);
    if (!card)
        throw Refusal(CardGoneText);
    if (card_table::numberTakenByOther(c, e.cardNo, id))
        throw Refusal(NumberTakenText);
    const Holder &h = e.holder;
    if (card_table::rewriteCard(c, id, e.cardNo, h.name, h.sex, h.phone, h.unit, h.remark, e.issueDate) != 1)
        throw Refusal(CardGoneText);
    // The ledger has no card id: its rows carry the number as the windows write it (trimmed).
    ledger_table::rewriteHolderOfCard(c, text::Trim(card->cardNo), e.cardNo, h.name, h.sex, h.phone, h.unit);
    t.commit();
}

Money deleteCards(Connection &c, const QList<qint64> &ids, const Stamp &s)
{
    Transaction t(c);
    Money sum;
    for (qint64 id : ids) {
        card_table::Card card;
        try {
            card = in_transaction::removeCard(c, id);
        } catch (const Refusal &) {
            throw Refusal(BatchCardGoneText);
        }
        // The balance stored now, not the one the list showed.
        const auto total = Money::add(sum, card.balance);
        if (!total)
            throw Refusal(BatchSumOutOfRangeText);
        sum = *total;
    }
    if (!sum.isZero()) {
        CollectionRow refund;
        refund.remark = BatchDeletionRemark;
        refund.amount = -sum;
        refund.date = s.today;
        refund.time = s.time;
        refund.category = ledger_table::category::Recharge;   // "旧卡充值"
        refund.handler = s.handler;
        ledger_table::insert(c, refund);
    }
    t.commit();
    return sum;
}

PasswordChange changePassword(Connection &c, const QString &cardNo, const QString &oldPassword,
                              const QString &newPassword, const QString &confirmation)
{
    Transaction t(c);
    const auto card = card_table::find(c, cardNo);
    if (!card)
        return PasswordChange::NoCard;
    if (card->password != oldPassword)
        return PasswordChange::WrongOldPassword;
    if (newPassword != confirmation)
        return PasswordChange::NewPasswordsDiffer;
    if (card_table::setPassword(c, card->id, newPassword) != 1)
        return PasswordChange::NoCard;
    t.commit();
    return PasswordChange::Changed;
}

} // namespace card_operations
