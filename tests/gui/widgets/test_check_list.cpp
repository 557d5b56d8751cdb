/*
 * Tests a CheckList bound to a card Query: the Fixture seeds four cards, gives the list two
 * columns, opens the query through search and shows the list, then maps checked row indexes back
 * to card numbers and clicks a row's box with the mouse. The tests check that cells and headers
 * follow the column list, and that ticks made by mouse, by the Space key or by setAllChecked come
 * back in list order. They also check that ticks stay with their records when the query is re-run
 * with another filter or loses a row.
 */
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "gui/widgets/check_list.h"
#include "support/builders.h"
#include "support/program_folder.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Each entry gives the query field, then the header text, width, alignment, kind and footer; the
// second header differs from its field, so a test can tell the two apart.
QList<GridColumn> columns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, Qt::AlignCenter, K::Text, F::None, {}},
        {QStringLiteral("金额"), QStringLiteral("卡内金额"), 70, Qt::AlignCenter, K::Money, F::None, {}},
    };
}

// A check list over cards, narrowed by a part of the number as the windows search.
struct Fixture {
    ProgramFolder folder;
    Query query{&DM1->db()};
    // Declared after query, so it is built later and destroyed first, while the query it points at
    // still exists.
    CheckList list;
    Fixture()
    {
        // Sorted by number, these list as A1, A2, B1, B2 at rows 0 to 3, the indexes the tests
        // use.
        for (const char *no : {"A1", "A2", "B1", "B2"})
            build::card({.no = QString::fromLatin1(no), .balance = "10.5"});
        list.setColumns(columns());
        list.setQuery(&query);
        // An empty part makes the pattern '%%', which matches every number, so all four cards are
        // listed.
        search(QString());
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
    void search(const QString &part)
    {
        // The part is bound as a parameter and wrapped in '%' inside the SQL, so "B" becomes '%B%'
        // and lists B1 and B2.
        query.setSql(QStringLiteral("SELECT id, 卡号, 金额 FROM 卡信息 WHERE 卡号 LIKE '%' || ? || '%' ORDER BY 卡号"), {part});
        query.open();
    }
    QStringList ticked() const
    {
        QStringList out;
        // checkedRows gives row indexes in the current query; turning them into numbers lets tests
        // compare records rather than positions.
        for (int r : list.checkedRows())
            out << query.value(r, QStringLiteral("卡号")).toString();
        return out;
    }
    void clickBox(int row)
    {
        // The box sits at the left of the first cell.
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        // 10 pixels in from the cell's left edge, on its vertical centre.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }
};

} // namespace

class CheckListTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheColumnsAsTheGridDoes()
    {
        Fixture f;
        QCOMPARE(f.list.rowCount(), 4);
        QCOMPARE(f.list.cellText(0, 0), QStringLiteral("A1"));
        QCOMPARE(f.list.cellText(0, 1), QStringLiteral("10.5"));
        QCOMPARE(f.list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("卡内金额"));
    }

    void ticksByMouseKeyAndProgramInListOrder()
    {
        Fixture f;
        QSignalSpy changed(&f.list, &CheckList::checkedChanged);
        // Row 2 is B1.
        f.clickBox(2);
        QCOMPARE(f.ticked(), QStringList{"B1"});
        f.list.setCurrentIndex(f.list.model()->index(0, 0));
        // Space toggles the current row, row 0 (A1); the result lists A1 before B1, in list order
        // and not in click order.
        QTest::keyClick(&f.list, Qt::Key_Space);
        QCOMPARE(f.ticked(), (QStringList{"A1", "B1"}));
        QCOMPARE(f.list.checkedCount(), 2);
        // One signal for each toggle so far: the click and the Space key.
        QCOMPARE(changed.count(), 2);
        f.clickBox(2);
        QCOMPARE(f.ticked(), QStringList{"A1"});

        f.list.setAllChecked(true);
        QCOMPARE(f.ticked(), (QStringList{"A1", "A2", "B1", "B2"}));
        f.list.setAllChecked(false);
        QVERIFY(f.ticked().isEmpty());
        QCOMPARE(f.list.checkedCount(), 0);
    }

    // A new search keeps the ticks of the records it still lists and drops the others,
    // so what is ticked is always something the list shows.
    void ticksFollowTheirRecordsThroughASearch()
    {
        Fixture f;
        f.list.setAllChecked(true);
        // Only B1 and B2 are listed now, and both keep their ticks.
        f.search(QStringLiteral("B"));
        QCOMPARE(f.ticked(), (QStringList{"B1", "B2"}));
        QCOMPARE(f.list.checkedCount(), 2);
        f.search(QString());
        // Listing all four again does not bring back the ticks on A1 and A2, which the search
        // dropped.
        QCOMPARE(f.ticked(), (QStringList{"B1", "B2"}));

        // A removed row takes its tick with it.
        f.query.removeRow(2);
        QCOMPARE(f.ticked(), QStringList{"B2"});
        QCOMPARE(f.list.rowCount(), 3);
    }
};

QTEST_MAIN(CheckListTest)
#include "test_check_list.moc"
