/*
 * Tests the card password prompt and the dialog that sets whether the password is required.
 * Reading the prompt's public fields shows that Return confirms a trimmed password, that each show
 * resets it, and that only login 0001 may switch verification off. The settings tests check how
 * each stored value maps to a radio index, what saving writes back, and that opening the dialog is
 * refused to other operators.
 */
#include "core/settings/settings.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "support/program_folder.h"
#include "support/stored_setting.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class PasswordPromptTest : public QObject {
    Q_OBJECT
private slots:
    void promptFields()
    {
        ProgramFolder folder;
        UiScript script;
        loginAs(QStringLiteral("0002"));
        Tmima prompt;
        prompt.show();
        prompt.Edit1->setText(QStringLiteral("  ab c  "));
        QTest::keyClick(prompt.Edit1, Qt::Key_Return);
        QVERIFY(prompt.Confirmed);
        // Outer spaces are trimmed; the inner space stays.
        QCOMPARE(prompt.EnteredPassword, QStringLiteral("ab c"));

        // Shown again: everything is reset; "退出" leaves it unconfirmed.
        prompt.show();
        QVERIFY(!prompt.Confirmed && prompt.EnteredPassword.isEmpty() && prompt.Edit1->text().isEmpty());
        prompt.BitBtn2->click();
        QVERIFY(!prompt.Confirmed && !prompt.VerificationOff);

        // Only the administrator switches the check off; others are refused and the prompt stays.
        prompt.show();
        prompt.SpeedButton1->click();
        QCOMPARE(script.lastText(), QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！"));
        QVERIFY(prompt.isVisible() && !prompt.VerificationOff);
        loginAs(QStringLiteral("0001"));
        // The same click as before succeeds after signing in as 0001; it switches verification off
        // and closes the prompt.
        prompt.SpeedButton1->click();
        QVERIFY(prompt.VerificationOff);
        QVERIFY(!prompt.isVisible());
    }

    void settingDialogReadsAndWritesTheKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        // Only 否 selects the second option; a missing or unknown value shows the first, and saving
        // then writes Yes.
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("是") << QStringLiteral("是") << 0;
        QTest::newRow("否") << QStringLiteral("否") << 1;
        QTest::newRow("hand-edited") << QStringLiteral("x") << 0;
    }
    void settingDialogReadsAndWritesTheKeys()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        ProgramFolder folder;
        UiScript script;
        if (!stored.isNull())
            settings::writeText(settings::key::NeedPassword, stored);
        Thuiyuancanshu dialog;
        dialog.show();
        QCOMPARE(dialog.radioGroup1Index(), shown);
        // Overdraft shows the second option and saving writes No.
        QCOMPARE(dialog.radioGroup2Index(), 1);   // no "透支": cannot overdraw
        dialog.BitBtn1->click();
        QCOMPARE(storedSetting(settings::key::NeedPassword), shown == 0 ? settings::Yes : settings::No);
        QCOMPARE(storedSetting(settings::key::Overdraft), settings::No);
        QCOMPARE(script.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(script.messages().last().autoCloseMs, 1500);
        QVERIFY(!dialog.isVisible());
    }

    void settingDialogIsForTheAdministratorOnly()
    {
        ProgramRun run(QStringLiteral("0002"));
        UiScript &script = run.script;
        Thuiyuancanshu::ShowForAdministrator(nullptr);
        QCOMPARE(script.lastText(), QStringLiteral("对不起，只有系统管理员有设置密码验证的权限！"));
        QCOMPARE(script.modalCount(), 0);
        loginAs(QStringLiteral("0001"));
        // For 0001 the modal picks the first radio item and saves, which stores No.
        script.onModal([](QDialog *d) {
            auto *h = static_cast<Thuiyuancanshu *>(d);
            h->RadioGroup1Item1->setChecked(true);
            h->BitBtn1->click();
            return d->result();
        });
        Thuiyuancanshu::ShowForAdministrator(nullptr);
        QCOMPARE(storedSetting(settings::key::NeedPassword), settings::No);
    }
};

QTEST_MAIN(PasswordPromptTest)
#include "test_password_prompt.moc"
