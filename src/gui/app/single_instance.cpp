#include "gui/app/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <unistd.h>

QString SingleInstanceGuard::lockPath(const QString &name)
{
    // A folder of this user's own: a lock in a shared folder could be taken by another user.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists()) {
        dir = QDir::homePath() + QStringLiteral("/.cache");
        QDir().mkpath(dir);
    }
    return dir + QStringLiteral("/%1-%2.lock").arg(name).arg(getuid());
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name) : lock_(std::make_unique<QLockFile>(lockPath(name)))
{
    lock_->setStaleLockTime(0);   // a lock is stale only when its process is gone
    acquired_ = lock_->tryLock(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;
