#pragma once

#include "core/base/money.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/ledger_table.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

// The shop a benchmark runs in: cards C0000000.. and a ledger of purchases spread
// over them, written in one transaction.
namespace bench_data {

inline QString cardNo(int i) { return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')); }

inline void fillCardsAndLedger(Connection &db, int cards, int ledgerRows, Money balance)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    for (int i = 0; i < cards; ++i) {
        card_table::Card c;
        c.cardNo = cardNo(i);
        c.name = QStringLiteral("会员%1").arg(i);
        c.balance = balance;
        c.issueDate = QDate(2020, 1, 1);
        card_table::insert(db, c);
    }
    ledger_table::LedgerRow r;
    r.category = ledger_table::category::Consume;
    r.amount = r.received = Money::fromWhole(1);
    r.date = QDate(2024, 1, 1);
    r.time = QTime(12, 0);
    r.handler = QStringLiteral("0001");
    for (int i = 0; i < ledgerRows; ++i) {
        r.cardNo = cardNo(i % cards);
        ledger_table::insert(db, r);
    }
    tx.commit();
    std::printf("made %d cards and %d ledger rows in %lld ms\n", cards, ledgerRows, t.elapsed());
}

// Resident memory now ("VmRSS:") and at its peak ("VmHWM:"), in MB; the peak can be
// started again, runPeakMb keeping the peaks before.
inline double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
inline double runPeakMb = 0;
inline void restartPeak()
{
    runPeakMb = std::max(runPeakMb, statusMb("VmHWM:"));
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace bench_data
