#pragma once

#include "core/base/money.h"
#include "core/data/permission.h"

#include <QDate>
#include <QString>
#include <QList>

// Rows a test starts from, written straight to the database of the current
// program folder (DM1), and statements made to fail on purpose.
namespace build {

// An amount as the operator would type it ("12.5"); the text must be valid.
Money money(const char *text);

struct CardSpec {
    QString no;
    const char *balance = "0";
    QString name = QStringLiteral("张三");
    QString sex = QStringLiteral("男");
    QString phone{};
    QString unit = QStringLiteral("一厂");
    QString password{};
    QString remark{};
    QDate issued = QDate(2024, 1, 2);
};
// Inserts the card; gives its id.
qint64 card(const CardSpec &spec);

// An operator with those rights and, stored as the login expects it, that password.
void operatorAccount(const QString &code, const QList<Permission> &rights = {},
                     const QString &password = QString(), const QString &name = QString());

QList<Permission> allRights();

// From now on every statement of that kind (INSERT, UPDATE or DELETE) on table
// fails with message, as a full disk would; with a condition on NEW or OLD, only
// the statements that meet it.
void failingStatements(const QString &table, const QString &kind = QStringLiteral("INSERT"),
                       const QString &message = QStringLiteral("disk full"), const QString &when = QString());

} // namespace build
