#include "core/settings/settings.h"

#include "core/base/app_paths.h"
#include "core/settings/ini_file.h"

namespace settings {

Reader::Reader() : ini_(std::make_unique<IniFile>(app_paths::settingsFile())) {}
Reader::~Reader() = default;

QString Reader::text(const QString &key, const QString &def) const { return ini_->readString(Section, key, def); }

bool Reader::flag(const QString &key, bool def) const
{
    bool ok = false;
    const int v = text(key, QString()).toInt(&ok);
    return ok ? v != 0 : def;
}

QString readText(const QString &key, const QString &def) { return Reader().text(key, def); }
bool readSwitch(const QString &key, bool def) { return Reader().flag(key, def); }

bool writeText(const QString &key, const QString &value)
{
    IniFile ini(app_paths::settingsFile());
    return ini.writeString(Section, key, value);
}

namespace {
QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

bool writeSwitch(const QString &key, bool on) { return writeText(key, switchText(on)); }

void Writer::text(const QString &key, const QString &value) { values_.append({key, value}); }
void Writer::flag(const QString &key, bool on) { text(key, switchText(on)); }

bool Writer::save() const
{
    IniFile ini(app_paths::settingsFile());
    return ini.writeStrings(Section, values_);
}

} // namespace settings
