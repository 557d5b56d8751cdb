/*
 * Drives the SMS dialog, the gateway client and the sending helper against a local fake SOAP
 * gateway, and checks what reaches it: trimmed fields, escaped text, headers, and parameters in
 * order. It also checks how each failure is reported: the dialog's buttons throw GatewayError,
 * while SendToNumbers returns a SendResult whose outcome tells how far the call got. Further tests
 * check connection deadlines, answer size limits, and refusal of endpoints or redirects off the
 * gateway's host. One dialog and one ProgramFolder are built in initTestCase and shared by every
 * test, so text a test leaves in the dialog's edits is what later tests send. Each test builds its
 * own FakeGateway and reads the recorded calls from that object.
 */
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

// Test functions run in the order they are declared, which matters here because later tests send
// with the account and password left in the dialog by sendCarriesTrimmedEscapedRequest.
class GatewayClientTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder_;

private slots:
    void initTestCase()
    {
        // The folder is made before the dialog and released after it, so it outlives the dialog.
        folder_ = std::make_unique<ProgramFolder>();
        // duanxin is shared by every test below. Fields set in one test stay set for the next
        // unless a test overwrites them.
        duanxin = new Tduanxin;
    }
    void cleanupTestCase()
    {
        // Teardown runs in the reverse order of initTestCase: dialog first, then folder.
        delete duanxin;
        duanxin = nullptr;
        folder_.reset();
    }

    // Button1Click trims its four edits in place and posts a single sendSMS request. The text
    // passes through the ten-character escape, and the XML body is UTF-8, so the two-byte GBK
    // character stays whole.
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
        // For the input "& <", the escape leaves & alone and turns the space and < into %20 and
        // %3C. XML encoding then turns & into &amp;, giving "&amp;%20%3C".
        QVERIFY(c.body.contains("&amp;%20%3C"));
        QVERIFY(c.body.contains("xmlns:ns1=\"http://fake.gateway.test/info\""));
        QVERIFY(c.body.contains("<ns1:sendSMS><ns1:in0>acc01</ns1:in0>"));
        // These are the parameters as the gateway decoded them, so & appears plain here. The % of
        // the input "%3B" is itself escaped, so it arrives as "%253B". Positions 5, 7 and 9 are
        // empty, and the last three non-empty values are fixed.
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
        // Each of the ten characters becomes % followed by the two upper-case hex digits of its
        // ASCII code, as the expected string shows position by position.
        QCOMPARE(sms::EscapeSmsText(QStringLiteral(";*#%<>+ []")), QStringLiteral("%3B%2A%23%25%3C%3E%2B%20%5B%5D"));
        // Characters outside the ten pass through unchanged, including the GBK character from the
        // test above and other punctuation.
        QCOMPARE(sms::EscapeSmsText(QStringLiteral("乕乚&'\"?【】")), QStringLiteral("乕乚&'\"?【】"));
    }

    void charactersXmlCannotCarryAreDropped()
    {
        FakeGateway gateway;
        sms::GatewayClient client;
        // The control characters and U+FFFE are not allowed in XML 1.0, so they are removed from
        // the account and password rather than failing the call. The fake still answers "100".
        QCOMPARE(client.getbalance(QStringLiteral("a\x01" "b\x1f"), QStringLiteral("p\uFFFEw")), QStringLiteral("100"));
        QCOMPARE(gateway.calls(QStringLiteral("getbalance")).value(0).params,
                 (QStringList{QStringLiteral("ab"), QStringLiteral("pw")}));
    }

    // Edit5 shows the balance with its dot removed and leading zeros dropped: "12.5" becomes
    // "125", "0.3" becomes "3" and "-0.1" becomes "-1". Answers that are not plain decimals, such
    // as "abc", "" and "1,5", are shown as received.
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
        // Button2Click reads the account from Edit7 and the password from Edit6, sends both
        // without trimming, and copies the account into Edit1.
        duanxin->Button2Click();
        QCOMPARE(duanxin->Edit5->text(), shown);
        // Copied as they stand, not trimmed again.
        QCOMPARE(duanxin->Edit1->text(), QStringLiteral(" acc "));
        const auto calls = gateway.calls(QStringLiteral("getbalance"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].params, (QStringList{QStringLiteral(" acc "), QStringLiteral("pw")}));
        // getbalance goes out with an empty quoted SOAPAction, unlike the "urn:sendSMS" action of
        // a send.
        QCOMPARE(calls[0].headers.value("soapaction"), QByteArray("\"\""));
    }

    // connectMs and callMs are the two deadlines handed to setDeadlines. In each row the deadline
    // that the failure should trip is well under the 1500 ms the test allows, and the slow
    // gateway's 3000 ms delay is far past the 600 ms call deadline.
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
        // Each value of how sets up one kind of failure. The remaining case, the "fault" row,
        // makes the gateway answer sendSMS with a fault that carries the given message.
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
            // The account and password are whatever earlier tests left in Edit1 and edit2.
            duanxin->Button1Click();
        } catch (const sms::GatewayError &e) {
            error = e.message();
        }
        // This fails both when nothing was thrown and when the exception carried an empty message.
        QVERIFY(!error.isEmpty());
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        if (how == u"fault")
            QVERIFY(error.contains(QStringLiteral("账户已停用")));

        // The sender's helper swallows the same failure.
        clock.restart();
        // The same failure through SendToNumbers must return normally, since it throws nothing,
        // and must end within the same bound. Its result is not checked here.
        sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("hello"));
        QVERIFY(clock.elapsed() < 1500);
    }

    // How far a failed send got decides whether sending it again is safe: only a
    // call that never reached the gateway is "not taken".
    void howFarACallGot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");   // how the text begins
        using O = sms::CallOutcome;
        // "answered" matches no setup branch, so the fake keeps its default reply. The "-1" row
        // shows that a reply of -1 still counts as Answered.
        QTest::newRow("answered") << "answered" << int(O::Answered) << "";
        QTest::newRow("answered -1") << "-1" << int(O::Answered) << "";
        QTest::newRow("fault") << "fault" << int(O::AnsweredWithError) << "短信网关返回错误：网关故障";
        // Every NotTaken row fails before the POST is made, so sendsExpected is 0 for them.
        QTest::newRow("absent") << "absent" << int(O::NotTaken) << "无法连接短信网关：";
        QTest::newRow("refused after the description") << "refused" << int(O::NotTaken) << "无法连接短信网关：";
        QTest::newRow("description silent") << "description silent" << int(O::NotTaken) << "短信网关在限定时间内没有回答";
        QTest::newRow("description too large") << "description too large" << int(O::NotTaken)
                                               << "短信网关的服务说明超过 1 MB，已停止接收";
        QTest::newRow("endpoint elsewhere") << "elsewhere" << int(O::NotTaken) << "短信网关的服务说明给出的地址不在网关主机上";
        QTest::newRow("send silent") << "send silent" << int(O::Unknown) << "短信网关在限定时间内没有回答";
        QTest::newRow("hangs up") << "hang up" << int(O::Unknown) << "短信网关没有回答就断开了连接";
        QTest::newRow("answer too large") << "answer too large" << int(O::Unknown) << "短信网关的回答超过 1 MB，已停止接收";
    }
    void howFarACallGot()
    {
        QFETCH(QString, how);
        QFETCH(int, outcome);
        QFETCH(QString, error);
        FakeGateway gateway;
        // Long enough to connect, with a 1.5 s call deadline, so the silent rows end quickly.
        FakeGateway::setDeadlines(10000, 1500);
        const QString send = QStringLiteral("sendSMS");
        int sendsExpected = 1;
        if (how == u"-1") {
            gateway.setAnswer(send, QStringLiteral("-1"));
        } else if (how == u"fault") {
            gateway.failFrom(send, 1, FakeGateway::Failure::Fault);
        } else if (how == u"absent") {
            gateway.stop();
            sendsExpected = 0;
        } else if (how == u"refused") {
            // The description is fetched with GET. Stopping the gateway during that request leaves
            // the request itself answered, so the following POST finds nothing to connect to.
            gateway.setOnRequest([&gateway](const FakeGateway::Request &r) {
                if (r.method == "GET")
                    gateway.stop();   // this one is still answered
            });
            sendsExpected = 0;
        } else if (how == u"description silent") {
            gateway.setSilent(true);
            sendsExpected = 0;
        } else if (how == u"description too large") {
            // One byte more than MaxAnswerBytes, with no length given, so only counting the bytes
            // can stop the read.
            gateway.setStream(QStringLiteral("wsdl"),
                              {.bytes = sms::MaxAnswerBytes + 1, .framing = FakeGateway::Framing::UntilClose});
            sendsExpected = 0;
        } else if (how == u"elsewhere") {
            // Same port under the name localhost, so the endpoint named by the description is on
            // another host as far as the client can tell.
            gateway.setEndpoint(QStringLiteral("http://localhost:%1/mms/services/info").arg(QUrl(gateway.address()).port()));
            sendsExpected = 0;
        } else if (how == u"send silent") {
            gateway.failFrom(send, 1, FakeGateway::Failure::Silent);
        } else if (how == u"hang up") {
            gateway.failFrom(send, 1, FakeGateway::Failure::HangUp);
        } else if (how == u"answer too large") {
            gateway.setStream(send, {.bytes = sms::MaxAnswerBytes + 1, .framing = FakeGateway::Framing::UntilClose});
        }
        const sms::SendResult r =
            sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("hi"));
        QCOMPARE(int(r.outcome), outcome);
        QVERIFY2(error.isEmpty() ? r.error.isEmpty() : r.error.startsWith(error), qPrintable(r.error));
        // Never posted twice, not even when the gateway hangs up without an answer.
        QCOMPARE(gateway.calls(send).size(), sendsExpected);
    }

    // Nothing larger than the limit is read: a description or an answer fails as
    // soon as what came after its header passes the limit, however it is framed
    // (chunk framing counts) and however fast it comes.
    void answersStopAtTheLimit_data()
    {
        using F = FakeGateway::Framing;
        QTest::addColumn<QString>("what");   // "wsdl" or "sendSMS"
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<F>("framing");
        QTest::addColumn<QString>("error");  // empty: the call goes through
        const qint64 max = sms::MaxAnswerBytes;
        // 2^30 bytes, far past the limit, so the call only ends in time if reading stops at the
        // limit.
        const qint64 endless = qint64(1) << 30;
        const QString answer = QStringLiteral("短信网关的回答超过 1 MB，已停止接收");
        const QString description = QStringLiteral("短信网关的服务说明超过 1 MB，已停止接收");
        QTest::newRow("answer at the limit") << "sendSMS" << max << F::Length << "";
        QTest::newRow("answer at the limit, no length") << "sendSMS" << max << F::UntilClose << "";
        // A chunked body 1024 bytes under the limit stays under it even with its chunk size lines
        // and line ends counted. A body exactly at the limit, as in the chunked over-limit row,
        // goes over once its framing is counted.
        QTest::newRow("answer in chunks, its framing under the limit") << "sendSMS" << max - 1024 << F::Chunked << "";
        QTest::newRow("answer a byte over") << "sendSMS" << max + 1 << F::Length << answer;
        QTest::newRow("answer a byte over, no length") << "sendSMS" << max + 1 << F::UntilClose << answer;
        QTest::newRow("answer a byte over, chunked") << "sendSMS" << max + 1 << F::Chunked << answer;
        QTest::newRow("answer in chunks, its framing over the limit") << "sendSMS" << max << F::Chunked << answer;
        QTest::newRow("endless answer") << "sendSMS" << endless << F::UntilClose << answer;
        // Content-Length announces more than the limit, so the call can fail as soon as the header
        // is read.
        QTest::newRow("endless announced answer") << "sendSMS" << endless << F::Length << answer;
        QTest::newRow("endless chunked answer") << "sendSMS" << endless << F::Chunked << answer;
        QTest::newRow("description at the limit, no length") << "wsdl" << max << F::UntilClose << "";
        QTest::newRow("description a byte over") << "wsdl" << max + 1 << F::Length << description;
        QTest::newRow("endless description") << "wsdl" << endless << F::UntilClose << description;
        QTest::newRow("endless chunked description") << "wsdl" << endless << F::Chunked << description;
    }
    void answersStopAtTheLimit()
    {
        QFETCH(QString, what);
        QFETCH(qint64, bytes);
        QFETCH(FakeGateway::Framing, framing);
        QFETCH(QString, error);
        FakeGateway gateway;
        // Both deadlines are 60 s, so in these rows only the size limit can end a call early.
        FakeGateway::setDeadlines(60000, 60000);
        gateway.setStream(what, {.bytes = bytes, .framing = framing});
        sms::GatewayClient client;
        QElapsedTimer clock;
        clock.start();
        QString failure;
        try {
            // A send that goes through returns "0" from the fake.
            QCOMPARE(client.sendSMS({QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("13800000000"),
                                     QStringLiteral("t"), QString(), QStringLiteral("1"), QString(),
                                     QStringLiteral("1"), QString(), QStringLiteral("4")}),
                     QStringLiteral("0"));
        } catch (const sms::GatewayError &e) {
            failure = e.message();
        }
        QCOMPARE(failure, error);
        // Only the endless rows, at 2^30 bytes, pass this bound. They must have streamed under 64
        // MiB and ended well under the 60 s deadline.
        if (bytes > (qint64(1) << 29)) {
            // Stopped at the limit, not at the end nor at the deadline.
            QVERIFY2(gateway.streamedBytes() < 64 * 1024 * 1024, qPrintable(QString::number(gateway.streamedBytes())));
            QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        }
    }

    // An answer that trickles in never holds the call past its deadline.
    void deadlineCoversTheReading()
    {
        FakeGateway gateway;
        // Call deadline 800 ms against a stream that needs about 20 s to finish.
        FakeGateway::setDeadlines(10000, 800);
        // 64 KiB, 64 bytes every 20 ms: 20 s to the end.
        gateway.setStream(QStringLiteral("sendSMS"), {.bytes = 64 * 1024, .pieceBytes = 64, .pieceMs = 20});
        QElapsedTimer clock;
        clock.start();
        const sms::SendResult r =
            sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("hi"));
        QCOMPARE(r.error, QStringLiteral("短信网关在限定时间内没有回答"));
        // Unknown, because the request was posted before the answer stalled.
        QCOMPARE(r.outcome, sms::CallOutcome::Unknown);
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(gateway.streamedBytes() > 0);   // it was answering
    }

    // Every call has a connection of its own and asks for it to be closed, so no
    // request goes out on a connection the gateway may be closing; an answer
    // ends at its length even when the gateway keeps the connection open.
    void everyCallOnItsOwnConnection()
    {
        FakeGateway gateway;
        // The gateway offers to keep each connection open for 60 s. The client must still finish
        // each answer at its Content-Length rather than waiting for a close.
        gateway.setKeepAlive(60000);
        sms::GatewayClient client;
        for (int i = 0; i < 3; ++i) {
            try {
                QCOMPARE(client.getbalance(QStringLiteral("a"), QStringLiteral("p")), QStringLiteral("100"));
            } catch (const sms::GatewayError &e) {
                QFAIL(qPrintable(e.message()));
            }
        }
        QCOMPARE(gateway.calls(QStringLiteral("getbalance")).size(), 3);
        // Four connections for three calls shows the description was read once and reused.
        QCOMPARE(gateway.connections(), 4);   // the description's, then one a call
        // This covers every request the fake received, the description's GET included.
        for (const auto &r : gateway.requests())
            QCOMPARE(r.headers.value("connection"), QByteArray("close"));
    }

    void endpointElsewhereIsRefused()
    {
        FakeGateway gateway;
        // Same server under another host name: only the refusal keeps the call away.
        gateway.setEndpoint(QStringLiteral("http://localhost:%1/mms/services/info").arg(QUrl(gateway.address()).port()));
        // Only the text is set; the account, password and numbers are whatever earlier tests left
        // in the dialog.
        duanxin->Edit4->setText(QStringLiteral("hello"));
        QVERIFY_THROWS_EXCEPTION(sms::GatewayError, duanxin->Button1Click());
        QVERIFY(gateway.calls(QStringLiteral("sendSMS")).isEmpty());
    }

    void redirectElsewhereIsNotFollowed()
    {
        // A second gateway that the redirect points at; it must receive nothing.
        FakeGateway elsewhere;
        FakeGateway gateway;
        gateway.setDescriptionRedirect(
            QStringLiteral("http://localhost:%1/mms/services/info?wsdl").arg(QUrl(elsewhere.address()).port()));
        duanxin->Edit4->setText(QStringLiteral("hello"));
        QVERIFY_THROWS_EXCEPTION(sms::GatewayError, duanxin->Button1Click());
        // The first description read got the redirect, and no second read followed it.
        QCOMPARE(gateway.descriptionReads(), 1);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    // The action goes into a header line of the request: one holding a line break
    // would add lines of the description's choosing.
    void soapActionWithALineBreakIsRefused()
    {
        FakeGateway gateway;
        // &#13;&#10; is how XML writes CR LF, so once parsed the action holds a line break
        // followed by an extra header line.
        gateway.setSoapAction(QStringLiteral("sendSMS"), "urn:sendSMS&#13;&#10;X-Added: 1");
        const sms::SendResult r =
            sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("hi"));
        // NotTaken, since the action is checked before any POST is made.
        QCOMPARE(r.outcome, sms::CallOutcome::NotTaken);
        QVERIFY2(r.error.startsWith(QStringLiteral("短信网关的服务说明中操作 sendSMS 的 SOAP 动作含有控制字符")),
                 qPrintable(r.error));
        QVERIFY(gateway.calls(QStringLiteral("sendSMS")).isEmpty());
    }

    void redirectOnTheSameOriginIsFollowed()
    {
        FakeGateway gateway;
        // A redirect to another path on the same scheme, host and port.
        gateway.setDescriptionRedirect(gateway.address() + QStringLiteral("/moved/info?wsdl"));
        sms::GatewayClient client;
        QCOMPARE(client.getbalance(QStringLiteral("a"), QStringLiteral("p")), QStringLiteral("100"));
        // Two reads: the original description request and the redirected one.
        QCOMPARE(gateway.descriptionReads(), 2);
    }

    void composeSmsTail_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("wechat");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("tail");
        // Each part is trimmed, and phone and WeChat appear only when non-blank, so " " in the "no
        // wechat" row counts as empty. The signature's brackets are always there, even around
        // nothing.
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
        // Fields not set here keep the defaults of SmsSettings.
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
        // Written to the shared database, so the next read of the settings returns this row.
        sms_settings_table::save(DM1->db(), s);

        // Unlike Button2Click, SendToNumbers trims the account and password from the settings. The
        // tail is appended directly after the escaped text, so its space becomes %20 while the
        // tail itself holds none of the ten characters.
        sms::SendToNumbers(sms_settings_table::read(DM1->db()), QStringLiteral("13800000000"), QStringLiteral("余额 5 元"));
        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        QCOMPARE(calls.size(), 1);
        // Only the first four parameters are compared; the rest are covered by the first test.
        QCOMPARE(calls[0].params.mid(0, 4),
                 (QStringList{QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("13800000000"),
                              QStringLiteral("余额%205%20元服务电话：400-1。【小店】")}));
    }
};

int main(int argc, char **argv)
{
    // Built before the test object and alive until qExec returns, so the dialog made in
    // initTestCase exists within a running application.
    Application app(argc, argv);
    GatewayClientTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gateway_client.moc"
