/*
 * Builds the main window and runs its start and its end. The constructor builds an MDI area with a
 * background picture and two large labels on its viewport, then the menus, toolbar and status bar.
 * FormCreate connects the database, applies the stored shop settings and shows the login form
 * modally; the form's accept hook calls applyLogin, which enables only the commands the operator's
 * flags allow. addChild opens child windows, ShowChildByCaption finds them, FormResize refits the
 * background on every viewport resize, and closeEvent asks before ending unless endProgram has
 * already set ending_.
 */
#include "gui/mainwindow/tmain.h"

#include "core/base/dates.h"
#include "core/data/data_module.h"
#include "core/settings/settings.h"
#include "gui/access/loginform.h"
#include "gui/widgets/application.h"
#include "gui/widgets/clock_label.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/fonts.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/marquee.h"
#include "gui/widgets/message_box.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TMAIN *MAIN = nullptr;

namespace {
// Stands in for the skin: a calm frame around the Fusion style.
const char *const StyleSheet = R"(
QToolBar#RzToolbar1 {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #dce4ef);
  border-bottom: 1px solid #a9b7cc; spacing: 2px; padding: 1px;
}
QToolBar#RzToolbar1 QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 1px 6px; }
QToolBar#RzToolbar1 QToolButton:hover { border-color: #7d97c2; background: #e8effa; }
QToolBar#RzToolbar1 QToolButton:pressed { background: #cddbf2; }
QToolBar#RzToolbar1 QToolButton:disabled { color: #9c9c9c; }
QStatusBar#RzStatusBar1 { background: #e9edf3; }
QStatusBar#RzStatusBar1::item { border: 1px solid #a9b7cc; }
QMdiArea#mdiArea { background: #2f5383; }
)";
} // namespace

// Each global is cleared only while it still points at this instance's object, so a global that
// already names another window is left alone. login_ itself is destroyed after this body runs.
TMAIN::~TMAIN()
{
    // The globals never outlive the windows they name.
    if (loginform == login_.get())
        loginform = nullptr;
    if (MAIN == this)
        MAIN = nullptr;
}

TMAIN::TMAIN(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MAIN"));
    setFont(fonts::song(13));
    // The sheet's selectors match the object names RzToolbar1, RzStatusBar1 and mdiArea, which are
    // set here and in the build functions; renaming any of them drops its styling.
    setStyleSheet(QString::fromLatin1(StyleSheet));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    // The picture and the two labels live on the MDI area's own surface, below every child.
    QWidget *back = mdiArea->viewport();
    // The filter lets eventFilter see the viewport's resizes, which is how FormResize keeps the
    // picture and labels fitted.
    back->installEventFilter(this);

    // It is made before the two labels, so it starts beneath them, and FormResize lowers it again
    // each time.
    Image1 = new QLabel(back);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto bigLabel = [back](const char *name, const QString &text) {
        auto *l = new QLabel(text, back);
        l->setObjectName(QString::fromLatin1(name));
        l->setAccessibleName(QString::fromLatin1(name));
        l->setFont(fonts::kai(53, true));
        l->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    // Label2 keeps the product name; Label1 stays empty until setShopName gives it the shop's
    // name.
    Label2 = bigLabel("Label2", ProductName);
    Label1 = bigLabel("Label1", QString());

    // These calls create every action and button that applyLogin later switches on and off, so
    // they must run before any login.
    buildMenus();
    buildToolbar();
    buildStatusBar();
    resize(1024, 700);
}

void TMAIN::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [bar](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu *m, const char *name, const QString &caption, void (TMAIN::*slot)()) {
        QAction *a = ui::action(m, name, caption);
        ui::connect(a, &QAction::triggered, this, slot);
        return a;
    };

    N1 = menu("N1", QStringLiteral("系统设置"));
    N11 = item(N1, "N11", QStringLiteral("修改操作人员登录密码"), &TMAIN::N11Click);
    N2 = item(N1, "N2", QStringLiteral("操作人员及权限设置"), &TMAIN::N2Click);
    N7 = item(N1, "N7", QStringLiteral("小票打印及店铺名称设置"), &TMAIN::N7Click);
    N23 = item(N1, "N23", QStringLiteral("短信功能设置"), &TMAIN::N23Click);
    N3 = item(N1, "N3", QStringLiteral("数据备份"), &TMAIN::N3Click);
    N12 = item(N1, "N12", QStringLiteral("数据恢复"), &TMAIN::N12Click);
    N4 = item(N1, "N4", QStringLiteral("数据初始化"), &TMAIN::N4Click);
    N8 = item(N1, "N8", QStringLiteral("退出系统"), &TMAIN::N8Click);

    N9 = menu("N9", QStringLiteral("储值卡操作"));
    N10 = item(N9, "N10", QStringLiteral("储值卡档案管理/新增储值卡"), &TMAIN::N10Click);
    N13 = item(N9, "N13", QStringLiteral("旧卡充值"), &TMAIN::N13Click);
    N15 = item(N9, "N15", QStringLiteral("刷卡消费"), &TMAIN::N15Click);
    N6 = N9->addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    N24 = item(N9, "N24", QStringLiteral("储值卡密码验证设置"), &TMAIN::N24Click);
    N21 = item(N9, "N21", QStringLiteral("储值卡密码修改"), &TMAIN::N21Click);
    N22 = item(N9, "N22", QStringLiteral("储值卡密码忘记，找回密码"), &TMAIN::N22Click);

    N14 = menu("N14", QStringLiteral("报表查询"));
    N20 = item(N14, "N20", QStringLiteral("操作员收款报表"), &TMAIN::N20Click);
    N16 = item(N14, "N16", QStringLiteral("收款(储值卡充值)报表"), &TMAIN::N16Click);
    N5 = item(N14, "N5", QStringLiteral("储值卡刷卡消费报表"), &TMAIN::N5Click);

    N17 = menu("N17", QStringLiteral("系统帮助"));
    N18 = item(N17, "N18", QStringLiteral("帮助"), &TMAIN::N18Click);
    N19 = item(N17, "N19", QStringLiteral("关于"), &TMAIN::N19Click);
}

