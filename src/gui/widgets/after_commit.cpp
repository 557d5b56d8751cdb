/*
 * Runs the steps that follow a committed change, each through run, which keeps going past its
 * failure. A failure is stored as a message naming the step; a DatabaseGone is stored as an
 * exception instead. report is called once afterwards: it rethrows the stored DatabaseGone, or
 * else shows one warning listing every stored failure.
 */
#include "gui/widgets/after_commit.h"

#include "core/base/error.h"
#include "core/data/db_error.h"
#include "gui/widgets/message_box.h"

void AfterCommit::run(const QString &step, const std::function<void()> &f)
{
    try {
        f();
    } catch (const DatabaseGone &) {
        // Only the first DatabaseGone is kept; later ones are dropped.
        if (!gone_)
            gone_ = std::current_exception();
    } catch (...) {
        failures_ << step + QStringLiteral("失败：") + currentErrorText();
    }
}

void AfterCommit::report(QWidget *window, const QString &successText) const
{
    // A lost database outranks the listed failures, which are then never shown.
    if (gone_)
        std::rethrow_exception(gone_);
    if (failures_.isEmpty())
        return;
    QString done = successText;
    // Trailing "！" or "!" is stripped so the text can continue: "新增储值卡成功！" becomes "新增储值卡成功，但…".
    while (done.endsWith(u'！') || done.endsWith(u'!'))
        done.chop(1);
    ui::warning(window, QStringLiteral("提示"),
                done + QStringLiteral("，但") + failures_.join(QStringLiteral("；")) +
                    QStringLiteral("\n本次操作已经保存，请不要重复操作！"));
}
