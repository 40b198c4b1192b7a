// The key-wait loop: key tables, the SHIFT/ALPHA state machine, the SHIFT-OPTN sequence, the
// insert switch and the capture injection.
#include "sysui/key_wait.h"

#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/testmode_access.h"
#include "sysui/capture.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_names.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

void (*testmode_menu_hook)() = nullptr;

constexpr int32_t COLUMNS = 7;
constexpr int32_t ROWS = 12;

// Key index by position, (row - 1) * 7 + (column - 1); -1 where there is no key.
constexpr int8_t KEY_INDEX_TABLE[ROWS * COLUMNS] = {
    // columns 1..7
    42, -1, -1, -1, -1, -1, -1,  // row 1: AC/ON
    -1, -1, 31, 29, 52, 0,  1,   // row 2: EXE (-) EXP . 0
    -1, -1, 26, 25, 4,  3,  2,   // row 3: - + 3 2 1
    -1, -1, 24, 23, 7,  6,  5,   // row 4: / x 6 5 4
    -1, -1, -1, 53, 10, 9,  8,   // row 5: DEL 9 8 7
    -1, 22, 21, 20, 19, 32, 17,  // row 6: -> , ) ( F-D a b/c
    -1, 16, 15, 14, 13, 12, 11,  // row 7: tan cos sin ln log X,theta,T
    -1, 48, 50, 28, 27, 18, 34,  // row 8: right down EXIT ^ x^2 ALPHA
    -1, 45, 47, 30, 43, 35, 33,  // row 9: up left MENU VARS OPTN SHIFT
    -1, 41, 40, 39, 38, 37, 36,  // row 10: F6..F1
    -1, -1, -1, -1, -1, -1, -1,  // row 11
    -1, -1, -1, 60, -1, -1, -1,  // row 12: the hidden key
};

// One key's entries: characters in the normal, SHIFT and ALPHA states, control codes in the
// normal, SHIFT, ALPHA and CLIP states.
struct KeyEntry {
    int32_t normal_char;
    int32_t shift_char;
    int32_t alpha_char;
    int32_t normal_code;
    int32_t shift_code;
    int32_t alpha_code;
    int32_t clip_code;
};

constexpr KeyEntry chars(int32_t normal, int32_t shift, int32_t alpha) {
    return {normal, shift, alpha, 0, 0, 0, 0};
}
constexpr KeyEntry codes(int32_t normal, int32_t shift, int32_t alpha, int32_t clip) {
    return {0, 0, 0, normal, shift, alpha, clip};
}
constexpr KeyEntry same(int32_t code) {
    return codes(code, code, code, code);
}

