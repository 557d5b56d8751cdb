#include "core/base/leftover_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace leftover_files {

void remove(const QString &folder, const QString &names, const QString &tail)
{
    const QRegularExpression own(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:%1)\\.[A-Za-z]{6}(?:%2)").arg(names, tail)));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (own.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

void removeSaveFileLeftovers(const QString &target)
{
    QFileInfo file(target);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    remove(file.absolutePath(), QRegularExpression::escape(file.fileName()));
}

} // namespace leftover_files
