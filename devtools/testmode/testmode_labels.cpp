// TEST MODE's function-key label test and its colour selection (see testmode.h).
#include <array>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "sysui/color_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Highest number the arrow keys reach. Labels count from 0 and table entries from 1, so label 1500
// is entry 1501.
constexpr int32_t kLastLabel = 1500;
constexpr int32_t kRowStep = 12;  // UP and DOWN: two screens of six
// The digit buffer in testmode_function_menu_input is sized from this, with one byte more for the
// terminating zero.
constexpr int32_t kDigits = 5;
constexpr int32_t kNumberColumn = 7;  // one blank behind "Input>"
constexpr int32_t kLabelSet = 1;
constexpr int32_t kNumberY = 28;
constexpr int32_t kRowCurrent = 72;  // screen rows of the three pictures
constexpr int32_t kRowOther = 96;
constexpr int32_t kRowSet2 = 120;

// A 64 x 24 one-bit label picture at screen (x, y): set bits in the colour, clear bits white.
void draw_label(int32_t x, int32_t y, const uint8_t* picture, int colour) {
    // Value-initialised, so a field that is not assigned below is zero rather than stack garbage.
    BitmapRecord record{};
    record.x = x;
    record.y = y;
    record.width = FKEY_LABEL_WIDTH;
    record.height = FKEY_LABEL_HEIGHT;
    record.pixel_type = BITMAP_MONO;
    record.data = picture;
    // The high byte is the colour of clear bits and the low byte that of set bits; the shift binds
    // tighter than the OR.
    record.colour_pair = static_cast<uint16_t>(COLOR_WHITE << 8 | colour);
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

// The picture of entry L + 1 in a built-in set: black from the set, green from the default set
// when the set has none; nothing when the entry lies outside the set's range.
void draw_from_set(int32_t set, int32_t label, int32_t x, int32_t y) {
    const LanguageRecord* record = msg_builtin_record(kLabelSet, set);
    const int32_t entry = label + 1;
    // The range check comes before both lookups, so green marks only an entry that the set's range
    // covers but for which the set gives no picture. Outside the range the place stays blank.
    if (record == nullptr || entry < record->first || entry > record->last) return;
    uint32_t code_page = 0;
    const uint8_t* picture = nullptr;
    // A result of 1 alone is not enough: the picture pointer must be set too, or the lookup counts
    // as failed and the default set is tried.
    if (msg_lookup_in_record(record, entry, &code_page, &picture) == 1 && picture != nullptr) {
        draw_label(x, y, picture, COLOR_BLACK);
    } else if (msg_lookup_entry_fallback(entry, &picture, kLabelSet, &code_page) == 1 &&
               picture != nullptr) {
        draw_label(x, y, picture, COLOR_GREEN);
    }
}

// Brings a number that was stepped by one back into 0..kLastLabel: -1 becomes 1500 and 1501
// becomes 0. The steps of kRowStep do their own wrapping in the input loop.
int32_t wrapped(int32_t n) {
    if (n < 0) return kLastLabel;
    if (n > kLastLabel) return 0;
    return n;
}

constexpr std::array<const char*, 4> kColourMenu = {"=== COLOR Select ===", "1:Function Menu",
                                                    "2:Frame", "3:Color Reverse"};

// The colour code of the frame colour word: bit 15 red, bit 10 green, bit 4 blue.
uint8_t frame_code() {
    // Read once, so the three bits come from the same value. For example 0x8010 has bits 15 and 4
    // set, which gives 4 | 0 | 1 = 5.
    const uint16_t word = disp_state_color;
    return static_cast<uint8_t>(((word >> 15) & 1) << 2 | ((word >> 10) & 1) << 1 |
                                ((word >> 4) & 1));
}

}  // namespace

