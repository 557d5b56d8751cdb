#pragma once

#include <QString>
#include <QStringList>

// A Windows INI file in GBK, as the shop's earlier program wrote it. Lines this
// class doesn't touch are written back unchanged; a write replaces the whole file
// atomically (temporary file, then rename).
class IniFile {
public:
    explicit IniFile(QString path);

    QString readString(const QString &section, const QString &key, const QString &def) const;
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    void load();
    int findSection(const QString &section) const;     // index of the section line, or -1
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;             // index after the section's last line

    QString path_;
    QStringList lines_;
    bool loaded_ = false;
};
