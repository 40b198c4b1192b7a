/*
 * Turns a message number into text by way of seven embedded tables, one per language. geo_msg_text
 * calls geo_msg_language_table, which takes the current language's record, checks the number
 * against its range and calls its accessor; a null answer sends the lookup on to the English
 * record. The accessors read the file-wide tables, each of which is handed its own row of offsets.
 */
#include "apps/geometry/document/geo_messages.h"

#include <array>
#include <cstring>

// The embedded tables (geo_messages_<code>.tsv).
MSG_EMBEDDED_TSV(geo_msg_en);
MSG_EMBEDDED_TSV(geo_msg_es);
MSG_EMBEDDED_TSV(geo_msg_de);
MSG_EMBEDDED_TSV(geo_msg_fr);
MSG_EMBEDDED_TSV(geo_msg_pt);
MSG_EMBEDDED_TSV(geo_msg_zh);
MSG_EMBEDDED_TSV(geo_msg_it);

namespace {

constexpr uint32_t kChineseCodePage = 936;
constexpr int32_t kNoLanguage = -1;
const char kMessageError[] = "*** message error ***";

std::array<std::array<uint32_t, GEO_MSG_COUNT>, MSG_LANGUAGE_COUNT> offsets;

// Row order matters: table_entry indexes this array by language constant, so each table must stand
// at its language's index, with the offsets row of the same index.
std::array<MsgTable, MSG_LANGUAGE_COUNT> tables = {{
    MSG_EMBEDDED_TABLE(geo_msg_en, offsets[0].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_es, offsets[1].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_de, offsets[2].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_fr, offsets[3].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_pt, offsets[4].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_zh, offsets[5].data(), GEO_MSG_COUNT),
    MSG_EMBEDDED_TABLE(geo_msg_it, offsets[6].data(), GEO_MSG_COUNT),
}};

// One accessor per language: entry n of its table, no range check of its own.
template <int LANGUAGE>
const uint8_t* table_entry(int32_t n) {
    // The language is a template argument because a record holds a plain function taking only the
    // message number.
    return msg_table_text(tables[LANGUAGE], n);
}

constexpr LanguageRecord record(MsgTextFunction text, uint16_t version, uint32_t code_page) {
    return LanguageRecord{{'K', 'M', '3', '0', '4', 0, 0, 0},
                          0,
                          version,
                          GEO_MSG_FIRST,
                          GEO_MSG_LAST,
                          code_page,
                          text};
}

// The version words of the tables (not read by the lookup).
constexpr uint16_t kVersion = 0x0201;
constexpr uint16_t kSpanishVersion = 0x0301;

// geo_msg_record indexes this array directly, so the position of a record must equal its language
// constant.
const LanguageRecord records[MSG_LANGUAGE_COUNT] = {
    record(table_entry<MSG_LANG_ENGLISH>, kVersion, 0),
    record(table_entry<MSG_LANG_SPANISH>, kSpanishVersion, 0),
    record(table_entry<MSG_LANG_GERMAN>, kVersion, 0),
    record(table_entry<MSG_LANG_FRENCH>, kVersion, 0),
    record(table_entry<MSG_LANG_PORTUGUESE>, kVersion, 0),
    record(table_entry<MSG_LANG_CHINESE>, kVersion, kChineseCodePage),
    record(table_entry<MSG_LANG_ITALIAN>, kVersion, 0),
};

// Both ends count: 0 and 382 pass, -1 and 383 do not. The accessors rely on this test being made
// first.
bool in_range(const LanguageRecord& r, int32_t n) {
    return n >= r.first && n <= r.last;
}

}  // namespace

const LanguageRecord* geo_msg_record(int32_t language) {
    if (language < 0 || language >= MSG_LANGUAGE_COUNT) language = MSG_LANG_ENGLISH;
    return &records[language];
}

// Answers 1 for a number in range even when the English entry is null, so callers must test the
// text too.
int geo_msg_fallback_english(int32_t number, const uint8_t** text, uint32_t* code_page) {
    const LanguageRecord& english = records[MSG_LANG_ENGLISH];
    if (!in_range(english, number)) return 0;
    *text = english.text(number);
    *code_page = english.code_page;
    return 1;
}

int geo_msg_language_table(int32_t number, const uint8_t** text, uint32_t* code_page) {
    const int32_t language = msg_current_language();
    // Must come before geo_msg_record, which would turn -1 into English.
    if (language == kNoLanguage) return 0;
    const LanguageRecord& r = *geo_msg_record(language);
    if (!in_range(r, number)) return 0;
    const uint8_t* own = r.text(number);
    if (own != nullptr) {
        *text = own;
        *code_page = r.code_page;
        return 1;
    }
    return geo_msg_fallback_english(number, text, code_page);
}

uint8_t* geo_msg_text(int32_t number, MessageText* out) {
    out->code_page = 0;
    out->text[0] = 0;
    const uint8_t* text = nullptr;
    uint32_t code_page = 0;
    if (geo_msg_language_table(number, &text, &code_page) == 0 || text == nullptr) {
        return out->text;
    }
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // A text of 84 bytes is still copied, 85 with its terminator; one of 85 gives the error text,
    // with the code page left at 0.
    if (length > static_cast<size_t>(GEO_MSG_TEXT_LIMIT)) {
        std::memcpy(out->text, kMessageError, sizeof kMessageError);
        return out->text;
    }
    std::memcpy(out->text, text, length + 1);
    out->code_page = static_cast<uint16_t>(code_page);
    return out->text;
}
