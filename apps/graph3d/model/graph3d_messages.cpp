// Resolving the 3D graph's message numbers.
#include "apps/graph3d/model/graph3d_messages.h"

#include <cctype>
#include <cstring>

#include "apps/graph3d/model/graph3d_message_tables.h"
#include "base/calc_string.h"

namespace {

constexpr char kRussian[] = "Russian";
constexpr int32_t kMsgLanguageName = 0;
constexpr uint16_t kCodePageGb = 936;

// The lengths are compared first, so the loop can index both texts without meeting a terminator,
// and a longer name that merely starts the same way does not match.
bool is_russian_name() {
    MessageText name{};
    msg_get_text(kMsgLanguageName, &name);
    const char* text = reinterpret_cast<const char*>(name.text);
    if (std::strlen(text) != sizeof kRussian - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kRussian; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(kRussian[i])))
            return false;
    }
    return true;
}

}  // namespace

int graph3d_msg_table_index() {
    const int32_t language = msg_current_language();
    // The language number serves directly as the table index, so the tables must stay in the order
    // of the language numbers.
    if (language >= MSG_LANG_ENGLISH && language <= MSG_LANG_ITALIAN) return language;
    return is_russian_name() ? G3D_TABLE_RUSSIAN : 0;
}

int graph3d_msg_text(MessageText* record, Graph3dMessageId number) {
    if ((number & G3D_MSG) == 0) {
        msg_get_text(number, record);
        return 1;
    }
    const int table = graph3d_msg_table_index();
    record->code_page = table == G3D_TABLE_CHINESE ? kCodePageGb : 0;
    // The text is cleared before the row is checked, so a number past the tables leaves an empty
    // string and not the record's former content. Number 0x10002 gives row 2.
    std::memset(record->text, 0, MSG_TEXT_SIZE);
    const int32_t row = number - G3D_MSG;
    if (row < 0 || row >= G3D_MSG_ROWS) return 0;
    const uint8_t* text = graph3d_message_row(table, row);
    // Only the text falls back to English; the code page set above remains that of the current
    // table.
    if (text == nullptr || text[0] == 0) text = graph3d_message_row(0, row);
    if (text == nullptr) return 0;
    (void)str_copy_bounded(MSG_TEXT_SIZE - 1, record->text, text);
    return 0;
}

int graph3d_msg_copy(Graph3dMessageId number, uint8_t* buffer) {
    MessageText record{};
    const int system = graph3d_msg_text(&record, number);
    std::memcpy(buffer, record.text, MSG_TEXT_SIZE);
    return system;
}
