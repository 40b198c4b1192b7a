// STORE and RECALL of the List screen. See pictplot_store.h.
#include "apps/pictplot/pictplot_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_screen.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs a two-line form that copies a point column into a numbered list or fills a column from one.
// The key loop changes only the form's own record and redraws from it on each pass; EXE hands the
// chosen axis and number to the store or recall function, which also work without the form.
// Storing leaves the point lists as they are. Recalling replaces a column, so it first copies the
// four lists and their counts into a static record and writes them back if it fails part way.
constexpr KeyMask kMask = 247;
constexpr uint32_t kIndicators = 3;
constexpr int32_t MSG_STORE_TITLE = 636;   // "Store In List Memory"
constexpr int32_t MSG_RECALL_TITLE = 639;  // "Recall From List Mem"
constexpr int32_t MSG_AXES_LIST = 1620;    // "Axes List :"
constexpr int32_t MSG_LIST_RANGE = 1326;   // "List[1~26]"
constexpr int kLists = 26;
// The label "List[1~26]" takes ten columns and the colon the eleventh, so the digits start at
// column 12.
constexpr int kNumberColumn = 12;
constexpr int kNotRealNumber = 67;
enum : int16_t { LABEL_X = 1162, LABEL_Y = 906, LABEL_EXE = 388 };

constexpr FkeyMenuItem kBlank{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

const char* axis_text(int axis) {
    return axis == 0 ? "X" : axis == 1 ? "Y" : "T";
}

PictList list_of_axis(int axis) {
    // Any axis but 0 and 1 means T, so callers must pass 0 to 2.
    return axis == 0 ? PICT_LIST_X : axis == 1 ? PICT_LIST_Y : PICT_LIST_T;
}

// What the form shows and edits. The active field is a text line, 1 or 2, not an axis; menus[0]
// serves the number line and menus[1] the axis line, which adds the X and Y keys.
struct Screen {
    bool store;
    int axis;
    int32_t number = 1;
    int active = 1;
    std::array<FkeyMenu, 2> menus{};
};

// Text line of the axis and of the list number: STORE has the axis first, RECALL the number.
int axis_line(const Screen& s) {
    return s.store ? 1 : 2;
}

int number_line(const Screen& s) {
    return s.store ? 2 : 1;
}

void draw(const Screen& s) {
    disp_fill_content(COLOR_WHITE);
    disp_fill_content_clipped(0, 0, 383, 23, COLOR_BLACK);
    (void)text_draw_msg(-1, s.store ? MSG_STORE_TITLE : MSG_RECALL_TITLE, 0, 0, TEXT_REVERSE,
                        COLOR_BLACK);
    for (int line = 1; line <= 2; ++line) {
        const int32_t y = 24 * line;
        const bool on = line == s.active;
        // The bar is filled across the full width first, since the texts drawn afterwards cover
        // only part of the line.
        if (on) disp_fill_content_clipped(0, y, 383, y + 23, COLOR_BLACK);
        const uint32_t flags = on ? TEXT_REVERSE : 0;
        std::array<char, 8> value{};
        int32_t x = 0;
        if (line == axis_line(s)) {
            // The returned x is where the label ends, and the value is drawn from there.
            x = text_draw_msg(-1, MSG_AXES_LIST, 0, y, flags, COLOR_BLACK);
            std::snprintf(value.data(), value.size(), "%s", axis_text(s.axis));
        } else {
            x = text_draw_msg(-1, MSG_LIST_RANGE, 0, y, flags, COLOR_BLACK);
            std::snprintf(value.data(), value.size(), ":%d", static_cast<int>(s.number));
        }
        const uint16_t ink = disp_palette_color(on ? COLOR_WHITE : COLOR_BLACK);
        const uint16_t paper = disp_palette_color(on ? COLOR_BLACK : COLOR_WHITE);
        (void)text_draw(x, y, reinterpret_cast<const uint8_t*>(value.data()), 0, -1, ink, paper, 1);
    }
    disp_dirty_all();
}

void menu_for_line(const Screen& s) {
    pictplot_menu_base(s.active == axis_line(s) ? 1 : 0);
}

// The four point lists and their counts as they stood before a recall. A recall that cannot
// finish (no room for the whole column, or an element that cannot be read) puts them back, so
// that the old column is never left cut short and the other lists never lose elements to the
// trimming after a failed write.
struct PointListsKept {
    // Numbers of elements really copied, indexed like values by PictList.
    uint16_t length[4];
    BcdNumber values[4][ITEM_LIST_MAX_ELEMENTS];
    uint16_t point_count, len_x, len_y, len_t;
    int32_t has_points;
};
// One record in static storage, since four full lists are large for a stack. Each lists_keep
// overwrites what the one before it saved.
PointListsKept kept_lists;

constexpr PictList kPointLists[4] = {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR};

void lists_keep(const PictPlotState& state) {
    for (PictList which : kPointLists) {
        uint16_t n = 0;
        const uint16_t length = pictplot_list_length(which);
        // List elements count from 1 and the array from 0, hence n + 1. Copying stops at the first
        // element that cannot be read, and length records how far it got.
        while (n < length && pictplot_list_get(which, n + 1u, kept_lists.values[which][n]) == 0) {
            ++n;
        }
        kept_lists.length[which] = n;
    }
    // The counts are copied from the state rather than worked out again from the lists, so a
    // failed recall restores exactly the values the screen was using.
    kept_lists.point_count = state.point_count;
    kept_lists.len_x = state.len_x;
    kept_lists.len_y = state.len_y;
    kept_lists.len_t = state.len_t;
    kept_lists.has_points = state.has_points;
}

// The kept lists written back. They took this room before, and the failed recall has given
// back what it took.
void lists_put_back(PictPlotState& state) {
    for (PictList which : kPointLists) {
        (void)item_list_delete(ITEM_LIST_CODE_PGRAPH, which);
        (void)item_list_create(ITEM_LIST_CODE_PGRAPH, which, 0);
        for (uint16_t n = 0; n < kept_lists.length[which]; ++n) {
            // Index 0 appends, so writing the values in their kept order to the emptied list gives
            // each its old position.
            if (pictplot_list_put(which, 0, kept_lists.values[which][n]) != 0) break;
        }
    }
    state.point_count = kept_lists.point_count;
    state.len_x = kept_lists.len_x;
    state.len_y = kept_lists.len_y;
    state.len_t = kept_lists.len_t;
    state.has_points = kept_lists.has_points;
}

}  // namespace

