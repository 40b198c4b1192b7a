// The stored language choice (see language_choice.h).
#include "sysui/language_choice.h"

#include <cstring>

#include "sysui/messages.h"

namespace {

// The message language index as stored ("Lang"); applied by app_language_set.
int32_t language_index = 0;

}  // namespace

void app_language_set(int flag) {
    if (flag == 0) {
        if (language_index >= MSG_LANGUAGE_COUNT) {
            // The model's default, as the message tables choose it.
            msg_init_default_language();
            language_index = msg_current_language();
        }
        if (language_index >= 0) msg_select_language(language_index);
        msg_language_file_choice() = MsgFileChoice{{}, 0, MSG_NO_FILE};
        return;
    }
    int32_t label_set = msg_current_label_set();
    if (label_set >= MSG_LABEL_SET_COUNT || label_set < 0) label_set = 0;
    msg_select_label_set(label_set);
    msg_label_file_choice() = MsgFileChoice{{}, 0, MSG_NO_FILE};
}

const LanguageRecord* app_language_table(int32_t index, int flag) {
    if (flag == 0) {
        return index >= 0 && index < MSG_LANGUAGE_COUNT ? msg_builtin_record(0, index) : nullptr;
    }
    // Label sets from 3 on are language files: they have no record.
    return index >= 0 && index < MSG_LABEL_SET_COUNT ? msg_builtin_record(1, index) : nullptr;
}

const uint8_t* app_language_name(int32_t index, int flag, uint16_t* code_page) {
    static uint8_t name[MSG_TEXT_SIZE];
    std::memset(name, 0, sizeof name);
    *code_page = 0;
    const LanguageRecord* record = app_language_table(index, flag);
    const uint8_t* text = nullptr;
    uint32_t page = 0;
    if (flag != 0 && record == nullptr) {
        // A language file: its name as the file gives it.
        if (index >= MSG_LABEL_SET_COUNT && msg_language_file_name(&page, index, name) != 0) {
            *code_page = static_cast<uint16_t>(page);
        }
        return name;
    }
    if (record == nullptr) return name;
    if (flag != 0) {
        if (msg_lookup_in_record(record, 0, &page, &text) == 0 || text == nullptr) return name;
        page = record->code_page;
    } else if (msg_lookup_in_record(record, 1, &page, &text) == 0 || text == nullptr ||
               (page != 0 && page != 932 && page != 936)) {
        // The own name is shown only in a code page the screens can draw.
        if (msg_lookup_in_record(record, 0, &page, &text) == 0 || text == nullptr) return name;
    }
    std::strncpy(reinterpret_cast<char*>(name), reinterpret_cast<const char*>(text),
                 sizeof name - 1);
    *code_page = static_cast<uint16_t>(page);
    return name;
}

void app_language_current(int32_t* index, uint8_t* text, uint16_t* code_page, int flag) {
    *index = flag == 0 ? msg_current_language() : msg_current_label_set();
    const uint8_t* name = app_language_name(*index, flag, code_page);
    std::memcpy(text, name, MSG_TEXT_SIZE);
}

void app_language_index_store(int32_t index) {
    language_index = index;
}
