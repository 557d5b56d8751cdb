#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <memory>

class IniFile;

// The workstation's settings: section "程序参数" of "myini.ini" in the program's
// folder. The file is opened and released around each call; nothing is cached.
namespace settings {

inline const QString Section = QStringLiteral("程序参数");

QString readText(const QString &key, const QString &def);
// "打印小票": an integer, non-zero is yes; a text that is no integer gives the default.
bool readSwitch(const QString &key, bool def);

// Several keys from one opening of the file, for a window that needs them together.
class Reader {
public:
    Reader();
    ~Reader();
    QString text(const QString &key, const QString &def) const;
    bool flag(const QString &key, bool def) const;   // the rule of readSwitch

private:
    std::unique_ptr<IniFile> ini_;
};
bool writeText(const QString &key, const QString &value);
bool writeSwitch(const QString &key, bool on);

// Several keys saved together, as one save of a dialog: collected first, then written
// in one replacement of the file, so the file holds either all of them or none.
class Writer {
public:
    void text(const QString &key, const QString &value);
    void flag(const QString &key, bool on);   // "1" or "0", as writeSwitch
    bool save() const;                        // false: the file is as it was

private:
    QList<std::pair<QString, QString>> values_;
};

// Keys and their defaults, as every reader but the main window's start-up uses them.
namespace key {
inline const QString ShopName = QStringLiteral("店铺名称");
inline const QString Slogan = QStringLiteral("广告语");
inline const QString Background = QStringLiteral("背景");
inline const QString ReceiptFooter = QStringLiteral("小票尾");
inline const QString Copies = QStringLiteral("份数");
inline const QString PrintReceipt = QStringLiteral("打印小票");
inline const QString Preview = QStringLiteral("预览");
inline const QString Width = QStringLiteral("宽度");
inline const QString LoginHint = QStringLiteral("登陆提示");
inline const QString BackupPrompt = QStringLiteral("备份提示");
inline const QString SmsSelectAll = QStringLiteral("全选短信");
inline const QString NeedPassword = QStringLiteral("需要密码");
inline const QString Overdraft = QStringLiteral("透支");
inline const QString PrinterPort = QStringLiteral("打印端口");
} // namespace key

inline const QString Yes = QStringLiteral("是");
inline const QString No = QStringLiteral("否");

} // namespace settings
