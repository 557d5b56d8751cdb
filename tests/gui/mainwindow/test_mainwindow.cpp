/*
 * Tests the main window by driving its real menus, toolbar buttons, login dialog and close box,
 * then reading back action states, MDI sub-windows and the messages the window raised. Most tests
 * build a MainFixture, add operators and open the window as one of them. Its UiScript records each
 * message box, modal dialog and file request, and lets a test answer them with a fixed answer or a
 * handler. The login test instead builds TMAIN by hand, so the script must answer the login dialog
 * before FormCreate runs. Controls are found by object name, so renaming an action or button in
 * the window breaks these lookups.
 */
#include "gui/access/loginform.h"
#include "gui/access/permissions.h"
#include "gui/cards/txinkafafang.h"
#include "gui/mainwindow/main_fixture.h"
#include "gui/transactions/txiaofei.h"
#include "gui/widgets/clock_label.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/marquee.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>

namespace {
// Stands in for a child window of a later command.
class ProbeChild : public QWidget {
};
} // namespace

// Each private slot is one test; a slot ending in _data fills the table of rows that its namesake
// then runs once per row.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs the permission flags given to operator 0002 with the gated command names that
    // must end up enabled; every other gated name must end up disabled.
    void loginEnablesTheCommandsOfTheFlags_data()
    {
        QTest::addColumn<QList<Permission>>("flags");
        QTest::addColumn<QStringList>("enabled");
        // Must hold the same names as the gated list in the test below, since the "all" row
        // expects every gated command to be on.
        const QStringList all = {"N21", "N2", "N7", "N3", "N10", "N13", "N15", "N20", "N5", "N16",
                                 "RzToolButton1", "RzToolButton4", "RzToolButton5", "RzToolButton6"};
        QTest::newRow("none") << QList<Permission>{} << QStringList{};
        QTest::newRow("only 9") << QList<Permission>{PermRechargeReport} << QStringList{"N16"};
        // One flag can enable both a menu action and its toolbar button, here N5 and
        // RzToolButton6.
        QTest::newRow("only 10") << QList<Permission>{PermConsumptionReport} << QStringList{"N5", "RzToolButton6"};
        // These flags are granted but leave every gated command disabled at login.
        QTest::newRow("6, 12, 13 are not read at login") << QList<Permission>{PermNewCard, PermCardEditDelete, PermClearBalance} << QStringList{};
        QTest::newRow("card file and consumption")
            << QList<Permission>{PermCardFile, PermConsume} << QStringList{"N10", "RzToolButton4", "N15", "RzToolButton1"};
        QTest::newRow("all") << build::allRights() << all;
    }
    // Through the real login: the dialog's own controls and button.
    void loginEnablesTheCommandsOfTheFlags()
    {
        QFETCH(QList<Permission>, flags);
        QFETCH(QStringList, enabled);
        ProgramFolder folder;
        UiScript script;
        // The account is created before the window exists, so the login dialog's user list can
        // offer code 0002.
        build::operatorAccount(QStringLiteral("0002"), flags, QString(), QStringLiteral("张三"));

        TMAIN window;
        // The window lives on this stack frame, so the global MAIN points at it only for the
        // length of this test.
        MAIN = &window;
        // The handler picks 0002, clicks the dialog's own button, and returns whatever result the
        // dialog set on that click, so the login logic itself decides.
        script.onModal([](QDialog *d) {
            auto *login = qobject_cast<Tloginform *>(d);
            login->cbusername->setCurrentIndex(login->cbusername->findText(QStringLiteral("0002")));
            login->button1->click();
            return d->result();
        });
        QVERIFY(window.FormCreate());
        QVERIFY(window.isVisible());
        // After a successful login the status pane names the operator by code.
        QCOMPARE(window.RzStatusPane1->text(), QStringLiteral("当前用户为:0002"));

        const QStringList gated = {"N21", "N2", "N7", "N3", "N10", "N13", "N15", "N20", "N5", "N16",
                                   "RzToolButton1", "RzToolButton4", "RzToolButton5", "RzToolButton6"};
        for (const QString &name : gated) {
            bool on = false;
            // A gated name is looked up first as a QAction and, only when no action has that name,
            // as a QToolButton.
            if (auto *a = window.findChild<QAction *>(name))
                on = a->isEnabled();
            else
                on = window.findChild<QToolButton *>(name)->isEnabled();
            // The failure message names the command whose state is wrong.
            QVERIFY2(on == enabled.contains(name), qPrintable(name));
        }
        // Ungated commands stay enabled after every login.
        for (QAction *a : {window.N11, window.N23, window.N12, window.N4, window.N8, window.N24, window.N22,
                           window.N18, window.N19})
            QVERIFY(a->isEnabled());
        // Help, leave and exit on the toolbar need no flag.
        for (QToolButton *b : {window.RzToolButton2, window.RzToolButton3, window.RzToolButton7})
            QVERIFY(b->isEnabled());
    }

    // Menu items are collected in order, with each separator written as "-", so both order and
    // captions are checked.
    void menusAndToolbarCarryTheirCaptions()
    {
        MainFixture f;
        TMAIN &w = *f.window;
        QCOMPARE(w.N1->title(), QStringLiteral("系统设置"));
        QCOMPARE(w.N9->title(), QStringLiteral("储值卡操作"));
        QCOMPARE(w.N14->title(), QStringLiteral("报表查询"));
        QCOMPARE(w.N17->title(), QStringLiteral("系统帮助"));
        QStringList items;
        for (QAction *a : w.N9->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"储值卡档案管理/新增储值卡", "旧卡充值", "刷卡消费", "-", "储值卡密码验证设置",
                                     "储值卡密码修改", "储值卡密码忘记，找回密码"}));
        QStringList buttons;
        // Toolbar separators become "|", and each tool-button widget becomes objectName=text; an
        // action with no tool button behind it is skipped.
        for (QAction *a : w.RzToolbar1->actions()) {
            if (a->isSeparator())
                buttons << QStringLiteral("|");
            else if (auto *b = qobject_cast<QToolButton *>(w.RzToolbar1->widgetForAction(a)))
                buttons << b->objectName() + u'=' + b->text();
        }
        QCOMPARE(buttons, (QStringList{"RzToolButton1=刷卡消费", "RzToolButton4=储值卡档案/新增储值卡",
                                       "RzToolButton5=旧卡充值", "RzToolButton6=刷卡消费报表", "|",
                                       "RzToolButton7=系统帮助", "|", "RzToolButton2=暂时离开",
                                       "RzToolButton3=退出系统"}));
    }

    // Each administrator-only menu item with the exact refusal text it must show.
    void administratorCommandsRefuseOthers_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("N23") << "N23" << permissions::RefuseSmsSettings;
        QTest::newRow("N24") << "N24" << permissions::RefuseVerificationSetting;
        QTest::newRow("N22") << "N22" << permissions::RefuseCardPasswordRecovery;
        QTest::newRow("N12") << "N12" << permissions::RefuseRestore;
        QTest::newRow("N4") << "N4" << permissions::RefuseInitialise;
    }
    void administratorCommandsRefuseOthers()
    {
        QFETCH(QString, item);
        QFETCH(QString, refusal);
        MainFixture f;
        // Every flag does not make an administrator.
        f.addOperator(QStringLiteral("0002"), build::allRights());
        // Operator 0002 holds every flag yet must still be refused.
        f.openWindow(QStringLiteral("0002"));
        f.window->findChild<QAction *>(item)->trigger();
        // The refusal is one error box titled 提示, and nothing else follows: no dialog, no file
        // request, no shutdown.
        QCOMPARE(f.script.messages().size(), 1);
        const auto &box = f.script.messages().first();
        QCOMPARE(box.text, refusal);
        QCOMPARE(box.title, QStringLiteral("提示"));
        QCOMPARE(box.icon, ui::Icon::Error);
        QCOMPARE(f.script.modalCount(), 0);
        QVERIFY(f.script.fileRequests().isEmpty());
        QVERIFY(!f.window->isEnding());
        // The fixture's own operator plus 0002 make two codes, so the refused command changed no
        // accounts.
        QCOMPARE(operator_table::codes(DM1->db()).size(), 2);
    }

    // openChild returns the new widget only when it makes one; when a child with the same caption
    // exists it returns null and restores and activates that child.
    void secondCommandBringsTheOpenChildForward()
    {
        MainFixture f;
        TMAIN &w = *f.window;
        const QString caption = QStringLiteral("刷卡消费");
        ProbeChild *first = w.openChild<ProbeChild>(caption);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), caption);
        w.mdiArea->subWindowList().first()->showMinimized();

        QVERIFY(!w.openChild<ProbeChild>(caption));
        const auto subs = w.mdiArea->subWindowList();
        QCOMPARE(subs.size(), 1);
        QVERIFY(!subs.first()->isMinimized());
        QCOMPARE(w.mdiArea->activeSubWindow(), subs.first());

        // Exact captions only: another command opens its own child.
        QVERIFY(!w.ShowChildByCaption(QStringLiteral("刷卡消费报表")));
        // The match is exact, so a trailing space already counts as a different caption.
        QVERIFY(!w.ShowChildByCaption(QStringLiteral("刷卡消费 ")));

        // A closed child is destroyed; the next command makes a fresh one.
        QPointer<ProbeChild> gone = first;
        subs.first()->close();
        // Closing a sub-window only schedules its deletion; delivering the deferred-delete events
        // now lets the QPointer show it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        QVERIFY(w.mdiArea->subWindowList().isEmpty());
        QVERIFY(w.openChild<ProbeChild>(caption));
        QCOMPARE(w.mdiArea->subWindowList().size(), 1);
    }

    // The menu item N15 and RzToolButton1 open the same window, and the second command reuses the
    // first one's child.
    void commandsOpenTheirWindows()
    {
        MainFixture f;
        TMAIN &w = *f.window;
        w.N15->trigger();
        w.RzToolButton1->click();
        QCOMPARE(w.mdiArea->findChildren<Txiaofei *>().size(), 1);
        QCOMPARE(w.mdiArea->subWindowList().size(), 1);
        QCOMPARE(w.mdiArea->subWindowList().first()->widget()->windowTitle(), QStringLiteral("刷卡消费"));
        w.N10->trigger();
        QCOMPARE(w.mdiArea->findChildren<Txinkafafang *>().size(), 1);
        QCOMPARE(w.mdiArea->activeSubWindow()->widget()->windowTitle(), QStringLiteral("储值卡档案管理/新增储值卡"));
        // The card file is placed at the top-left of the client area.
        QCOMPARE(w.mdiArea->activeSubWindow()->pos(), QPoint(0, 0));
    }

    // The places are made for a 1024 x 768 screen: the card file, wider than the client
    // area there, is shrunk to fit and its grid takes the difference.
    void childWindowsFitTheClientArea_data()
    {
        QTest::addColumn<QSize>("mainSize");
        QTest::addColumn<QSize>("cardFile");   // empty: shrunk to the client area
        QTest::newRow("1024 x 768 screen") << QSize(1024, 738) << QSize();
        QTest::newRow("larger screen") << QSize(1280, 994) << QSize(1034, 631);
    }
    void childWindowsFitTheClientArea()
    {
        QFETCH(QSize, mainSize);
        QFETCH(QSize, cardFile);
        MainFixture f;
        TMAIN &w = *f.window;
        w.resize(mainSize);
        // Waiting for exposure and handling pending events lets the viewport reach its final size
        // before it is read as the client rectangle.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        // Sub-windows are children of the viewport, so their geometry is compared in viewport
        // coordinates starting at (0, 0).
        const QRect client(QPoint(0, 0), w.mdiArea->viewport()->size());

        w.N10->trigger();
        QMdiSubWindow *sub = w.mdiArea->activeSubWindow();
        auto *cards = qobject_cast<Txinkafafang *>(sub->widget());
        QVERIFY(cards);
        QCoreApplication::processEvents();
        QCOMPARE(sub->pos(), QPoint(0, 0));
        if (cardFile.isValid()) {
            QCOMPARE(sub->width(), cardFile.width());
            QVERIFY(sub->height() >= cardFile.height());   // never below what its controls need
        } else {
            // On the smaller screen the whole card file lies inside the viewport, with no scroll
            // bars.
            QVERIFY2(client.contains(sub->geometry()), qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
            QVERIFY(!w.mdiArea->horizontalScrollBar()->isVisible());
            QVERIFY(!w.mdiArea->verticalScrollBar()->isVisible());
            // The grid with its footer row and the exit button are all on screen.
            for (QWidget *shown : {static_cast<QWidget *>(cards->DBGridEh1), static_cast<QWidget *>(cards->BitBtn2)}) {
                // Each control's origin is mapped into viewport coordinates so its rectangle can
                // be tested against the client area.
                const QRect r(shown->mapTo(w.mdiArea->viewport(), QPoint(0, 0)), shown->size());
                QVERIFY2(client.contains(r), shown->objectName().toLatin1());
            }
        }
        // The card file's title bar: system menu and minimise, no maximise.
        QVERIFY(sub->windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));

        // A child that fits keeps its place and size.
        w.N15->trigger();
        // A child that fits is shown at its own position and size, not moved to the top-left like
        // the card file.
        QCOMPARE(w.mdiArea->activeSubWindow()->geometry(), QRect(320, 0, 612, 500));
    }

    void statusBarAndBackground()
    {
        MainFixture f;
        TMAIN &w = *f.window;
        // The shop name goes both in front of the fixed title suffix and into Label1.
        w.setShopName(QStringLiteral("小店"));
        QCOMPARE(w.windowTitle(), QStringLiteral("小店QuenbyV8.5"));
        QCOMPARE(w.Label1->text(), QStringLiteral("小店"));

        w.setSlogan(QStringLiteral("欢迎光临"));
        QCOMPARE(w.RzMarqueeStatus1->text(), QStringLiteral("欢迎光临"));
        QCOMPARE(w.RzMarqueeStatus1->stepInterval(), 18);
        const int start = w.RzMarqueeStatus1->offset();
        // QTRY_VERIFY polls until the offset falls, proving the marquee scrolls on its own timer.
        QTRY_VERIFY(w.RzMarqueeStatus1->offset() < start);

        // Long date and long time, as a desk clock shows them: no time zone.
        const QString clock = w.RzClockStatus1->text();
        QVERIFY(!clock.isEmpty());
        // The clock text must not end with the local time-zone abbreviation.
        QVERIFY(!clock.endsWith(QDateTime::currentDateTime().timeZoneAbbreviation()));

        // The labels are centred as the resize rule says, over the picture.
        w.resize(900, 600);
        // FormResize is called directly, so the labels are placed without waiting for the resize
        // event.
        w.FormResize();
        const QWidget *back = w.mdiArea->viewport();
        QCOMPARE(w.Label2->x(), (back->width() - w.Label2->width()) / 2);
        QCOMPARE(w.Label2->y(), (back->height() - w.Label2->height()) / 2);
        // Label1 is centred as if it were four label heights tall: with a viewport 500 high and a
        // label 20 high, y is (500 - 80) / 2 = 210.
        QCOMPARE(w.Label1->y(), (back->height() - 4 * w.Label1->height()) / 2);
        QCOMPARE(w.Image1->size(), back->size());

        // A missing picture makes loadBackground return false and hides Image1; an existing one
        // shows it again.
        QVERIFY(!w.loadBackground(f.folder.file(QStringLiteral("image/none.jpg"))));
        QVERIFY(w.Image1->isHidden());
        QVERIFY(w.loadBackground(f.folder.file(QStringLiteral("image/001.jpg"))));
        QVERIFY(!w.Image1->isHidden());
    }

    void aboutBoxIsShownModally()
    {
        MainFixture f;
        QString title;
        // The handler records the dialog's title and accepts it, so the test never blocks on the
        // modal.
        f.script.onModal([&](QDialog *d) {
            title = d->windowTitle();
            return int(QDialog::Accepted);
        });
        f.window->N19->trigger();
        QCOMPARE(title, QStringLiteral("关于本系统"));
        // The about box's version label is read through the global guanyu after it has been shown.
        QCOMPARE(guanyu->Label2->text(), QStringLiteral("程序版本：8.5"));
    }

    // Every way of closing asks first; Cancel keeps the window and makes no copy.
    void cancelAtTheExitQuestionKeepsEverything_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu") << "N8";
        QTest::newRow("toolbar") << "RzToolButton3";
        QTest::newRow("close box") << "close";
    }
    void cancelAtTheExitQuestionKeepsEverything()
    {
        QFETCH(QString, how);
        MainFixture f;
        // The script answers Cancel to the OK/Cancel exit question, whichever way the close began.
        f.script.answer(ui::Answer::Cancel);
        if (how == QLatin1String("N8"))
            f.window->N8->trigger();
        else if (how == QLatin1String("RzToolButton3"))
            f.window->RzToolButton3->click();
        else
            f.window->close();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("确实要退出本系统吗？")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("系统提示"));
        QCOMPARE(f.script.messages().first().buttons, ui::Buttons::OkCancel);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->isEnding());
        QCOMPARE(f.script.modalCount(), 0);
        // An empty backup folder shows that cancelling made no copy.
        QVERIFY(QDir(f.folder.file(QStringLiteral("backup"))).isEmpty());
    }

    void toolbarButtonRunsOnlyAnEnabledItem()
    {
        MainFixture f;
        // Two operators are added so the same window can be reopened under each one in turn.
        f.addOperator(QStringLiteral("0002"), {PermRechargeReport});
        f.addOperator(QStringLiteral("0003"), {PermConsumptionReport});
        f.openWindow(QStringLiteral("0002"));
        QSignalSpy refused(f.window->N5, &QAction::triggered);
        // 0002 holds only the recharge-report flag, so N5 is disabled and the button handler does
        // not trigger it.
        f.window->RzToolButton6Click();
        QCOMPARE(refused.size(), 0);
        f.openWindow(QStringLiteral("0003"));
        QSignalSpy ran(f.window->N5, &QAction::triggered);
        // 0003 holds the consumption-report flag, so the same click triggers N5 exactly once.
        f.window->RzToolButton6Click();
        QCOMPARE(ran.size(), 1);
    }

    void backupChoiceWithoutTheBackupRight()
    {
        MainFixture f;
        f.addOperator(QStringLiteral("0002"), {});
        f.openWindow(QStringLiteral("0002"));
        QVERIFY(!f.window->N3->isEnabled());
        // The exit prompt's "再次备份" clicks N3, which this operator may not use.
        f.script.onModal([](QDialog *d) {
            // The handler clicks the prompt's BitBtn1 and returns the dialog's result, leaving the
            // prompt to run its own logic.
            static_cast<Tbeifentishi *>(d)->BitBtn1->click();
            return d->result();
        });
        f.window->close();
        // No file is requested because N3 is disabled, yet closing still ends the program, with a
        // single message box recorded.
        QVERIFY(f.script.fileRequests().isEmpty());
        QVERIFY(f.window->isEnding());
        QCOMPARE(f.script.messages().size(), 1);
    }
};

// QTEST_MAIN builds a full application object, since these tests create real widgets and show
// windows.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
