/*
 * Writes a replacement file in three calls: open clears leftovers and makes a temporary file
 * beside the target, write appends to it, and commit syncs it, closes it and renames it over the
 * target. Every failure goes through fail, which records the message and cancels. So the temporary
 * file is removed, and later write or commit calls report "not open". The destructor cancels too,
 * so an object dropped before commit leaves the target as it was.
 */
#include "core/base/replacing_file.h"

#include "core/base/leftover_files.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <unistd.h>

namespace {
QString endOfLinks(const QString &path)
{
    QFileInfo file(path);
    // At most 128 links are followed, so a loop of links ends. The last path reached is used even
    // if it is still a link.
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.absoluteFilePath();
}
} // namespace

ReplacingFile::ReplacingFile(const QString &target) : target_(endOfLinks(target)) {}

ReplacingFile::~ReplacingFile() { cancel(); }

bool ReplacingFile::open(const QString &spare)
{
    const QFileInfo target(target_);
    leftover_files::remove(target.absolutePath(), QRegularExpression::escape(target.fileName()), {}, spare);
    // Readable by no one else until it has the permissions of the file it replaces.
    const bool replaces = target.exists();
    const QFileDevice::Permissions fresh = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!leftover_files::createBeside(target_, {}, temp_, replaces ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : fresh))
        return fail(temp_.errorString());
    // Set before the permissions are copied, so a failure there still removes the temporary file.
    made_ = true;
    if (replaces && !temp_.setPermissions(target.permissions()))
        return fail(temp_.errorString());
    return true;
}

bool ReplacingFile::write(const QByteArray &data)
{
    if (!temp_.isOpen())
        return fail(QStringLiteral("not open"));
    if (temp_.write(data) != data.size())
        return fail(temp_.errorString());
    return true;
}

bool ReplacingFile::commit()
{
    if (!temp_.isOpen())
        return fail(QStringLiteral("not open"));
    // On the disk before it replaces anything; a file system that can't sync still writes.
    ::fsync(temp_.handle());
    temp_.close();
    if (temp_.error() != QFileDevice::NoError)
        return fail(temp_.errorString());
    QString why;
    if (!renameOver(temp_.fileName(), target_, &why))
        return fail(why);
    // After the rename the temporary name no longer exists, so the cancel in the destructor must
    // not try to remove it.
    made_ = false;
    return true;
}

void ReplacingFile::cancel()
{
    temp_.close();
    if (made_)
        QFile::remove(temp_.fileName());
    made_ = false;
}

bool ReplacingFile::fail(const QString &why)
{
    error_ = why;
    cancel();
    return false;
}

bool renameOver(const QString &from, const QString &to, QString *why)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    if (ec && why)
        *why = QString::fromStdString(ec.message());
    return !ec;
}
