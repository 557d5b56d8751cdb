/*
 * Runs the handler and reports anything it throws as an application error over the active window,
 * returning true only when the handler finished normally.
 */
#include "ui/guard.h"

#include "core/error.h"
#include "ui/message_box.h"

namespace ui {

bool guard(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        applicationError(activeWindow(), e.message());
    } catch (const std::exception &e) {
        applicationError(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        applicationError(activeWindow(), QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace ui
