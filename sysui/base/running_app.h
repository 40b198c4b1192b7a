// The main-memory folder of the running application: the launcher writes it when an application
// starts (and a notebook strip when it hosts one), and the layers below the launcher read it to
// find the application's own items (the SETUP and V-Window screens, the catalogue, the
// calculation history, the spreadsheet's cell operands). Calculator thread only.
#pragma once

#include <cstddef>

constexpr size_t RUNNING_APP_FOLDER_BYTES = 9;

// NUL-terminated, at most 8 characters; empty when no application runs.
extern char running_app_folder[RUNNING_APP_FOLDER_BYTES];

// A one-shot hook of the running application, run when the launcher leaves it (it starts the next
// application, or this one anew): the application sets it while it runs (null: none), and the
// launcher clears it before running it. The Conics application leaves its V-Window's T/θ range
// reset this way.
using AppLeaveHook = void (*)();
void app_set_leave_hook(AppLeaveHook hook);
// Runs the hook once, if one is set, and clears it.
void app_run_leave_hook();