void TMAIN::buildToolbar()
{
    RzToolbar1 = addToolBar(QStringLiteral("RzToolbar1"));
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setIconSize(QSize(32, 32));
    RzToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Icons come from the current style's standard set, and every button shows its text beside the
    // icon.
    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                         void (TMAIN::*slot)()) {
        auto *b = new QToolButton(RzToolbar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setMinimumHeight(34);
        ui::connect(b, &QToolButton::clicked, this, slot);
        RzToolbar1->addWidget(b);
        return b;
    };
    RzToolButton1 = button("RzToolButton1", QStringLiteral("刷卡消费"), QStyle::SP_DialogApplyButton,
                           &TMAIN::RzToolButton1Click);
    RzToolButton4 = button("RzToolButton4", QStringLiteral("储值卡档案/新增储值卡"), QStyle::SP_FileDialogContentsView,
                           &TMAIN::RzToolButton4Click);
    RzToolButton5 = button("RzToolButton5", QStringLiteral("旧卡充值"), QStyle::SP_BrowserReload,
                           &TMAIN::RzToolButton5Click);
    RzToolButton6 = button("RzToolButton6", QStringLiteral("刷卡消费报表"), QStyle::SP_FileDialogDetailedView,
                           &TMAIN::RzToolButton6Click);
    RzToolbar1->addSeparator();
    RzToolButton7 = button("RzToolButton7", QStringLiteral("系统帮助"), QStyle::SP_DialogHelpButton,
                           &TMAIN::RzToolButton7Click);
    RzToolbar1->addSeparator();
    RzToolButton2 = button("RzToolButton2", QStringLiteral("暂时离开"), QStyle::SP_ComputerIcon,
                           &TMAIN::RzToolButton2Click);
    RzToolButton3 = button("RzToolButton3", QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton,
                           &TMAIN::RzToolButton3Click);
}

