#include "core/base/error.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "core/sms/card_message.h"
#include "gui/cards/txinkafafang.h"
#include "gui/sms/send_message.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/committed_operation.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/txiaofei.h"
#include "gui/transactions/txinzengka.h"
#include "gui/widgets/window_operation.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/held_database.h"
#include "support/receipt_pdf.h"
#include "support/table_rows.h"
#include "support/typed_operation.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

// What goes wrong once the operation has committed.
enum class Failure { DatabaseHeld, MessageFails, PrinterFails };
using Window = OperationWindow;

const QString Saved = QStringLiteral("\n本次操作已经保存，请不要重复操作！");

} // namespace

class CommittedOperationTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever fails after the commit, the operation is written once, its receipt and
    // message still go out when they can, the window is cleared for the next entry,
    // and a second press books nothing. A failure is told as what it is.
    void windowIsClearedWhateverFailsAfterTheCommit_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("told");   // the box after the success box; empty: none

        QTest::newRow("new card, database held")
            << Window::NewCard << Failure::DatabaseHeld
            << QStringLiteral("新增储值卡成功，但卡片列表刷新失败：数据库正被其他程序使用");
        QTest::newRow("recharge, database held") << Window::Recharge << Failure::DatabaseHeld << QString();
        QTest::newRow("purchase, database held") << Window::Purchase << Failure::DatabaseHeld << QString();
        QTest::newRow("new card, message fails")
            << Window::NewCard << Failure::MessageFails << QStringLiteral("新增储值卡成功，但短信发送失败：短信模块出错");
        QTest::newRow("recharge, message fails")
            << Window::Recharge << Failure::MessageFails << QStringLiteral("储值卡充值成功，但短信发送失败：短信模块出错");
        QTest::newRow("purchase, message fails")
            << Window::Purchase << Failure::MessageFails << QStringLiteral("刷卡消费完成，但短信发送失败：短信模块出错");
        // The receipt step keeps a printer's failure to itself.
        QTest::newRow("new card, printer fails") << Window::NewCard << Failure::PrinterFails << QString();
        QTest::newRow("recharge, printer fails") << Window::Recharge << Failure::PrinterFails << QString();
        QTest::newRow("purchase, printer fails") << Window::Purchase << Failure::PrinterFails << QString();
    }
    void windowIsClearedWhateverFailsAfterTheCommit()
    {
        QFETCH(Window, window);
        QFETCH(Failure, failure);
        QFETCH(QString, told);

        ProgramRun run;
        FakeGateway gateway;   // keeps the messages on this machine
        PdfReceipts pdfs;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        settings::writeText(settings::key::NeedPassword, QStringLiteral("否"));
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1, 消费发 = 1, 用户帐户 = 'acc'"));
        // A held database fails a read after this long, not after the program's seconds.
        DM1->db().executeScript(QStringLiteral("PRAGMA busy_timeout = 200"));

        // The messages handed to the gateway (whose own errors are kept quiet).
        QStringList sent;
        const HookWiring recorded = sms::sender.wire([&sent, failure](const auto &account, const QString &numbers,
                                                                      const QString &text) {
            if (failure == Failure::MessageFails)
                throw Error(QStringLiteral("短信模块出错"));
            sent << text;
            sms::SendToNumbers(account, numbers, text);
        });
        if (failure == Failure::PrinterFails)   // until pdfs ends
            receipts::setPrinterFactory([]() -> std::unique_ptr<QPrinter> { throw std::runtime_error("no printer"); });

        // The new card's window shows the card file's list, which is read again after a commit.
        TypedOperation op(window);
        if (window == Window::NewCard)
            QVERIFY(!DM1->ADOQuery5->sql().isEmpty());
        QCOMPARE(op.cardNumber->text(), op.cardNo);
        QVERIFY(!op.amount->text().isEmpty());
        QVERIFY(run.script.messages().isEmpty());

        HeldDatabase other;
        bool held = false;
        if (failure == Failure::DatabaseHeld)
            run.script.whenShown(op.successText, [&] { held = other.hold(); });

        op.button->click();

        if (failure == Failure::DatabaseHeld)
            QVERIFY(held);
        other.release();

        const QStringList texts = run.script.texts();
        QVERIFY2(!texts.isEmpty() && texts.first() == op.successText, qPrintable(texts.join(u'|')));
        if (told.isEmpty()) {
            QCOMPARE(texts.size(), 1);
        } else {
            QCOMPARE(texts.size(), 2);
            QCOMPARE(run.script.messages()[1].title, QStringLiteral("提示"));
            QVERIFY2(texts[1].startsWith(told) && texts[1].endsWith(Saved), qPrintable(texts[1]));
        }
        QVERIFY(op.cardNumber->text().isEmpty());
        QVERIFY(op.amount->text().isEmpty());
        QCOMPARE(op.balance(), op.balanceAfter);
        QCOMPARE(op.bookings(), 1);
        QCOMPARE(pdfs.files().size(), failure == Failure::PrinterFails ? 0 : 1);
        if (failure == Failure::MessageFails) {
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(sent.size(), 1);
            const QString balance = QStringLiteral("余额%1元。").arg(op.balanceAfter.toString());
            QVERIFY2(sent[0].endsWith(balance), qPrintable(sent[0]));
        }
        if (window == Window::NewCard && failure != Failure::DatabaseHeld)
            QCOMPARE(DM1->ADOQuery5->rowCount(), 1);   // the card file shows the new card

        // The operator presses again: the cleared window books nothing.
        run.script.clear();
        op.button->click();
        QCOMPARE(run.script.texts(), QStringList{op.emptyWindowText});
        QCOMPARE(op.balance(), op.balanceAfter);
        QCOMPARE(op.bookings(), 1);
    }

    // A database file replaced under the connection ends the program, as everywhere;
    // the window is cleared first, so nothing of the saved operation waits for a second press.
    void databaseGoneIsPassedOnAfterTheWindowIsCleared()
    {
        UiScript script;
        QWidget window;
        CommittedOperation done;
        done.refreshLists = [] { throw DatabaseGone(QStringLiteral("gone")); };
        bool cleared = false;
        bool passedOn = false;
        try {
            ui::WindowOperation::run(&window, [&](ui::WindowOperation &op) {
                op.committed(QStringLiteral("新增储值卡成功！"), ui::WindowOperation::Ending::NextEntry,
                             [&] { cleared = true; });
                AnnounceCommitted(op, done, ReceiptSettings{});
            });
        } catch (const DatabaseGone &) {
            passedOn = true;
        }
        QVERIFY(passedOn);
        QVERIFY(cleared);
        QVERIFY(!ui::WindowOperation::running(&window));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("新增储值卡成功！")});
    }
};

QTEST_MAIN(CommittedOperationTest)
#include "test_committed_operation.moc"
