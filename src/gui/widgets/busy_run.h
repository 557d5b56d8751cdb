#pragma once

// The busy sign of the program and the runs it makes the operator wait for.
namespace ui {

// The busy (wait) cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// A run that keeps the program from answering for a while (a list's query, a copy of
// the database), all on the window thread: the busy cursor while it lives. Clicks and
// keys made meanwhile wait in the window system's queue; when the outermost run ends,
// those that came are dropped, so that a second click on the button that started it
// doesn't run it all again, nor a key start anything behind the operator's back. The
// windows repaint at that moment.
class BusyRun {
public:
    BusyRun();
    ~BusyRun();
    BusyRun(const BusyRun &) = delete;
    BusyRun &operator=(const BusyRun &) = delete;

private:
    BusyCursor cursor_;
};

} // namespace ui
