/*
 * Runs the SETUP and View Window screens of the Geometry application and builds the unit and
 * status texts made from the same settings. SETUP writes a change into the document, and for grid
 * and axes also into the view, as soon as its key is pressed, and saves it. View Window edits a
 * record of three numbers and touches the window only on leaving, once the check has passed. Both
 * screens save the text and status state on entry, restore it in reverse before the drawing, and
 * end in back_to_drawing. The text functions only read the document and append to the caller's
 * buffer.
 */
#include "apps/geometry/screens/geo_settings.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/selection.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_number_input.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

using namespace geo_ops;

namespace {

// ---- SETUP -------------------------------------------------------------------------------------

constexpr int32_t kSetupLines = 6;
// Indexed by line - 1, in the same order as setup_menus and the cases of geo_setup_value; a new
// SETUP line needs an entry in all three and a higher kSetupLines.
constexpr int32_t kLabelMessages[kSetupLines] = {122, 79, 78, 123, 124, 347};
// Pixel columns of a SETUP line: the label field ends at 233, one pixel before the colon, and the
// value field runs from 252 to 383.
constexpr int32_t kColonX = 234;
constexpr int32_t kValueX = 252;
constexpr int32_t kValueRight = 383;
// System labels of the function keys.
constexpr int16_t kLabelDeg = 359, kLabelRad = 360, kLabelOn = 17, kLabelOff = 18, kLabelLine = 666,
                  kLabelScale = 1108, kLabelList = 162, kLabelInput = 894, kLabelInitial = 95;

// These codes come back from key_wait in the same variable as the cursor and EXIT keys, so none
// may equal a KEY_CTRL_ value that the SETUP loop tests.
enum SetupCode : int32_t {
    SET_DEG = 1,
    SET_RAD,
    SET_UNIT_ON,
    SET_UNIT_OFF,
    SET_LENGTH_LIST,
    SET_LENGTH_OFF,
    SET_GRID_ON,
    SET_GRID_OFF,
    SET_GRID_LINE,
    SET_GRID_SPACE,
    SET_AXES_ON,
    SET_AXES_OFF,
    SET_AXES_SCALE,
};

// Builds one function-key entry; the code is narrowed to 16 bits, so it has to fit in an int16_t.
constexpr FkeyMenuItem item(int16_t label, int32_t code) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, static_cast<int16_t>(code)};
}

// One menu for each SETUP line; geo_setup_screen copies the current one into the menu it
// registered, so these tables stay unchanged.
FkeyMenu setup_menus[kSetupLines] = {
    {{item(kLabelDeg, SET_DEG), item(kLabelRad, SET_RAD)}},
    {{item(kLabelOn, SET_UNIT_ON), item(kLabelOff, SET_UNIT_OFF)}},
    {{item(kLabelList, SET_LENGTH_LIST), item(kLabelOff, SET_LENGTH_OFF)}},
    {{item(kLabelOn, SET_GRID_ON), item(kLabelOff, SET_GRID_OFF), item(kLabelLine, SET_GRID_LINE)}},
    {{item(kLabelInput, SET_GRID_SPACE)}},
    {{item(kLabelOn, SET_AXES_ON), item(kLabelOff, SET_AXES_OFF),
      item(kLabelScale, SET_AXES_SCALE)}},
};

// The unit messages 1..8 and their texts.
constexpr int32_t kUnitMessages[8] = {134, 133, 135, 136, 139, 140, 138, 137};
// The order must match kUnitMessages, as both are read with length_unit - 1: unit 2 gives message
// 133 and "cm".
constexpr const char* kUnitTexts[8] = {"mm", "cm", "m", "km", "in", "ft", "yd", "mi"};

// Appends as much of text as fits and keeps the terminator. With size 8 and "12.5" in out, n is 4
// and at most 3 characters are added; a full buffer stays as it is. The buffer must already hold a
// terminated string.
void append(char* out, size_t size, const char* text) {
    const size_t n = std::strlen(out);
    if (n + 1 >= size) return;
    std::strncat(out, text, size - n - 1);
}

// Null before the application state exists, so callers test the result and, where they go deeper,
// its view or plane as well.
GeoViewHolder* holder() {
    return geo_app_state != nullptr ? geo_app_state->holder : nullptr;
}

