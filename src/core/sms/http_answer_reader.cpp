/*
 * Parses an HTTP/1.x answer incrementally. take appends each piece to pending_ and drives
 * readHeader, startBody picks the framing, and readBody consumes Length, chunked or until-close
 * data, with each step moving at_ forward through pending_. takeLine finds whole lines, remembers
 * in scanned_ how far it has already searched, and charges each line to the header or the body
 * count. After every step take checks both limits, counting an unfinished line as well, and then
 * drops the parsed prefix. fail is terminal: it stores the state and the problem and discards
 * everything buffered. closed settles an answer that is framed by the close.
 */
#include "core/sms/http_answer_reader.h"

#include <QList>

namespace sms {
namespace {
bool allDigits(const QByteArray &s, int maxDigits)
{
    // maxDigits bounds the value: three for a status and eighteen for a length, which keeps
    // toLongLong below the qint64 maximum.
    if (s.isEmpty() || s.size() > maxDigits)
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
} // namespace

HttpAnswerReader::State HttpAnswerReader::fail(State s, const QString &problem)
{
    state_ = s;
    problem_ = problem;
    // Because the buffers and the body are cleared, a failed reader's body() is empty, and any
    // later take returns the stored state at once.
    pending_.clear();
    at_ = scanned_ = 0;
    body_.clear();
    return state_;
}

// One line of the header or of the chunk framing, without its line end; false
// while the line is not whole. What it takes is counted where it belongs.
bool HttpAnswerReader::takeLine(QByteArray *line)
{
    // The search resumes where the last incomplete one stopped. For example, after 4096 bytes with
    // no newline, the next call starts at byte 4096 instead of at_.
    const qsizetype end = pending_.indexOf('\n', qMax(at_, scanned_));
    if (end < 0) {
        scanned_ = pending_.size();
        return false;
    }
    *line = pending_.mid(at_, end - at_);
    if (line->endsWith('\r'))
        line->chop(1);
    (phase_ == Phase::Header ? headerBytes_ : bodyBytes_) += end + 1 - at_;
    at_ = end + 1;
    return true;
}

HttpAnswerReader::State HttpAnswerReader::take(QByteArrayView data)
{
    // Once the state is Complete, TooLarge or Unreadable, further data is ignored.
    if (state_ != State::Reading || data.isEmpty())
        return state_;
    pending_.append(data.data(), data.size());
    // It loops because one piece may hold the header, several chunks and more, while readBody
    // handles only one line or one run of data per pass.
    while (state_ == State::Reading) {
        const qsizetype before = at_;
        const Phase phase = phase_;
        if (phase_ == Phase::Header)
            readHeader();
        else
            readBody();
        if (state_ != State::Reading)
            break;
        // A line still coming counts already: an endless one ends at the limit.
        if (phase_ == Phase::Header && headerBytes_ + unparsed() > HeaderLimit)
            return fail(State::Unreadable, QStringLiteral("回答头超过 64 KB"));
        if (phase_ != Phase::Header && bodyBytes_ + unparsed() > bodyLimit_)
            return fail(State::TooLarge, QString());
        // No progress within the same phase means everything available is consumed or a line is
        // still incomplete.
        if (at_ == before && phase_ == phase)
            break;   // waits for more
    }
    // What is parsed goes; a line still coming stays.
    pending_.remove(0, at_);
    // scanned_ is an index into pending_, so it moves back by the length of the removed prefix.
    scanned_ = qMax<qsizetype>(0, scanned_ - at_);
    at_ = 0;
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::readHeader()
{
    QByteArray line;
    while (takeLine(&line)) {
        if (status_ == 0) {
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line.split(' ');
            // Only the code is checked: "HTTP/1.1 200 OK" gives 200, and the reason phrase,
            // present or not, is ignored.
            if (!line.startsWith("HTTP/1.") || parts.size() < 2 || !allDigits(parts[1], 3))
                return fail(State::Unreadable, QStringLiteral("不是 HTTP 回答"));
            status_ = parts[1].toInt();
            continue;
        }
        if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            // A line with no name before a colon is skipped, not refused.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // A repeated field is joined with ", ". The exception is Content-Length, which must
            // repeat the same value or the answer is refused. A repeated identical value is kept
            // once.
            const auto known = fields_.find(name);
            if (known == fields_.end())
                fields_.insert(name, value);
            else if (name == "content-length" && *known != value)
                return fail(State::Unreadable, QStringLiteral("回答的长度前后不一"));
            else if (name != "content-length")
                *known += ", " + value;
            continue;
        }
        // The header ends. An interim answer (100 Continue) is followed by the real one.
        if (status_ >= 100 && status_ < 200 && status_ != 101) {
            status_ = 0;
            fields_.clear();
            continue;
        }
        return startBody();
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::startBody()
{
    phase_ = Phase::Body;
    if (status_ == 101)
        return fail(State::Unreadable, QStringLiteral("网关要求换用别的协议"));
    // 204 and 304 carry no body, whatever their fields say.
    if (status_ == 204 || status_ == 304) {
        phase_ = Phase::Done;
        return state_ = State::Complete;
    }
    // Transfer-Encoding wins over Content-Length. Only exactly "chunked" is accepted, so a joined
    // "gzip, chunked" is refused.
    const QByteArray coding = fields_.value("transfer-encoding").toLower();
    const auto length = fields_.constFind("content-length");
    if (!coding.isEmpty()) {
        if (coding != "chunked")
            return fail(State::Unreadable, QStringLiteral("不认识的传输编码：%1").arg(QString::fromLatin1(coding)));
        framing_ = Framing::Chunked;
        phase_ = Phase::ChunkSize;
    } else if (length != fields_.cend()) {
        if (!allDigits(*length, 18))
            return fail(State::Unreadable, QStringLiteral("回答的长度无效"));
        framing_ = Framing::Length;
        left_ = length->toLongLong();
        // Announced larger than the limit: not a byte of it is read.
        if (left_ > bodyLimit_)
            return fail(State::TooLarge, QString());
        if (left_ == 0) {
            phase_ = Phase::Done;
            return state_ = State::Complete;
        }
    } else {
        // With neither field the body runs until the close, which closed() then turns into
        // Complete.
        framing_ = Framing::UntilClose;
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::readBody()
{
    if (phase_ == Phase::Body) {
        qint64 n = unparsed();
        // With Length framing it takes at most left_, so bytes past the announced end are never
        // appended.
        if (framing_ == Framing::Length)
            n = qMin(n, left_);
        bodyBytes_ += n;
        if (bodyBytes_ > bodyLimit_)
            return fail(State::TooLarge, QString());
        body_.append(pending_.constData() + at_, n);
        at_ += n;
        if (framing_ == Framing::Length && (left_ -= n) == 0) {
            phase_ = Phase::Done;
            state_ = State::Complete;
        }
        return state_;
    }
    if (phase_ == Phase::ChunkData) {
        // No limit check is needed here, because the size line already made sure the whole chunk
        // fits.
        const qint64 n = qMin<qint64>(unparsed(), left_);
        bodyBytes_ += n;
        body_.append(pending_.constData() + at_, n);
        at_ += n;
        if ((left_ -= n) == 0)
            phase_ = Phase::ChunkEnd;
        return state_;
    }
    QByteArray line;
    if (!takeLine(&line))
        return state_;
    if (phase_ == Phase::ChunkSize) {
        // "1a2b;extension"
        QByteArray size = line;
        const qsizetype semicolon = size.indexOf(';');
        if (semicolon >= 0)
            size.truncate(semicolon);
        size = size.trimmed();
        // At most 15 hex digits keeps the value below 2^60, so the conversion cannot overflow. For
        // example, "1a;name=v" gives 26.
        bool ok = size.size() <= 15;
        left_ = ok ? size.toLongLong(&ok, 16) : 0;
        // A leading sign is refused explicitly, even though the conversion might take one.
        if (!ok || left_ < 0 || size.startsWith('+') || size.startsWith('-'))
            return fail(State::Unreadable, QStringLiteral("分块的长度无效"));
        // A chunk that can't fit under the limit is not read.
        if (left_ > bodyLimit_ - bodyBytes_)
            return fail(State::TooLarge, QString());
        // A zero-size chunk ends the data, and trailer lines follow until an empty one.
        phase_ = left_ == 0 ? Phase::Trailer : Phase::ChunkData;
    } else if (phase_ == Phase::ChunkEnd) {
        if (!line.isEmpty())
            return fail(State::Unreadable, QStringLiteral("分块的结尾无效"));
        phase_ = Phase::ChunkSize;
    } else if (phase_ == Phase::Trailer && line.isEmpty()) {
        phase_ = Phase::Done;
        state_ = State::Complete;
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::closed()
{
    if (state_ != State::Reading)
        return state_;
    // Only an until-close body finishes at the close. A close in the middle of a length or a chunk
    // makes the answer Unreadable.
    if (phase_ == Phase::Body && framing_ == Framing::UntilClose) {
        phase_ = Phase::Done;
        return state_ = State::Complete;
    }
    return fail(State::Unreadable, headerRead() ? QStringLiteral("回答不完整") : QStringLiteral("回答头不完整"));
}

} // namespace sms
