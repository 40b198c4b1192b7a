// The start-up's own texts (see startup_texts.h), each table parsed on its first lookup.
#include "appmgr/startup_texts.h"

#include <array>

#include "base/calc_string.h"

MSG_EMBEDDED_TSV(startup_text_en);
MSG_EMBEDDED_TSV(startup_text_es);
MSG_EMBEDDED_TSV(startup_text_de);
MSG_EMBEDDED_TSV(startup_text_fr);
MSG_EMBEDDED_TSV(startup_text_pt);
MSG_EMBEDDED_TSV(startup_text_zh);
MSG_EMBEDDED_TSV(startup_text_it);

namespace {

// One row per language, which that language's table below points into, so the rows must last as
// long as the tables and keep the same language order.
std::array<std::array<uint32_t, STARTUP_TEXT_COUNT>, MSG_LANGUAGE_COUNT> offsets;

// In MsgLanguage order.
std::array<MsgTable, MSG_LANGUAGE_COUNT> tables = {{
    MSG_EMBEDDED_TABLE(startup_text_en, offsets[0].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_es, offsets[1].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_de, offsets[2].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_fr, offsets[3].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_pt, offsets[4].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_zh, offsets[5].data(), STARTUP_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(startup_text_it, offsets[6].data(), STARTUP_TEXT_COUNT),
}};

}  // namespace

MessageText startup_text_in(int32_t language, StartupText n) {
    MessageText record{};
    // Both values are checked before the language is used as an array index. Text numbers 1 to 3
    // pass; 0 and 4 (STARTUP_TEXT_COUNT) give the empty record.
    if (language < 0 || language >= MSG_LANGUAGE_COUNT || n <= 0 || n >= STARTUP_TEXT_COUNT) {
        return record;
    }
    const uint8_t* text = msg_table_text(tables[static_cast<size_t>(language)], n);
    if (text == nullptr) return record;
    // The texts are in the code page of the language's own messages.
    const LanguageRecord* messages = msg_builtin_record(0, language);
    // Without a built-in record for the language the text is still returned, with code page 0.
    record.code_page = messages != nullptr ? static_cast<uint16_t>(messages->code_page) : 0;
    str_copy_bounded(MSG_TEXT_SIZE - 1, record.text, text);
    return record;
}

MessageText startup_text(StartupText n) {
    const MessageText own = startup_text_in(msg_current_language(), n);
    // An empty first byte means the language has no such text. The whole English record is then
    // returned, so text and code page stay matched; a number outside the table comes back empty
    // from both lookups.
    return own.text[0] != 0 ? own : startup_text_in(MSG_LANG_ENGLISH, n);
}