int pictplot_list_number_input(int32_t first_key, int32_t line, int32_t& value) {
    // Two digits at most plus the ending zero; the fourth byte is spare.
    std::array<uint8_t, 4> digits{};
    int32_t cursor = 0;
    // A digit replaces the old number and becomes the first character, with the cursor after it.
    // RIGHT instead edits the current number: 12 is shown as text with the cursor at 2.
    if (first_key >= '0' && first_key <= '9') {
        digits[0] = static_cast<uint8_t>(first_key);
        cursor = 1;
    } else if (first_key == KEY_CTRL_RIGHT) {
        std::snprintf(reinterpret_cast<char*>(digits.data()), digits.size(), "%d",
                      static_cast<int>(value));
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits.data())));
    } else {
        // This return comes before the menu is pushed, so there is nothing to pop.
        return PICT_RESULT_EXIT;
    }
    FkeyMenu empty{};
    for (FkeyMenuItem& item : empty.items) item = kBlank;
    // A blank menu covers the form's function keys during the entry. The loop is left only by
    // break, so the pop below it runs in every case.
    fkey_register_menu(2, &empty);
    fkey_push_menu(2);
    fkey_draw_bar();
    int result = PICT_RESULT_EXIT;
    for (;;) {
        const int r = input_digits_line(line, digits.data(), kNumberColumn, 2, cursor);
        if (r == INPUT_QUIT) {
            result = PICT_RESULT_QUIT;
            break;
        }
        // Any other answer ends the entry with the preset EXIT result, and value keeps its old
        // number.
        if (r != INPUT_ACCEPTED) break;
        // Empty text reads as 0 and is refused like 27 or 99. After the error box the rejected
        // text stays for correction, with the cursor at its end.
        const int n = std::atoi(reinterpret_cast<const char*>(digits.data()));
        if (n >= 1 && n <= kLists) {
            value = n;
            result = 0;
            break;
        }
        (void)err_box(CALC_ERR_DOMAIN, 1);
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits.data())));
    }
    (void)fkey_pop_menu();
    return result;
}

int pictplot_list_store(PictPlotState& state, int axis, int list) {
    const PictList from = list_of_axis(axis);
    const uint16_t n = pictplot_list_length(from);
    // Room for the whole column is asked for before the first element is written, so a shortage is
    // reported at the start.
    if (item_list_ensure(n, ITEM_LIST_CODE_CURRENT_FILE, list) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    for (uint32_t i = 1; i <= n; ++i) {
        BcdNumber v{};
        if (pictplot_list_get(from, i, v) != 0) break;
        CalcValue value{};
        // Only the number's own bytes are copied; the rest of the value stays zero from its
        // initialisation.
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, list, i, value) != 0) break;
    }
    (void)state;
    return 0;
}

