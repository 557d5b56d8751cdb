#pragma once

#include "core/access/operator_session.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "gui/mainwindow/tbeifentishi.h"
#include "gui/mainwindow/tguanyu.h"
#include "gui/mainwindow/tmain.h"
#include "support/builders.h"
#include "support/program_folder.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <memory>

// A logged-in main window in a fresh program folder, with the long-lived dialogs
// of the run. Boxes and dialogs are answered by script.
struct MainFixture : ProgramRun {
    explicit MainFixture(const QString &code = operator_table::AdministratorCode) : ProgramRun(code)
    {
        openWindow(code);
    }
    ~MainFixture()
    {
        window.reset();
        MAIN = nullptr;
    }

    // A fresh main window, as at the next start, logged in as code.
    void openWindow(const QString &code)
    {
        window.reset();
        window = std::make_unique<TMAIN>();
        MAIN = window.get();
        if (!DM1->db().isOpen())
            folder.reconnect();
        loginAs(code);
        window->applyLogin(code, operator_table::flags(DM1->db(), code));
        window->show();
    }

    void addOperator(const QString &code, const QList<Permission> &rights)
    {
        build::operatorAccount(code, rights, QString(), QStringLiteral("操作员") + code);
    }

    std::unique_ptr<TMAIN> window;
};
