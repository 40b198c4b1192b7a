// The List screen. See pictplot_list.h.
#include "apps/pictplot/pictplot_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/pictplot/pictplot_graph.h"
#include "apps/pictplot/pictplot_menu_items.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_regression.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_screens.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_status.h"
#include "apps/pictplot/pictplot_store.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "number/number_utils.h"
#include "storage/list_items.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr KeyMask kMask = 198;
constexpr uint32_t kIndicators = 0x373;
// The OPTN menu of the value-format commands and the SHIFT menu with G<->T.
constexpr int32_t kOptnFamily = 6;
constexpr int32_t kShiftFamily = 5;
constexpr int kErrFinishPlotting = 74;
constexpr int kMenus = 11;
constexpr int32_t kRowY[PICT_LIST_ROWS] = {54, 78, 102, 126};
// Columns are 84 pixels apart and a cell is 72 wide, which leaves a gap of 12: the first cell
// covers x 48 to 119, the next starts at 132.
constexpr int32_t kColumnX[3] = {48, 132, 216};
constexpr int32_t kHeadY = 24;
constexpr int32_t kHeadLineY = 42;
constexpr int32_t kValueLineY = 144;  // text line 7
constexpr uint16_t kHeadLine = 0x001F;
constexpr int kFirstRegression = 14;
constexpr int kLastRegression = 25;

enum : int16_t {
    LABEL_AXTRNS = 1165,
    LABEL_EDIT = 42,
    LABEL_DEL_BTM = 1176,
    LABEL_DEL_ALL = 260,
    LABEL_SET = 16,
    LABEL_JUMP = 508,
    LABEL_PLOT = 358,
    LABEL_REG = 22,
    LABEL_STORE = 69,
    LABEL_RECALL = 70,
    LABEL_TY = 1160,
    LABEL_TX = 1180,
    LABEL_TOP = 393,
    LABEL_BOTTOM = 394,
};

using namespace pictplot_menu;

constexpr int32_t kRegressionMenu = 7;  // 7..10

// Menus 0 and 1 are the two pages shown while there are points, 2 and 3 the pages without, which
// leave out deleting all, regression and storing. Menus 4 and 5 are opened from them, 6 is the
// blank one value_input borrows, and regression_menus fills 7 to 10. The page and open entries
// hold these positions as numbers, so inserting a menu means renumbering them.
constexpr std::array<FkeyMenu, kMenus> kMenusStart = [] {
    std::array<FkeyMenu, kMenus> m = {
        menu(opens(LABEL_AXTRNS, 4), ctl(LABEL_EDIT, PICT_CMD_EDIT),
             ctl(LABEL_DEL_BTM, PICT_CMD_DEL_BOTTOM), ctl(LABEL_DEL_ALL, PICT_CMD_DEL_ALL),
             ctl(LABEL_SET, PICT_CMD_SET), page(1)),
        menu(opens(LABEL_JUMP, 5), ctl(LABEL_PLOT, PICT_CMD_PLOT),
             opens(LABEL_REG, kRegressionMenu), ctl(LABEL_STORE, PICT_CMD_STORE),
             ctl(LABEL_RECALL, PICT_CMD_RECALL), page(0)),
        menu(ctl(0, 0), ctl(LABEL_EDIT, PICT_CMD_EDIT), ctl(LABEL_DEL_BTM, PICT_CMD_DEL_BOTTOM),
             kBlank, ctl(LABEL_SET, PICT_CMD_SET), page(3)),
        menu(opens(LABEL_JUMP, 5), ctl(LABEL_PLOT, PICT_CMD_PLOT), kBlank, kBlank,
             ctl(LABEL_RECALL, PICT_CMD_RECALL), page(2)),
        menu(ctl(LABEL_TY, PICT_CMD_TY), ctl(LABEL_TX, PICT_CMD_TX)),
        menu(ctl(LABEL_TOP, PICT_CMD_TOP), ctl(LABEL_BOTTOM, PICT_CMD_BOTTOM)),
        menu(kBlank),
    };
    regression_menus(&m[kRegressionMenu], kRegressionMenu);
    return m;
}();

// The working copy that gets registered and labelled. The screen refills it from kMenusStart on
// entry, so changes from an earlier run do not carry over.
std::array<FkeyMenu, kMenus> menus;

// Any column other than 1 and 2 means the time list.
PictList list_of(int column) {
    return column == 1 ? PICT_LIST_X : column == 2 ? PICT_LIST_Y : PICT_LIST_T;
}

