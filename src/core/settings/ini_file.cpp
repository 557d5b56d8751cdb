#include "core/settings/ini_file.h"

#include "core/base/replacing_file.h"
#include "core/base/text.h"

#include <QFile>

namespace {
QString keyOf(const QString &line)
{
    const int eq = line.indexOf(u'=');
    return eq < 0 ? QString() : text::Trim(line.left(eq));
}

bool isSectionLine(const QString &line)
{
    const QString t = text::Trim(line);
    return t.startsWith(u'[') && t.contains(u']');
}

QString sectionName(const QString &line)
{
    const QString t = text::Trim(line);
    return t.mid(1, t.indexOf(u']') - 1).trimmed();
}
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

void IniFile::load()
{
    loaded_ = true;
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString content = text::fromGbk(f.readAll());
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = content.split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i]) && text::equalsLatinCaseInsensitive(sectionName(lines_[i]), section))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionLine(lines_[i]))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QString t = text::Trim(lines_[i]);
        if (t.startsWith(u';'))
            continue;
        if (text::equalsLatinCaseInsensitive(keyOf(lines_[i]), key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    auto *self = const_cast<IniFile *>(this);
    if (!loaded_)
        self->load();
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    const QString &line = lines_[k];
    return text::Trim(line.mid(line.indexOf(u'=') + 1));
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeStrings(section, {{key, value}});
}

bool IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues)
{
    // Read afresh, so keys another window wrote meanwhile are kept.
    load();
    for (const auto &[key, value] : keysAndValues)
        set(section, key, value);
    if (save())
        return true;
    loaded_ = false;   // a later read sees the file as it stayed
    return false;
}

void IniFile::set(const QString &section, const QString &key, const QString &value)
{
    // A line break would end the value and leave the rest as a line of its own.
    QString flat = value;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const QString entry = key + u'=' + flat;
    int s = findSection(section);
    if (s < 0) {
        lines_.append(u'[' + section + u']');
        lines_.append(entry);
    } else {
        const int k = findKey(s, key);
        if (k >= 0) {
            lines_[k] = entry;
        } else {
            int end = sectionEnd(s);
            // Keep blank lines that separate sections after the new key.
            while (end > s + 1 && text::Trim(lines_[end - 1]).isEmpty())
                --end;
            lines_.insert(end, entry);
        }
    }
}

bool IniFile::save()
{
    // A character GBK can't carry would be stored as "?": write nothing instead.
    const auto bytes = text::toGbkExactly(lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!bytes)
        return false;
    // The whole file goes to a temporary name and replaces the old one only when
    // written completely: a failure or a crash leaves the old file. What a save cut
    // short left beside the file goes first.
    ReplacingFile f(path_);
    return f.open() && f.write(*bytes) && f.commit();
}
