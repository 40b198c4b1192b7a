// The languages the program starts in when no setting says otherwise: those of the desktop's
// locale. The shell's own menus and dialogs exist in English and French; the calculator's
// messages in seven languages. A stored setting always wins over these (the callers see to it).
#pragma once

#include <cstdint>
#include <string_view>

struct ShellLanguages {
    int32_t shell;    // the shell language: 0 English, 1 French
    int32_t message;  // the calculator's message language (MSG_LANG_..., sysui/messages.h)
};

// For a language code ("fr", "de", ...): French, German, Spanish, Portuguese, Italian or
// Chinese messages for "fr", "de", "es", "pt", "it", "zh"; English for anything else. The
// shell speaks French for "fr", English otherwise.
ShellLanguages shell_languages_for(std::string_view language_code);

// The same for the desktop's locale now (platform_locale_language).
ShellLanguages shell_desktop_languages();