constexpr KeyEntry KEYS[KEY_INDEX_COUNT] = {
    chars('.', '=', ' '),               // 0 .
    chars('0', 0x7F50, 'Z'),            // 1 0
    chars('1', 0x7F51, 'U'),            // 2 1 (SHIFT: List)
    chars('2', 0x7F40, 'V'),            // 3 2 (SHIFT: Mat)
    chars('3', 0, 'W'),                 // 4 3
    {'4', 0, 'P', 0, 30100, 0, 0},      // 5 4 (SHIFT: catalogue)
    {'5', 0, 'Q', 0, 30101, 0, 0},      // 6 5
    chars('6', 0, 'R'),                 // 7 6
    {'7', 0, 'M', 0, 30055, 0, 0},      // 8 7 (SHIFT: CAPTURE)
    {'8', 0, 'N', 0, 30050, 0, 0},      // 9 8 (SHIFT: CLIP)
    {'9', 0, 'O', 0, 30036, 0, 0},      // 10 9
    {0, 0x7F54, 'A', 30001, 0, 0, 0},   // 11 X,theta,T
    chars(0x95, 0xB5, 'B'),             // 12 log
    chars(0x85, 0xA5, 'C'),             // 13 ln
    chars(0x81, 0x91, 'D'),             // 14 sin
    chars(0x82, 0x92, 'E'),             // 15 cos
    chars(0x83, 0x93, 'F'),             // 16 tan
    {0xBB, 0, 'G', 0, 30054, 0, 0},     // 17 a b/c
    chars(0x8B, 0x86, 0xCD),            // 18 x^2 (ALPHA: r)
    chars('(', 0x96, 'I'),              // 19 (
    chars(')', 0x9B, 'J'),              // 20 )
    chars(',', 0, 'K'),                 // 21 ,
    chars(0x0E, 0, 'L'),                // 22 ->
    chars(0xA9, '{', 'S'),              // 23 x
    chars(0xB9, '}', 'T'),              // 24 /
    chars(0x89, '[', 'X'),              // 25 +
    chars(0x99, ']', 'Y'),              // 26 -
    chars(0xA8, 0xB8, 0xCE),            // 27 ^ (ALPHA: theta)
    codes(30002, 30029, 30002, 0),      // 28 EXIT
    {0x87, 0xC0, 0, 0, 0, 30070, 0},    // 29 (-) (SHIFT: Ans)
    codes(30003, 30037, 30003, 0),      // 30 MENU (SHIFT: SETUP)
    {0, 0x0D, 0, 30004, 0, 30047, 0},   // 31 EXE (SHIFT: new line)
    {0, 0, 'H', 30046, 30026, 0, 0},    // 32 F-D
    same(30006),                        // 33 SHIFT
    same(30007),                        // 34 ALPHA
    codes(30008, 30059, 30008, 0),      // 35 OPTN
    same(30009),                        // 36 F1
    same(30010),                        // 37 F2
    same(30011),                        // 38 F3
    same(30012),                        // 39 F4
    same(30013),                        // 40 F5
    same(30014),                        // 41 F6
    codes(30015, 0, 30015, 0),          // 42 AC/ON
    codes(30016, 30028, 30016, 0),      // 43 VARS (SHIFT: PRGM)
    codes(30017, 0, 0, 0),              // 44 no position
    codes(30018, 30052, 30018, 30041),  // 45 up
    codes(30019, 0, 0, 0),              // 46 no position
    codes(30020, 30062, 30020, 30042),  // 47 left
    codes(30021, 30063, 30021, 30043),  // 48 right
    codes(30022, 0, 0, 0),              // 49 no position
    codes(30023, 30053, 30023, 30044),  // 50 down
    codes(30024, 0, 0, 0),              // 51 no position
    chars(0x0F, 0xD0, 0x22),            // 52 EXP (SHIFT: pi)
    codes(30025, 30033, 30045, 30025),  // 53 DEL
    {},
    {},
    {},
    {},
    {},
    {},           // 54..59 no position
    same(32000),  // 60 the hidden key
};

uint8_t& shift_state_byte() {
    return system_state.shift_state;
}

bool is_alpha_state(int state) {
    return state == KEY_STATE_ALPHA || state == KEY_STATE_ALPHA_LOWER ||
           state == KEY_STATE_ALPHA_LOCK || state == KEY_STATE_ALPHA_LOWER_LOCK;
}

bool is_lock_state(int state) {
    return state == KEY_STATE_ALPHA_LOCK || state == KEY_STATE_ALPHA_LOWER_LOCK;
}

bool text_cursor_shown() {
    return text_cursor_kind() != -1;
}

void set_state(int state) {
    status_set_shift_state(state);
}

// Step of the SHIFT-OPTN sequence, looked at before the state changes.
void advance_shift_optn(KeyCode code, int kind) {
    const bool shift = kind == 0 && code == KEY_CTRL_SHIFT;
    const bool shift_optn = kind == 0 && code == KEY_CTRL_SHIFT_OPTN;
    uint8_t& s = key_shift_optn_count;
    switch (s) {
        case 0:
        case 2:
            s = shift ? static_cast<uint8_t>(s + 1) : 0;
            break;
        case 1:
            s = shift_optn ? 2 : shift ? 4 : 0;
            break;
        case 3:
            if (shift && shift_state_byte() != KEY_STATE_SHIFT) set_state(KEY_STATE_SHIFT);
            s = 0;
            break;
        default:
            s = shift ? 4 : 0;
            break;
    }
}

