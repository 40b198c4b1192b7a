// The system interface's hooks in the base layer, main memory's items and the number formatter.
#include "sysui/sysui_hooks.h"

#include <span>

#include "base/key_queue.h"
#include "eval/format_number.h"
#include "eval/format_text.h"
#include "storage/app_folders.h"
#include "storage/files/picture_file.h"
#include "storage/storage_hooks.h"
#include "sysui/busy_indicator.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"

namespace {

// The number formatter's message texts come from the message tables above it.
bool formatter_message(int32_t n, std::span<char> out) {
    MessageText message;
    if (msg_get_text(n, &message) == nullptr) return false;
    fmt_copy_text(out,
                  fmt_text_view(reinterpret_cast<const char*>(message.text), sizeof message.text));
    return true;
}

// The SHIFT menus of the calculation application (word 1) and the Program application (word 14)
// show items that depend on the graph work records, so they are built again when those go.
void graph_menus_rebuild() {
    constexpr int16_t SHIFT_WORD_RUNMAT = 1;
    constexpr int16_t SHIFT_WORD_PROGRAM = 14;
    const auto current_is = key_queue_hooks().current_is;
    if (current_is == nullptr) return;
    if (current_is(FOLDER_RUNMAT) != 0) {
        fkey_build_family(FKEY_FAMILY_SHIFT, SHIFT_WORD_RUNMAT);
    } else if (current_is(FOLDER_PROG) != 0) {
        fkey_build_family(FKEY_FAMILY_SHIFT, SHIFT_WORD_PROGRAM);
    }
}

}  // namespace

void sysui_install_hooks() {
    busy_indicator_install();
    // The function-key bar draws its labels from the generated pictures.
    msg_show_generated_label_pictures();
    fmt_set_message_lookup(formatter_message);
    static const StorageUiHooks storage_ui{err_raise, graph_menus_rebuild};
    storage_set_ui_hooks(&storage_ui);
}
