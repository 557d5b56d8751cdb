#pragma once

#include "support/table_rows.h"
#include "support/typing.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

// A remark as the operator enters it and as it is stored: blanks around it are
// trimmed, a no-break space is kept, also at either end, and a line break (pasted:
// Enter moves on) stays one.
inline void remarkCases()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no-break spaces at the ends") << QStringLiteral("\u00A0会员\u00A0") << QStringLiteral("\u00A0会员\u00A0");
    QTest::newRow("blanks around, no-break space inside") << QStringLiteral("  A\u00A0B  ") << QStringLiteral("A\u00A0B");
    QTest::newRow("two lines") << QStringLiteral(" 一行\n二行 ") << QStringLiteral("一行\n二行");
}

// Replaces the memo's text with entered as the operator does: cleared, then typed key
// by key, a line break pasted.
inline void enterRemark(QPlainTextEdit *memo, const QString &entered)
{
    memo->setFocus();
    memo->clear();
    const QStringList lines = entered.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            memo->insertPlainText(QStringLiteral("\n"));
        typeInto(memo, lines[i]);
    }
}

// The 备注 of the last row of each table, as stored.
inline QStringList lastRemarks(const QStringList &tables)
{
    QStringList out;
    for (const QString &table : tables) {
        const QList<QVariantMap> rows = tableRows(table);
        out << (rows.isEmpty() ? QStringLiteral("<no row>") : rows.last().value(QStringLiteral("备注")).toString());
    }
    return out;
}
