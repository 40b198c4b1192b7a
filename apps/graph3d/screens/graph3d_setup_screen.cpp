// The 3D graph's SETUP screen.
#include "apps/graph3d/screens/graph3d_setup_screen.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_view.h"
#include "number/exact/exact_forms.h"
#include "storage/app_folders.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs the settings list as a modal loop: the function menu is rebuilt for the cursor's row, the
// lines are drawn and a key is awaited. Codes 1..29 go to graph3d_setup_apply, which writes the
// system state, the plot colour or graph3d_view.setup; value_of reads the same places at the next
// draw, so no separate refresh is needed. Rows, top and cursor count from 1, and the order of
// kTable must match the cases of value_of. On leaving, the display state is put back and the SETUP
// item is written if anything changed.
constexpr int kRows = 8;
// One less than kRows, so top can only be 1 or 2. The wrap-around and the scroll arrows depend on
// this.
constexpr int kLines = 7;
constexpr KeyMask kScreenMask = 0xE7;
constexpr int32_t kNameRight = 215;
constexpr int32_t kValueX = 234;
constexpr int32_t kValueRight = 359;
constexpr int32_t kColonColumn = 12;
constexpr int32_t kArrowColumn = 20;
constexpr uint8_t kFormatBlank = 0x40;
// Layout of the display format byte: digits in bits 0..3, the kind in bits 4..6, the Eng mark in
// bit 7. Fix with 3 digits and Eng on is 0x80 + 0x20 + 3 = 0xA3. kFormatBlank lies inside the kind
// bits and makes value_of show nothing.
constexpr uint8_t kFormatKind = 0x70;
constexpr uint8_t kFormatDigits = 0x0F;
constexpr uint8_t kFormatEng = 0x80;
constexpr uint8_t kFormatNorm2 = 0x10;
constexpr uint8_t kFormatFix = 0x20;
constexpr uint8_t kFormatSci = 0x30;
constexpr uint32_t kColourMask = 0x80;  // the eighth colour (white) refused
constexpr uint32_t kStatusIndicators = 3;

// Messages.
constexpr int32_t kMsgOff = 983, kMsgOn = 982, kMsgBox = 1508, kMsgFixPrompt = 1576,
                  kMsgSciPrompt = 1577, kMsgEngMark = 2223, kMsgNorm1 = 1015, kMsgNorm2 = 1016,
                  kMsgFix = 1017, kMsgSci = 1018;

// The message number of the setting's name and its function keys; keys that a row does not list
// stay zero.
struct Row {
    int32_t name;
    FkeyMenuItem keys[4];
};

// Label codes of the system label set.
constexpr int16_t kLabelMath = 132, kLabelLine = 666, kLabelImproper = 671, kLabelMixed = 672,
                  kLabelColour = 1178, kLabelDeg = 359, kLabelRad = 360, kLabelGra = 361,
                  kLabelOn = 17, kLabelOff = 18, kLabelFix = 372, kLabelSci = 373, kLabelNorm = 374,
                  kLabelEng = 375;

// The code is what the key loop receives when the function key is pressed, so it must lie within
// 1..29 to reach graph3d_setup_apply.
constexpr FkeyMenuItem item(int16_t label, int code) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, code};
}

constexpr Row kTable[kRows] = {
    {1039, {item(kLabelMath, G3D_SET_MATH), item(kLabelLine, G3D_SET_LINEAR)}},
    {1052, {item(kLabelImproper, G3D_SET_IMPROPER), item(kLabelMixed, G3D_SET_MIXED)}},
    {1066, {item(kLabelColour, G3D_SET_COLOUR)}},
    {955,
     {item(kLabelDeg, G3D_SET_DEG), item(kLabelRad, G3D_SET_RAD), item(kLabelGra, G3D_SET_GRA)}},
    {1067, {item(kLabelOn, G3D_SET_AXES_ON), item(kLabelOff, G3D_SET_AXES_OFF)}},
    {kMsgBox, {item(kLabelOn, G3D_SET_BOX_ON), item(kLabelOff, G3D_SET_BOX_OFF)}},
    {987, {item(kLabelOn, G3D_SET_LABEL_ON), item(kLabelOff, G3D_SET_LABEL_OFF)}},
    {1014,
     {item(kLabelFix, G3D_SET_FIX), item(kLabelSci, G3D_SET_SCI), item(kLabelNorm, G3D_SET_NORM),
      item(kLabelEng, G3D_SET_ENG)}},
};

