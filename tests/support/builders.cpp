/*
 * Writes test rows straight into DM1's database. It turns amount text into Money, inserts cards
 * from a spec with defaults, and inserts operators with the chosen rights and a hashed password.
 * failingStatements adds triggers that abort matching statements.
 */
#include "support/builders.h"

#include "core/access/password_hash.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "core/data/query.h"

namespace build {

Money money(const char *text)
{
    const auto m = Money::parse(QString::fromLatin1(text));
    Q_ASSERT(m.has_value());
    return *m;
}

// Each field of the spec is copied, and the balance text is parsed as Money; the id returned is
// whatever card_table::insert gives.
qint64 card(const CardSpec &s)
{
    card_table::Card k;
    k.cardNo = s.no;
    k.name = s.name;
    k.sex = s.sex;
    k.phone = s.phone;
    k.unit = s.unit;
    k.balance = money(s.balance);
    k.issueDate = s.issued;
    k.password = s.password;
    k.remark = s.remark;
    return card_table::insert(DM1->db(), k);
}

void operatorAccount(const QString &code, const QList<Permission> &rights, const QString &password,
                     const QString &name)
{
    operator_table::Flags f;
    // Only the listed rights are set true; all others keep the value Flags gives by default.
    for (Permission p : rights)
        f[p] = true;
    // An empty name becomes a fixed prefix followed by the code. An empty password is stored as an
    // empty string and is not hashed.
    operator_table::insertOperator(DM1->db(), code, name.isEmpty() ? QStringLiteral("员工") + code : name,
                                   password.isEmpty() ? QString() : password_hash::makeStored(password), f);
}

QList<Permission> allRights() { return QList<Permission>(AllPermissions.begin(), AllPermissions.end()); }

void failingStatements(const QString &table, const QString &kind, const QString &message, const QString &when)
{
    // Names come from the test itself, never from input; a trigger can't take parameters.
    static int n = 0;
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when;
    // The first arg() fills %1, and the four-argument arg() fills %2 to %5 in order. For example,
    // table t with the defaults gives "CREATE TRIGGER failing_1 BEFORE INSERT ON t BEGIN SELECT
    // RAISE(ABORT, 'disk full'); END".
    Query::exec(DM1->db(), QStringLiteral("CREATE TRIGGER failing_%1 BEFORE %2 ON %3%4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                               .arg(++n)
                               .arg(kind, table, condition, message));
}

} // namespace build
