/*
 * Builds SOAP 1.1 request envelopes for the SMS gateway and reads the single result out of its
 * answers. buildEnvelope writes the operation element in the namespace from OperationInfo, with
 * parameters named in0, in1, ... each passed through xmlSafe first. readAnswer scans the response
 * for the envelope Body, then takes either a Fault's faultstring or the out element of the
 * response, and turns everything else into GatewayError.
 */
#include "core/sms/soap_envelope.h"

#include "core/sms/gateway_error.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace sms {
namespace {
const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
} // namespace

QString xmlSafe(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // A well-formed surrogate pair is copied as one character, and the index moves past its
        // low half.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            r += c;
            r += s[++i];
            continue;
        }
        // Lone surrogates and the two noncharacters are dropped.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Tab, LF and CR are the only characters below 0x20 that XML 1.0 allows; everything from
        // 0x20 up that reaches here is kept.
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        r += c;
    }
    return r;
}

QByteArray buildEnvelope(const QString &operation, const OperationInfo &info, const QStringList &params)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(EnvelopeNs, QStringLiteral("soap"));
    // Declaring both prefixes before the root places them on Envelope, so the inner elements reuse
    // soap and ns1 instead of declaring their own.
    w.writeNamespace(info.elementNamespace, QStringLiteral("ns1"));
    w.writeStartElement(EnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(EnvelopeNs, QStringLiteral("Body"));
    w.writeStartElement(info.elementNamespace, operation);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString name = QStringLiteral("in%1").arg(i);
        // Unqualified parameters are written with no namespace at all, as a schema without
        // elementFormDefault="qualified" expects for its local elements.
        if (info.qualifiedParameters)
            w.writeStartElement(info.elementNamespace, name);
        else
            w.writeStartElement(name);
        w.writeCharacters(xmlSafe(params[i]));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QString readAnswer(const QByteArray &body, int httpStatus)
{
    QXmlStreamReader r(body);
    bool inBody = false;
    int depthInBody = 0;
    bool inFault = false;
    QString faultString;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // depthInBody counts open tags below Body; the end tag of Body itself takes it below
            // zero and leaves the body.
            if (inBody && --depthInBody < 0)
                inBody = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inBody) {
            if (r.namespaceUri() == EnvelopeNs && r.name() == u"Body") {
                inBody = true;
                depthInBody = 0;
            }
            continue;
        }
        ++depthInBody;
        if (depthInBody == 1 && r.namespaceUri() == EnvelopeNs && r.name() == u"Fault") {
            inFault = true;
        } else if (inFault && depthInBody == 2 && r.name() == u"faultstring") {
            // readElementText also consumes the end tag of faultstring, so no EndElement will
            // arrive for it and the depth is lowered here instead.
            faultString = r.readElementText(QXmlStreamReader::IncludeChildElements);
            --depthInBody;
        } else if (!inFault && depthInBody == 2 && r.name() == u"out") {
            // With a non-2xx status the result is not read and the HTTP status error below is
            // thrown.
            if (httpStatus < 200 || httpStatus > 299)
                break;
            // A nil result reads as empty text.
            const bool nil = r.attributes().value(InstanceNs, QStringLiteral("nil")) == u"true";
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (r.hasError())
                break;
            return nil ? QString() : text;
        }
    }
    // The order decides the message: a fault first, then a bad status, then any other answer.
    if (inFault)
        throw GatewayError(QStringLiteral("短信网关返回错误：%1").arg(faultString));
    if (httpStatus < 200 || httpStatus > 299)
        throw GatewayError(QStringLiteral("短信网关返回 HTTP 状态 %1").arg(httpStatus));
    throw GatewayError(QStringLiteral("短信网关的回答无法读取"));
}

} // namespace sms