void TMAIN::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    bar->setSizeGripEnabled(false);

    RzStatusPane2 = new QLabel(this);
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzStatusPane2->setAccessibleName(QStringLiteral("RzStatusPane2"));
    RzStatusPane2->setFixedWidth(145);
    RzStatusPane2->setAlignment(Qt::AlignCenter);
    RzStatusPane2->setFont(fonts::kai(20, true));
    RzStatusPane2->setStyleSheet(QStringLiteral("color: red;"));

    RzStatusPane1 = new QLabel(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane1->setAccessibleName(QStringLiteral("RzStatusPane1"));
    RzStatusPane1->setFixedWidth(227);

    RzMarqueeStatus1 = new Marquee(this);
    RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    RzMarqueeStatus1->setAccessibleName(QStringLiteral("RzMarqueeStatus1"));
    // Its full width when the screen allows; narrower screens shrink it rather than overlap the clock.
    RzMarqueeStatus1->setPreferredWidth(404);
    RzMarqueeStatus1->setMinimumWidth(120);
    RzMarqueeStatus1->setFont(fonts::song(14));
    QPalette red = RzMarqueeStatus1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    RzMarqueeStatus1->setPalette(red);
    RzMarqueeStatus1->setStepInterval(18);

    RzClockStatus1 = new ClockLabel(this);
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    RzClockStatus1->setAccessibleName(QStringLiteral("RzClockStatus1"));
    RzClockStatus1->setFixedWidth(249);

    // Panes sit left to right in the order they are added: RzStatusPane2, the user pane, the
    // scrolling slogan, then the clock.
    bar->addWidget(RzStatusPane2);
    bar->addWidget(RzStatusPane1);
    bar->addWidget(RzMarqueeStatus1);
    bar->addWidget(RzClockStatus1);
}

void TMAIN::setShopName(const QString &name)
{
    // The pieces are joined with no separator: shop name, then ProductName, then ProductVersion.
    // The layout is redone because Label1's width changes with its text.
    setWindowTitle(name + ProductName + ProductVersion);
    Label1->setText(name);
    FormResize();
}

void TMAIN::setSlogan(const QString &slogan) { RzMarqueeStatus1->setText(slogan); }

bool TMAIN::loadBackground(const QString &path)
{
    // The picture is hidden before the load, so an empty or unreadable path leaves no earlier
    // picture showing, and false is returned with it still hidden.
    Image1->hide();
    QPixmap p;
    if (!p.load(path))
        return false;
    Image1->setPixmap(p);
    Image1->show();
    FormResize();
    return true;
}

bool TMAIN::FormCreate()
{
    // The name comes from today's date through dates::fileDay and is stored first, so it is set
    // even when start-up stops below.
    SaveDialog1FileName = dates::fileDay(QDate::currentDate());

    QString why;
    // A failed connection ends start-up with false after the error box; nothing below runs, so no
    // login form is made.
    if (!DM1->connectDatabase(&why)) {
        ui::message(ui::activeWindow(), QStringLiteral("错误"), QStringLiteral("无法连接到指定的数据库！请重试！"),
                    ui::Icon::Error);
        return false;
    }

    const QString shop = settings::read(settings::key::ShopNameAtStart);
    setSlogan(settings::read(settings::key::Slogan));
    loadBackground(settings::read(settings::key::BackgroundAtStart));
    setShopName(shop);

    // login_ owns the form and the global loginform only borrows it. The hook is set before the
    // modal show, so applyLogin runs when the operator is accepted.
    login_ = std::make_unique<Tloginform>();
    loginform = login_.get();
    loginform->setAcceptHook([this](const QString &code, const operator_table::Flags &flags) { applyLogin(code, flags); });
    if (ui::showModal(loginform) != QDialog::Accepted)
        return false;
    showMaximized();
    return true;
}

void TMAIN::applyLogin(const QString &code, const operator_table::Flags &flags)
{
    RzStatusPane1->setText(QStringLiteral("当前用户为:") + code);

    // The fourteen gated commands: all off, then on for each flag the operator holds.
    for (QAction *a : {N21, N2, N7, N3, N10, N13, N15, N20, N5, N16})
        a->setEnabled(false);
    for (QToolButton *b : {RzToolButton1, RzToolButton4, RzToolButton5, RzToolButton6})
        b->setEnabled(false);
    struct Gate {
        Permission flag;
        QAction *item;
        QToolButton *button;
    };
    // Four commands also have a toolbar button, which follows its menu item. For example, flags
    // holding only PermRecharge enable N13 and RzToolButton5 and leave the other twelve off.
    const Gate gates[] = {
        {PermOperators, N2, nullptr},
        {PermShopSettings, N7, nullptr},
        {PermBackup, N3, nullptr},
        {PermCardFile, N10, RzToolButton4},
        {PermCardPassword, N21, nullptr},
        {PermRecharge, N13, RzToolButton5},
        {PermConsume, N15, RzToolButton1},
        {PermRechargeReport, N16, nullptr},
        {PermConsumptionReport, N5, RzToolButton6},
        {PermCollectionReport, N20, nullptr},
    };
    for (const Gate &g : gates) {
        if (!flags[g.flag])
            continue;
        g.item->setEnabled(true);
        if (g.button)
            g.button->setEnabled(true);
    }
}

