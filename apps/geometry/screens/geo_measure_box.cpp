// The measurement box: the strip along the bottom of the Geometry screen that shows the value of
// the current selection, lets the user choose the measurement shown (left field), type a value
// that fixes the figure (value field), lock or free it (lock field), and paste it, table it or
// lock it from the action list (right field).
#include "apps/geometry/screens/geo_measure_box.h"

#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_area_line.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/select/geo_measure_lists.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "storage/clip.h"
#include "sysui/evaltool_notes.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The layout (content coordinates).
constexpr int32_t kTop = 164;
constexpr int32_t kBottom = 191;
constexpr int32_t kBorderLeft = 48;
constexpr int32_t kRight = 383;
// Each separator column is the one left free between two fields: the choice mark fills 49 to 69,
// the value 71 to 333, the lock 335 to 361 and the action mark 363 to 383. Moving one means
// changing the field constants on both sides of it.
constexpr int32_t kSeparators[] = {70, 334, 362};
constexpr int32_t kIconY = 150;
constexpr int32_t kPanelTop = 149;
constexpr int32_t kChoiceMarkX = 49;
constexpr int32_t kValueLeft = 71;
constexpr int32_t kValueRight = 333;
constexpr int32_t kValueTextX = 72;
constexpr int32_t kValueTextY = 168;
// Text stops at 323, ten pixels short of the value area's right edge at 333, while clearing and
// inverting cover the area to that edge.
constexpr int32_t kValueClip = 323;
constexpr int32_t kLockX = 335;
constexpr int32_t kActionMarkX = 363;
constexpr int32_t kMarkTop = 165;
constexpr int32_t kEndMarkWidth = 21;
constexpr int32_t kLockSize = 27;
// The choice list: columns of three icons upwards from the panel.
constexpr int32_t kChoiceRowStep = 43;
// The bases are used with a 1-based k as base - 43 * (k + 1), so both columns get the same three
// rows: 107, 64 and 21.
constexpr int32_t kFirstColumnBase = 193;
constexpr int32_t kSecondColumnBase = 322;
constexpr int32_t kSecondColumnX = 49;
constexpr int32_t kColumnRows = 3;
// The action list: rows of 25 pixels upwards from row 139, between x 181 and 361.
constexpr int32_t kActionBottom = 139;
constexpr int32_t kActionRow = 25;
constexpr int32_t kActionLeft = 181;
constexpr int32_t kActionRight = 361;
// The cursor is moved out of the box when it opens.
constexpr int16_t kCursorAboveBox = 140;
constexpr int16_t kCursorAbovePanel = 125;
constexpr int16_t kPanelRight = 50;
constexpr int16_t kBoxTopRow = 162;
constexpr int16_t kPanelTopRow = 147;
// The value line.
constexpr int32_t kValueLimit = 255;
// The text limit leaves one byte for the terminator: the buffers edited in the value line are
// declared with kValueLimit + 1 bytes.
constexpr int32_t kLineFirstColumn = 4;
constexpr int32_t kLineLastColumn = 18;
constexpr int kPixelCursor = 2;
constexpr int32_t kTextEntryBytes = 32;
constexpr int32_t kFunctionBytes = 256;
constexpr uint8_t kAlphaLock = 0x84;
constexpr int32_t kStatusBoxUp = 19;
constexpr KeyCode kTimesKey = 0xA9;
constexpr KeyCode kTanKey = 0x83;
constexpr KeyCode kListKey = 0x7F51;
constexpr KeyCode kInfinityKey = 0x7F53;
// The picture of F1's character while a slope or an expression is typed: 69 x 30 at (0, 162).
constexpr int32_t kHintX = 0;
constexpr int32_t kHintY = 162;
constexpr int32_t kHintWidth = 69;
constexpr int32_t kHintHeight = 30;
constexpr int32_t kHintTextInset = 6;
constexpr char kHintExpression[] = "F1:@";
constexpr char kHintSlope[] = "F1:\x7F\x53";
// Characters that never start or enter the value line.
constexpr KeyCode kRefused[] = {13, 14, 32, 34, 61, 91, 93, 123, 125, 192, 0x7F40, 0x7F51, 0x7F84};

// The values passed as focus to geo_measure_box_draw and kept by the field loop. kNone draws the
// box with no part inverted, and the field loop never stands on it.
enum Field : int { kNone = 0, kValue = 2, kLock = 3, kChoice = 5, kAction = 6 };

// Callers fetch the selection again for each use instead of holding the pointer across a key wait,
// since undo, the setup screens or a placed measurement may change the document in between.
GeometrySelection* selection() {
    return geo_document != nullptr ? geo_document->selection : nullptr;
}