// The grid mode into the document and the view's flag bits.
void set_grid(int32_t grid) {
    // Without a document nothing changes; with a document but no view the mode is still stored
    // there.
    if (geo_document == nullptr) return;
    geo_document->grid = grid;
    GeoViewHolder* h = holder();
    if (h != nullptr && h->view != nullptr) h->view->set_grid_mode(grid);
}

// The holder's setting is the one geo_setup_value shows first, so it is written together with the
// document's copy. Without a holder neither is changed, unlike set_grid, which needs only the
// document.
void set_axes(int32_t axes) {
    GeoViewHolder* h = holder();
    if (h == nullptr) return;
    h->axes_setting = axes;
    if (geo_document != nullptr) geo_document->axes = axes;
    geo_view_apply_axes_setting(*h);
}

// Redraws all lines on each pass, with the current one inverted; this also clears the inversion
// from the line the cursor has just left.
void draw_setup(int32_t current) {
    for (int32_t line = 1; line <= kSetupLines; ++line) {
        const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
        const int on = line == current ? 1 : 0;
        MessageText label{};
        (void)geo_msg_text(kLabelMessages[line - 1], &label);
        // The label is drawn in the code page its message came with; page 0 is put back before the
        // colon and the value, which would otherwise be drawn in the label's page.
        msg_select_codepage(label.code_page);
        (void)text_draw_msg_record_field(0, y, kColonX - 1, &label, 0, COLOR_BLACK, on);
        msg_select_codepage(0);
        static const uint8_t kColon[] = ":";
        (void)text_draw(kColonX, y, kColon, 0, -1, on != 0 ? RGB565_WHITE : RGB565_BLACK,
                        on != 0 ? RGB565_BLACK : RGB565_WHITE, 1);
        uint8_t value[96] = {};
        geo_setup_value(line, value, sizeof value);
        MessageText shown{};
        std::memcpy(shown.text, value, sizeof shown.text - 1);
        (void)text_draw_msg_record_field(kValueX, y, kValueRight, &shown, 0, COLOR_BLACK, on);
    }
}

// Copies at most size - 1 bytes and pads the rest of those with zeros, but never writes the last
// byte of out. The caller must pass a buffer whose last byte is already zero, as draw_setup does,
// and a size of at least 1.
void geo_message_text(int32_t message, uint8_t* out, size_t size) {
    MessageText text{};
    (void)geo_msg_text(message, &text);
    std::strncpy(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(text.text), size - 1);
}

// Called after each change and not on leaving the screen, so a setting is saved even if the screen
// is never left in the normal way. The result is dropped.
void save_setting() {
    (void)geo_app_save();
}

// The return from a screen of the application: the background drawn again, the angle unit
// taken over, the status-bar icon, the hover dropped, and the figure, the view and the box
// redrawn and shown.
void back_to_drawing() {
    geo_redraw_pending = 0;
    if (geo_document != nullptr) {
        // The background has to be loaded before geo_app_redraw below, so that the redraw finds it
        // in the view; an empty path means there is none.
        if (geo_document->background_path[0] != 0) (void)geo_background_load(1);
        geo_app_take_angle_unit();
    }
    if (geo_app_state != nullptr && geo_app_state->blinking != 0) geo_blink_stop();
    if (geo_app_state != nullptr) {
        // Both hover pointers are cleared before the redraw, so it can't mark objects that were
        // hovered before the screen opened.
        geo_app_state->hovered = nullptr;
        geo_app_state->hovered_second = nullptr;
    }
    status_dirty = 1;
    geo_app_redraw(1);
    geo_measure_box_redraw();
}

// Turns a number of the storage form into the working form that the geo_num functions calculate
// with; to_stored is the way back.
GeoNum from_stored(const BcdNumber& n) {
    GeoNum w{};
    number_to_work_a(n, w);
    return w;
}

BcdNumber to_stored(const GeoNum& w) {
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

}  // namespace

// ---- SETUP -------------------------------------------------------------------------------------