bool TMAIN::ShowChildByCaption(const QString &caption)
{
    // The search runs in creation order, so the oldest window with an exactly equal title wins.
    // The wrapped widget's title is compared, or the frame's title when the frame wraps no widget.
    for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget *child = sub->widget();
        const QString title = child ? child->windowTitle() : sub->windowTitle();
        if (title != caption)
            continue;
        // showNormal undoes a minimized or maximized state, and setEnabled re-enables a disabled
        // frame, before the frame becomes the active window.
        sub->showNormal();
        sub->setEnabled(true);
        sub->show();
        mdiArea->setActiveSubWindow(sub);
        if (child)
            child->setFocus();
        return true;
    }
    return false;
}

QMdiSubWindow *TMAIN::addChild(QWidget *child)
{
    // Both the child and its frame delete themselves on close, so a closed window leaves the list
    // and a later title search does not find it.
    child->setAttribute(Qt::WA_DeleteOnClose);
    // A child may name its title-bar buttons; the others get the usual ones.
    Qt::WindowFlags flags;
    // Without an mdiButtons property the flags stay empty and the MDI area uses its usual frame;
    // with one, its integer value is added as the title-bar button flags.
    if (const QVariant buttons = child->property("mdiButtons"); buttons.isValid())
        flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowFlags(buttons.toInt());
    QMdiSubWindow *sub = mdiArea->addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Each child window names the place it opens at. The places were made for a
    // 1024 x 768 screen: a child larger than the client area is shrunk to fit, its
    // layout giving the difference to its grid, so nothing ends under a scroll bar.
    QRect place = child->property("mdiGeometry").toRect();
    // A missing mdiGeometry gives an invalid rect, and then the MDI area places the window itself.
    if (place.isValid()) {
        const QSize client = mdiArea->viewport()->size();
        const QSize least = sub->minimumSizeHint();
        // Each side is capped at the room left past the window's origin, but never below the
        // frame's minimum size hint. For example, place (10, 10, 900, 700) in an 800-by-600 client
        // with a hint of 300 by 200 becomes 790 by 590.
        place.setWidth(qMax(least.width(), qMin(place.width(), client.width() - place.x())));
        place.setHeight(qMax(least.height(), qMin(place.height(), client.height() - place.y())));
        sub->setGeometry(place);
    }
    sub->show();
    return sub;
}

void TMAIN::FormResize()
{
    QWidget *back = mdiArea->viewport();
    const int w = back->width();
    const int h = back->height();
    // The picture covers the whole viewport and is sent to the bottom of the viewport's children.
    Image1->setGeometry(0, 0, w, h);
    Image1->lower();
    Label1->adjustSize();
    Label2->adjustSize();
    // Both labels are centred across. Label2 sits at the vertical middle and Label1 one and a half
    // of its heights above; for example, h = 600 with 80-high labels puts Label1 at y = 140 and
    // Label2 at y = 260.
    Label1->move((w - Label1->width()) / 2, (h - 4 * Label1->height()) / 2);
    Label2->move((w - Label2->width()) / 2, (h - Label2->height()) / 2);
}

bool TMAIN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize)
        FormResize();
    // The event is never consumed here; after the re-layout it always goes on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

bool TMAIN::FormCloseQuery()
{
    return ui::question(this, QStringLiteral("系统提示"), QStringLiteral("确实要退出本系统吗？"));
}

void TMAIN::closeEvent(QCloseEvent *event)
{
    // A run that is already ending (restore, initialisation) closes without asking.
    if (ending_) {
        event->accept();
        return;
    }
    // Declining the question ignores the event and the window stays open. Only a yes reaches
    // FormClose and then endProgram, in that order.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
    endProgram();
}

void TMAIN::endProgram()
{
    // ending_ is set before the application call, so any close event raised while the program ends
    // is accepted at once without the question.
    ending_ = true;
    Application::endProgram();
}
