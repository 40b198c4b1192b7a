// Removing the temporaries of a killed run (see stale_files.h).
#include "shell/stale_files.h"

#include "platform/file_write.h"
#include "platform/profile.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"

int shell_remove_stale_temporaries(const std::filesystem::path& user_folder) {
    if (user_folder.empty()) return 0;
    const std::filesystem::path backup = user_folder / SHELL_BACKUP_FOLDER;
    // Every file is written through the one opener, whose copies are named alike wherever they
    // lie: the storage folders, the key logs and the developer tools' files.
    int removed = platform_remove_stale_temporaries(user_folder);
    // The settings files' copies as earlier versions named them.
    removed += profile_remove_stale_temporaries(backup / SHELL_SYSRAM_FILE);
    removed += profile_remove_stale_temporaries(backup / SHELL_APPDATA_FILE);
    return removed;
}
