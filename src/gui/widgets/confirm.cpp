/*
 * Asks the three questions in turn through question(), returning false at the first one not
 * answered OK, true after all three.
 */
#include "gui/widgets/confirm.h"

#include "gui/widgets/message_box.h"

namespace ui {
bool ConfirmThreeTimes(QWidget *owner, const QString &title, const QString &first, const QString &second,
                       const QString &third)
{
    for (const QString *q : {&first, &second, &third}) {
        if (!question(owner, title, *q))
            return false;
    }
    return true;
}
} // namespace ui
