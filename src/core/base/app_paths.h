#pragma once

#include <QString>

// The program's folder: where the executable lives, beside its database,
// settings file, backups and pictures. Tests point it at a temporary copy.
namespace app_paths {

QString programDir();              // with a trailing "/"
void setProgramDir(const QString &dir);
QString file(const QString &relative);   // programDir() + relative
QString databaseFile();                   // database/database.mdb
QString settingsFile();                   // myini.ini
QString backupDir();                      // backup/

} // namespace app_paths
