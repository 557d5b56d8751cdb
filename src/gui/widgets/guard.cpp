#include "gui/widgets/guard.h"

#include "core/base/error.h"
#include "core/data/db_error.h"
#include "gui/widgets/application.h"
#include "gui/widgets/message_box.h"

namespace ui {

namespace {
// The database file is gone under the open connection: the program ends as when it
// can't connect at start, without the exit question or the closing steps.
void databaseGone()
{
    message(activeWindow(), QStringLiteral("错误"), QStringLiteral("无法连接到指定的数据库！请重试！"), Icon::Error);
    Application::endProgram();
}
} // namespace

QString failureText()
{
    try {
        throw;
    } catch (const DatabaseBusy &) {
        return BusyNothingDoneText;
    } catch (...) {
        return currentErrorText();
    }
}

bool guard(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const DatabaseGone &) {
        databaseGone();
    } catch (...) {
        applicationError(activeWindow(), failureText());
    }
    return false;
}

void swallowErrors(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DatabaseGone &) {
        throw;
    } catch (...) {
    }
}

} // namespace ui
