// The entry functions of the applications in the table, by launcher name (returning from an
// entry brings the main menu back).
//
// It does not own the table itself (app_table.h) or the launcher that calls the entries
// (launcher.h).
#pragma once

#include <cstdint>

#include "appmgr/launcher.h"

// The entry of the application with this launcher name ("@SIMCALC" included); null for a name
// that is not an application of the table.
AppEntryFunction app_entry_for(const char* folder_name);
// The routine that runs when that application is left for another one; null where it has none.
AppExitHandler app_exit_for(const char* folder_name);
// Tests: makes entry and exit those of that launcher name until cleared with a null entry (the
// table takes them at the next main menu). At most four names at a time.
void app_entry_override(const char* folder_name, AppEntryFunction entry,
                        AppExitHandler exit = nullptr);
