/*
 * Reads tables of the database DM1 is connected to as lists of column-to-value maps in rowid
 * order, and builds on that a text snapshot of three tables and a column-by-column comparison with
 * expected rows. tableRows is the only reader, so each call to the other two queries the database
 * afresh.
 */
#include "support/table_rows.h"

#include "core/data/data_module.h"
#include "core/data/query.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

QList<QVariantMap> tableRows(const QString &table)
{
    QStringList columns;
    // The columns come back through the last argument, in the same positions as each row's values,
    // which is what lets the loop below pair them by index.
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
    // Each row becomes the table name followed by its compact JSON. QVariantMap and QJsonObject
    // keep keys sorted, so the same stored content always gives the same string.
    for (const QString &t : {QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录")}) {
        for (const QVariantMap &m : tableRows(t))
            s += t + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact)) + u'\n';
    }
    return s;
}

QString rowsDiffer(const QString &table, const QList<QVariantMap> &expected)
{
    const QList<QVariantMap> rows = tableRows(table);
    QString diff;
    // A count mismatch is noted, but the rows both lists have are still compared so the report
    // shows what else differs.
    if (rows.size() != expected.size())
        diff += QStringLiteral("%1: %2 rows, expected %3\n").arg(table).arg(rows.size()).arg(expected.size());
    for (int i = 0; i < rows.size() && i < expected.size(); ++i) {
        // Keys of a QVariantMap are sorted, so this checks the set of columns whatever order the
        // expected map was built in.
        if (rows[i].keys() != expected[i].keys())
            diff += QStringLiteral("%1 row %2: columns %3, expected %4\n")
                        .arg(table)
                        .arg(i + 1)
                        .arg(rows[i].keys().join(u','), expected[i].keys().join(u','));
        for (auto it = expected[i].constBegin(); it != expected[i].constEnd(); ++it) {
            const QVariant got = rows[i].value(it.key());
            bool same;
            // The AnyTime marker only asks for a parseable "HH:mm:ss": "14:03:27" passes, while
            // NULL or an empty string does not.
            if (it.value() == QVariant(AnyTime))
                same = QTime::fromString(got.toString(), QStringLiteral("HH:mm:ss")).isValid();
            else
                same = got.isNull() == it.value().isNull() && got.typeId() == it.value().typeId() && got == it.value();
            if (!same)
                diff += QStringLiteral("%1 row %2 %3: %4, expected %5\n")
                            .arg(table)
                            .arg(i + 1)
                            .arg(it.key(), got.isNull() ? QStringLiteral("NULL") : got.toString(),
                                 it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
        }
    }
    return diff;
}
