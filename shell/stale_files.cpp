// Removing the temporaries of a killed run (see stale_files.h).
#include "shell/stale_files.h"

#include "platform/profile.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "storage/files/fls_file.h"

int shell_remove_stale_temporaries(const std::filesystem::path& user_folder) {
    if (user_folder.empty()) return 0;
    const std::filesystem::path flash = user_folder / SHELL_FLASH_FOLDER;
    const std::filesystem::path backup = user_folder / SHELL_BACKUP_FOLDER;
    int removed = fls_remove_stale_temporaries(flash);
    // The main-memory image is written through the storage layer with BackupUserData as root.
    removed += fls_remove_stale_temporaries(backup);
    removed += profile_remove_stale_temporaries(backup / SHELL_SYSRAM_FILE);
    removed += profile_remove_stale_temporaries(backup / SHELL_APPDATA_FILE);
    return removed;
}
