/*
 * Tracks in a shared list which windows are running an operation, and while one runs, filters
 * application events so the window can't be closed or left by Esc. run() registers the operation,
 * runs the body, and sorts its errors by whether committed() was called first. step() contains
 * failures after the commit. end() applies the final state, rethrows a stored DatabaseGone, hands
 * the held keys back and reports the noted failures in one warning.
 */
#include "gui/widgets/window_operation.h"

#include "core/base/error.h"
#include "core/data/db_error.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QWidget>

namespace ui {
namespace {
QList<const QWidget *> &runs()
{
    static QList<const QWidget *> windows;
    return windows;
}

const QString SuccessBoxStep = QStringLiteral("提示框显示");

QString finalStepName(WindowOperation::Ending ending)
{
    switch (ending) {
    case WindowOperation::Ending::NextEntry: return QStringLiteral("窗口清空");
    case WindowOperation::Ending::Closed: return QStringLiteral("窗口关闭");
    case WindowOperation::Ending::Shown: break;
    }
    return QStringLiteral("窗口刷新");
}
} // namespace

bool WindowOperation::running(const QWidget *window) { return runs().contains(window); }

bool WindowOperation::run(QWidget *window, const std::function<void(WindowOperation &)> &body)
{
    // A second press while the window's operation runs is dropped here, before any new operation
    // is built.
    if (running(window))
        return false;
    WindowOperation op(window);
    try {
        body(op);
    } catch (const DatabaseGone &) {
        // Before the commit, a database gone leaves run() at once; after the commit, it waits
        // until the final state has run.
        if (!op.committed_)
            throw;
        op.gone_ = std::current_exception();
    } catch (...) {
        if (!op.committed_) {
            // Nothing was saved; told while the operation still holds the window.
            applicationError(op.window_ ? op.window_.data() : activeWindow(), failureText());
            // There is no end() here, because an uncommitted operation has no final state to
            // apply.
            return true;
        }
        op.noteFailure(QStringLiteral("后续操作"));
    }
    op.end();
    return true;
}

WindowOperation::WindowOperation(QWidget *window) : window_(window)
{
    runs().append(window);
    QCoreApplication::instance()->installEventFilter(this);
}

WindowOperation::~WindowOperation()
{
    // The window leaves the list here, before keys_ is destroyed and queues the held keys for it.
    runs().removeOne(window_.data());
    QCoreApplication::instance()->removeEventFilter(this);
}

void WindowOperation::committed(const QString &successText, Ending ending, std::function<void()> finalState)
{
    committed_ = true;
    successText_ = successText;
    ending_ = ending;
    finalState_ = std::move(finalState);
}

void WindowOperation::step(const QString &name, const std::function<void()> &f)
{
    if (!committed_) {
        f();
        return;
    }
    try {
        f();
    } catch (const DatabaseGone &) {
        // Only the first database gone is kept, and later steps still run so that the final state
        // follows.
        if (!gone_)
            gone_ = std::current_exception();
    } catch (...) {
        noteFailure(name);
    }
}

void WindowOperation::showSuccess()
{
    step(SuccessBoxStep, [this] { success(window_, successText_); });
}

void WindowOperation::showDone(const QString &title)
{
    step(SuccessBoxStep, [&] { information(window_, title, successText_); });
}

void WindowOperation::noteFailure(const QString &step)
{
    // The operation is saved: a busy database failed only this step.
    failures_ << step + QStringLiteral("失败：") + currentErrorText();
}

void WindowOperation::end()
{
    if (!committed_)
        return;
    closing_ = true;
    if (finalState_)
        step(finalStepName(ending_), finalState_);
    if (gone_)
        std::rethrow_exception(gone_);
    if (ending_ == Ending::NextEntry)
        keys_.typeAtEnd(window_);
    if (failures_.isEmpty())
        return;
    QString done = successText_;
    // Example: the success text "保存成功！" with one failed step named 后续操作 reads "保存成功，但后续操作失败：…"
    // followed by the reminder line.
    while (done.endsWith(u'！') || done.endsWith(u'!'))
        done.chop(1);
    warning(window_ && window_->isVisible() ? window_.data() : activeWindow(), QStringLiteral("提示"),
            done + QStringLiteral("，但") + failures_.join(QStringLiteral("；")) +
                QStringLiteral("\n本次操作已经保存，请不要重复操作！"));
}

bool WindowOperation::inWindow(QObject *o) const
{
    if (!window_ || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    return w == window_ || window_->isAncestorOf(w);   // within its own window, not a dialog over it
}

bool WindowOperation::eventFilter(QObject *watched, QEvent *event)
{
    if (closing_)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (watched == window_) {
            // Ignoring the close keeps the window open, whether the close box or Alt+F4 asked for
            // it.
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Esc would leave the window (a dialog rejects itself on it).
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && inWindow(watched))
            return true;
        break;
    default:
        break;
    }
    return false;
}

} // namespace ui