// List positions, top and row all count from 1: top 5 with row 3 is entry 7.
int32_t index_of(const PictListCursor& c) {
    return c.top + c.row - 1;
}

int32_t length_of(int column) {
    return pictplot_list_length(list_of(column));
}

// A row's colour is stored as a number in a list of its own. When the entry is missing, does not
// convert or lies outside 0 to 15, the current plot colour stands in, so the palette lookup gets a
// list value only from that range.
uint8_t row_colour(const PictPlotState& s, uint32_t n) {
    BcdNumber c{};
    if (pictplot_list_get(PICT_LIST_COLOUR, n, c) != 0) return s.plot_colour;
    int16_t code = 0;
    BcdWorkNumber w{};
    number_to_work_a(c, w);
    if (number_to_int16(w, code) != 0 || code < 0 || code > 15) return s.plot_colour;
    return static_cast<uint8_t>(code);
}

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The table's texts are in the mini font.
void mini(int32_t x, int32_t y, const char* s, uint16_t ink, uint16_t paper) {
    (void)text_draw_mini(&x, &y, text(s), 0, -1, ink, paper, 1, nullptr);
}

void draw_cell(const PictPlotState& s, int column, uint32_t n, int32_t y, bool cursor) {
    const int32_t x = kColumnX[column - 1];
    const uint8_t colour = row_colour(s, n);
    BcdNumber v{};
    const bool has = pictplot_list_get(list_of(column), n, v) == 0;
    std::array<char, 32> cell{};
    const char* shown = "      ";
    if (has) {
        CalcValue value{};
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        shown = fmt_value_cell6(value, cell);
    }
    // The cursor's cell swaps ink and paper, showing white text on a block of the row's colour.
    const uint16_t ink = disp_palette_color(cursor ? int{COLOR_WHITE} : int{colour});
    const uint16_t paper = disp_palette_color(cursor ? int{colour} : int{COLOR_WHITE});
    // Only the cursor's cell needs a background, since pictplot_list_draw has just made the screen
    // white. The block is painted even when the cell is empty, so the cursor stays visible on the
    // row for a new entry.
    if (cursor) disp_fill_content_clipped(x, y, x + 71, y + 23, colour);
    while (*shown == ' ') ++shown;
    // The text is placed by its measured width so that it ends at the cell's right edge; the
    // leading blanks are skipped first because they would count in that width.
    mini(x + 72 - text_width_mini(text(shown)), y + 4, shown, ink, paper);
}

void value_line(const PictPlotState&, const PictListCursor& c) {
    BcdNumber v{};
    // The line is cleared before the lookup, so that moving onto an empty cell also removes the
    // previous value.
    disp_fill_content_clipped(0, kValueLineY, 383, kValueLineY + 23, COLOR_WHITE);
    if (pictplot_list_get(list_of(c.column), static_cast<uint32_t>(index_of(c)), v) != 0) return;
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    std::array<char, 32> number{};
    std::array<char, 32> padded{};
    const char* left = fmt_value_left10(value, number);
    while (*left == ' ') ++left;
    const char* shown = fmt_pad_left(left, 21, padded);
    text_draw(0, kValueLineY, text(shown), 0, -1, disp_palette_color(COLOR_BLACK),
              disp_palette_color(COLOR_WHITE), 1);
}

// The rows the table shows: to the longest list, and one empty row for a new entry unless
// that list is full.
int32_t rows_shown(const PictPlotState& s) {
    // With 7 entries in the longest list and a capacity of 50, 8 rows are shown; with 50 entries
    // it stays at 50.
    const int32_t longest = std::max({length_of(1), length_of(2), length_of(3)});
    return longest < s.capacity ? longest + 1 : longest;
}

// Looks at both the stored lists and the state's count, so after a change to the lists the state's
// lengths must be updated before this is asked.
bool has_points(const PictPlotState& s) {
    return std::min(length_of(1), length_of(2)) > 0 && s.point_count > 0;
}

void menus_for_points(const PictPlotState& s) {
    pictplot_menu_base(has_points(s) ? 0 : 2);
}

