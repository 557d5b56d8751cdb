/*
 * createBeside makes a new temporary file beside a target, named from the target plus Mark and six
 * random letters. remove later deletes files in a folder whose names match that pattern. NewOnly
 * means an existing name is never opened; remove skips links, names that don't match, and the
 * spare file.
 */
#include "core/base/leftover_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace leftover_files {

namespace {
QString sixLetters()
{
    QString letters(6, u'A');
    for (QChar &c : letters) {
        // One of 52 letters: 0 to 25 give 'A' to 'Z', 26 to 51 give 'a' to 'z'; for example n = 30
        // gives 'e'.
        const int n = int(QRandomGenerator::global()->bounded(52));
        c = QChar(n < 26 ? u'A' + n : u'a' + (n - 26));
    }
    return letters;
}

bool sameFile(const QFileInfo &a, const QFileInfo &b)
{
    // Equal absolute paths settle it; otherwise resolved canonical paths are compared, and an
    // empty canonical path (no such file) never matches.
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == b.canonicalFilePath();
}
} // namespace

bool createBeside(const QString &path, const QString &prefix, QFile &file, QFileDevice::Permissions permissions)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + u'/' + prefix + info.fileName() + QLatin1String(Mark);
    // Up to 100 tries, each with fresh letters; only a name that already exists leads to another
    // try.
    for (int tries = 0; tries < 100; ++tries) {
        file.setFileName(stem + sixLetters());
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, permissions))
            return true;
        // The open failed but nothing has that name, so the failure is not a clash and another
        // name would not help.
        if (!file.exists())
            return false;   // not a name taken: the folder refuses
    }
    return false;
}

void remove(const QString &folder, const QString &names, const QString &tail, const QString &spare)
{
    // names and tail go in as raw regular expressions inside groups, with only Mark escaped;
    // anchoring makes the pattern match the whole file name.
    const QRegularExpression own(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:%1)%2[A-Za-z]{6}(?:%3)")
            .arg(names, QRegularExpression::escape(QLatin1String(Mark)), tail)));
    const QDir dir(folder);
    const QFileInfo chosen(spare);
    // The program never makes a link: one named like a leftover is someone's own.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!own.match(name).hasMatch())
            continue;
        const QFileInfo file(dir.filePath(name));
        // The file the operator chose stays, even when its name matches the pattern.
        if (!spare.isEmpty() && sameFile(file, chosen))
            continue;
        QFile::remove(file.filePath());
    }
}

} // namespace leftover_files
