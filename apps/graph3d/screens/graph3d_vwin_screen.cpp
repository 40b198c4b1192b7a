// The 3D graph's V-Window screen and its memory popups.
#include "apps/graph3d/screens/graph3d_vwin_screen.h"

#include <cstring>
#include <span>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Runs the 3D graph's V-Window editor: a list of sixteen values, six rows shown at a time, with
// function keys for the defaults and for the numbered memories. Two forms of the window are in
// play: the record, in angle unit 0, and a display copy in the current angle unit, against which
// entries are checked. A single edit is written to storage and to the copy but not to the record,
// so storing to a memory first rebuilds the record from the copy. INIT and RECALL go the other
// way: the record is set and saved, then the copy is made from it. Bit 0 of the screen's result
// means "unchanged", and graph3d_vwin_command turns that into its changed flag.
constexpr int kLines = 16;
constexpr int kShown = 6;
constexpr KeyMask kScreenMask = 0xE7;
constexpr int32_t kValueColumn = 6;
constexpr int32_t kLabelRight = 107;
constexpr int32_t kMsgTitle = 433, kMsgStoreIn = 5, kMsgRecallFrom = 6, kMsgXmin = 1073,
                  kMsgMax = 1074, kMsgYmin = 1077;
constexpr PopupSize kMemoryPopup = 4;
constexpr uint32_t kStatusIndicators = 3;
constexpr uint8_t kCharX = 0x90;

constexpr int kFields[kLines] = {G3D_XMIN, G3D_XMAX,  G3D_XGRID, G3D_YMIN, G3D_YMAX,  G3D_YGRID,
                                 G3D_ZMIN, G3D_ZMAX,  G3D_SMIN,  G3D_SMAX, G3D_SGRID, G3D_TMIN,
                                 G3D_TMAX, G3D_TGRID, G3D_THETA, G3D_PHI};
// The maximum and grid rows share one message each and are told apart only by the minimum row
// above them.
constexpr int32_t kLabels[kLines] = {
    kMsgXmin,     kMsgMax,      G3D_MSG_GRID,        kMsgYmin,         kMsgMax,      G3D_MSG_GRID,
    G3D_MSG_ZMIN, kMsgMax,      G3D_MSG_SMIN,        kMsgMax,          G3D_MSG_GRID, G3D_MSG_TMIN,
    kMsgMax,      G3D_MSG_GRID, G3D_MSG_ANGLE_THETA, G3D_MSG_ANGLE_PHI};

// Static storage, so the addresses given to fkey_register_menu stay valid after register_menus
// returns.
FkeyMenu menus[2] = {};

void register_menus() {
    menus[0] = FkeyMenu{};
    menus[1] = FkeyMenu{};
    menus[0].items[0] = {95, FKEY_KIND_CONTROL, G3D_CMD_VWIN_INIT};
    menus[0].items[3] = {g3d_user(G3D_LABEL_VMEM), FKEY_KIND_OPEN_MENU, 1};
    menus[1].items[0] = {69, FKEY_KIND_CONTROL, G3D_CMD_VWIN_STORE};
    menus[1].items[1] = {70, FKEY_KIND_CONTROL, G3D_CMD_VWIN_RECALL};
    fkey_register_menu(0, &menus[0]);
    fkey_register_menu(1, &menus[1]);
}

// The message's own code page is selected just for the drawing and put back to 0, so that later
// text is not printed through it.
void draw_label(int32_t label, int32_t y, int highlight) {
    MessageText text{};
    graph3d_msg_text(&text, label);
    msg_select_codepage(text.code_page);
    (void)text_draw_msg_record_field(0, y, kLabelRight, &text, 0, COLOR_BLACK, highlight);
    msg_select_codepage(0);
}