void testmode_function_menu_test(int32_t first) {
    // Remembered for choosing the second row, and selected again at the end so that the page
    // leaves the same set current.
    const int32_t set = msg_current_label_set();
    tm_clear_display();
    tm_print_row(0, "=Function Menu TEST=");
    tm_print_at(0, 7, "Input>");
    // Six labels of 64 pixels stand side by side, so the last one starts at x 320. Each column
    // holds the number and, below it, up to three pictures.
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t x = 64 * i;
        const int32_t label = first + i;
        uint8_t number[12] = {};
        str_from_int(number, label);
        // The drawing call takes the position by address, so it gets copies and x stays intact for
        // the pictures below.
        int32_t nx = x;
        int32_t ny = kNumberY;
        (void)text_draw_mini(&nx, &ny, number, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
        uint32_t code_page = 0;
        const uint8_t* picture = nullptr;
        // The first picture comes through the regular lookup in the current set. If that finds
        // none, the place stays empty, without the green substitute of draw_from_set.
        if (msg_lookup_entry(&code_page, &picture, label + 1, kLabelSet) == 1 &&
            picture != nullptr) {
            draw_label(x, kRowCurrent, picture, COLOR_BLACK);
        }
        // The second row shows set 1 when set 0 is current, and set 0 in the other cases. The
        // third row is set 2 whichever set is current.
        draw_from_set(set == 0 ? 1 : 0, label, x, kRowOther);
        draw_from_set(2, label, x, kRowSet2);
    }
    (void)msg_select_label_set(set);
}

void testmode_function_menu_input() {
    int32_t n = 0;
    for (;;) {
        // Each pass repaints the page, which clears the display, so the number has to be printed
        // after this call.
        testmode_function_menu_test(n);
        uint8_t number[12] = {};
        str_from_int(number, n);
        tm_print_at(kNumberColumn, 7, reinterpret_cast<const char*>(number), TEXT_COLUMNS);
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 1 && key >= '0' && key <= '9') {
            // The digit that was pressed becomes the first character of the line, and the rest of
            // the buffer is zero.
            uint8_t digits[kDigits + 1] = {static_cast<uint8_t>(key), 0};
            // An entry that is not accepted ends the whole test, not just the input.
            if (input_digits_line(8, digits, 8, kDigits, 1) != INPUT_ACCEPTED) return;
            n = input_digits_value(digits);
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return;
        if (key == KEY_CTRL_LEFT) n = wrapped(n - 1);
        if (key == KEY_CTRL_RIGHT) n = wrapped(n + 1);
        // A step that would leave the range goes to its far end instead of carrying the remainder:
        // UP from 5 gives 1500, UP from 12 gives 0, and DOWN from 1489 gives 0.
        if (key == KEY_CTRL_UP) n = n - kRowStep < 0 ? kLastLabel : n - kRowStep;
        if (key == KEY_CTRL_DOWN) n = n + kRowStep > kLastLabel ? 0 : n + kRowStep;
    }
}

void testmode_colour_select_menu() {
    tm_clear_display();
    // Printed once, ahead of the loop; the branches below do not print it again.
    tm_print_rows(kColourMenu.data(), static_cast<int32_t>(kColourMenu.size()));
    for (;;) {
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) return;
        if (kind != 1) continue;
        if (key == '1') {
            const uint8_t chosen = popup_choose_color_8(fkey_label_style(1, 0));
            // COLOR_NONE means that no colour was chosen, and the label style is then left alone.
            if (chosen != COLOR_NONE) (void)fkey_label_style(2, chosen);
        } else if (key == '2') {
            // The popup is handed the present frame colour, packed into a three-bit code by
            // frame_code.
            const uint8_t chosen = popup_choose_color_8(frame_code());
            if (chosen != COLOR_NONE) {
                disp_state_color_setting = chosen;
                disp_set_state_color(COLOR_WHITE);
            }
        } else if (key == '3') {
            // 1 becomes 0 and any other value becomes 1. Storing the flag draws nothing by itself,
            // hence the call that marks the display dirty.
            lcd_reverse_display.store(lcd_reverse_display.load() == 1 ? 0 : 1);
            disp_dirty_all();
        }
    }
}
