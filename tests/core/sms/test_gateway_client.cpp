#include "core/data/data_module.h"
#include "core/data/sms_settings_table.h"
#include "core/sms/gateway_client.h"
#include "core/sms/sms_text.h"
#include "gui/sms/send_message.h"
#include "gui/sms/tduanxin.h"
#include "gui/widgets/application.h"
#include "support/fake_gateway.h"
#include "support/program_folder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using sms_settings_table::SmsSettings;

class GatewayClientTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder_;

private slots:
    void initTestCase()
    {
        folder_ = std::make_unique<ProgramFolder>();
        duanxin = new Tduanxin;
    }
    void cleanupTestCase()
    {
        delete duanxin;
        duanxin = nullptr;
        folder_.reset();
    }

    void sendCarriesTrimmedEscapedRequest()
    {
        FakeGateway gateway;
        duanxin->Edit1->setText(QStringLiteral("  acc01 "));
        duanxin->edit2->setText(QStringLiteral(" pw\t"));
        duanxin->Edit3->setText(QStringLiteral(" 13800000000,13900000000 "));
        // "乚" is 0x81 0x5D in GBK: a byte-wise rule would cut it in half.
        duanxin->Edit4->setText(QStringLiteral(" 会员乚卡 [充值]; 余额 100% & <积分>%3B "));
        duanxin->Button1Click();

        QCOMPARE(duanxin->Edit1->text(), QStringLiteral("acc01"));
        QCOMPARE(duanxin->edit2->text(), QStringLiteral("pw"));
        QCOMPARE(duanxin->Edit3->text(), QStringLiteral("13800000000,13900000000"));
        QCOMPARE(duanxin->Edit4->text(), QStringLiteral("会员乚卡 [充值]; 余额 100% & <积分>%3B"));

        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        const auto &c = calls[0];
        QCOMPARE(c.method, QByteArray("POST"));
        QCOMPARE(c.target, QByteArray("/mms/services/info"));
        QCOMPARE(c.headers.value("content-type"), QByteArray("text/xml"));
        QCOMPARE(c.headers.value("soapaction"), QByteArray("\"urn:sendSMS\""));
        QVERIFY(c.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(c.body.contains(QStringLiteral("会员乚卡").toUtf8()));
        QVERIFY(c.body.contains("&amp;%20%3C"));
        QVERIFY(c.body.contains("xmlns:ns1=\"http://fake.gateway.test/info\""));
        QVERIFY(c.body.contains("<ns1:sendSMS><ns1:in0>acc01</ns1:in0>"));
        const QStringList expected{QStringLiteral("acc01"),
                                   QStringLiteral("pw"),
                                   QStringLiteral("13800000000,13900000000"),
                                   QStringLiteral("会员乚卡%20%5B充值%5D%3B%20余额%20100%25%20&%20%3C积分%3E%253B"),
                                   QString(),
                                   QStringLiteral("1"),
                                   QString(),
                                   QStringLiteral("1"),
                                   QString(),
                                   QStringLiteral("4")};
        QCOMPARE(c.params, expected);
    }

    void escapingReplacesOnlyTheTenCharacters()
    {
        QCOMPARE(sms::EscapeSmsText(QStringLiteral(";*#%<>+ []")), QStringLiteral("%3B%2A%23%25%3C%3E%2B%20%5B%5D"));
        QCOMPARE(sms::EscapeSmsText(QStringLiteral("乕乚&'\"?【】")), QStringLiteral("乕乚&'\"?【】"));
    }

    void charactersXmlCannotCarryAreDropped()
    {
        FakeGateway gateway;
        sms::GatewayClient client;
        QCOMPARE(client.getbalance(QStringLiteral("a\x01" "b\x1f"), QStringLiteral("p\uFFFEw")), QStringLiteral("100"));
        QCOMPARE(gateway.calls(QStringLiteral("getbalance")).value(0).params,
                 (QStringList{QStringLiteral("ab"), QStringLiteral("pw")}));
    }

    void balanceShown_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-1") << "-1" << "-1";
        QTest::newRow("12.5") << "12.5" << "125";
        QTest::newRow("0.3") << "0.3" << "3";
        QTest::newRow("abc") << "abc" << "abc";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("-0.1") << "-0.1" << "-1";
        QTest::newRow("group separator") << "1,5" << "1,5";
    }
    void balanceShown()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        FakeGateway gateway;
        gateway.setAnswer(QStringLiteral("getbalance"), answer);
        duanxin->Edit7->setText(QStringLiteral(" acc "));
        duanxin->Edit6->setText(QStringLiteral("pw"));
        duanxin->Button2Click();
        QCOMPARE(duanxin->Edit5->text(), shown);
        // Copied as they stand, not trimmed again.
        QCOMPARE(duanxin->Edit1->text(), QStringLiteral(" acc "));
        const auto calls = gateway.calls(QStringLiteral("getbalance"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].params, (QStringList{QStringLiteral(" acc "), QStringLiteral("pw")}));
        QCOMPARE(calls[0].headers.value("soapaction"), QByteArray("\"\""));
    }

    void failingSendEndsWithinDeadline_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("connectMs");
        QTest::addColumn<int>("callMs");
        QTest::newRow("silent, connect deadline") << "silent" << 300 << 5000;
        QTest::newRow("silent, call deadline") << "silent" << 5000 << 400;
        QTest::newRow("slow") << "slow" << 300 << 600;
        QTest::newRow("absent") << "absent" << 300 << 600;
        QTest::newRow("fault") << "fault" << 300 << 600;
    }
    void failingSendEndsWithinDeadline()
    {
        QFETCH(QString, how);
        QFETCH(int, connectMs);
        QFETCH(int, callMs);
        FakeGateway gateway;
        FakeGateway::setDeadlines(connectMs, callMs);
        if (how == u"silent")
            gateway.setSilent(true);
        else if (how == u"slow")
            gateway.setDelayMs(3000);
        else if (how == u"absent")
            gateway.stop();
        else
            gateway.setFault(QStringLiteral("sendSMS"), QStringLiteral("账户已停用"));

        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            duanxin->Edit3->setText(QStringLiteral("13800000000"));
            duanxin->Edit4->setText(QStringLiteral("hello"));
            duanxin->Button1Click();
        } catch (const sms::GatewayError &e) {
            error = e.message();
        }
        QVERIFY(!error.isEmpty());
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        if (how == u"fault")
            QVERIFY(error.contains(QStringLiteral("账户已停用")));

        // The sender's helper swallows the same failure.
        clock.restart();
        sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("hello"));
        QVERIFY(clock.elapsed() < 1500);
    }

    void endpointElsewhereIsRefused()
    {
        FakeGateway gateway;
        // Same server under another host name: only the refusal keeps the call away.
        gateway.setEndpoint(QStringLiteral("http://localhost:%1/mms/services/info").arg(QUrl(gateway.address()).port()));
        duanxin->Edit4->setText(QStringLiteral("hello"));
        QVERIFY_THROWS_EXCEPTION(sms::GatewayError, duanxin->Button1Click());
        QVERIFY(gateway.calls(QStringLiteral("sendSMS")).isEmpty());
    }

    void redirectElsewhereIsNotFollowed()
    {
        FakeGateway elsewhere;
        FakeGateway gateway;
        gateway.setDescriptionRedirect(
            QStringLiteral("http://localhost:%1/mms/services/info?wsdl").arg(QUrl(elsewhere.address()).port()));
        duanxin->Edit4->setText(QStringLiteral("hello"));
        QVERIFY_THROWS_EXCEPTION(sms::GatewayError, duanxin->Button1Click());
        QCOMPARE(gateway.descriptionReads(), 1);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void composeSmsTail_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("wechat");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("tail");
        QTest::newRow("all") << " P " << "W" << " S " << "服务电话：P。微信：W。【S】";
        QTest::newRow("no phone") << "" << "W" << "S" << "微信：W。【S】";
        QTest::newRow("no wechat") << "P" << " " << "S" << "服务电话：P。【S】";
        QTest::newRow("signature only") << "" << "" << "S" << "【S】";
        QTest::newRow("nothing") << "" << "" << "" << "【】";
    }
    void composeSmsTail()
    {
        QFETCH(QString, phone);
        QFETCH(QString, wechat);
        QFETCH(QString, signature);
        QFETCH(QString, tail);
        SmsSettings s;
        s.servicePhone = phone;
        s.serviceWechat = wechat;
        s.signature = signature;
        QCOMPARE(sms::ComposeSmsTail(s), tail);
    }

    void helperSendsSettingsRowAndTail()
    {
        FakeGateway gateway;
        SmsSettings s;
        s.account = QStringLiteral(" acc ");
        s.password = QStringLiteral(" pw ");
        s.signature = QStringLiteral("小店");
        s.servicePhone = QStringLiteral("400-1");
        sms_settings_table::save(DM1->db(), s);

        sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("余额 5 元"));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].params.mid(0, 4),
                 (QStringList{QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("13800000000"),
                              QStringLiteral("余额%205%20元服务电话：400-1。【小店】")}));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    GatewayClientTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gateway_client.moc"