void geo_setup_value(int32_t line, uint8_t* out, size_t size) {
    // An unknown line or a missing document leaves an empty string, so the caller can draw the
    // result without a test.
    if (out == nullptr || size == 0) return;
    out[0] = 0;
    const GeometryDocument* d = geo_document;
    if (d == nullptr) return;
    switch (line) {
        case 1:
            geo_message_text(d->angle_unit_setting == GEO_ANGLE_RADIANS ? 128 : 127, out, size);
            break;
        case 2:
            geo_message_text(d->show_angle_unit != 0 ? 125 : 126, out, size);
            break;
        case 3:
            // Only 1..8 may index the unit table. Every other value, including the 0 that the Off
            // key stores, shows message 126, the same text as for a grid or axes that are off.
            if (d->length_unit >= 1 && d->length_unit <= 8) {
                geo_message_text(kUnitMessages[d->length_unit - 1], out, size);
            } else {
                geo_message_text(126, out, size);
            }
            break;
        case 4:
            geo_message_text(d->grid == 2 ? 141 : (d->grid == 1 ? 125 : 126), out, size);
            break;
        case 5: {
            // The cell text can start with blanks; they are skipped so that the value begins at
            // the left edge of its column.
            char cell[GEO_NUM_TEXT_SIZE] = {};
            geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE>(cell), d->grid_space);
            const char* p = cell;
            while (*p == ' ') ++p;
            std::strncpy(reinterpret_cast<char*>(out), p, size - 1);
            break;
        }
        case 6: {
            const GeoViewHolder* h = holder();
            // The holder's setting comes first because it is what the view uses; the document's
            // copy serves only while there is no holder.
            const int32_t axes = h != nullptr ? h->axes_setting : d->axes;
            geo_message_text(axes == 2 ? 131 : (axes == 1 ? 125 : 126), out, size);
            break;
        }
        default:
            break;
    }
}

// Both limits belong to the range: 0.01 and 1000 pass, 0.009 and 1001 fail. Finiteness is tested
// first, so the comparisons only see ordinary numbers. The limits are built once, on the first
// call.
bool geo_grid_space_valid(const GeoNum& number) {
    static const GeoNum low = geo_num_from_text("0.01");
    static const GeoNum high = geo_num_from_int(1000);
    return geo_num_is_finite(number) && number >= low && number <= high;
}

// Asks again after each number outside the range, until one fits (0) or the popup is left (1). The
// caller's number is written only on 0. The popup gets first = 1 on the first pass and 0 on each
// repeat.
int geo_grid_space_input(GeoNum* number) {
    for (int first = 1;; first = 0) {
        GeoNum typed{};
        if (geo_number_popup(113, 143, 218, first, &typed) != 0) return 1;
        if (geo_grid_space_valid(typed)) {
            if (number != nullptr) *number = typed;
            return 0;
        }
        (void)geo_error_box(CALC_ERR_DOMAIN);
    }
}

// Stores without a range check, so the caller has to pass a number that geo_grid_space_valid
// accepts. The view holds its own copy, which must change together with the document's.
void geo_grid_space_store(const GeoNum& number) {
    if (geo_document == nullptr) return;
    geo_document->grid_space = number;
    GeoViewHolder* h = holder();
    if (h != nullptr && h->view != nullptr) h->view->grid_spacing = number;
}

