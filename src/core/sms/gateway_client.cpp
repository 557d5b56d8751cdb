#include "core/sms/gateway_client.h"

#include "config.h"
#include "core/sms/soap_envelope.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>

namespace sms {
namespace {
Deadlines &sharedDeadlines()
{
    static Deadlines d;
    return d;
}

QUrl baseUrl()
{
    QString address = gatewayAddress().trimmed();
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("http://"));
    return QUrl(address);
}

bool sameHost(const QUrl &a, const QUrl &b)
{
    return !a.host().isEmpty() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

// The body of a call, handed to the network layer as a device that can't be
// read twice: a connection the gateway closes without an answer then fails the
// call, where the network layer would otherwise post the request again (and the
// gateway may have taken the first one).
class OnceReadBody : public QIODevice {
public:
    explicit OnceReadBody(const QByteArray &data) : data_(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return data_.size() - at_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(data_.size()) - at_);
        if (n <= 0)
            return -1;
        std::memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

const QString NoAnswer = QStringLiteral("短信网关在限定时间内没有回答");
} // namespace

QString gatewayAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("QUENBY_SMS_GATEWAY");
    return fromEnvironment.isEmpty() ? QStringLiteral(QUENBY_DEFAULT_SMS_GATEWAY) : fromEnvironment;
}

namespace {
WaitScopeFactory &waitScope()
{
    static WaitScopeFactory f;
    return f;
}
} // namespace

Deadlines deadlines() { return sharedDeadlines(); }
void setDeadlines(Deadlines d) { sharedDeadlines() = d; }
void setWaitScope(WaitScopeFactory factory) { waitScope() = std::move(factory); }

GatewayClient::GatewayClient(QObject *parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

GatewayClient::HttpAnswer GatewayClient::transfer(const QUrl &url, const QByteArray *post, const QString &soapAction,
                                                  qint64 deadlineMs)
{
    QNetworkRequest request(url);
    // The description comes over plain HTTP: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(deadlines().connectMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quenby"));
    std::optional<OnceReadBody> upload;
    if (post) {
        request.setRawHeader("Content-Type", "text/xml");
        request.setRawHeader("SOAPAction", '"' + soapAction.toUtf8() + '"');
        request.setHeader(QNetworkRequest::ContentLengthHeader, post->size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        upload.emplace(*post);
    }
    QDeadlineTimer deadline(deadlineMs);
    std::unique_ptr<QNetworkReply> reply(post ? network_->post(request, &*upload) : network_->get(request));
    // Held back by the network layer no further than the limit.
    reply->setReadBufferSize(MaxAnswerBytes);

    QEventLoop loop;
    bool sent = false;       // the request left: the gateway may have it
    bool tooLarge = false;
    QByteArray body;
    // Read as it comes, so that an endless answer ends the call at the limit.
    const auto take = [&] {
        if (tooLarge)
            return;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= MaxAnswerBytes)
            body += reply->read(MaxAnswerBytes + 1 - body.size());
        if (announced > MaxAnswerBytes || body.size() > MaxAnswerBytes) {
            tooLarge = true;
            loop.quit();
        }
    };
    connect(reply.get(), &QNetworkReply::requestSent, &loop, [&sent] { sent = true; });
    // Something came back: the request got there.
    const auto arrived = [&] {
        sent = true;
        take();
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, arrived);
    connect(reply.get(), &QNetworkReply::readyRead, &loop, arrived);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(qMax<qint64>(0, deadline.remainingTime())));
        const auto scope = waitScope() ? waitScope()() : nullptr;
        loop.exec();
    }
    if (!tooLarge && reply->isFinished() && reply->isOpen())
        take();
    const CallOutcome unanswered = sent ? CallOutcome::Unknown : CallOutcome::NotTaken;
    if (tooLarge || !reply->isFinished()) {
        disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
        if (tooLarge)
            throw GatewayError(QStringLiteral("短信网关的%1超过 1 MB，已停止接收")
                                   .arg(post ? QStringLiteral("回答") : QStringLiteral("服务说明")),
                               CallOutcome::Unknown);
        throw GatewayError(NoAnswer, unanswered);
    }
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && answer.status == 0) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw GatewayError(NoAnswer, unanswered);
        if (sent && (reply->error() == QNetworkReply::RemoteHostClosedError
                     || reply->error() == QNetworkReply::ContentReSendError))
            throw GatewayError(QStringLiteral("短信网关没有回答就断开了连接"), CallOutcome::Unknown);
        throw GatewayError(QStringLiteral("无法连接短信网关：%1").arg(reply->errorString()), unanswered);
    }
    answer.body = std::move(body);
    if (reply->error() == QNetworkReply::InsecureRedirectError
        || (answer.status >= 300 && answer.status < 400))
        throw GatewayError(QStringLiteral("短信网关要求转到别的地址，未跟随"), CallOutcome::AnsweredWithError);
    return answer;
}

const ServiceDescription &GatewayClient::description(const QUrl &base, qint64 deadlineMs)
{
    if (description_ && descriptionBase_ == base)
        return *description_;
    description_.reset();
    QUrl url = base;
    url.setPath(DescriptionPath);
    url.setQuery(DescriptionQuery);
    const HttpAnswer answer = transfer(url, nullptr, QString(), deadlineMs);
    if (answer.status < 200 || answer.status > 299)
        throw GatewayError(QStringLiteral("短信网关的服务说明无法读取（HTTP 状态 %1）").arg(answer.status));
    ServiceDescription d = parseServiceDescription(answer.body);
    // Only an endpoint on the configured host is used.
    const QString scheme = d.endpoint.scheme().toLower();
    if (!d.endpoint.isValid() || (scheme != u"http" && scheme != u"https") || !sameHost(d.endpoint, base))
        throw GatewayError(QStringLiteral("短信网关的服务说明给出的地址不在网关主机上：%1")
                               .arg(d.endpoint.toString(QUrl::RemoveUserInfo)));
    description_ = std::move(d);
    descriptionBase_ = base;
    return *description_;
}

QString GatewayClient::call(const QString &operation, const QStringList &params)
{
    const QUrl base = baseUrl();
    if (!base.isValid() || base.host().isEmpty())
        throw GatewayError(QStringLiteral("短信网关地址无效：%1").arg(gatewayAddress()), CallOutcome::NotTaken);
    QDeadlineTimer deadline(deadlines().callMs);
    OperationInfo info;
    QUrl endpoint;
    try {
        const ServiceDescription &d = description(base, deadline.remainingTime());
        const auto op = d.operations.constFind(operation);
        if (op == d.operations.cend())
            throw GatewayError(QStringLiteral("短信网关的服务说明中没有操作 %1").arg(operation));
        info = *op;
        endpoint = d.endpoint;
    } catch (const GatewayError &e) {
        // The request itself never left.
        throw GatewayError(e.message(), CallOutcome::NotTaken);
    }
    const QByteArray envelope = buildEnvelope(operation, info, params);
    HttpAnswer answer;
    try {
        answer = transfer(endpoint, &envelope, info.soapAction, deadline.remainingTime());
    } catch (const GatewayError &) {
        // The gateway may have moved: read its description afresh next time.
        description_.reset();
        throw;
    }
    try {
        return readAnswer(answer.body, answer.status);
    } catch (const GatewayError &e) {
        throw GatewayError(e.message(), CallOutcome::AnsweredWithError);
    }
}

QString GatewayClient::getbalance(const QString &account, const QString &password)
{
    return call(QStringLiteral("getbalance"), {account, password});
}

QString GatewayClient::sendSMS(const QStringList &params) { return call(QStringLiteral("sendSMS"), params); }

} // namespace sms
