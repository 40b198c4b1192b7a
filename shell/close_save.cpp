// The close path of a failed main-memory save (see close_save.h).
#include "shell/close_save.h"

#include "storage/files/fls_types.h"

int32_t shell_close_save(int32_t result, const std::function<bool()>& ask_retry,
                         const std::function<int32_t()>& save_again) {
    while (result != 0 && ask_retry()) result = save_again();
    return result;
}

int32_t shell_kept_result(int32_t result, bool folders_writable) {
    return result == 0 && !folders_writable ? FLS_ERR_ACCESS : result;
}

std::string shell_memory_not_saved_text(int language, const std::filesystem::path& folder) {
    const std::string name = folder.empty() ? std::string("(none)") : folder.string();
    if (language == 0) {
        return "The calculator's memory could not be saved in " + name +
               " (the disk may be full, or the folder read-only). Retry once it can be written, or "
               "close anyway: the memory saved last time stays, and what changed since is lost.";
    }
    return "La m\xC3\xA9moire de la calculatrice n'a pas pu \xC3\xAA"
           "tre enregistr\xC3\xA9"
           "e dans " +
           name +
           " (le disque est peut-\xC3\xAA"
           "tre plein, ou le dossier en lecture seule). R\xC3\xA9"
           "essayez quand il pourra \xC3\xAA"
           "tre \xC3\xA9"
           "crit, ou fermez quand m\xC3\xAAme : la m\xC3\xA9moire "
           "enregistr\xC3\xA9"
           "e la derni\xC3\xA8re fois reste, les changements depuis sont perdus.";
}

std::string shell_memory_retry_label(int language) {
    return language == 0 ? "Retry"
                         : "R\xC3\xA9"
                           "essayer";
}

std::string shell_memory_close_label(int language) {
    return language == 0 ? "Close anyway" : "Fermer quand m\xC3\xAAme";
}
