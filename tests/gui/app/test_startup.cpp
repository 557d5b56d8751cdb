/*
 * Drives the main window's FormCreate through start-up: database connection, login dialog and the
 * settings file read at start. Each case builds a ProgramFolder, lets UiScript record message
 * boxes and answer modal dialogs through onModal, then builds TMAIN inside MainWindowRun.
 * FormCreate returns false when the connection fails or the login is cancelled, and the window
 * then stays hidden.
 */
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/settings/settings.h"
#include "gui/access/loginform.h"
#include "gui/mainwindow/tmain.h"
#include "gui/widgets/marquee.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Accepts the login as the administrator with an empty password.
int acceptAsAdministrator(QDialog *d)
{
    // The cast holds because the login dialog is the only modal these runs answer; button1 accepts
    // it.
    auto *login = static_cast<Tloginform *>(d);
    login->button1->click();
    return login->result();
}

struct MainWindowRun {
    TMAIN window;
};
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void failedConnectionShowsTheErrorAndNoLogin_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "file";
        QTest::newRow("missing folder") << "folder";
    }
    void failedConnectionShowsTheErrorAndNoLogin()
    {
        QFETCH(QString, what);
        ProgramFolder folder(false);
        if (what == "file")
            QFile::remove(folder.file(QStringLiteral("database/database.mdb")));
        else
            QDir(folder.file(QStringLiteral("database"))).removeRecursively();
        UiScript script;
        MainWindowRun run;
        // A missing file and a missing folder both make FormCreate fail before any modal opens, so
        // modalCount stays 0 and no login is asked.
        QVERIFY(!run.window.FormCreate());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages()[0].text, QStringLiteral("无法连接到指定的数据库！请重试！"));
        QCOMPARE(script.messages()[0].title, QStringLiteral("错误"));
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(script.modalCount(), 0);
        QVERIFY(!run.window.isVisible());
    }

    void firstStartWithoutSettings()
    {
        ProgramFolder folder(false);
        UiScript script;
        script.onModal(acceptAsAdministrator);
        MainWindowRun run;
        QVERIFY(run.window.FormCreate());
        // With no settings file the title and Label1 fall back to a default shop name, the marquee
        // is empty and the default background shows.
        QCOMPARE(run.window.windowTitle(), QStringLiteral("****公司QuenbyV8.5"));
        QCOMPARE(run.window.Label1->text(), QStringLiteral("****公司"));
        QCOMPARE(run.window.RzMarqueeStatus1->text(), QString());
        QVERIFY(!run.window.Image1->isHidden());
        QCOMPARE(run.window.RzStatusPane1->text(), QStringLiteral("当前用户为:0001"));
        QVERIFY(run.window.isVisible());
        QVERIFY(script.messages().isEmpty());
        // Start-up reads settings but writes no settings file when none exists.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("myini.ini"))));
    }

    void backgroundSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        // A missing path or a file that is not a picture hides Image1; an empty value shows the
        // default background.
        QTest::newRow("missing file") << "/nowhere/picture.jpg" << false;
        QTest::newRow("empty value uses the default") << "" << true;
        QTest::newRow("not a picture") << "myini.ini" << false;
    }
    void backgroundSetting()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        ProgramFolder folder(false);
        // For the not-a-picture row the value becomes the settings file itself, an existing file
        // that is no image.
        const QString path = value == QStringLiteral("myini.ini") ? folder.file(value) : value;
        // The settings are written GBK-encoded with CRLF line ends, so the start-up reader is
        // tested on that encoding.
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=小店\r\n广告语=欢迎光临\r\n背景=%1\r\n").arg(path)));
        UiScript script;
        script.onModal(acceptAsAdministrator);
        MainWindowRun run;
        QVERIFY(run.window.FormCreate());
        QCOMPARE(!run.window.Image1->isHidden(), shown);
        QCOMPARE(run.window.windowTitle(), QStringLiteral("小店QuenbyV8.5"));
        QCOMPARE(run.window.RzMarqueeStatus1->text(), QStringLiteral("欢迎光临"));
        QVERIFY(script.messages().isEmpty());
    }

    void cancelledLoginShowsNoMainWindow()
    {
        ProgramFolder folder(false);
        UiScript script;
        script.onModal([](QDialog *d) {
            // button2 cancels the login, which must make FormCreate fail and keep the window
            // hidden.
            static_cast<Tloginform *>(d)->button2->click();
            return d->result();
        });
        MainWindowRun run;
        QVERIFY(!run.window.FormCreate());
        QVERIFY(!run.window.isVisible());
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