// Typed or edited value of the cursor's cell: true when a value was taken.
bool value_input(KeyCode first, bool typed, BcdNumber& out, const PictListCursor& c) {
    const KeyMask saved = key_mask;
    key_mask = 231;
    FkeyMenu empty = menu(kBlank);
    fkey_register_menu(6, &empty);
    fkey_push_menu(6);
    fkey_draw_bar();
    std::array<uint8_t, 256> buffer{};
    CalcValue value{};
    BcdNumber old{};
    // Editing starts from the cell's present value, a typed entry from an empty one.
    if (!typed &&
        pictplot_list_get(list_of(c.column), static_cast<uint32_t>(index_of(c)), old) == 0) {
        std::memcpy(value.bytes, old.bytes, sizeof old.bytes);
    }
    // A typed entry hands the key already pressed to the input line, so the first digit is not
    // lost. An edit has no such key and starts with a cursor key instead.
    KeyCode key = typed ? first : KEY_CTRL_RIGHT;
    disp_fill_content_clipped(0, kValueLineY, 383, kValueLineY + 23, COLOR_WHITE);
    const int r = input_value_line(nullptr, &key, buffer.data(), typed ? 1 : 0, -1, kValueLineY,
                                   &value, 255, INPUT_CLASS_NUMBER, nullptr, 1);
    (void)fkey_pop_menu();
    fkey_register_menu(6, &menus[6]);
    key_mask = saved;
    if (r != INPUT_ACCEPTED) return false;
    std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
    return true;
}

void move_right_after_entry(PictPlotState& s, PictListCursor& c) {
    // Moves as the right key does, so pairs can be typed in sequence: after X of row 3 comes Y of
    // row 3, and after that X of row 4.
    pictplot_list_cursor_move(s, c, 3);
    pictplot_list_cursor_clamp(s, c);
}

// Works in two presses: when the cursor is not on the last entry of the longer list, the first
// press only takes it there, and the next one deletes. With lists of equal length the cursor's own
// column decides.
void delete_bottom(PictPlotState& s, PictListCursor& c) {
    const int32_t lx = length_of(1);
    const int32_t ly = length_of(2);
    if (lx == 0 && ly == 0) return;
    const int target = lx > ly ? 1 : ly > lx ? 2 : c.column;
    const int32_t last = target == 1 ? lx : ly;
    if (c.column != target || index_of(c) != last) {
        c.column = target;
        pictplot_list_jump(s, c, PICT_CMD_BOTTOM, 0);
        return;
    }
    // With unequal lists the last value has no partner, so it goes alone. From 5 X and 4 Y values,
    // X5 is removed, the colours are cut to 4, and the times to the 4 points that remain.
    if (lx != ly) {
        (void)pictplot_list_remove(list_of(target), static_cast<uint32_t>(last));
        const int32_t longer = std::max(length_of(1), length_of(2));
        while (pictplot_list_length(PICT_LIST_COLOUR) > longer) {
            // A failed removal must end the loop, since the length it tests would not change.
            if (pictplot_list_remove(PICT_LIST_COLOUR, pictplot_list_length(PICT_LIST_COLOUR)) != 0)
                break;
        }
        pictplot_lengths_update(s);
        while (pictplot_list_length(PICT_LIST_T) > s.point_count) {
            if (pictplot_list_remove(PICT_LIST_T, pictplot_list_length(PICT_LIST_T)) != 0) break;
        }
    } else {
        // Equal lists end in a complete point, so its X, Y, time and colour are removed together
        // to keep the rows aligned.
        for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR}) {
            (void)pictplot_list_remove(which, static_cast<uint32_t>(last));
        }
    }
    // A list that has just lost its last entry may need creating again before the screen goes on
    // using it.
    if (pictplot_lists_ensure() != 0) (void)err_box(CALC_ERR_MEMORY, 1);
    // The lengths come before the menus, because the choice of menu reads the state's point count.
    pictplot_lengths_update(s);
    menus_for_points(s);
    pictplot_list_jump(s, c, PICT_CMD_BOTTOM, 0);
}

bool value_format_key(int32_t key) {
    return key == KEY_CTRL_SHIFT_FD || key == KEY_CTRL_FD || key == KEY_CMD_DMS ||
           key == KEY_CMD_EXP_STEP_DOWN || key == KEY_CMD_EXP_STEP_UP;
}

