/*
 * Checks collation::ranks, which gives each UTF-8 text a number, against QCollator for the zh_CN
 * locale. For every ordered pair of texts, the sign of the rank comparison must equal the sign of
 * the collator's result. The distinct ranks must also run 1, 2, 3 without gaps. One test uses a
 * fixed list of Han, Latin, digit, punctuation, full-width and combining-accent cases with
 * repeats, another uses 400 seeded random texts, and the last an empty input.
 */
#include "core/base/collation.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every pair of texts in the same order as QCollator for zh_CN puts them.
void compareWithQCollator(const QStringList &texts)
{
    // The byte arrays are kept in utf8 for the whole check because the views only point into them.
    std::vector<QByteArray> utf8;
    for (const QString &t : texts)
        utf8.push_back(t.toUtf8());
    const std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
    const std::vector<quint32> rank = collation::ranks(views);
    QCOMPARE(rank.size(), size_t(texts.size()));

    const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = 0; j < texts.size(); ++j) {
            const int want = collator.compare(texts[i], texts[j]);
            // Equal ranks count as a tie, so texts the collator finds equal, such as the repeated
            // entries in the fixed list, must share one rank.
            const int got = rank[size_t(i)] < rank[size_t(j)] ? -1 : (rank[size_t(i)] > rank[size_t(j)] ? 1 : 0);
            if ((want < 0 ? -1 : want > 0 ? 1 : 0) != got)
                QFAIL(qPrintable(QStringLiteral("“%1” against “%2”: collator %3, ranks %4")
                                     .arg(texts[i], texts[j]).arg(want).arg(got)));
        }
    }
    // The ranks run from 1 without gaps.
    std::vector<quint32> sorted = rank;
    std::sort(sorted.begin(), sorted.end());
    // Example: ranks {3, 1, 3, 2} sort and dedupe to {1, 2, 3} and pass; ranks {1, 3} would fail
    // at the second place.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        QCOMPARE(sorted[i], quint32(i + 1));
}

} // namespace

class CollationTest : public QObject {
    Q_OBJECT
private slots:
    void sameOrderAsQCollator()
    {
        compareWithQCollator({
            QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("阿"),
            QStringLiteral("重庆"), QStringLiteral("虫子"), QStringLiteral("长"), QStringLiteral("张"),
            QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("ab"),
            QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("-1"), QStringLiteral("1.5"),
            QString(), QStringLiteral(" "), QStringLiteral("_x"), QStringLiteral("(x)"), QStringLiteral("x y"),
            QStringLiteral("é"), QStringLiteral("e\u0301"), QStringLiteral("e"), QStringLiteral("ｆ"), QStringLiteral("Ｆ"),
            QStringLiteral("𠀀"), QStringLiteral("😀"), QStringLiteral("2024-03-05"), QStringLiteral("2024-3-5"),
            // Long texts that agree in their first sort key bytes.
            QStringLiteral("K0000000000000001"), QStringLiteral("K0000000000000002"), QStringLiteral("K00000000000000010"),
            QStringLiteral("储值卡储值卡储值卡储值卡甲"), QStringLiteral("储值卡储值卡储值卡储值卡乙"),
            QStringLiteral("储值卡储值卡储值卡储值卡甲"), QStringLiteral("张三"),
        });
    }

    void randomTextsInTheSameOrder()
    {
        // Digits, Latin letters of both cases, punctuation and a few Han characters.
        const QString alphabet = QStringLiteral("0129aAbBzZ-_. 张李王阿重");
        // A fixed seed gives the same 400 texts on every run, so a failing pair can be reproduced.
        QRandomGenerator random(20240501);
        QStringList texts;
        for (int i = 0; i < 400; ++i) {
            QString t;
            // Lengths run from 0 to 11, so empty texts and exact repeats are likely among the 400.
            for (int k = int(random.bounded(12)); k > 0; --k)
                t += alphabet[int(random.bounded(int(alphabet.size())))];
            texts << t;
        }
        compareWithQCollator(texts);
    }

    void noTexts()
    {
        QVERIFY(collation::ranks({}).empty());
    }
};

QTEST_GUILESS_MAIN(CollationTest)
#include "test_collation.moc"
