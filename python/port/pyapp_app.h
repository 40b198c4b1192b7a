// The Python application's entry in the main menu: resets the console, then the script list
// (the storage memory's file browser over .py files; in examination mode the Program
// application's list of the "@PYTHON" items) with RUN, OPEN, NEW and SHELL, until the list is
// left.
#pragma once

#include <cstdint>
#include <string>

// The list of script items in examination mode: the command that ended it (30004 EXE, 390 NEW,
// 945 OPEN, 947 RUN, 948 SHELL) and the chosen item's name (9 bytes; empty for none).
using PyAppItemListFn = int32_t (*)(char* name);

// The application's entry. The script items of examination mode are chosen in item_list, which
// the application manager passes (the Program application's list); without one the application
// falls back to the storage memory's browser. The manager registers pyapp_app_exit as the exit
// routine before it calls the entry. The script list is left only through MENU (EXIT and QUIT
// show it again); the entry returns only after the fatal-error exit. It has then run its own
// exit; the manager takes the exit routine back, so it finds nothing to return to (an ended
// entry leaves the main menu with no way back to it).
void pyapp_app_entry(int mode, uint16_t sub_index, PyAppItemListFn item_list = nullptr);

// The fatal-error exit: no room for a buffer of the application or for the interpreter's heap,
// or a Python exception raised with no frame to catch it. Empties the clipboard, shows the box
// " Fatal ERROR / Python app will / be terminated. / Press:[EXIT]" until EXIT, AC, QUIT, left or
// right, then ends the application: it unwinds to pyapp_app_entry, which returns. Outside the
// entry (the interpreter run alone) it aborts at once.
[[noreturn]] void pyapp_fatal_error();

// The script name (the last part of a storage path, ".py" added when add_extension).
std::string pyapp_name_of_path(const std::string& path, bool add_extension);

// The name screen of a new script in examination mode: up to 5 digits or letters a to z; EXE
// creates "name.py" (empty) and answers 30004 with it in *name, EXIT and QUIT answer their code.
int32_t pyapp_new_name_dialog(std::string* name);
// The name screen of "save as": up to 8 digits or letters (5 digits or letters a to z in
// examination mode; F5 switches the case outside it); a name that exists is written over only
// when the overwrite question says yes. KEY_CTRL_EXE with "name.py" in *name, else KEY_CTRL_EXIT.
int32_t pyapp_save_as_dialog(std::string* name);

// The export of the script items of "@PYTHON" for the desktop's developer menu: each item's
// name and bytes (length word, text, padding) go to dump, which writes them on the PC (the
// desktop's main-memory dump). Calculator thread; answers the number of items handed over
// (0 without the folder).
using PyAppDumpFn = void (*)(const char* name, const uint8_t* bytes, uint32_t count);
int32_t pyapp_export_mcs_scripts(PyAppDumpFn dump);

// The exit of the application, which the application manager calls when another application
// takes over (MENU): a changed script still open in the editor is offered for saving ("Save
// this file?" without cancel), then the shell's history is freed and the current folder
// cleared.
void pyapp_app_exit();
