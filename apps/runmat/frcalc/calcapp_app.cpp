// The French model's calculation application (see calcapp_app.h).
#include "apps/runmat/frcalc/calcapp_app.h"

#include "apps/runmat/runmat_documents.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"

namespace {

// OPTN, VARS, PRGM and the SHIFT and ALPHA menus off; OPTN still reaches the editor.
constexpr KeyMask kEditorKeyMask = 0x67;

// The settings forced while the application runs.
struct SavedSettings {
    uint8_t linear_input;     // 83
    uint8_t base_n_mode;      // 23
    uint8_t fraction_result;  // 87
    uint8_t func_type;        // 24
    bool kept;                // the user's settings are here, still to be put back
};
SavedSettings saved{};

// Puts the user's settings back, once: leaving for another application runs it through the exit
// routine before the application's frames are unwound, possibly much later (when the next
// application starts on the child area), by which time the settings belong to another one.
void settings_put_back() {
    if (!saved.kept) return;
    saved.kept = false;
    system_state.linear_input = saved.linear_input;
    system_state.base_n_mode = saved.base_n_mode;
    system_state.fraction_result = saved.fraction_result;
    system_state.func_type = saved.func_type;
}

// The calculator stopping (the window closes) or restarting unwinds the application without its
// exit routine: the user's settings come back all the same, before main memory is written. An
// entry that returns dismisses it: the settings then stay forced until the exit routine runs.
class SettingsPutBackOnUnwind {
  public:
    SettingsPutBackOnUnwind() = default;
    ~SettingsPutBackOnUnwind() {
        if (armed_) settings_put_back();
    }
    SettingsPutBackOnUnwind(const SettingsPutBackOnUnwind&) = delete;
    SettingsPutBackOnUnwind& operator=(const SettingsPutBackOnUnwind&) = delete;
    void dismiss() { armed_ = false; }

  private:
    bool armed_ = true;
};

// The status indicators while the Memory ERROR box stands: the application's own set.
constexpr uint32_t kIndicatorsNoHistory = 0x37B;
constexpr int kStatusWordSet = 3;  // status_flags_op: the word := value

const FkeyMenu kBaseMenu = {{{56, FKEY_KIND_OPEN_MENU, 1}}};

// True when the history exists; it is then the current item (folder "@RUNMAT", kind 254).
bool history_made_current() {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_RUNMAT, "RUN2D1", size) == MCS_OK;
}

}  // namespace

int calcapp_editor() {
    fkey_reset_menus();
    const int first = linedoc_open("RUN2D1");
    linedoc_state.modified = 1;
    fkey_register_menu(0, &kBaseMenu);
    const FkeyMenu* run_menus = linedoc_runmat_menus();
    for (int32_t id = 1; id < 7; ++id) fkey_register_menu(id, &run_menus[id]);
    key_mask = kEditorKeyMask;
    fkey_push_base_menu(0);
    (void)linedoc_editor_loop(first, &runmat_linedoc_host());
    key_mask = 0;
    return 1;
}

void calcapp_exit() {
    settings_put_back();
    system_state.manual_simplify = 0;
}

int calcapp_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    graph_work_areas_take();
    saved = {system_state.linear_input, system_state.base_n_mode, system_state.fraction_result,
             system_state.func_type, true};
    SettingsPutBackOnUnwind put_back;
    system_state.linear_input = 0;
    system_state.fraction_result = 0;
    system_state.base_n_mode = 0;
    system_state.func_type = 0;
    for (;;) {
        if (history_made_current() || mcs_free_room() > CALCAPP_MIN_FREE) {
            (void)calcapp_editor();
            continue;
        }
        (void)status_flags_op(kIndicatorsNoHistory, nullptr, nullptr, kStatusWordSet);
        status_dirty = 1;
        (void)err_raise(CALC_ERR_MEMORY);
        put_back.dismiss();
        return 0;
    }
}