// The state after a key; *code may become the hidden key (ALPHA + EXE in a lock, test mode).
int state_after(KeyCode* code, int kind, int state, int alpha_mode) {
    const KeyCode c = kind == 0 ? *code : 0;
    // character codes count as any other code
    const bool lower = (alpha_mode & 2) != 0;
    const bool keep_lock = (alpha_mode & 1) != 0;
    if (c == KEY_CTRL_SHIFT) return state == KEY_STATE_SHIFT ? KEY_STATE_NONE : KEY_STATE_SHIFT;
    if (c == KEY_CTRL_ALPHA) {
        if (state == KEY_STATE_SHIFT) {
            return lower ? KEY_STATE_ALPHA_LOWER_LOCK : KEY_STATE_ALPHA_LOCK;
        }
        if (is_alpha_state(state)) return KEY_STATE_NONE;
        return lower ? KEY_STATE_ALPHA_LOWER : KEY_STATE_ALPHA;
    }
    if (c == KEY_CTRL_CLIP) {
        if (state == KEY_STATE_CLIP) return KEY_STATE_NONE;
        const bool allowed = (key_mask & KEY_MASK_CLIP) == 0 && text_cursor_shown();
        return allowed ? KEY_STATE_CLIP : KEY_STATE_NONE;
    }
    if (state == KEY_STATE_SHIFT || state == KEY_STATE_ALPHA || state == KEY_STATE_ALPHA_LOWER) {
        return KEY_STATE_NONE;
    }
    if (state == KEY_STATE_CLIP) {
        return c >= KEY_CTRL_CLIP_UP && c <= KEY_CTRL_CLIP_DOWN ? KEY_STATE_CLIP : KEY_STATE_NONE;
    }
    if (is_lock_state(state)) {
        // ALPHA + EXE is the hidden key while TEST MODE's access item is there; the lock ends
        // with it as with EXE.
        if (c == KEY_CTRL_ALPHA_EXE && testmode_dummy_item_present() == 1) *code = KEY_CTRL_HIDDEN;
        if (c == KEY_CTRL_EXIT || c == KEY_CTRL_EXE || c == KEY_CTRL_AC ||
            c == KEY_CTRL_ALPHA_EXE) {
            return keep_lock ? state : KEY_STATE_NONE;
        }
    }
    return state;
}

// Turns a position into a code; false when the position is no key (the wait goes on).
bool code_of_position(int32_t column, int32_t row, int16_t queued, KeyCode* code, int* kind) {
    if (row < 0 || column < 0) {
        // Character codes take all 16 bits (two-byte characters such as 0xE7B0); control and
        // event codes keep their sign.
        *kind = row == KEY_INJECT_CHAR ? 1 : 0;
        *code = *kind == 1 ? static_cast<uint16_t>(queued) : queued;
        return true;
    }
    const int index = key_index_at(column, row);
    if (index < 0) return false;
    // A character typed on the PC keyboard comes with the key that carries it. In an ALPHA
    // state (a name or a text is being typed) the character itself counts, so that a typed "1"
    // stays a digit; otherwise the key counts, with SHIFT as on the face.
    if (queued != 0 && is_alpha_state(shift_state_byte())) {
        *code = static_cast<uint16_t>(queued);
        *kind = 1;
        return true;
    }
    const int character = key_char_by_state(index);
    if (character != 0) {
        *code = character;
        *kind = 1;
    } else {
        *code = key_code_by_state(index, shift_state_byte());
        *kind = 0;
    }
    return true;
}

void put_capture_request() {
    const int32_t position = KEY_INJECT_CODE;
    // A full queue loses the capture request like a typed key.
    (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_CAPTURE_RUN), 0);
}

bool family_on(int family) {
    return fkey_family_word(family) != 0;
}

bool in_range(int32_t id, int32_t first, int32_t last) {
    return id >= first && id <= last;
}

// An F-key acts by the item in its slot of the current menu.
void run_fkey(KeyCode* code, int* kind) {
    const int32_t current = fkey_effective_menu();
    FkeyMenu menu;
    if (fkey_get_menu_items(current, &menu) == 0) return;
    const FkeyMenuItem& item = menu.items[*code - KEY_CTRL_F1];
    if (item.label == FKEY_LABEL_EMPTY) return;
    switch (item.kind) {
        case FKEY_KIND_OPEN_MENU:
            if (current == FKEY_SHIFT_FIRST) {
                // The submenu goes directly above the SHIFT menu.
                fkey_back_to_level_root();
                fkey_open_shift_menu();
            }
            fkey_push_menu(item.value);
            *code = 0;
            break;
        case FKEY_KIND_CHAR:
            *code = item.value;
            *kind = 1;
            break;
        case FKEY_KIND_CONTROL:
            *code = item.value;
            if (item.value == KEY_CTRL_COPY) {
                set_state(KEY_STATE_NONE);
                if (current == FKEY_CLIP_FIRST + 1) fkey_pop_menu();
            }
            break;
        case FKEY_KIND_NEXT_PAGE:
            fkey_pop_menu();
            fkey_push_menu(item.value);
            *code = 0;
            break;
        default:
            break;
    }
}

