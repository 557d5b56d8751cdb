/*
 * Builds the operator form inside a given widget: a group with code, name, a password typed twice
 * and save and exit buttons, beside a group of permission check boxes in two columns with one
 * button that ticks or clears them all. Button1Click switches between the two by the button's own
 * caption, and trimBack trims a field's text in place.
 */
#include "gui/access/operator_form.h"

#include "core/base/text.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString SelectAll = QStringLiteral("全选");
const QString ClearAll = QStringLiteral("全清");
} // namespace

OperatorForm::~OperatorForm() = default;

void OperatorForm::buildOperatorForm(QWidget *form)
{
    GroupBox1 = new QGroupBox(QStringLiteral("基本信息"), form);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = ui::control<QLineEdit>(GroupBox1, "Edit1");
    Edit2 = ui::control<QLineEdit>(GroupBox1, "Edit2");
    Edit3 = ui::control<QLineEdit>(GroupBox1, "Edit3");
    Edit4 = ui::control<QLineEdit>(GroupBox1, "Edit4");
    Edit3->setEchoMode(QLineEdit::Password);
    Edit4->setEchoMode(QLineEdit::Password);
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("编号"), Edit1);
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("姓名"), Edit2);
    Label3 = ui::label(GroupBox1, "Label3", QStringLiteral("密码"), Edit3);
    Label4 = ui::label(GroupBox1, "Label4", QStringLiteral("重复密码"), Edit4);
    BitBtn1 = ui::bitmapButton(GroupBox1, "BitBtn1", QStringLiteral("保存"), QStyle::SP_DialogSaveButton);
    BitBtn3 = ui::bitmapButton(GroupBox1, "BitBtn3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    auto *fields = new QFormLayout;
    fields->addRow(Label1, Edit1);
    fields->addRow(Label2, Edit2);
    fields->addRow(Label3, Edit3);
    fields->addRow(Label4, Edit4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto *left = new QVBoxLayout(GroupBox1);
    left->addLayout(fields);
    left->addStretch();
    left->addLayout(buttons);

    GroupBox2 = new QGroupBox(QStringLiteral("权限列表"), form);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    CheckBoxes = std::make_unique<PermissionBoxes>(GroupBox2);
    auto *rights = new QGridLayout(GroupBox2);
    rights->setVerticalSpacing(2);
    int i = 0;
    for (Permission p : PermissionBoxes::DisplayOrder) {
        // The first LeftColumnRows permissions fill column 0 from the top and the rest start again
        // at row 0 of column 1: with LeftColumnRows = 7, the eighth box lands at row 0, column 1.
        const int column = i < PermissionBoxes::LeftColumnRows ? 0 : 1;
        const int row = column == 0 ? i : i - PermissionBoxes::LeftColumnRows;
        rights->addWidget((*CheckBoxes)[p], row, column);
        ++i;
    }
    Button1 = ui::button(GroupBox2, "Button1", SelectAll);
    // The toggle sits right-aligned in column 1, on the last row the left column uses.
    rights->addWidget(Button1, PermissionBoxes::LeftColumnRows - 1, 1, Qt::AlignRight);

    auto *main = new QHBoxLayout(form);
    main->setContentsMargins(6, 4, 6, 6);
    main->addWidget(GroupBox1, 2);
    // The stretch factors give the permissions group three fifths of the width.
    main->addWidget(GroupBox2, 3);

    auto *keys = new ui::FocusChain(form);
    // Edit1 through Edit4, then the save button, are handed to the focus chain in that order.
    keys->chain({Edit1, Edit2, Edit3, Edit4, BitBtn1});
    ui::connect(Button1, &QPushButton::clicked, form, [this] { Button1Click(); });
}

void OperatorForm::Button1Click()
{
    // The caption is the only record of the state, so it tells what the next click does even after
    // boxes were ticked by hand.
    const bool tick = Button1->text() == SelectAll;
    PermissionFlags f;
    // Otherwise f stays default-constructed and is applied as it is.
    if (tick)
        f = PermissionFlags::all();
    CheckBoxes->setFlags(f);
    Button1->setText(tick ? ClearAll : SelectAll);
}

QString OperatorForm::trimBack(QLineEdit *field)
{
    const QString t = text::Trim(field->text());
    // The field is rewritten only when trimming changed something, leaving an already trimmed
    // field and its cursor untouched.
    if (t != field->text())
        field->setText(t);
    return t;
}
