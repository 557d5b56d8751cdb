/*
 * Feeds raw HTTP answer bytes to HttpAnswerReader and checks its final state, status and body
 * against each table row. Every row is replayed three times: whole, in 7-byte pieces and byte by
 * byte. Feeding stops as soon as the reader leaves Reading, and closed() is called afterwards if
 * the row says the connection closes. Rows cover Content-Length, chunked and until-close framing,
 * interim and 204 answers, malformed input, and a size limit that counts everything after the
 * header, framing included.
 */
#include "core/sms/http_answer_reader.h"

#include <QtTest>

using sms::HttpAnswerReader;
using State = HttpAnswerReader::State;

class HttpAnswerReaderTest : public QObject {
    Q_OBJECT
private slots:
    // Every answer read whole, in pieces of 7 bytes and byte by byte: the same
    // outcome however the connection cuts it.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("closed");    // the connection closes after it
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        // Far above every body below, so only the rows that pass their own small limit reach
        // TooLarge.
        const qint64 big = 1024;

        QTest::newRow("length") << ok + "Content-Length: 5\r\n\r\nhello" << false << big << State::Complete << 200 << QByteArray("hello");
        // Bytes past Content-Length are not part of the body, and the state is already Complete.
        QTest::newRow("what follows the length is not read")
            << ok + "Content-Length: 2\r\n\r\nhello" << false << big << State::Complete << 200 << QByteArray("he");
        QTest::newRow("length zero") << ok + "Content-Length: 0\r\n\r\n" << false << big << State::Complete << 200 << QByteArray();
        QTest::newRow("chunks, an extension and a trailer")
            << chunked + "5;name=value\r\nhello\r\n1\r\n!\r\n0\r\nX-Sum: 1\r\n\r\n" << false << big << State::Complete << 200
            << QByteArray("hello!");
        // The transfer coding name is matched regardless of case, the chunk size is hex (A is 10),
        // and a bare LF ends a line as well as CRLF does.
        QTest::newRow("chunks, upper-case size, lines ended by LF alone")
            << QByteArray("HTTP/1.1 200 OK\nTransfer-Encoding: Chunked\n\nA\n0123456789\n0\n\n") << false << big << State::Complete
            << 200 << QByteArray("0123456789");
        // Without a length or chunking, the body runs to the close. Until the close, as in the
        // next row, the state stays Reading with the bytes seen so far.
        QTest::newRow("ends at the close") << QByteArray("HTTP/1.0 500 Error\r\n\r\n<f/>") << true << big << State::Complete << 500
                                 << QByteArray("<f/>");
        QTest::newRow("ends at the close, still open") << ok + "\r\n<f/>" << false << big << State::Reading << 200
            << QByteArray("<f/>");
        // A 100 Continue answer is skipped, and the status and body come from the answer that
        // follows it.
        QTest::newRow("an interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok" << false << big << State::Complete << 200
            << QByteArray("ok");
        // 204 ends at its header, with no body and without waiting for a close.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << big << State::Complete << 204
                          << QByteArray();

        // A truncated answer becomes Unreadable and yields no body, while the status already
        // parsed stays 200.
        QTest::newRow("cut short, length") << ok + "Content-Length: 5\r\n\r\nhel" << true << big << State::Unreadable << 200
                                 << QByteArray();
        QTest::newRow("cut short, chunks") << chunked + "5\r\nhel" << true << big << State::Unreadable << 200 << QByteArray();
        QTest::newRow("cut short, no last chunk") << chunked + "5\r\nhello\r\n" << true << big << State::Unreadable << 200
                                        << QByteArray();
        // Status is 0 when no status line could be parsed.
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << false << big << State::Unreadable << 0 << QByteArray();
        QTest::newRow("chunk size not a number") << chunked + "zz\r\n" << false << big << State::Unreadable << 200 << QByteArray();
        QTest::newRow("chunk size negative") << chunked + "-5\r\n" << false << big << State::Unreadable << 200 << QByteArray();
        // Chunk data must be followed directly by a line end; here "X" comes after the two
        // announced bytes.
        QTest::newRow("chunk longer than it said") << chunked + "2\r\nokX\r\n" << false << big << State::Unreadable << 200
                                         << QByteArray();
        // Only chunked on its own is accepted as a transfer coding.
        QTest::newRow("unknown transfer coding") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" << false << big
                                       << State::Unreadable << 200 << QByteArray();
        QTest::newRow("two lengths") << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok" << false << big
                           << State::Unreadable << 200 << QByteArray();
        QTest::newRow("length not a number") << ok + "Content-Length: 2x\r\n\r\nok" << false << big << State::Unreadable << 200
                                   << QByteArray();

        // The limit counts what came after the header, framing included.
        QTest::newRow("length at the limit") << ok + "Content-Length: 10\r\n\r\n0123456789" << false << qint64(10)
                                   << State::Complete << 200 << QByteArray("0123456789");
        // Refused from the announced length alone, before any body byte arrives.
        QTest::newRow("length over the limit, announced") << ok + "Content-Length: 11\r\n\r\n" << false << qint64(10)
                                                << State::TooLarge << 200 << QByteArray();
        QTest::newRow("until the close, over the limit") << ok + "\r\n0123456789A" << false << qint64(10) << State::TooLarge
                                               << 200 << QByteArray();
        // The framing adds up to 3 + 7 + 3 + 2 = 15 bytes, over the limit of 10 even though the
        // body is only 5.
        QTest::newRow("chunk framing counts") << chunked + "5\r\nhello\r\n0\r\n\r\n" << false << qint64(10) << State::TooLarge
                                    << 200 << QByteArray();
        // The framing adds up to 3 + 3 + 3 + 2 = 11 bytes, exactly the limit, so the answer
        // completes.
        QTest::newRow("chunk framing at the limit") << chunked + "1\r\nh\r\n0\r\n\r\n" << false << qint64(11)
                                          << State::Complete << 200 << QByteArray("h");
        // Chunk size B is 11, refused as soon as its line is read.
        QTest::newRow("a chunk announced over the limit") << chunked + "B\r\n" << false << qint64(10) << State::TooLarge << 200
                                                << QByteArray();
        // Eleven size digits with no line end already pass the limit of 10.
        QTest::newRow("an endless chunk size line") << chunked + QByteArray(11, '1') << false << qint64(10) << State::TooLarge
                                          << 200 << QByteArray();
        // "0\r\n" plus 8 trailer bytes is 11, over the limit of 10.
        QTest::newRow("endless trailer") << chunked + "0\r\n" + QByteArray(8, 'x') << false << qint64(10) << State::TooLarge
                               << 200 << QByteArray();
        // A header past HeaderLimit is Unreadable rather than TooLarge: the header has its own
        // limit, separate from the body limit.
        QTest::newRow("endless header") << ok + "X: " + QByteArray(HttpAnswerReader::HeaderLimit, 'x') << false << big
                              << State::Unreadable << 200 << QByteArray();
    }
    void reads()
    {
        QFETCH(QByteArray, wire);
        QFETCH(bool, closed);
        QFETCH(qint64, limit);
        QFETCH(State, state);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The first piece size is the whole wire, so that replay feeds everything in one take.
        for (const qsizetype piece : {wire.size(), qsizetype(7), qsizetype(1)}) {
            HttpAnswerReader r(limit);
            // Bytes that remain after the state leaves Reading are never given to the reader.
            for (qsizetype at = 0; at < wire.size() && r.state() == State::Reading; at += piece)
                r.take(wire.mid(at, piece));
            if (closed)
                r.closed();
            const QByteArray cut = QByteArray::number(piece) + " bytes at a time";
            QVERIFY2(r.state() == state, (cut + ", problem: " + r.problem().toUtf8()).constData());
            QVERIFY2(r.status() == status, cut.constData());
            QVERIFY2(r.body() == body, (cut + ": " + r.body()).constData());
        }
    }
};

QTEST_APPLESS_MAIN(HttpAnswerReaderTest)

#include "test_http_answer_reader.moc"
