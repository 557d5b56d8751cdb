#include "core/base/dates.h"
#include "core/base/text.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/ledger_table.h"
#include "core/data/operator_table.h"
#include "gui/cards/txinkafafang.h"
#include "gui/widgets/data_grid.h"
#include "support/held_database.h"
#include "support/program_folder.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include "support/builders.h"

#include <QtTest>

namespace {

struct CardRow {
    QString no, name, unit, balance;
    QVariant remark;   // null: NULL in the store
};

void addCard(const CardRow &s)
{
    card_table::Card c;
    c.cardNo = s.no;
    c.name = s.name;
    c.unit = s.unit;
    c.balance = *Money::parse(s.balance);
    c.issueDate = QDate(2024, 1, 2);
    c.password = QStringLiteral("secret");
    card_table::insert(DM1->db(), c);
    Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 备注 = ? WHERE 卡号 = ?"), {s.remark, s.no});
    ledger_table::LedgerRow l;
    l.cardNo = text::Trim(s.no);
    l.category = ledger_table::category::NewCard;
    l.amount = c.balance;
    l.date = c.issueDate;
    l.time = QTime(9, 0);
    l.handler = QStringLiteral("0001");
    ledger_table::insert(DM1->db(), l);
    ledger_table::insert(DM1->db(), l);
}

qlonglong count(const QString &sql, const QVariantList &params = {})
{
    return Query::select(DM1->db(), sql, params)[0][0].toLongLong();
}

QStringList shownCards(const Txinkafafang &w)
{
    QStringList out;
    for (int r = 0; r < w.DBGridEh1->rowCount(); ++r)
        out << w.DBGridEh1->cellText(r, 0);
    return out;
}

// A database's content that a command must not change.
QString snapshot()
{
    QString s;
    for (const char *t : {"卡信息", "流水", "收款记录"}) {
        for (const Row &r : Query::select(DM1->db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromUtf8(t)))) {
            for (const QVariant &v : r)
                s += v.toString() + u'|';
            s += u'\n';
        }
    }
    return s;
}

struct Fixture : ProgramRun {
    std::unique_ptr<Txinkafafang> w;

    explicit Fixture(const QString &op = QStringLiteral("0001")) : ProgramRun(op)
    {
        addCard({QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("东方公司"), QStringLiteral("0.1"), QStringLiteral("老客户")});
        addCard({QStringLiteral("A002"), QStringLiteral("李四"), QStringLiteral("西山厂"), QStringLiteral("0.2"), {}});
        addCard({QStringLiteral("A003 "), QStringLiteral("O'Brien"), QStringLiteral("东方分店"), QStringLiteral("50"), QString()});
        addCard({QStringLiteral("A004"), QStringLiteral("王_五"), QString(), QStringLiteral("0"), {}});
        w = std::make_unique<Txinkafafang>();
        showActive(w.get());
    }

    void search(int item, const QString &typed)
    {
        w->ComboBox3->setCurrentIndex(item);
        w->Edit8->clear();
        // Typed one character at a time: every change searches.
        for (QChar c : typed)
            w->Edit8->insert(QString(c));
        if (typed.isEmpty())
            w->BitBtn4->click();
    }
};

// Typed as an operator types: Latin keys one by one, Chinese through the input method.
void typeInto(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(w, &commit);
        }
    }
}

void addOperator(const QString &code, const QList<Permission> &rights)
{
    build::operatorAccount(code, rights, QString(), QStringLiteral("收银员"));
}

} // namespace

class CardFileTest : public QObject {
    Q_OBJECT
private slots:
    void showListsEveryCardNewestFirst()
    {
        Fixture f;
        QCOMPARE(f.w->ComboBox3->count(), 6);
        QCOMPARE(f.w->ComboBox3->itemText(3), QStringLiteral("购卡单位"));
        QCOMPARE(f.w->ComboBox3->currentText(), QStringLiteral("姓名"));
        QCOMPARE(shownCards(*f.w), (QStringList{"A004", "A003 ", "A002", "A001"}));
        QCOMPARE(f.w->DBGridEh1->footerText(1), QStringLiteral("4"));
        QCOMPARE(f.w->DBGridEh1->footerText(5), QStringLiteral("50.3"));
        QCOMPARE(f.w->DBGridEh1->columns()[4].title, QStringLiteral("购卡单位"));
        // The password never reaches the list.
        QCOMPARE(DM1->ADOQuery5->columnIndex(QStringLiteral("密码")), -1);
    }

