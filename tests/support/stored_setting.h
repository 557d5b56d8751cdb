#pragma once

#include "core/base/app_paths.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings.h"

// What the settings file holds under a key, as it stands, without the default of any
// reader: ifMissing when the key or the file is missing.
inline QString storedSetting(const settings::Key &key, const QString &ifMissing = QString())
{
    return IniFile(app_paths::settingsFile()).readString(settings::Section, key.name, ifMissing);
}
