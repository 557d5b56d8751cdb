/*
 * Builds two small widgets the record screens share: a day edit with a calendar popup, and a group
 * box of three radio buttons. The buttons' ids follow their order, and their button group is
 * handed back through an out parameter.
 */
#include "gui/records/record_pieces.h"

#include "gui/widgets/form.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace records {

QDateEdit *dayPicker(QWidget *parent, const char *name)
{
    auto *d = ui::control<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    return d;
}

// *items receives a button group owned by the group box, so it is deleted with it. Its checkedId
// is 0, 1 or 2 once a button is checked, and -1 before that.
QGroupBox *categoryGroup(QWidget *parent, const QString &caption, QButtonGroup **items)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    *items = new QButtonGroup(group);
    auto *column = new QVBoxLayout(group);
    const QStringList captions = {QStringLiteral("全部"), QStringLiteral("新卡充值"), QStringLiteral("旧卡充值")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], group);
        b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        (*items)->addButton(b, i);
        column->addWidget(b);
    }
    return group;
}

} // namespace records
