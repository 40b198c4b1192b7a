// The desktop's language from the locale variables.
#include "platform/locale.h"

#include <cstdlib>

namespace {

std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string platform_language_of_locale(std::string_view name) {
    std::string code;
    for (const char c : name) {
        if (c == '_' || c == '.' || c == '@' || c == ':') break;
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z')) return {};
        code.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

std::string platform_locale_language() {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = env(name);
        if (!locale.empty()) break;
    }
    const std::string from_locale = platform_language_of_locale(locale);
    // GNU gettext reads LANGUAGE only when the locale itself is not the plain C one.
    if (!from_locale.empty()) {
        const std::string first = platform_language_of_locale(env("LANGUAGE"));
        if (!first.empty()) return first;
    }
    return from_locale;
}
