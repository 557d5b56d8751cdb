#include "access/settings.h"

#include "access/ini_file.h"
#include "core/app_paths.h"

namespace settings {

QString readText(const QString &key, const QString &def)
{
    IniFile ini(app_paths::settingsFile());
    return ini.readString(Section, key, def);
}

bool readSwitch(const QString &key, bool def)
{
    bool ok = false;
    const int v = readText(key, QString()).toInt(&ok);
    return ok ? v != 0 : def;
}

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
