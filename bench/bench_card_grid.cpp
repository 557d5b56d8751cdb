// The card file's grid at a million cards: open, sort, re-run, remove, export, memory,
// each against a raw baseline on the same database in the same run; and inserting
// cards through card_table::insert against one reused bound insert statement.
// Run with QT_QPA_PLATFORM=offscreen from the build folder: bench_card_grid [cards]
#include "bench_data.h"
#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/export_grid.h"
#include "support/program_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <string>

namespace {

// Twenty surnames; a name pairs the surname at i % 20 with the one at (i / 20) % 20, giving 400
// different names.
const QString Surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");

card_table::Card sampleCard(int i)
{
    card_table::Card c;
    // Card i is C followed by seven digits, e.g. 12 gives C0000012.
    c.cardNo = QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
    c.name = QString(Surnames[i % Surnames.size()]) + QString(Surnames[(i / 20) % Surnames.size()]);
    // The phone number is 138 followed by i in eight digits, so no two cards share a phone.
    c.phone = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    c.sex = i % 2 ? QStringLiteral("男") : QStringLiteral("女");
    c.unit = QStringLiteral("单位%1").arg(i % 97);
    // i is widened to 64 bits before multiplying; the result runs from -2000000 to 7999999, so
    // about a fifth of the balances are negative.
    c.balance = Money::fromUnits(qint64(i) * 1237 % 10000000 - 2000000);   // some negative
    // Issue dates cycle through 1500 days from 2020-01-01.
    c.issueDate = QDate(2020, 1, 1).addDays(i % 1500);
    c.remark = QStringLiteral("备注");
    return c;
}

sqlite3 *db() { return DM1->db().handle(); }

// Stops the whole run on any result other than the one wanted, printing the connection's last
// error first.
void check(int rc, int want = SQLITE_OK)
{
    if (rc != want) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db()));
        std::exit(1);
    }
}

// One INSERT prepared once, bound and stepped per card, in one transaction.
qint64 rawInsert(int from, int count)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    // BEGIN IMMEDIATE takes the write lock before the first insert rather than at it.
    check(sqlite3_exec(db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    check(sqlite3_prepare_v2(db(),
                             "INSERT INTO 卡信息 (卡号, 姓名, 性别, 联系电话, 使用单位, 金额, 发卡日期, 密码, 备注) "
                             "VALUES (?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr));
    for (int i = from; i < from + count; ++i) {
        const card_table::Card c = sampleCard(i);
        // The values follow places[]: parameter 6 is skipped because the balance is bound as an
        // integer below.
        const QByteArray values[] = {c.cardNo.toUtf8(), c.name.toUtf8(), c.sex.toUtf8(), c.phone.toUtf8(),
                                     c.unit.toUtf8(), dates::toStore(c.issueDate).toUtf8(), c.password.toUtf8(),
                                     c.remark.toUtf8()};
        const int places[] = {1, 2, 3, 4, 5, 7, 8, 9};
        for (int k = 0; k < 8; ++k)
            sqlite3_bind_text(st, places[k], values[k].constData(), int(values[k].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 6, c.balance.units());
        check(sqlite3_step(st), SQLITE_DONE);
        // Reset readies the statement for the next card's binds.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db(), "COMMIT", nullptr, nullptr, nullptr));
    return t.elapsed();
}

// The same sample cards in one transaction, so the only difference from rawInsert is
// card_table::insert itself.
qint64 apiInsert(int from, int count)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(DM1->db());
    for (int i = from; i < from + count; ++i)
        card_table::insert(DM1->db(), sampleCard(i));
    tx.commit();
    return t.elapsed();
}

// The list's SELECT stepped through, every column of every row read, then the SUM.
qint64 rawSelect()
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    // The grid's own list statement, so the baseline reads the same rows and columns the grid will
    // load.
    const QByteArray sql = card_table::listStatement().toUtf8();
    check(sqlite3_prepare_v2(db(), sql.constData(), -1, &st, nullptr));
    const int n = sqlite3_column_count(st);
    qint64 touched = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Integers are summed and texts add their byte count plus one when not null, so each
            // value is actually read.
            if (sqlite3_column_type(st, i) == SQLITE_INTEGER)
                touched += sqlite3_column_int64(st, i);
            else
                touched += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
        }
    }
    sqlite3_finalize(st);
    // The SUM stands for the grid's footer total of 金额.
    check(sqlite3_prepare_v2(db(), "SELECT SUM(金额) FROM 卡信息", -1, &st, nullptr));
    check(sqlite3_step(st), SQLITE_ROW);
    touched += sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // touched is used here so the reads above have a result the program depends on.
    if (touched == 42)
        std::printf(" ");
    return t.elapsed();
}

// The same rows and columns written as comma-separated stored texts, no formatting.
qint64 rawCsv(const QString &path)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db(), "SELECT 卡号, 姓名, 联系电话, 性别, 使用单位, 金额, 发卡日期, 备注 FROM 卡信息 ORDER BY id DESC",
                             -1, &st, nullptr));
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::string line;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < n; ++i) {
            if (i)
                line += ',';
            // A null value appends nothing, leaving an empty field between its commas.
            if (const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i)))
                line.append(text, size_t(sqlite3_column_bytes(st, i)));
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    sqlite3_finalize(st);
    return t.elapsed();
}