// Gives GEO_TYPE_NONE without a document or a selection, so callers can use the code without
// testing either first.
uint16_t current_code() {
    GeometrySelection* s = selection();
    return s != nullptr ? s->measurement_type : uint16_t{GEO_TYPE_NONE};
}

int32_t category() {
    return geo_app_state != nullptr ? geo_app_state->measure_category : 0;
}

// These codes are typed through geo_text_input in edit_text_entry; the other codes use the value
// line of edit_value_line.
bool text_code(uint16_t code) {
    return code == GEO_TYPE_FORMULA || code == GEO_TYPE_TEXT || code == GEO_TYPE_NAME;
}

bool refused(KeyCode code) {
    for (const KeyCode r : kRefused) {
        if (code == r) return true;
    }
    return false;
}

// The keys that close the whole box. LEFT and RIGHT are absent because the field loop uses them to
// move between fields, and UP gets this far only from the value field: the choice field opens its
// list with it and the lock field ignores it.
bool ends_box(KeyCode key) {
    return key == KEY_CTRL_EXIT || key == KEY_CTRL_OPTN ||
           (key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) || key == KEY_CTRL_UP ||
           key == KEY_CTRL_QUIT || key == KEY_CTRL_PASTE;
}

// The figure is redrawn first and the box after it, without focus, because no field is waiting for
// keys at this point.
void refresh_screen() {
    geo_app_redraw(1);
    geo_measure_box_draw(kNone);
}

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

void blue_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    disp_line_solid(x1, y1, x2, y2, COLOR_BLUE);
}

// Both corners are inclusive, which is why callers pass x + width - 1. Inverting the same area
// twice restores it, so each caller repaints the area before inverting it.
void invert(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const DispArea area{x1, y1, x2, y2};
    disp_invert_rect(&area);
}

// An end mark: a triangle pointing away from the value area, inverted when focused.
void end_mark(int32_t x, bool pointing_left, bool focused) {
    disp_fill_content_clipped(x, kMarkTop, x + kEndMarkWidth - 1, kBottom, COLOR_WHITE);
    // The mark area runs from row 165 to 191, so row 178 is its centre. Each of the seven columns
    // is one pixel taller up and down than the one before: for the left mark at x 49 the tip is
    // column 56 and the base is column 62, from row 172 to 184.
    const int32_t middle = kMarkTop + 13;
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t column = pointing_left ? x + 7 + i : x + 13 - i;
        disp_line_solid(column, middle - i, column, middle + i, COLOR_BLACK);
    }
    if (focused) invert(x, kMarkTop, x + kEndMarkWidth - 1, kBottom);
}

// The lock mark: a square with a tick while the measurement is locked.
void lock_mark(bool locked, bool focused) {
    const int32_t x = kLockX;
    disp_fill_content_clipped(x, kMarkTop, x + kLockSize - 1, kBottom, COLOR_WHITE);
    // The square's edges are 6 and 20 pixels into the 27-pixel field, which leaves the same margin
    // on all four sides.
    const int32_t l = x + 6;
    const int32_t t = kMarkTop + 6;
    const int32_t r = x + 20;
    const int32_t b = kMarkTop + 20;
    disp_line_solid(l, t, r, t, COLOR_BLACK);
    disp_line_solid(l, b, r, b, COLOR_BLACK);
    disp_line_solid(l, t, l, b, COLOR_BLACK);
    disp_line_solid(r, t, r, b, COLOR_BLACK);
    if (locked) {
        disp_line_solid(l + 3, t + 7, l + 6, b - 3, COLOR_BLACK);
        disp_line_solid(l + 6, b - 3, r - 2, t + 3, COLOR_BLACK);
    }
    // Inverting comes last, after the square and the tick, so that they show in reverse with their
    // background.
    if (focused) invert(x, kMarkTop, x + kLockSize - 1, kBottom);
}

void draw_icon(uint16_t code, int32_t x, int32_t y, bool highlighted) {
    const uint8_t* picture = geo_icon_picture(code);
    // A code without a picture still clears its rectangle, or the icon drawn there before would
    // stay on the screen.
    if (picture == nullptr) {
        disp_fill_content_clipped(x, y, x + GEO_ICON_WIDTH - 1, y + GEO_ICON_HEIGHT - 1,
                                  COLOR_WHITE);
    } else {
        geo_draw_icon(GeoIcon{x, y, GEO_ICON_WIDTH, GEO_ICON_HEIGHT, picture, 0xFF});
    }
    if (highlighted) invert(x, y, x + GEO_ICON_WIDTH - 1, y + GEO_ICON_HEIGHT - 1);
}

