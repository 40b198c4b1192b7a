// The close path of a failed main-memory save (see close_save.h).
#include "shell/close_save.h"

#include "shell/shell_texts.h"
#include "storage/files/fls_types.h"

// The order of the two tests matters: a saved result of 0 asks nothing. The number of tries has no
// limit; only a success or a refusal ends the loop.
int32_t shell_close_save(int32_t result, const std::function<bool()>& ask_retry,
                         const std::function<int32_t()>& save_again) {
    while (result != 0 && ask_retry()) result = save_again();
    return result;
}

int32_t shell_kept_result(int32_t result, bool folders_writable) {
    // A failure that already has a code keeps it; only a reported success is turned into
    // FLS_ERR_ACCESS.
    return result == 0 && !folders_writable ? FLS_ERR_ACCESS : result;
}

std::string shell_memory_not_saved_text(int language, const std::filesystem::path& folder) {
    // An empty path would leave a gap in the message, so words stand in for it.
    const std::string name =
        folder.empty() ? shell_text(SHELL_TEXT_NO_FOLDER, language) : folder.string();
    return shell_text(SHELL_TEXT_MEMORY_NOT_SAVED, language, name);
}

std::string shell_memory_retry_label(int language) {
    return shell_text(SHELL_TEXT_MEMORY_RETRY, language);
}

std::string shell_memory_close_label(int language) {
    return shell_text(SHELL_TEXT_MEMORY_CLOSE_ANYWAY, language);
}
