/*
 * Runs the one-line expression editor inside the measurement box during the area calculation. The
 * text lives in the application state and its cursor in geo_area_text_cursor, so both outlast a
 * single run and the line can be left and entered again. EXE closes open brackets and hands the
 * text to the expression in edit, which is created on first use; a failure puts the cursor at the
 * reported position. The line is either being edited or only shown, and that state decides which
 * keys act on the text and which end the run and go back to the caller.
 */
#include "apps/geometry/screens/geo_area_line.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/selection.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "number/number_forms.h"
#include "storage/clip.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Two bytes more than the longest text, which leaves room for the terminating zero.
constexpr size_t kTextBytes = GEO_EXPRESSION_LIMIT + 2;
// The line's place in the measurement box's value area.
constexpr int32_t kFirstColumn = 4;
constexpr int32_t kLastColumn = 18;
constexpr int32_t kLineY = 168;
constexpr int kPixelCursor = 2;
// The expression made for the line lies at this pixel of the drawing area.
constexpr int32_t kExpressionX = 1;
constexpr int32_t kExpressionY = 17;
// The characters the line never takes.
constexpr KeyCode kRefused[] = {13, 14, 32, 34, 61, 91, 93, 123, 125, 192, 0x7F40, 0x7F51, 0x7F84};

bool refused(KeyCode code) {
    for (const KeyCode r : kRefused) {
        if (code == r) return true;
    }
    return false;
}

// Allocates the buffer on first use and zeroes it, so a new line has length 0. The state owns it
// and later runs find the same text. Null means there is no state or no memory.
uint8_t* text_buffer() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return nullptr;
    if (s->expression_text == nullptr) {
        s->expression_text = static_cast<char*>(heap_alloc(kTextBytes));
        if (s->expression_text == nullptr) return nullptr;
        std::memset(s->expression_text, 0, kTextBytes);
    }
    return reinterpret_cast<uint8_t*>(s->expression_text);
}

// The text into the expression in edit: 0 when taken, else the failing position.
int32_t store(uint8_t* text) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr || s->holder == nullptr || s->holder->plane == nullptr) {
        return 0;
    }
    bool made = false;
    if (s->expression_in_edit == nullptr) {
        const GeoPoint at =
            GeoGraph::screen_to_world(*s->holder->plane, kExpressionX, kExpressionY);
        // Only made: the document takes it once its text parses (geo_expr_commit).
        s->expression_in_edit = geo_doc_new_expression(0, *d, at);
        made = s->expression_in_edit != nullptr;
        // The area calculation's result: its value is shown in the area unit.
        if (made) s->expression_in_edit->value_kind = GEO_TYPE_AREA;
        (void)geo_app_save();
    } else {
        // An expression from an earlier EXE is reused: its edit is finished first while it stays
        // the current one, and the new text is then applied to it.
        geo_finish_edit_keep_current();
    }
    const int32_t result = geo_expr_apply();
    const int parsed = result < 0 ? 1 : 0;
    // An expression the document already holds keeps its formula when a new text fails.
    if (made) geo_expr_commit(parsed);
    (void)text;
    // geo_expr_apply answers below 0 when the text parsed. A positive result is the failing
    // position, and 0 is raised to 1 because 0 means taken to the caller.
    return parsed != 0 ? 0 : (result > 0 ? result : 1);
}

}  // namespace

// Appends the missing closing brackets: "(1+(2" has two open and becomes "(1+(2))". A ')' with
// nothing open is ignored, so ")(" still gets one bracket. If the result would exceed limit, the
// answer is 0 and the text is unchanged; the buffer needs limit + 1 bytes.
int geo_complete_brackets(uint8_t* text, int32_t limit) {
    int32_t open = 0;
    const auto length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text)));
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t b = text[i];
        // These bytes start a two-byte character whose second byte could have the value of a
        // bracket, so it is skipped.
        if (b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9) {
            ++i;  // a two-byte character is no bracket
            continue;
        }
        if (b == '(') ++open;
        if (b == ')' && open > 0) --open;
    }
    if (length + open > limit) return 0;
    for (int32_t i = 0; i < open; ++i) text[length + i] = ')';
    text[length + open] = 0;
    return 1;
}

