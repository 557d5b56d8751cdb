/*
 * Sets up files in one folder around a clean-up of leftovers, then checks what the clean-up did.
 * The constructor fixes the folder with a trailing slash. own(), keep() and lookAlikes() record
 * each file's expected bytes, plus the link and folder lookAlikes() makes. leftoversOf() records
 * leftover names. check() is called after the clean-up: it lists every recorded file that vanished
 * or changed and every leftover still there, joined by "; ".
 */
#include "support/files_beside.h"

#include "core/base/leftover_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so check() counts it as changed unless it
    // was recorded empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The trailing slash lets every method join folder_ and a relative name by plain concatenation.
FilesBeside::FilesBeside(const QString &folder) : folder_(QDir(folder).absolutePath() + u'/') {}

bool FilesBeside::write(const QString &name, const QByteArray &content)
{
    QFile f(folder_ + name);
    // NewOnly makes the open fail when the name already exists, so nothing existing is
    // overwritten; a short write also returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(content) != content.size())
        return false;
    return true;
}

bool FilesBeside::own(const QString &name)
{
    // The content is the name's own UTF-8 bytes, recorded so check() can compare byte for byte.
    if (!write(name, name.toUtf8()))
        return false;
    own_.insert(name, name.toUtf8());
    return true;
}

bool FilesBeside::keep(const QString &name)
{
    // Only a regular file can be kept; its present bytes become what check() expects it still to
    // hold.
    if (!QFileInfo(folder_ + name).isFile())
        return false;
    own_.insert(name, contentOf(folder_ + name));
    return true;
}

bool FilesBeside::lookAlikes(const QString &name, const QString &prefix)
{
    const QString n = prefix + name;
    const QString mark = QLatin1String(leftover_files::Mark);
    const QStringList names = {
        n + QStringLiteral(".backup"),   n + QStringLiteral(".before"),  n + QStringLiteral(".AbCdEf"),
        n + QStringLiteral(".zzzzzz-journal"),
        n + mark + QStringLiteral("AbCdE"),       n + mark + QStringLiteral("AbCdEfG"),
        n + mark + QStringLiteral("AbCd3f"),      n + mark + QStringLiteral("AbCdEf.1"),
        n + mark + QStringLiteral("AbCdEf-wal"),  n + mark + QStringLiteral("AbCdEf-journal.1"),
        n + mark.toUpper() + QStringLiteral("AbCdEf"), n + mark.chopped(1) + QStringLiteral("AbCdEf"),
        n + mark.mid(1) + QStringLiteral("AbCdEf"),    n + QStringLiteral(".quenby-AbCdEf")};
    // Names already recorded, by keep() or an earlier call, are skipped; otherwise a second call
    // would fail on NewOnly.
    for (const QString &each : names) {
        if (!own_.contains(each) && !own(each))   // one kept as it is already stays so
            return false;
    }
    // The folder and the link carry the mark and six letters, the exact leftover form. A clean-up
    // matching by name alone would take them. The link leads to the ".backup" copy.
    const QString folder = n + mark + QStringLiteral("ZzZzZz");
    const QString link = n + mark + QStringLiteral("LnLnLn");
    if (!QDir(folder_).mkdir(folder) || !QFile::link(names.first(), folder_ + link))
        return false;
    folders_ << folder;
    // Stored relative; check() compares the link's resolved target with folder_ plus this name.
    links_.insert(link, names.first());
    return true;
}

bool FilesBeside::leftover(const QString &name)
{
    // 4096 bytes of 'x'; the name is recorded only after the file was newly written.
    if (!write(name, QByteArray(4096, 'x')))
        return false;
    leftovers_ << name;
    return true;
}

bool FilesBeside::leftoversOf(const QString &name, const QString &prefix, bool journal)
{
    QFile made;
    // The first leftover is named by the program's own createBeside, owner read and write only.
    if (!leftover_files::createBeside(folder_ + name, prefix, made, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    made.write(QByteArray(4096, 'x'));
    made.close();
    // fileName() drops the folder, matching the relative names stored everywhere else.
    QStringList names = {QFileInfo(made).fileName()};
    const QString mark = QLatin1String(leftover_files::Mark);
    names << prefix + name + mark + QStringLiteral("AbCdEf") << prefix + name + mark + QStringLiteral("zzzzzz");
    // Recorded here because the loop below skips writing this one again.
    leftovers_ << names.first();
    for (const QString &each : names) {
        if (each != names.first() && !leftover(each))
            return false;
        // With journal set, each of the three names, the created one included, gets a "-journal"
        // sibling: six leftovers in all.
        if (journal && !leftover(each + QStringLiteral("-journal")))
            return false;
    }
    return true;
}

QString FilesBeside::check() const
{
    QStringList wrong;
    for (auto it = own_.cbegin(); it != own_.cend(); ++it) {
        const QFileInfo file(folder_ + it.key());
        // isFile() follows links, so a symlink in place of the file counts as gone even when it
        // leads to a regular file.
        if (!file.isFile() || file.isSymLink())
            wrong << it.key() + QStringLiteral(" is gone");
        else if (contentOf(file.filePath()) != it.value())
            wrong << it.key() + QStringLiteral(" changed");
    }
    for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
        // symLinkTarget() is empty for a non-link, so a link that was removed, retargeted or
        // replaced by a file is reported.
        if (QFileInfo(folder_ + it.key()).symLinkTarget() != folder_ + it.value())
            wrong << it.key() + QStringLiteral(" (a link) is gone");
    }
    for (const QString &name : folders_) {
        if (!QFileInfo(folder_ + name).isDir())
            wrong << name + QStringLiteral(" (a folder) is gone");
    }
    for (const QString &name : leftovers_) {
        const QFileInfo file(folder_ + name);
        // exists() follows links; isSymLink() also catches a dangling link left behind.
        if (file.exists() || file.isSymLink())
            wrong << name + QStringLiteral(" (a leftover) is still there");
    }
    return wrong.join(QStringLiteral("; "));
}