void value_text_draw(const GeoValueText& text, bool focused) {
    // The value shown is the box's result for the evaluation tool's captures.
    evaltool_note_done_text(reinterpret_cast<const uint8_t*>(text.text));
    disp_fill_content_clipped(kValueLeft, kMarkTop, kValueRight, kBottom, COLOR_WHITE);
    (void)text_draw(kValueTextX, kValueTextY, reinterpret_cast<const uint8_t*>(text.text), 0,
                    kValueClip, rgb(COLOR_BLACK), rgb(COLOR_WHITE), 1);
    if (focused) invert(kValueLeft, kMarkTop, kValueRight, kBottom);
}

// The picture over the icon panel while a slope or an expression is typed: what F1 types.
void edit_hint_draw(uint16_t code) {
    const char* hint = code == GEO_TYPE_EXPRESSION ? kHintExpression
                       : code == GEO_TYPE_SLOPE    ? kHintSlope
                                                   : nullptr;
    // For other codes the icon panel is left as it is. A hint that was drawn stays until the next
    // geo_measure_box_draw paints the icon over it, which value_field does as soon as the line is
    // closed and the field goes on.
    if (hint == nullptr) return;
    const int32_t r = kHintX + kHintWidth - 1;
    const int32_t b = kHintY + kHintHeight - 1;
    disp_fill_content_clipped(kHintX, kHintY, r, b, COLOR_WHITE);
    disp_line_solid(kHintX, kHintY, r, kHintY, COLOR_BLACK);
    disp_line_solid(r, kHintY, r, b, COLOR_BLACK);
    int32_t x = kHintX + kHintTextInset;
    int32_t y = kHintY + kHintTextInset;
    (void)text_draw_mini(&x, &y, reinterpret_cast<const uint8_t*>(hint), 0, r - 1, rgb(COLOR_BLACK),
                         rgb(COLOR_WHITE), 1, nullptr);
}

// Asks the document each time instead of keeping a flag, so the answer follows every lock, unlock
// and undo. A selection that geo_fixable does not accept counts as not locked.
bool locked() {
    FixableGeometrySelection* s = geo_fixable(selection());
    return s != nullptr && geo_document != nullptr && s->has_measurement(*geo_document);
}

void save() {
    (void)geo_app_save();
}

// The Add Table command of every field (the List key), the table shown on success.
void add_table() {
    geo_cmd_add_table();
}

// '*', the times key, V-Window and SETUP act the same in every field.
bool common_key(KeyCode key, int is_character) {
    // The character flag has to be tested with the code, because characters and control keys are
    // told apart by what key_wait returns and not by the code alone. A true result means the key
    // is used up; the fields then go round their loop and redraw the box.
    if (is_character != 0 && (key == '*' || key == kTimesKey)) {
        geo_cmd_undo_key(geo_mode_state);
        return true;
    }
    if (is_character != 0 && key == kListKey) {
        add_table();
        return true;
    }
    if (is_character == 0 && key == KEY_CTRL_VWINDOW) {
        geo_vwin_screen();
        return true;
    }
    if (is_character == 0 && key == KEY_CTRL_SETUP) {
        geo_setup_screen();
        return true;
    }
    return false;
}

}  // namespace

// --- Drawing -------------------------------------------------------------------------------------

void geo_measure_box_draw(int focus) {
    GeometryAppState* state = geo_app_state;
    // The flag stops a drawing that starts inside another one, and geo_measure_box sets it to keep
    // the box out of a full redraw. No path between setting and clearing it may return early, or
    // the box would never be drawn again.
    if (state == nullptr || state->box_busy != 0) return;
    state->box_busy = 1;
    // The fill begins right of column 48, so the icon panel is not touched here; draw_icon
    // repaints that part.
    disp_fill_content_clipped(kBorderLeft + 1, kTop, kRight, kBottom, COLOR_WHITE);
    blue_line(kBorderLeft, kTop, kRight, kTop);
    for (const int32_t x : kSeparators) blue_line(x, kTop, x, kBottom);
    // The area calculation shows the expression's icon: its line makes an expression.
    draw_icon(
        geo_mode_state.mode == GEO_MODE_AREA_CALC ? uint16_t{GEO_TYPE_EXPRESSION} : current_code(),
        0, kIconY, false);
    blue_line(kBorderLeft, kIconY, kBorderLeft, kBottom);
    blue_line(0, kPanelTop, kBorderLeft, kPanelTop);
    end_mark(kChoiceMarkX, true, focus == kChoice);
    // Without a selection the text keeps its initial empty state, and the value area is then
    // simply cleared.
    GeoValueText text{};
    if (GeometrySelection* s = selection()) s->value_text(text, s->measurement_type);
    value_text_draw(text, focus == kValue);
    lock_mark(locked(), focus == kLock);
    end_mark(kActionMarkX, false, focus == kAction);
    disp_dirty_all();
    state->box_busy = 0;
}

