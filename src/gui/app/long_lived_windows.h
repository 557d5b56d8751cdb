#pragma once

#include "core/base/hook.h"

#include <functional>
#include <vector>

// Owns the dialogs that live for the whole run. Creating it makes them in the
// program's fixed order, sets the global each is known by and wires every hook
// through which a window reaches another one or the main window (see hook.h);
// destroying it unwires the hooks, frees the dialogs in reverse order and puts
// back what was there before (tests install fresh ones per case).
class LongLivedWindows {
public:
    LongLivedWindows();
    ~LongLivedWindows();
    LongLivedWindows(const LongLivedWindows &) = delete;
    LongLivedWindows &operator=(const LongLivedWindows &) = delete;

private:
    template <class T>
    void create(T *&global);
    void wireHooks();
    // Wires a hook for this run.
    template <class Signature>
    void wire(Hook<Signature> &hook, typename Hook<Signature>::Function f);

    std::vector<std::function<void()>> undo_;   // run last to first
    std::vector<HookWiring> hooks_;             // put back last to first
};
