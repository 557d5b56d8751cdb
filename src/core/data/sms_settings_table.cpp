/*
 * Reads and updates the single SMS settings row through Query and maps its columns to SmsSettings
 * fields. Every update here changes all rows of the table.
 */
#include "core/data/sms_settings_table.h"

#include "core/data/query.h"

namespace sms_settings_table {
namespace {
// Fills the gateway password column until the administrator enters the real account.
const QString PlaceholderPassword = QStringLiteral("0");
} // namespace

SmsSettings read(Connection &c)
{
    // Cells are read by position, so the column order in this SELECT must match the indices below.
    const auto rows = Query::select(
        c, QStringLiteral("SELECT 用户帐户, 用户密码, 签名, 服务电话, 服务微信, 充值发, 消费发, 散客消费发 FROM 短信设置 LIMIT 1"));
    SmsSettings s;
    // With no row, a default SmsSettings comes back: empty texts and every switch off.
    if (rows.isEmpty())
        return s;
    const Row &r = rows[0];
    s.account = field::text(r[0]);
    s.password = field::text(r[1]);
    s.signature = field::text(r[2]);
    s.servicePhone = field::text(r[3]);
    s.serviceWechat = field::text(r[4]);
    s.sendOnRecharge = field::flag(r[5]);
    s.sendOnConsume = field::flag(r[6]);
    s.sendOnWalkIn = field::flag(r[7]);
    return s;
}

void save(Connection &c, const SmsSettings &s)
{
    // Values bind to the ?s in order, so 消费发 takes sendOnConsume and 充值发 takes sendOnRecharge in
    // this statement's order, not in read's order.
    Query::exec(c,
                QStringLiteral("UPDATE 短信设置 SET 用户帐户 = ?, 用户密码 = ?, 签名 = ?, 消费发 = ?, 充值发 = ?, "
                               "服务电话 = ?, 服务微信 = ?"),
                {s.account, s.password, s.signature, int(s.sendOnConsume), int(s.sendOnRecharge), s.servicePhone,
                 s.serviceWechat});
}

void switchOffAutomaticSending(Connection &c)
{
    // Only the three sending switches change; 生日发, 欠费发 and the 备发 switches keep their values.
    Query::exec(c, QStringLiteral("UPDATE 短信设置 SET 消费发 = 0, 散客消费发 = 0, 充值发 = 0"));
}

void resetToInitial(Connection &c)
{
    const QString none = QStringLiteral("无");
    // There are twelve ?s: the signature, account and password, then nine 无 for the four named
    // message texts and for 短信1 to 短信5.
    Query::exec(c,
                QStringLiteral("UPDATE 短信设置 SET 签名 = ?, 用户帐户 = ?, 用户密码 = ?, "
                               "充值发 = 0, 消费发 = 0, 散客消费发 = 0, 生日发 = 0, 欠费发 = 0, "
                               "备发1 = 0, 备发2 = 0, 备发3 = 0, 备发4 = 0, 备发5 = 0, "
                               "充值短信 = ?, 消费短信 = ?, 生日短信 = ?, 欠费短信 = ?, "
                               "短信1 = ?, 短信2 = ?, 短信3 = ?, 短信4 = ?, 短信5 = ?, "
                               "服务电话 = NULL, 服务微信 = NULL"),
                {QStringLiteral("您的签名"), QStringLiteral("账户"), PlaceholderPassword, none, none, none, none, none,
                 none, none, none, none});
}

} // namespace sms_settings_table