    void search_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("unit through 购卡单位") << 3 << "东方" << QStringList{"A003 ", "A001"};
        QTest::newRow("card number, empty") << 0 << "" << QStringList{"A004", "A003 ", "A002", "A001"};
        QTest::newRow("remark, empty skips NULL") << 5 << "" << QStringList{"A003 ", "A001"};
        QTest::newRow("quote in the text") << 1 << "O'B" << QStringList{"A003 "};
        QTest::newRow("blank is part of the pattern") << 0 << "A003 " << QStringList{"A003 "};
        QTest::newRow("blank before") << 1 << " 张" << QStringList{};
        QTest::newRow("underscore is a wildcard") << 1 << "王_" << QStringList{"A004"};
        QTest::newRow("percent is a wildcard") << 1 << "李%" << QStringList{"A002"};
        QTest::newRow("nothing") << 4 << "13" << QStringList{};
    }
    void search()
    {
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(QStringList, cards);
        Fixture f;
        f.search(item, typed);
        QCOMPARE(shownCards(*f.w), cards);
        if (item == 3)
            QCOMPARE(f.w->ComboBox3->currentText(), QStringLiteral("使用单位"));
        QVERIFY(f.script.messages().isEmpty());
        // The button and Enter search again with the same result.
        f.w->BitBtn4->click();
        QTest::keyClick(f.w->Edit8, Qt::Key_Return);
        QCOMPARE(shownCards(*f.w), cards);
    }

    void unitStaysTheFieldAfterItsTranslation()
    {
        Fixture f;
        f.search(3, QStringLiteral("东方"));
        f.w->Edit8->setText(QStringLiteral("分店"));
        QCOMPARE(shownCards(*f.w), QStringList{"A003 "});
        QCOMPARE(f.w->ComboBox3->currentText(), QStringLiteral("使用单位"));
    }

    void fieldNotInTheListIsToldAndTheListStays_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("password") << "密码";
        QTest::newRow("condition") << "1=1 or 卡号";
        QTest::newRow("comment") << "卡号 --";
        QTest::newRow("id") << "id";
        QTest::newRow("statement") << "卡号 like '%'; delete from 卡信息 where 卡号";
    }
    void fieldNotInTheListIsToldAndTheListStays()
    {
        QFETCH(QString, field);
        Fixture f;
        f.search(0, QStringLiteral("A00"));   // the last good search
        const QStringList shown = shownCards(*f.w);
        QCOMPARE(shown.size(), 4);
        const QString before = snapshot();
        f.w->ComboBox3->lineEdit()->selectAll();
        typeInto(f.w->ComboBox3, field);
        QCOMPARE(f.w->ComboBox3->currentText(), field);
        QTest::mouseClick(f.w->BitBtn4, Qt::LeftButton);
        QCOMPARE(f.script.texts(),
                 QStringList{QStringLiteral("请从列表中选择查找的字段：卡号、姓名、性别、购卡单位、联系电话、备注！")});
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(shownCards(*f.w), shown);
        QCOMPARE(f.w->DBGridEh1->footerText(1), QStringLiteral("4"));
        QCOMPARE(snapshot(), before);
        // Another window's re-run uses the last good search.
        DM1->ADOQuery5->reopen();
        QCOMPARE(shownCards(*f.w), shown);
        // A listed field searches again.
        f.w->ComboBox3->setCurrentIndex(1);
        f.w->Edit8->setText(QStringLiteral("李"));
        QCOMPARE(shownCards(*f.w), QStringList{"A002"});
    }

    // A search the database refuses (another program holds it) says so in the plain box and leaves the list empty; the last good search stays the one the
    // card writers' re-runs list.
    void searchTheDatabaseRefusesIsShownAndTheLastSearchStays()
    {
        Fixture f;
        f.search(3, QStringLiteral("东方"));
        // A held database fails the search after this long, not after the program's seconds.
        DM1->db().executeScript(QStringLiteral("PRAGMA busy_timeout = 200"));
        HeldDatabase other;
        QVERIFY(other.hold());
        f.w->Edit8->setText(QStringLiteral("分店"));
        other.release();
        QCOMPARE(f.script.texts(), QStringList{BusyNothingDoneText});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(shownCards(*f.w), QStringList{});
        DM1->ADOQuery5->reopen();
        QCOMPARE(shownCards(*f.w), (QStringList{"A003 ", "A001"}));
    }

    void deleteWritesTheRefund_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("balance 50, number with a blank") << "A003 " << "-50" << QStringList{"A004", "A002", "A001"};
        QTest::newRow("balance 0") << "A004" << "0" << QStringList{"A003 ", "A002", "A001"};
        QTest::newRow("balance 0.1") << "A001" << "-0.1" << QStringList{"A004", "A003 ", "A002"};
    }
    void deleteWritesTheRefund()
    {
        QFETCH(QString, card);
        QFETCH(QString, refund);
        QFETCH(QStringList, left);
        Fixture f;
        const int row = int(shownCards(*f.w).indexOf(card));
        f.w->DBGridEh1->setCurrentIndex(f.w->DBGridEh1->model()->index(row, 0));
        const QString no = text::Trim(card);
        f.w->BitBtn9->click();

        QCOMPARE(f.script.texts(), (QStringList{"确实删除本储值卡？该操作不可恢复！", "再次核对：确实删除本储值卡？该操作不可恢复！",
                                                "第三次核对：确实删除本储值卡？该操作不可恢复！", "储值卡删除成功！"}));
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("删除询问"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 卡信息 WHERE 卡号 = ?"), {card}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 流水 WHERE 卡号 = ?"), {no}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 流水")), 6);
        const auto rows = Query::select(DM1->db(), QStringLiteral("SELECT 卡号, 备注, 金额, 日期, 类别, 经手人 FROM 收款记录"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), no);
        QCOMPARE(rows[0][1].toString(), QStringLiteral("旧卡充值"));
        QCOMPARE(field::money(rows[0][2]), *Money::parse(refund));
        QCOMPARE(rows[0][3].toString(), dates::toStore(QDate::currentDate()));
        QCOMPARE(rows[0][4].toString(), QStringLiteral("删除储值卡"));
        QCOMPARE(rows[0][5].toString(), QStringLiteral("0001"));
        QCOMPARE(shownCards(*f.w), left);
        QCOMPARE(f.w->DBGridEh1->footerText(1), QStringLiteral("3"));
    }

    // An error inside a handler reaches the error box; the database and the window
    // stay as they were and the window goes on working.
    void failedDeletionChangesNothing()
    {
        Fixture f;
        const QString before = snapshot();
        const QStringList shown = shownCards(*f.w);
        build::failingStatements(QStringLiteral("收款记录"), QStringLiteral("INSERT"), QStringLiteral("磁盘已满"));
        f.w->N2->trigger();
        QCOMPARE(f.script.messages().size(), 4);
        QCOMPARE(f.script.messages().last().title, QStringLiteral("Quenby"));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        QVERIFY(f.script.lastText().contains(QStringLiteral("磁盘已满")));
        QVERIFY(!DM1->db().inTransaction());
        QCOMPARE(snapshot(), before);
        QCOMPARE(shownCards(*f.w), shown);
        f.search(0, QStringLiteral("A002"));
        QCOMPARE(shownCards(*f.w), QStringList{"A002"});
    }

    void deleteRefundsTheStoredBalance()
    {
        Fixture f;   // A004 (balance 0) is the current row
        card_table::setBalance(DM1->db(), card_table::find(DM1->db(), QStringLiteral("A004"))->id, *Money::parse("70"));
        f.w->N2->trigger();
        QCOMPARE(count(QStringLiteral("SELECT 金额 FROM 收款记录")), -700000);
    }

    void cancelAtAnyQuestionChangesNothing_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
        QTest::newRow("third") << 3;
    }
    void cancelAtAnyQuestionChangesNothing()
    {
        QFETCH(int, at);
        Fixture f;
        const QString before = snapshot();
        f.script.answerCancelAt(at);
        f.w->BitBtn9->click();
        QCOMPARE(f.script.messages().size(), at);
        QCOMPARE(snapshot(), before);
        QCOMPARE(f.w->DBGridEh1->rowCount(), 4);
    }

    void commandsTestTheirFlags_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Permission>("flag");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("clearsWhenRefused");
        QTest::addColumn<bool>("clearsWhenAllowed");
        const QString newCard = QStringLiteral("对不起！您没有新增储值卡的权限！");
        const QString modify = QStringLiteral("对不起！您没有修改储值卡信息的权限!");
        const QString remove = QStringLiteral("对不起！您没有删除储值卡的权限!");
        QTest::newRow("BitBtn5") << "BitBtn5" << PermNewCard << newCard << false << true;
        QTest::newRow("BitBtn3") << "BitBtn3" << PermNewCard << newCard << false << true;
        QTest::newRow("BitBtn6") << "BitBtn6" << PermNewCard << newCard << true << true;
        QTest::newRow("BitBtn1") << "BitBtn1" << PermCardEditDelete << remove << false << true;
        QTest::newRow("BitBtn8") << "BitBtn8" << PermCardEditDelete << modify << false << false;
        QTest::newRow("N1") << "N1" << PermCardEditDelete << modify << false << false;
        QTest::newRow("double-click") << "dbl" << PermCardEditDelete << modify << false << false;
        QTest::newRow("BitBtn9") << "BitBtn9" << PermCardEditDelete << remove << false << false;
        QTest::newRow("N2") << "N2" << PermCardEditDelete << remove << false << false;
    }
    void commandsTestTheirFlags()
    {
        QFETCH(QString, command);
        QFETCH(Permission, flag);
        QFETCH(QString, refusal);
        QFETCH(bool, clearsWhenRefused);
        QFETCH(bool, clearsWhenAllowed);
        Fixture f(QStringLiteral("0002"));
        addOperator(QStringLiteral("0002"), {PermOperators, PermShopSettings, PermBackup, PermCardFile, PermCardPassword,
                                             PermRecharge, PermConsume, PermRechargeReport, PermConsumptionReport,
                                             PermCollectionReport, PermClearBalance});
        int opened = 0;
        const auto open = [&] { ++opened; };
        auto &d = Txinkafafang::dialogs;
        const HookWiring counted[] = {d.newCard.wire(open), d.batchIssue.wire(open), d.import.wire(open),
                                      d.modify.wire(open), d.batchDelete.wire(open)};
        auto run = [&] {
            if (command == QLatin1String("dbl")) {
                QTest::mouseDClick(f.w->DBGridEh1->viewport(), Qt::LeftButton, {},
                                   f.w->DBGridEh1->visualRect(f.w->DBGridEh1->model()->index(0, 0)).center());
            } else if (auto *b = f.w->findChild<QPushButton *>(command)) {
                b->click();
            } else {
                f.w->findChild<QAction *>(command)->trigger();
            }
        };
        f.w->Edit8->setText(QStringLiteral("%"));
        const QString before = snapshot();
        run();
        QCOMPARE(f.script.texts(), QStringList{refusal});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(f.w->Edit8->text().isEmpty(), clearsWhenRefused);
        QCOMPARE(opened, 0);
        QCOMPARE(snapshot(), before);

        // Granted now: the next use passes at once.
        operator_table::setFlag(DM1->db(), QStringLiteral("0002"), flag, true);
        f.w->Edit8->setText(QStringLiteral("%"));
        f.script.clear();
        f.script.answer(ui::Answer::Cancel);   // a deletion stops at its first question
        run();
        QVERIFY(!f.script.texts().contains(refusal));
        QCOMPARE(f.w->Edit8->text().isEmpty(), clearsWhenAllowed);
        QCOMPARE(opened, command.startsWith(QLatin1String("BitBtn9")) || command == QLatin1String("N2") ? 0 : 1);
    }

    void exportIsForTheAdministrator()
    {
        {
            Fixture f(QStringLiteral("0002"));
            addOperator(QStringLiteral("0002"), build::allRights());
            f.w->BitBtn7->click();
            QCOMPARE(f.script.texts(), QStringList{QStringLiteral("对不起，只有系统管理员有此权限！")});
            QVERIFY(f.script.fileRequests().isEmpty());
        }
        Fixture f;
        f.script.onFile([&](ui::FileDialogRequest &r) { return f.folder.file(r.directory); });
        f.w->BitBtn7->click();
        QCOMPARE(f.script.fileRequests()[0].directory, QStringLiteral("储值卡档案信息"));
        QCOMPARE(f.script.fileRequests()[0].selectedFilter, QStringLiteral("EXCEL表格 (*.XLS)"));
        QCOMPARE(f.script.lastText(), QStringLiteral("导出数据成功！"));
        QFile file(f.folder.file(QStringLiteral("储值卡档案信息.xls")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    }

    void smsGroupCommandsAreForTheAdministrator()
    {
        Fixture f(QStringLiteral("0002"));
        addOperator(QStringLiteral("0002"), build::allRights());
        int opened = 0;
        const auto open = [&] { ++opened; };
        auto &d = Txinkafafang::dialogs;
        const HookWiring counted[] = {d.smsSingle.wire(open), d.smsGroup.wire(open), d.smsReminder.wire(open)};
        f.w->N7->trigger();
        f.w->N4->trigger();
        QCOMPARE(f.script.messages().size(), 2);
        QCOMPARE(opened, 0);
        f.w->N6->trigger();
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(CardFileTest)
#include "test_card_file.moc"
