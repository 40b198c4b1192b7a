// The System Manager menu, the OS-update wait and the conventions every System screen follows.
#include "appmgr/sysapps/system/system_app.h"

#include <cstring>

#include "appmgr/builtin_pictures.h"
#include "appmgr/sysapps/link/link_app.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "storage/mcs_items.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs the two-page System Manager menu and supplies the entry, exit, drawing and question helpers
// for settings screens. The entry function registers both menus once, then loops: draw the page,
// wait for a key, and hand the code to a screen that returns here when it is done. A page key
// changes only a local page number; the next pass redraws and moves the function-key level to the
// matching menu. A screen calls system_screen_enter before drawing and system_screen_leave on its
// way out, because the key mask, menu table and level are shared by all of them.
constexpr KeyMask SYSTEM_KEY_MASK = 0xE7;
constexpr int32_t ERR_EXAM_MODE = 95;
constexpr int32_t ERR_RECEIVE = 12;
// 3599 steps of 100 ms give up after about 359.9 seconds, just under six minutes, plus the time
// the polling itself takes.
constexpr int OS_UPDATE_STEPS = 3599;
constexpr uint32_t OS_UPDATE_STEP_MS = 100;
constexpr int32_t MSG_TERMINATED_1 = 374, MSG_TERMINATED_2 = 375, MSG_TERMINATED_3 = 376;
constexpr int32_t HIGHLIGHT_WIDTH = 377;

// The menu keys deliver these values as key codes, so each must stay distinct from the others for
// the switch in system_app_entry.
enum SystemCode : int32_t {
    CODE_DISPLAY = 1,
    CODE_POWER = 2,
    CODE_LANGUAGE = 3,
    CODE_VERSION = 4,
    CODE_RESET = 5,
    CODE_BATTERY = 7,
    CODE_USER_NAME = 8,
    CODE_OS_UPDATE = 9,
    CODE_PAGE_2 = 10,
    CODE_PAGE_1 = 11,
};

// Labels and codes are paired by slot: slot 0 shows label 512 and gives CODE_DISPLAY. The last
// slot of each page gives the code of the other page, so the same key goes back and forth.
constexpr int16_t kPage1Labels[6] = {512, 1186, 990, 991, 992, 6};
constexpr int32_t kPage1Codes[6] = {CODE_DISPLAY, CODE_POWER, CODE_LANGUAGE,
                                    CODE_VERSION, CODE_RESET, CODE_PAGE_2};
constexpr int16_t kPage2Labels[6] = {1185, 1225, 0, 0, 1224, 6};
constexpr int32_t kPage2Codes[6] = {CODE_BATTERY,   CODE_USER_NAME, 0, 0,
                                    CODE_OS_UPDATE, CODE_PAGE_1};

// Entry 0 is the title and entry i describes slot i - 1 of the page's menu. The zeros at 3 and 4
// of page 2 match its empty slots 2 and 3, which keeps 1937 on row 5 beside CODE_OS_UPDATE in slot
// 4.
constexpr int32_t kPage1Lines[7] = {311, 917, 746, 315, 316, 317, 527};
constexpr int32_t kPage2Lines[7] = {311, 2055, 1936, 0, 0, 1937, 527};
constexpr int32_t kOsUpdateScreen[7] = {391, 0, 382, 0, 0, 0, 0};

// The OS-update wait: nothing is ever received.
void os_update_wait() {
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_OS_UPDATE, 1);
    link_screen_draw(kOsUpdateScreen, 1);
    lcd_request_full_update();
    (void)busy_arm_break();
    // The break is polled before each sleep, so a press is noticed within about one step. A break
    // ends with the terminated popup and skips the receive error, which is shown only when all
    // steps have run out.
    for (int step = 0; step < OS_UPDATE_STEPS; ++step) {
        if (busy_tick_check_break() != 0) {
            link_result_popup(MSG_TERMINATED_1, MSG_TERMINATED_2, MSG_TERMINATED_3);
            return;
        }
        host_sleep_ms(OS_UPDATE_STEP_MS);
    }
    (void)err_box(ERR_RECEIVE, 1);
}

}  // namespace

// ---- Conventions ---------------------------------------------------------------------------

void system_screen_enter(SystemScreen* screen, KeyMask mask, const FkeyMenu* menus, int32_t first,
                         int32_t last) {
    // Saving has to come before the mask and the menus are set; otherwise leaving would put back
    // this screen's own values instead of the caller's.
    screen->kept.emplace(first, last);
    key_mask = mask;
    // With menus given, the array must hold last - first + 1 entries. With null the table keeps
    // its entries for now, which suits a screen that registers its menu later, as Power Properties
    // does for each line.
    if (menus != nullptr)
        for (int32_t id = first; id <= last; ++id) fkey_register_menu(id, &menus[id - first]);
    fkey_open_level(first);
    // The screens are white: the status bar goes back to its normal colours.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
}

// Undoes enter in reverse: the level goes first, then the saved mask and menus come back. A record
// that was never entered has nothing to give back, but a level is closed all the same, so each
// call needs its enter.
void system_screen_leave(SystemScreen* screen) {
    fkey_close_level();
    if (screen->kept) screen->kept->give_back();
}

// Closing before opening keeps the number of open levels unchanged, so the single close in
// system_screen_leave still balances after any number of page changes.
void system_screen_switch(int32_t id) {
    fkey_close_level();
    fkey_open_level(id);
}

