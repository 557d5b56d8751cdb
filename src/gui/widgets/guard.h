#pragma once

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Every handler runs through here: an error leaving it is shown in the plain box
// titled "Quenby" and the window goes on (a transaction it had open has rolled
// back while the error left it). Qt leaves an exception escaping a slot undefined.
// A database file gone under the connection (DatabaseGone) shows the connection
// error instead and ends the program.
namespace ui {

// Runs handler; gives false when an error left it (already shown).
bool guard(const std::function<void()> &handler);

// The text the operator reads for the error being handled (only inside a catch): its
// own, and for a busy database that nothing was done.
QString failureText();

// Runs f and drops every error it raises (steps whose failures the program keeps to
// itself), except a database gone, which still ends the program.
void swallowErrors(const std::function<void()> &f);

// connect() whose slot runs through guard(). The slot may take the signal's
// arguments or fewer.
template <class Receiver, class Slot, class... Args>
constexpr bool takes()
{
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return std::is_invocable_v<Slot, Receiver *, Args...>;
    else
        return std::is_invocable_v<Slot, Args...>;
}

template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connect(Sender *sender, Signal signal, Receiver *receiver, Slot slot)
{
    // Qt hands the slot as many of the signal's arguments as it takes.
    return QObject::connect(sender, signal, receiver, [receiver, slot](auto &&...args)
                                requires(takes<Receiver, Slot, decltype(args)...>()) {
                                    guard([&] {
                                        if constexpr (std::is_member_function_pointer_v<Slot>)
                                            (receiver->*slot)(std::forward<decltype(args)>(args)...);
                                        else
                                            slot(std::forward<decltype(args)>(args)...);
                                    });
                                });
}

} // namespace ui
