/*
 * Checks which title-bar buttons the program's windows request. It covers the flags of top-level
 * dialogs and the frame flags of MDI children opened from the main window's menu actions. It also
 * checks that ui::setTitleButtons undoes a minimised or maximised state the window has no button
 * for, and that the lock window can be neither minimised, maximised nor closed once locked.
 * shown() gives the flag set each ui::TitleButtons kind must yield. describe() turns flags into
 * short text for failure messages. Flags are always compared after masking with Boxes.
 */
#include "gui/access/loginform.h"
#include "gui/access/tguaqi.h"
#include "gui/access/txinzengcaozuorenyuan.h"
#include "gui/access/txiugaicaozuoyuan.h"
#include "gui/cards/tkaxiugai.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/tpiliangshanchu.h"
#include "gui/import/tdaoru.h"
#include "gui/import/tgongzuobiao.h"
#include "gui/mainwindow/main_fixture.h"
#include "gui/sms/tduanxin.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/sms/tduanxinneirong.h"
#include "gui/sms/ttixingbiaozhun.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/tdayinshezhi.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txinzengka.h"
#include "gui/widgets/title_buttons.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {
// Only these four button hints are compared, so other hints on a window, such as the title or
// customise hints, don't affect equality.
const Qt::WindowFlags Boxes =
    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

using B = ui::TitleButtons;

// What each kind shows, as flags: the close box always comes with the system menu.
Qt::WindowFlags shown(B buttons)
{
    // Every kind other than None includes this pair. For example, MinimiseClose gives the system
    // menu, close and minimise hints, and no maximise hint.
    const Qt::WindowFlags close = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (buttons) {
    case B::None:
        return {};
    case B::Close:
        return close;
    case B::MinimiseClose:
        return close | Qt::WindowMinimizeButtonHint;
    case B::MaximiseClose:
        return close | Qt::WindowMaximizeButtonHint;
    case B::All:
        return Boxes;
    }
    // Reached only for a value outside the five enumerators; it yields no buttons.
    return {};
}

// Always lists the parts in the order menu, min, max, close. All four hints give
// "menu+min+max+close", and no hints give an empty string.
QString describe(Qt::WindowFlags f)
{
    QStringList s;
    if (f & Qt::WindowSystemMenuHint)
        s << QStringLiteral("menu");
    if (f & Qt::WindowMinimizeButtonHint)
        s << QStringLiteral("min");
    if (f & Qt::WindowMaximizeButtonHint)
        s << QStringLiteral("max");
    if (f & Qt::WindowCloseButtonHint)
        s << QStringLiteral("close");
    return s.join(u'+');
}
} // namespace

