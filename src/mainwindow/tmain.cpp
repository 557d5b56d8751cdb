/*
 * Builds the main window and runs its start-up. The window is an MDI area whose viewport carries a
 * scaled background picture, two centred yellow labels and three fixed-width status panes.
 * FormCreate connects to the database, reads the shop name, slogan and background from the
 * settings, then shows the login modally. The login's accept hook puts the operator code into a
 * status pane. A filter on the viewport re-runs FormResize on every resize so the picture fills
 * the viewport and the labels stay centred. FormResize reads every label, so the constructor must
 * have built them before any other method runs.
 */
#include "mainwindow/tmain.h"

#include "access/loginform.h"
#include "access/settings.h"
#include "core/app_paths.h"
#include "core/dates.h"
#include "data/data_module.h"
#include "ui/dialogs.h"
#include "ui/message_box.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QStatusBar>

TMAIN *MAIN = nullptr;

TMAIN::TMAIN(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MAIN"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    QWidget *back = mdiArea->viewport();
    // The filter watches the viewport, not the window, because the picture and labels must follow
    // the area inside the MDI frame.
    back->installEventFilter(this);

    // The picture is a child of the viewport, and FormResize lowers it beneath the two labels.
    Image1 = new QLabel(back);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    auto bigLabel = [back](const char *name, const QString &text) {
        auto *l = new QLabel(text, back);
        l->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("AR PL UKai CN"));
        // The families are tried in order, so the same bold text still renders on systems that
        // lack the first face.
        f.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"),
                       QStringLiteral("WenQuanYi Micro Hei")});
        f.setPixelSize(53);
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
        // Clicks on the labels pass through to the viewport beneath them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    Label2 = bigLabel("Label2", ProductName);
    Label1 = bigLabel("Label1", QString());

    RzStatusPane2 = new QLabel(this);
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzStatusPane2->setFixedWidth(145);
    RzStatusPane1 = new QLabel(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane1->setFixedWidth(227);
    RzMarqueeStatus1 = new QLabel(this);
    RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    RzMarqueeStatus1->setFixedWidth(404);
    statusBar()->addWidget(RzStatusPane2);
    statusBar()->addWidget(RzStatusPane1);
    statusBar()->addWidget(RzMarqueeStatus1);
    resize(1024, 700);
}

void TMAIN::setShopName(const QString &name)
{
    // The parts are joined with no separator, so "****公司" gives "****公司QuenbyV8.5".
    setWindowTitle(name + ProductName + ProductVersion);
    Label1->setText(name);
    Label1->adjustSize();
    FormResize();
}

void TMAIN::setSlogan(const QString &slogan) { RzMarqueeStatus1->setText(slogan); }

bool TMAIN::loadBackground(const QString &path)
{
    // Hiding first means a failed load shows no earlier picture either.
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
    SaveDialog1FileName = dates::fileDay(QDate::currentDate());

    QString why;
    if (!DM1->connectDatabase(&why)) {
        ui::message(ui::activeWindow(), QStringLiteral("错误"), QStringLiteral("无法连接到指定的数据库！请重试！"),
                    ui::Icon::Error);
        return false;
    }

    const QString shop = settings::readText(settings::key::ShopName, QStringLiteral("****公司"));
    setSlogan(settings::readText(settings::key::Slogan, QString()));
    const QString defaultPicture = app_paths::file(QStringLiteral("image/001.jpg"));
    QString picture = settings::readText(settings::key::Background, defaultPicture);
    // A setting that is present but empty falls back to the default picture, the same as a missing
    // one.
    if (picture.isEmpty())
        picture = defaultPicture;
    // The result is ignored, because a failed load only leaves the background bare.
    loadBackground(picture);
    setShopName(shop);

    loginform = new Tloginform;
    // The hook runs when the login is accepted; applyLogin uses only the code.
    loginform->setAcceptHook([this](const QString &code, const operator_table::Flags &flags) { applyLogin(code, flags); });
    // Anything but acceptance returns false, and the caller then ends the program.
    if (ui::showModal(loginform) != QDialog::Accepted)
        return false;
    showMaximized();
    return true;
}

void TMAIN::applyLogin(const QString &code, const operator_table::Flags &)
{
    RzStatusPane1->setText(QStringLiteral("当前用户为:") + code);
}

void TMAIN::FormResize()
{
    QWidget *back = mdiArea->viewport();
    const int w = back->width();
    const int h = back->height();
    Image1->setGeometry(0, 0, w, h);
    Image1->lower();
    Label1->adjustSize();
    Label2->adjustSize();
    // Label1 sits higher than the centre. With h 600 and a label height of 60, Label1's top is
    // (600-240)/2 = 180 and Label2's top is (600-60)/2 = 270.
    Label1->move((w - Label1->width()) / 2, (h - 4 * Label1->height()) / 2);
    Label2->move((w - Label2->width()) / 2, (h - Label2->height()) / 2);
}

bool TMAIN::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the viewport lay it out again. Every event still goes on to the base filter.
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}