// First column of the first row, or -1 when the statement gives no row.
qint64 pragma(const char *sql)
{
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db(), sql, -1, &st, nullptr));
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Line buffering shows each result as soon as it is printed, even when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    ProgramFolder folder;
    // Pages of the still empty database, subtracted at the end to leave the card table's share.
    const qint64 emptyPages = pragma("PRAGMA page_count");
    QElapsedTimer t;

    // Inserting: the better of two rounds each, into an empty table.
    {
        // The insert comparison uses at most 100000 cards, even when the fill below is larger.
        const int count = std::min(n, 100000);
        // Both start at the largest value so the first round's times always replace them.
        qint64 raw = std::numeric_limits<qint64>::max(), api = raw;
        for (int round = 0; round < 2; ++round) {
            raw = std::min(raw, rawInsert(0, count));
            // Each round starts with an empty table, for the raw and the API inserts alike.
            card_table::deleteAll(DM1->db());
            api = std::min(api, apiInsert(0, count));
            card_table::deleteAll(DM1->db());
        }
        std::printf("insert %d cards: card_table::insert %lld ms, one reused bound insert %lld ms: %.2fx (target <= 1.5x)\n",
                    count, api, raw, double(api) / double(raw));
    }
    // The vacuum gives back the pages the deleted rounds left, before the full fill.
    check(sqlite3_exec(db(), "VACUUM", nullptr, nullptr, nullptr));

    t.start();
    apiInsert(0, n);
    std::printf("fill %d cards through card_table::insert: %lld ms\n", n, t.elapsed());

    DataGrid grid;
    // The footers: a fixed text under 卡号, a count under 姓名 and a sum under 卡内金额.
    grid.setColumns({{QStringLiteral("卡号"), QStringLiteral("卡号"), 80, Qt::AlignCenter, GridColumn::Kind::Text,
                      GridColumn::Footer::Text, QStringLiteral("合计数量")},
                     {QStringLiteral("姓名"), QStringLiteral("姓名"), 80, Qt::AlignCenter, GridColumn::Kind::Text,
                      GridColumn::Footer::Count},
                     {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 70},
                     {QStringLiteral("性别"), QStringLiteral("性别"), 60},
                     {QStringLiteral("使用单位"), QStringLiteral("购卡单位"), 80},
                     {QStringLiteral("金额"), QStringLiteral("卡内金额"), 70, Qt::AlignCenter, GridColumn::Kind::Money,
                      GridColumn::Footer::Sum},
                     {QStringLiteral("发卡日期"), QStringLiteral("发卡日期"), 80, Qt::AlignLeft, GridColumn::Kind::Date},
                     {QStringLiteral("备注"), QStringLiteral("备注"), 100}});
    grid.setQuery(DM1->ADOQuery5);
    grid.resize(1000, 600);
    grid.show();
    app.processEvents();

    // The better of two runs, so a cold cache in the first does not set the baseline.
    const qint64 raw = std::min(rawSelect(), rawSelect());
    std::printf("raw baseline (bound SELECT stepping every row and column, plus the SUM): %lld ms\n", raw);

    DM1->ADOQuery5->setSql(card_table::listStatement());
    // Resident memory before the open, with the peak started again, so listMb is the open's own
    // growth.
    const double rssBefore = bench_data::statusMb("VmRSS:");
    bench_data::restartPeak();
    t.restart();
    DM1->ADOQuery5->open();
    app.processEvents();
    const qint64 open = t.elapsed();
    const double listMb = bench_data::statusMb("VmHWM:") - rssBefore;
    // Column 5 is 金额, so this prints the footer's money sum.
    std::printf("open (query + grid + footer sum %s, %d rows): %lld ms: %.2fx raw (target <= 2x)\n",
                qPrintable(grid.footerText(5)), grid.rowCount(), open, double(open) / double(raw));

    auto timeSort = [&](const char *what, int column, bool multi) {
        t.restart();
        grid.titleClicked(column, multi);
        app.processEvents();
        // The target is printed only for single-column sorts other than by amount.
        std::printf("sort %s: %lld ms%s\n", what, t.elapsed(), multi || column == 5 ? "" : " (target <= 1000 ms)");
    };
    timeSort("by name (text)", 1, false);
    timeSort("by name reversed", 1, false);
    timeSort("by amount (money)", 5, false);
    // multi adds card number as a further sort key behind the amount.
    timeSort("+ card number (multi)", 0, true);
    timeSort("by issue date", 6, false);
    timeSort("by phone (text, every value different)", 2, false);
    timeSort("by card number (text, every value different)", 0, false);
    timeSort("by name", 1, false);

    t.restart();
    // A re-run keeps the sort last chosen, by name here.
    DM1->ADOQuery5->reopen();
    app.processEvents();
    const qint64 rerun = t.elapsed();
    std::printf("re-run keeping the sort by name: %lld ms: %.2fx raw (target <= 2.5x)\n", rerun,
                double(rerun) / double(raw));
    // Sorting by phone, every value different, before the second re-run.
    grid.titleClicked(2, false);
    t.restart();
    DM1->ADOQuery5->reopen();
    app.processEvents();
    std::printf("re-run keeping the sort by phone (every value different): %lld ms: %.2fx raw\n", t.elapsed(),
                double(t.elapsed()) / double(raw));
    // The peak since the open covers both re-runs and all the sorts.
    const double peakMb = bench_data::statusMb("VmHWM:") - rssBefore;

    t.restart();
    DM1->ADOQuery5->removeRow(DM1->ADOQuery5->currentRow());
    app.processEvents();
    std::printf("remove one row (footer recomputed): %lld ms\n", t.elapsed());

    QTemporaryDir dir;
    const qint64 rawWrite = rawCsv(dir.filePath(QStringLiteral("raw.csv")));
    std::printf("raw csv (the same rows' stored texts written as they are stepped): %lld ms\n", rawWrite);
    // A format the exporter refuses prints its message and is skipped, with no time.
    for (auto [name, format] : {std::pair{"csv", ExportFormat::Csv}, std::pair{"txt", ExportFormat::Text},
                                std::pair{"htm", ExportFormat::Html}, std::pair{"rtf", ExportFormat::Rtf},
                                std::pair{"xls", ExportFormat::Xls}}) {
        const double before = bench_data::statusMb("VmRSS:");
        bench_data::restartPeak();
        t.restart();
        try {
            exporting::writeFile(dir.filePath(QStringLiteral("x.") + QLatin1String(name)), format, rowsOfGrid(&grid));
        } catch (const ExportError &e) {
            std::printf("export %s: refused (%s)\n", name, qPrintable(e.message()));
            continue;
        }
        const qint64 ms = t.elapsed();
        // Memory is the peak during the export minus resident memory before it; the file size is
        // in MiB.
        std::printf("export %s: %lld ms (%.2fx raw csv%s), memory +%.0f MB, file %.0f MB\n", name, ms,
                    double(ms) / double(rawWrite), format == ExportFormat::Csv ? ", target <= 2x" : "",
                    bench_data::statusMb("VmHWM:") - before,
                    double(QFileInfo(dir.filePath(QStringLiteral("x.") + QLatin1String(name))).size()) / 1048576.0);
    }

    // The list's share of the file: the card table's own pages, without its indexes.
    DM1->ADOQuery5->close();
    const qint64 pageSize = pragma("PRAGMA page_size");
    // The file's size is taken while it still holds both indexes.
    const double fileMb = double(QFileInfo(DM1->db().path()).size()) / 1048576.0;
    // Dropping the two indexes and vacuuming leaves the card table's pages as the growth over the
    // empty database.
    check(sqlite3_exec(db(), "DROP INDEX 卡信息_卡号; DROP INDEX 卡信息_发卡日期; VACUUM", nullptr, nullptr, nullptr));
    const double tableMb = double((pragma("PRAGMA page_count") - emptyPages) * pageSize) / 1048576.0;
    std::printf("database file %.0f MB, the card table's share %.0f MB\n", fileMb, tableMb);
    std::printf("memory of the loaded list: %.0f MB after open: %.2fx the table's share; peak with sorts and re-run "
                "%.0f MB: %.2fx (target <= 3x)\n",
                listMb, listMb / tableMb, peakMb, peakMb / tableMb);
    // runPeakMb keeps the peaks from before each restart, so the larger of it and the current peak
    // covers the whole run.
    std::printf("peak resident memory of the whole run: %.0f MB\n",
                std::max(bench_data::runPeakMb, bench_data::statusMb("VmHWM:")));
    return 0;
}
