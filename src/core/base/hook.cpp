/*
 * Each HookBase adds itself to a registry when constructed and removes itself when destroyed. A
 * count of live NotWiredThrows objects decides whether an unwired call stops a debug build or
 * throws.
 */
#include "core/base/hook.h"

#include <QString>
#include <QtGlobal>

namespace {
std::vector<const HookBase *> &registry()
{
    static std::vector<const HookBase *> hooks;
    return hooks;
}

int notWiredThrows = 0;
} // namespace

HookBase::HookBase(const char *name) : name_(name) { registry().push_back(this); }

HookBase::~HookBase() { std::erase(registry(), this); }

std::vector<const HookBase *> HookBase::all() { return registry(); }

HookBase::NotWiredThrows::NotWiredThrows() { ++notWiredThrows; }

HookBase::NotWiredThrows::~NotWiredThrows() { --notWiredThrows; }

void HookBase::notWired() const
{
#ifndef QT_NO_DEBUG
    // Only a debug build with no NotWiredThrows alive stops here; otherwise the call falls through
    // to the throw.
    if (notWiredThrows == 0)
        qFatal("Hook %s called, but nobody wired it (LongLivedWindows::wireHooks wires the program's hooks)", name_);
#endif
    throw HookNotWired(QStringLiteral("程序内部错误：%1 未连接！").arg(QString::fromUtf8(name_)));
}
