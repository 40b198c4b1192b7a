// The Link application's screens and the transmission that never finds a partner.
#include "appmgr/sysapps/link/link_app.h"

#include <cstring>

#include "appmgr/builtin_pictures.h"
#include "appmgr/startup.h"
#include "appmgr/sysapps/memmgr/memmgr_app.h"
#include "base/busy.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/exam_menu.h"
#include "sysui/exam_mode.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Shows the communication settings, lets the user change them, and plays a transmission that ends
// in an error or a break. The entry loop draws the main screen, waits for a key and calls one
// screen per function key; each returns to the loop, which draws everything again. Transmitting
// goes through nested loops: data type, then which items, then the browser, then the wait. One
// item list belongs to the entry and is passed down by pointer, so a selection can outlive a
// single transmission. The settings are written straight into app_settings.
constexpr KeyMask LINK_KEY_MASK = 0xE7;
constexpr int32_t LINK_BASE_MENU = 10;
constexpr int32_t LINK_SETTING_MENU = 11;
constexpr int32_t LINK_TRANSMIT_MENU = 12;
constexpr int32_t ERR_TRANSMIT = 11;
constexpr int32_t ERR_EXAM_MODE = 95;
constexpr int32_t FIELD_RIGHT = 377;
// The status bar's indicators while the application runs: the leading and SHIFT icons only.
constexpr uint32_t LINK_STATUS_INDICATORS = STATUS_LEADING_ICON | STATUS_SHIFT_ICON;

enum : int32_t {
    MSG_CABLE = 554,
    MSG_WAKEUP = 555,
    MSG_CAPTURE = 556,
    MSG_USB = 1143,
    MSG_3PIN = 1144,
    MSG_ON = 982,
    MSG_OFF = 983,
    MSG_BITMAP = 2140,
    MSG_MEMORY = 1148,
    MSG_TIPS = 2045,
    MSG_TIPS_UPDATE = 2046,
    MSG_TIPS_UPDATE_WHERE = 2047,
    MSG_TIPS_ADDIN = 2048,
    MSG_TIPS_ADDIN_WHERE = 2049,
    MSG_TIPS_PROGRAM = 2050,
    MSG_TIPS_PROGRAM_WHERE = 2051,
    MSG_CAUTION = 3091,
    MSG_CAUTION_LINE1 = 3092,  // to 3095
    MSG_TERMINATED_1 = 374,
    MSG_TERMINATED_2 = 375,
    MSG_TERMINATED_3 = 376,
};

// Codes of the base menu.
enum : int32_t {
    LINK_TRANSMIT = 1,
    LINK_CABLE = 3,
    LINK_WAKEUP = 4,
    LINK_CAPTURE = 5,
    LINK_EXAM = 6,
};

// In these tables the index is the text line and 0 leaves the line blank. Entries 2 to 4 here are
// the labels of the three settings, in the order of the values in link_communication_draw.
constexpr int32_t kCommunication[7] = {357, 0, MSG_CABLE, MSG_WAKEUP, MSG_CAPTURE, 0, 0};
constexpr int32_t kDataType[7] = {557, 0, 502, 658, 0, 0, 0};
constexpr int32_t kCableType[7] = {564, 565, 566, 567, 0, 0, 0};
constexpr int32_t kWakeup[7] = {568, 569, 570, 571, 0, 0, 0};
constexpr int32_t kTransmitMain[7] = {584, 585, 586, 587, 0, 0, 0};
constexpr int32_t kTransmitStorage[7] = {584, 585, 586, 0, 0, 0, 0};
constexpr int32_t kTransmitting[7] = {366, 0, 382, 0, 0, 0, 0};
constexpr int32_t kCaptureMode[4] = {572, 573, 574, 1870};

// Fills all six slots; an unused one gets label 0 and code 0.
FkeyMenu menu_of(const int16_t (&labels)[6], const int32_t (&codes)[6]) {
    FkeyMenu menu{};
    for (int slot = 0; slot < FKEY_SLOTS; ++slot)
        menu.items[slot] = FkeyMenuItem{labels[slot], FKEY_KIND_CONTROL, codes[slot]};
    return menu;
}