// --- Values --------------------------------------------------------------------------------------

int32_t geo_measure_value_apply(const char* text) {
    // Returns -1 when the entry may close, or the byte offset of the error when the value was
    // refused, which edit_value_line uses as its new cursor position.
    geo_status_clear();
    // A value that is locked is freed for the new one, and locked again when that is refused.
    const bool was_locked = locked();
    if (was_locked) geo_value_clear(0);
    const int result = geo_value_set(text, 0);
    if (result == GEO_FIX_DONE) {
        save();
        return -1;
    }
    // Only a refusal gives a position to return to; any other result closes the entry.
    if (result != GEO_FIX_REFUSED) return -1;
    // The offset is a global, so it is copied before the old value is applied again; otherwise
    // that second application could overwrite the position of the user's mistake.
    const int32_t at = geo_input_error_offset;
    if (was_locked) (void)geo_value_reapply(0);
    return at;
}

void geo_measure_lock(int lock) {
    // Locking applies the present value again and freeing clears it. Whether the value was
    // accepted is not reported: the next drawing of the lock mark shows the outcome through
    // locked().
    if (lock != 0) {
        (void)geo_value_reapply(1);
    } else {
        geo_value_clear(1);
    }
    save();
}

void geo_measure_choose(int32_t index) {
    const uint16_t* codes = nullptr;
    // The list depends on the category of the selection, so an index is valid only for the
    // category it was picked under.
    const int32_t n = geo_measure_choices(category(), &codes);
    GeometrySelection* s = selection();
    // With no choices n is 0 and every index is turned away here, so codes is not read while it is
    // still null.
    if (s == nullptr || index < 0 || index >= n) return;
    s->select_measurement(codes[index]);
    geo_measure_box_draw(kChoice);
    save();
}

namespace {

// The value line: the text (started with the key, or the value itself) edited in the value area
// until it is applied (true) or left (false, with the key in out).
bool edit_value_line(uint8_t* text, KeyCode& out) {
    // The cursor starts behind the text, so typing continues after the first key or after the
    // value already there. It counts bytes, not characters: a two-byte character such as 0x7F 0x53
    // moves it by two.
    int32_t cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text)));
    int32_t scroll = 0;
    const uint16_t code = current_code();
    edit_hint_draw(code);
    for (;;) {
        disp_fill_content_clipped(kValueLeft, kMarkTop, kValueRight, kBottom, COLOR_WHITE);
        // The drawing returns the scroll position it settled on, and that is handed back on the
        // next turn so that a long text stays in view around the cursor.
        scroll = input_line_draw(0, text, scroll, cursor, 0, kLineFirstColumn, kValueTextY,
                                 kLineLastColumn, 0, kPixelCursor, 1);
        KeyCode key = 0;
        if (key_wait(&key) != 0) {
            if (!refused(key)) cursor = input_insert_char(cursor, text, kValueLimit, key);
            continue;
        }
        // F1 types the character that edit_hint_draw shows: '@' for an expression, and the
        // two-byte code 0x7F53 for a slope. For other codes the key does nothing.
        if (key == KEY_CTRL_F1) {
            if (code == GEO_TYPE_EXPRESSION)
                cursor = input_insert_char(cursor, text, kValueLimit, '@');
            if (code == GEO_TYPE_SLOPE) {
                cursor = input_insert_char(cursor, text, kValueLimit, kInfinityKey);
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_DEL:
            case KEY_CTRL_AC:
                input_cursor_key(key, kValueLimit, text, &cursor, &scroll, 0);
                continue;
            case KEY_CTRL_EXE: {
                (void)geo_complete_brackets(text, kValueLimit);
                // The brackets are completed in the buffer itself, so a refused value stays in the
                // line in its completed form. The cursor then goes to the error and editing
                // continues; nothing typed is lost.
                const int32_t at = geo_measure_value_apply(reinterpret_cast<char*>(text));
                if (at < 0) {
                    text_cursor_hide();
                    return true;
                }
                cursor = at;
                continue;
            }
            // Leaving this way applies nothing. The key is stored in out only here, so callers set
            // their variable to 0 first and look at it only when the result is false.
            case KEY_CTRL_EXIT:
            case KEY_CTRL_UP:
                text_cursor_hide();
                out = key;
                return false;
            default:
                continue;
        }
    }
}

