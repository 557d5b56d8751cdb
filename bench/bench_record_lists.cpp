// Opens the recharge and consumption record lists and the operator collection report
// and prints each step's time and processor time beside a raw bound SELECT of the same
// rows (in the database's order where the list orders its rows itself) plus the SUM of
// the footer's columns, and the step's peak memory. Two shops:
// - by day: 1,000,000 流水 rows of every category over three years, written day by day
//   (100,000 cards, 20 operators), and 1,000,000 收款记录 rows;
// - spread: 1,000,000 流水 rows over 1,000 days, a third of them recharges, 300,000
//   cards, and a 收款记录 row for each recharge; the rows of one day lie all over the
//   table, so a walk along the date index jumps from page to page. Each window opens
//   on a fresh connection, as after a start of the program.
// Run with QT_QPA_PLATFORM=offscreen from the build folder:
//   bench_record_lists [ledger rows=1000000] [collection rows=1000000]
//   bench_record_lists spread [ledger rows=1000000]
#include "bench_data.h"
#include "core/base/dates.h"
#include "core/data/collection_report.h"
#include "core/data/data_module.h"
#include "core/data/ledger_lists.h"
#include "core/data/ledger_table.h"
#include "gui/records/tbaobiao.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/records/tliushuijilu.h"
#include "gui/widgets/data_grid.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>
#include <tuple>

