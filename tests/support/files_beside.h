#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The files in one folder beside a clean-up of the program's leftovers: the shop's own,
// named like what the program leaves, and real leftovers of the program's writes cut
// short, named as the program names its temporary files.
class FilesBeside {
public:
    explicit FilesBeside(const QString &folder);

    // The shop's own files beside a file named name, each holding its own name: copies
    // kept by hand ("myini.ini.backup", ".shop.bak.before"), leftovers of the program's
    // earlier name form ("myini.ini.AbCdEf"), names close to the program's own but not
    // it, a folder and a link named exactly as a leftover. prefix goes before name, as
    // it does for the program's hidden copies. A name already kept stays as it is.
    bool lookAlikes(const QString &name, const QString &prefix = {});
    // A file of the shop's own holding its name; keep() takes one that exists as it is.
    bool own(const QString &name);
    bool keep(const QString &name);

    // What writes to name cut short left: prefix + name + the mark + six letters, made as
    // the program makes it and twice under letters given here, with SQLite's journal
    // beside each when journal is set.
    bool leftoversOf(const QString &name, const QString &prefix = {}, bool journal = false);

    // Empty when each of the shop's files is there as it was, byte for byte, and every
    // leftover is gone; otherwise what isn't so.
    QString check() const;

private:
    bool write(const QString &name, const QByteArray &content);
    bool leftover(const QString &name);

    QString folder_;
    QMap<QString, QByteArray> own_;      // name, content
    QMap<QString, QString> links_;       // name, where it leads
    QStringList folders_;
    QStringList leftovers_;
};