// Returns a unit from 1 to 8 and never 0; switching the unit off is left to the separate Off key.
// The caller stores the result itself.
int32_t geo_unit_chooser(int32_t current) {
    if (current < 1 || current > 8) current = 1;
    const int32_t opening = current;
    const bool opened = popup_open(4) != 0;
    int32_t chosen = opening;
    for (;;) {
        for (int32_t i = 1; i <= 8; ++i) {
            const int32_t column_x = i <= 4 ? 50 : 195;
            // Units 1 to 4 fill the left column and 5 to 8 the right: unit 6 stands at x 195, in
            // the second row, as (6 - 1) % 4 is 1.
            const int32_t y = TEXT_CELL_HEIGHT * (popup_first_text_line[4] + (i - 1) % 4 - 1);
            char text[16] = {};
            std::snprintf(text, sizeof text, "%d:%s   ", static_cast<int>(i), kUnitTexts[i - 1]);
            (void)text_draw(column_x, y, reinterpret_cast<const uint8_t*>(text), 0, -1,
                            RGB565_BLACK, RGB565_WHITE, 1);
            // The other entries get a white outline, which wipes the frame from the entry that was
            // current on the last pass.
            disp_rect_outline(column_x - 2, y, column_x + 110, y + 23,
                              i == current ? COLOR_BLACK : COLOR_WHITE);
        }
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character != 0) {
            // A digit picks its unit at once, without EXE; other characters are ignored.
            if (key >= '1' && key <= '8') {
                chosen = key - '0';
                break;
            }
            continue;
        }
        // Up and down walk through 1..8 and wrap at both ends.
        if (key == KEY_CTRL_UP) current = current == 1 ? 8 : current - 1;
        if (key == KEY_CTRL_DOWN) current = current == 8 ? 1 : current + 1;
        // Right goes to the same row of the other column, and from the right column to the next
        // row on the left: 1, 5, 2, 6, 3, 7, 4, 8 and back to 1. Left runs through the same ring
        // the other way.
        if (key == KEY_CTRL_RIGHT)
            current = current <= 4 ? current + 4 : (current == 8 ? 1 : current - 3);
        if (key == KEY_CTRL_LEFT)
            current = current >= 5 ? current - 4 : (current == 1 ? 8 : current + 3);
        if (key == KEY_CTRL_EXE) {
            chosen = current;
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT) {
            chosen = opening;
            break;
        }
    }
    // Closed only if the opening succeeded, so a failed popup_open doesn't close a popup that
    // belongs to someone else.
    if (opened) (void)popup_close();
    return chosen;
}

// Does nothing without a document or while an animation runs. Each pass of the loop draws the
// lines, waits for one key, carries it out and saves if a setting changed.
void geo_setup_screen() {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr || s->animation_running != 0) return;
    geo_screen_ready = 0;
    FkeyScreenKeep screen_keep(0, 0);
    // The menu is registered once by its address and its contents are exchanged on each pass, so
    // the function keys follow the cursor line. It is static because the registration keeps
    // pointing at it.
    static FkeyMenu line_menu{};
    line_menu = setup_menus[0];
    fkey_register_menu(0, &line_menu);
    fkey_open_level(0);
    key_mask = GEO_SCREEN_KEY_MASK;
    disp_fill_content(COLOR_WHITE);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    uint8_t colour1 = 0;
    uint8_t colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_set_indicators(GEO_INDICATORS_SCREEN);
    int32_t line = 1;
    for (;;) {
        // One menu for the functions of the current line.
        line_menu = setup_menus[line - 1];
        draw_setup(line);
        fkey_draw_bar();
        KeyCode key = 0;
        // Characters have no function here, and one whose code equals a SetupCode must not be
        // taken for that function key.
        if (key_wait(&key) != 0) continue;
        bool changed = true;
        switch (key) {
            case SET_DEG:
            case SET_RAD:
                // Only the document changes here; the unit is taken over by the application in
                // back_to_drawing.
                d->angle_unit_setting = key == SET_DEG ? GEO_ANGLE_DEGREES : GEO_ANGLE_RADIANS;
                break;
            case SET_UNIT_ON:
            case SET_UNIT_OFF:
                d->show_angle_unit = key == SET_UNIT_ON ? 1 : 0;
                break;
            case SET_LENGTH_LIST:
                d->length_unit = geo_unit_chooser(d->length_unit);
                break;
            case SET_LENGTH_OFF:
                d->length_unit = 0;
                break;
            case SET_GRID_ON:
                set_grid(1);
                break;
            case SET_GRID_OFF:
                set_grid(0);
                break;
            case SET_GRID_LINE:
                set_grid(2);
                break;
            case SET_GRID_SPACE: {
                GeoNum space{};
                if (geo_grid_space_input(&space) == 0) {
                    geo_grid_space_store(space);
                } else {
                    // The input was left without a number, so there is nothing to save.
                    changed = false;
                }
                break;
            }
            case SET_AXES_ON:
                set_axes(1);
                break;
            case SET_AXES_OFF:
                set_axes(0);
                break;
            case SET_AXES_SCALE:
                set_axes(2);
                break;
            default:
                // Cursor and leaving keys end up here and are handled after the switch; clearing
                // the flag keeps them from causing a save.
                changed = false;
                break;
        }
        if (changed) save_setting();
        if (key == KEY_CTRL_UP) line = line == 1 ? kSetupLines : line - 1;
        if (key == KEY_CTRL_DOWN) line = line == kSetupLines ? 1 : line + 1;
        // The three keys leave in the same way: every change is already stored, so none of them
        // undoes anything.
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_QUIT) break;
    }
    fkey_close_level();
    screen_keep.give_back();  // before the text state, status line and drawing
    text_state_restore(&print);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    back_to_drawing();
}

