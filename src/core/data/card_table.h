#pragma once

#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Statements on 卡信息 (cards).
namespace card_table {

struct Card {
    qint64 id = 0;
    QString cardNo;     // 卡号
    QString name;       // 姓名
    QString sex;        // 性别
    QString phone;      // 联系电话
    QString unit;       // 使用单位 (shown as "购卡单位")
    Money balance;      // 金额
    QDate issueDate;    // 发卡日期
    QString password;   // 密码
    QString remark;     // 备注
};

std::optional<Card> find(Connection &c, const QString &cardNo);   // the first row with that number
bool exists(Connection &c, const QString &cardNo);
qint64 insert(Connection &c, const Card &card);                    // gives the new id
int remove(Connection &c, const QString &cardNo);                  // rows deleted
// The writes below act on one card row, named by its id.
int setBalance(Connection &c, qint64 id, Money balance);
// Adds delta to the balance and rewrites the holder's data; changes nothing (gives 0)
// when the new balance would leave Money's range.
int rechargeAndRewriteHolder(Connection &c, qint64 id, Money delta, const QString &name, const QString &sex,
                             const QString &phone, const QString &unit, const QString &remark);
// Takes amount off the balance only while the balance covers it and the result stays
// in Money's range; gives the rows changed.
int chargeIfCovered(Connection &c, qint64 id, Money amount);
void deleteAll(Connection &c);
// Every purchasing unit once, as the database returns them (NULL gives "").
QStringList distinctUnits(Connection &c);

std::optional<Card> findById(Connection &c, qint64 id);
int removeById(Connection &c, qint64 id);

// The card file's list: every column but the password, newest first.
QString listStatement();
// The same list narrowed to the cards whose column named by the field list contains
// one bound text (with the database's "%" and "_" wildcards). Only the six fields
// of the list (and "使用单位", which "购卡单位" becomes) name a column; any other
// text gives nothing.
std::optional<QString> searchStatement(const QString &fieldText);

// Card modification: whether a card other than the one of that id has that number
// (the store's comparison, so "a1" and "A1" are one number).
bool numberTakenByOther(Connection &c, const QString &cardNo, qint64 id);
// Rewrites number, holder's data and issue date of the card of that id (never its
// balance or password); gives the rows changed.
int rewriteCard(Connection &c, qint64 id, const QString &cardNo, const QString &name, const QString &sex,
                const QString &phone, const QString &unit, const QString &remark, const QDate &issueDate);
int setPassword(Connection &c, qint64 id, const QString &password);

// The batch deletion's list, in number order: id, 卡号, 姓名, 性别, 使用单位, 金额, 备注
// of the cards whose number, name or unit contains one text, bound three times.
QString batchDeletionListStatement();

// The recipients of a group message: every card by card number, without the
// password. The reminder's recipients: the cards whose balance is at or below one
// bound amount (Money units), by card number.
QString smsRecipientsStatement();
QString smsReminderStatement();

} // namespace card_table