// The cursor's value in another form on line 7 (the cell itself keeps its value): true when a
// value was shown. Each further press takes the next step of the form.
bool value_reformat(const PictListCursor& c, int32_t key) {
    BcdNumber v{};
    // An empty cell answers false, and the screen then draws its table again as usual.
    if (pictplot_list_get(list_of(c.column), static_cast<uint32_t>(index_of(c)), v) != 0) {
        return false;
    }
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    std::array<char, FMT_TEXT_SIZE> out{};
    const char* shown = nullptr;
    // Each form starts from the stored value and not from the text on the line, so switching
    // between forms loses no digits.
    switch (key) {
        case KEY_CTRL_SHIFT_FD:
            shown = fmt_value_convert_a(value, out);
            break;
        case KEY_CTRL_FD:
            shown = fmt_value_convert_b(value, out);
            break;
        case KEY_CMD_DMS:
            shown = fmt_value_text(value, out, FMT_OPTION_DMS);
            break;
        default:
            shown = fmt_value_convert_c(value, out,
                                        key == KEY_CMD_EXP_STEP_DOWN ? FMT_STEP_DOWN : FMT_STEP_UP);
            break;
    }
    while (*shown == ' ') ++shown;
    std::array<char, 32> padded{};
    disp_fill_content_clipped(0, kValueLineY, 383, kValueLineY + 23, COLOR_WHITE);
    text_draw(0, kValueLineY, text(fmt_pad_left(shown, 21, padded)), 0, -1,
              disp_palette_color(COLOR_BLACK), disp_palette_color(COLOR_WHITE), 1);
    // The screen skips its table drawing after a true answer, so the line has to be marked for
    // display here.
    disp_dirty_all();
    return true;
}

// A regression of the points from the List screen, over X and Y of the picture:
// PICT_REGRESSION_DRAWN when it was drawn, V-Window or SETUP for the screen to run next, else 0
// (the table is drawn again).
int32_t list_regression(PictPlotState& s, int32_t command) {
    // Every X and Y value needs a time beside it: with 6 X, 6 Y and 5 T entries the regression is
    // refused before any state is changed.
    if (s.len_t < s.len_x || s.len_t < s.len_y) {
        (void)err_box(CALC_ERR_DIMENSION, 1);
        return 0;
    }
    const KeyMask saved = key_mask;
    // The extra mask bit holds only while the regression runs; the saved mask is put back whatever
    // the outcome.
    key_mask = static_cast<KeyMask>(key_mask | KEY_MASK_OPTN);
    busy_show_first_frame();
    s.axis_mode = PICT_AXIS_PICTURE;
    int32_t r = 0;
    // The engine's drawing takes a function table of its own; the application keeps its.
    GraphFuncTable* const functions = s.gctx != nullptr ? s.gctx->funcs : nullptr;
    // When the statistics conditions cannot be set, r stays 0 and the screen simply shows its
    // table again.
    if (pictplot_stat_conditions_set(s) == 0) r = pictplot_regression_command(command);
    if (s.gctx != nullptr) s.gctx->funcs = functions;
    key_mask = saved;
    // The mark is set only for a curve that was really drawn, not when the regression was left for
    // V-Window or SETUP.
    if (r == PICT_REGRESSION_DRAWN) s.reg_drawn = 1;
    return r;
}

}  // namespace

// ---- Lists ----------------------------------------------------------------------------------

int pictplot_lists_ensure() {
    for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR}) {
        // Lists with entries are left alone. An empty list may or may not exist already, so the
        // answer that it exists counts as success.
        if (pictplot_list_length(which) > 0) continue;
        const uint8_t rc = item_list_create(ITEM_LIST_CODE_PGRAPH, which, 0);
        if (rc != 0 && rc != ITEM_LIST_EXISTS) return CALC_ERR_MEMORY;
    }
    return 0;
}

void pictplot_lists_trim(PictPlotState& s) {
    // With no complete point nothing is worth keeping: all points are cleared and the empty lists
    // are made again for the next entry.
    if (s.point_count == 0) {
        pictplot_points_clear(s);
        (void)pictplot_lists_ensure();
        return;
    }
    // Cuts the four lists to the number of complete points, so a value without a partner is lost:
    // 5 X and 3 Y values become 3 of each. A failed removal ends the work on that list only.
    for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_COLOUR, PICT_LIST_T}) {
        while (pictplot_list_length(which) > s.point_count) {
            if (pictplot_list_remove(which, pictplot_list_length(which)) != 0) break;
        }
    }
    // The count is kept aside because updating the lengths can set a new one; the smaller of the
    // two then holds, even if a list could not be cut fully.
    const uint16_t count = s.point_count;
    pictplot_lengths_update(s);
    s.point_count = std::min(count, s.point_count);
}

void pictplot_lists_trim_after_recall(PictPlotState& s) {
    // Unlike pictplot_lists_trim this leaves X and Y as they are, even when their lengths differ.
    // Times are kept for complete points only, colours up to the longer of the two lists. It takes
    // len_x, len_y and point_count from the state, so they must be current.
    while (pictplot_list_length(PICT_LIST_T) > s.point_count) {
        if (pictplot_list_remove(PICT_LIST_T, pictplot_list_length(PICT_LIST_T)) != 0) break;
    }
    const uint16_t longer = std::max(s.len_x, s.len_y);
    while (pictplot_list_length(PICT_LIST_COLOUR) > longer) {
        if (pictplot_list_remove(PICT_LIST_COLOUR, pictplot_list_length(PICT_LIST_COLOUR)) != 0) {
            break;
        }
    }
    s.len_t = pictplot_list_length(PICT_LIST_T);
}