// ---- View Window -------------------------------------------------------------------------------

void geo_vwin_read(BcdNumber record[3]) {
    // The record is left x, right x and middle y, in that order; the height is not part of it, as
    // geo_vwin_apply derives it. Without a plane the defaults are given, so the record is always
    // filled.
    const GeoViewHolder* h = holder();
    if (h == nullptr || h->plane == nullptr) {
        geo_vwin_defaults(record);
        return;
    }
    geo_view_window_check_record(h->plane->window, record);
}

// The defaults span 15.32 units, and their middle, (-7.64 + 7.68) / 2 = 0.02, equals the middle y.
void geo_vwin_defaults(BcdNumber record[3]) {
    record[0] = to_stored(geo_num_from_text("-7.64"));
    record[1] = to_stored(geo_num_from_text("7.68"));
    record[2] = to_stored(geo_num_from_text("0.02"));
}

// Keeps the height-to-width ratio of the current window, so figures aren't distorted. With a
// window 10 wide and 5 high, the record 0, 20, 1 gives height 20 * 5 / 10 = 10 and a box from y =
// -4 to 6. The record must have passed geo_vwin_check and the current width must not be zero, as
// it is the divisor.
void geo_vwin_apply(const BcdNumber record[3]) {
    GeoViewHolder* h = holder();
    if (h == nullptr || h->plane == nullptr) return;
    const GeoBox& current = h->plane->window;
    const GeoNum w0 = geo_num_sub(current.right, current.left);
    const GeoNum h0 = geo_num_sub(current.top, current.bottom);
    const GeoNum xmin = from_stored(record[0]);
    const GeoNum xmax = from_stored(record[1]);
    const GeoNum ymid = from_stored(record[2]);
    const GeoNum height = geo_num_mul(geo_num_sub(xmax, xmin), geo_num_div(h0, w0));
    const GeoNum half = geo_num_mul(height, GEO_HALF);
    GeoBox box{};
    box.left = xmin;
    box.right = xmax;
    box.top = geo_num_add(ymid, half);
    box.bottom = geo_num_sub(ymid, half);
    box.valid = 1;
    (void)geo_view_set_box(box, *h, 1);
    (void)geo_app_save();
}