// A two-choice menu (F1 and F2 with their labels and codes) on menu 11 until F1, F2, EXIT or
// QUIT: 1 for F1, 2 for F2, 0 for leaving.
int two_choice(int16_t label1, int32_t code1, int16_t label2, int32_t code2, int32_t menu_id) {
    const int16_t labels[6] = {label1, label2, 0, 0, 0, 0};
    const int32_t codes[6] = {code1, code2, 0, 0, 0, 0};
    // The menus are static because the menu system is given their address, which must not point
    // into a finished call. The index is menu_id - LINK_SETTING_MENU, so only menu numbers 11 to
    // 13 fit: 12 uses entry 1.
    static FkeyMenu menus[3];
    menus[menu_id - LINK_SETTING_MENU] = menu_of(labels, codes);
    fkey_register_menu(menu_id, &menus[menu_id - LINK_SETTING_MENU]);
    fkey_open_level(menu_id);
    int result = 0;
    for (;;) {
        fkey_draw_bar();
        KeyCode code = 0;
        // A result other than 0 is not a function or control key to act on, so the bar is drawn
        // again and the wait goes on.
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        // The label, not the code, tells whether a choice exists. data_type uses code 0 for a real
        // F1, while transmit_type passes label 0 and code 0 for a missing F2; without the label
        // test a key code of 0 would count as that missing choice.
        if (code == code1 && label1 != 0) {
            result = 1;
            break;
        }
        if (code == code2 && label2 != 0) {
            result = 2;
            break;
        }
    }
    // Every way out of the loop passes here, so the level opened above is closed exactly once.
    fkey_close_level();
    return result;
}

}  // namespace

// The Communication screen stands on the application's picture: the title and the three setting
// lines are written transparently so that the picture shows around them.
void link_communication_draw() {
    disp_fill_content(COLOR_WHITE);
    // A 16-bit picture turns the full-colour mode on; the status bar follows it.
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_LINK_MENU, 1);
    if (status_full_colour_mode != 0)
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    // Only the title goes through link_screen_draw. The setting lines are drawn below, because
    // each needs the x where its label ends to place the colon and the value.
    constexpr int32_t kTitleOnly[7] = {kCommunication[0], 0, 0, 0, 0, 0, 0};
    link_screen_draw(kTitleOnly, 1);
    // A stored value other than 1 shows as USB, Off or Memory.
    const int32_t values[3] = {app_settings.link_cable == 1 ? MSG_3PIN : MSG_USB,
                               app_settings.link_wakeup == 1 ? MSG_ON : MSG_OFF,
                               app_settings.link_capture == 1 ? MSG_BITMAP : MSG_MEMORY};
    for (int i = 0; i < 3; ++i) {
        const int32_t y = (2 + i) * TEXT_CELL_HEIGHT;
        const int32_t x =
            text_draw_msg(-1, kCommunication[2 + i], 0, y, TEXT_TRANSPARENT, COLOR_BLACK);
        const int32_t colon = text_draw_at(x, reinterpret_cast<const uint8_t*>(":"), COLOR_BLACK, y,
                                           TEXT_TRANSPARENT);
        (void)text_draw_msg(-1, values[i], colon, y, TEXT_TRANSPARENT, COLOR_BLACK);
    }
}

