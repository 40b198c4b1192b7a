// The application's side of the animation: play modes, the speed menu and the store popup (see
// dyna_play.h).
#include "apps/dyna/dyna_play.h"

#include "apps/dyna/dyna_mem.h"
#include "apps/dyna/dyna_profile.h"
#include "apps/dyna/dyna_run.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "engines/graph/screen/dyna_frames.h"
#include "engines/graph/table/gtable_screen.h"
#include "number/number_forms.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kMenuMask = 0xC7;
constexpr int32_t kShiftFamily = 5;
constexpr int16_t kLabelStore = 69;
constexpr int32_t kCmdStore = 5;

constexpr int32_t kMsgDynamicSetting = 175;
constexpr int32_t kRowHeight = 24;

// Store popup lines.
constexpr int32_t kMsgStoreIn = 5;
constexpr int32_t kMsgDynamicMemory = 17;
constexpr int32_t kMsgBlank = 18;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr PopupSize kStorePopup = 5;

// Filled afresh each time dyna_speed_menu is entered and registered by its address.
FkeyMenu g_menu;

// The store can be played again unless the last play came from the item D_MEMG.
bool plays_store(const uint8_t* store, int mode) {
    // Once the mode is one of the three item modes, dyna_play picks its next mode from those modes
    // too, so the answer stays the same for the rest of that call.
    return store != nullptr && mode != DYNA_PLAY_ITEM && mode != DYNA_PLAY_ITEM_AGAIN &&
           mode != DYNA_PLAY_ITEM_PAUSED;
}

void draw_menu_screen(const DynaLetters& letters, const DynaCond& cond) {
    disp_fill_content(COLOR_WHITE);
    dyna_title_row_draw(letters);
    (void)text_draw_msg(-1, kMsgDynamicSetting, 0, kRowHeight, 0, COLOR_BLACK);
    const uint8_t letter[2] = {dyna_letter_code(cond.letter), 0};
    text_locate(0, 2);
    text_print(letter, COLOR_RED);
    const BcdNumber values[3] = {cond.start, cond.end, cond.pitch};
    graph_range_draw_lines(0, values);
}

}  // namespace

void dyna_store_popup(uint8_t* store, const DynaCond& cond) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kStorePopup, nullptr);
    popup_print_msg(kMsgStoreIn, kStorePopup, 1, 1);
    popup_print_msg(kMsgDynamicMemory, kStorePopup, 1, 2);
    popup_print_msg(kMsgBlank, kStorePopup, 1, 3);
    popup_print_msg(kMsgYes, kStorePopup, 1, 4);
    popup_print_msg(kMsgNo, kStorePopup, 1, 5);
    const int yes = popup_wait_yes_no();
    // The popup is closed and the print state restored before anything is stored, so a Memory
    // ERROR box is raised after the popup has gone.
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (yes == 1 && dyna_store(store, cond) != 0) (void)err_raise(CALC_ERR_MEMORY);
}

// The two keepers are made before the mask and menu 0 are replaced, and they give the caller's
// back on return. Each pass draws the whole screen again, which also repairs it after the store
// popup.
int dyna_speed_menu(const DynaLetters& letters, DynaCond& cond, uint8_t* store) {
    const FkeyScreenKeep screen_keep;
    key_mask = kMenuMask;
    const FkeyMenusKept menus_kept(0, 0);
    fkey_build_family(FKEY_FAMILY_SHIFT, kShiftFamily);
    g_menu = dyna_speed_keys_menu(kLabelStore, kCmdStore);
    fkey_register_menu(0, &g_menu);
    fkey_open_level(0);
    int result = 0;
    for (;;) {
        draw_menu_screen(letters, cond);
        fkey_draw_bar();
        KeyCode key = 0;
        (void)key_wait(&key);
        // The menu's F1..F4 commands are the speed values themselves, so the key is stored as the
        // speed without a table. STORE is command 5, just past this range.
        if (key >= DYNA_SPEED_STOP_GO && key <= DYNA_SPEED_FAST) {
            cond.speed = static_cast<uint16_t>(key);
            // A new speed also restarts the frame and cycle counts. EXE below plays again too, but
            // leaves speed and counts as they are.
            cond.frame = 0;
            cond.cycles = 0;
            (void)dyna_cond_write(cond);
            result = 0;
            break;
        }
        if (key == kCmdStore) {
            dyna_store_popup(store, cond);
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            result = 0;
            break;
        }
        if (key == KEY_CTRL_EXIT) {
            result = DYNA_PLAY_EXIT;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = DYNA_PLAY_QUIT;
            break;
        }
        if (key == KEY_CTRL_GRAPH_TABLE) {
            // The value equals DYNA_PLAY_FAILED (-11). The two stay apart because dyna_play tests
            // the result of the drawing and that of this menu separately.
            result = DYNA_MENU_PAUSED;
            break;
        }
    }
    fkey_close_level();
    return result;
}

int dyna_play(int mode, DynaCond& cond, int count, const DynaLetters& letters) {
    uint8_t* const store = dyna_frame_store;
    for (;;) {
        const int drawn = dyna_graph_draw(kDynaAppProfile, cond, mode, count, store);
        // The standard status-bar colours again after the played frames.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        if (drawn == DYNA_PLAY_QUIT || drawn == DYNA_PLAY_FAILED) return drawn;
        // A result other than 0 or EXIT draws again at once in the same mode, without the menu.
        if (drawn != 0 && drawn != DYNA_PLAY_EXIT) continue;
        const int chosen = dyna_speed_menu(letters, cond, store);
        if (chosen == DYNA_PLAY_EXIT || chosen == DYNA_PLAY_QUIT) return chosen;
        const bool again = plays_store(store, mode);
        if (chosen == 0) {
            // After a build in mode 1 with a store present, EXE gives DYNA_PLAY_STORE, so the
            // frames are played and not computed a second time.
            mode = again ? DYNA_PLAY_STORE : DYNA_PLAY_ITEM_AGAIN;
        } else if (chosen == DYNA_MENU_PAUSED) {
            mode = again ? DYNA_PLAY_STORE_PAUSED : DYNA_PLAY_ITEM_PAUSED;
        }
    }
}
