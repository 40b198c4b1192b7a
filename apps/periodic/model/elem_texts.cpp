// The periodic table's message tables (see elem_texts.h).
#include "apps/periodic/model/elem_texts.h"

#include <array>
#include <cstring>

MSG_EMBEDDED_TSV(elem_en);
MSG_EMBEDDED_TSV(elem_es);
MSG_EMBEDDED_TSV(elem_de);
MSG_EMBEDDED_TSV(elem_fr);
MSG_EMBEDDED_TSV(elem_pt);
MSG_EMBEDDED_TSV(elem_zh);
MSG_EMBEDDED_TSV(elem_it);

namespace {

constexpr uint16_t kCodePageGb = 936;

// The offsets of every table's entries.
std::array<std::array<uint32_t, ELEM_MSG_COUNT>, MSG_LANGUAGE_COUNT> table_offsets;

// By the system's language index (MsgLanguage).
std::array<MsgTable, MSG_LANGUAGE_COUNT> tables = {{
    MSG_EMBEDDED_TABLE(elem_en, table_offsets[0].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_es, table_offsets[1].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_de, table_offsets[2].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_fr, table_offsets[3].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_pt, table_offsets[4].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_zh, table_offsets[5].data(), ELEM_MSG_COUNT),
    MSG_EMBEDDED_TABLE(elem_it, table_offsets[6].data(), ELEM_MSG_COUNT),
}};

const uint8_t* table_text(int32_t language, int32_t n) {
    return msg_table_text(tables[static_cast<size_t>(language)], n);
}

template <int32_t Language>
const uint8_t* text_of(int32_t n) {
    return table_text(Language, n);
}

// The language records of the add-in, in the system's form: model "KM304", the version word
// 0x01030000 as its two halves, messages 0 to 649, the code page and the table's text function.
constexpr LanguageRecord record(MsgTextFunction text, uint32_t code_page) {
    return LanguageRecord{{'K', 'M', '3', '0', '4'}, 0x0103,    0x0000, 0,
                          ELEM_MSG_COUNT - 1,        code_page, text};
}
const LanguageRecord kRecords[MSG_LANGUAGE_COUNT] = {
    record(text_of<MSG_LANG_ENGLISH>, 0),    record(text_of<MSG_LANG_SPANISH>, 0),
    record(text_of<MSG_LANG_GERMAN>, 0),     record(text_of<MSG_LANG_FRENCH>, 0),
    record(text_of<MSG_LANG_PORTUGUESE>, 0), record(text_of<MSG_LANG_CHINESE>, kCodePageGb),
    record(text_of<MSG_LANG_ITALIAN>, 0),
};

// The record of the system's current language: its own table, English for a language without
// one, none while no language is selected. The system's message languages are the seven of
// MsgLanguage, so the add-in carries no tables beyond them: any other index reads English.
const LanguageRecord* current_record() {
    const int32_t language = msg_current_language();
    if (language < 0) return nullptr;
    if (language >= MSG_LANGUAGE_COUNT) return &kRecords[MSG_LANG_ENGLISH];
    return &kRecords[language];
}

constexpr char kMessageError[] = "*** message error ***";

}  // namespace

int elem_msg_table(uint32_t* code_page, int32_t n, const uint8_t** text) {
    const LanguageRecord* record = current_record();
    *code_page = 0;
    *text = nullptr;
    if (record == nullptr || n < 0 || n >= ELEM_MSG_COUNT) return 0;
    if (msg_lookup_in_record(record, n, code_page, text) == 0) {
        *code_page = 0;
        (void)msg_lookup_in_record(&kRecords[MSG_LANG_ENGLISH], n, code_page, text);
    }
    return 1;
}

uint8_t* elem_msg_text(int32_t n, MessageText* out) {
    out->code_page = 0;
    out->text[0] = 0;
    uint32_t code_page = 0;
    const uint8_t* text = nullptr;
    if (elem_msg_table(&code_page, n, &text) == 0 || text == nullptr) return out->text;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    if (length >= MSG_TEXT_SIZE) {
        std::memcpy(out->text, kMessageError, sizeof kMessageError);
        return out->text;
    }
    std::memcpy(out->text, text, length + 1);
    out->code_page = static_cast<uint16_t>(code_page);
    return out->text;
}

const uint8_t* elem_msg_language_text(int32_t language, int32_t n) {
    if (language < 0 || language >= MSG_LANGUAGE_COUNT || n < 0 || n >= ELEM_MSG_COUNT)
        return nullptr;
    return table_text(language, n);
}