void open_family_menu(KeyMask mask_bit, int family, int32_t first_menu) {
    if ((key_mask & mask_bit) != 0 || !family_on(family)) return;
    fkey_back_to_level_root();
    fkey_push_menu(first_menu);
}

// The menu keys; only control codes, and not while a popup has taken the F-keys.
void run_menu_keys(KeyCode* code, int* kind, int options) {
    if (*kind != 0 || fkey_get_suspend_mask() != 0) return;
    const KeyCode c = *code;
    if (c >= KEY_CTRL_F1 && c <= KEY_CTRL_F6) {
        run_fkey(code, kind);
    } else if (c == KEY_CTRL_CATALOG) {
        if ((key_mask & KEY_MASK_CATALOG) == 0) {
            // The chosen command arrives as if typed; nothing chosen leaves code 0.
            *code = catalog_open((options & 4) != 0 ? 1 : 0);
            *kind = *code != 0 ? 1 : 0;
        }
    } else if (c == KEY_CTRL_OPTN) {
        open_family_menu(KEY_MASK_OPTN, FKEY_FAMILY_OPTN, FKEY_OPTN_FIRST);
    } else if (c == KEY_CTRL_VARS) {
        open_family_menu(KEY_MASK_VARS, FKEY_FAMILY_VARS, FKEY_VARS_FIRST);
    } else if (c == KEY_CTRL_PRGM) {
        open_family_menu(KEY_MASK_PRGM, FKEY_FAMILY_PRGM, FKEY_PRGM_FIRST);
    } else if (c == KEY_CTRL_CLIP) {
        if ((key_mask & KEY_MASK_CLIP) == 0 && text_cursor_shown()) fkey_open_clip_menu();
    } else if (c == KEY_CTRL_EXIT) {
        // EXIT acts on the menus only outside the main menu.
        const KeyWaitHooks& hooks = key_queue_hooks();
        if (hooks.in_main_menu != nullptr && hooks.in_main_menu() != 0) return;
        const int32_t popped = fkey_pop_submenu();
        if (popped != 0 && popped != FKEY_STACK_END && popped != FKEY_LEVEL_MARKER) *code = 0;
    }
}

// The menus that follow the state, whatever the key was.
void follow_state_with_menus(KeyCode code) {
    const int state = shift_state_byte();
    int32_t current = fkey_effective_menu();
    if (state != KEY_STATE_CLIP && in_range(current, FKEY_CLIP_FIRST, FKEY_CLIP_LAST)) {
        fkey_pop_menu();
        current = fkey_effective_menu();
    }
    if (state == KEY_STATE_SHIFT) {
        if (in_range(current, FKEY_SHIFT_FIRST, FKEY_SHIFT_LAST)) {
            if (code == KEY_CTRL_SHIFT) fkey_open_shift_menu();
        } else if ((key_mask & KEY_MASK_SHIFT_MENU) == 0) {
            fkey_pop_alpha_menus();
            fkey_open_shift_menu();
        }
    } else if (current == FKEY_SHIFT_FIRST) {
        // Geometry keeps the SHIFT menu for code 32.
        const KeyWaitHooks& hooks = key_queue_hooks();
        const bool keep =
            code == 32 && hooks.current_is != nullptr && hooks.current_is(FOLDER_GEOM);
        if (!keep) fkey_pop_menu();
    }
    current = fkey_effective_menu();
    if (is_alpha_state(state)) {
        if (!in_range(current, FKEY_ALPHA_FIRST, FKEY_ALPHA_LAST) &&
            (key_mask & KEY_MASK_ALPHA_MENU) == 0 && family_on(FKEY_FAMILY_ALPHA)) {
            fkey_push_menu(FKEY_ALPHA_FIRST);
        }
    } else if (current == FKEY_ALPHA_FIRST) {
        fkey_pop_menu();
    }
}