// The text entries of functions, texts and names: 1 when a text was taken and applied. A key
// the entry would not take does not start it.
int edit_text_entry(KeyCode first) {
    const uint16_t code = current_code();
    const bool function = code == GEO_TYPE_FORMULA;
    // A first key of 0 means the entry was opened with EXE or ALPHA and starts empty; the current
    // text is not copied into it.
    if (first != 0 && !geo_text_key_allowed(first, function ? 0 : 1)) return 0;
    // One byte more than the longest length passed on, and zero-filled, so the text remains
    // terminated even when all 256 bytes of a function are used.
    uint8_t text[kFunctionBytes + 1] = {};
    if (first != 0 && first < 0x100) text[0] = static_cast<uint8_t>(first);
    const int32_t length = function ? kFunctionBytes : kTextEntryBytes;
    // The start position is 1 when the opening key is already in the buffer, which puts the cursor
    // behind it, and 0 for an empty entry.
    if (geo_text_input(function ? 0 : 1, text, length, first != 0 ? 1 : 0) == 0) return 0;
    (void)geo_measure_value_apply(reinterpret_cast<char*>(text));
    return 1;
}

KeyCode value_field() {
    // A text or a name is typed in letters; a function's formula is not.
    const uint16_t code = current_code();
    if (code == GEO_TYPE_TEXT || code == GEO_TYPE_NAME) (void)status_set_shift_state(kAlphaLock);
    for (;;) {
        geo_measure_box_draw(kValue);
        KeyCode key = 0;
        int is_character = key_wait(&key);
        // List: Add Table, and the box's loop ends (the other fields stay after it).
        if (is_character != 0 && key == kListKey) {
            add_table();
            return KEY_CTRL_EXIT;
        }
        // Placed after the List key above, because common_key also takes that key but would keep
        // the loop in this field.
        if (common_key(key, is_character)) continue;
        // The tan key edits the value as EXE does.
        if (is_character != 0 && key == kTanKey) {
            key = KEY_CTRL_EXE;
            is_character = 0;
        }
        if (is_character != 0) {
            // The code is read again here because undo or a setup screen may have changed the
            // selection since the field was entered.
            if (text_code(current_code())) {
                (void)edit_text_entry(key);
                continue;
            }
            if (refused(key)) continue;
            // The first key goes in through input_insert_char and not by a plain store, so that a
            // two-byte code takes its two bytes. The line then opens with the key as its only
            // character, replacing the value shown.
            uint8_t text[kValueLimit + 1] = {};
            (void)input_insert_char(0, text, kValueLimit, key);
            KeyCode left = 0;
            // UP in the line closes the whole box. EXIT closes only the line: the loop goes on and
            // draws the unchanged value again.
            if (!edit_value_line(text, left) && left == KEY_CTRL_UP) return KEY_CTRL_UP;
            continue;
        }
        switch (key) {
            case KEY_CTRL_EXE:
            case KEY_CTRL_ALPHA: {
                // ALPHA serves as an edit key here, so the shift state it would leave behind is
                // cleared before the first key of the entry is read.
                if (key == KEY_CTRL_ALPHA) (void)status_set_shift_state(0);
                if (text_code(current_code())) {
                    (void)edit_text_entry(0);
                    continue;
                }
                GeoValueText value{};
                if (GeometrySelection* s = selection()) s->value_text(value, s->measurement_type);
                uint8_t text[kValueLimit + 1] = {};
                // The terminator is copied too, so the value with its final zero must fit in the
                // 256 bytes of the line buffer.
                std::memcpy(text, value.text, std::strlen(value.text) + 1);
                KeyCode left = 0;
                if (!edit_value_line(text, left) && left == KEY_CTRL_UP) return KEY_CTRL_UP;
                continue;
            }
            case KEY_CTRL_AC:
                // Turns the letter lock back on for a text or a name, and likewise for a function,
                // whose entry into the field did not set it.
                if (text_code(current_code())) (void)status_set_shift_state(kAlphaLock);
                continue;
            case KEY_CTRL_PASTE: {
                // The measurement goes to the cursor's position, which geo_measure_box has already
                // moved clear of the box. Returning PASTE ends the box.
                const GeoScreenPoint at{geo_cursor.x, geo_cursor.y};
                (void)geo_cmd_place_measurement(at, current_code());
                return KEY_CTRL_PASTE;
            }
            case KEY_CTRL_CLIP: {
                GeoValueText value{};
                if (GeometrySelection* s = selection()) s->value_text(value, s->measurement_type);
                // The length leaves out the terminator, so the clip receives the characters alone.
                // A nonzero result means it was not stored and is shown as a memory error.
                const auto n = static_cast<uint32_t>(std::strlen(value.text));
                if (item_clip_store(reinterpret_cast<const uint8_t*>(value.text), n, 0) != 0) {
                    (void)geo_error_box(CALC_ERR_MEMORY);
                }
                continue;
            }
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                // The letter lock belongs to this field's text entry; without clearing it here it
                // would still be on in the lock or choice field.
                if (text_code(current_code())) (void)status_set_shift_state(0);
                return key;
            default:
                if (ends_box(key)) return key;
                continue;
        }
    }
}

