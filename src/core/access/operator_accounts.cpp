#include "core/access/operator_accounts.h"

#include "core/access/password_hash.h"
#include "core/base/error.h"
#include "core/data/connection.h"

namespace operator_accounts {
namespace {
// A code shared by several rows (a table filled by other means) is not
// rewritten: the change would reach another operator.
void requireOneRow(int changed)
{
    if (changed == 0)
        throw Refusal(GoneText);
    if (changed > 1)
        throw Refusal(SharedCodeText);
}
} // namespace

void add(Connection &c, const Account &account, const QString &password)
{
    const QString stored = password_hash::makeStored(password);
    Transaction t(c);
    if (operator_table::exists(c, account.code))
        throw Refusal(CodeTakenText);
    operator_table::insertOperator(c, account.code, account.name, stored, account.flags);
    t.commit();
}

void modify(Connection &c, const QString &target, const Account &account, const std::optional<QString> &password)
{
    const QString stored = password ? password_hash::makeStored(*password) : QString();
    Transaction t(c);
    if (account.code != target && operator_table::exists(c, account.code))
        throw Refusal(CodeTakenText);
    requireOneRow(operator_table::update(c, target, account, !password.has_value(), stored));
    t.commit();
}

bool undeletable(const QString &code, const QString &name)
{
    return code == operator_table::AdministratorCode && name == operator_table::AdministratorName;
}

void remove(Connection &c, const QString &code)
{
    Transaction t(c);
    // The rows as they are now, not as a list showed them: a code shared by several
    // rows would take the administrator's row with another one's.
    for (const QString &name : operator_table::names(c, code)) {
        if (undeletable(code, name))
            throw Refusal(UndeletableText);
    }
    if (operator_table::remove(c, code) == 0)
        throw Refusal(GoneText);
    t.commit();
}

bool oldPasswordMatches(Connection &c, const QString &code, const QString &old)
{
    return password_hash::exactMatches(operator_table::storedPassword(c, code).value_or(QString()), old);
}

void setOwnPassword(Connection &c, const QString &code, const QString &password)
{
    const QString stored = password_hash::makeStored(password);
    Transaction t(c);
    requireOneRow(operator_table::setPassword(c, code, stored));
    t.commit();
}

} // namespace operator_accounts
