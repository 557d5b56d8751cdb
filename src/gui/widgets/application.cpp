#include "gui/widgets/application.h"

#include "core/base/dates.h"
#include "gui/widgets/edit_conventions.h"
#include "gui/widgets/fonts.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/input_block.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QMetaObject>
#include <QStyleFactory>
#include <QTranslator>

namespace {
// Enter on a focused button presses it, as the shop's workstations always did;
// buttons are not Qt "auto default", so Enter in a field never presses one by surprise.
class EnterPressesFocusedButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            auto *button = qobject_cast<QPushButton *>(watched);
            if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && button->hasFocus() &&
                button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Esc while a pop-up is open (a date picker's calendar, a combo box's list, a menu)
// closes only that pop-up. A window's own Esc (退出) would otherwise fire first and
// close the whole window with what the operator had typed: the pop-up's widgets are
// inside the window, so a window-wide shortcut sees their keys. Taking the key as the
// pop-up's own keeps every shortcut off it; the pop-up then closes itself as usual.
class OpenPopupTakesEsc : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt 6 asks a few of its texts under newer contexts than its Chinese catalogue has:
// the file views' type column ("Folder") is still filed under the file dialog there.
class QtChineseTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return text;
    }
};
} // namespace

void Application::installWindowConventions(QCoreApplication *app)
{
    static const char *const Installed = "quenbyWindowConventions";
    if (!app->property(Installed).toBool()) {
        app->setProperty(Installed, true);
        app->installEventFilter(new EnterPressesFocusedButton(app));
        app->installEventFilter(new OpenPopupTakesEsc(app));
        // While the SMS gateway is asked, the windows take no clicks and hold the keys.
        sms::setWaitScope([] { return std::make_unique<ui::UserInputBlock>(); });
    }
    if (auto *gui = qobject_cast<QApplication *>(app))
        ui::installEditConventions(gui);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quenby"));
    setQuitOnLastWindowClosed(false);
    // The program speaks Chinese whatever the workstation's locale: its date and
    // number formats for every widget, and Qt's own dialogs in Chinese.
    QLocale::setDefault(dates::locale());
    if (QLocale::system().language() != QLocale::Chinese)
        setFont(fonts::chineseUi(font()));
    auto *qtZh = new QtChineseTexts(this);
    if (qtZh->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtZh);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        setStyle(fusion);
    installWindowConventions(this);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // The last resort for an event handler that didn't run through the guard.
    bool handled = false;
    ui::guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::endProgram(int code)
{
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