// Both arrays must have FKEY_SLOTS entries. An empty key also gets the control kind, with code 0,
// which the menus here leave to the default case.
FkeyMenu system_menu(const int16_t* labels, const int32_t* codes) {
    FkeyMenu menu{};
    for (int slot = 0; slot < FKEY_SLOTS; ++slot)
        menu.items[slot] = FkeyMenuItem{labels[slot], FKEY_KIND_CONTROL, codes[slot]};
    return menu;
}

void system_draw_line(int32_t message, int32_t y, int code, bool highlight) {
    MessageText record{};
    // A message that cannot be fetched draws no text. A highlighted line still clears its whole
    // strip, from y to y + TEXT_CELL_HEIGHT - 1, so that old contents do not stay there.
    if (msg_get_text(message, &record) == nullptr) {
        if (highlight) popup_clear_rect(0, y, HIGHLIGHT_WIDTH, y + TEXT_CELL_HEIGHT - 1);
        return;
    }
    if (highlight) {
        (void)text_draw_msg_record_field(0, y, HIGHLIGHT_WIDTH, &record, 0, code, 1);
    } else {
        (void)text_draw_msg_record_ex(-1, TEXT_TRANSPARENT, code, 0, y, &record);
    }
}

// Text line i goes to popup row i + 1, and a 0 skips its row without moving the later ones: {a, 0,
// b} prints on rows 1 and 3. The text state saved on opening is restored only after the popup is
// closed, on the yes and the no path alike.
bool system_question(PopupSize size, const int32_t* lines, int n) {
    TextPrintState state{};
    (void)popup_open_saving_state(&state, size, nullptr);
    for (int line = 0; line < n; ++line)
        if (lines[line] != 0) (void)popup_print_msg(lines[line], size, 1, line + 1);
    bool yes = false;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_F1) {
            yes = true;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) break;
    }
    (void)popup_close();
    text_state_restore(&state);
    return yes;
}

// Call this before the action and skip the action on true; the error has already been raised by
// then. Only state 1 refuses.
bool system_exam_refused() {
    if (exam_state.load() != 1) return false;
    (void)err_raise(ERR_EXAM_MODE);
    return true;
}

// A nonzero result of the key wait means there is no code to look at, so the wait starts again.
int32_t system_app_wait_key() {
    for (;;) {
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) return code;
    }
}

// ---- The menu -------------------------------------------------------------------------------

void system_app_menu_draw(int page) {
    // The texts go over the picture; a picture that does not decode leaves the area white.
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_SYSTEM_MENU, 1);
    // Any page other than 0 shows the second list. Rows follow the index, so skipped zeros leave
    // gaps instead of pulling later lines up.
    const int32_t* lines = page == 0 ? kPage1Lines : kPage2Lines;
    for (int line = 0; line < 7; ++line)
        if (lines[line] != 0)
            system_draw_line(lines[line], line * TEXT_CELL_HEIGHT,
                             line == 0 ? COLOR_BLUE : COLOR_BLACK, false);
}

void system_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    static FkeyMenu menus[2];
    menus[0] = system_menu(kPage1Labels, kPage1Codes);
    menus[1] = system_menu(kPage2Labels, kPage2Codes);
    SystemScreen screen{};
    system_screen_enter(&screen, SYSTEM_KEY_MASK, menus, 0, 1);
    // system_screen_enter has just set the mode to pending alone, so the full-colour flag has to
    // be added after that call.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    // A file name a notebook left for the next start is not wanted once System runs.
    (void)mcs_delete_by_kind(MCS_KIND_SYSTEM_APP, "FNAME");
    // page is the page wanted and open_page the one whose menu the level shows. CODE_PAGE_2 sets
    // page to 1; the next pass draws page 1, sees 1 against 0, switches the level to menu 1 and
    // makes them equal again.
    int page = 0;
    int open_page = 0;
    for (;;) {
        // The status area cleared: no text, the leading and SHIFT indicators only.
        status_clear_text(1);
        status_set_indicators(STATUS_LEADING_ICON | STATUS_SHIFT_ICON);
        system_app_menu_draw(page);
        if (page != open_page) {
            system_screen_switch(page);
            open_page = page;
        }
        fkey_draw_bar();
        KeyCode code = 0;
        // A failed wait restarts the whole pass, so the screen is redrawn, just as after an
        // unknown key or a return from a settings screen.
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        switch (code) {
            case CODE_DISPLAY:
                system_app_display();
                break;
            case CODE_POWER:
                system_app_power();
                break;
            case CODE_LANGUAGE:
                system_app_language();
                break;
            case CODE_VERSION:
                (void)system_app_version();
                break;
            case CODE_RESET:
                system_app_reset_menu();
                break;
            case CODE_BATTERY:
                system_app_battery();
                break;
            case CODE_USER_NAME:
                // The examination mode blocks the user name and the OS update here; the other
                // entries open, and a screen may refuse single changes itself.
                if (!system_exam_refused()) system_app_user_name();
                break;
            case CODE_OS_UPDATE:
                if (!system_exam_refused()) os_update_wait();
                break;
            case CODE_PAGE_2:
                page = 1;
                break;
            case CODE_PAGE_1:
                page = 0;
                break;
            default:
                break;
        }
    }
}