class TitleButtonsTest : public QObject {
    Q_OBJECT
private slots:
    // Every dialog of the program asks the window manager for exactly the boxes its
    // window has, and keeps a caption.
    void dialogsAskForTheirBoxes()
    {
        ProgramRun run;
        // The login form and the lock are built here; every other row uses a window reached
        // through a global pointer.
        Tloginform login;
        Tguaqi lock;
        struct Case {
            QWidget *window;
            B buttons;
        };
        const QList<Case> rows = {
            {&login, B::Close},
            {&lock, B::None},
            {guanyu, B::Close},
            {beifentishi, B::Close},
            {xiugaicaozuoyuan, B::MinimiseClose},
            {kaxiugai, B::MinimiseClose},
            {piliangshanchu, B::Close},
            {xinzengka, B::Close},
            {piliangfaka, B::MinimiseClose},
            {dayinshezhi, B::MinimiseClose},
            {chongzhi, B::MinimiseClose},
            {daoru, B::Close},
            {daoru1, B::Close},
            {gongzuobiao, B::Close},
            {mima, B::Close},
            {huiyuancanshu, B::Close},
            {duanxin, B::Close},
            {duanxinneirong, B::Close},
            {tixingbiaozhun, B::Close},
            {duanxinhuiyuan, B::None},
        };
        for (const Case &r : rows) {
            const Qt::WindowFlags f = r.window->windowFlags();
            const QByteArray name = r.window->objectName().toLatin1();
            // windowFlags mixes the window type with hints, so the type is taken with
            // WindowType_Mask and must be exactly Qt::Dialog.
            QVERIFY2(r.window->isWindow() && (f & Qt::WindowType_Mask) == Qt::Dialog, name);
            // CustomizeWindowHint makes the window manager honour the listed button hints instead
            // of its default set; WindowTitleHint keeps the caption visible.
            QVERIFY2(f.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint), name);
            // On failure, the message names the window's object name and the boxes it actually
            // has.
            QVERIFY2((f & Boxes) == shown(r.buttons), name + ": " + describe(f & Boxes).toLatin1());
        }
    }

    // Each MDI child's frame draws exactly the boxes of its window.
    void mdiChildrenDrawTheirBoxes()
    {
        MainFixture f;
        TMAIN &w = *f.window;
        struct Case {
            std::function<void()> open;
            QString caption;
            B buttons;
        };
        // Each row opens one child, either through its menu action or through openChild, and gives
        // the caption that child must show and the boxes its frame must have.
        const QList<Case> rows = {
            {[&] { w.N11->trigger(); }, QStringLiteral("修改操作人员登录密码"), B::MinimiseClose},
            {[&] { w.N2->trigger(); }, QStringLiteral("操作人员设置"), B::MaximiseClose},
            {[&] { w.openChild<Txinzengcaozuorenyuan>(QStringLiteral("新增操作人员")); }, QStringLiteral("新增操作人员"),
             B::MinimiseClose},
            {[&] { w.N10->trigger(); }, QStringLiteral("储值卡档案管理/新增储值卡"), B::MinimiseClose},
            {[&] { w.N21->trigger(); }, QStringLiteral("储值卡密码修改"), B::Close},
            {[&] { w.N22->trigger(); }, QStringLiteral("储值卡密码忘记，找回密码"), B::Close},
            {[&] { w.N15->trigger(); }, QStringLiteral("刷卡消费"), B::All},
            {[&] { w.N16->trigger(); }, QStringLiteral("收款(储值卡充值)报表"), B::MinimiseClose},
            {[&] { w.N5->trigger(); }, QStringLiteral("储值卡刷卡消费报表"), B::MinimiseClose},
            {[&] { w.N20->trigger(); }, QStringLiteral("操作人员收款报表"), B::All},
        };
        for (const Case &r : rows) {
            r.open();
            // The child just opened is expected to become the active subwindow; its caption check
            // confirms that the right one was picked.
            QMdiSubWindow *sub = w.mdiArea->activeSubWindow();
            QVERIFY2(sub && sub->widget()->windowTitle() == r.caption, qPrintable(r.caption));
            // The boxes are read from the QMdiSubWindow frame, while the caption is read from the
            // widget inside it.
            QVERIFY2((sub->windowFlags() & Boxes) == shown(r.buttons),
                     qPrintable(r.caption + QStringLiteral(": ") + describe(sub->windowFlags() & Boxes)));
        }
        // Ten rows must leave ten subwindows, so no action reused or replaced another action's
        // child.
        QCOMPARE(w.mdiArea->subWindowList().size(), rows.size());
    }

    // A window manager that draws every box anyway can't leave a window minimised or
    // maximised when the window has no box for it; a box it has works as usual.
    void statesWithoutABoxAreUndone()
    {
        struct Case {
            B buttons;
            Qt::WindowState state;
            bool kept;
        };
        const QList<Case> rows = {
            {B::None, Qt::WindowMinimized, false},
            {B::None, Qt::WindowMaximized, false},
            {B::None, Qt::WindowFullScreen, false},
            {B::Close, Qt::WindowMinimized, false},
            {B::Close, Qt::WindowMaximized, false},
            {B::MinimiseClose, Qt::WindowMinimized, true},
            {B::MinimiseClose, Qt::WindowMaximized, false},
            {B::MaximiseClose, Qt::WindowMinimized, false},
            {B::MaximiseClose, Qt::WindowMaximized, true},
            {B::All, Qt::WindowMinimized, true},
            {B::All, Qt::WindowMaximized, true},
        };
        for (const Case &r : rows) {
            // A fresh dialog is used for each row, so a state left from one row can't carry into
            // the next.
            QDialog d;
            ui::setTitleButtons(&d, r.buttons);
            ui::setTitleButtons(&d, r.buttons);   // set twice: still one keeper, nothing left over
            d.show();
            // Setting the state directly plays the part of a window manager that offers every box
            // whatever the hints say.
            d.setWindowState(r.state);
            // Labels the row for failure messages. For example, MinimiseClose with
            // Qt::WindowMinimized (value 1) gives "menu+min+close state 1".
            const QByteArray row = describe(shown(r.buttons)).toLatin1() + " state " + QByteArray::number(int(r.state));
            if (r.kept) {
                // Flushes posted events so that any undo the keeper queued would already have run;
                // a kept state is only checked after that.
                QCoreApplication::sendPostedEvents();
                QVERIFY2(d.windowState() & r.state, row);
            } else {
                // The undo may run asynchronously, so the check is retried up to QTRY's default
                // timeout. The dialog must also stay visible, not merely leave the state.
                QTRY_VERIFY2(d.windowState() == Qt::WindowNoState, row);
                QVERIFY2(d.isVisible(), row);
            }
        }
    }

    // The lock can be neither minimised, maximised nor closed while it is locked:
    // it stays in front until the password is given.
    void lockStaysInFront()
    {
        ProgramRun run;
        Tguaqi lock;
        lock.show();
        lock.BitBtn1->click();   // "离开"
        for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
            // Both states are tried in turn, and after each the lock must return to no state
            // before the next is tried.
            lock.setWindowState(state);
            QTRY_COMPARE(lock.windowState(), Qt::WindowNoState);
        }
        // close() returns false when the close event is ignored; the lock has to refuse to close
        // and stay shown.
        QVERIFY(!lock.close());
        QVERIFY(lock.isVisible());
        QCOMPARE(lock.windowTitle(), QStringLiteral("继续使用软件"));
    }
};

QTEST_MAIN(TitleButtonsTest)
#include "test_title_buttons.moc"