void run_capture_and_exam_keys(KeyCode code) {
    if (code == KEY_CTRL_CAPTURE) {
        // Delivered now; the capture itself runs at the next wait, after the caller saw it.
        put_capture_request();
    } else if (code == KEY_CTRL_CAPTURE_RUN) {
        if (exam_state.load() == 1) {
            // Over a screen that has taken the function keys the refusal is not shown.
            if (fkey_get_suspend_mask() == 0) exam_stack_check(1);
        } else {
            capture_on_key();
        }
    } else if (code == KEY_CTRL_ALPHA_NEG) {
        if (exam_state.load() == 1 && model_region.load() != MODEL_FRANCE) {
            exam_elapsed_time_box();
        }
    }
}

}  // namespace

uint8_t key_shift_optn_count = 0;

int key_index_at(int32_t column, int32_t row) {
    if (column < 1 || column > COLUMNS || row < 1 || row > ROWS) return -1;
    return KEY_INDEX_TABLE[(row - 1) * COLUMNS + (column - 1)];
}

int key_char_by_state(int key_index) {
    if (key_index < 0 || key_index >= KEY_INDEX_COUNT) return 0;
    const KeyEntry& k = KEYS[key_index];
    const int state = shift_state_byte();
    if (state == KEY_STATE_SHIFT) return k.shift_char;
    if (state == KEY_STATE_CLIP) return 0;
    if (is_alpha_state(state)) {
        const bool lower = state == KEY_STATE_ALPHA_LOWER || state == KEY_STATE_ALPHA_LOWER_LOCK;
        if (lower && k.alpha_char >= 'A' && k.alpha_char <= 'Z') return k.alpha_char + ('a' - 'A');
        return k.alpha_char;
    }
    return k.normal_char;
}

int key_code_by_state(int key_index, int state) {
    if (key_index < 0 || key_index >= KEY_INDEX_COUNT) return 0;
    const KeyEntry& k = KEYS[key_index];
    if (state == KEY_STATE_SHIFT) return k.shift_code;
    if (state == KEY_STATE_CLIP) return k.clip_code;
    if (is_alpha_state(state)) {
        // In a lock DEL deletes as it does outside ALPHA.
        if (is_lock_state(state) && k.alpha_code == KEY_CTRL_UNDO) return KEY_CTRL_DEL;
        return k.alpha_code;
    }
    return k.normal_code;
}

void key_open_main_menu() {
    const KeyWaitHooks& hooks = key_queue_hooks();
    if (hooks.menu_key == nullptr) return;
    // The MENU key as the key wait hands it to the launcher, inside the wait's resume point.
    // Coming back from the menu, the launcher resumes the application at that point, which runs
    // the body again: then the menu has been shown and the application goes on.
    const auto open = [](void* context) {
        bool& opened = *static_cast<bool*>(context);
        if (opened) return;
        opened = true;
        const KeyMatrixPos menu = *key_position_by_name("MENU");
        int32_t column = menu.column;
        int32_t row = menu.row;
        (void)key_queue_hooks().menu_key(&column, &row);
    };
    bool opened = false;
    if (hooks.run_in_wait_point != nullptr) {
        hooks.run_in_wait_point(open, &opened);
    } else {
        open(&opened);
    }
}

int key_xthetat_char() {
    switch (system_state.func_type) {
        case 1:
            return 0xCE;
        case 2:
            return 'T';
        default:
            return 0x90;
    }
}

