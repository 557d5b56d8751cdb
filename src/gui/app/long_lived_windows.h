#pragma once

#include <functional>
#include <vector>

// Owns the dialogs that live for the whole run. Creating it makes them in the
// program's fixed order, sets the global each is known by and wires the hooks
// through which other windows show them; destroying it frees them in reverse
// order and puts back what was there before (tests install fresh ones per case).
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
    // Sets a hook for this run; destruction puts back what was there before.
    template <class Hook>
    void wire(Hook &hook, Hook value);

    std::vector<std::function<void()>> undo_;   // run last to first
};
