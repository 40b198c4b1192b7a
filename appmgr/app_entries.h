// The entry functions of the applications in the table, by launcher name. An application whose
// own code has not landed yet gets a stand-in: a screen with its name and a line saying that it
// is not available, left with EXIT (returning from an entry brings the main menu back).
//
// It does not own the table itself (app_table.h) or the launcher that calls the entries
// (launcher.h).
#pragma once

#include <cstdint>

#include "appmgr/launcher.h"

// Message of the stand-in screen's second line ("Not available yet").
constexpr int32_t APP_MSG_NOT_AVAILABLE = 1668;

// The entry of the application with this launcher name ("@SIMCALC" included); null for a name
// that is not an application of the table.
AppEntryFunction app_entry_for(const char* folder_name);
// The routine that runs when that application is left for another one; null where it has none.
AppExitHandler app_exit_for(const char* folder_name);
// Tests: makes entry and exit those of that launcher name until cleared with a null entry (the
// table takes them at the next main menu). At most four names at a time.
void app_entry_override(const char* folder_name, AppEntryFunction entry,
                        AppExitHandler exit = nullptr);

// The stand-in entry: draws app_placeholder_draw for the current application, then waits for
// keys until EXIT and returns. MENU is taken by the launcher inside the key wait.
void app_entry_placeholder(int mode, uint16_t sub_index);
// The stand-in screen of the application whose name is the message: white content area, the
// name as a title banner, "Not available yet" below it.
void app_placeholder_draw(int32_t name_message);
