/*
 * programDir uses the folder given to setProgramDir when one was set, and the executable's folder
 * otherwise. It always ends in '/', and every other path is built by appending to it.
 */
#include "core/base/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace app_paths {
namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    QString dir = overrideDir().isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

// cleanPath drops a trailing slash, which programDir adds back.
void setProgramDir(const QString &dir) { overrideDir() = QDir::cleanPath(dir); }

QString file(const QString &relative) { return programDir() + relative; }
QString databaseFile() { return file(QStringLiteral("database/database.mdb")); }
QString settingsFile() { return file(QStringLiteral("myini.ini")); }
QString backupDir() { return file(QStringLiteral("backup/")); }

} // namespace app_paths
