// The cylinder and cone editor: a list of labelled number fields.
#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_shape_pictures.h"
#include "apps/graph3d/screens/graph3d_template_edit.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "engines/flist/gfunc_list.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr KeyMask kEditorMask = 0xE7;
constexpr int16_t kLabelSet = 16;
constexpr int kLastItem = 5;  // items 0 (radius) .. 5 (Y)
constexpr int kHeading = 3;   // "Center Point": no value
// Five of the six items fit on the screen, so the list has two windows that differ by one line.
constexpr int kRows = 5;
constexpr int32_t kPictureX = 298, kPictureY = 2;
constexpr int32_t kLabelRight = 359, kInputLabelRight = 377;
constexpr int32_t kValueColumn = 6;  // ":" and the value
constexpr int32_t kArrowColumn = 20;
constexpr int32_t kLineEnd = 21;
constexpr uint16_t kTypeParametric = 1033, kTypePolar = 1034;

// What the value input answers.
enum ValueInput : int { VALUE_STORED = 0, VALUE_OTHER = 250, VALUE_EXIT = 254, VALUE_QUIT = 255 };

// Labels of items 0..3, the heading included; items 4 and 5 take theirs from kAxisLabels at index
// item - 4.
constexpr Graph3dMessageId kItemMessages[4] = {G3D_MSG + 20, G3D_MSG + 21, G3D_MSG + 22,
                                               G3D_MSG + 23};
constexpr const char* kAxisLabels[2] = {"   X", "   Y"};

// What differs between the shapes that share the one editor: the kind passed to the field
// conversion and the store, and the title and picture of the form.
struct Upright {
    int kind;
    Graph3dMessageId title;
    int picture;  // the template chooser's picture
};

// The editor of an upright kind: its shape's name over the shape's picture.
Upright upright_of(int kind) {
    // The kind must have a row in the kind table, because the row is read without a test for null.
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    return Upright{kind, row->name, row->shape};
}

// Screen row r (1..5) lies at text row r + 1; the window w (1 or 2) shows items w - 1 ..w + 3.
int item_of(int w, int r) {
    // For example, row 3 is item 2 in window 1 and item 3 in window 2; the last row is item 4 or
    // item 5.
    return r + w - 2;
}

// Labels one item in either of two ways: items 4 and 5 are fixed strings printed on the text grid,
// the others are message records drawn at pixel y. The callers pass y as a multiple of
// TEXT_CELL_HEIGHT, so the division gives back the exact text row.
void draw_label(int item, int32_t y, int32_t right, bool current) {
    if (item >= 4) {
        text_locate(0, y / TEXT_CELL_HEIGHT);
        const auto* t = reinterpret_cast<const uint8_t*>(kAxisLabels[item - 4]);
        if (current) {
            text_print_reverse(t, COLOR_BLACK);
        } else {
            text_print(t, COLOR_BLACK);
        }
        return;
    }
    MessageText record{};
    graph3d_msg_text(&record, kItemMessages[item]);
    // The record's own code page has to be selected while its text is drawn; page 0 is put back
    // afterwards so that later text is not affected.
    msg_select_codepage(record.code_page);
    (void)text_draw_msg_record_field(0, y, right, &record, 0, COLOR_BLACK, current ? 1 : 0);
    msg_select_codepage(0);
}

// Redraws the whole form from the cells. It runs before each key is read, so a change to w, r or a
// cell needs no drawing of its own.
void form_draw(const Upright& u, int w, int r, const Graph3dFieldGroups& cells) {
    disp_fill_content(COLOR_WHITE);
    graph3d_print_msg_top(u.title);
    graph3d_template_picture_draw(kPictureX, kPictureY, u.picture);
    for (int row = 1; row <= kRows; ++row) {
        const int item = item_of(w, row);
        const bool current = row == r;
        const int32_t text_row = row + 1;
        draw_label(item, TEXT_CELL_HEIGHT * text_row, kLabelRight, current);
        if (item == kHeading) continue;
        // The colon occupies the first byte and the number is formatted behind it, which is why
        // the formatter gets one byte less than the buffer holds.
        std::array<char, 32> value{":"};
        fmt_value_left10(reinterpret_cast<const CalcValue&>(cells.g[0][item]),
                         std::span<char>(value.data() + 1, value.size() - 1));
        text_locate(kValueColumn, text_row);
        const auto* t = reinterpret_cast<const uint8_t*>(value.data());
        if (current) {
            text_print_padded_reverse(t, kLineEnd, COLOR_BLACK);
        } else {
            text_print_padded(t, kLineEnd, COLOR_BLACK);
        }
    }
    // The scroll arrow of the items out of the window.
    static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
    static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
    // Window 1 hides item 5, so its arrow points down on row 5; window 2 hides item 0, so its
    // arrow points up on row 1. The arrow is drawn after the rows because the values are padded
    // out to the end of the line and would cover it. On the current row it takes the reversed
    // colours.
    const int arrow_row = w == 1 ? kRows : 1;
    text_locate(kArrowColumn, arrow_row + 1);
    if (r == arrow_row) {
        text_print_line_green_on_black(w == 1 ? kDown : kUp);
    } else {
        text_print_padded_colors(w == 1 ? kDown : kUp, kLineEnd, COLOR_MAGENTA, COLOR_WHITE);
    }
}

