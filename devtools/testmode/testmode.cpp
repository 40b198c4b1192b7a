// TEST MODE entry, menu and shared routines (see testmode.h).
#include "devtools/testmode/testmode.h"

#include <array>
#include <cstring>

#include "base/display.h"
#include "base/heap.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/testmode/testmode_screen.h"
#include "eval/eval_hooks.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int kMenuLockLevel = 3;
constexpr size_t kContentTop = 24;  // screen row of content row 0

constexpr std::array<const char*, 8> kMenuRows = {
    "----- TEST MODE -----", "[1]:Valiable Manager",  "[2]:Font/Lang Check ",
    "[3]:File System",       "[4]:AddinMcsData",      "[5]:Stack/Heap Remain",
    "[6]:Output FLASH DATA", "       QUIT  : [EXIT]",
};

// ---- The character-code popup ---------------------------------------------------------------

constexpr int32_t kCodeDigits = 16;  // kept; the first four count
constexpr int32_t kCodeColumn = 4;   // 1-based, on row 4
constexpr int32_t kCodePad = 19;

int hex_digit(KeyCode key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'A' && key <= 'F') return key - 'A' + 10;
    return -1;
}

// ---- The number input ---------------------------------------------------------------------------

constexpr int32_t kNumberRow = 4;      // text row of the input line
constexpr int32_t kNumberLimit = 64;   // bytes of the input buffer
constexpr uint8_t kBaseNHexMode = 15;  // the Base-N mode byte holds the base minus 1
constexpr int32_t kErrorMath = 3;      // the box of a complex result ("Ma ERROR")
constexpr KeyCode kKeyLog = 149;       // the keys of the hexadecimal digits A..F on the Base-N
constexpr KeyCode kKeyLn = 133;        // keyboard: X,θ,T gives A, log B, ln C, sin D, cos E,
constexpr KeyCode kKeySin = 129;       // tan F (the codes 26..31)
constexpr KeyCode kKeyCos = 130;
constexpr KeyCode kKeyTan = 131;
constexpr KeyCode kHexA = 26;

// The hexadecimal digit token a key of the Base-N keyboard types, 0 for none.
KeyCode hex_token(int kind, KeyCode key) {
    if (kind == 0) return key == KEY_CTRL_XTT ? kHexA : 0;
    switch (key) {
        case kKeyLog:
            return kHexA + 1;
        case kKeyLn:
            return kHexA + 2;
        case kKeySin:
            return kHexA + 3;
        case kKeyCos:
            return kHexA + 4;
        case kKeyTan:
            return kHexA + 5;
        default:
            return key >= kHexA + 1 && key <= kHexA + 5 ? key : 0;
    }
}

void draw_number_line(const uint8_t* buffer, int32_t scroll, int32_t cursor) {
    (void)input_line_draw(0, buffer, scroll, cursor, 0, 0, TEXT_CELL_HEIGHT * kNumberRow,
                          TEXT_COLUMNS, 0, 4, 0);
}

// The typed text run as one command line: its value as a 32-bit integer, or 0 after the box.
int32_t evaluate(const uint8_t* buffer) {
    CalcValue value{};
    const uint8_t* at = buffer;
    if (eval_run_command(value, &at, INPUT_RUN_NUMBER) != 1) {
        (void)err_raise(value_error_code(value));
        return 0;
    }
    if (value_kind(value) != VALUE_KIND_NUMBER) {
        (void)err_raise(CALC_ERR_NOT_LIST);
        return 0;
    }
    if (value_is_complex(value) != 0) {
        (void)err_box(kErrorMath, 1);
        return 0;
    }
    BcdWorkNumber work{};
    number_to_work_a(value_real_part(value), work);
    int32_t result = 0;
    if (const uint16_t error = number_to_int32(work, result); error != 0) {
        // Outside the 32-bit range: its box, never a wrong number.
        (void)err_raise(error);
        return 0;
    }
    return result;
}

// The function keys and the status bar of the application underneath. Pages of the menu start
// from fresh menus (the mini-font table, the message screens reset them) or switch the status
// bar off; leaving puts the application's back as they were.
struct UnderneathKeys {
    std::array<const FkeyMenu*, FKEY_APP_LAST - FKEY_APP_FIRST + 1> app_menus;
    FkeyFamilyState families;
    FkeyMenuStack stack;
    uint16_t suspend_mask;
    KeyMask mask;
    int32_t status_switch;
};

void save_underneath(UnderneathKeys& keys) {
    fkey_save_app_menus(FKEY_APP_FIRST, FKEY_APP_LAST, keys.app_menus.data());
    fkey_save_family_state(&keys.families);
    keys.stack = fkey_menu_stack;
    keys.suspend_mask = fkey_suspend_mask;
    keys.mask = key_mask;
    keys.status_switch = AppStatusBarSwitch;
}

// By hand, not FkeyMenusKept: the record lives in the calculator heap beside the whole menu
// stack, and without heap room for it nothing but the level is given back.
void restore_underneath(const UnderneathKeys& keys) {
    fkey_restore_family_state(&keys.families);
    fkey_restore_app_menus(FKEY_APP_FIRST, FKEY_APP_LAST, keys.app_menus.data());
    fkey_menu_stack = keys.stack;
    fkey_suspend_mask = keys.suspend_mask;
    key_mask = keys.mask;
    AppStatusBarSwitch = keys.status_switch;
}

}  // namespace

