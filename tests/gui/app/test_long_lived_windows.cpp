#include "core/base/hook.h"
#include "core/sms/card_message.h"
#include "gui/access/tcaozuorenyuan.h"
#include "gui/cards/txinkafafang.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/tdayinshezhi.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <vector>

class LongLivedWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Every hook of the program is wired while the long-lived windows live, and
    // unwired again when they go (each test case makes its own).
    void wiresEveryHookForTheRun()
    {
        const Txinkafafang::Dialogs &card = Txinkafafang::dialogs;
        const HookBase *const known[] = {
            &card.newCard, &card.batchIssue, &card.import, &card.modify, &card.batchDelete, &card.smsSingle,
            &card.smsGroup, &card.smsReminder, &sms::sender, &Tchongzhi::batchRechargeDialog,
            &Tcaozuorenyuan::newOperatorWindow, &Tdayinshezhi::mainWindow.shop, &Tdayinshezhi::mainWindow.background,
        };
        const std::vector<const HookBase *> all = HookBase::all();
        for (const HookBase *hook : known)   // the check below sees these too
            QVERIFY2(std::find(all.begin(), all.end(), hook) != all.end(), hook->name());
        for (const HookBase *hook : all)
            QVERIFY2(!hook->wired(), hook->name());
        {
            ProgramRun run;
            for (const HookBase *hook : HookBase::all())
                QVERIFY2(hook->wired(), hook->name());
        }
        for (const HookBase *hook : HookBase::all())
            QVERIFY2(!hook->wired(), hook->name());
    }

    // A command whose hook nobody wired tells so in the error box and the window
    // goes on; it isn't passed over as if the command had nothing to do.
    void unwiredHookIsReportedInTheErrorBox()
    {
        ProgramRun run;
        const HookBase::NotWiredThrows report;   // a debug build would stop here
        const HookWiring unwired = Tchongzhi::batchRechargeDialog.wire({});
        ProgramRun::showActive(chongzhi);
        chongzhi->Edit1->setText(QStringLiteral("A001"));
        chongzhi->SpeedButton3->click();
        QCOMPARE(run.script.modalCount(), 0);
        QCOMPARE(run.script.messages().size(), 1);
        const ui::MessageRequest &box = run.script.messages()[0];
        QCOMPARE(box.title, QStringLiteral("Quenby"));
        QCOMPARE(box.icon, ui::Icon::Error);
        QCOMPARE(box.text, QStringLiteral("程序内部错误：Tchongzhi::batchRechargeDialog 未连接！"));
        QVERIFY(chongzhi->isVisible());
        QVERIFY(chongzhi->Edit1->text().isEmpty());   // the command ran up to its hook
    }
};

QTEST_MAIN(LongLivedWindowsTest)
#include "test_long_lived_windows.moc"
