#pragma once

#include "core/base/error.h"

#include <functional>
#include <utility>
#include <vector>

// Why hooks exist: an include only goes down or sideways. A window may not include
// the window above or beside it, nor the owner of the long-lived windows, and the
// core includes no window at all; yet the card file opens the new-card dialog and a
// committed recharge sends its text through the SMS window. So the side that calls
// declares a hook where it is, saying who wires it, and the owner of the long-lived
// windows (LongLivedWindows::wireHooks), which may include both sides, wires the way
// across for the run.
//
// A hook is called like the function it stands for. Calling one that nobody wired
// is a programming error, never a quiet no-op: a debug build stops there with a
// message naming the hook; a release build throws HookNotWired, an Error naming the
// hook that the handler's guard shows in its error box, and the program goes on.
// Where doing nothing is right (a test without a main window), the wiring says so,
// not the call.

// Thrown by a call of a hook nobody wired (release builds, or under
// HookBase::NotWiredThrows).
class HookNotWired : public Error {
public:
    using Error::Error;
};

// What every hook has whatever it stands for: its name and whether it is wired.
class HookBase {
public:
    HookBase(const HookBase &) = delete;
    HookBase &operator=(const HookBase &) = delete;

    const char *name() const { return name_; }
    virtual bool wired() const = 0;

    // Every hook of the program (the ones a test makes too, while they live), so a
    // test can tell that the owner of the long-lived windows wires them all.
    static std::vector<const HookBase *> all();

    // While one lives, a debug build throws HookNotWired as a release build does,
    // so a test sees the report instead of the program stopping.
    class NotWiredThrows {
    public:
        NotWiredThrows();
        ~NotWiredThrows();
        NotWiredThrows(const NotWiredThrows &) = delete;
        NotWiredThrows &operator=(const NotWiredThrows &) = delete;
    };

protected:
    explicit HookBase(const char *name);
    virtual ~HookBase();
    [[noreturn]] void notWired() const;

private:
    const char *name_;
};

// A hook wired for as long as this lives; its end puts back what was wired before,
// so a run (or a test case) leaves the hook as it found it.
class [[nodiscard]] HookWiring {
public:
    HookWiring(HookWiring &&other) noexcept : putBack_(std::exchange(other.putBack_, {})) {}
    HookWiring &operator=(HookWiring &&) = delete;
    ~HookWiring()
    {
        if (putBack_)
            putBack_();
    }

private:
    template <class>
    friend class Hook;
    explicit HookWiring(std::function<void()> putBack) : putBack_(std::move(putBack)) {}

    std::function<void()> putBack_;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
public:
    using Function = std::function<R(Args...)>;

    // name: as a reader finds the declaration ("Tchongzhi::batchRechargeDialog").
    explicit Hook(const char *name) : HookBase(name) {}

    bool wired() const override { return static_cast<bool>(f_); }

    R operator()(Args... args) const
    {
        if (!f_)
            notWired();
        return f_(std::forward<Args>(args)...);
    }

    // Wires f until the result ends (an empty f leaves the hook unwired that long).
    HookWiring wire(Function f)
    {
        return HookWiring([this, before = std::exchange(f_, std::move(f))]() mutable { f_ = std::move(before); });
    }

private:
    Function f_;
};
