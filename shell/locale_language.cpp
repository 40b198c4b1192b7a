// The start languages from the command line's model or the desktop's locale.
#include "shell/locale_language.h"

#include "base/system_state.h"
#include "platform/locale.h"
#include "shell/shell_texts.h"
#include "sysui/messages.h"

namespace {

// Maps a language code to a pair of numbers, one for the shell's texts and one for the
// calculator's messages, by a linear search of a fixed table. The desktop's locale goes through
// that search, and so does a start without a model. A given model bypasses the table and settles
// the shell language by itself.
struct CodeLanguage {
    std::string_view code;
    int32_t shell;
    int32_t message;
};

constexpr CodeLanguage LANGUAGES[] = {
    {"fr", SHELL_LANG_FRENCH, MSG_LANG_FRENCH},
    {"de", SHELL_LANG_GERMAN, MSG_LANG_GERMAN},
    {"es", SHELL_LANG_SPANISH, MSG_LANG_SPANISH},
    {"pt", SHELL_LANG_PORTUGUESE, MSG_LANG_PORTUGUESE},
    {"it", SHELL_LANG_ITALIAN, MSG_LANG_ITALIAN},
    {"zh", SHELL_LANG_CHINESE, MSG_LANG_CHINESE},
};

// The calculator's own choice for the model's messages (its start-up reads -1 so).
constexpr int32_t MESSAGE_MODEL_DEFAULT = -1;

}  // namespace

ShellLanguages shell_languages_for(std::string_view language_code) {
    for (const CodeLanguage& entry : LANGUAGES) {
        // The match is exact, case included: "fr" finds French, while "FR" or "fr_FR" falls
        // through to English.
        if (entry.code == language_code) return {entry.shell, entry.message};
    }
    return {SHELL_LANG_ENGLISH, MSG_LANG_ENGLISH};
}

ShellLanguages shell_desktop_languages() {
    return shell_languages_for(platform_locale_language());
}

ShellLanguages shell_start_languages(const std::optional<int32_t>& model) {
    // Tests whether a model was given, not its value, so a model whose value is 0 still counts.
    if (!model) return shell_desktop_languages();
    const int32_t shell = *model == MODEL_CHINA    ? SHELL_LANG_CHINESE
                          : *model == MODEL_FRANCE ? SHELL_LANG_FRENCH
                                                   : SHELL_LANG_ENGLISH;
    return {shell, MESSAGE_MODEL_DEFAULT};
}
