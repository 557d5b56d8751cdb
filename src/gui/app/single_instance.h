#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second copy of the program from running for the same user. A lock
// left by a copy that crashed is taken over.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name = QStringLiteral("quenby85"));
    ~SingleInstanceGuard();
    bool acquired() const { return acquired_; }
    static QString lockPath(const QString &name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};
