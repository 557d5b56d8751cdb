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

inline const QString Yes = QStringLiteral("是");
inline const QString No = QStringLiteral("否");

// A key of the file, by its name. Every kind is written as text.
struct Key {
    QString name;
};

// Read as the text it holds, or def when the key or the file is missing.
struct TextKey : Key {
    QString def;
};

// "打印小票": an integer, non-zero is yes; a text that is no integer gives def too.
// Written as "1" or "0".
struct SwitchKey : Key {
    bool def = false;
};

// A path whose default is a file of the program's folder (def, relative to it),
// which also stands in for a path stored empty.
struct ProgramFileKey : Key {
    QString def;
};

// Keys and their defaults. A reader whose default differs from the one every other
// reader of the key uses reads a key of its own, under the same name.
namespace key {
inline const TextKey ShopName{{QStringLiteral("店铺名称")}, QString()};
inline const TextKey Slogan{{QStringLiteral("广告语")}, QString()};
inline const TextKey Background{{QStringLiteral("背景")}, QString()};
inline const TextKey ReceiptFooter{{QStringLiteral("小票尾")}, QString()};
inline const TextKey Copies{{QStringLiteral("份数")}, QStringLiteral("1")};
inline const SwitchKey PrintReceipt{{QStringLiteral("打印小票")}, false};
inline const TextKey Preview{{QStringLiteral("预览")}, Yes};
inline const TextKey Width{{QStringLiteral("宽度")}, QStringLiteral("58")};
inline const TextKey LoginHint{{QStringLiteral("登陆提示")}, Yes};
inline const TextKey BackupPrompt{{QStringLiteral("备份提示")}, Yes};
inline const TextKey SmsSelectAll{{QStringLiteral("全选短信")}, Yes};
inline const TextKey NeedPassword{{QStringLiteral("需要密码")}, Yes};
inline const TextKey Overdraft{{QStringLiteral("透支")}, No};
inline const TextKey PrinterPort{{QStringLiteral("打印端口")}, QString()};

// The main window's start-up: a shop without a name yet, and the shipped picture.
inline const TextKey ShopNameAtStart{ShopName, QStringLiteral("****公司")};
inline const ProgramFileKey BackgroundAtStart{Background, QStringLiteral("image/001.jpg")};
} // namespace key

QString read(const TextKey &key);
bool read(const SwitchKey &key);
QString read(const ProgramFileKey &key);

// Several keys from one opening of the file, for a window that needs them together.
class Reader {
public:
    Reader();
    ~Reader();
    QString read(const TextKey &key) const;
    bool read(const SwitchKey &key) const;
    QString read(const ProgramFileKey &key) const;

private:
    QString stored(const Key &key, const QString &def) const;

    std::unique_ptr<IniFile> ini_;
};

// A text stored as it stands, under a key of any kind.
bool writeText(const Key &key, const QString &value);
bool writeSwitch(const SwitchKey &key, bool on);

// Several keys saved together, as one save of a dialog: collected first, then written
// in one replacement of the file, so the file holds either all of them or none.
class Writer {
public:
    void text(const Key &key, const QString &value);
    void flag(const SwitchKey &key, bool on);   // "1" or "0", as writeSwitch
    bool save() const;                          // false: the file is as it was

private:
    QList<std::pair<QString, QString>> values_;
};

} // namespace settings
