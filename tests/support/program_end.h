#pragma once

// The program ends itself by asking the application's event loop, the one its
// main() runs, to end at its next turn. Tests run no such loop: these run it,
// and leave nothing of the wait behind.

// Runs the application's event loop until the program ends; true when it ended
// with code 0 within a deadline generous for a loaded machine.
[[nodiscard]] bool programEnds();

// Lets an end the program asked for, and no test waited on, happen now: left
// pending it would end the next event loop run (a dialog, a wait for the gateway)
// at once. Nothing happens when no end is pending.
void settleProgramEnd();