int pictplot_times_regenerate(PictPlotState& s) {
    // The entries are overwritten in place and their number stays the same. After a failure those
    // before the failing one already have their new times.
    const uint16_t n = pictplot_list_length(PICT_LIST_T);
    for (uint32_t i = 1; i <= n; ++i) {
        if (pictplot_list_put(PICT_LIST_T, i, pictplot_point_time(s, i)) != 0)
            return CALC_ERR_MEMORY;
    }
    return 0;
}

int pictplot_list_cell_write(int column, uint32_t index, PictPlotState& s, const BcdNumber& value) {
    // Both values are taken before the write: the count serves to notice a new point and to go
    // back after a failure, had_points to notice the first one.
    const uint16_t before = s.point_count;
    const bool had_points = has_points(s);
    bool ok = pictplot_list_put(list_of(column), index, value) == 0;
    if (ok) {
        s.len_x = pictplot_list_length(PICT_LIST_X);
        s.len_y = pictplot_list_length(PICT_LIST_Y);
        s.len_t = pictplot_list_length(PICT_LIST_T);
        // A point exists once both X and Y are there, so the shorter list sets the count.
        s.point_count = std::min(s.len_x, s.len_y);
        if (s.point_count > 0) s.has_points = 1;
        const uint16_t longest = std::max({s.len_x, s.len_y, s.len_t});
        const BcdNumber colour = number_stored_small_int(s.plot_colour);
        // Every row up to the longest list gets a colour, also one with only an X so far. Position
        // 0 adds at the end of the list, which is what lets this loop finish.
        while (ok && pictplot_list_length(PICT_LIST_COLOUR) < longest) {
            ok = pictplot_list_put(PICT_LIST_COLOUR, 0, colour) == 0;
        }
        // A time is written only when the entry completed a point. With 3 X and 2 Y values,
        // entering Y3 raises the count from 2 to 3 and writes T3; replacing an old value leaves
        // the times alone.
        if (ok && s.point_count > before) {
            ok = pictplot_list_put(PICT_LIST_T, s.point_count,
                                   pictplot_point_time(s, s.point_count)) == 0;
            s.len_t = pictplot_list_length(PICT_LIST_T);
        }
    }
    if (!ok) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        // Going back to the earlier count and trimming to it removes the partly entered row, along
        // with any other values beyond the complete points.
        s.point_count = before;
        pictplot_lists_trim(s);
        return CALC_ERR_MEMORY;
    }
    // The menu changes only when the first point appears; later entries leave the page the user is
    // on.
    if (!had_points && has_points(s)) menus_for_points(s);
    return 0;
}

int pictplot_list_delete_all(PictPlotState& s) {
    constexpr int32_t MSG_BLANK = 224;
    const int answer = pictplot_delete_all_popup(MSG_BLANK);
    // Only the answer 1 deletes. The lists are not created again here, nor is the cursor moved:
    // the List screen does both after a result of 0.
    if (answer == 1) {
        pictplot_points_clear(s);
        return 0;
    }
    return answer == -1 ? -1 : -2;
}

// ---- Cursor ---------------------------------------------------------------------------------

void pictplot_list_cursor_clamp(PictPlotState&, PictListCursor& c) {
    // The cursor may stand one past the last entry, where a new value is appended, but no further,
    // since that would leave a gap. With 2 entries it is put on row 3; with 10, top 8 and row 4
    // give entry 11.
    const int32_t length = length_of(c.column);
    if (index_of(c) <= length + 1) return;
    if (length < PICT_LIST_ROWS) {
        c.top = 1;
        c.row = length + 1;
    } else {
        c.top = length - 2;
        c.row = PICT_LIST_ROWS;
    }
}

void pictplot_list_jump(PictPlotState& s, PictListCursor& c, int32_t command, int past_end) {
    int32_t index = 1;
    if (command == PICT_CMD_BOTTOM) {
        index = length_of(c.column) + (past_end != 0 ? 1 : 0);
        // Held between 1 and the capacity: an empty list still gives position 1, and a full one
        // gives its last entry even when the place after the end was asked for.
        index = std::max(1, std::min<int32_t>(index, s.capacity));
    }
    if (index > PICT_LIST_ROWS) {
        // A position beyond the first four is shown on the bottom row: entry 11 gives top 8 and
        // row 4.
        c.top = index - 3;
        c.row = PICT_LIST_ROWS;
    } else {
        c.top = 1;
        c.row = index;
    }
}

