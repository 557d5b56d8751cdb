#pragma once

#include "core/base/error.h"
#include "core/base/money.h"
#include "core/data/card_table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Connection;

// The money operations on cards. Each runs in one transaction and acts on the
// card as it is in the database at that moment; on any failure nothing is written.
// A batch runs the bodies in in_transaction once per row inside its own
// transaction (SQLite can't nest one).
namespace card_operations {

// A balance change whose result Money can't hold: refused, nothing written.
class OutOfRange : public Refusal {
public:
    OutOfRange();

protected:
    explicit OutOfRange(const QString &text);
};

// A change that lowers a card's balance below zero (a negative recharge or first
// amount larger than what the card holds): refused, nothing written. A stored-value
// card never holds less than nothing; the windows treat it as a balance out of range.
class BelowZero : public OutOfRange {
public:
    explicit BelowZero(Money after);
    BelowZero(const QString &cardNo, Money after);   // the text names the card
    Money after() const { return after_; }

private:
    Money after_;
};
QString belowZeroText(Money after);

// The text of a refusal that concerns that card, among others or as the one a window names.
QString forCard(const QString &cardNo, const QString &text);

inline const QString CardGoneText = QStringLiteral("此卡号不存在！");
inline const QString DuplicateCardText = QStringLiteral("该卡号已经存在，请重新分配不重复的卡号！");
inline const QString InsufficientText = QStringLiteral("卡内金额不足以支付本次消费，请先充值！");
inline const QString OutOfRangeText =
    QStringLiteral("操作后的卡内余额将超出允许的范围（整数最多12位，小数最多4位），本次操作没有执行！");
inline const QString CardDeletedMeanwhileText = QStringLiteral("该储值卡已不存在！");
inline const QString WrongPasswordText = QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！");

// A purchase whose card password doesn't match the card's: refused, nothing written.
class WrongPassword : public Refusal {
public:
    WrongPassword();
};

struct Holder {
    QString name, sex, phone, unit, remark;
};

struct NewCard {
    QString cardNo;
    Holder holder;
    QString password;
    Money firstRecharge;   // put on the card
    Money received;        // money taken in
    QDate issueDate;       // the window's picker
};

struct Recharge {
    QString cardNo;
    Holder holder;         // rewritten onto the card
    Money recharge;
    Money received;
    QDate date;            // the window's picker
    // A batch recharge changes only the balance: holder is not used, and the records
    // carry the card's stored data, trimmed, without a remark.
    bool keepHolder = false;
};

struct Purchase {
    QString cardNo;
    Holder holder;
    Money amount;
    QDate date;            // the window's picker
    // The card password as typed, when the shop asks for one: trimmed, it must equal
    // the stored one exactly (NULL as empty). None: no password is asked.
    std::optional<QString> password = std::nullopt;
};

struct Stamp {
    QString handler;       // the current operator
    QDate today;
    QTime time;
    static Stamp now(const QString &handler);
};

// Card row, "新卡充值" ledger row (dated today) and collection row (dated with the picker).
// A negative first recharge is refused (BelowZero, naming the card).
void issueNewCard(Connection &c, const NewCard &card, const Stamp &stamp);
// Raises the balance; writes the "旧卡充值" ledger and collection rows. Gives the new balance.
// A new balance out of Money's range is refused (OutOfRange), and so is a negative
// recharge that would leave the balance below zero (BelowZero, naming the card).
Money recharge(Connection &c, const Recharge &r, const Stamp &stamp);
// Sets the balance to 0 and writes the "旧卡清空" ledger row of minus the old balance.
// Gives the balance that was cleared.
Money clearBalance(Connection &c, const QString &cardNo, const Stamp &stamp);
// Takes the amount off a balance that covers it; writes the "刷卡消费" ledger row.
// Gives the new balance. A password that doesn't match the card read in the same
// transaction is refused (WrongPassword) before anything else, a card gone meanwhile too.
Money consume(Connection &c, const Purchase &p, const Stamp &stamp);
// Deletes the card of that id with its ledger rows and books minus the balance it
// held as a "删除储值卡" collection row dated today. Gives that balance.
Money deleteCard(Connection &c, qint64 id, const Stamp &stamp);

// A purchase row as a record list loaded it.
struct LoadedPurchase {
    qint64 rowId = 0;
    QString cardNo;
    Money amount;
    QString date;   // as stored
    QString time;   // as stored
};
inline const QString PurchaseChangedText = QStringLiteral("该刷卡消费记录已被删除或修改，请重新查询！");
inline const QString CreditOutOfRangeText = QStringLiteral("退还消费金额后卡内金额超出允许的范围，不能删除该记录！");
// Deletes that purchase row and gives its stored amount back to the card of its
// number (when there is still one). Refusal when the row is gone or is no longer
// the purchase loaded.
void deletePurchase(Connection &c, const LoadedPurchase &p);

// Where a batch books a new card otherwise than the new-card window does.
struct NewCardBooking {
    QDate ledgerDate;                    // the new-card window: today
    bool collectionRow = true;           // a batch issue books one collection row for its whole run
    std::optional<Holder> records;       // the holder data of the records, when not the card's
};

// Card modification: the card of that id takes the new number, holder's data and
// issue date; its ledger rows (known by the number stored now) follow it. Refusal
// when the card is gone or another card has the number.
inline const QString NumberTakenText = QStringLiteral("该卡号已经存在！");
struct CardEdit {
    QString cardNo;
    Holder holder;
    QDate issueDate;
};
void modifyCard(Connection &c, qint64 id, const CardEdit &edit);

// Batch deletion: the cards of those ids with their ledger rows, and one "旧卡充值"
// collection row (remark "储值卡批量删除", no card) of minus the sum of the balances
// they held, none for a sum of 0. Refusal when one of them is gone or the sum leaves
// Money's range. Gives the sum.
inline const QString BatchDeletionRemark = QStringLiteral("储值卡批量删除");
inline const QString BatchCardGoneText =
    QStringLiteral("勾选的储值卡中有已不存在的卡，没有删除任何储值卡！请重新查找后再勾选。");
inline const QString BatchSumOutOfRangeText =
    QStringLiteral("勾选的储值卡余额合计超出金额范围，没有删除任何储值卡！请分批删除。");
Money deleteCards(Connection &c, const QList<qint64> &ids, const Stamp &stamp);

// Card password change, on the card that has that number now. The old password is
// compared exactly with the stored one (NULL as empty); the callers trim what was typed.
enum class PasswordChange { Changed, NoCard, WrongOldPassword, NewPasswordsDiffer };
PasswordChange changePassword(Connection &c, const QString &cardNo, const QString &oldPassword,
                              const QString &newPassword, const QString &confirmation);

// The same steps without a transaction of their own, for a batch that holds one
// for all its rows; run outside a transaction they refuse (std::logic_error).
namespace in_transaction {
void issueNewCard(Connection &c, const NewCard &card, const Stamp &stamp);
void issueNewCard(Connection &c, const NewCard &card, const Stamp &stamp, const NewCardBooking &booking);
Money recharge(Connection &c, const Recharge &r, const Stamp &stamp);
// Deletes the card and its ledger rows; gives the card as it was (no refund row).
card_table::Card removeCard(Connection &c, qint64 id);
} // namespace in_transaction

} // namespace card_operations
