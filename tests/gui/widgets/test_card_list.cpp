#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "gui/cards/tkaxiugai.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/tpiliangshanchu.h"
#include "gui/cards/txinkafafang.h"
#include "gui/import/tdaoru.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/data_grid.h"
#include "support/builders.h"
#include "support/held_database.h"
#include "support/table_rows.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"
#include "support/workbooks.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The card writers that re-run the card file's list after their commit.
enum class Writer { Modify, BatchIssue, Import, BatchDelete };

const QString Saved = QStringLiteral("\n本次操作已经保存，请不要重复操作！");

// "卡号/姓名" of each card, sorted.
QStringList storedCards()
{
    QStringList out;
    for (const QVariantMap &r : tableRows(QStringLiteral("卡信息")))
        out << r.value(QStringLiteral("卡号")).toString() + u'/' + r.value(QStringLiteral("姓名")).toString();
    out.sort();
    return out;
}

QStringList listedCards()
{
    QStringList out;
    const Query *q = DM1->ADOQuery5;
    for (int r = 0; r < q->rowCount(); ++r)
        out << q->value(r, QStringLiteral("卡号")).toString() + u'/' + q->value(r, QStringLiteral("姓名")).toString();
    out.sort();
    return out;
}

// Works the dialog the card file opens, as the operator does.
void work(Writer writer, QDialog *d)
{
    ProgramRun::showActive(d);
    switch (writer) {
    case Writer::Modify: {
        auto *k = qobject_cast<Tkaxiugai *>(d);
        k->Edit3->setText(QStringLiteral("李四"));
        k->BitBtn1->click();
        break;
    }
    case Writer::BatchIssue: {
        auto *b = qobject_cast<Tpiliangfaka *>(d);
        b->Edit1->setText(QStringLiteral("VIP"));
        b->Edit4->setText(QStringLiteral("0001"));
        b->Edit5->setText(QStringLiteral("2"));
        b->Edit8->setText(QStringLiteral("赵六"));
        b->Edit3->setText(QStringLiteral("100"));
        b->Edit7->setText(QStringLiteral("100"));
        b->BitBtn1->click();
        b->BitBtn2->click();   // the dialog stays open for the next run
        break;
    }
    case Writer::Import: {
        auto *i = qobject_cast<Tdaoru *>(d);
        i->Edit2->setText(workbookFixture("cards.xls"));
        i->BitBtn1->click();
        break;
    }
    case Writer::BatchDelete: {
        auto *b = qobject_cast<Tpiliangshanchu *>(d);
        CheckList *list = b->DBAdvListView1;
        for (int r = 0; r < list->rowCount(); ++r)
            list->setChecked(r, list->cellText(r, 0) == QLatin1String("A2"));
        b->SpeedButton10->click();
        break;
    }
    }
}

QPushButton *opener(Writer writer, Txinkafafang &cardFile)
{
    switch (writer) {
    case Writer::Modify: return cardFile.BitBtn8;
    case Writer::BatchIssue: return cardFile.BitBtn3;
    case Writer::Import: return cardFile.BitBtn6;
    case Writer::BatchDelete: return cardFile.BitBtn1;
    }
    return nullptr;
}

} // namespace

class CardListTest : public QObject {
    Q_OBJECT
private slots:
    // Each card writer re-runs the card file's list after its commit. When another
    // program holds the database meanwhile, the operator is told that the operation is
    // saved and only the list failed, after the writer's own success box; never a bare
    // database error that reads like a failed save.
    void aListNotRerunIsToldAfterTheCommit_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("told");   // the box after the success box; empty: none
        QTest::addColumn<QStringList>("cards");

