// The language the desktop asks programs to speak, from the environment as POSIX and GNU
// programs read it. No toolkit; any thread.
#pragma once

#include <string>
#include <string_view>

// The language code ("fr" of "fr_FR.UTF-8", "pt" of "pt_BR") of the locale for message texts:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; when that locale is not
// "C" or "POSIX", GNU's LANGUAGE list (its first entry) goes before it. Empty when nothing says.
std::string platform_locale_language();

// The language code of a locale name: the letters before '_', '.', '@' or ':', in lower case.
// Empty for "C", "POSIX", "C.UTF-8" and for names that do not begin with two or three letters.
std::string platform_language_of_locale(std::string_view name);
