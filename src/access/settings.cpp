/*
 * Reads and writes single keys in one section of the settings INI file. Each free function builds
 * a new Reader or IniFile, so every read reloads the file and every write rewrites it.
 */
#include "access/settings.h"

#include "access/ini_file.h"
#include "core/app_paths.h"

namespace settings {

Reader::Reader() : ini_(std::make_unique<IniFile>(app_paths::settingsFile())) {}
Reader::~Reader() = default;

QString Reader::text(const QString &key, const QString &def) const { return ini_->readString(Section, key, def); }

bool Reader::flag(const QString &key, bool def) const
{
    bool ok = false;
    const int v = text(key, QString()).toInt(&ok);
    // A missing key or non-numeric text returns def, while any nonzero integer such as "2" counts
    // as on.
    return ok ? v != 0 : def;
}

QString readText(const QString &key, const QString &def) { return Reader().text(key, def); }
bool readSwitch(const QString &key, bool def) { return Reader().flag(key, def); }

bool writeText(const QString &key, const QString &value)
{
    IniFile ini(app_paths::settingsFile());
    return ini.writeString(Section, key, value);
}

bool writeSwitch(const QString &key, bool on)
{
    return writeText(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace settings
