// Loads 100,000 cards into the card file's grid, sorts and sums, and prints the times.
// Run with QT_QPA_PLATFORM=offscreen from the build folder.
#include "data/card_table.h"
#include "data/data_module.h"
#include "records/export_grid.h"
#include "support/program_folder.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    ProgramFolder folder;
    QElapsedTimer t;

    t.start();
    {
        Transaction tx(DM1->db());
        const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
        for (int i = 0; i < n; ++i) {
            card_table::Card c;
            c.cardNo = QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
            c.name = QString(surnames[i % surnames.size()]) + QString(surnames[(i / 20) % surnames.size()]);
            c.phone = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
            c.sex = i % 2 ? QStringLiteral("男") : QStringLiteral("女");
            c.unit = QStringLiteral("单位%1").arg(i % 97);
            c.balance = Money::fromUnits(qint64(i) * 1237 % 10000000);
            c.issueDate = QDate(2020, 1, 1).addDays(i % 1500);
            c.remark = QStringLiteral("备注");
            card_table::insert(DM1->db(), c);
        }
        tx.commit();
    }
    std::printf("insert %d cards: %lld ms\n", n, t.elapsed());

    DataGrid grid;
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

    DM1->ADOQuery5->setSql(card_table::listStatement());
    t.restart();
    DM1->ADOQuery5->open();
    app.processEvents();
    std::printf("open (query + grid + footer sum %s): %lld ms\n", qPrintable(grid.footerText(5)), t.elapsed());

    auto timeSort = [&](const char *what, int column, bool multi) {
        t.restart();
        grid.titleClicked(column, multi);
        app.processEvents();
        std::printf("sort %s: %lld ms\n", what, t.elapsed());
    };
    timeSort("by name (text)", 1, false);
    timeSort("by name reversed", 1, false);
    timeSort("by amount (money)", 5, false);
    timeSort("+ card number (multi)", 0, true);
    timeSort("by issue date", 6, false);

    t.restart();
    DM1->ADOQuery5->reopen();
    app.processEvents();
    std::printf("re-run keeping the sort: %lld ms\n", t.elapsed());

    t.restart();
    DM1->ADOQuery5->removeRow(DM1->ADOQuery5->currentRow());
    app.processEvents();
    std::printf("remove one row (footer recomputed): %lld ms\n", t.elapsed());

    t.restart();
    const ExportTable table = tableOfGrid(&grid);
    std::printf("table of grid: %lld ms\n", t.elapsed());
    QTemporaryDir dir;
    for (auto [name, format] : {std::pair{"txt", ExportFormat::Text}, std::pair{"csv", ExportFormat::Csv},
                                std::pair{"htm", ExportFormat::Html}, std::pair{"rtf", ExportFormat::Rtf}}) {
        t.restart();
        exporting::writeFile(dir.filePath(QStringLiteral("x.") + QLatin1String(name)), format, table);
        std::printf("export %s: %lld ms\n", name, t.elapsed());
    }
    return 0;
}
