/*
 * Reads and writes the settings section through IniFile. A Reader keeps one IniFile, which loads
 * the file at its first read, so later reads through the same Reader reuse those lines. The free
 * read functions build a Reader per call, and each write opens a fresh IniFile that reloads the
 * file before writing.
 */
#include "core/settings/settings.h"

#include "core/base/app_paths.h"
#include "core/settings/ini_file.h"

namespace settings {

Reader::Reader() : ini_(std::make_unique<IniFile>(app_paths::settingsFile())) {}
Reader::~Reader() = default;

QString Reader::stored(const Key &key, const QString &def) const { return ini_->readString(Section, key.name, def); }

QString Reader::read(const TextKey &key) const { return stored(key, key.def); }

bool Reader::read(const SwitchKey &key) const
{
    bool ok = false;
    // "2" or "-1" reads as yes and "0" as no; a missing key, an empty text or "yes" fails toInt
    // and gives key.def.
    const int v = stored(key, QString()).toInt(&ok);
    return ok ? v != 0 : key.def;
}

QString Reader::read(const ProgramFileKey &key) const
{
    const QString def = app_paths::file(key.def);
    const QString path = stored(key, def);
    return path.isEmpty() ? def : path;
}

QString read(const TextKey &key) { return Reader().read(key); }
bool read(const SwitchKey &key) { return Reader().read(key); }
QString read(const ProgramFileKey &key) { return Reader().read(key); }

bool writeText(const Key &key, const QString &value)
{
    IniFile ini(app_paths::settingsFile());
    return ini.writeString(Section, key.name, value);
}

namespace {
QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

bool writeSwitch(const SwitchKey &key, bool on) { return writeText(key, switchText(on)); }

// Values are kept in call order; the same key given twice is set twice, so the later value is the
// one saved.
void Writer::text(const Key &key, const QString &value) { values_.append({key.name, value}); }
void Writer::flag(const SwitchKey &key, bool on) { text(key, switchText(on)); }

bool Writer::save() const
{
    IniFile ini(app_paths::settingsFile());
    return ini.writeStrings(Section, values_);
}

} // namespace settings