KeyCode lock_field() {
    for (;;) {
        geo_measure_box_draw(kLock);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (common_key(key, is_character)) continue;
        // EXE, ALPHA and the tan key all switch the lock, the first two as control keys and the
        // last as a character.
        const bool confirm =
            (is_character == 0 && (key == KEY_CTRL_EXE || key == KEY_CTRL_ALPHA)) ||
            (is_character != 0 && key == kTanKey);
        if (confirm) {
            int32_t items[GEO_ACTIONS_MAX];
            // The list itself is not shown here; its count only tells whether the current
            // measurement offers any action. With none, the key leaves the lock unchanged.
            if (geo_document != nullptr && geo_measure_actions(items, current_code(), category(),
                                                               selection(), *geo_document) > 0) {
                if (locked()) {
                    geo_value_clear(1);
                    save();
                } else {
                    geo_measure_lock(1);
                }
            }
            continue;
        }
        if (is_character != 0) continue;
        // UP is not among these keys, so it is ignored while the lock has the focus. A key added
        // here must also be a direction or be accepted by ends_box, or the field loop simply
        // enters the field again.
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_EXIT ||
            key == KEY_CTRL_OPTN || (key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) ||
            key == KEY_CTRL_QUIT) {
            return key;
        }
    }
}

// The icon of choice k (1-based) in the list above the panel.
void choice_place(int32_t k, int32_t& x, int32_t& y) {
    // Choice 1 sits lowest at y 193 - 86 = 107, just above the panel, and choice 3 at 21. Choice 4
    // starts the second column at 322 - 215 = 107. A seventh choice would fall at -22, so the
    // layout holds six.
    if (k <= kColumnRows) {
        x = 0;
        y = kFirstColumnBase - kChoiceRowStep * (k + 1);
    } else {
        x = kSecondColumnX;
        y = kSecondColumnBase - kChoiceRowStep * (k + 1);
    }
}

// The open list of choices: the index taken, or -1 when it closed.
int32_t choice_list() {
    const uint16_t* codes = nullptr;
    const int32_t n = geo_measure_choices(category(), &codes);
    if (n == 0) return -1;
    // The rectangle has to cover both icon columns and every row above the panel's icon, as
    // whatever is drawn outside it would not be restored when the list closes.
    GeoScreenRect area{0, 0, kBorderLeft + GEO_ICON_WIDTH + 1, kIconY - 1};
    // Two bytes for each pixel of the area, 150 rows high. The buffer is static and shared by all
    // calls, so the list must not be opened again from inside itself.
    static uint8_t saved[(kBorderLeft + GEO_ICON_WIDTH + 2) * kIconY * 2];
    geo_screen_rect_copy(area, saved);
    int32_t current = geo_measure_choice_index(category(), current_code());
    // A measurement that is not among the choices starts the highlight on the first one.
    if (current < 0) current = 0;
    int32_t taken = -1;
    for (;;) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t x = 0;
            int32_t y = 0;
            choice_place(i + 1, x, y);
            draw_icon(codes[i], x, y, i == current);
        }
        disp_dirty_all();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_UP) {
            // The list grows upwards, so UP raises the index and wraps from the last choice to the
            // first. DOWN does not wrap: from the lowest choice it leads back to the panel and
            // closes the list.
            current = (current + 1) % n;
        } else if (key == KEY_CTRL_DOWN) {
            if (--current < 0) break;
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
            // Moves to the same row of the other column, three places away. With five choices
            // index 1 goes to 4 and back, while index 2 would go to 5, which does not exist, and
            // stays.
            const int32_t other =
                current < kColumnRows ? current + kColumnRows : current - kColumnRows;
            if (other >= 0 && other < n) current = other;
        } else if (key == KEY_CTRL_EXE) {
            taken = current;
            break;
        } else if (key == KEY_CTRL_EXIT) {
            break;
        }
    }
    // Every way out of the loop is a break, so the saved picture is put back whether a choice was
    // taken or not. A return added inside the loop would leave the icons on the screen.
    geo_screen_rect_paste(area.top, area.right - area.left + 1, saved, area.left,
                          area.bottom - area.top + 1);
    disp_dirty_all();
    return taken;
}