void geo_vwin_screen() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || s->animation_running != 0) return;
    geo_screen_ready = 0;
    static FkeyMenu initial_menu = {{item(kLabelInitial, 1)}};
    FkeyScreenKeep screen_keep(0, 0);
    fkey_register_menu(0, &initial_menu);
    fkey_open_level(0);
    key_mask = GEO_SCREEN_KEY_MASK;
    disp_fill_content(COLOR_WHITE);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    BcdNumber record[3];
    // The screen edits this copy; the plane's window stays as it is until geo_vwin_apply.
    geo_vwin_read(record);
    uint8_t colour1 = 0;
    uint8_t colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_set_indicators(GEO_INDICATORS_SCREEN);
    static constexpr int32_t kLineMessages[3] = {379, 380, 346};
    // The values stand after the labels' eight columns.
    constexpr int32_t kValueColumnX = 8 * 18;
    int32_t line = 1;
    for (;;) {
        disp_fill_content_clipped(0, 0, GEO_AREA_RIGHT, 4 * TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
        (void)text_print_msg(1, COLOR_BLACK, 1, 433);
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t y = TEXT_CELL_HEIGHT * (i + 1);
            const int on = line == i + 1 ? 1 : 0;
            MessageText label{};
            (void)geo_msg_text(kLineMessages[i], &label);
            msg_select_codepage(label.code_page);
            (void)text_draw(0, y, label.text, 0, -1, on != 0 ? RGB565_WHITE : RGB565_BLACK,
                            on != 0 ? RGB565_BLACK : RGB565_WHITE, 1);
            msg_select_codepage(0);
            CalcValue value{};
            // The formatter takes a CalcValue, so the number's bytes are placed at the front of a
            // zeroed one.
            std::memcpy(value.bytes, &record[i], sizeof record[i]);
            char text[32] = {};
            (void)fmt_value_left10(value, std::span<char>(text));
            (void)text_draw(kValueColumnX, y, reinterpret_cast<const uint8_t*>(text), 0, -1,
                            on != 0 ? RGB565_WHITE : RGB565_BLACK,
                            on != 0 ? RGB565_BLACK : RGB565_WHITE, 1);
        }
        disp_fill_content_clipped(0, 4 * TEXT_CELL_HEIGHT, GEO_AREA_RIGHT, 6 * TEXT_CELL_HEIGHT - 1,
                                  COLOR_WHITE);
        fkey_draw_bar();
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        // Code 1 is the Initial key of initial_menu. It replaces all three numbers in the copy,
        // whatever line is current, and leaves the window alone until the screen is left.
        if (is_character == 0 && key == 1) {
            geo_vwin_defaults(record);
            continue;
        }
        // A typed character, the X key or cursor right opens the input on the current line. The
        // opening key is handed on as the first key, so it isn't lost; right passes 0 for the
        // flag, the others pass 1.
        if (is_character != 0 || key == KEY_CTRL_XTT || key == KEY_CTRL_RIGHT) {
            KeyCode first = key;
            if (is_character == 0)
                first = key == KEY_CTRL_XTT ? KeyCode{'X'} : KeyCode{KEY_CTRL_RIGHT};
            // Input works on a copy, so leaving it without accepting keeps the old value.
            BcdNumber number = record[line - 1];
            static const uint8_t kPrompt[] = "";
            // The input row is line + 1 because the title takes the first text row.
            const int r = input_number_at_line(kPrompt, &number, key != KEY_CTRL_RIGHT ? 1 : 0,
                                               &first, line + 1, 0);
            if (r == INPUT_ACCEPTED) {
                record[line - 1] = number;
                // An accepted number moves the cursor on, so the three can be typed one after the
                // other; it stays on the last line.
                if (line < 3) ++line;
            }
            continue;
        }
        // The cursor stops at the first and last line, where SETUP wraps round.
        if (key == KEY_CTRL_UP && line > 1) --line;
        if (key == KEY_CTRL_DOWN && line < 3) ++line;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_QUIT) {
            // EXIT and QUIT pass through the same check as EXE, and all three apply the record. If
            // it is refused, the error is shown and the screen stays open with the numbers as
            // typed.
            const int code = geo_vwin_check(record);
            if (code != 0) {
                (void)geo_error_box(code);
                continue;
            }
            geo_vwin_apply(record);
            break;
        }
    }
    fkey_close_level();
    screen_keep.give_back();  // before the text state, status line and drawing
    text_state_restore(&print);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    back_to_drawing();
}

// ---- Unit texts
// ----------------------------------------------------------------------------------

void geo_length_unit_text(char* out, size_t size) {
    // Appends nothing while the unit is off, so the number in out stays bare.
    const GeometryDocument* d = geo_document;
    if (d == nullptr || d->length_unit < 1 || d->length_unit > 8) return;
    append(out, size, kUnitTexts[d->length_unit - 1]);
}

void geo_area_unit_text(char* out, size_t size) {
    const GeometryDocument* d = geo_document;
    if (d == nullptr || d->length_unit < 1 || d->length_unit > 8) return;
    append(out, size, kUnitTexts[d->length_unit - 1]);
    append(out, size, "\x8B");
}

// Depends on two settings: show_angle_unit decides whether a unit appears, angle_unit_setting
// decides which one.
void geo_angle_unit_text(char* out, size_t size) {
    const GeometryDocument* d = geo_document;
    if (d == nullptr || d->show_angle_unit == 0) return;
    if (d->angle_unit_setting == GEO_ANGLE_DEGREES) append(out, size, "\x9C");
    if (d->angle_unit_setting == GEO_ANGLE_RADIANS) append(out, size, "rad");
}

