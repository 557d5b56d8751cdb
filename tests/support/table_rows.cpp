#include "support/table_rows.h"

#include "data/data_module.h"
#include "data/query.h"

#include <QJsonDocument>
#include <QJsonObject>

QList<QVariantMap> tableRows(const QString &table)
{
    QStringList columns;
    const auto rows = Query::select(DM1->db(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {}, &columns);
    QList<QVariantMap> out;
    for (const Row &r : rows) {
        QVariantMap m;
        for (int i = 0; i < columns.size(); ++i)
            m.insert(columns[i], r[i]);
        out.append(m);
    }
    return out;
}

QString businessSnapshot()
{
    QString s;
    for (const QString &t : {QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录")}) {
        for (const QVariantMap &m : tableRows(t))
            s += t + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact)) + u'\n';
    }
    return s;
}
