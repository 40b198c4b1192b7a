// The main-memory folder of the running application: the launcher writes it when an application
// starts (and a notebook strip when it hosts one), and the layers below the launcher read it to
// find the application's own items (the SETUP and V-Window screens, the catalogue, the
// calculation history, the spreadsheet's cell operands). Calculator thread only.
#pragma once

#include <cstddef>

constexpr size_t RUNNING_APP_FOLDER_BYTES = 9;

// NUL-terminated, at most 8 characters; empty when no application runs.
extern char running_app_folder[RUNNING_APP_FOLDER_BYTES];
