// The Python application's entry in the main menu: resets the console, then the script list
// (the storage memory's file browser over .py files; in examination mode the Program
// application's list of the "@PYTHON" items) with RUN, OPEN, NEW and SHELL, until the list is
// left.
#pragma once

#include <cstdint>
#include <string>

void pyapp_app_entry(int mode, uint16_t sub_index);

// The script name (the last part of a storage path, ".py" added when add_extension).
std::string pyapp_name_of_path(const std::string& path, bool add_extension);

// The list of script items in examination mode: the command that ended it (30004 EXE, 390 NEW,
// 945 OPEN, 947 RUN, 948 SHELL) and the chosen item's name (9 bytes; empty for none). The
// application manager installs the Program application's list; without it the application
// falls back to the storage memory's browser.
using PyAppItemListFn = int32_t (*)(char* name);
void pyapp_set_item_list(PyAppItemListFn list);

// The name screen of a new script in examination mode: up to 5 digits or letters a to z; EXE
// creates "name.py" (empty) and answers 30004 with it in *name, EXIT and QUIT answer their code.
int32_t pyapp_new_name_dialog(std::string* name);
