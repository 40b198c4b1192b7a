// The answer list and matrix viewers (see ansview.h).
#include "engines/linedoc/ansview/ansview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/mated/mated_grid.h"
#include "eval/format_cells.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t kMsgAns = 3394;
// The element count is cut to this, so in a longer list the cursor wraps at element 999 and later
// elements are not reached.
constexpr int32_t kListMax = 999;
constexpr int32_t kRows = 5;
constexpr int32_t kFirstRowY = 30;
constexpr int32_t kNumberRight = 36;
constexpr int32_t kCellX = 48;
constexpr int32_t kFrameLeft = 39;
constexpr int32_t kFrameRight = 129;
constexpr uint32_t kStyleCursor = 18;
constexpr uint32_t kStyleRow = 16;
// Key mask of a view: VARS, PRGM, the SHIFT and ALPHA menus and CATALOG off.
constexpr KeyMask kViewKeyMask = 0xE6;
constexpr int16_t kOptnViewState = 6;

// Registered in slot 0 while a view runs, so the caller's own menu there is not used until
// view_leave gives it back.
const FkeyMenu kEmptyMenu = {};

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

void small_text(int32_t x, int32_t y, const char* text, uint32_t style) {
    (void)text_draw_font(0, x, y, bytes(text), COLOR_BLACK, COLOR_WHITE, 0, 0, style, nullptr);
}

// The bar, then a key of a view: true with the key that ends the view (EXIT, EXE, QUIT, or AC
// when no sub-menu is open to close); false with the key to act on in *key (0: none).
bool view_key(int32_t* key) {
    fkey_draw_bar();
    KeyCode code = 0;
    *key = 0;
    // A failed wait leaves key 0 and returns false; the view loops act on no key then, so they
    // redraw and wait again.
    if (key_wait(&code) != 0) return false;
    // The order of the tests matters: fkey_pop_submenu has a side effect and must run for AC only.
    // An AC that closed a sub-menu does not end the view and is reported as key 0.
    const bool ends = code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT ||
                      (code == KEY_CTRL_AC && fkey_pop_submenu() == FKEY_LEVEL_MARKER);
    if (code != KEY_CTRL_AC || ends) *key = code;
    return ends;
}

// The borrowed menus, families and key mask of an entry routine: the caller's kept from where
// the record is made, given back by view_leave (or on any other way out of its scope).
struct ViewFrame {
    FkeyScreenKeep mask;  // made first, so given back last
    FkeyMenusKept menus{0, 0};
};

// The frame must already exist when this runs, because making it is what keeps the caller's menus
// and mask; the parameter only ties the call to such a frame.
void view_enter(ViewFrame* /*frame*/) {
    fkey_register_menu(0, &kEmptyMenu);
    fkey_set_family_word(FKEY_FAMILY_OPTN, kOptnViewState);
    key_mask = kViewKeyMask;
    fkey_open_level(0);
}

// Undoes view_enter in reverse: first the level it opened, then the menus, and the key mask last.
void view_leave(ViewFrame* frame) {
    fkey_close_level();
    frame->menus.give_back();
    frame->mask.give_back();
}

// The View Window screen from a view: the dual-screen setting 3 is passed as 0.
void view_window() {
    disp_fill_content_clipped(378, 24, 383, 191, COLOR_WHITE);
    const uint8_t setting = system_state.graph_dual_screen;
    (void)vwin_screen(setting == 3 ? 0 : setting);
}

// ---- The list view ------------------------------------------------------------------------------

struct ListView {
    int32_t code;
    int32_t number;
    int32_t first;     // first shown element, from 1
    int32_t position;  // cursor row among the shown ones, 1..5
    int32_t count;     // elements that can be reached (at most 999)
    // Also decides the layout: a line break in this text costs the list one row, see list_rows.
    char bottom[MATED_BOTTOM_TEXT];
    uint8_t form_class;
};