void testmode_wait_exit() {
    for (;;) {
        KeyCode key = 0;
        if (tm_key(&key) == 0 && tm_leaves(key, true)) return;
    }
}

void testmode_menu(const TestModeServices& services) {
    const int previous_lock = services.menu_lock(kMenuLockLevel);
    (void)status_set_shift_state(0);  // marks the status bar when the state changes

    TextPrintState print{};
    text_state_save_full(&print);
    // The whole content area in full colour, so that leaving shows it exactly as it was. It
    // comes from the calculator heap (a restart jump may skip this frame).
    auto* content = static_cast<uint8_t*>(heap_alloc(DISP_CONTENT_BYTES));
    if (content != nullptr) disp_copy_content_rows(content);
    auto* keys = static_cast<UnderneathKeys*>(heap_alloc(sizeof(UnderneathKeys)));
    if (keys != nullptr) save_underneath(*keys);
    text_cursor_hide();
    (void)fkey_push_level_marker();

    for (;;) {
        tm_print_rows(kMenuRows.data(), static_cast<int32_t>(kMenuRows.size()));
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) break;
        if (kind != 1) continue;
        if (key == '1') testmode_variable_manager();
        if (key == '2') testmode_font_menu(services.apps);
        if (key == '5' && services.stack_heap_report != nullptr) services.stack_heap_report();
        // '3', '4', '6' and every other key do nothing.
    }

    if (content != nullptr) {
        std::memcpy(Vram + kContentTop * VRAM_ROW_BYTES, content, DISP_CONTENT_BYTES);
        disp_dirty_add(0, static_cast<int32_t>(kContentTop), DISP_WIDTH, DISP_CONTENT_HEIGHT);
        heap_free(content);
    } else {
        disp_vram_fill(0, RGB565_WHITE);
    }
    text_state_restore(&print);
    if (keys != nullptr) {
        restore_underneath(*keys);
        heap_free(keys);
    } else {
        fkey_close_level();
    }
    // Pages cleared the whole display: the status bar is drawn again at the next key wait.
    status_dirty = 1;
    services.menu_lock(previous_lock);
}

int testmode_input_char_code() {
    constexpr int32_t kSize = 3;
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    tm_print_at(1, 1, "Input ICode");
    tm_print_at(1, 3, "0x");
    char digits[kCodeDigits + 1] = {};
    int32_t count = 0;
    int result = 0;
    for (;;) {
        tm_print_at(kCodeColumn - 1, 3, digits, kCodePad);
        if (kCodeColumn + count <= TEXT_COLUMNS - 1) {
            text_locate(kCodeColumn - 1 + count, 3);
        }
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 1) {
            if (hex_digit(key) >= 0 && count < kCodeDigits) {
                digits[count++] = static_cast<char>(key);
                digits[count] = 0;
            }
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            // The first four positions, most significant first; a position without a digit
            // adds nothing.
            for (int32_t i = 0; i < 4 && i < count; ++i) {
                result = result << 4 | hex_digit(static_cast<KeyCode>(digits[i]));
            }
            break;
        }
        if (key == KEY_CTRL_EXIT) break;
    }
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    return result;
}

int32_t testmode_input_number(const char* prompt, int32_t max_length, int hexadecimal) {
    tm_clear_display();
    const SetupOverride base(&SystemState::base_n_mode);
    if (hexadecimal != 0) system_state.base_n_mode = kBaseNHexMode;
    tm_print_row(0, "--------------------");
    tm_print_row(1, prompt);
    tm_print_row(2, "--------------------");
    uint8_t buffer[kNumberLimit + 1] = {};
    const int32_t limit = max_length < kNumberLimit ? max_length : kNumberLimit;
    int32_t cursor = 0;
    int32_t scroll = 0;
    for (;;) {
        draw_number_line(buffer, scroll, cursor);
        KeyCode key = 0;
        const int kind = tm_key(&key);
        const KeyCode token = hex_token(kind, key);
        if (token != 0 || (kind == 1 && key >= '0' && key <= '9')) {
            cursor = input_insert_char(cursor, buffer, limit, token != 0 ? token : key);
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            (void)input_edit_key(buffer, &key, &cursor, &scroll, limit, 0,
                                 TEXT_CELL_HEIGHT * kNumberRow, 0, TEXT_COLUMNS, 4, 0);
            continue;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return 0;
        if (key == KEY_CTRL_EXE && buffer[0] != 0) return evaluate(buffer);
    }
}

void testmode_format_int(char* out, int32_t value) {
    char digits[12];
    int n = 0;
    // Work on the magnitude as unsigned so that the most negative value has one too.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int at = 0;
    if (value < 0) out[at++] = '-';
    while (n > 0) out[at++] = digits[--n];
    out[at] = '\0';
}

void testmode_format_hex16(char* out, int32_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto v = static_cast<uint16_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = kHex[(v >> (12 - 4 * i)) & 0xF];
    out[4] = '\0';
}

void testmode_print_hex_byte(uint8_t value, char* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out[0] = kHex[value >> 4];
    out[1] = kHex[value & 0xF];
    out[2] = '*';
    out[3] = '*';
    out[4] = '\0';
}
