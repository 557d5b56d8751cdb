#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace sms {

// Reads an HTTP/1.x answer piece by piece as it comes from the connection: the
// status line and header, then the body framed by Content-Length, by chunked
// transfer coding or by the connection's close. Every byte it is given counts:
// the header may take HeaderLimit bytes, and what follows it, chunk framing
// included, the body limit; past either it stops at once, whatever the framing.
class HttpAnswerReader {
public:
    static constexpr qint64 HeaderLimit = 64 * 1024;

    enum class State {
        Reading,    // more is needed
        Complete,   // the whole answer is here
        TooLarge,   // past the body limit (or announced so)
        Unreadable, // not an HTTP answer, or framed in a way this reader doesn't know
    };

    explicit HttpAnswerReader(qint64 bodyLimit) : bodyLimit_(bodyLimit) {}

    // Takes the next bytes of the connection; gives the state after them.
    State take(QByteArrayView data);
    // The connection closed: an answer that ends at the close is complete.
    State closed();

    State state() const { return state_; }
    bool headerRead() const { return phase_ > Phase::Header; }
    int status() const { return status_; }
    // A header field, by its name in lower case.
    QByteArray field(const QByteArray &name) const { return fields_.value(name); }
    const QByteArray &body() const { return body_; }
    QString problem() const { return problem_; }   // why it is unreadable

private:
    enum class Phase { Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    enum class Framing { Length, Chunked, UntilClose };

    State fail(State s, const QString &problem);
    State readHeader();
    State startBody();
    State readBody();
    bool takeLine(QByteArray *line);
    qsizetype unparsed() const { return pending_.size() - at_; }

    qint64 bodyLimit_;
    State state_ = State::Reading;
    Phase phase_ = Phase::Header;
    Framing framing_ = Framing::UntilClose;
    QByteArray pending_;        // taken; parsed up to at_
    qsizetype at_ = 0;
    qsizetype scanned_ = 0;     // of a line still coming, searched for its end
    qint64 headerBytes_ = 0;    // of the header in progress
    qint64 bodyBytes_ = 0;      // after the header, as received
    qint64 left_ = 0;           // of the body (Length) or of the chunk (ChunkData)
    int status_ = 0;
    QHash<QByteArray, QByteArray> fields_;
    QByteArray body_;
    QString problem_;
};

} // namespace sms