int pictplot_list_recall(PictPlotState& state, int axis, int list, PictListCursor& cursor) {
    // No more elements are taken than the picture has points for: a list of 80 with capacity 50
    // gives 50, and the rest is ignored.
    const uint16_t m =
        std::min<uint16_t>(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list), state.capacity);
    if (m < 1) {
        (void)err_box(CALC_ERR_NO_DATA, 1);
        return CALC_ERR_NO_DATA;
    }
    // This check and the empty check come before the point lists are touched, so a refused list
    // needs no restoring.
    if (item_list_is_real(ITEM_LIST_CODE_CURRENT_FILE, list) == 0) {
        (void)err_box(kNotRealNumber, 1);
        return kNotRealNumber;
    }
    const PictList to = list_of_axis(axis);
    // Must come before the delete, which destroys the old column. From here on each failure has to
    // call lists_put_back before it returns.
    lists_keep(state);
    pictplot_list_delete(to);
    if (item_list_create(ITEM_LIST_CODE_PGRAPH, to, 0) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        lists_put_back(state);
        return CALC_ERR_MEMORY;
    }
    for (uint32_t i = 1; i <= m; ++i) {
        CalcValue value{};
        if (item_list_read_pair(value, ITEM_LIST_CODE_CURRENT_FILE, list, i) != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            lists_put_back(state);
            return CALC_ERR_MEMORY;
        }
        BcdNumber v{};
        std::memcpy(v.bytes, value.bytes, sizeof v.bytes);
        // A failed write has shown the Memory ERROR box.
        if (pictplot_list_cell_write(axis + 1, i, state, v) != 0) {
            lists_put_back(state);
            return CALC_ERR_MEMORY;
        }
    }
    // The new length is stored before the trimming, which gets the counts through the state.
    if (axis == 0) state.len_x = pictplot_list_length(PICT_LIST_X);
    if (axis == 1) state.len_y = pictplot_list_length(PICT_LIST_Y);
    pictplot_lists_trim_after_recall(state);
    // The left side is the element under the cursor, and the place just after the last one is
    // still allowed. With m = 10, top 8 and row 4 give 11 and stay; row 5 gives 12 and jumps to
    // the bottom. A cursor in another column is not moved here.
    if (cursor.column == axis + 1 && cursor.top + cursor.row - 1 > m + 1) {
        pictplot_list_jump(state, cursor, PICT_CMD_BOTTOM, 1);
    }
    return 0;
}

int pictplot_list_store_recall(PictPlotState& state, int axis, int32_t command,
                               PictListCursor& cursor) {
    Screen s{command == PICT_CMD_STORE, std::clamp(axis, 0, 2)};
    s.active = 1;
    for (FkeyMenu& m : s.menus) {
        for (FkeyMenuItem& item : m.items) item = kBlank;
        // EXE sits at the sixth key of both menus, so it can be reached from either line.
        m.items[5] = FkeyMenuItem{LABEL_EXE, FKEY_KIND_CONTROL, PICT_CMD_STORE_EXE};
    }
    s.menus[1].items[0] = FkeyMenuItem{LABEL_X, FKEY_KIND_CONTROL, PICT_CMD_AXIS_X};
    s.menus[1].items[1] = FkeyMenuItem{LABEL_Y, FKEY_KIND_CONTROL, PICT_CMD_AXIS_Y};
    // The old indicator flags are read before they are replaced, and written back after the loop.
    const uint32_t saved_flags = status_flags_op(0, nullptr, nullptr, 2);
    (void)status_flags_op(kIndicators, nullptr, nullptr, 3);
    // Taken before the first draw, so that the restore at the end brings back the List screen and
    // not the form.
    PictScreenSave saved(3);
    pictplot_menu_labels(s.menus.data(), 2);
    fkey_register_menu(0, &s.menus[0]);
    fkey_register_menu(1, &s.menus[1]);
    key_mask = kMask;
    fkey_open_level(0);
    menu_for_line(s);
    int result = 0;
    for (;;) {
        draw(s);
        fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        const bool on_number = s.active == number_line(s);
        // Kind 1 is a character key. On the number line it starts the entry, as does RIGHT; on the
        // axis line characters are ignored.
        if ((kind == 1 && on_number) || (kind == 0 && key == KEY_CTRL_RIGHT && on_number)) {
            int32_t n = s.number;
            const int r = pictplot_list_number_input(key, 1 + number_line(s), n);
            // QUIT inside the entry ends the form as well, while EXIT only returns to the form
            // with the number unchanged.
            if (r == PICT_RESULT_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
            if (r == 0) s.number = n;
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            // With just two lines, up and down do the same. The menu has to follow, because X and
            // Y apply to the axis line alone.
            s.active = s.active == 1 ? 2 : 1;
            menu_for_line(s);
        } else if (key == PICT_CMD_AXIS_X && !on_number) {
            s.axis = 0;
        } else if (key == PICT_CMD_AXIS_Y && !on_number) {
            s.axis = 1;
        } else if (key == PICT_CMD_STORE_EXE || key == KEY_CTRL_EXE) {
            if (s.store) {
                (void)pictplot_list_store(state, s.axis, s.number);
            } else if (pictplot_list_recall(state, s.axis, s.number, cursor) == CALC_ERR_NO_DATA) {
                // An empty source list keeps the form open so that another number can be chosen.
                // After other errors the form closes with result 0, their box having been shown
                // already.
                continue;
            }
            result = 0;
            break;
        } else if (key == KEY_CTRL_EXIT) {
            result = PICT_RESULT_EXIT;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = PICT_RESULT_QUIT;
            break;
        }
    }
    fkey_close_level();
    (void)status_flags_op(saved_flags, nullptr, nullptr, 3);
    pictplot_screen_restore(saved);
    return result;
}
