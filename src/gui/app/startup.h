#pragma once

// The program's entry: single-instance guard, the data module, the main window
// (which connects and logs in), then the long-lived dialogs in their fixed order.
int RunApplication(int argc, char **argv);
