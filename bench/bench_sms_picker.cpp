// The group message's recipient picker on 100,000 cards: opening the recipient
// list and showing it with every row ticked, and gathering the ticked numbers
// into blocks (nothing is sent), beside a plain read of every phone number in
// card-number order. Run with QT_QPA_PLATFORM=offscreen from the build folder.
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/widgets/check_list.h"
#include "support/program_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    ProgramFolder folder;
    QElapsedTimer t;

    t.start();
    {
        Transaction tx(DM1->db());
        for (int i = 0; i < n; ++i) {
            card_table::Card c;
            // Inserted out of card-number order, so the list's order costs what it costs in a shop.
            const int no = int((qint64(i) * 7919) % n);
            c.cardNo = QStringLiteral("C%1").arg(no, 7, 10, QLatin1Char('0'));
            c.name = QStringLiteral("会员%1").arg(i % 1000);
            // One number in 50 can't go out.
            c.phone = i % 50 == 0 ? QStringLiteral("0571-%1").arg(i, 7, 10, QLatin1Char('0'))
                                  : QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
            c.unit = QStringLiteral("单位%1").arg(i % 97);
            c.balance = Money::fromUnits(qint64(i) * 1237 % 10000000);
            c.issueDate = QDate(2020, 1, 1).addDays(i % 1500);
            c.password = QStringLiteral("pw");
            card_table::insert(DM1->db(), c);
        }
        tx.commit();
    }
    std::printf("insert %d cards: %lld ms\n", n, t.elapsed());

    Tduanxinhuiyuan picker;   // no setting written: every row starts ticked
    std::vector<double> baseline, open, gather;
    int rows = 0;
    int blocks = 0;
    int accepted = 0;
    int skipped = 0;
    for (int run = 0; run < runs; ++run) {
        t.restart();
        const auto phones = Query::select(DM1->db(), QStringLiteral("SELECT 联系电话 FROM 卡信息 ORDER BY 卡号"));
        baseline.push_back(t.nsecsElapsed() / 1e6);
        rows = int(phones.size());

        t.restart();
        Query *q = DM1->ADOQuery54;
        q->close();
        q->setSql(card_table::smsRecipientsStatement());
        q->open();
        picker.show();
        app.processEvents();
        open.push_back(t.nsecsElapsed() / 1e6);
        if (picker.DBAdvListView1->checkedCount() != n) {
            std::printf("not every row ticked: %d\n", picker.DBAdvListView1->checkedCount());
            return 1;
        }

        t.restart();
        const sms::NumberBlocks numbers = picker.tickedNumbers();
        gather.push_back(t.nsecsElapsed() / 1e6);
        blocks = int(numbers.blocks().size());
        accepted = numbers.accepted();
        skipped = numbers.skipped();
        picker.hide();
        app.processEvents();
    }

    const double b = median(baseline), o = median(open), g = median(gather);
    std::printf("baseline: SELECT 联系电话 FROM 卡信息 ORDER BY 卡号 (%d rows): %.1f ms\n", rows, b);
    std::printf("open the recipient list and show the picker, every row ticked: %.1f ms (%.1f x baseline)\n", o, o / b);
    std::printf("gather the ticked numbers into %d blocks (%d numbers, %d skipped): %.1f ms (%.2f x baseline)\n",
                blocks, accepted, skipped, g, g / b);
    std::printf("median of %d runs\n", runs);
    return 0;
}
