#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a file whole under a temporary name beside it and renames it over the file, so
// the file is the old one or the whole new one, after a failure or a crash alike. What
// QSaveFile does, with the program's own temporary names (see leftover_files): what a
// crash left is told apart from the shop's own files. A link is followed to its end,
// and the file there replaced; a file replaced keeps its permissions.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();   // what wasn't committed goes
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Removes what earlier writes to the file cut short left beside it, except spare (a
    // file the operator chose), then makes the temporary file.
    bool open(const QString &spare = {});
    // False when not all of data was written.
    bool write(const QByteArray &data);
    // Puts what was written in place; false, with the file as it was, when it couldn't.
    bool commit();
    void cancel();
    QString errorString() const { return error_; }

private:
    bool fail(const QString &why);

    QString target_;   // the file at the end of any links
    QFile temp_;
    bool made_ = false;   // temp_ is ours to remove
    QString error_;
};

// Renames from over to in one step (to is replaced). False, with why, when it couldn't.
bool renameOver(const QString &from, const QString &to, QString *why);
