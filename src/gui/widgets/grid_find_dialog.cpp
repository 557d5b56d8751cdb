/*
 * Builds the grid's find dialog: a column chooser listing the grid's column titles, a text field,
 * and find-next and close buttons. Find-next, by button or by Enter in the field, asks the grid
 * for the next match in the chosen column and tells the operator when there is none.
 */
#include "gui/widgets/grid_find_dialog.h"

#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GridFindDialog::GridFindDialog(DataGrid *grid) : QDialog(grid), grid_(grid)
{
    setWindowTitle(QStringLiteral("查找"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Items are added in the grid's column order, so a combo index is also a grid column number.
    for (const GridColumn &c : grid->columns())
        ComboBox1->addItem(c.title);
    // With no current cell the column is -1, and the first column is chosen instead.
    const int current = grid->currentIndex().column();
    ComboBox1->setCurrentIndex(current >= 0 ? current : 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("查找下一个"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // With neither button auto-default, Enter in Edit1 searches only through returnPressed, never
    // by also pressing a button.
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    auto *columnLabel = new QLabel(QStringLiteral("列"), this);
    columnLabel->setBuddy(ComboBox1);
    auto *textLabel = new QLabel(QStringLiteral("查找内容"), this);
    textLabel->setBuddy(Edit1);
    form->addRow(columnLabel, ComboBox1);
    form->addRow(textLabel, Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &GridFindDialog::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &GridFindDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void GridFindDialog::Button1Click()
{
    // An empty search text does nothing and shows no message.
    if (Edit1->text().isEmpty())
        return;
    if (!grid_->findNext(ComboBox1->currentIndex(), Edit1->text()))
        ui::information(this, QStringLiteral("查找"), QStringLiteral("找不到“%1”。").arg(Edit1->text()));
}
