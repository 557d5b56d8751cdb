/*
 * Sets up the application object: closing windows doesn't quit, Qt's Chinese translation loads
 * when found, and Fusion is the style when available. Each event delivery is wrapped so that an
 * exception becomes an error message instead of ending the program.
 */
#include "ui/application.h"

#include "data/db_error.h"
#include "ui/message_box.h"

#include <QLibraryInfo>
#include <QMetaObject>
#include <QStyleFactory>
#include <QTranslator>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quenby"));
    // The event loop keeps running after the last window closes, so quitting needs an explicit
    // exit such as endProgram.
    setQuitOnLastWindowClosed(false);
    auto *qtZh = new QTranslator(this);
    if (qtZh->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtZh);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        setStyle(fusion);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        ui::applicationError(ui::activeWindow(), e.message());
    } catch (const std::exception &e) {
        ui::applicationError(ui::activeWindow(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ui::applicationError(ui::activeWindow(), QStringLiteral("未知错误"));
    }
    // After an error, the event counts as not handled.
    return false;
}

void Application::endProgram(int code)
{
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