KeyCode choice_field() {
    for (;;) {
        geo_measure_box_draw(kChoice);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (common_key(key, is_character)) continue;
        if (is_character != 0) continue;
        if (key == KEY_CTRL_UP) {
            const int32_t taken = choice_list();
            // An index of -1 leaves the measurement as it was and nothing is saved.
            if (taken >= 0) geo_measure_choose(taken);
            continue;
        }
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_EXIT ||
            key == KEY_CTRL_OPTN || (key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) ||
            key == KEY_CTRL_QUIT) {
            return key;
        }
    }
}

void draw_actions(const int32_t* items, int32_t n, int32_t current) {
    for (int32_t i = 0; i < n; ++i) {
        // Action 0 takes rows 115 to 139, action 1 rows 90 to 114, and so on upwards, with no gap
        // between the frames.
        const int32_t bottom = kActionBottom - kActionRow * i;
        const int32_t top = bottom - kActionRow + 1;
        disp_fill_content_clipped(kActionLeft, top, kActionRight, bottom, COLOR_WHITE);
        disp_line_solid(kActionLeft, top, kActionRight, top, COLOR_BLACK);
        disp_line_solid(kActionLeft, bottom, kActionRight, bottom, COLOR_BLACK);
        disp_line_solid(kActionLeft, top, kActionLeft, bottom, COLOR_BLACK);
        disp_line_solid(kActionRight, top, kActionRight, bottom, COLOR_BLACK);
        const auto* text = reinterpret_cast<const uint8_t*>(geo_sel_message(items[i]));
        // The first call only measures the text, so that the second can place it against the right
        // edge: a text 60 pixels wide starts at 361 - 1 - 60 = 300.
        const int32_t w = text_draw(0, 0, text, 0, -1, 0, 0, 0);
        (void)text_draw(kActionRight - 1 - w, top + 2, text, 0, -1, rgb(COLOR_BLACK),
                        rgb(COLOR_WHITE), 1);
        if (i == current) invert(kActionLeft + 1, top + 1, kActionRight - 1, bottom - 1);
    }
    disp_dirty_all();
}

// The action list: the key that ends the box (PASTE after Paste), or 0.
KeyCode action_field(KeyCode arrived_by) {
    int32_t items[GEO_ACTIONS_MAX];
    const int32_t n =
        geo_document != nullptr
            ? geo_measure_actions(items, current_code(), category(), selection(), *geo_document)
            : 0;
    // Returning the key of arrival makes the field loop take one more step the same way, so an
    // empty action field is skipped: RIGHT from the lock lands on the choice field, LEFT from the
    // choice field on the lock.
    if (n == 0) return arrived_by;
    geo_measure_box_draw(kAction);
    // Three actions need rows 65 to 139, which is 139 - 25 * 3 + 1 up to the bottom row.
    const GeoScreenRect area{kActionLeft, kActionBottom - kActionRow * n + 1, kActionRight,
                             kActionBottom};
    // Sized for GEO_ACTIONS_MAX rows, so any count that fits in items fits here too. It has to be
    // filled before draw_actions first paints over the area.
    static uint8_t saved[(kActionRight - kActionLeft + 1) * kActionRow * GEO_ACTIONS_MAX * 2];
    geo_screen_rect_copy(area, saved);
    int32_t current = 0;
    KeyCode result = 0;
    for (;;) {
        draw_actions(items, n, current);
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_UP) {
            current = (current + 1) % n;
            continue;
        }
        if (key == KEY_CTRL_DOWN) {
            // As in the choice list, DOWN on the lowest row closes the list, and UP wraps round.
            if (--current < 0) break;
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            // A break in a case leaves only the switch; the break after it ends the loop. One
            // action is carried out and the list closes.
            switch (items[current]) {
                case GEO_ACTION_PASTE: {
                    const GeoScreenPoint at{geo_cursor.x, geo_cursor.y};
                    (void)geo_cmd_place_measurement(at, current_code());
                    // Only Paste sets a result. The other actions leave it 0, and the box stays
                    // open after them.
                    result = KEY_CTRL_PASTE;
                    break;
                }
                case GEO_ACTION_ADD_TABLE:
                    add_table();
                    status_set_indicators(kStatusBoxUp);
                    break;
                case GEO_ACTION_LOCK:
                case GEO_ACTION_YES:
                    geo_measure_lock(1);
                    break;
                case GEO_ACTION_UNLOCK:
                    geo_value_clear(1);
                    save();
                    break;
                default:
                    break;
            }
            break;
        }
        // The closing key itself is not passed on. After arriving with RIGHT, closing with EXIT or
        // LEFT also returns RIGHT, and the ring moves on to the choice field.
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) break;
    }
    geo_screen_rect_paste(area.top, area.right - area.left + 1, saved, area.left,
                          area.bottom - area.top + 1);
    disp_dirty_all();
    return result != 0 ? result : arrived_by;
}