namespace {

// The transmission itself: waits for a partner that never answers.
void transmit_wait() {
    disp_fill_content(COLOR_WHITE);
    link_screen_draw(kTransmitting, 1);
    lcd_request_full_update();
    (void)busy_arm_break();
    // The break is polled before each pause, so AC takes effect within about one step. Without it,
    // 19 steps of 100 ms pass and the transmit error follows.
    for (int step = 0; step < LINK_TRANSMIT_STEPS; ++step) {
        if (busy_tick_check_break() != 0) {
            link_result_popup(MSG_TERMINATED_1, MSG_TERMINATED_2, MSG_TERMINATED_3);
            return;
        }
        host_sleep_ms(LINK_TRANSMIT_STEP_MS);
    }
    (void)err_box(ERR_TRANSMIT, 1);
}

// Choose and transmit; answers the chooser's result.
int32_t transmission(int kind, BrowseList* items) {
    // Only a declined confirmation repeats the loop. The browser then gets the same list back and
    // keeps it if it is still valid, so the selection is not lost.
    for (;;) {
        int32_t result = 0;
        if (kind == 0) {
            // Built on the first use and kept, since the browser registers this menu by address.
            static const FkeyMenu link_items_menu = [] {
                const int16_t labels[6] = {55, 920, 0, 0, 0, 141};
                const int32_t codes[6] = {55, 920, 0, 0, 0, 141};
                return menu_of(labels, codes);
            }();
            result = memmgr_main_browser(&link_items_menu, items);
        } else {
            // The path and the file list are only there for the browser to fill. The list is
            // released at once, because the wait below does not look at what was chosen.
            FlsChar path[FLS_PATH_BUFFER] = {};
            BrowseList files{};
            result = filesel_browse(nullptr, nullptr, path, FILE_TYPE_TRANSMIT, BROWSE_CHOOSE, 0,
                                    &files, 1);
            memmgr_list_release(&files);
        }
        status_clear_text(1);
        // Leaving codes go up to transmit_type, which tells EXIT from the others.
        if (result != FILESEL_CMD_TRANSMIT) return result;
        if (kind == 0 && link_transmit_confirm() == 0) continue;
        transmit_wait();
        // The screens after a transmission are plain white ones: the status bar goes back to
        // its normal colours, whatever a picture preview of the file browser left.
        disp_fill_content(COLOR_WHITE);
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        return result;
    }
}

// Asks which items to send and runs the transmission. EXIT from the browser comes back to this
// question; any other result, a finished transmission included, returns to the data type screen.
void transmit_type(int kind, BrowseList* items) {
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        link_screen_draw(kind == 0 ? kTransmitMain : kTransmitStorage, 1);
        // Main memory offers two choices, storage only the first.
        const int choice = kind == 0 ? two_choice(55, 1, 1238, 2, LINK_TRANSMIT_MENU)
                                     : two_choice(55, 1, 0, 0, LINK_TRANSMIT_MENU);
        if (choice == 0) return;
        if (kind == 0) {
            // F1 starts with a new list. F2 goes on with the list of the last visit, unless none
            // was built yet. The old entries are released before the list is cleared, as clearing
            // first could lose the pointer to them.
            if (choice == 1 || items->entries == nullptr) {
                memmgr_list_release(items);
                memmgr_list_clear(items, BROWSE_KIND_MAIN_MEMORY);
            }
        }
        if (transmission(kind, items) != KEY_CTRL_EXIT) return;
    }
}

void data_type(BrowseList* items) {
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        link_screen_draw(kDataType, 1);
        // F1 answers 1 and F2 answers 2, so choice - 1 gives kind 0 for main memory and 1 for
        // storage.
        const int choice = two_choice(791, 0, 1000, 1, LINK_SETTING_MENU);
        if (choice == 0) return;
        transmit_type(choice - 1, items);
    }
}

// Shows one setting screen and stores first for F1 or second for F2. Leaving gives choice 0, which
// matches neither test, so the value stays as it was.
void setting(const int32_t* screen, int16_t l1, int16_t l2, int32_t* value, int32_t first,
             int32_t second) {
    disp_fill_content(COLOR_WHITE);
    link_screen_draw(screen, 1);
    const int choice = two_choice(l1, 1, l2, 2, LINK_SETTING_MENU);
    if (choice == 1) *value = first;
    if (choice == 2) *value = second;
}

}  // namespace

// Reads seven entries whatever the screen shows, so shorter tables must be filled up with zeros. A
// message without text is passed over like a blank line, and the lines below keep their places.
void link_screen_draw(const int32_t* lines, int highlight) {
    // Highlighted, every line is written transparently: a background picture shows around the
    // letters of the title as of the other lines.
    const uint32_t flags = highlight != 0 ? TEXT_TRANSPARENT : 0;
    for (int line = 0; line < 7; ++line) {
        const int32_t y = line * TEXT_CELL_HEIGHT;
        if (lines[line] == 0) continue;
        MessageText record{};
        if (msg_get_text(lines[line], &record) == nullptr) continue;
        if (line < 2) {
            (void)text_draw_msg_record_field(0, y, FIELD_RIGHT, &record, flags, COLOR_BLACK, 0);
        } else {
            (void)text_draw_msg_record_ex(-1, flags, COLOR_BLACK, 0, y, &record);
        }
    }
}

// F1 stores 0 (USB), F2 stores 1 (3pin).
void link_cable_type_menu() {
    setting(kCableType, 1232, 1233, &app_settings.link_cable, 0, 1);
}

