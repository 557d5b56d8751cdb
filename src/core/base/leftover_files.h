#pragma once

#include <QFileDevice>
#include <QString>

class QFile;

// The program's temporary files, and what a write cut short leaves of them (the program
// killed between writing a file under a temporary name and renaming it over the real
// one). Each carries a mark in its name that no one gives a file of their own, so the
// clean-up removes only files the program made: a shop's "myini.ini.backup" or
// "database.mdb.before" looks like nothing the program writes.
namespace leftover_files {

// A temporary file's name: the folder, prefix + the file's name + Mark + six letters.
inline constexpr char Mark[] = ".quenby-tmp-";

// Creates and opens a new temporary file beside path (in path's folder), named as
// above, with permissions as a new file gets them (the umask applies). Write-only and
// unbuffered, so a write cut short (a full disk) shows in its count.
// False, with file's error, when it can't be made; file then names no file of ours.
bool createBeside(const QString &path, const QString &prefix, QFile &file, QFileDevice::Permissions permissions);

// Removes the files in folder named names + Mark + six letters + tail, where names and
// tail are regular expressions matched together against the whole file name. Folders,
// links, files named otherwise, and spare (a file the operator chose, under any name that
// leads to it) stay.
void remove(const QString &folder, const QString &names, const QString &tail = {}, const QString &spare = {});

} // namespace leftover_files