// Steps through items 0, 1, 2, 4, 5 and round to 0, passing over the heading. From item 2 the row
// grows by two: 3 to 5 in window 1, 2 to 4 in window 2. From item 4 at the bottom of window 1 the
// window scrolls and the row stays at 5, which is then item 5.
void move_down(int& w, int& r) {
    const int item = item_of(w, r);
    if (item == 2) {
        r = w == 1 ? 5 : 4;
    } else if (item == 4 && w == 1) {
        w = 2;
    } else if (item == kLastItem) {
        w = 1;
        r = 1;
    } else {
        ++r;
    }
}

// The reverse of move_down: item 4 jumps over the heading to item 2, item 1 at the top of window 2
// scrolls back to window 1 with the row still 1, and item 0 wraps to item 5, which is window 2,
// row 5.
void move_up(int& w, int& r) {
    const int item = item_of(w, r);
    if (item == 4) {
        r = w == 1 ? 3 : 2;
    } else if (item == 1 && r == 1 && w == 2) {
        w = 1;
    } else if (item == 0) {
        w = 2;
        r = 5;
    } else {
        --r;
    }
}

// The X,θ,T key by the type of the Graph application's function r.
KeyCode xtt_char(int r) {
    const uint16_t type = gfunc_effective_type(r);
    if (type == kTypeParametric) return 'T';
    if (type == kTypePolar) return 0xCE;
    return 0x90;
}

// Edits a working copy of the fields and writes to the record only through graph3d_template_store,
// so EXIT and QUIT abandon the changes. The answer is the key that ended the editor.
int32_t upright_editor(Graph3dRecord& record, const Upright& u) {
    graph3d_exact_flag_update();
    const KeyMask saved_mask = key_mask;
    key_mask = kEditorMask;
    const FkeyMenusKept menus_kept(0, 0);
    FkeyMenu menu{};
    menu.items[5] = {kLabelSet, FKEY_KIND_CONTROL, G3D_CMD_SET};
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    // The fields start from the record only when it already holds this kind; parameters of another
    // shape are not carried over and the cells stay at their initial values.
    Graph3dFieldGroups cells{};
    if (record.tmpl.kind == u.kind) (void)graph3d_template_to_fields(record.tmpl, cells, u.kind);
    int w = 1, r = 1;
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        form_draw(u, w, r, cells);
        fkey_draw_bar();
        KeyCode k = 0;
        const int is_char = key_wait(&k);
        const int item = item_of(w, r);
        // -1 means that no value was entered in this pass. It must differ from VALUE_STORED, which
        // is 0, or each cursor key would also move the cursor down after the loop's last test.
        int input = -1;
        if (is_char != 0 || k == KEY_CTRL_XTT) {
            if (item != kHeading) {
                const KeyCode first = is_char != 0 ? k : xtt_char(r);
                input = graph3d_template_value_input(r, item, &cells.g[0][item], 1, first);
            }
        } else if (k == KEY_CTRL_RIGHT) {
            if (item != kHeading)
                input = graph3d_template_value_input(r, item, &cells.g[0][item], 0, KEY_CTRL_RIGHT);
        } else if (k == KEY_CTRL_DOWN) {
            move_down(w, r);
        } else if (k == KEY_CTRL_UP) {
            move_up(w, r);
        } else if (k == KEY_CTRL_SETUP) {
            if (graph3d_setup_screen() != 0) graph3d_render_discard();
        } else if (k == KEY_CTRL_EXE || k == G3D_CMD_SET) {
            // When the store answers nonzero, the loop goes on with the cells as typed, so the
            // entry can be corrected.
            if (graph3d_template_store(record, cells, u.kind) == 0) {
                result = k;
                break;
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            result = k;
            break;
        }
        // QUIT in a value's input ends only the input, as EXIT does: the editor goes on.
        if (input == VALUE_STORED && item != kLastItem) move_down(w, r);
    }
    // The loop is left by break, not by return, so that the menu level opened above is closed and
    // the key mask restored on each way out.
    fkey_close_level();
    key_mask = saved_mask;
    return result;
}

}  // namespace

int graph3d_template_value_input(int r, int label, CplxPair* cell, int with_first_key,
                                 KeyCode key) {
    draw_label(label, TEXT_CELL_HEIGHT * (r + 1), kInputLabelRight, false);
    // The input works on a copy, so the cell keeps its old value unless the entry is accepted. An
    // accepted entry resets the whole pair before the real part is written.
    BcdNumber number = cell->re;
    // Column and row are each one more than form_draw passes to text_locate for the same field:
    // row 1 gives 7 and 3 here against 6 and 2 there.
    InputPlace place{with_first_key, key, kValueColumn + 1, r + 2};
    static constexpr uint8_t kPrompt[] = ":";
    const int result = input_number_at_with_menu(&place, kPrompt, &number);
    if (result == INPUT_ACCEPTED) {
        // Plain decimal: 1/2 becomes 0.5.
        BcdNumber plain{};
        number_unop_b(number, plain, NUMOP_TO_DECIMAL);
        *cell = CplxPair{};
        cell->re = plain;
        return VALUE_STORED;
    }
    if (result == INPUT_EXIT) return VALUE_EXIT;
    if (result == INPUT_QUIT) return VALUE_QUIT;
    return VALUE_OTHER;
}

int32_t graph3d_template_cylinder(Graph3dRecord& record) {
    return upright_editor(record, upright_of(TEMPLATE_CYLINDER));
}

int32_t graph3d_template_cone(Graph3dRecord& record) {
    return upright_editor(record, upright_of(TEMPLATE_CONE));
}
