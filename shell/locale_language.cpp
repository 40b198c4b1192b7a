// The start languages from the desktop's locale.
#include "shell/locale_language.h"

#include "platform/locale.h"
#include "sysui/messages.h"

namespace {

struct CodeLanguage {
    std::string_view code;
    int32_t message;
};

constexpr CodeLanguage MESSAGE_LANGUAGES[] = {
    {"fr", MSG_LANG_FRENCH},     {"de", MSG_LANG_GERMAN},  {"es", MSG_LANG_SPANISH},
    {"pt", MSG_LANG_PORTUGUESE}, {"it", MSG_LANG_ITALIAN}, {"zh", MSG_LANG_CHINESE},
};

constexpr int32_t SHELL_ENGLISH = 0;
constexpr int32_t SHELL_FRENCH = 1;

}  // namespace

ShellLanguages shell_languages_for(std::string_view language_code) {
    ShellLanguages languages{SHELL_ENGLISH, MSG_LANG_ENGLISH};
    for (const CodeLanguage& entry : MESSAGE_LANGUAGES) {
        if (entry.code == language_code) languages.message = entry.message;
    }
    if (language_code == "fr") languages.shell = SHELL_FRENCH;
    return languages;
}

ShellLanguages shell_desktop_languages() {
    return shell_languages_for(platform_locale_language());
}
