/*
 * Calls the SMS gateway's SOAP operations synchronously: call checks the base address, reads the
 * service description or reuses the cached one, wraps the parameters in an envelope and posts it
 * through transfer. transfer runs one exchangeOnce and turns every failed ending into a
 * GatewayError. Each error carries how far the request got, so callers can tell NotTaken from
 * Unknown. The description and its base URL are cached on the client, and the cache is dropped
 * whenever the post fails. The deadlines and the wait scope are process-wide statics that
 * setDeadlines and setWaitScope replace.
 */
#include "core/sms/gateway_client.h"

#include "config.h"
#include "core/sms/http_exchange.h"
#include "core/sms/soap_envelope.h"

#include <QDeadlineTimer>
#include <memory>

namespace sms {
namespace {
Deadlines &sharedDeadlines()
{
    // A function-local static is built on first use, so it exists before any caller reads or
    // replaces it.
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
    // An empty host never matches, not even another empty host, so a URL without a host fails the
    // check.
    return !a.host().isEmpty() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && sameHost(a, b) && a.port() == b.port();
}

bool isRedirect(int status) { return status >= 300 && status < 400; }

const QString NoAnswer = QStringLiteral("短信网关在限定时间内没有回答");
const QString RedirectRefused = QStringLiteral("短信网关要求转到别的地址，未跟随");
} // namespace

QString gatewayAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("QUENBY_SMS_GATEWAY");
    // An empty variable counts as unset and falls back to the build's default.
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

GatewayClient::GatewayClient(QObject *parent) : QObject(parent) {}

GatewayClient::HttpAnswer GatewayClient::transfer(const QUrl &url, const QByteArray *post, const QString &soapAction,
                                                  qint64 deadlineMs)
{
    HttpRequest request;
    request.url = url;
    request.fields = {{"User-Agent", "Quenby"}};
    if (post) {
        request.method = "POST";
        request.fields += {{"Content-Type", "text/xml"}, {"SOAPAction", '"' + soapAction.toUtf8() + '"'}};
        request.body = *post;
    }
    HttpExchange x;
    {
        // The wait scope, when a factory is installed, is held only around the exchange and
        // destroyed right after it. Without a factory it is null.
        const auto scope = waitScope() ? waitScope()() : nullptr;
        x = exchangeOnce(request, MaxAnswerBytes, deadlines().connectMs, QDeadlineTimer(deadlineMs));
    }
    // Names what was being read in the error texts: the answer for a POST, the service description
    // for a GET.
    const QString what = post ? QStringLiteral("回答") : QStringLiteral("服务说明");
    switch (x.end) {
    case HttpExchange::End::Answered:
        break;
    case HttpExchange::End::Unreachable:
        throw GatewayError(QStringLiteral("无法连接短信网关：%1").arg(x.detail), CallOutcome::NotTaken);
    case HttpExchange::End::TimedOut:
        // A timeout is Unknown only once some of the request went into the connection. Before
        // that, nothing reached the gateway.
        throw GatewayError(NoAnswer, x.requestLeft ? CallOutcome::Unknown : CallOutcome::NotTaken);
    case HttpExchange::End::HungUp:
        throw GatewayError(QStringLiteral("短信网关没有回答就断开了连接"), CallOutcome::Unknown);
    case HttpExchange::End::TooLarge:
        throw GatewayError(QStringLiteral("短信网关的%1超过 1 MB，已停止接收").arg(what), CallOutcome::Unknown);
    case HttpExchange::End::Unreadable:
        throw GatewayError(QStringLiteral("短信网关的%1无法读取：%2").arg(what, x.detail),
                           CallOutcome::AnsweredWithError);
    }
    // Only an Answered exchange gets here, and its status may still be a redirect or an error for
    // the caller to judge.
    return {x.status, x.location, std::move(x.body)};
}

const ServiceDescription &GatewayClient::description(const QUrl &base, qint64 deadlineMs)
{
    // The cache is reused only for the same base URL, so a changed gateway address makes it read
    // the description again.
    if (description_ && descriptionBase_ == base)
        return *description_;
    // Dropped first, so a failure below leaves no stale description behind.
    description_.reset();
    QUrl url = base;
    url.setPath(DescriptionPath);
    url.setQuery(DescriptionQuery);
    // One deadline spans the first read and up to five redirects, and each transfer gets only the
    // time that remains.
    QDeadlineTimer deadline(deadlineMs);
    HttpAnswer answer = transfer(url, nullptr, QString(), deadline.remainingTime());
    // The description comes over plain HTTP: a redirect is followed only on the same origin.
    for (int hops = 0; hops < 5 && isRedirect(answer.status); ++hops) {
        // A relative Location resolves against the current URL, so "/other" keeps its scheme, host
        // and port.
        const QUrl next = url.resolved(QUrl::fromEncoded(answer.location));
        if (!next.isValid() || !sameOrigin(next, url))
            break;
        url = next;
        answer = transfer(url, nullptr, QString(), deadline.remainingTime());
    }
    // A redirect still standing here means the hop limit was reached or the target left the
    // origin.
    if (isRedirect(answer.status))
        throw GatewayError(RedirectRefused, CallOutcome::AnsweredWithError);
    if (answer.status < 200 || answer.status > 299)
        throw GatewayError(QStringLiteral("短信网关的服务说明无法读取（HTTP 状态 %1）").arg(answer.status));
    ServiceDescription d = parseServiceDescription(answer.body);
    // Only an endpoint on the configured host is used.
    const QString scheme = d.endpoint.scheme().toLower();
    // sameHost ignores scheme and port, so an endpoint on https or on another port of the same
    // host is accepted.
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
    // callMs covers the description read as well as the post, so a slow description leaves less
    // time for the operation.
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
        // The endpoint comes from the description, not from the base address.
        answer = transfer(endpoint, &envelope, info.soapAction, deadline.remainingTime());
    } catch (const GatewayError &) {
        // The gateway may have moved: read its description afresh next time.
        description_.reset();
        throw;
    }
    // A redirect of the post itself is never followed, so the envelope goes to one address only.
    if (isRedirect(answer.status))
        throw GatewayError(RedirectRefused, CallOutcome::AnsweredWithError);
    try {
        // The gateway did answer, so readAnswer's failures are retagged AnsweredWithError.
        return readAnswer(answer.body, answer.status);
    } catch (const GatewayError &e) {
        throw GatewayError(e.message(), CallOutcome::AnsweredWithError);
    }
}

QString GatewayClient::getbalance(const QString &account, const QString &password)
{
    // The account and the password become in0 and in1.
    return call(QStringLiteral("getbalance"), {account, password});
}

QString GatewayClient::sendSMS(const QStringList &params) { return call(QStringLiteral("sendSMS"), params); }

} // namespace sms