// Registered by address when the screen opens, so build_menu changes its contents in place and
// nothing is registered again when the cursor moves.
FkeyMenu row_menu{};

// The value text of a row into record (empty for a value outside the row's list).
void value_of(int row, MessageText* record) {
    std::memset(record, 0, sizeof *record);
    auto message = [record](int32_t n) { msg_get_text(n, record); };
    const Graph3dSetup& s = graph3d_view.setup;
    switch (row) {
        case 1:
            if (system_state.linear_input <= 1)
                message(system_state.linear_input == 0 ? 1040 : 1041);
            break;
        case 2:
            // 0 the improper form d/c, 1 the mixed form ab/c.
            if (system_state.fraction_result <= 1)
                message(system_state.fraction_result == 0 ? 1053 : 1054);
            break;
        case 3: {
            static constexpr int32_t kColours[8] = {935, 934, 931, 930, 933, 932, 929, 935};
            const int c = graph_colour_setting();
            // A colour setting outside 0..6 is shown with the name of entry 0.
            message(kColours[c >= 0 && c <= 6 ? c : 0]);
            break;
        }
        case 4:
            // The unit names are consecutive messages in the order of the stored value: unit 1
            // takes message 957.
            if (system_state.angle_unit <= 2) message(956 + system_state.angle_unit);
            break;
        case 5:
            // Three values can be shown here, though the row's own keys set only 0 and 1.
            if (s.axes <= 2) message(s.axes == 0 ? kMsgOff : s.axes == 1 ? kMsgOn : kMsgBox);
            break;
        case 6:
            if (s.box <= 1) message(s.box == 0 ? kMsgOff : kMsgOn);
            break;
        case 7:
            if (s.label <= 1) message(s.label == 0 ? kMsgOff : kMsgOn);
            break;
        case 8: {
            const uint8_t d = system_state.display_format;
            if ((d & kFormatBlank) != 0) break;
            const uint8_t kind = d & kFormatKind;
            // Kind 0x10 is Norm 2; kind 0 and whatever is neither Fix nor Sci reads as Norm 1.
            // Only Fix and Sci carry a digit count, so 0x23 shows the Fix text followed by 3.
            if (kind == kFormatNorm2) {
                message(kMsgNorm2);
            } else if (kind == kFormatFix || kind == kFormatSci) {
                message(kind == kFormatFix ? kMsgFix : kMsgSci);
                msg_append_number(d & kFormatDigits, record);
            } else {
                message(kMsgNorm1);
            }
            // The Eng mark is independent of the kind and is appended to any of the texts above.
            if ((d & kFormatEng) != 0) {
                MessageText eng{};
                msg_get_text(kMsgEngMark, &eng);
                msg_append_text(record, &eng);
            }
            break;
        }
        default:
            break;
    }
}

// Choosing the value already set leaves *changed alone, so the caller need not discard its graphs.
// The flag is only raised, never cleared, and so collects the changes of a whole visit.
void set_byte(uint8_t& byte, uint8_t value, int* changed) {
    if (byte == value) return;
    byte = value;
    *changed = 1;
}

// As set_byte, but for the add-in's own settings: the member pointer picks the field, and a real
// change is written out at once. The result of that write is dropped; the failure the user sees is
// that of the write at the end of graph3d_setup_screen.
void set_setting(uint8_t Graph3dSetup::*field, uint8_t value, int* changed) {
    uint8_t& byte = graph3d_view.setup.*field;
    if (byte == value) return;
    byte = value;
    *changed = 1;
    (void)graph3d_setup_write();
}

void build_menu(int row) {
    // Cleared first so that no key of the previous row is left over.
    row_menu = FkeyMenu{};
    for (int k = 0; k < 4; ++k) row_menu.items[k] = kTable[row - 1].keys[k];
}

}  // namespace