namespace {

constexpr int Operators = 20;
int Cards = 100000;   // the first ledger and collection rows issue each card once
const QDate FirstDay(2022, 1, 1);
constexpr int Days = 3 * 365;

long peakMb() { return long(bench_data::statusMb("VmHWM:")); }

// Each timed step's peak of resident memory is its own: measured from its start, with
// the heap earlier steps freed given back first (what they keep, open windows, counts).
long highestPeak = 0;
// The program runs on one thread: its processor time is the time the step takes on a
// machine that does nothing else, whatever else this one runs meanwhile.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double stepCpuStart = 0;
void stepStart()
{
    malloc_trim(0);
    bench_data::restartPeak();
    stepCpuStart = cpuMs();
}
struct StepEnd {
    double cpuMs;   // processor time of the step
    long peakMb;
};
StepEnd stepEnd()
{
    const StepEnd end{cpuMs() - stepCpuStart, peakMb()};
    highestPeak = std::max(highestPeak, end.peakMb);
    return end;
}

struct Prepared {
    sqlite3_stmt *st = nullptr;
    Prepared(const QString &sql, const QVariantList &params)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(DM1->db().handle(), utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
            std::printf("prepare failed: %s\n", sqlite3_errmsg(DM1->db().handle()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
    }
    ~Prepared() { sqlite3_finalize(st); }
};

// Steps through every row, reading every value as the program's own reader would need it.
int rawRows(const Statement &s)
{
    Prepared p(s.sql, s.params);
    int rows = 0;
    while (sqlite3_step(p.st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(p.st); ++c) {
            if (sqlite3_column_type(p.st, c) == SQLITE_INTEGER)
                (void)sqlite3_column_int64(p.st, c);
            else
                (void)sqlite3_column_text(p.st, c);
        }
        ++rows;
    }
    return rows;
}

// The raw SELECT of the list's rows plus one statement summing its footer's columns.
double rawList(const Statement &list, const QString &sums, int *rows)
{
    QElapsedTimer t;
    t.start();
    *rows = rawRows(list);
    Statement total{QStringLiteral("SELECT %1 FROM (%2)").arg(sums, list.sql), list.params};
    rawRows(total);
    return double(t.nsecsElapsed()) / 1e6;
}

void line(const char *what, double ms, double rawMs, int rows, const StepEnd &end)
{
    std::printf("%-58s %9.1f ms (cpu %7.1f ms)   raw %8.1f ms   ratio %5.2f   rows %d   peak %ld MB\n", what, ms,
                end.cpuMs, rawMs, ms / rawMs, rows, end.peakMb);
}

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void bindText(sqlite3_stmt *st, int i, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Rows of the ledger and of the collection book, each statement prepared once.
class ShopRows {
public:
    struct Row {
        QString card, name, sex, phone, unit, remark, category;
        qint64 amount = 0;
        QString day, time, handler;
    };

    explicit ShopRows(sqlite3 *db)
    {
        sqlite3_prepare_v2(db,
                           "INSERT INTO 流水 (卡号, 姓名, 性别, 联系电话, 使用单位, 备注, 操作类别, 金额, 实收金额, 日期, 时间, 经手人) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ledger_, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO 收款记录 (卡号, 姓名, 联系电话, 备注, 金额, 日期, 时间, 类别, 经手人) "
                           "VALUES (?,?,?,?,?,?,?,?,?)",
                           -1, &collection_, nullptr);
    }
    ~ShopRows()
    {
        sqlite3_finalize(ledger_);
        sqlite3_finalize(collection_);
    }
    ShopRows(const ShopRows &) = delete;
    ShopRows &operator=(const ShopRows &) = delete;

    // A ledger row whose money received is its amount.
    void ledger(const Row &r)
    {
        bindText(ledger_, 1, r.card);
        bindText(ledger_, 2, r.name);
        bindText(ledger_, 3, r.sex);
        bindText(ledger_, 4, r.phone);
        bindText(ledger_, 5, r.unit);
        bindText(ledger_, 6, r.remark);
        bindText(ledger_, 7, r.category);
        sqlite3_bind_int64(ledger_, 8, r.amount);
        sqlite3_bind_int64(ledger_, 9, r.amount);
        bindText(ledger_, 10, r.day);
        bindText(ledger_, 11, r.time);
        bindText(ledger_, 12, r.handler);
        sqlite3_step(ledger_);
        sqlite3_reset(ledger_);
    }
    // A collection row: the row's card, name, phone, remark, amount, day, time, category and handler.
    void collection(const Row &r)
    {
        bindText(collection_, 1, r.card);
        bindText(collection_, 2, r.name);
        bindText(collection_, 3, r.phone);
        bindText(collection_, 4, r.remark);
        sqlite3_bind_int64(collection_, 5, r.amount);
        bindText(collection_, 6, r.day);
        bindText(collection_, 7, r.time);
        bindText(collection_, 8, r.category);
        bindText(collection_, 9, r.handler);
        sqlite3_step(collection_);
        sqlite3_reset(collection_);
    }

private:
    sqlite3_stmt *ledger_ = nullptr;
    sqlite3_stmt *collection_ = nullptr;
};

void seed(int ledgerRows, int collectionRows)
{
    Transaction tx(DM1->db());
    const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗").split(u' ');
    auto card = [](int i) { return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')); };
    auto op = [](int i) { return QStringLiteral("%1").arg(i % Operators + 1, 4, 10, QLatin1Char('0')); };
    ShopRows shop(DM1->db().handle());
    for (int i = 0; i < ledgerRows; ++i) {
        const int c = i < Cards ? i : int((qint64(i) * 7919) % Cards);
        const int k = i % 50;
        const QString category = i < Cards ? ledger_table::category::NewCard
                                 : k < 17  ? ledger_table::category::Recharge
                                 : k < 49  ? ledger_table::category::Consume
                                           : ledger_table::category::Cleared;
        const qint64 amount = category == ledger_table::category::Cleared ? -(qint64(i % 997) * 10000)
                                                                          : qint64(i % 5000 + 1) * 2500;
        shop.ledger({card(c), surnames[c % 20] + surnames[(c / 20) % 20], c % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                     QStringLiteral("138%1").arg(c, 8, 10, QLatin1Char('0')), QStringLiteral("单位%1").arg(c % 97),
                     QStringLiteral("备注"), category, amount, dates::toStore(FirstDay.addDays(qint64(i) * Days / ledgerRows)),
                     dates::timeToStore(QTime(8, 0).addSecs(i % 40000)), op(i)});
    }
    for (int i = 0; i < collectionRows; ++i) {
        const int c = i < Cards ? i : int((qint64(i) * 7919) % Cards);
        const int k = i % 50;
        const QString category = i < Cards ? ledger_table::category::NewCard
                                 : k < 49  ? ledger_table::category::Recharge
                                           : ledger_table::category::CardDeleted;
        const qint64 amount = category == ledger_table::category::CardDeleted ? -(qint64(i % 997) * 10000)
                                                                              : qint64(i % 5000 + 1) * 2500;
        shop.collection({card(c), surnames[c % 20] + surnames[(c / 20) % 20], {},
                         QStringLiteral("138%1").arg(c, 8, 10, QLatin1Char('0')), {}, QString(), category, amount,
                         dates::toStore(FirstDay.addDays(qint64(i) * Days / collectionRows)),
                         dates::timeToStore(QTime(8, 0).addSecs(i % 40000)), op(i)});
    }
    tx.commit();
}

template <class W>
W *openList(QApplication &app, const char *what, const Statement &list, const QString &sums)
{
    stepStart();
    QElapsedTimer t;
    t.start();
    auto *w = new W;
    w->resize(1000, 590);
    w->show();
    app.processEvents();
    const double ms = elapsedMs(t);
    const StepEnd end = stepEnd();
    int rows = 0;
    const double raw = rawList(list, sums, &rows);
    line(what, ms, raw, w->DBGridEh1->rowCount(), end);
    if (rows != w->DBGridEh1->rowCount())
        std::printf("  (the raw select gave %d rows)\n", rows);
    return w;
}

template <class W>
void queryMonth(QApplication &app, W *w, const char *what, Statement list, const QString &sums)
{
    const QDate from(2023, 6, 1), to(2023, 6, 30);
    w->DateTimePicker1->setDate(from);
    w->DateTimePicker2->setDate(to);
    w->CheckBox1->setChecked(false);
    stepStart();
    QElapsedTimer t;
    t.start();
    w->BitBtn1->click();
    app.processEvents();
    const double ms = elapsedMs(t);
    const StepEnd end = stepEnd();
    ledger_lists::Filters f;
    f.from = from;
    f.to = to;
    ledger_lists::appendFilters(list, f);
    ledger_lists::appendOrder(list);
    int rows = 0;
    const double raw = rawList(list, sums, &rows);
    line(what, ms, raw, w->DBGridEh1->rowCount(), end);
}

// The spread shop: row i is on day (i * 379) mod days, so the rows of one day are a
// thousand rows apart; every third row is a recharge (the first of each card a new
// card's), the others purchases.
void seedSpread(int ledgerRows, int cards, int days)
{
    sqlite3 *db = DM1->db().handle();
    // Only for writing the shop: the windows below run on a connection as the program makes it.
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    Transaction tx(DM1->db());
    auto card = [](int i) { return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')); };
    auto name = [](int c) { return QStringLiteral("会员%1").arg(c); };
    auto sex = [](int c) { return c % 2 ? QStringLiteral("男") : QStringLiteral("女"); };
    auto phone = [](int c) { return QStringLiteral("139%1").arg(c, 8, 10, QLatin1Char('0')); };
    auto unit = [](int c) { return QStringLiteral("单位%1").arg(c % 97); };
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 卡信息 (卡号, 姓名, 性别, 联系电话, 使用单位, 金额, 发卡日期) VALUES (?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int c = 0; c < cards; ++c) {
        bindText(st, 1, card(c));
        bindText(st, 2, name(c));
        bindText(st, 3, sex(c));
        bindText(st, 4, phone(c));
        bindText(st, 5, unit(c));
        sqlite3_bind_int64(st, 6, qint64(c % 1000) * 10000);
        bindText(st, 7, dates::toStore(FirstDay.addDays(c % days)));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ShopRows shop(db);
    for (int i = 0; i < ledgerRows; ++i) {
        const bool recharge = i % 3 == 0;
        const int c = recharge ? (i / 3) % cards : int((qint64(i) * 7919) % cards);
        const QString category = !recharge              ? ledger_table::category::Consume
                                 : i / 3 < cards ? ledger_table::category::NewCard
                                                 : ledger_table::category::Recharge;
        const ShopRows::Row row{card(c),
                                name(c),
                                sex(c),
                                phone(c),
                                unit(c),
                                QString(),
                                category,
                                qint64(i % 5000 + 1) * 2500,
                                dates::toStore(FirstDay.addDays(qint64(i) * 379 % days)),
                                dates::timeToStore(QTime(8, 0).addSecs(i % 40000)),
                                QStringLiteral("%1").arg(i % Operators + 1, 4, 10, QLatin1Char('0'))};
        shop.ledger(row);
        if (recharge)
            shop.collection(row);
    }
    tx.commit();
}

// Runs the list's query with 开始查询 and prints its time beside the raw statement.
template <class W>
void rerun(QApplication &app, W *w, const char *what, const Statement &list, const QString &sums)
{
    stepStart();
    QElapsedTimer t;
    t.start();
    w->BitBtn1->click();
    app.processEvents();
    const double ms = elapsedMs(t);
    const StepEnd end = stepEnd();
    int rows = 0;
    const double raw = rawList(list, sums, &rows);
    line(what, ms, raw, w->DBGridEh1->rowCount(), end);
}

int spreadShop(QApplication &app, int ledgerRows)
{
    constexpr int SpreadDays = 1000;
    const int cards = std::max(1, ledgerRows * 3 / 10);
    ProgramFolder folder;
    loginAs(QStringLiteral("0001"));
    UiScript script;

    // A fresh connection, and the heap the writing left given back, so the peaks are the windows' own.
    auto fresh = [&folder] {
        folder.reconnect();
        malloc_trim(0);
    };

    QElapsedTimer t;
    t.start();
    seedSpread(ledgerRows, cards, SpreadDays);
    std::printf("seed %d 流水 rows over %d days (%d cards), spread: %.1f s   database %.0f MB\n", ledgerRows, SpreadDays,
                cards, elapsedMs(t) / 1000,
                double(QFileInfo(DM1->db().path()).size()) / (1024 * 1024));
    fresh();
    std::printf("memory before the windows: %.0f MB\n", bench_data::statusMb("VmRSS:"));

    const QString rechargeSums = QStringLiteral("COUNT(姓名), SUM(金额), SUM(实收金额)");
    const QString purchaseSums = QStringLiteral("COUNT(姓名), SUM(金额)");

    Statement all = ledger_lists::rechargeList(ledger_lists::RechargeKind::All);
    Statement allOrdered = all;
    ledger_lists::appendOrder(allOrdered);
    fresh();
    auto *recharges = openList<Tchongzhijilu>(app, "recharge records: open (filter lists, all rows)", allOrdered,
                                              rechargeSums);
    rerun(app, recharges, "recharge records: 开始查询 all dates again", allOrdered, rechargeSums);
    queryMonth(app, recharges, "recharge records: 开始查询 one month", all, rechargeSums);

    Statement purchases = ledger_lists::purchaseList();
    Statement purchasesOrdered = purchases;
    ledger_lists::appendOrder(purchasesOrdered);
    fresh();
    auto *consumption = openList<Tliushuijilu>(app, "consumption records: open (filter lists, all rows)",
                                               purchasesOrdered, purchaseSums);
    rerun(app, consumption, "consumption records: 开始查询 all dates again", purchasesOrdered, purchaseSums);
    queryMonth(app, consumption, "consumption records: 开始查询 one month", purchases, purchaseSums);

    // The report opens on today (no rows here); then every date, and one month.
    fresh();
    auto *report = new Tbaobiao;
    report->resize(1000, 590);
    stepStart();
    t.restart();
    report->show();
    app.processEvents();
    const double openMs = elapsedMs(t);
    const StepEnd opened = stepEnd();
    std::printf("%-58s %9.1f ms (cpu %7.1f ms)   peak %ld MB\n", "report: open (today)", openMs, opened.cpuMs,
                opened.peakMb);
    for (auto [what, from, to] : {std::tuple<const char *, std::optional<QDate>, std::optional<QDate>>{
                                      "report: 查询 全部, all dates", std::nullopt, std::nullopt},
                                  {"report: 查询 全部, one month", QDate(2023, 6, 1), QDate(2023, 6, 30)}}) {
        report->CheckBox1->setChecked(!from);
        if (from) {
            report->DateTimePicker1->setDate(*from);
            report->DateTimePicker2->setDate(*to);
        }
        stepStart();
        t.restart();
        report->BitBtn1->click();
        app.processEvents();
        const double ms = elapsedMs(t);
        const StepEnd end = stepEnd();
        const auto s = collection_report::statements(collection_report::Category::All, from, to);
        QElapsedTimer r;
        r.start();
        rawRows(s.summary);
        rawRows(s.detail);
        rawRows(s.total);
        line(what, ms, elapsedMs(r), report->DBGridEh2->rowCount(), end);
    }
    std::printf("highest peak of the windows' steps, all three kept open: %ld MB\n", highestPeak);
    delete report;
    delete consumption;
    delete recharges;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "spread") == 0)
        return spreadShop(app, argc > 2 ? atoi(argv[2]) : 1000000);
    const int ledgerRows = argc > 1 ? atoi(argv[1]) : 1000000;
    const int collectionRows = argc > 2 ? atoi(argv[2]) : 1000000;
    Cards = std::max(1, std::min(100000, std::min(ledgerRows, collectionRows) / 10));
    ProgramFolder folder;
    loginAs(QStringLiteral("0001"));
    UiScript script;

    QElapsedTimer t;
    t.start();
    seed(ledgerRows, collectionRows);
    std::printf("seed %d 流水 and %d 收款记录 rows: %.1f s   peak %ld MB\n", ledgerRows, collectionRows,
                elapsedMs(t) / 1000, peakMb());

    // The filter lists alone: three editable boxes filled from all of 流水.
    {
        QComboBox combo;
        combo.setEditable(true);
        stepStart();
        QElapsedTimer f;
        f.start();
        FillFilterCombo(&combo, RecordList::AllCards, ledger_lists::FilterColumn::CardNo);
        const int entries = combo.count();
        FillFilterCombo(&combo, RecordList::AllPhones, ledger_lists::FilterColumn::Phone);
        FillFilterCombo(&combo, RecordList::AllUnits, ledger_lists::FilterColumn::Unit);
        const double ms = elapsedMs(f);
        const StepEnd end = stepEnd();
        f.restart();
        for (const char *column : {"卡号", "联系电话", "使用单位"})
            rawRows({QStringLiteral("SELECT DISTINCT %1 FROM 流水 ORDER BY %1").arg(QString::fromUtf8(column))});
        line("filter lists: the three FillFilterCombo", ms, elapsedMs(f), entries, end);
    }

    const QString rechargeSums = QStringLiteral("COUNT(姓名), SUM(金额), SUM(实收金额)");
    const QString purchaseSums = QStringLiteral("COUNT(姓名), SUM(金额)");

    Statement all = ledger_lists::rechargeList(ledger_lists::RechargeKind::All);
    Statement allOrdered = all;
    ledger_lists::appendOrder(allOrdered);
    auto *recharges = openList<Tchongzhijilu>(app, "recharge records: open (filter lists, all rows)", allOrdered,
                                              rechargeSums);
    queryMonth(app, recharges, "recharge records: 开始查询 one month", all, rechargeSums);
    delete recharges;

    Statement purchases = ledger_lists::purchaseList();
    Statement purchasesOrdered = purchases;
    ledger_lists::appendOrder(purchasesOrdered);
    auto *consumption = openList<Tliushuijilu>(app, "consumption records: open (filter lists, all rows)",
                                               purchasesOrdered, purchaseSums);
    queryMonth(app, consumption, "consumption records: 开始查询 one month", purchases, purchaseSums);
    delete consumption;

    // The report: "全部" over all dates, then one category over one month.
    auto *report = new Tbaobiao;
    report->resize(1000, 590);
    report->show();
    app.processEvents();
    auto runReport = [&](const char *what, collection_report::Category category, int button,
                         std::optional<QDate> from, std::optional<QDate> to) {
        report->RadioGroup1Items->button(button)->setChecked(true);
        report->CheckBox1->setChecked(!from);
        if (from) {
            report->DateTimePicker1->setDate(*from);
            report->DateTimePicker2->setDate(*to);
        }
        stepStart();
        QElapsedTimer q;
        q.start();
        report->BitBtn1->click();
        app.processEvents();
        const double ms = elapsedMs(q);
        const StepEnd end = stepEnd();
        const auto s = collection_report::statements(category, from, to);
        QElapsedTimer r;
        r.start();
        rawRows(s.summary);
        rawRows(s.detail);
        rawRows(s.total);
        rawRows({QStringLiteral("SELECT COUNT(类别), SUM(金额) FROM (%1)").arg(s.detail.sql), s.detail.params});
        line(what, ms, elapsedMs(r), report->DBGridEh2->rowCount(), end);

        // The summary alone, as the grid shows it, beside a raw GROUP BY with SUM.
        stepStart();
        q.restart();
        DM1->ADOQuery6->reopen();
        app.processEvents();
        const double summaryMs = elapsedMs(q);
        const StepEnd summaryEnd = stepEnd();
        Statement raw = s.summary;
        raw.sql.replace(QStringLiteral("money_sum("), QStringLiteral("SUM("));
        r.restart();
        rawRows(raw);
        line("  its summary (money_sum) vs GROUP BY with SUM", summaryMs, elapsedMs(r), report->DBGridEh1->rowCount(),
             summaryEnd);
    };
    runReport("report: 查询 全部, all dates", collection_report::Category::All, 0, std::nullopt, std::nullopt);
    runReport("report: 查询 旧卡充值, one month", collection_report::Category::Recharge, 2, QDate(2023, 6, 1),
              QDate(2023, 6, 30));

    // "打印" of that month, drawn into a PDF file as the preview's print would.
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        stepStart();
        QElapsedTimer q;
        q.start();
        const CollectionPrint content = report->printContent();
        CollectionPages pages(content, &printer);
        QPainter painter(&printer);
        pages.paint(painter, &printer);
        painter.end();
        const double printMs = elapsedMs(q);
        const StepEnd printed = stepEnd();
        std::printf("%-58s %9.1f ms (cpu %7.1f ms)   %d pages   peak %ld MB\n", "report: 打印 of that month into a PDF",
                    printMs, printed.cpuMs, pages.pageCount(), printed.peakMb);
    }
    delete report;

    std::printf("highest peak of the windows' steps: %ld MB\n", highestPeak);
    return 0;
}
