#include "core/sms/gateway_client.h"

#include "config.h"
#include "core/sms/soap_envelope.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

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
    if (post) {
        request.setRawHeader("Content-Type", "text/xml");
        request.setRawHeader("SOAPAction", '"' + soapAction.toUtf8() + '"');
    }
    QDeadlineTimer deadline(deadlineMs);
    std::unique_ptr<QNetworkReply> reply(post ? network_->post(request, *post) : network_->get(request));

    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(qMax<qint64>(0, deadline.remainingTime())));
        const auto scope = waitScope() ? waitScope()() : nullptr;
        loop.exec();
    }
    if (!reply->isFinished()) {
        reply->abort();
        throw GatewayError(QStringLiteral("短信网关在限定时间内没有回答"));
    }
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && answer.status == 0) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw GatewayError(QStringLiteral("短信网关在限定时间内没有回答"));
        throw GatewayError(QStringLiteral("无法连接短信网关：%1").arg(reply->errorString()));
    }
    answer.body = reply->readAll();
    if (reply->error() == QNetworkReply::InsecureRedirectError
        || (answer.status >= 300 && answer.status < 400))
        throw GatewayError(QStringLiteral("短信网关要求转到别的地址，未跟随"));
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
        throw GatewayError(QStringLiteral("短信网关地址无效：%1").arg(gatewayAddress()));
    QDeadlineTimer deadline(deadlines().callMs);
    const ServiceDescription &d = description(base, deadline.remainingTime());
    const auto op = d.operations.constFind(operation);
    if (op == d.operations.cend())
        throw GatewayError(QStringLiteral("短信网关的服务说明中没有操作 %1").arg(operation));
    const OperationInfo info = *op;
    const QUrl endpoint = d.endpoint;
    const QByteArray envelope = buildEnvelope(operation, info, params);
    HttpAnswer answer;
    try {
        answer = transfer(endpoint, &envelope, info.soapAction, deadline.remainingTime());
    } catch (const GatewayError &) {
        // The gateway may have moved: read its description afresh next time.
        description_.reset();
        throw;
    }
    return readAnswer(answer.body, answer.status);
}

QString GatewayClient::getbalance(const QString &account, const QString &password)
{
    return call(QStringLiteral("getbalance"), {account, password});
}

QString GatewayClient::sendSMS(const QStringList &params) { return call(QStringLiteral("sendSMS"), params); }

} // namespace sms
