// The Python application's entry in the main menu: resets the console, then the script list
// (the storage memory's file browser over .py files) with RUN, OPEN, NEW and SHELL, until the
// list is left.
#pragma once

#include <cstdint>
#include <string>

void pyapp_app_entry(int mode, uint16_t sub_index);

// The script name (the last part of a storage path, ".py" added when add_extension).
std::string pyapp_name_of_path(const std::string& path, bool add_extension);