void draw_lines(const Graph3dVWindow& copy, int top, int cursor) {
    for (int k = 1; k <= kShown; ++k) {
        const int line = top + k - 1;
        const int on = line == cursor ? 1 : 0;
        const int32_t y = TEXT_CELL_HEIGHT * k;
        draw_label(kLabels[line - 1], y, on);
        CalcValue value{};
        std::memcpy(value.bytes, copy.v[kFields[line - 1]].bytes, sizeof(BcdNumber));
        // The colon takes the first byte and the formatter gets the 31 bytes after it.
        char text[32] = {':'};
        fmt_value_left10(value, std::span<char>(text + 1, sizeof text - 1));
        text_locate(kValueColumn, k);
        const auto* shown = reinterpret_cast<const uint8_t*>(text);
        if (on != 0) {
            text_print_padded_reverse(shown, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(shown, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
}

// The check of one entered value against the display copy: 0, 16 or 69; grids are clamped and
// rounded in place instead.
int check_value(int field, BcdNumber& v, const Graph3dVWindow& copy) {
    // Relies on each maximum following its minimum directly in the field numbering: a minimum is
    // compared with field + 1, a maximum with field - 1. Equal bounds are refused.
    auto below = [&](int max_field) { return gnum_lt(v, copy.v[max_field]); };
    auto above = [&](int min_field) { return gnum_gt(v, copy.v[min_field]); };
    switch (field) {
        case G3D_XMIN:
        case G3D_YMIN:
        case G3D_ZMIN:
        case G3D_SMIN:
        case G3D_TMIN:
            return below(field + 1) ? 0 : CALC_ERR_INVALID_SETTING;
        case G3D_XMAX:
        case G3D_YMAX:
        case G3D_ZMAX:
        case G3D_SMAX:
        case G3D_TMAX:
            return above(field - 1) ? 0 : CALC_ERR_INVALID_SETTING;
        case G3D_XGRID:
        case G3D_YGRID:
        case G3D_SGRID:
        case G3D_TGRID:
            // A grid entry is never refused: 1 becomes 2, 60 becomes 50, and a value between the
            // limits is rounded to an integer, which cannot take it outside them.
            if (gnum_lt(v, gnum_int(2))) {
                v = gnum_int(2);
            } else if (gnum_gt(v, gnum_int(50))) {
                v = gnum_int(50);
            } else {
                number_unop(v, NUMOP_ROUND_INT, v);
            }
            return 0;
        case G3D_THETA:
            // Half-open like the wrap in graph3d_rotate_step: -180 is refused and 180 accepted, so
            // each direction has one value.
            return gnum_gt(v, gnum_int(-180)) && gnum_le(v, gnum_int(180)) ? 0 : CALC_ERR_DOMAIN;
        case G3D_PHI:
            // 0 is accepted and 360 refused, again as graph3d_rotate_step wraps it.
            return gnum_ge(v, gnum_int(0)) && gnum_lt(v, gnum_int(360)) ? 0 : CALC_ERR_DOMAIN;
        default:
            return 0;
    }
}

// Asks for a memory number in a popup. The caller may use m only when the result is
// INPUT_ACCEPTED. The popup is closed only if it did open, while the print state is restored in
// either case.
int memory_number(int32_t title, int32_t* m) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kMemoryPopup, nullptr);
    popup_print_msg(title, kMemoryPopup, 1, 1);
    MessageText line{};
    graph3d_msg_text(&line, G3D_MSG_VWIN_MEMORY);
    msg_select_codepage(line.code_page);
    (void)popup_print_msg_record(&line, kMemoryPopup, 1, 2);
    graph3d_msg_text(&line, G3D_MSG_VWIN_NUMBER);
    msg_select_codepage(line.code_page);
    (void)popup_print_msg_record(&line, kMemoryPopup, 1, 4);
    msg_select_codepage(0);
    const int r = input_integer_range(5, 17, 1, m, G3D_VWIN_MEMORIES);
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return r;
}

}  // namespace

int graph3d_vwin_line_field(int line) {
    // A line outside 1 to 16 gives G3D_XMIN instead of reading past the table.
    return line >= 1 && line <= kLines ? kFields[line - 1] : G3D_XMIN;
}

void graph3d_vwin_store_popup(const Graph3dVWindow& record) {
    int32_t m = 0;
    if (memory_number(kMsgStoreIn, &m) != INPUT_ACCEPTED) return;
    err_raise(graph3d_vwin_memory_write(record, m));
}

void graph3d_vwin_recall_popup(Graph3dVWindow& record) {
    int32_t m = 0;
    if (memory_number(kMsgRecallFrom, &m) != INPUT_ACCEPTED) return;
    // Read into a local first, so a failed read leaves the caller's record as it was.
    Graph3dVWindow stored{};
    if (graph3d_vwin_memory_read(m, stored) == 0) record = stored;
}

// Edits one value in place on screen row line (1 to 6, not the list line). Returns 0 once a value
// is stored, and 1 when the input is left or the write fails. A stored value also clears bit 0 of
// *result; the other bits are left alone.
int graph3d_vwin_edit_value(Graph3dVWindow& copy, int field, int first_is_char, KeyCode key,
                            int line, int32_t label, int* result) {
    // Keeps the caller's key mask and menu 0, since both are replaced just below for the time of
    // the input.
    const FkeyScreenKeep screen_keep(0, 0);
    key_mask = kScreenMask;
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    static constexpr uint8_t kColon[] = ":";
    const int32_t y = TEXT_CELL_HEIGHT * line;
    uint8_t buffer[256] = {};
    CalcValue value{};
    std::memcpy(value.bytes, copy.v[field].bytes, sizeof(BcdNumber));
    KeyCode k = key;
    int answer = 1;
    for (;;) {
        fkey_draw_bar();
        draw_label(label, y, 0);
        const int r = input_value_line(kColon, &k, buffer, first_is_char, kValueColumn, y, &value,
                                       255, INPUT_CLASS_NUMBER, nullptr, 1);
        if (r != INPUT_ACCEPTED) break;
        BcdNumber v{};
        number_unop_b(value_real_part(value), v, NUMOP_TO_DECIMAL);
        int status = gnum_in_range(v) ? check_value(field, v, copy) : CALC_ERR_DOMAIN;
        BcdNumber degrees = v;
        // The S and T bounds are typed in the current angle unit but stored in unit 0. The range
        // is tested again because the conversion can carry a valid entry out of it. Theta and phi
        // are outside this field range and are taken as degrees in every unit.
        if (status == 0 && field >= G3D_SMIN && field <= G3D_TMAX && system_state.angle_unit != 0) {
            const NumOp op = static_cast<NumOp>(NUMOP_FROM_DEGREES + system_state.angle_unit);
            number_op_int(0, degrees, op, v);
            if (!gnum_in_range(degrees)) status = CALC_ERR_DOMAIN;
        }
        if (status == 0) {
            // Storage comes before the copy, so after a failed write the list still shows the old
            // value.
            if (graph3d_vwin_write_field(field, degrees) != 0) {
                err_box(CALC_ERR_MEMORY, 1);
                break;
            }
            // The copy takes v, not the converted number, as it is kept in the current angle unit.
            copy.v[field] = v;
            *result &= ~1;
            answer = 0;
            break;
        }
        // The input starts again with the refused value in the line.
        err_raise(status);
        first_is_char = 0;
        k = KEY_CTRL_RIGHT;
    }
    fkey_close_level();
    return answer;
}

// Returns 1 when nothing changed; bit 0 is cleared by a stored edit, INIT or RECALL.
int graph3d_vwin_screen(Graph3dVWindow& record) {
    const FkeyScreenKeep screen_keep(0, 1);
    key_mask = kScreenMask;
    graph3d_vwin_labels();
    register_menus();
    fkey_open_level(0);
    disp_fill_content(COLOR_WHITE);
    graph3d_print_msg_top(kMsgTitle);
    Graph3dVWindow copy{};
    graph3d_vwin_angle_units(record, copy, 0, system_state.angle_unit);
    int result = 1;
    int cursor = 1;
    int top = 1;
    for (;;) {
        draw_lines(copy, top, cursor);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        int first_is_char = 1;
        bool edit = false;
        if (kind == 1) {
            edit = input_char_allowed(k);
        } else if (k == KEY_CTRL_XTT) {
            // This key arrives as a control code, so it is replaced by a character code and starts
            // the input like a typed character.
            k = kCharX;
            edit = true;
        } else if (k == KEY_CTRL_RIGHT) {
            // With no first character, the input opens on the present value instead of replacing
            // it.
            first_is_char = 0;
            edit = true;
        }
        if (edit) {
            const int field = kFields[cursor - 1];
            // The list line becomes a screen row: cursor 9 with top 6 is row 4.
            const int r = graph3d_vwin_edit_value(copy, field, first_is_char, k, cursor - top + 1,
                                                  kLabels[cursor - 1], &result);
            fkey_draw_bar();
            // Only a stored value moves the cursor on, and the last line does not wrap here. The
            // list scrolls when the cursor passes the sixth row: at cursor 7 with top 1, top
            // becomes 2.
            if (r == 0 && cursor < kLines) {
                ++cursor;
                if (cursor > top + kShown - 1) ++top;
            }
            continue;
        }
        // A character that may not start an input is dropped here, before k is compared with the
        // control codes.
        if (kind == 1) continue;
        if (k == KEY_CTRL_DOWN) {
            if (cursor == kLines) {
                cursor = 1;
                top = 1;
            } else {
                ++cursor;
                if (cursor > top + kShown - 1) ++top;
            }
        } else if (k == KEY_CTRL_UP) {
            if (cursor == 1) {
                cursor = kLines;
                top = kLines - kShown + 1;
            } else {
                --cursor;
                if (cursor < top) --top;
            }
        } else if (k == G3D_CMD_VWIN_INIT) {
            graph3d_vwin_defaults(record);
            if (graph3d_vwin_save(record) == 0) err_box(CALC_ERR_MEMORY, 1);
            graph3d_vwin_angle_units(record, copy, 0, system_state.angle_unit);
            result &= ~1;
        } else if (k == G3D_CMD_VWIN_STORE) {
            // Brings the single edits into the record, converted back to unit 0; without this the
            // memory would get the values from before them.
            graph3d_vwin_angle_units(copy, record, system_state.angle_unit, 0);
            graph3d_vwin_store_popup(record);
        } else if (k == G3D_CMD_VWIN_RECALL) {
            graph3d_vwin_recall_popup(record);
            if (graph3d_vwin_save(record) == 0) err_box(CALC_ERR_MEMORY, 1);
            graph3d_vwin_angle_units(record, copy, 0, system_state.angle_unit);
            result &= ~1;
        } else if (k == KEY_CTRL_EXE || k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        }
    }
    fkey_close_level();
    return result;
}

// Returns 1 when the window changed and also when it could not be loaded, 0 when it is unchanged.
// The print state, status flags and key mask are saved first and put back on both paths.
int graph3d_vwin_command() {
    const KeyMask saved_mask = key_mask;
    key_mask = kScreenMask;
    TextPrintState print{};
    text_state_save_full(&print);
    uint8_t colour1 = 0, colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(kStatusIndicators, nullptr, nullptr, 3);
    status_dirty = 1;
    int changed = 1;
    Graph3dVWindow record{};
    if (graph3d_vwin_load(record) == 0) {
        err_box(CALC_ERR_MEMORY, 1);
    } else {
        disp_fill_content(COLOR_WHITE);
        changed = (graph3d_vwin_screen(record) & 1) == 0 ? 1 : 0;
    }
    text_state_restore(&print);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    key_mask = saved_mask;
    status_dirty = 1;
    return changed;
}
