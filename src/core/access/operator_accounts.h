#pragma once

#include "core/data/operator_table.h"

#include <QString>
#include <optional>

class Connection;

// Writing operator accounts. Passwords arrive as typed and are stored only as
// password_hash::makeStored makes them; each write runs in one transaction and
// either changes exactly the one row it names or nothing.
namespace operator_accounts {

inline const QString CodeTakenText = QStringLiteral("此编号已经存在！");
inline const QString GoneText = QStringLiteral("该操作人员已不存在！");
inline const QString SharedCodeText = QStringLiteral("此编号有多个操作人员，没有修改！");
inline const QString UndeletableText = QStringLiteral("对不起！系统管理员不能删除！");

using operator_table::Account;

// Refusal(CodeTakenText) when the code is taken (letter case ignored).
void add(Connection &c, const Account &account, const QString &password);

// Rewrites the row of target. No password keeps the stored one; an empty one is
// stored as the empty text. Refusal(CodeTakenText) when a changed code is taken,
// Refusal(GoneText) when target has no row, Refusal(SharedCodeText) when it has several.
void modify(Connection &c, const QString &target, const Account &account, const std::optional<QString> &password);

// The administrator's row can't be deleted while it bears the administrator's name;
// "0001" under another name is an ordinary row. Exact texts, as the list shows them.
bool undeletable(const QString &code, const QString &name);
// Deletes the operator rows of that code; the ledger keeps the code in 经手人.
// Refusal(UndeletableText) when one of them is undeletable as stored now,
// Refusal(GoneText) when there is none.
void remove(Connection &c, const QString &code);

// The own-password change: old is compared exactly (no row, NULL and empty all
// read as no password).
bool oldPasswordMatches(Connection &c, const QString &code, const QString &old);
// Refusals as for modify.
void setOwnPassword(Connection &c, const QString &code, const QString &password);

} // namespace operator_accounts
