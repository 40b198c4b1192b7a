// The window's texts in seven languages (see shell_texts.h), embedded at build time from
// texts/shell_texts_<code>.tsv; each table is parsed on its first lookup.
#include "shell/shell_texts.h"

#include <array>
#include <mutex>

#include "sysui/messages.h"

MSG_EMBEDDED_TSV(shell_text_en);
MSG_EMBEDDED_TSV(shell_text_fr);
MSG_EMBEDDED_TSV(shell_text_de);
MSG_EMBEDDED_TSV(shell_text_es);
MSG_EMBEDDED_TSV(shell_text_pt);
MSG_EMBEDDED_TSV(shell_text_it);
MSG_EMBEDDED_TSV(shell_text_zh);

namespace {

std::array<std::array<uint32_t, SHELL_TEXT_COUNT>, SHELL_LANGUAGE_COUNT> offsets;

// In ShellLanguage order.
std::array<MsgTable, SHELL_LANGUAGE_COUNT> tables = {{
    MSG_EMBEDDED_TABLE(shell_text_en, offsets[0].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_fr, offsets[1].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_de, offsets[2].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_es, offsets[3].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_pt, offsets[4].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_it, offsets[5].data(), SHELL_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(shell_text_zh, offsets[6].data(), SHELL_TEXT_COUNT),
}};

// The window thread and the start-up code both ask; the first lookup parses.
std::mutex tables_lock;

constexpr std::string_view OWN_NAMES[SHELL_LANGUAGE_COUNT] = {
    "English",        "Fran\u00E7ais", "Deutsch",      "Espa\u00F1ol",
    "Portugu\u00EAs", "Italiano",      "\u4E2D\u6587",
};

}  // namespace

ShellLanguage shell_language_valid(int32_t stored) {
    return stored >= 0 && stored < SHELL_LANGUAGE_COUNT ? static_cast<ShellLanguage>(stored)
                                                        : SHELL_LANG_ENGLISH;
}

std::string shell_text_raw(ShellTextId id, int32_t language) {
    if (id < 0 || id >= SHELL_TEXT_COUNT || language < 0 || language >= SHELL_LANGUAGE_COUNT) {
        return {};
    }
    const std::lock_guard<std::mutex> hold(tables_lock);
    const uint8_t* text = msg_table_text(tables[static_cast<size_t>(language)], id);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

std::string shell_text(ShellTextId id, int32_t language, std::string_view first,
                       std::string_view second) {
    std::string text = shell_text_raw(id, shell_language_valid(language));
    if (text.empty()) text = shell_text_raw(id, SHELL_LANG_ENGLISH);
    // One pass over the text: a mark inside an insert (a path may hold "{2}") stays as it is.
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 3, "{1}") == 0) {
            out += first;
            at += 3;
        } else if (text.compare(at, 3, "{2}") == 0) {
            out += second;
            at += 3;
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string_view shell_language_own_name(int32_t language) {
    return OWN_NAMES[shell_language_valid(language)];
}
