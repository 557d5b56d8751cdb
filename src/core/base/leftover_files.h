#pragma once

#include <QString>

// What a write cut short leaves (the program killed between writing a file under a
// temporary name and renaming it over the real one): the temporary file, which
// QTemporaryFile and QSaveFile name as the template + "." + six letters.
namespace leftover_files {

// Removes the files in folder named names + "." + six letters + tail, where names and
// tail are regular expressions matched together against the whole file name. Folders,
// and files named otherwise, stay.
void remove(const QString &folder, const QString &names, const QString &tail = {});

// What QSaveFile leaves of a write to target: target's name + "." + six letters, beside
// the file target leads to (QSaveFile follows a symbolic link to its end).
void removeSaveFileLeftovers(const QString &target);

} // namespace leftover_files