// Elements count from 1, so first 16 with position 5 is element 20.
int32_t selected(const ListView& v) {
    return v.first + v.position - 1;
}

int32_t list_rows(const ListView& v) {
    return std::strchr(v.bottom, MATED_TEXT_BREAK) != nullptr ? kRows - 1 : kRows;
}

bool read_element(const ListView& v, int32_t element, CalcValue& out) {
    return item_list_read_pair(out, v.code, v.number, static_cast<uint32_t>(element)) == 0;
}

// Steps back one element. The cursor moves up within the rows first, then the list scrolls under
// it, and from element 1 it wraps to the last element.
void list_previous(ListView& v) {
    if (v.position > 1) {
        --v.position;
    } else if (v.count > kRows - 1) {
        if (v.first != 1) {
            --v.first;
        } else {
            // With 20 elements first becomes 16 and position 5, which selects element 20. If the
            // new bottom text needs two lines, list_draw turns this into first 17, position 4.
            v.first = v.count - (kRows - 1);
            v.position = kRows;
        }
    } else {
        // With at most four elements all of them fit even above a two-line bottom text, so first
        // stays 1 and only the cursor moves.
        v.position = v.count;
    }
}

void list_next(ListView& v) {
    if (selected(v) < v.count) {
        ++v.position;
        // The row count still comes from the bottom text of the element being left. With five
        // rows, first 1 and position 5 become first 2 and position 5, element 6; list_draw
        // corrects the rows once the new text is known.
        if (v.position > list_rows(v)) {
            v.position = list_rows(v);
            ++v.first;
        }
    } else {
        v.first = v.position = 1;
    }
}

void list_draw(ListView& v) {
    disp_fill_content(COLOR_WHITE);
    uint8_t title[MSG_TEXT_SIZE];
    (void)msg_copy_text(title, kMsgAns);
    small_text(16, 3, reinterpret_cast<const char*>(title), 0);
    // Keep the cursor on screen when the bottom text takes two lines.
    const int32_t rows = list_rows(v);
    // Lowering position while raising first leaves their sum, and so the selected element,
    // unchanged.
    while (v.position > rows) {
        --v.position;
        ++v.first;
    }
    const int32_t last = std::min(v.count, v.first + rows - 1);
    for (int32_t element = v.first; element <= last; ++element) {
        const int32_t y = kFirstRowY + TEXT_CELL_HEIGHT * (element - v.first);
        char number[12];
        std::snprintf(number, sizeof number, "%d", element);
        small_text(kNumberRight - text_width_mini(bytes(number)), y, number, 0);
        // Stays in the cell when the element cannot be read; it is already six characters wide
        // like the other cells.
        char cell[FMT_CELL_SIZE] = " ERROR";
        CalcValue value{};
        if (read_element(v, element, value)) mated_cell6_text(value, cell);
        char padded[FMT_CELL_SIZE];
        (void)fmt_pad_left(cell, 6, padded);
        small_text(kCellX, y, padded, element == selected(v) ? kStyleCursor : kStyleRow);
    }
    const int32_t y1 = kFirstRowY - 3;
    const int32_t y2 = kFirstRowY + TEXT_CELL_HEIGHT * (last - v.first + 1) - 4;
    for (int32_t x : {kFrameLeft, kFrameRight}) disp_line_solid(x, y1, x, y2, COLOR_BLACK);
    // The frame gets its top corners only when element 1 is shown, and its bottom corners only
    // when the last one is; an open end means the list goes on that way.
    if (v.first == 1) {
        disp_line_solid(kFrameLeft, y1, kFrameLeft + 3, y1, COLOR_BLACK);
        disp_line_solid(kFrameRight - 3, y1, kFrameRight, y1, COLOR_BLACK);
    }
    if (last == v.count) {
        disp_line_solid(kFrameLeft, y2, kFrameLeft + 3, y2, COLOR_BLACK);
        disp_line_solid(kFrameRight - 3, y2, kFrameRight, y2, COLOR_BLACK);
    }
    mated_bottom_draw(v.bottom);
}

}  // namespace

