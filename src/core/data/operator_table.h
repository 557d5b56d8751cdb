#pragma once

#include "core/data/permission.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Connection;

// Statements on 操作员. Flags are the columns [1]..[13]; NULL reads as false.
namespace operator_table {

using Flags = PermissionFlags;

inline const QString AdministratorCode = QStringLiteral("0001");
inline const QString AdministratorName = QStringLiteral("系统管理员");

QStringList codes(Connection &c);                                   // in the database's order
QString name(Connection &c, const QString &code);                   // empty when there is no such row
QStringList names(Connection &c, const QString &code);              // of every row with that code
std::optional<QString> storedPassword(Connection &c, const QString &code);   // nullopt: no row
bool flag(Connection &c, const QString &code, Permission p);
Flags flags(Connection &c, const QString &code);

void deleteAll(Connection &c);
// "0001", "系统管理员", all flags, the password not set (NULL): an empty one.
void insertAdministrator(Connection &c);
void setFlag(Connection &c, const QString &code, Permission p, bool on);
// A stored password is written as given, the empty text for an empty password, as
// the operator windows write theirs; no password at all (NULL) only where none is set.
// Gives the rows changed.
int setPassword(Connection &c, const QString &code, const QString &stored);
void insertOperator(Connection &c, const QString &code, const QString &name, const std::optional<QString> &stored,
                    const Flags &flags);

// The operator list: code and name of every operator in the database's order,
// leaving out rows whose code and name are both empty.
QString listStatement();
// A row with a non-empty code equal to code by the column's own comparison
// (letter case ignored).
bool exists(Connection &c, const QString &code);

// One operator's row as the operator windows write it.
struct Account {
    QString code;
    QString name;
    Flags flags;
};
// Rewrites the row(s) of target: code, name, the thirteen flags and, unless
// keepPassword, the stored password. Gives the rows changed.
int update(Connection &c, const QString &target, const Account &account, bool keepPassword, const QString &stored);
// Gives the rows deleted.
int remove(Connection &c, const QString &code);

} // namespace operator_table