namespace {

// Moves inside the four visible rows first and scrolls only from the last one. It knows no limit
// of its own, so callers check the capacity or clamp afterwards.
void step_down(PictListCursor& c) {
    if (c.row < PICT_LIST_ROWS) {
        ++c.row;
    } else {
        ++c.top;
    }
}

void step_up(PictListCursor& c) {
    if (c.row > 1) {
        --c.row;
    } else if (c.top > 1) {
        --c.top;
    }
}

}  // namespace

// The direction is the key's distance from KEY_CTRL_UP. Between the columns the cursor skips cells
// that could not be filled without a gap, so callers can use the same move after an entry.
void pictplot_list_cursor_move(PictPlotState& s, PictListCursor& c, int direction) {
    const int32_t index = index_of(c);
    const int32_t length = length_of(c.column);
    const int32_t cap = s.capacity;
    switch (direction) {
        case 0:  // up
            if (index <= 1) {
                // Up from the first entry wraps to the free place after the last, or to the last
                // entry when the list is full. With 10 entries of 50, top 8 and row 4 give 11;
                // with all 50, top 47 and row 4 give 50.
                const int32_t full = length >= cap ? 1 : 0;
                c.top = std::max(1, length - 2 - full);
                c.row = cap < PICT_LIST_ROWS ? cap : PICT_LIST_ROWS;
                if (length + 1 - full < PICT_LIST_ROWS) {
                    c.top = 1;
                    c.row = std::max(1, length + 1 - full);
                }
            } else {
                step_up(c);
            }
            break;
        case 5:  // down
            // Down wraps to the first entry from the free place after the end, or from the last
            // position the capacity allows.
            if (index > length || index >= cap) {
                c.top = 1;
                c.row = 1;
            } else {
                step_down(c);
            }
            break;
        case 3:  // right
            if (c.column == 1) {
                // From X the cursor goes to Y of the same row if that cell is filled or next to be
                // filled. On X5 with 7 X and 2 Y values, Y5 would leave a gap, so it goes down to
                // X6; with 4 Y values it goes to Y5.
                if (length_of(2) >= index - 1 || length_of(1) < index || index >= cap) {
                    c.column = 2;
                } else {
                    step_down(c);
                }
            } else {
                // From Y the cursor goes to X of the next row, provided X reaches at least the
                // present row; if only Y has values here it goes down in Y.
                if (length_of(1) >= index || length_of(2) < index || index >= cap) {
                    c.column = 1;
                    // In the last row the capacity allows there is no next one, so the cursor
                    // changes column on the same row.
                    if (index < cap) step_down(c);
                } else {
                    step_down(c);
                }
            }
            break;
        case 2:  // left
            if (c.column == 2) {
                // The reverse of the right key: to X of the same row if no gap lies before it,
                // otherwise up within Y.
                if (length_of(1) >= index - 1 || index == 1) {
                    c.column = 1;
                } else {
                    step_up(c);
                }
            } else if (index > 1) {
                // From X the way back leads to Y of the row above, if that cell is filled or the
                // next free one. On X1 the key does nothing.
                if (length_of(2) >= index - 2) {
                    c.column = 2;
                    step_up(c);
                } else {
                    step_up(c);
                }
            }
            break;
        default:
            break;
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void pictplot_list_draw(PictPlotState& s, const PictListCursor& c) {
    disp_fill_content(COLOR_WHITE);
    const char* heads[3] = {"    X", "    Y", "    T"};
    for (int i = 0; i < 3; ++i) {
        mini(kColumnX[i], kHeadY, heads[i], disp_palette_color(COLOR_BLACK),
             disp_palette_color(COLOR_WHITE));
        for (int32_t x = kColumnX[i]; x <= kColumnX[i] + 69; ++x) {
            // The line is put directly into video memory, whose rows include the status bar, so
            // that height is added to the content position.
            disp_vram_put(x, kHeadLineY + DISP_STATUS_ROWS, kHeadLine);
        }
    }
    const int32_t shown = rows_shown(s);
    for (int r = 0; r < PICT_LIST_ROWS; ++r) {
        const int32_t n = c.top + r;
        if (n > shown) break;
        std::array<char, 12> number{};
        std::snprintf(number.data(), number.size(), "%d", static_cast<int>(n));
        // Row numbers are set to end at x 42, just left of the first column at 48.
        mini(42 - text_width_mini(text(number.data())), kRowY[r] + 4, number.data(),
             disp_palette_color(COLOR_BLACK), disp_palette_color(COLOR_WHITE));
        for (int column = 1; column <= 3; ++column) {
            draw_cell(s, column, static_cast<uint32_t>(n), kRowY[r],
                      column == c.column && r + 1 == c.row);
        }
    }
    value_line(s, c);
    disp_dirty_all();
}

// ---- The screen -----------------------------------------------------------------------------

int pictplot_list_screen(PictPlotState& s) {
    // Runs one visit to the List screen: it saves the surroundings, builds the menus, then loops
    // drawing, waiting for a key and acting on it until a command leaves. Every exit breaks out of
    // the loop, so the restoring at the end is shared; a direct return from inside would skip it.
    // The result tells the caller what to run next.
    pictplot_status_icon(PICT_ICON_LIST);
    const uint32_t saved_flags = status_flags_op(0, nullptr, nullptr, 2);
    (void)status_flags_op(kIndicators, nullptr, nullptr, 3);
    PictScreenSave saved(kMenus);
    menus = kMenusStart;
    pictplot_menu_labels(menus.data(), kMenus);
    for (int id = 0; id < kMenus; ++id) fkey_register_menu(id, &menus[static_cast<size_t>(id)]);
    key_mask = kMask;
    fkey_build_family(FKEY_FAMILY_OPTN, kOptnFamily);
    fkey_build_family(FKEY_FAMILY_SHIFT, kShiftFamily);
    int result = 0;
    if (pictplot_lists_ensure() != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
    } else {
        // The lengths are taken from the lists first, because the opening menu depends on the
        // point count.
        pictplot_lengths_update(s);
        fkey_open_level(has_points(s) ? 0 : 2);
        PictListCursor c{};
        s.flags |= PICT_FLAG_LIST_SEEN;
        if (s.point_count == 0) s.has_points = 0;
        // The points may change here: the graphs drawn over them (the first layer of the graph
        // planes) and the point layers are emptied; a regression run from this screen draws
        // alone, and the picture screen draws the points again.
        if (s.gctx != nullptr && s.gctx->plane != nullptr) {
            std::memset(s.gctx->plane, 0xFF, PICT_LAYER_BYTES);
        }
        if (s.plane_copy != nullptr) std::memset(s.plane_copy, 0xFF, PICT_PLANE_BYTES);
        int32_t pending = 0;
        bool keep_value_line = false;
        for (;;) {
            // A key left over from a regression is handled at once, without drawing the table or
            // waiting.
            KeyCode key = pending;
            int kind = 0;
            if (pending == 0) {
                // A reformatted value stays on its line until another key is pressed.
                if (!keep_value_line) pictplot_list_draw(s, c);
                keep_value_line = false;
                fkey_draw_bar();
                kind = key_wait(&key);
            }
            pending = 0;
            if (kind == 1) {
                // The capacity is checked before the input opens, so that no value is typed in
                // vain.
                if (index_of(c) > s.capacity) {
                    (void)err_box(kErrFinishPlotting, 1);
                    continue;
                }
                BcdNumber v{};
                if (value_input(key, true, v, c) &&
                    pictplot_list_cell_write(c.column, static_cast<uint32_t>(index_of(c)), s, v) ==
                        0) {
                    move_right_after_entry(s, c);
                } else {
                    // After a cancelled input the cursor is where it was, but a failed write may
                    // have shortened the lists beneath it.
                    pictplot_list_cursor_clamp(s, c);
                }
                continue;
            }
            if (key >= KEY_CTRL_UP && key <= KEY_CTRL_DOWN) {
                pictplot_list_cursor_move(s, c, key - KEY_CTRL_UP);
                // The neighbouring column can be shorter, so the new position is checked against
                // its own length.
                pictplot_list_cursor_clamp(s, c);
            } else if (key == PICT_CMD_EDIT) {
                BcdNumber v{};
                // Only a filled cell can be edited. The value is replaced in place, so no colour
                // or time has to be added as in pictplot_list_cell_write.
                if (index_of(c) <= length_of(c.column) && value_input(0, false, v, c)) {
                    if (pictplot_list_put(list_of(c.column), static_cast<uint32_t>(index_of(c)),
                                          v) != 0) {
                        (void)err_box(CALC_ERR_MEMORY, 1);
                    }
                    pictplot_lengths_update(s);
                    move_right_after_entry(s, c);
                }
            } else if (key == PICT_CMD_DEL_BOTTOM) {
                delete_bottom(s, c);
            } else if (key == PICT_CMD_DEL_ALL) {
                const int r = pictplot_list_delete_all(s);
                if (r == 0) {
                    (void)pictplot_lists_ensure();
                    c = PictListCursor{};
                    pictplot_menu_base(2);
                }
            } else if (key == PICT_CMD_STORE || key == PICT_CMD_RECALL) {
                disp_fill_content(COLOR_WHITE);
                const int r = pictplot_list_store_recall(s, c.column - 1, key, c);
                if (r == PICT_RESULT_QUIT) {
                    result = PICT_RESULT_QUIT;
                    break;
                }
                // Store and recall can change the lists, so the lengths are read again for any
                // result that stays on the screen.
                pictplot_lengths_update(s);
                if (r == 0) menus_for_points(s);
            } else if (key == PICT_CMD_SET) {
                int changed = 0;
                const int32_t r = pictplot_time_setting(s, &changed);
                // A changed start or step is applied to the times before the quit key is looked
                // at, so leaving from the setting screen still updates them.
                if (changed != 0 && pictplot_times_regenerate(s) != 0) {
                    (void)err_box(CALC_ERR_MEMORY, 1);
                }
                if (r == KEY_CTRL_QUIT) {
                    result = PICT_RESULT_QUIT;
                    break;
                }
            } else if (key == KEY_CTRL_SETUP) {
                int changed = 0;
                if (pictplot_setup_screen(s, &changed) == KEY_CTRL_QUIT) {
                    result = PICT_RESULT_QUIT;
                    break;
                }
            } else if (key == PICT_CMD_TOP) {
                pictplot_list_jump(s, c, PICT_CMD_TOP, 0);
            } else if (key == PICT_CMD_BOTTOM) {
                // Goes to the free place after the last entry, ready for a new value, whereas
                // delete_bottom asks for the last entry itself.
                pictplot_list_jump(s, c, PICT_CMD_BOTTOM, 1);
            } else if (key == KEY_CTRL_FORMAT) {
                const uint32_t n = static_cast<uint32_t>(index_of(c));
                BcdNumber v{};
                // A colour can be set only where the cursor's cell has a value. It belongs to the
                // row, so X, Y and T all change colour.
                if (pictplot_list_get(list_of(c.column), n, v) == 0) {
                    uint8_t colour = row_colour(s, n);
                    if (popup_choose_color(4, &colour, 0, 1u << COLOR_WHITE, 1) == 0 &&
                        colour != COLOR_NONE &&
                        pictplot_list_put(PICT_LIST_COLOUR, n, number_stored_small_int(colour)) !=
                            0) {
                        (void)err_box(CALC_ERR_MEMORY, 1);
                    }
                }
            } else if (key >= kFirstRegression && key <= kLastRegression) {
                const int32_t r = list_regression(s, key);
                if (r == PICT_REGRESSION_DRAWN) {
                    result = PICT_REGRESSION_DRAWN;
                    break;
                }
                // V-Window and SETUP go round the loop as if pressed; with any other answer the
                // table is drawn again.
                if (r == KEY_CTRL_VWINDOW || r == KEY_CTRL_SETUP) pending = r;
            } else if (key == KEY_CTRL_VWINDOW) {
                disp_fill_content(COLOR_WHITE);
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
                    // The picture's new window, and the points drawn in it.
                    (void)pictplot_views_from_vwin(s);
                    if (s.gctx != nullptr) s.gctx->screen_flags = 0;
                    pictplot_draw_background(s);
                }
            } else if (value_format_key(key)) {
                keep_value_line = value_reformat(c, key);
            } else if (key == PICT_CMD_PLOT || key == PICT_CMD_TY || key == PICT_CMD_TX) {
                // Plotting is not run from here: the command is handed back as the result for the
                // caller to run.
                result = key;
                break;
            } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_GRAPH_TABLE) {
                // On leaving, only complete pairs count as points; values without a partner stay
                // in their list.
                s.point_count = std::min(s.len_x, s.len_y);
                if (s.point_count == 0) s.has_points = 0;
                result = PICT_RESULT_EXIT;
                break;
            } else if (key == KEY_CTRL_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
        }
        // Closes the menu level opened before the loop; the path where the lists could not be made
        // never opened one and skips this.
        fkey_close_level();
    }
    (void)status_flags_op(saved_flags, nullptr, nullptr, 3);
    status_clear_text(1);
    // Clears all user icons of the status bar, including the List icon set on entry, before the
    // saved screen state returns.
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    pictplot_screen_restore(saved);
    return result;
}