// Appends the unit that suits the kind of value: a length, area or angle unit. The text of an
// unlisted kind is left unchanged.
void geo_value_text_by_kind(char* out, size_t size, int32_t kind) {
    switch (kind) {
        case 2:
        case 6:
        case 8:
        case 27:
            geo_length_unit_text(out, size);
            break;
        case 7:
            geo_area_unit_text(out, size);
            break;
        case 12:
        case 22:
            geo_angle_unit_text(out, size);
            break;
        default:
            break;
    }
}

// Returns 1 with the name of the construction that made the line, or 0 with out untouched. The
// first matching object ends the search.
int geo_line_construction_name(char* out, size_t size, const void* line) {
    const GeometryDocument* d = geo_document;
    if (d == nullptr || line == nullptr || out == nullptr || size == 0) return 0;
    gob_list& objects = const_cast<GeometryDocument*>(d)->model.objects;
    int32_t message = -1;
    // first() and next() take no position, so the list itself keeps the place: don't call this
    // function from within another walk over the same objects.
    for (gobject* o = objects.first(); o != nullptr && message < 0; o = objects.next()) {
        const int32_t id = o->class_id();
        if (id == GEO_CLASS_ANGLE) {
            const auto* angle = static_cast<const gangle*>(o);
            if (angle->second != line) continue;
            // Value and command must both match: 0 with command 2 gives message 109, a right angle
            // with command 1 gives 108. An angle since changed to another value gives no name.
            const GeoNum value = angle->relation_value();
            const int32_t kind = angle->making_command;
            if (geo_num_equal(value, GEO_ZERO) && kind == 2) message = 109;
            if (geo_num_equal(value, GEO_HALF_PI) && kind == 1) message = 108;
        } else if (id == GEO_CLASS_PERPENDICULAR_BISECTOR || id == GEO_CLASS_ANGLE_BISECTOR) {
            if (static_cast<const gmidpoint*>(o)->objects[2] == line)
                message = id == GEO_CLASS_PERPENDICULAR_BISECTOR ? 107 : 196;
        }
    }
    if (message < 0) return 0;
    MessageText text{};
    (void)geo_msg_text(message, &text);
    std::strncpy(out, reinterpret_cast<const char*>(text.text), size - 1);
    out[size - 1] = 0;
    return 1;
}

// Gives the status text for the selection: a construction name, or a value with its unit. The text
// is empty when there is no selection or its kind has no value; is_message becomes true only for a
// name.
void geo_selection_status_value(char* out, size_t size, bool* is_message) {
    if (is_message != nullptr) *is_message = false;
    if (out == nullptr || size == 0) return;
    out[0] = 0;
    GeometrySelection* selection = geo_document != nullptr ? geo_document->selection : nullptr;
    if (selection == nullptr) return;
    uint16_t type = 0;
    switch (selection->kind()) {
        case 1:
        case 13:
        case 18:
            type = 2;
            break;
        case 2:
        case 5:
        case 8:
            type = 4;
            break;
        case 3:
            // A line's construction name takes precedence; only a line without one shows the value
            // of type 4.
            if (geo_line_construction_name(out, size, selection->object(0)) != 0) {
                if (is_message != nullptr) *is_message = true;
                return;
            }
            type = 4;
            break;
        case 4:
            type = 6;
            break;
        case 6:
            type = 7;
            break;
        case 7:
        case 12:
            type = 1;
            break;
        case 16:
        case 17:
            type = 12;
            break;
        default:
            return;
    }
    GeoValueText text{};
    text.code_page = -1;
    selection->value_text(text, type);
    std::strncpy(out, text.text, size - 1);
    out[size - 1] = 0;
    // The value type also serves as the kind for the unit: selection kind 1 gives type 2 and a
    // length unit, 6 gives 7 and an area unit, 16 gives 12 and an angle unit. Types 1 and 4 get
    // none.
    geo_value_text_by_kind(out, size, type);
}