        const QStringList modified = {QStringLiteral("A1/李四"), QStringLiteral("A2/王五")};
        const QStringList issued = {QStringLiteral("A1/张三"), QStringLiteral("A2/王五"), QStringLiteral("VIP0001/赵六"),
                                    QStringLiteral("VIP0002/赵六")};
        const QStringList imported = {QStringLiteral("1001/张三"), QStringLiteral("A-002/ 李四 "), QStringLiteral("A1/张三"),
                                      QStringLiteral("A2/王五"), QStringLiteral("vip0003/")};
        const QStringList deleted = {QStringLiteral("A1/张三")};
        const QString failed = QStringLiteral("，但卡片列表刷新失败：数据库正被其他程序使用");
        for (bool held : {true, false}) {
            const char *how = held ? "held" : "free";
            QTest::addRow("modify, %s", how) << Writer::Modify << held << QStringLiteral("储值卡信息修改成功！")
                                             << (held ? QStringLiteral("储值卡信息修改成功") + failed : QString())
                                             << modified;
            QTest::addRow("batch issue, %s", how) << Writer::BatchIssue << held << QStringLiteral("批量发卡完成！")
                                                  << (held ? QStringLiteral("批量发卡完成") + failed : QString())
                                                  << issued;
            QTest::addRow("import, %s", how)
                << Writer::Import << held << QStringLiteral("从EXCEL批量导入储值卡档案成功!")
                << (held ? QStringLiteral("从EXCEL批量导入储值卡档案成功") + failed : QString()) << imported;
            QTest::addRow("batch delete, %s", how) << Writer::BatchDelete << held << QStringLiteral("批量删除成功!")
                                                   << (held ? QStringLiteral("批量删除成功") + failed : QString())
                                                   << deleted;
        }
    }
    void aListNotRerunIsToldAfterTheCommit()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, held);
        QFETCH(QString, success);
        QFETCH(QString, told);
        QFETCH(QStringList, cards);

        ProgramRun run;
        build::card({.no = QStringLiteral("A1"), .balance = "10", .name = QStringLiteral("张三")});
        build::card({.no = QStringLiteral("A2"), .balance = "20", .name = QStringLiteral("王五")});
        Txinkafafang cardFile;
        ProgramRun::showActive(&cardFile);
        QCOMPARE(listedCards(), (QStringList{QStringLiteral("A1/张三"), QStringLiteral("A2/王五")}));
        // The card the modification opens with.
        DataGrid *grid = cardFile.DBGridEh1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->cellText(r, 0) == QLatin1String("A1"))
                grid->setCurrentIndex(grid->model()->index(r, 0));
        }
        // A held database fails the re-run after this long, not after the program's seconds.
        DM1->db().executeScript(QStringLiteral("PRAGMA busy_timeout = 200"));

        // The other program takes the database as the list starts to run again: after
        // the writer's commit, which nothing else in these runs follows.
        HeldDatabase other;
        int holds = 0;
        {
            QObject whileWorking;
            if (held) {
                QObject::connect(DM1->ADOQuery5, &Query::reset, &whileWorking, [&] {
                    if (holds++ == 0)
                        QVERIFY(other.hold());
                });
            }
            run.script.onModal([writer](QDialog *d) {
                work(writer, d);
                return d->result();
            });
            opener(writer, cardFile)->click();
        }
        other.release();
        QCOMPARE(run.script.modalCount(), 1);
        QCOMPARE(holds > 0, held);

        QStringList texts = run.script.texts();
        const qsizetype first = texts.indexOf(success);   // after the questions of a deletion
        QVERIFY2(first >= 0, qPrintable(texts.join(u'|')));
        texts = texts.mid(first);
        if (told.isEmpty()) {
            QCOMPARE(texts.size(), 1);
        } else {
            QCOMPARE(texts.size(), 2);
            const ui::MessageRequest &box = run.script.messages().last();
            QCOMPARE(box.title, QStringLiteral("提示"));
            QCOMPARE(box.icon, ui::Icon::Warning);
            QVERIFY2(texts[1].startsWith(told) && texts[1].endsWith(Saved), qPrintable(texts[1]));
        }
        // The operation is saved either way; the list shows it once it could run.
        QCOMPARE(storedCards(), cards);
        if (!held)
            QCOMPARE(listedCards(), cards);
    }
};

QTEST_MAIN(CardListTest)
#include "test_card_list.moc"