// The ring of fields: choice, value, lock, action.
int next_field(int field, bool forward) {
    static constexpr int kRing[] = {kChoice, kValue, kLock, kAction};
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (kRing[i] == field) at = i;
    }
    // Stepping back is adding 3 modulo 4: from choice at place 0 it gives place 3, the action
    // field. A field that is not in the ring counts as place 0.
    return kRing[(at + (forward ? 1 : 3)) % 4];
}

}  // namespace

// --- The field loop and the box ------------------------------------------------------------------

KeyCode geo_measure_box_fields(int* is_character) {
    // Stays 0 to the end, because the box is closed by control keys only; characters are dealt
    // with inside the fields.
    if (is_character != nullptr) *is_character = 0;
    int field = kValue;
    geo_screen_ready = 0;
    // Only a starting value: the action field can be reached only by LEFT or RIGHT, and each of
    // them stores itself here first.
    KeyCode arrived = KEY_CTRL_RIGHT;
    for (;;) {
        KeyCode key = 0;
        switch (field) {
            case kValue:
                key = value_field();
                break;
            case kLock:
                key = lock_field();
                break;
            case kChoice:
                key = choice_field();
                break;
            default:
                key = action_field(arrived);
                break;
        }
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
            // Kept for action_field, which hands the same direction back when it has no actions or
            // when its list closes.
            arrived = key;
            field = next_field(field, key == KEY_CTRL_RIGHT);
            geo_measure_box_draw(field);
            continue;
        }
        if (ends_box(key)) return key;
    }
}

void geo_measure_box(KeyCode* key, int* is_character) {
    KeyCode result = KEY_CTRL_EXIT;
    if (is_character != nullptr) *is_character = 0;
    // While an animation runs the box does not open at all: the caller gets EXIT, and neither the
    // drawing area nor the cursor is changed.
    if (geo_app_state == nullptr || geo_app_state->animation_running != 0) {
        if (key != nullptr) *key = result;
        return;
    }
    // The flag and the drawing area are set before the redraw, so that the figure is already drawn
    // for the space left above the box.
    geo_box_shown = 1;
    geo_drawing_area_bottom(1);
    // The field loop draws the box at once with its focus: the redraw leaves it out.
    geo_app_state->box_busy = 1;
    geo_app_redraw(1);
    // Must be cleared before the field loop starts, since geo_measure_box_draw returns at once
    // while the flag is set.
    geo_app_state->box_busy = 0;
    // Right of the icon panel the box begins higher than row 162 would suggest for the tip, so a
    // cursor at (200, 180) goes to row 140. Over the panel, which starts further up, one at (20,
    // 150) goes to row 125. Paste later uses this position.
    if (geo_cursor.x >= kPanelRight && geo_cursor.y > kBoxTopRow) geo_cursor.y = kCursorAboveBox;
    if (geo_cursor.x < kPanelRight && geo_cursor.y > kPanelTopRow) {
        geo_cursor.y = kCursorAbovePanel;
    }
    result = geo_measure_box_fields(is_character);
    if (GeometrySelection* s = selection(); s != nullptr && s->kind() == GEO_SELECTION_EXPRESSION) {
        geo_draw_reference_labels(0);
        save();
    }
    // Of the keys accepted by ends_box only QUIT is left out of this test. After the others the
    // box stays on the screen without focus and geo_box_shown remains 1; QUIT takes the box away
    // and gives its rows back to the drawing.
    if (result == KEY_CTRL_EXIT || result == KEY_CTRL_OPTN ||
        (result >= KEY_CTRL_F1 && result <= KEY_CTRL_F6) || result == KEY_CTRL_UP ||
        result == KEY_CTRL_PASTE) {
        refresh_screen();
    } else {
        geo_box_shown = 0;
        geo_drawing_area_bottom(0);
        geo_app_redraw(1);
    }
    if (key != nullptr) *key = result;
}
