#pragma once

#include "core/base/dates.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "support/builders.h"

#include <QString>

// The small books the record list and report tests start from: 流水 and
// 收款记录 rows of every category, written by the program's own writers.
namespace ledger_fixture {

struct Entry {
    QString card, name, phone, unit, category;
    const char *amount;
    const char *received;
    QDate date;
    QTime time;
    QString handler;
    QString remark = QString();
};

inline void add(const Entry &e)
{
    ledger_table::LedgerRow r;
    r.cardNo = e.card;
    r.name = e.name;
    r.sex = QStringLiteral("男");
    r.phone = e.phone;
    r.unit = e.unit;
    r.remark = e.remark;
    r.category = e.category;
    r.amount = build::money(e.amount);
    r.received = build::money(e.received);
    r.date = e.date;
    r.time = e.time;
    r.handler = e.handler;
    ledger_table::insert(DM1->db(), r);
}

inline QDate march(int day) { return QDate(2024, 3, day); }

// Recharges by day: A001/100 (1st), A002/50 (5th), A004/10 (7th, no unit), A001/30 (9th), A003/20 (10th);
// purchases: A001/12.5 (5th), A002/7.25 (9th), A004/1 (10th, no unit); one clearing of A001 (6th).
// Cards: A001 at 40, A002 at 42.75, A004 at 9; A003 has none.
inline void seedLedger()
{
    using namespace ledger_table::category;
    const QString zhang = QStringLiteral("张三"), li = QStringLiteral("李四"), zhao = QStringLiteral("赵六");
    const QString east = QStringLiteral("东方公司"), west = QStringLiteral("西山厂");
    const QString p1 = QStringLiteral("13800000001"), p2 = QStringLiteral("13800000002"),
                  p3 = QStringLiteral("13800000003"), p4 = QStringLiteral("13800000004");
    const QString op1 = QStringLiteral("0001"), op2 = QStringLiteral("0002");
    add({QStringLiteral("A001"), zhang, p1, east, NewCard, "100", "90", march(1), QTime(9, 0), op1});
    add({QStringLiteral("A002"), li, p2, west, NewCard, "50", "50", march(5), QTime(10, 0), op2});
    add({QStringLiteral("A001"), zhang, p1, east, Consume, "12.5", "12.5", march(5), QTime(18, 0), op1});
    add({QStringLiteral("A001"), zhang, p1, east, Cleared, "-117.5", "-117.5", march(6), QTime(8, 30), op1});
    add({QStringLiteral("A004"), zhao, p4, QString(""), NewCard, "10", "10", march(7), QTime(8, 0), op1});
    add({QStringLiteral("A001"), zhang, p1, east, Recharge, "30", "30", march(9), QTime(23, 59, 59), op2});
    add({QStringLiteral("A002"), li, p2, west, Consume, "7.25", "7.25", march(9), QTime(13, 0), op2,
         QStringLiteral("午餐")});
    add({QStringLiteral("A003"), QStringLiteral("O'Brien"), p3, west, Recharge, "20", "18", march(10), QTime(7, 5, 9), op1});
    add({QStringLiteral("A004"), zhao, p4, QString(""), Consume, "1", "1", march(10), QTime(14, 0), op1});
    build::card({.no = QStringLiteral("A001"), .balance = "40", .name = zhang, .phone = p1, .unit = east});
    build::card({.no = QStringLiteral("A002"), .balance = "42.75", .name = li, .phone = p2, .unit = west});
    build::card({.no = QStringLiteral("A004"), .balance = "9", .name = zhao, .phone = p4, .unit = QString("")});
}

struct Collection {
    QString card, category;
    const char *amount;
    QDate date;
    QString handler;
    QString remark = QString();
};

inline void add(const Collection &c)
{
    ledger_table::CollectionRow r;
    r.cardNo = c.card;
    r.name = c.card.isEmpty() ? QString() : QStringLiteral("持卡人") + c.card;
    r.phone = c.card.isEmpty() ? QString() : QStringLiteral("139") + c.card;
    r.remark = c.remark;
    r.amount = build::money(c.amount);
    r.date = c.date;
    r.time = QTime(12, 0).addSecs(c.date.day() * 61);
    r.category = c.category;
    r.handler = c.handler;
    ledger_table::insert(DM1->db(), r);
}

// 收款记录 by day: A001 新卡充值 90 by 0001 (1st); 新卡充值 7 by the fixed excluded handler (2nd);
// A002 新卡充值 50 by 0002 (5th); a card deletion refund of −100 by 0001 (6th); A004 新卡充值
// 10 by 0001 (7th); a batch deletion refund of −5 as 旧卡充值 by 0002 (8th); A001 旧卡充值 30
// by 0002 (9th); A003 旧卡充值 18 by 0001 (10th).
inline void seedCollections()
{
    using namespace ledger_table::category;
    const QString op1 = QStringLiteral("0001"), op2 = QStringLiteral("0002");
    add({QStringLiteral("A001"), NewCard, "90", march(1), op1});
    add({QStringLiteral("A005"), NewCard, "7", march(2), QStringLiteral("Morvaneabcedfghigklmenen0001")});
    add({QStringLiteral("A002"), NewCard, "50", march(5), op2});
    add({QStringLiteral("A009"), CardDeleted, "-100", march(6), op1, Recharge});
    add({QStringLiteral("A004"), NewCard, "10", march(7), op1});
    add({QString(), Recharge, "-5", march(8), op2, QStringLiteral("储值卡批量删除")});
    add({QStringLiteral("A001"), Recharge, "30", march(9), op2});
    add({QStringLiteral("A003"), Recharge, "18", march(10), op1});
}

} // namespace ledger_fixture