// Works without the screen's loop, as it touches only the settings and *changed. Codes of the
// range that no row uses, such as 4..6 or 8, do nothing.
void graph3d_setup_apply(int code, int* changed) {
    switch (code) {
        case G3D_SET_DEG:
        case G3D_SET_RAD:
        case G3D_SET_GRA:
            // Codes 1, 2, 3 become units 0, 1, 2, so the three codes must stay consecutive and in
            // this order.
            set_byte(system_state.angle_unit, static_cast<uint8_t>(code - G3D_SET_DEG), changed);
            break;
        case G3D_SET_AXES_ON:
        case G3D_SET_AXES_OFF:
            set_setting(&Graph3dSetup::axes, code == G3D_SET_AXES_ON ? 1 : 0, changed);
            break;
        case G3D_SET_BOX_ON:
        case G3D_SET_BOX_OFF:
            set_setting(&Graph3dSetup::box, code == G3D_SET_BOX_ON ? 1 : 0, changed);
            break;
        case G3D_SET_LABEL_ON:
        case G3D_SET_LABEL_OFF:
            set_setting(&Graph3dSetup::label, code == G3D_SET_LABEL_ON ? 1 : 0, changed);
            break;
        case G3D_SET_COLOUR: {
            const int current = graph_colour_setting();
            const uint8_t chosen =
                popup_choose_color_masked(kColourMask, static_cast<uint8_t>(current));
            // A popup left without a choice, or the current colour chosen again, counts as no
            // change.
            if (chosen == COLOR_NONE || chosen == current) break;
            pictplot_setup_colour_set(chosen);
            *changed = 1;
            break;
        }
        case G3D_SET_FIX:
        case G3D_SET_SCI: {
            const int n =
                pictplot_number_popup(code == G3D_SET_FIX ? kMsgFixPrompt : kMsgSciPrompt);
            // A negative answer means no number was entered, and the format stays as it was.
            if (n < 0) break;
            const uint8_t kind = code == G3D_SET_FIX ? kFormatFix : kFormatSci;
            // Only the Eng bit survives from the old format. The digits are added, not masked, so
            // n must fit in four bits or it would run into the kind. Sci with 4 digits and Eng on
            // gives 0x80 + 4 + 0x30 = 0xB4.
            system_state.display_format =
                static_cast<uint8_t>((system_state.display_format & kFormatEng) + n + kind);
            *changed = 1;
            break;
        }
        case G3D_SET_NORM: {
            const uint8_t d = system_state.display_format;
            // Norm is a toggle: from Fix, Sci or Norm 2 it goes to Norm 1, and from Norm 1 to Norm
            // 2, with Eng kept. Pressed twice, 0xA3 becomes 0x80 and then 0x90.
            system_state.display_format =
                (d & kFormatKind) != 0 ? static_cast<uint8_t>(d & kFormatEng)
                                       : static_cast<uint8_t>((d & kFormatEng) + kFormatNorm2);
            *changed = 1;
            break;
        }
        case G3D_SET_ENG:
            // Subtracting 128 in eight bits flips bit 7 alone, so the key switches Eng on and off:
            // 0x23 becomes 0xA3, and 0xA3 becomes 0x23 again.
            system_state.display_format = static_cast<uint8_t>(system_state.display_format - 128);
            *changed = 1;
            break;
        case G3D_SET_MATH:
        case G3D_SET_LINEAR:
            set_byte(system_state.linear_input, code == G3D_SET_MATH ? 0 : 1, changed);
            number_update_exact_flag();
            break;
        case G3D_SET_IMPROPER:
        case G3D_SET_MIXED:
            set_byte(system_state.fraction_result, code == G3D_SET_IMPROPER ? 0 : 1, changed);
            break;
        default:
            break;
    }
}

