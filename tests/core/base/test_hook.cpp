#include "core/base/hook.h"

#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {
bool listed(const HookBase *hook)
{
    const std::vector<const HookBase *> all = HookBase::all();
    return std::find(all.begin(), all.end(), hook) != all.end();
}
} // namespace

class HookTest : public QObject {
    Q_OBJECT
private slots:
    // A call nobody wired is reported with the hook's name, before and after a
    // wiring, never passed over.
    void unwiredCallIsReportedByName()
    {
        const HookBase::NotWiredThrows report;
        Hook<int(int)> twice("test.twice");
        auto call = [&] {
            try {
                twice(1);
            } catch (const HookNotWired &e) {
                return e.message();
            }
            return QStringLiteral("<answered>");
        };
        QCOMPARE(call(), QStringLiteral("程序内部错误：test.twice 未连接！"));
        {
            const HookWiring wired = twice.wire([](int n) { return 2 * n; });
            QCOMPARE(call(), QStringLiteral("<answered>"));
            QCOMPARE(twice(21), 42);
        }
        QCOMPARE(call(), QStringLiteral("程序内部错误：test.twice 未连接！"));
        const HookWiring unwired = twice.wire({});   // an empty function leaves it unwired
        QVERIFY(!twice.wired());
        QCOMPARE(call(), QStringLiteral("程序内部错误：test.twice 未连接！"));
    }

    // Each wiring's end puts back what it found, whichever order they end in and
    // however often the wiring object was moved.
    void wiringsPutBackWhatTheyFound()
    {
        Hook<QString(const QString &)> tell("test.tell");
        auto outer = std::make_unique<HookWiring>(tell.wire([](const QString &s) { return QStringLiteral("outer ") + s; }));
        {
            std::vector<HookWiring> moved;
            moved.push_back(tell.wire([](const QString &s) { return QStringLiteral("inner ") + s; }));
            for (int i = 0; i < 20; ++i)   // the vector grows: its wirings move
                moved.push_back(tell.wire([i](const QString &) { return QString::number(i); }));
            QCOMPARE(tell(QStringLiteral("x")), QStringLiteral("19"));
            while (moved.size() > 1)
                moved.pop_back();
            QCOMPARE(tell(QStringLiteral("x")), QStringLiteral("inner x"));
        }
        QCOMPARE(tell(QStringLiteral("x")), QStringLiteral("outer x"));
        outer.reset();
        QVERIFY(!tell.wired());
    }

    // The list of hooks holds each while it lives, so a check over all of them
    // sees one made anywhere.
    void everyLivingHookIsListed()
    {
        std::optional<Hook<void()>> made;
        made.emplace("test.listed");
        const HookBase *at = &*made;
        QVERIFY(listed(at));
        QCOMPARE(QByteArray(at->name()), QByteArray("test.listed"));
        made.reset();
        QVERIFY(!listed(at));
    }
};

QTEST_GUILESS_MAIN(HookTest)
#include "test_hook.moc"
