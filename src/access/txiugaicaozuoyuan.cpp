/*
 * Dialog for editing the operator named by TargetOperator, whose code is shown read-only. Each
 * showing reloads the name, flags and password state from the database. The stored password is
 * never shown. Instead, both password fields hold KeptPassword, and passwordTyped_ records whether
 * the user edited either field. Saving passes a new password only when one was typed or none was
 * stored.
 */
#include "access/txiugaicaozuoyuan.h"

#include "access/operator_accounts.h"
#include "core/error.h"
#include "data/data_module.h"
#include "ui/form.h"
#include "ui/guard.h"
#include "ui/message_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Txiugaicaozuoyuan *xiugaicaozuoyuan = nullptr;

// Eight characters no keyboard types; shown as "********".
const QString Txiugaicaozuoyuan::KeptPassword = QString(8, QChar(0xE000));

namespace {
const QString Title = QStringLiteral("提示");
} // namespace

Txiugaicaozuoyuan::Txiugaicaozuoyuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xiugaicaozuoyuan"));
    setWindowTitle(QStringLiteral("修改操作人员"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(638, 241);
    buildOperatorForm(this);
    Edit1->setReadOnly(true);
    // On focus, the filter selects the kept password so that the first keystroke replaces it.
    // textEdited fires only on user edits, not on the setText calls in FormShow.
    for (QLineEdit *e : {Edit3, Edit4}) {
        e->installEventFilter(this);
        ui::connect(e, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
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
    // The stored text is a hash: put back into the field and saved, it would become the password.
    hasStoredPassword_ = !operator_table::storedPassword(db, Edit1->text()).value_or(QString()).isEmpty();
    // This is reset on every showing so that an edit from an earlier showing doesn't carry over.
    passwordTyped_ = false;
    if (hasStoredPassword_) {
        Edit3->setText(KeptPassword);
        Edit4->setText(KeptPassword);
    }
    CheckBoxes->setFlags(operator_table::flags(db, Edit1->text()));
}

bool Txiugaicaozuoyuan::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into a field that holds the kept password replaces it.
    if (event->type() == QEvent::FocusIn && !passwordTyped_ && hasStoredPassword_) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (field->text() == KeptPassword)
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

void Txiugaicaozuoyuan::BitBtn1Click()
{
    operator_table::Account account;
    account.code = trimBack(Edit1);
    account.name = trimBack(Edit2);
    // Untouched fields keep the stored password; what was typed (or cleared) replaces it.
    std::optional<QString> password;
    QString repeat;
    // Example: with a stored hash and nothing typed, password stays empty (nullopt), so the match
    // check is skipped and the stored password is kept.
    if (passwordTyped_ || !hasStoredPassword_) {
        password = trimBack(Edit3);
        repeat = trimBack(Edit4);
    }
    if (account.code.isEmpty()) {
        ui::error(this, Title, QStringLiteral("编号不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (password && *password != repeat) {
        ui::error(this, Title, QStringLiteral("两次密码不一致！"));
        Edit3->setFocus();
        return;
    }
    account.flags = CheckBoxes->flags();
    try {
        // A Refusal from modify is shown in an error box and leaves the dialog open so the user
        // can correct the input.
        operator_accounts::modify(DM1->db(), TargetOperator, account, password);
    } catch (const Refusal &e) {
        ui::error(this, Title, e.message());
        return;
    }
    ui::information(this, Title, QStringLiteral("修改操作人员成功！请牢记编号和密码！"));
    accept();
}

void Txiugaicaozuoyuan::BitBtn3Click() { close(); }
