// The "Histogram Setting" popup (see sgraph_hist_popup.h).
#include "engines/sgraph/sgraph_hist_popup.h"

#include "engines/sgraph/sgraph_hist_pair.h"

#include <array>
#include <cstring>

#include "eval/format_cells.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_conditions.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr PopupSize kPopupLines = 5;
constexpr int32_t kMsgTitle = 239;
constexpr int32_t kMsgBlank = 240;
constexpr int32_t kMsgDraw = 11;
constexpr int32_t kMsgStart = 1564;
constexpr int32_t kMsgWidth = 1565;
constexpr int32_t kNameX = 36;
constexpr int32_t kFirstNameY = 72;
// The values stand from grid column 8 of rows 4 (start) and 5 (width), padded to column 19;
// their input lines are the same rows.
constexpr int32_t kValueColumn = 8;
// Eleven cells, 19 - 8. Padding to this full width wipes what a longer value left behind and gives
// the reverse bar the same length whatever the value.
constexpr int32_t kValueCells = 19 - kValueColumn;
constexpr int32_t kFirstValueRow = 4;

// Only 1 picks the start's message; any other line number falls to the width.
int32_t line_message(int line) {
    return line == 1 ? kMsgStart : kMsgWidth;
}

void value_draw(int line, const BcdNumber& number, bool selected) {
    MessageText name{};
    msg_get_text(line_message(line), &name);
    text_draw_msg_record(&name, kNameX, kFirstNameY + TEXT_CELL_HEIGHT * (line - 1));
    CalcValue value{};
    // The number fills the head of a zeroed CalcValue, the form fmt_value_left10 takes; the bytes
    // behind it stay zero.
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    std::array<char, FMT_CELL_SIZE> text{};
    fmt_value_left10(value, text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // text_locate counts from 0.
    text_locate(kValueColumn - 1, kFirstValueRow - 1 + line - 1);
    if (selected) {
        text_print_padded_reverse(bytes, kValueCells, COLOR_BLACK);
    } else {
        text_print_padded(bytes, kValueCells, COLOR_BLACK);
    }
}

// Wipes the popup's text before printing the fixed lines, so whatever an input line or an earlier
// pass left there is gone. The values have to be drawn after this.
void frame_draw() {
    popup_clear_text_area(kPopupLines);
    (void)popup_print_msg(kMsgTitle, kPopupLines, 1, 1);
    (void)popup_print_msg(kMsgBlank, kPopupLines, 1, 2);
    (void)popup_print_msg(kMsgDraw, kPopupLines, 1, 5);
}

}  // namespace

void sgraph_histogram_value_line(int line, const BcdNumber& start, const BcdNumber& width) {
    value_draw(1, start, line == 1);
    value_draw(2, width, line == 2);
}

// Loops until a value is stored or the input is left. Value is assigned only after
// sgraph_hist_pair_store accepted the pair, so leaving after a refused entry keeps the caller's
// number as it was.
int sgraph_histogram_value_edit(const GraphProfile& profile, BcdNumber& value, int first_is_char,
                                int32_t first_key, int line, const BcdNumber& other) {
    MessageText prompt{};
    msg_get_text(line_message(line), &prompt);
    KeyCode key = static_cast<KeyCode>(first_key);
    BcdNumber shown = value;
    for (;;) {
        InputPlace place{first_is_char, key, kValueColumn, kFirstValueRow + line - 1};
        // The input works on a copy, so a cancelled or refused entry does not reach value.
        BcdNumber typed = shown;
        const int r = input_expr_at(&place, prompt.text, &typed);
        if (r == INPUT_QUIT) return SGRAPH_HIST_POPUP_QUIT;
        if (r != INPUT_ACCEPTED) return SGRAPH_HIST_POPUP_EXIT;
        // Converted before the store, so that the number tested and the number handed back to the
        // caller are the same.
        typed = gnum_decimal(typed);
        const BcdNumber& start = line == 1 ? typed : other;
        const BcdNumber& width = line == 1 ? other : typed;
        const int code = sgraph_hist_pair_store(profile, start, width);
        if (code == ITEM_STAT_COND_OK) {
            value = typed;
            return 0;
        }
        (void)err_raise(code);
        // Again: after Range ERROR on the value typed, so that it can be mended; otherwise on
        // the value as it stands.
        shown = code == CALC_ERR_RANGE ? typed : value;
        // The first key was used up by the first round. The input now opens as RIGHT opens it, on
        // the number in shown, instead of starting again with that old character.
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;
    }
}

// Each pass redraws the whole popup and then handles one key, so a finished or abandoned edit
// needs no redraw of its own. Every way out leaves through the closing lines at the end, which put
// the screen and the text state back.
int sgraph_histogram_setting_popup(const GraphProfile& profile, BcdNumber& start,
                                   BcdNumber& width) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kPopupLines, nullptr);
    int line = 1;
    int result = SGRAPH_HIST_POPUP_EXIT;
    for (;;) {
        frame_draw();
        sgraph_histogram_value_line(line, start, width);
        KeyCode key = 0;
        const bool is_char = key_wait(&key) == 1;
        if (is_char || key == KEY_CTRL_XTT || key == KEY_CTRL_RIGHT) {
            const int first_is_char = key == KEY_CTRL_RIGHT ? 0 : 1;
            // X,θ,T arrives as a control key but has to start a new entry as a character does,
            // hence first_is_char 1 above and the character code here.
            if (key == KEY_CTRL_XTT) key = static_cast<KeyCode>(key_xthetat_char());
            // A reference, so an accepted edit lands directly in the caller's start or width and
            // the next pass draws it.
            BcdNumber& value = line == 1 ? start : width;
            const int r = sgraph_histogram_value_edit(profile, value, first_is_char, key, line,
                                                      line == 1 ? width : start);
            if (r == SGRAPH_HIST_POPUP_QUIT) {
                result = SGRAPH_HIST_POPUP_QUIT;
                break;
            }
            // After the start is stored the selection moves on to the width; after the width it
            // stays there. An input that was left (-2) keeps the line and the popup open.
            if (r == 0) line = 2;
        } else if (key == KEY_CTRL_UP) {
            line = 1;
        } else if (key == KEY_CTRL_DOWN) {
            line = 2;
        } else if (key == KEY_CTRL_EXE) {
            result = SGRAPH_HIST_POPUP_DRAW;
            break;
        } else if (key == KEY_CTRL_EXIT) {
            result = SGRAPH_HIST_POPUP_EXIT;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = SGRAPH_HIST_POPUP_QUIT;
            break;
        }
    }
    // Closed only when the opening answered a positive value, while the text state is restored in
    // either case, and after the closing.
    if (opened > 0) (void)popup_close();
    text_state_restore(&print);
    return result;
}