// top must be 1 or 2; a larger one would read past the end of kTable on the last line.
void graph3d_setup_draw(int top, int cursor) {
    static constexpr uint8_t kColon[] = ":";
    static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
    static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
    static constexpr uint8_t kBlank[] = " ";
    for (int line = 1; line <= kLines; ++line) {
        const int row = top + line - 1;
        const int on = row == cursor ? 1 : 0;
        const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
        MessageText name{};
        msg_get_text(kTable[row - 1].name, &name);
        (void)text_draw_msg_record_field(0, y, kNameRight, &name, 0, COLOR_BLACK, on);
        text_locate(kColonColumn, line - 1);
        if (on != 0) {
            text_print_reverse(kColon, COLOR_BLACK);
        } else {
            text_print(kColon, COLOR_BLACK);
        }
        MessageText value{};
        value_of(row, &value);
        (void)text_draw_msg_record_field(kValueX, y, kValueRight, &value, 0, COLOR_BLACK, on);
        const uint8_t* arrow = kBlank;
        if (line == 1 && top != 1) arrow = kUp;
        if (line == kLines && top == 1) arrow = kDown;
        text_locate(kArrowColumn, line - 1);
        if (on != 0) {
            text_print_padded_reverse(arrow, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(arrow, TEXT_COLUMNS, COLOR_MAGENTA);
        }
    }
}

int graph3d_setup_screen() {
    // Checked before any display state is touched, so this early return has nothing to restore.
    if (graph3d_setup_ensure() == 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    graph3d_setup_labels();
    FkeyScreenKeep screen_keep(0, 0);
    fkey_register_menu(0, &row_menu);
    fkey_open_level(0);
    key_mask = kScreenMask;
    uint8_t colour1 = 0, colour2 = 0;
    // Operation 2 reads the flags and both colours; operation 3 sets them, here for this screen
    // and at the end with the saved values.
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(kStatusIndicators, nullptr, nullptr, 3);
    status_dirty = 1;
    // Remembered because the mode set next leaves out the full-colour flag, which is added again
    // on the way out.
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    fkey_set_bar_hidden(0);
    disp_vram_fill(2, RGB565_WHITE);

    int top = 1;
    int cursor = 1;
    int changed = 0;
    // No row has number 0, so the first pass builds the menu before the bar is drawn.
    int menu_row = 0;
    for (;;) {
        if (menu_row != cursor) {
            build_menu(cursor);
            menu_row = cursor;
        }
        graph3d_setup_draw(top, cursor);
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k >= 1 && k <= 29) {
            graph3d_setup_apply(k, &changed);
        } else if (k == KEY_CTRL_UP) {
            // Up from row 1 wraps to row 8 with rows 2..8 in view. Otherwise the list scrolls only
            // when the cursor is on the first line.
            if (cursor == 1) {
                cursor = kRows;
                top = 2;
            } else {
                if (cursor == top) --top;
                --cursor;
            }
        } else if (k == KEY_CTRL_DOWN) {
            if (cursor == kRows) {
                cursor = 1;
                top = 1;
            } else {
                // From row 7 with top 1 the cursor stands on the last line (1 + 7 - 1 = 7), so top
                // becomes 2 and row 8 comes into view.
                if (cursor == top + kLines - 1) ++top;
                ++cursor;
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_EXE || k == KEY_CTRL_QUIT) {
            break;
        }
    }
    text_state_restore(&print);
    status_display_mode = full_colour != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_dirty = 1;
    fkey_close_level();
    screen_keep.give_back();  // before the error box of a setup that could not be kept
    // The flag covers the system settings too, so the item is also written when, say, only the
    // angle unit changed.
    if (changed != 0) {
        uint8_t bytes[G3D_SETUP_SIZE];
        g3d_setup_to_item(graph3d_view.setup, bytes);
        const uint8_t answer =
            mcs_write_in_folder(G3D_SETUP_SIZE, FOLDER_3DGRAPH, G3D_ITEM_SETUP, bytes, 0);
        // The settings changed in memory; that they could not be kept is said.
        if (answer > MCS_WRITE_GREW) err_box(CALC_ERR_MEMORY, 1);
    }
    // Still 1 when the item could not be written: the new settings are in force in memory, so the
    // caller's graphs are out of date.
    return changed;
}