KeyCode geo_area_line_run(const char* reference) {
    uint8_t* text = text_buffer();
    if (text == nullptr) return KEY_CTRL_EXIT;
    int32_t cursor = geo_area_text_cursor;
    const auto length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text)));
    // The kept position may lie beyond the end if the text has become shorter since.
    if (cursor > length) cursor = length;
    if (reference != nullptr && reference[0] != 0) {
        // A reference that fills the line exactly to GEO_EXPRESSION_LIMIT is still pasted; one
        // byte more is refused and the text stays as it was.
        if (length + static_cast<int32_t>(std::strlen(reference)) >= GEO_EXPRESSION_LIMIT + 1) {
            (void)geo_error_box(CALC_ERR_DOMAIN);
        } else {
            (void)input_paste(text, &cursor, GEO_EXPRESSION_LIMIT,
                              reinterpret_cast<const uint8_t*>(reference),
                              static_cast<int32_t>(std::strlen(reference)), 0);
        }
    }
    int32_t scroll = 0;
    bool editing = true;
    KeyCode result = 0;
    for (;;) {
        // The value area is wiped before each draw, so a shortened text leaves no old characters
        // behind.
        disp_fill_content_clipped(71, 165, 333, 191, COLOR_WHITE);
        scroll = input_line_draw(0, text, scroll, cursor, 0, kFirstColumn, kLineY, kLastColumn, 0,
                                 editing ? kPixelCursor : 0, 1);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character != 0) {
            // Typing returns a shown line to editing, even when the character itself is refused.
            if (!editing) editing = true;
            if (!refused(key)) cursor = input_insert_char(cursor, text, GEO_EXPRESSION_LIMIT, key);
            continue;
        }
        if (key == KEY_CTRL_F1 && editing) {
            cursor = input_insert_char(cursor, text, GEO_EXPRESSION_LIMIT, '@');
            continue;
        }
        // In this switch, continue waits for the next key, while break reaches the break after the
        // switch and ends the run with result set.
        switch (key) {
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_DEL:
                input_cursor_key(key, GEO_EXPRESSION_LIMIT, text, &cursor, &scroll, 0);
                continue;
            case KEY_CTRL_AC:
                if (!editing) {
                    result = key;
                    break;
                }
                input_cursor_key(key, GEO_EXPRESSION_LIMIT, text, &cursor, &scroll, 0);
                continue;
            case KEY_CTRL_EXE: {
                if (geo_complete_brackets(text, GEO_EXPRESSION_LIMIT) == 0) {
                    (void)geo_error_box(CALC_ERR_MEMORY);
                    continue;
                }
                const int32_t failed = store(text);
                if (failed != 0) {
                    // The failing position counts from 1 and the cursor from 0, so a failure at 5
                    // puts the cursor at 4. The line stays in editing for the correction.
                    cursor = failed - 1 < 0 ? 0 : failed - 1;
                    continue;
                }
                editing = false;
                continue;
            }
            case KEY_CTRL_CLIP: {
                const auto n = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
                if (item_clip_store(text, n, 0) != 0) (void)geo_error_box(CALC_ERR_MEMORY);
                continue;
            }
            case KEY_CTRL_EXIT:
                // The first EXIT only ends editing and the second leaves the line. QUIT, UP and
                // DOWN leave at once in either state.
                if (editing) {
                    editing = false;
                    continue;
                }
                result = key;
                break;
            case KEY_CTRL_QUIT:
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                result = key;
                break;
            default:
                // Menu keys, V-Window and SETUP leave the line only while it is not being edited;
                // otherwise they are ignored, apart from F1, which was handled above.
                if ((key == KEY_CTRL_OPTN || (key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) ||
                     key == KEY_CTRL_VWINDOW || key == KEY_CTRL_SETUP) &&
                    !editing) {
                    result = key;
                    break;
                }
                continue;
        }
        break;
    }
    // Kept for the next run, which continues at this position.
    geo_area_text_cursor = cursor;
    text_cursor_hide();
    return result;
}
