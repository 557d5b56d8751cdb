#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <utility>

// A Windows INI file in GBK, as the shop's earlier program wrote it. Lines this
// class doesn't touch are written back unchanged; a write replaces the whole file
// atomically (temporary file, then rename).
class IniFile {
public:
    explicit IniFile(QString path);

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // One key written at once: the file as it is now, with that key changed.
    bool writeString(const QString &section, const QString &key, const QString &value);
    // Several keys written together: the file as it is now, with every one of them
    // changed, in one replacement. On failure the file stays as it was.
    bool writeStrings(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues);

private:
    void load();
    void set(const QString &section, const QString &key, const QString &value);   // in memory
    bool save();
    int findSection(const QString &section) const;     // index of the section line, or -1
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;             // index after the section's last line

    QString path_;
    QStringList lines_;
    bool loaded_ = false;
};