// Returns the key that ended the view. Each pass reads the selected element again, renews the
// bottom text unless keep is set, draws, then handles one key.
int32_t mated_view_list(int32_t code, int32_t number) {
    system_state.manual_simplify = 0;
    ListView v{};
    v.code = code;
    v.number = number;
    v.first = v.position = 1;
    v.count = std::min<int32_t>(item_list_length(code, number), kListMax);
    // Set once a key has reformatted the bottom text, so that redrawing does not replace it with
    // the default form; moving the cursor clears it.
    bool keep = false;
    for (;;) {
        CalcValue value{};
        const bool readable = read_element(v, selected(v), value);
        // This must come before list_draw, which takes its row count from the new text.
        if (!keep) mated_value_text(readable ? &value : nullptr, v.bottom, &v.form_class);
        list_draw(v);
        int32_t key = 0;
        if (view_key(&key)) return key;
        if (mated_is_reformat_key(key)) {
            // A reformat that returns false leaves an earlier reformatted text in force, hence the
            // "|| keep".
            if (readable) keep = mated_value_reformat(value, key, v.bottom, &v.form_class) || keep;
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_LEFT) {
            keep = false;
            list_previous(v);
        } else if (key == KEY_CTRL_DOWN || key == KEY_CTRL_RIGHT) {
            keep = false;
            list_next(v);
        } else if (key == KEY_CTRL_VWINDOW) {
            view_window();
        }
    }
}

// Same loop as mated_view_list, but the cursor and cell live in the MatEditState, and all four
// arrows move through mated_cursor_move.
int32_t mated_view_matrix(int32_t code, int32_t mode) {
    system_state.manual_simplify = 0;
    MatEditState s{};
    (void)mated_edit_state_init(&s, code, mode);
    char bottom[MATED_BOTTOM_TEXT] = {};
    uint8_t form_class = 0;
    bool keep = false;
    for (;;) {
        if (!keep) mated_bottom_text(&s, bottom, &form_class);
        (void)mated_grid_draw(mode, bottom, &s);
        int32_t key = 0;
        if (view_key(&key)) return key;
        if (mated_is_reformat_key(key)) {
            keep = mated_bottom_reformat(&s, key, bottom, &form_class) || keep;
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == KEY_CTRL_LEFT ||
            key == KEY_CTRL_RIGHT) {
            keep = false;
            mated_cursor_move(&s, key);
        } else if (key == KEY_CTRL_VWINDOW) {
            view_window();
        }
    }
}

// *key_out is written only with ANSVIEW_SHOWN; an empty list returns ANSVIEW_NO_DATA without
// drawing the list or waiting for a key.
int mated_show_list_ans(int32_t* key_out) {
    ViewFrame frame{};
    view_enter(&frame);
    int result = ANSVIEW_NO_DATA;
    if (item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0) != 0) {
        *key_out = mated_view_list(ITEM_LIST_CODE_CURRENT_FILE, 0);
        result = ANSVIEW_SHOWN;
    }
    view_leave(&frame);
    return result;
}

int mated_show_matrix(int32_t mode, int32_t code, int32_t* key_out) {
    ViewFrame frame{};
    view_enter(&frame);
    int result = ANSVIEW_NO_DATA;
    uint16_t rows = 0;
    uint16_t columns = 0;
    // Only the success of this call matters here, as a test that there is a matrix to show; the
    // dimensions are not used further. On failure *key_out stays untouched, and view_leave still
    // runs.
    if (item_matrix_dims(code, rows, columns, mated_matrix_flag(mode)) == 0) {
        *key_out = mated_view_matrix(code, mode);
        result = ANSVIEW_SHOWN;
    }
    view_leave(&frame);
    return result;
}
