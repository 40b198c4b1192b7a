// The languages the program starts in when no setting says otherwise: those of the regional
// model when the command line names one, else those of the desktop's locale. The shell's own
// texts (shell_texts.h) and the calculator's messages both exist in seven languages. A stored
// setting always wins over these (the callers see to it).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct ShellLanguages {
    int32_t shell;  // the shell language (ShellLanguage, shell_texts.h)
    // The calculator's message language (MSG_LANG_..., sysui/messages.h), or -1: the regional
    // model's own default, which the calculator chooses at start-up.
    int32_t message;
};

// For a language code ("fr", "de", ...): French, German, Spanish, Portuguese, Italian or
// Chinese for "fr", "de", "es", "pt", "it", "zh", for the shell and the messages alike; English
// for anything else.
ShellLanguages shell_languages_for(std::string_view language_code);

// The same for the desktop's locale now (platform_locale_language).
ShellLanguages shell_desktop_languages();

// The start languages: with a model from --model (a ModelRegion value), the model's (the shell
// Chinese on the China model, French on the France model, English on the others; the messages
// -1); without one, the desktop's.
ShellLanguages shell_start_languages(const std::optional<int32_t>& model);
