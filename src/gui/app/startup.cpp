/*
 * Starts the program and returns its exit code. It returns 0 without running if another copy holds
 * the lock or the main window's FormCreate fails. Otherwise it runs the event loop while the
 * long-lived dialogs exist.
 */
#include "gui/app/startup.h"

#include "core/data/data_module.h"
#include "gui/app/long_lived_windows.h"
#include "gui/app/single_instance.h"
#include "gui/mainwindow/tmain.h"
#include "gui/printing/receipt_output.h"
#include "gui/widgets/application.h"

#include <memory>

int RunApplication(int argc, char **argv)
{
    Application app(argc, argv);
    // Only the program itself prints on the workstation's printers; tests print into files.
    receipt_output::allowSystemPrinters();
    SingleInstanceGuard guard;
    if (!guard.acquired())
        return 0;

    new TDM1(&app);
    std::unique_ptr<TMAIN> main(MAIN = new TMAIN);
    if (!MAIN->FormCreate())
        return 0;
    int rc = 0;
    {
        // Because of this block, the dialogs are destroyed when the event loop ends and before the
        // main window is deleted.
        LongLivedWindows dialogs;
        rc = app.exec();
    }
    return rc;
}
