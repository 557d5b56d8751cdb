/*
 * Qt Test suite that drives the Tduanxin settings window through its edit fields, check boxes and
 * save button, with a FakeGateway answering the balance queries. Each test checks what lands in
 * the settings table, what Edit5 shows and which messages UiScript records. One window instance
 * serves the whole run, while init gives each test a fresh ProgramFolder and logs in as "0001".
 * Tests that need a known row call storeRow before open or show, so the window loads that row when
 * it appears.
 */
#include "core/base/text.h"
#include "core/data/data_module.h"
#include "core/data/sms_settings_table.h"
#include "gui/sms/tduanxin.h"
#include "gui/widgets/application.h"
#include "support/fake_gateway.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using sms_settings_table::SmsSettings;

namespace {
// The message shown after a successful save. Several tests compare against it, including saves
// whose later balance query fails.
const QString Saved = QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！");

// Reads the stored row back from the database, so tests check what a save really wrote rather than
// what the fields show.
SmsSettings row() { return sms_settings_table::read(DM1->db()); }

// The account is padded with spaces so a test can see the window trim it on opening. The walk-in
// flag is written by a separate UPDATE, which lets tests set a column that a save from the window
// is shown to leave untouched.
void storeRow(bool walkIn)
{
    SmsSettings s;
    s.account = QStringLiteral(" acc ");
    s.password = QStringLiteral("secret");
    s.signature = QStringLiteral("小店");
    s.servicePhone = QStringLiteral("400-1");
    s.serviceWechat = QStringLiteral("wx1");
    s.sendOnConsume = true;
    sms_settings_table::save(DM1->db(), s);
    Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 散客消费发 = ?"), {int(walkIn)});
}
} // namespace

// The window pointer is created once in initTestCase and only hidden between tests, so fields keep
// their text unless showing the window reloads them.
class DuanxinTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder_;

    // Shows the window and waits for its balance query on opening.
    void open()
    {
        duanxin->show();
        // Timer1 going inactive is taken as the sign that the opening balance query has finished.
        QVERIFY(QTest::qWaitFor([] { return !duanxin->Timer1->isActive(); }));
    }
    void fill(const QString &account, const QString &password, const QString &signature)
    {
        duanxin->Edit7->setText(account);
        duanxin->Edit6->setText(password);
        duanxin->Edit8->setText(signature);
    }
    void save() { QTest::mouseClick(duanxin->BitBtn1, Qt::LeftButton); }

