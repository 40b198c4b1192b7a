// TEST MODE entry, menu and shared routines (see testmode.h).
#include "devtools/testmode/testmode.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/display.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int kMenuLockLevel = 3;
constexpr size_t kContentTop = 24;  // screen row of content row 0

constexpr std::array<const char*, 8> kMenuRows = {
    "----- TEST MODE -----", "[1]:Valiable Manager",  "[2]:Font/Lang Check ",
    "[3]:File System",       "[4]:AddinMcsData",      "[5]:Stack/Heap Remain",
    "[6]:Output FLASH DATA", "       QUIT  : [EXIT]",
};

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

void draw_menu() {
    for (size_t row = 0; row < kMenuRows.size(); ++row) {
        text_locate(0, static_cast<int32_t>(row));
        text_print_padded(bytes(kMenuRows[row]), TEXT_COLUMNS, COLOR_BLACK);
    }
}

}  // namespace

void testmode_wait_exit() {
    for (;;) {
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT)) {
            return;
        }
    }
}

void testmode_menu(const TestModeServices& services) {
    const int previous_lock = services.menu_lock(kMenuLockLevel);
    (void)status_set_shift_state(0);  // marks the status bar when the state changes

    TextPrintState print{};
    text_state_save_full(&print);
    // The whole content area in full colour, so that leaving shows it exactly as it was.
    std::vector<uint8_t> content(DISP_CONTENT_BYTES);
    disp_copy_content_rows(content.data());
    text_cursor_hide();
    (void)fkey_push_level_marker();

    for (;;) {
        draw_menu();
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) break;
        if (kind == 1 && key == '5' && services.stack_heap_report != nullptr) {
            services.stack_heap_report();
        }
        // '1' (variable manager) and '2' (font and language tests) open their screens once
        // they exist; '3', '4', '6' and every other key do nothing.
    }

    std::memcpy(Vram + kContentTop * VRAM_ROW_BYTES, content.data(), content.size());
    text_state_restore(&print);
    fkey_close_level();
    services.menu_lock(previous_lock);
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
