#include "gui/access/txiugaicaozuoyuan.h"

#include "core/access/operator_accounts.h"
#include "core/base/error.h"
#include "core/data/data_module.h"
#include "gui/widgets/form.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_operation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

Txiugaicaozuoyuan *xiugaicaozuoyuan = nullptr;

namespace {
const QString Title = QStringLiteral("提示");

// What a field standing for the stored password shows: stars, as a password would.
const QString KeptStars = QString(8, u'*');

// Keys that delete: on a field standing for the stored password they leave it empty.
bool deletes(QKeyEvent *key)
{
    return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->matches(QKeySequence::Cut) ||
           key->matches(QKeySequence::DeleteEndOfLine) || key->matches(QKeySequence::DeleteCompleteLine);
}
} // namespace

Txiugaicaozuoyuan::Txiugaicaozuoyuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xiugaicaozuoyuan"));
    setWindowTitle(QStringLiteral("修改操作人员"));
    ui::setTitleButtons(this, ui::TitleButtons::MinimiseClose);
    setFixedSize(638, 241);
    buildOperatorForm(this);
    Edit1->setReadOnly(true);
    // The stored password is a hash: put into a field and saved, it would become the
    // password. A field standing for it holds no text and shows stars as placeholder,
    // drawn like the stars of a typed password; the first edit starts from empty.
    for (QLineEdit *e : {Edit3, Edit4}) {
        QPalette p = e->palette();
        p.setColor(QPalette::PlaceholderText, p.color(QPalette::Text));
        e->setPalette(p);
        e->installEventFilter(this);
        ui::connect(e, &QLineEdit::textEdited, this, [this, e] { showKept(e, false); });
    }
    ui::connect(BitBtn1, &QPushButton::clicked, this, &Txiugaicaozuoyuan::BitBtn1Click);
    ui::connect(BitBtn3, &QPushButton::clicked, this, &Txiugaicaozuoyuan::BitBtn3Click);
    ui::onFormShow(this, [this] { FormShow(); });
}

void Txiugaicaozuoyuan::FormShow()
{
    Edit1->setFocus();
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setText(TargetOperator);
    Connection &db = DM1->db();
    Edit2->setText(operator_table::name(db, Edit1->text()));
    const bool stored = !operator_table::storedPassword(db, Edit1->text()).value_or(QString()).isEmpty();
    showKept(Edit3, stored);
    showKept(Edit4, stored);
    CheckBoxes->setFlags(operator_table::flags(db, Edit1->text()));
}

bool Txiugaicaozuoyuan::keepsPassword(const QLineEdit *field) const
{
    return field == Edit3 ? kept3_ : field == Edit4 ? kept4_ : false;
}

void Txiugaicaozuoyuan::showKept(QLineEdit *field, bool kept)
{
    (field == Edit3 ? kept3_ : kept4_) = kept;
    field->setPlaceholderText(kept ? KeptStars : QString());
}

bool Txiugaicaozuoyuan::eventFilter(QObject *watched, QEvent *event)
{
    // Typed text, a paste or a drop end the kept state through textEdited; a deletion
    // changes no text there, so it ends it here: the field is then empty.
    if (event->type() == QEvent::KeyPress) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (keepsPassword(field) && !field->isReadOnly() && deletes(static_cast<QKeyEvent *>(event)))
            showKept(field, false);
    }
    return QDialog::eventFilter(watched, event);
}

void Txiugaicaozuoyuan::BitBtn1Click()
{
    ui::WindowOperation::run(this, [this](ui::WindowOperation &op) { save(op); });
}

void Txiugaicaozuoyuan::save(ui::WindowOperation &op)
{
    operator_table::Account account;
    account.code = trimBack(Edit1);
    account.name = trimBack(Edit2);
    // Two untouched fields keep the stored password; what was typed (or cleared)
    // replaces it. One field edited and the other untouched don't agree.
    std::optional<QString> password;
    bool agree = keepsPassword(Edit3) == keepsPassword(Edit4);
    if (!keepsPassword(Edit3) && !keepsPassword(Edit4)) {
        password = trimBack(Edit3);
        agree = *password == trimBack(Edit4);
    }
    if (account.code.isEmpty()) {
        ui::error(this, Title, QStringLiteral("编号不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (!agree) {
        ui::error(this, Title, QStringLiteral("两次密码不一致！"));
        Edit3->setFocus();
        return;
    }
    account.flags = CheckBoxes->flags();
    try {
        operator_accounts::modify(DM1->db(), TargetOperator, account, password);
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        return;
    }
    op.committed(QStringLiteral("修改操作人员成功！请牢记编号和密码！"), ui::WindowOperation::Ending::Closed,
                 [this] { accept(); });
    op.showDone();
}

void Txiugaicaozuoyuan::BitBtn3Click() { close(); }
