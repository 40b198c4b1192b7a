// The data logger's own texts (see dlog_messages.h).
#include "apps/datalogger/screens/dlog_messages.h"

#include <array>

#include "sysui/messages.h"
#include "sysui/text.h"

#define DLOG_TEXT_DATA(name)               \
    extern const uint8_t name##_tsv[];     \
    extern const uint32_t name##_tsv_size; \
    extern uint8_t name##_pool[];
DLOG_TEXT_DATA(dlog_msg_en)
DLOG_TEXT_DATA(dlog_msg_es)
DLOG_TEXT_DATA(dlog_msg_de)
DLOG_TEXT_DATA(dlog_msg_fr)
DLOG_TEXT_DATA(dlog_msg_pt)
DLOG_TEXT_DATA(dlog_msg_zh)
DLOG_TEXT_DATA(dlog_msg_it)
#undef DLOG_TEXT_DATA

namespace {

constexpr uint32_t kCodePageGb = 936;
constexpr int kBlack = 0;
// The last text column inside a popup (its 17 cells start at column 3).
constexpr int kLastPopupColumn = 19;
const uint8_t kEmpty[] = {0};

std::array<std::array<uint32_t, DLOG_MSG_COUNT>, MSG_LANGUAGE_COUNT> offsets;

// By the system's language index (MsgLanguage).
std::array<MsgTable, MSG_LANGUAGE_COUNT> tables = {{
    {dlog_msg_en_tsv, &dlog_msg_en_tsv_size, dlog_msg_en_pool, offsets[0].data(), DLOG_MSG_COUNT},
    {dlog_msg_es_tsv, &dlog_msg_es_tsv_size, dlog_msg_es_pool, offsets[1].data(), DLOG_MSG_COUNT},
    {dlog_msg_de_tsv, &dlog_msg_de_tsv_size, dlog_msg_de_pool, offsets[2].data(), DLOG_MSG_COUNT},
    {dlog_msg_fr_tsv, &dlog_msg_fr_tsv_size, dlog_msg_fr_pool, offsets[3].data(), DLOG_MSG_COUNT},
    {dlog_msg_pt_tsv, &dlog_msg_pt_tsv_size, dlog_msg_pt_pool, offsets[4].data(), DLOG_MSG_COUNT},
    {dlog_msg_zh_tsv, &dlog_msg_zh_tsv_size, dlog_msg_zh_pool, offsets[5].data(), DLOG_MSG_COUNT},
    {dlog_msg_it_tsv, &dlog_msg_it_tsv_size, dlog_msg_it_pool, offsets[6].data(), DLOG_MSG_COUNT},
}};

// The cells a calculator text takes: a GB character two bytes and one cell, as the popups
// print it; every other byte one.
int cells(const uint8_t* text, uint32_t code_page) {
    int n = 0;
    for (const uint8_t* p = text; *p != 0; ++p, ++n) {
        if (code_page == kCodePageGb && *p >= 0x80 && p[1] != 0) ++p;
    }
    return n;
}

}  // namespace

const uint8_t* dlog_message(int32_t n, uint32_t& code_page) {
    code_page = 0;
    if (n < 0 || n >= DLOG_MSG_COUNT) return kEmpty;
    int32_t language = msg_current_language();
    if (language < 0 || language >= MSG_LANGUAGE_COUNT) language = MSG_LANG_ENGLISH;
    const uint8_t* text = msg_table_text(tables[static_cast<size_t>(language)], n);
    if (text == nullptr || text[0] == 0) {
        language = MSG_LANG_ENGLISH;
        text = msg_table_text(tables[MSG_LANG_ENGLISH], n);
    }
    if (text == nullptr) return kEmpty;
    if (language == MSG_LANG_CHINESE) code_page = kCodePageGb;
    return text;
}

void dlog_message_at(int32_t n, int column, int line) {
    uint32_t code_page = 0;
    const uint8_t* text = dlog_message(n, code_page);
    const int last = column + cells(text, code_page) - 1;
    if (last > kLastPopupColumn) column -= last - kLastPopupColumn;
    (void)msg_select_codepage(code_page);
    text_cursor_goto(column, line);
    text_print(text, kBlack);
    (void)msg_select_codepage(0);
}
