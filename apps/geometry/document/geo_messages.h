// The Geometry application's own messages: every text it shows (menu entries, status prompts,
// headings, input prompts, message-box lines, measurement labels) is a numbered Geometry
// message 0 .. 382, looked up in the table of the system's current message language and, where
// that table has no text for the number, in the English one. The tables are data files of this
// folder (geo_messages_<code>.tsv in the form of the system's message tables), one per language
// of the calculator; Chinese texts are GB2312 (code page 936), the others calculator text.
//
// Lookups never fail: a number outside 0 .. 382, no language selected, or a number no table has
// gives the empty text with code page 0. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/messages.h"

constexpr int32_t GEO_MSG_FIRST = 0;
constexpr int32_t GEO_MSG_LAST = 382;
constexpr int32_t GEO_MSG_COUNT = GEO_MSG_LAST + 1;
// The longest text a lookup copies; a longer one gives the message-error text.
constexpr int32_t GEO_MSG_TEXT_LIMIT = 84;

// Message numbers the document and view use by name.
enum GeoMessage : int32_t {
    GEO_MSG_PRESS_EXIT = 2,
    GEO_MSG_BLANK_LINE = 9,
    GEO_MSG_INVALID = 261,
    GEO_MSG_MEASUREMENT = 262,
};

// Message n in the current language (English where the language has none) into out; answers
// out's text.
uint8_t* geo_msg_text(int32_t number, MessageText* out);
// The text (possibly none) and code page of message n in the current language's table, falling
// back to English: 1 with the text, 0 when there is none to be had.
int geo_msg_language_table(int32_t number, const uint8_t** text, uint32_t* code_page);
// The same in the English table alone: 0 outside its range.
int geo_msg_fallback_english(int32_t number, const uint8_t** text, uint32_t* code_page);
// The Geometry language record of a language index 0 .. 6 (English for any other index).
const LanguageRecord* geo_msg_record(int32_t language);
