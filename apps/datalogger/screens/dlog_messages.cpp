// The data logger's own texts (see dlog_messages.h).
#include "apps/datalogger/screens/dlog_messages.h"

#include <array>

#include "sysui/messages.h"
#include "sysui/text.h"

extern const uint8_t dlog_msg_tsv[];
extern const uint32_t dlog_msg_tsv_size;
extern uint8_t dlog_msg_pool[];

namespace {

constexpr uint32_t kCodePageGb = 936;
constexpr int kBlack = 0;
// The last text column inside a popup (its 17 cells start at column 3).
constexpr int kLastPopupColumn = 19;
constexpr int32_t kEntries = DLOG_MSG_COUNT * MSG_LANGUAGE_COUNT;
const uint8_t kEmpty[] = {0};

std::array<uint32_t, kEntries> offsets;
// Entry MSG_LANGUAGE_COUNT n + language is text n in that language.
MsgTable table{dlog_msg_tsv, &dlog_msg_tsv_size, dlog_msg_pool, offsets.data(), kEntries};

const uint8_t* entry(int32_t n, int32_t language) {
    return msg_table_text(table, MSG_LANGUAGE_COUNT * n + language);
}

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
    const uint8_t* text = entry(n, language);
    if (text == nullptr || text[0] == 0) {
        language = MSG_LANG_ENGLISH;
        text = entry(n, language);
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
