// What a run that was killed while it wrote leaves in the user folder: the copies of the one
// opener every file goes through (".qel-XXXXXX.tmp", anywhere in the user folder's tree: the
// storage folders, the key logs, the developer tools' files) and those of the settings files as
// earlier versions named them (".SysRAM.mem.XXXXXX", ".ApplicationData.ini.XXXXXX"). The shell
// removes them at start, and only names this program makes.
//
// Window thread, before the calculator thread starts. Not here: the notebook work file
// (shell_folders.h), which goes at every start of the calculator thread.
#pragma once

#include <filesystem>

// Removes the stale temporaries of the user folder and every folder below it (links are not
// followed). The caller must hold the single-instance lock of that user folder: another
// copy of the program could be writing them now. Answers the number of files removed.
int shell_remove_stale_temporaries(const std::filesystem::path& user_folder);