KeyCode key_selection_letter(KeyCode code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

int key_cursor_kind(int state, int insert) {
    const bool ins = insert == 1;
    switch (state) {
        case KEY_STATE_SHIFT:
            return ins ? 7 : 1;
        case KEY_STATE_CLIP:
            return ins ? 11 : 5;
        case KEY_STATE_ALPHA:
        case KEY_STATE_ALPHA_LOCK:
            return ins ? 9 : 3;
        case KEY_STATE_ALPHA_LOWER:
        case KEY_STATE_ALPHA_LOWER_LOCK:
            return ins ? 10 : 4;
        default:
            return ins ? 6 : 0;
    }
}

void key_set_cursor_for_state() {
    text_cursor_set_kind(key_cursor_kind(shift_state_byte(), system_state.insert_mode));
}

void key_set_cursor_for_state_keep() {
    const int32_t pixel_cursor = lcd_cursor.pixel_cursor.load();
    key_set_cursor_for_state();
    // Setting the kind clears the pixel-cursor flag; this variant keeps it.
    lcd_cursor.pixel_cursor.store(pixel_cursor);
}

void key_apply_display_mode_request() {
    if ((status_display_mode & STATUS_DISPLAY_MODE_PENDING) == 0) return;
    status_full_colour_mode = (status_display_mode & STATUS_DISPLAY_MODE_FULL_COLOUR) != 0;
    if ((status_display_mode & STATUS_DISPLAY_MODE_STATE_COLOUR0) != 0) {
        disp_set_state_color(0);
    } else {
        disp_set_state_color(exam_state.load() == 1 ? 2 : 7);
    }
    status_display_mode = 0;
}

void key_refresh_display_before_wait() {
    if (status_dirty != 0) status_redraw();
    key_apply_display_mode_request();
    // Only the examination state's icon is drawn into Vram for the transfer alone; without it
    // the refresh waits for the key wait's report, one round trip to the window for both.
    if (status_exam_icon_shown()) {
        status_transfer_with_exam_icon();
    } else {
        lcd_request_full_update_before_key_wait();
    }
}

int key_wait_ex(KeyCode* code, int options, uint8_t* flag, int reserved, int alpha_mode) {
    (void)reserved;
    key_refresh_display_before_wait();
    if (break_check_enabled.load() != 0) {
        // A wait always begins with break checking off.
        break_check_enabled.store(0);
        break_requested.store(0);
        key_log_class.store(0);
    }
    busy_frames_restart();

    KeyCode c = 0;
    int kind = 0;
    for (;;) {
        int32_t column = 0;
        int32_t row = 0;
        int16_t queued = 0;
        key_queue_get(&column, &row, &queued);
        if (row > ROWS || column > ROWS) {
            // A main-menu icon becomes the key that selects it; an icon chosen by a letter
            // needs the ALPHA state.
            const KeyWaitHooks& hooks = key_queue_hooks();
            if (hooks.translate_app_key != nullptr &&
                hooks.translate_app_key(&column, &row, 0) == 1 &&
                shift_state_byte() != KEY_STATE_ALPHA) {
                set_state(KEY_STATE_ALPHA);
            }
        }
        if (row < -4 || row > ROWS || column < -4 || column > COLUMNS) continue;
        if (flag != nullptr) *flag = 0;
        if (code_of_position(column, row, queued, &c, &kind)) break;
    }

    advance_shift_optn(c, kind);
    set_state(state_after(&c, kind, shift_state_byte(), alpha_mode));

    if (kind == 0) {
        if (c == KEY_CTRL_ALPHA_EXE) c = KEY_CTRL_EXE;
        if (c == KEY_CTRL_INS) {
            uint8_t& insert = system_state.insert_mode;
            insert = insert == 1 ? 2 : 1;
        }
        if (c == KEY_CTRL_HIDDEN) {
            // In the examination state the hidden key only shows the "Examination Mode" box;
            // otherwise it opens TEST MODE. The code is delivered in both cases.
            if (exam_state.load() == 1) {
                exam_stack_check(0);
            } else if (testmode_menu_hook != nullptr) {
                testmode_menu_hook();
            }
        }
    }
    if (text_cursor_shown()) key_set_cursor_for_state_keep();
    run_menu_keys(&c, &kind, options);
    follow_state_with_menus(c);
    if (kind == 0) run_capture_and_exam_keys(c);

    *code = c;
    return kind;
}

void key_wait_set_testmode_menu(void (*menu)()) {
    testmode_menu_hook = menu;
}

int key_wait(KeyCode* code) {
    return key_wait_ex(code, 0, nullptr, 0, 0);
}

KeyCode key_wait_one_of(std::span<const KeyCode> keys) {
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        for (const KeyCode key : keys) {
            if (code == key) return code;
        }
    }
}

int key_wait_opt2(KeyCode* code, int options, uint8_t* flag) {
    return key_wait_ex(code, options, flag, 0, 0);
}

int key_wait_opt3(KeyCode* code, int options, uint8_t* flag, int reserved) {
    return key_wait_ex(code, options, flag, reserved, 0);
}

void key_wait_reset() {
    key_shift_optn_count = 0;
}
