#pragma once

#include "core/money.h"

#include <QDate>
#include <QString>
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
// Adds delta to the balance and rewrites the holder's data.
int rechargeAndRewriteHolder(Connection &c, qint64 id, Money delta, const QString &name, const QString &sex,
                             const QString &phone, const QString &unit, const QString &remark);
// Takes amount off the balance only while the balance covers it; gives the rows changed.
int chargeIfCovered(Connection &c, qint64 id, Money amount);
void deleteAll(Connection &c);

} // namespace card_table
