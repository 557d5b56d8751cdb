#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txiaofei.h"
#include "gui/widgets/window_operation.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/held_database.h"
#include "support/receipt_pdf.h"
#include "support/typed_operation.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// What the cashier does while the holder's message is on its way.
enum class Typed { Enter, F2, Space, Esc, NextCard };

void press(Qt::Key key)
{
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), key);
}

// The next customer's card: a number the reader types, and Enter.
void swipe(const QString &no)
{
    QVERIFY(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), no);
    press(Qt::Key_Return);
}

void type(Typed typed, const QString &nextCard)
{
    switch (typed) {
    case Typed::Enter: return press(Qt::Key_Return);
    case Typed::F2: return press(Qt::Key_F2);
    case Typed::Space: return press(Qt::Key_Space);
    case Typed::Esc: return press(Qt::Key_Escape);
    case Typed::NextCard: return swipe(nextCard);
    }
}

// A modal dialog of the operation (the receipt's preview) as it stands on screen: its
// event loop runs a while before the cashier closes it.
int standsThenCloses(QDialog *)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return QDialog::Rejected;
}

} // namespace

class KeysDuringWaitTest : public QObject {
    Q_OBJECT
private slots:
    // Keys typed while the holder's message waits for the gateway book nothing again,
    // never reach a dialog of the finished operation, and go where they would have gone
    // had the operation ended first: the next card's number lands in the cleared window
    // and is looked up; Esc closes the window afterwards; F2, meant for the operation
    // that ended, is dropped.
    void keysTypedWhileTheMessageWaits_data()
    {
        QTest::addColumn<OperationWindow>("window");
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("password");

        const QList<std::pair<const char *, OperationWindow>> windows{
            {"new card", OperationWindow::NewCard},
            {"recharge", OperationWindow::Recharge},
            {"purchase", OperationWindow::Purchase}};
        const QList<std::pair<const char *, Typed>> keys{{"Enter", Typed::Enter},
                                                         {"F2", Typed::F2},
                                                         {"Space", Typed::Space},
                                                         {"Esc", Typed::Esc},
                                                         {"next card", Typed::NextCard}};
        for (const auto &[windowName, window] : windows) {
            for (const auto &[keyName, key] : keys) {
                for (bool preview : {false, true}) {
                    const QByteArray name = QByteArray(windowName) + ", " + keyName + (preview ? ", preview" : "");
                    QTest::newRow(name.constData()) << window << key << preview << false;
                    if (window == OperationWindow::Purchase)
                        QTest::newRow((name + ", card password").constData()) << window << key << preview << true;
                }
            }
        }
    }
    void keysTypedWhileTheMessageWaits()
    {
        QFETCH(OperationWindow, window);
        QFETCH(Typed, typed);
        QFETCH(bool, preview);
        QFETCH(bool, password);

        ProgramRun run;
        FakeGateway gateway;
        PdfReceipts pdfs;
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, preview ? settings::Yes : settings::No);
        settings::writeText(settings::key::NeedPassword, password ? settings::Yes : QStringLiteral("否"));
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 充值发 = 1, 消费发 = 1, 用户帐户 = 'acc'"));
        build::card({.no = QStringLiteral("B2"), .balance = "8", .phone = QStringLiteral("13700000000")});
        const QString nextCard = window == OperationWindow::NewCard ? QStringLiteral("N2") : QStringLiteral("B2");

        TypedOperation op(window);
        QApplication::setActiveWindow(op.window);
        QVERIFY(QTest::qWaitForWindowActive(op.window));
        int messages = 0;
        gateway.setOnRequest([&](const FakeGateway::Request &r) {
            if (r.operation == u"sendSMS" && ++messages == 1)
                type(typed, nextCard);
        });
        if (password) {
            run.script.onModal([](QDialog *d) {
                auto *prompt = static_cast<Tmima *>(d);
                prompt->BitBtn1->click();   // the card has no password
                return d->result();
            });
        }
        if (preview)
            run.script.onModal(&standsThenCloses);

        // The cashier's Enter on the focused button.
        op.button->setFocus();
        press(Qt::Key_Return);
        QTRY_COMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 1);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        QCOMPARE(op.bookings(), 1);
        QCOMPARE(op.balance(), op.balanceAfter);
        QCOMPARE(messages, 1);
        QCOMPARE(run.script.modalCount(), int(password) + int(preview));
        QCOMPARE(pdfs.files().size(), preview ? 0 : 1);
        QCOMPARE(run.script.texts(), QStringList{op.successText});   // F2 starts no refused save afterwards

        if (typed == Typed::Esc) {
            QVERIFY(!op.window || !op.window->isVisible());
            return;
        }
        QVERIFY(op.window && op.window->isVisible());
        if (typed == Typed::NextCard) {
            QCOMPARE(op.cardNumber->text(), nextCard);
            if (window == OperationWindow::NewCard) {
                QVERIFY(op.window->focusWidget() != op.cardNumber);   // taken: the next field
            } else {
                // Looked up: its balance is shown and the amount waits (a dialog of the
                // operation may have taken the activation, which the desktop gives back).
                QCOMPARE(op.window->focusWidget(), op.amount);
                const char *balanceField = window == OperationWindow::Purchase ? "Edit7" : "Edit3";
                QCOMPARE(op.window->findChild<QLineEdit *>(balanceField)->text(), QStringLiteral("8"));
            }
        } else {
            QCOMPARE(op.cardNumber->text().trimmed(), QString());
            QVERIFY(op.amount->text().isEmpty());
        }
    }

    // Another program holds the database. F2 pressed again while the failure is told
    // starts no save behind the box; the box says, in the program's words, that nothing
    // was done. Once the database is free, F2 pressed while the success box stands
    // books nothing twice, and the window can't be closed before its operation ends.
    void keysWhileTheDatabaseIsHeld()
    {
        ProgramRun run;
        settings::writeText(settings::key::NeedPassword, QStringLiteral("否"));
        TypedOperation op(OperationWindow::Purchase);
        QApplication::setActiveWindow(op.window);
        QVERIFY(QTest::qWaitForWindowActive(op.window));
        DM1->db().executeScript(QStringLiteral("PRAGMA busy_timeout = 200"));

        HeldDatabase other;
        QVERIFY(other.hold());
        bool running = false;
        run.script.whenShown(BusyNothingDoneText, [&] {
            running = ui::WindowOperation::running(op.window);
            op.amount->setFocus();
            press(Qt::Key_F2);
        });
        op.amount->setFocus();
        press(Qt::Key_F2);
        QVERIFY(running);
        QCOMPARE(run.script.texts(), QStringList{BusyNothingDoneText});
        QCOMPARE(run.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(op.amount->text(), QStringLiteral("5"));   // the entry stays for another try
        other.release();
        QCOMPARE(op.bookings(), 0);

        run.script.clear();
        bool closed = true;
        run.script.whenShown(op.successText, [&] {
            press(Qt::Key_F2);
            closed = op.window->close();
        });
        press(Qt::Key_F2);
        QVERIFY(!closed);
        QCOMPARE(run.script.texts(), QStringList{op.successText});
        QCOMPARE(op.bookings(), 1);
        QCOMPARE(op.balance(), op.balanceAfter);
        QVERIFY(op.window->isVisible());
        QVERIFY(!ui::WindowOperation::running(op.window));
    }
};

QTEST_MAIN(KeysDuringWaitTest)
#include "test_keys_during_wait.moc"
