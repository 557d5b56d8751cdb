/*
 * Reads a WSDL document in one streaming pass and turns it into the ServiceDescription the SMS
 * client uses. During the pass it fills three tables: top-level schema elements with their target
 * namespace and element form, each binding's SOAP 1.1 operations with their soapAction, and each
 * service/port pair with its binding and address. Context strings for the current binding,
 * operation, service and port are set on start tags and cleared on the matching end tags, so a
 * nested tag is recorded only inside its parent. After the pass, port infoHttpPort of service info
 * selects the binding whose operations become the result. Each operation takes its schema
 * element's namespace or, failing that, the definitions' target namespace.
 */
#include "core/sms/service_description.h"

#include "core/sms/gateway_error.h"

#include <QXmlStreamReader>

namespace sms {
namespace {
const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString Soap11Ns = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString SchemaNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString ServiceName = QStringLiteral("info");
const QString PortName = QStringLiteral("infoHttpPort");

// Strips a prefix from a qualified name, so "tns:infoBinding" gives "infoBinding" and a name
// without a colon comes back whole; bindings are keyed by their bare name, so the port's binding
// attribute must be reduced the same way.
QString localPart(const QString &qname)
{
    const int colon = qname.indexOf(u':');
    return colon < 0 ? qname : qname.mid(colon + 1);
}

struct SchemaElement {
    QString ns;
    bool qualified = false;
};

struct Port {
    QString binding;
    QString location;
};
} // namespace

ServiceDescription parseServiceDescription(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    QString definitionsNs;
    QHash<QString, SchemaElement> elements;              // top-level schema elements
    QHash<QString, QHash<QString, QString>> bindings;    // binding -> operation -> action
    QHash<QString, Port> ports;                          // "service/port"

    // Context of the element being read.
    QString schemaNs;
    bool schemaQualified = false;
    // Stays -1 outside any xsd:schema and holds the schema tag's depth inside one, so only
    // elements exactly one level below it count as top-level.
    int schemaDepth = -1;
    QString binding;
    QString bindingOperation;
    QString service;
    QString port;
    int depth = 0;

    while (!r.atEnd()) {
        const auto token = r.readNext();
        // End tags undo the context their start tag set, and depth drops here so it keeps matching
        // the count taken at start tags.
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            const auto ns = r.namespaceUri();
            const auto name = r.name();
            if (ns == SchemaNs && name == u"schema")
                schemaDepth = -1;
            else if (ns == WsdlNs && name == u"binding")
                binding.clear();
            else if (ns == WsdlNs && name == u"operation")
                bindingOperation.clear();
            else if (ns == WsdlNs && name == u"service")
                service.clear();
            else if (ns == WsdlNs && name == u"port")
                port.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const auto ns = r.namespaceUri();
        const auto name = r.name();
        const auto attrs = r.attributes();
        if (ns == WsdlNs && name == u"definitions") {
            definitionsNs = attrs.value(QLatin1String("targetNamespace")).toString();
        } else if (ns == SchemaNs && name == u"schema") {
            schemaNs = attrs.value(QLatin1String("targetNamespace")).toString();
            // Anything other than exactly "qualified", including a missing attribute, counts as
            // unqualified.
            schemaQualified = attrs.value(QLatin1String("elementFormDefault")) == u"qualified";
            schemaDepth = depth;
        } else if (ns == SchemaNs && name == u"element" && schemaDepth >= 0 && depth == schemaDepth + 1) {
            // Elements nested in complex types sit deeper and are passed over; a later top-level
            // element of the same name, from another schema, replaces the earlier one.
            elements.insert(attrs.value(QLatin1String("name")).toString(), {schemaNs, schemaQualified});
        } else if (ns == WsdlNs && name == u"binding") {
            binding = attrs.value(QLatin1String("name")).toString();
        } else if (ns == WsdlNs && name == u"operation" && !binding.isEmpty()) {
            bindingOperation = attrs.value(QLatin1String("name")).toString();
        } else if (ns == Soap11Ns && name == u"operation" && !bindingOperation.isEmpty()) {
            // A soap:operation counts only inside a wsdl:operation of a binding; a portType's
            // operations come with no binding set, so they never set bindingOperation.
            const QString action = attrs.value(QLatin1String("soapAction")).toString();
            // It goes into a header line of the request as it stands.
            for (QChar c : action) {
                // Any character below blank, or DEL, stops the parse, so a CR or LF in the action
                // can't end the request's header line early.
                if (c < u' ' || c == u'\x7f')
                    throw GatewayError(
                        QStringLiteral("短信网关的服务说明中操作 %1 的 SOAP 动作含有控制字符").arg(bindingOperation));
            }
            bindings[binding].insert(bindingOperation, action);
        } else if (ns == WsdlNs && name == u"service") {
            service = attrs.value(QLatin1String("name")).toString();
        } else if (ns == WsdlNs && name == u"port" && !service.isEmpty()) {
            port = attrs.value(QLatin1String("name")).toString();
            // The key joins service and port with '/', for example "info/infoHttpPort", the same
            // form the lookup after the loop builds.
            ports[service + u'/' + port].binding = localPart(attrs.value(QLatin1String("binding")).toString());
        } else if (ns == Soap11Ns && name == u"address" && !port.isEmpty()) {
            ports[service + u'/' + port].location = attrs.value(QLatin1String("location")).toString();
        }
    }
    // The loop also ends on a reader error, so malformed or cut-off XML is reported here rather
    // than inside the loop.
    if (r.hasError())
        throw GatewayError(QStringLiteral("短信网关的服务说明无法读取：%1").arg(r.errorString()));

    const auto found = ports.constFind(ServiceName + u'/' + PortName);
    // The port must exist, have an address, and name a binding that produced at least one action,
    // since a binding enters the table only when an action is inserted; all three failures share
    // one message.
    if (found == ports.cend() || found->location.isEmpty() || !bindings.contains(found->binding))
        throw GatewayError(QStringLiteral("短信网关的服务说明中没有服务 info 的端口 infoHttpPort"));

    ServiceDescription d;
    d.endpoint = QUrl(found->location);
    const auto &actions = bindings[found->binding];
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        OperationInfo op;
        op.soapAction = it.value();
        // The operation name is looked up as a schema element name, so the wrapper element must be
        // named like the operation.
        const auto element = elements.constFind(it.key());
        // With no such element, or one from a schema without a target namespace, the definitions'
        // namespace is used and qualifiedParameters keeps its default of true.
        if (element != elements.cend() && !element->ns.isEmpty()) {
            op.elementNamespace = element->ns;
            op.qualifiedParameters = element->qualified;
        } else {
            op.elementNamespace = definitionsNs;
        }
        d.operations.insert(it.key(), op);
    }
    return d;
}

} // namespace sms
