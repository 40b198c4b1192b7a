// The value line of the cell editors.
#include "sysui/cell_value_line.h"

#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "sysui/text.h"

// Shows a text that equa_value_text has written. The text is cut in place at its first line break,
// so afterwards the caller's buffer reads as the first part only.
int equa_value_text_show(char* text, bool blank_line6) {
    char* split = std::strchr(text, '\r');
    const auto print_right = [](const char* t, int32_t y) {
        // The full width is wiped first, because a shorter text would leave the start of the
        // previous one standing. A text 90 pixels wide then begins at x 294.
        disp_fill_content_clipped(0, y, 383, y + 23, COLOR_WHITE);
        const auto* u = reinterpret_cast<const uint8_t*>(t);
        const int32_t w = text_width_normal(u);
        text_draw(384 - w, y, u, 0, -1, disp_palette_color(COLOR_BLACK),
                  disp_palette_color(COLOR_WHITE), 1);
    };
    if (split != nullptr) {
        *split = 0;
        print_right(text, 120);
        print_right(split + 1, 144);
        return 1;
    }
    if (blank_line6) disp_fill_content_clipped(0, 120, 383, 143, COLOR_WHITE);
    print_right(text, 144);
    return 0;
}

void equa_value_text(const CalcValue& value, int32_t key, uint8_t& conversion,
                     std::span<char> out) {
    uint8_t form = 0;
    switch (key) {
        case KEY_CTRL_FD:
            fmt_value_cell_convert_b(conversion, out, value, 0);
            break;
        case KEY_CTRL_SHIFT_FD:
            fmt_value_cell_convert_a(conversion, out, value, 0);
            break;
        case KEY_CMD_EXP_STEP_DOWN:
            fmt_value_cell_convert_c(conversion, out, value, FMT_STEP_DOWN);
            break;
        case KEY_CMD_EXP_STEP_UP:
            fmt_value_cell_convert_c(conversion, out, value, FMT_STEP_UP);
            break;
        case KEY_CMD_DMS:
            // The form class goes to a local and is dropped, so DMS does not change where the next
            // F⇔D continues.
            fmt_value_text_mode(form, out, value, FMT_OPTION_DMS);
            break;
        default:
            // The class of the plain form is where the next F⇔D press steps from.
            fmt_value_text_mode(form, out, value, FMT_OPTION_PLAIN);
            conversion = form;
            break;
    }
}