// The stored values run the other way from the cable type: F1 is On and stores 1, F2 is Off and
// stores 0.
void link_wakeup_menu() {
    setting(kWakeup, 17, 18, &app_settings.link_wakeup, 1, 0);
}

// Does not use setting(), because this screen has a picture of its own and four lines in two
// colours. F1 stores 0 (Memory), F2 stores 1 (Bitmap), and leaving stores nothing.
void link_capture_mode_menu() {
    disp_fill_content(COLOR_WHITE);
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_CAPTURE_MODE, 1);
    for (int i = 0; i < 4; ++i)
        (void)text_draw_msg(-1, kCaptureMode[i], 0, i * TEXT_CELL_HEIGHT, TEXT_TRANSPARENT,
                            i < 2 ? COLOR_BLUE : COLOR_BLACK);
    const int choice = two_choice(1288, 1, 1234, 2, LINK_SETTING_MENU);
    if (choice == 1) app_settings.link_capture = 0;
    if (choice == 2) app_settings.link_capture = 1;
}

void link_tips_draw() {
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg(-1, MSG_TIPS, 0, 0, 0, COLOR_BLACK);
    // Pairs of lines: what, then where to save it.
    constexpr int32_t kPairs[3][2] = {{MSG_TIPS_UPDATE, MSG_TIPS_UPDATE_WHERE},
                                      {MSG_TIPS_ADDIN, MSG_TIPS_ADDIN_WHERE},
                                      {MSG_TIPS_PROGRAM, MSG_TIPS_PROGRAM_WHERE}};
    for (int i = 0; i < 3; ++i) {
        (void)text_draw_msg(-1, kPairs[i][0], 0, 25 + 48 * i, 0, COLOR_BLACK);
        (void)text_draw_msg(-1, kPairs[i][1], 0, 49 + 48 * i, 0, COLOR_BLACK);
    }
}

void link_caution_draw() {
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg(-1, MSG_CAUTION, 0, 0, 0, COLOR_BLACK);
    // Relies on the four messages having consecutive numbers: 3092 to 3095 at y 25, 49, 73 and 97.
    for (int i = 0; i < 4; ++i) {
        (void)text_draw_msg(-1, MSG_CAUTION_LINE1 + i, 0, 25 + 24 * i, 0, COLOR_BLACK);
    }
}

void link_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    disp_fill_content(COLOR_WHITE);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    // Static, as the menu stays registered by address while the application runs.
    static FkeyMenu base;
    const int16_t labels[6] = {141, 0, 1229, 1230, 1231, 45};
    const int32_t codes[6] = {LINK_TRANSMIT, 0, LINK_EXAM, LINK_CABLE, LINK_WAKEUP, LINK_CAPTURE};
    base = menu_of(labels, codes);
    fkey_register_menu(LINK_BASE_MENU, &base);
    fkey_push_base_menu(LINK_BASE_MENU);
    key_mask = LINK_KEY_MASK;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    status_set_indicators(LINK_STATUS_INDICATORS);
    // Lives outside the loop so that the second transmit choice can find the list of an earlier
    // visit. The loop has no way out, so the list lasts as long as the application.
    BrowseList items{};
    memmgr_list_clear(&items, BROWSE_KIND_MAIN_MEMORY);
    for (;;) {
        // Every return to the Communication screen: the status text cleared, the plain
        // indicators, the picture and the screen again.
        status_clear_text(1);
        status_set_indicators(LINK_STATUS_INDICATORS);
        link_communication_draw();
        fkey_draw_bar();
        lcd_request_full_update();
        KeyCode code = 0;
        // Starting over here also draws the whole screen again, not just the bar.
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        switch (code) {
            case LINK_TRANSMIT:
                // While exam_state is 1 the transmission is refused with an error box; the
                // settings stay open to change.
                if (exam_state.load() == 1) {
                    (void)err_raise(ERR_EXAM_MODE);
                } else {
                    data_type(&items);
                }
                break;
            case LINK_CABLE:
                link_cable_type_menu();
                break;
            case LINK_WAKEUP:
                link_wakeup_menu();
                break;
            case LINK_CAPTURE:
                link_capture_mode_menu();
                break;
            case LINK_EXAM:
                exam_menu_screen();
                break;
            default:
                break;
        }
    }
}
