// Runs purchases through the consumption window's own save, on a database of
// 100,000 cards and 1,000,000 ledger rows, and prints the median and 99th
// percentile of one purchase beside a raw bound update plus insert.
// Run with QT_QPA_PLATFORM=offscreen from the build folder:
//   bench_consumption [purchases=10000] [cards=100000] [ledger rows=1000000]
#include "bench_data.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txiaofei.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using bench_data::cardNo;

void report(const char *what, std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return double(ns[size_t(q * double(ns.size() - 1))]) / 1e6; };
    std::printf("%-44s median %.3f ms   p99 %.3f ms   (n=%zu)\n", what, at(0.5), at(0.99), ns.size());
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int purchases = argc > 1 ? atoi(argv[1]) : 10000;
    const int cards = argc > 2 ? atoi(argv[2]) : 100000;
    const int ledgerRows = argc > 3 ? atoi(argv[3]) : 1000000;
    ProgramFolder folder;
    Connection &db = DM1->db();
    bench_data::fillCardsAndLedger(db, cards, ledgerRows, Money::fromWhole(1000000));

    // The window as the shop runs it: no password prompt, no receipt, no message.
    settings::writeText(settings::key::NeedPassword, settings::No);
    UiScript script;
    loginAs(QStringLiteral("0001"));
    mima = new Tmima;
    huiyuancanshu = new Thuiyuancanshu;
    Txiaofei window;
    window.show();

    std::vector<qint64> save, whole;
    save.reserve(size_t(purchases));
    whole.reserve(size_t(purchases));
    QElapsedTimer one;
    for (int i = 0; i < purchases; ++i) {
        const int k = int((qint64(i) * 7919) % cards);
        one.start();
        window.Edit1->setText(cardNo(k));
        window.LookupCard();
        window.Edit3->setText(QStringLiteral("1.5"));
        QElapsedTimer s;
        s.start();
        window.BitBtn1->click();
        save.push_back(s.nsecsElapsed());
        whole.push_back(one.nsecsElapsed());
        if (script.lastText() != QStringLiteral("刷卡消费完成！")) {
            std::fprintf(stderr, "purchase %d refused: %s\n", i, qPrintable(script.lastText()));
            return 1;
        }
        script.clear();
    }
    report("save (checks, transaction, commit, clearing)", save);
    report("card lookup + save", whole);

    // Baseline: the two bound statements of a purchase in one transaction.
    std::vector<qint64> raw;
    raw.reserve(size_t(purchases));
    ledger_table::LedgerRow r;
    r.category = ledger_table::category::Consume;
    r.amount = r.received = Money::fromUnits(15000);
    r.date = QDate::currentDate();
    r.time = QTime::currentTime();
    r.handler = QStringLiteral("0001");
    for (int i = 0; i < purchases; ++i) {
        const int k = int((qint64(i) * 7919) % cards);
        one.start();
        Transaction tx(db);
        Query::exec(db, QStringLiteral("UPDATE 卡信息 SET 金额 = 金额 - ? WHERE 卡号 = ?"), {r.amount.units(), cardNo(k)});
        r.cardNo = cardNo(k);
        ledger_table::insert(db, r);
        tx.commit();
        raw.push_back(one.nsecsElapsed());
    }
    report("baseline: bound update + insert, committed", raw);
    delete mima;
    delete huiyuancanshu;
    return 0;
}
