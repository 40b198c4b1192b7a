// The stored language choice (see language_choice.h).
#include "sysui/language_choice.h"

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

void app_language_index_store(int32_t index) {
    language_index = index;
}