private slots:
    void initTestCase() { duanxin = new Tduanxin; }
    void cleanupTestCase()
    {
        delete duanxin;
        duanxin = nullptr;
    }
    void init()
    {
        // A fresh folder per test gives each test its own data. cleanup hides the window before
        // dropping the folder.
        folder_ = std::make_unique<ProgramFolder>();
        loginAs(QStringLiteral("0001"));
    }
    void cleanup()
    {
        duanxin->hide();
        folder_.reset();
    }

    void opensWithRowAndBalance_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        // The expected display is the answer times ten: "12.5" shows as "125". An empty answer
        // shows nothing.
        QTest::newRow("number") << "12.5" << "125";
        QTest::newRow("empty") << "" << "";
    }
    void opensWithRowAndBalance()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        FakeGateway gateway;
        gateway.setAnswer(QStringLiteral("getbalance"), answer);
        storeRow(false);
        // Setting "old" first proves that showing the window clears Edit5 before the answer
        // arrives.
        duanxin->Edit5->setText(QStringLiteral("old"));
        duanxin->show();
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("acc"));
        QCOMPARE(duanxin->Edit6->text(), QStringLiteral("secret"));
        QCOMPARE(duanxin->Edit6->echoMode(), QLineEdit::Password);
        QCOMPARE(duanxin->Edit8->text(), QStringLiteral("小店"));
        QCOMPARE(duanxin->Edit9->text(), QStringLiteral("400-1"));
        QCOMPARE(duanxin->Edit10->text(), QStringLiteral("wx1"));
        QVERIFY(duanxin->CheckBox1->isChecked());
        QVERIFY(!duanxin->CheckBox2->isChecked());
        QCOMPARE(duanxin->Edit5->text(), QString());
        // The query is sent with the trimmed account and the password, in that order.
        QVERIFY(QTest::qWaitFor([&] { return !gateway.calls(QStringLiteral("getbalance")).isEmpty(); }));
        QCOMPARE(gateway.calls(QStringLiteral("getbalance"))[0].params,
                 (QStringList{QStringLiteral("acc"), QStringLiteral("secret")}));
        QCOMPARE(duanxin->Edit5->text(), shown);
        QVERIFY(duanxin->isVisible());
    }

    // A failing gateway is told, and the window stays usable: the automatic messages
    // can be switched off and saved while the balance is unknown.
    void gatewayFailingAtOpeningLeavesTheSettingsUsable_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("unreachable") << "stopped";
        QTest::newRow("SOAP fault") << "fault";
        QTest::newRow("no answer") << "silent";
    }
    void gatewayFailingAtOpeningLeavesTheSettingsUsable()
    {
        QFETCH(QString, failure);
        FakeGateway gateway;
        FakeGateway::setDeadlines(300, 300);
        if (failure == "stopped")
            gateway.stop();
        else if (failure == "fault")
            gateway.setFault(QStringLiteral("getbalance"), QStringLiteral("no credit"));
        else
            gateway.setSilent(true);
        storeRow(false);
        UiScript script;
        open();
        // All three failure kinds, stopped, fault and silent, give this same single message. Edit5
        // then shows the unknown text instead of a number.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("请检查电脑是否连接到了互联网！")});
        QCOMPARE(script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        QVERIFY(duanxin->isVisible());
        QCOMPARE(duanxin->Edit5->text(), QStringLiteral("未知"));
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("acc"));

        QVERIFY(duanxin->CheckBox1->isChecked());
        // Clicking near the left edge hits the box itself, so the state changes through the real
        // mouse path rather than setChecked.
        QTest::mouseClick(duanxin->CheckBox1, Qt::LeftButton, {}, QPoint(4, duanxin->CheckBox1->height() / 2));
        QVERIFY(!duanxin->CheckBox1->isChecked());
        save();
        // Saved and said so; the balance query after the save fails as the gateway does.
        QCOMPARE(script.texts().value(1), Saved);
        // sendOnRecharge is false too, because storeRow never sets it.
        QVERIFY(!row().sendOnConsume);
        QVERIFY(!row().sendOnRecharge);
        QCOMPARE(duanxin->Edit5->text(), QStringLiteral("未知"));
        QVERIFY(duanxin->isVisible());
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString tooLong = QStringLiteral("短信签名长度不要超过8个汉字！");
        // Blank means spaces or a tab. The signature limit is 8 Chinese or 16 Latin characters, so
        // 9 or 17 are refused. The padded 8-Chinese row passes, which shows the length is measured
        // after trimming.
        QTest::newRow("no account") << " " << "pw" << "店" << "请输入用户账户！" << "Edit7";
        QTest::newRow("no password") << "acc" << "\t" << "店" << "请输入用户密码！" << "Edit6";
        QTest::newRow("blank signature") << "acc" << "pw" << "   " << "请输入发送短信时候显示的短信签名！" << "Edit8";
        QTest::newRow("9 Chinese") << "acc" << "pw" << "一二三四五六七八九" << tooLong << "Edit8";
        QTest::newRow("17 Latin") << "acc" << "pw" << "abcdefghijklmnopq" << tooLong << "Edit8";
        QTest::newRow("8 Chinese") << "acc" << "pw" << " 一二三四五六七八 " << Saved << "";
        QTest::newRow("16 Latin") << "acc" << "pw" << "abcdefghijklmnop" << Saved << "";
    }
    void saveChecks()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, signature);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FakeGateway gateway;
        open();
        UiScript script;
        // The query count is taken before saving, so a refused save can be shown to start no new
        // balance query.
        const int balanceCalls = int(gateway.calls(QStringLiteral("getbalance")).size());
        const SmsSettings before = row();
        fill(account, password, signature);
        save();
        QCOMPARE(script.texts().value(0), message);
        if (!focus.isEmpty()) {
            QCOMPARE(duanxin->focusWidget()->objectName(), focus);
            QCOMPARE(row().account, before.account);   // nothing stored
            QCOMPARE(gateway.calls(QStringLiteral("getbalance")).size(), balanceCalls);
        } else {
            // A valid save stores the signature trimmed, and its message carries the information
            // icon.
            QCOMPARE(row().signature, text::Trim(signature));
            QCOMPARE(script.messages()[0].icon, ui::Icon::Information);
        }
    }

    void saveStoresRowAsTyped()
    {
        FakeGateway gateway;
        gateway.setAnswer(QStringLiteral("getbalance"), QStringLiteral("50"));
        storeRow(true);
        open();
        UiScript script;
        // Apostrophes check that quotes are stored literally, and the spaces check that trimming
        // applies to every text field.
        fill(QStringLiteral(" acc2 "), QStringLiteral(" p'w "), QStringLiteral("O'Neil店"));
        duanxin->Edit9->setText(QString());
        duanxin->Edit10->setText(QStringLiteral(" wx'2 "));
        duanxin->CheckBox1->setChecked(false);
        duanxin->CheckBox2->setChecked(true);
        save();
        QCOMPARE(script.texts(), QStringList{Saved});
        const SmsSettings s = row();
        QCOMPARE(s.account, QStringLiteral("acc2"));
        QCOMPARE(s.password, QStringLiteral("p'w"));
        QCOMPARE(s.signature, QStringLiteral("O'Neil店"));
        QCOMPARE(s.servicePhone, QString());
        QCOMPARE(s.serviceWechat, QStringLiteral("wx'2"));
        QVERIFY(!s.sendOnConsume);
        QVERIFY(s.sendOnRecharge);
        QVERIFY(s.sendOnWalkIn);   // untouched by a save
        // The answer "50" shows as "500", the same times-ten rule as at opening.
        QCOMPARE(duanxin->Edit5->text(), QStringLiteral("500"));
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("acc2"));
        QVERIFY(duanxin->isVisible());
    }

    void accountThatCannotSendSwitchesOff_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("-1") << "-1";
        QTest::newRow("empty") << "";
        QTest::newRow("-0.1") << "-0.1";
    }
    void accountThatCannotSendSwitchesOff()
    {
        QFETCH(QString, answer);
        FakeGateway gateway;
        storeRow(true);
        open();
        // The answer is set only after opening, so it affects just the balance query that follows
        // the save.
        gateway.setAnswer(QStringLiteral("getbalance"), answer);
        UiScript script;
        duanxin->CheckBox1->setChecked(true);
        duanxin->CheckBox2->setChecked(true);
        save();
        QCOMPARE(script.texts(), QStringList{Saved});
        // Each answer, "-1", empty or "-0.1", shows "-1" and clears all three send flags in the
        // row. The check boxes on screen stay checked.
        QCOMPARE(duanxin->Edit5->text(), QStringLiteral("-1"));
        const SmsSettings s = row();
        QVERIFY(!s.sendOnConsume);
        QVERIFY(!s.sendOnRecharge);
        QVERIFY(!s.sendOnWalkIn);
        QVERIFY(duanxin->CheckBox1->isChecked());
        QVERIFY(duanxin->CheckBox2->isChecked());
    }

    void gatewayDownAfterSaveKeepsTheSave()
    {
        FakeGateway gateway;
        storeRow(false);
        open();
        gateway.stop();
        UiScript script;
        duanxin->CheckBox2->setChecked(true);
        save();
        // The save confirmation comes first, then a second message for the failed balance query.
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages()[0].text, Saved);
        QCOMPARE(script.messages()[1].title, QStringLiteral("Quenby"));
        // The flags are still stored although the query after the save failed.
        QVERIFY(row().sendOnRecharge);
        QVERIFY(row().sendOnConsume);
        QVERIFY(duanxin->isVisible());
    }

    // Typing during the balance query changes no field: the keys are dropped, and
    // typing works again once the answer is in.
    void keysTypedWhileWaitingAreDropped()
    {
        FakeGateway gateway;
        open();
        duanxin->activateWindow();
        duanxin->Edit7->setFocus();
        duanxin->Edit7->setText(QStringLiteral("acc"));
        // The 300 ms delay outlasts the key clicks scheduled at 100 ms, so the keys arrive while
        // the window waits for the answer.
        gateway.setDelayMs(300);
        duanxin->Edit7->selectAll();
        QTimer::singleShot(100, duanxin, [] { QTest::keyClicks(duanxin->Edit7, QStringLiteral(" x")); });
        // The scheduled key clicks fire while Button2Click is waiting. When it returns, the field
        // must still hold "acc".
        duanxin->Button2Click();
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("acc"));
        // Pending events are processed so that any dropped keys that were only queued also get
        // their chance to change the field.
        QCoreApplication::processEvents();
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("acc"));
        // The cursor moves to the end without selecting, so "z" is appended instead of replacing
        // the selection.
        duanxin->Edit7->end(false);
        QTest::keyClicks(duanxin->Edit7, QStringLiteral("z"));
        QCOMPARE(duanxin->Edit7->text(), QStringLiteral("accz"));
    }

    void onlyTheAdministratorOpensIt()
    {
        FakeGateway gateway;
        UiScript script;
        loginAs(QStringLiteral("0002"));
        // User "0002" is refused with a message and no modal window. Only "0001" gets through.
        Tduanxin::ShowSettings();
        QCOMPARE(script.modalCount(), 0);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("对不起，只有系统管理员有短信功能设置的权限！")});

        loginAs(QStringLiteral("0001"));
        bool balanceAsked = false;
        // The handler runs while the dialog is modal and waits for the balance query inside it. It
        // then returns the dialog's result so ShowSettings can finish.
        script.onModal([&](QDialog *d) {
            balanceAsked = QTest::qWaitFor([&] { return !gateway.calls(QStringLiteral("getbalance")).isEmpty(); });
            return d->result();
        });
        Tduanxin::ShowSettings();
        QCOMPARE(script.modalCount(), 1);
        QVERIFY(balanceAsked);
    }

    // The window opens at its own size, and every control in it is whole: none is
    // squeezed below its least size nor runs past its group or the window.
    void opensAtItsSizeWithEveryControlWhole()
    {
        FakeGateway gateway;
        open();
        // The window must open at exactly this size, with no resizing by layouts.
        QCOMPARE(duanxin->size(), QSize(699, 345));
        for (QWidget *w : duanxin->findChildren<QWidget *>()) {
            // Hidden children are skipped, since their size and position say nothing about what
            // the user sees.
            if (!w->isVisible())
                continue;
            const QString name = w->objectName();
            QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                     qPrintable(name));
            // Each visible control must lie fully inside its parent's rectangle, whether that is
            // its group or the window.
            QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(name));
        }
    }
};

int main(int argc, char **argv)
{
    // The application object is built before the test object, so the window and its widgets
    // created in initTestCase have an application to run in.
    Application app(argc, argv);
    DuanxinTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_duanxin.moc"
