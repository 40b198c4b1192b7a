// Moves the settings that "SysRAM.mem" keeps between the shell's record (settings_files.h) and
// the calculator's (appmgr/startup.h). Call it only while the calculator thread is not running
// or is inside its start (restore_saved_state), since both records are plain globals.
#pragma once

#include "shell/settings_files.h"

// The file's values into the calculator's settings.
void shell_settings_to_calc(const SysRamSettings& settings);
// The calculator's settings and current message language as the file keeps them.
SysRamSettings shell_settings_from_calc();
