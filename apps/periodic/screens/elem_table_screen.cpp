// The periodic-table screen: the table picture, the information panel of the cursor's element,
// the group highlight and the function-key menus that lead to the other screens.
#include <cstdio>
#include <cstring>

#include "apps/periodic/model/elem_cursor.h"
#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_confirm.h"
#include "apps/periodic/screens/elem_labels.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// ---- Menus -----------------------------------------------------------------------------------

constexpr int16_t kLabelAll = 949;
constexpr int16_t kLabelSearch = 391;
constexpr int16_t kLabelDetail = 1170;
constexpr int16_t kLabelStore = 69;

constexpr int32_t kMenuTop = 0;
constexpr int32_t kMenuSeries = 1;
constexpr int32_t kMenuAll = 2;
constexpr int32_t kMenuSearch = 3;
constexpr int32_t kMenuLast = 5;  // the application menus saved and restored

// The label code is asked for at run time, so the screen registers its labels before it builds the
// menus.
FkeyMenuItem user(ElemLabel label, int16_t kind, int32_t value) {
    return {elem_label_code(label), kind, value};
}
constexpr FkeyMenuItem system(int16_t label, int16_t kind, int32_t value) {
    return {label, kind, value};
}
constexpr FkeyMenuItem kEmpty = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

// The menu registration is handed pointers into this array, so the entries need to outlive the
// call that fills them; static storage gives that.
FkeyMenu menus[4];

// Fills the four menus and registers them under ids 0 to 3. It runs once when the screen opens and
// again after each handled key that does not leave it, so it has to stay free of side effects that
// add up.
void register_menus() {
    menus[kMenuTop] = {{user(ElemLabel::SERIES, FKEY_KIND_OPEN_MENU, kMenuSeries),
                        user(ElemLabel::RESET, FKEY_KIND_CONTROL, ELEM_CMD_RESET),
                        system(kLabelAll, FKEY_KIND_OPEN_MENU, kMenuAll),
                        user(ElemLabel::LARGE, FKEY_KIND_CONTROL, ELEM_CMD_LARGE),
                        system(kLabelSearch, FKEY_KIND_OPEN_MENU, kMenuSearch),
                        system(kLabelDetail, FKEY_KIND_CONTROL, ELEM_CMD_DETAIL)}};
    menus[kMenuSeries] = {{user(ElemLabel::TRANS, FKEY_KIND_CONTROL, ELEM_CMD_TRANSITION),
                           user(ElemLabel::A_METAL, FKEY_KIND_CONTROL, ELEM_CMD_ALKALI),
                           user(ElemLabel::A_EARTH, FKEY_KIND_CONTROL, ELEM_CMD_ALKALINE_EARTH),
                           user(ElemLabel::HALOGEN, FKEY_KIND_CONTROL, ELEM_CMD_HALOGEN),
                           user(ElemLabel::N_GAS, FKEY_KIND_CONTROL, ELEM_CMD_NOBLE_GAS),
                           user(ElemLabel::R_EARTH, FKEY_KIND_CONTROL, ELEM_CMD_RARE_EARTH)}};
    menus[kMenuAll] = {{system(kLabelStore, FKEY_KIND_CONTROL, ELEM_CMD_STORE),
                        user(ElemLabel::INITIAL_TAB, FKEY_KIND_CONTROL, ELEM_CMD_INITIAL), kEmpty,
                        kEmpty, kEmpty, kEmpty}};
    menus[kMenuSearch] = {{user(ElemLabel::NAME, FKEY_KIND_CONTROL, ELEM_CMD_SEARCH_NAME),
                           user(ElemLabel::SYMBOL, FKEY_KIND_CONTROL, ELEM_CMD_SEARCH_SYMBOL),
                           user(ElemLabel::NUMBER, FKEY_KIND_CONTROL, ELEM_CMD_SEARCH_NUMBER),
                           user(ElemLabel::WEIGHT, FKEY_KIND_CONTROL, ELEM_CMD_SEARCH_WEIGHT),
                           kEmpty, kEmpty}};
    // A menu's id is also its index in the array, so a new menu needs both a larger array and a
    // new upper bound here.
    for (int32_t id = kMenuTop; id <= kMenuSearch; ++id) fkey_register_menu(id, &menus[id]);
}

constexpr ElemLabel kLabels[] = {
    ElemLabel::NAME,    ElemLabel::WEIGHT,  ElemLabel::SERIES, ElemLabel::TRANS, ElemLabel::A_METAL,
    ElemLabel::A_EARTH, ElemLabel::HALOGEN, ElemLabel::N_GAS,  ElemLabel::LARGE, ElemLabel::R_EARTH,
    ElemLabel::NUMBER,  ElemLabel::SYMBOL,  ElemLabel::RESET,
};

// ---- Geometry --------------------------------------------------------------------------------

int32_t cell_left(int column) {
    // Columns count from 1 and lie 20 pixels apart: column 1 starts at x 22, column 18 at x 362.
    return 20 * column + 2;
}
int32_t cell_top(int row) {
    // Rows are 15 pixels high, and the rows after the seventh sit 3 pixels lower to clear the gap
    // below the main grid: row 7 starts at 105, row 8 at 123 instead of 120.
    return row <= 7 ? 15 * row : 15 * row + 3;
}

// ---- The information panel -------------------------------------------------------------------

constexpr uint16_t kPanelInk = RGB565_WHITE;

void draw_minimini(int32_t x, int32_t y, const char* text) {
    // The call takes the position by pointer, y before x, unlike text_draw_mini, which takes x
    // first. Copies keep the caller's values out of it.
    int32_t px = x;
    int32_t py = y;
    (void)text_draw_minimini(&py, &px, reinterpret_cast<const uint8_t*>(text), SMALL_TRANSPARENT,
                             -1, kPanelInk, RGB565_BLACK, 1, nullptr);
}
int32_t minimini_width(const char* text) {
    int32_t px = 0;
    int32_t py = 0;
    // With the draw argument 0 and a start at x 0, the end position that comes back is the width
    // itself.
    return text_draw_minimini(&py, &px, reinterpret_cast<const uint8_t*>(text), 0, -1, 0, 0, 0,
                              nullptr);
}

void draw_panel(int row, int column) {
    // The cell's value steers the whole panel: 0 is a cell without an element and draws nothing, a
    // negative value is one of the two series markers, a positive one is an atomic number. The
    // text is transparent, so the table picture has to be redrawn beneath it before each call, or
    // the previous element would show through.
    const int n = elem_cursor_cell(row, column);
    if (n == 0) return;
    if (n < 0) {
        const bool lanthanoids = n == ELEM_LANTHANOID_MARKER;
        (void)text_draw(75, 19, reinterpret_cast<const uint8_t*>(lanthanoids ? "Lant." : "Acti."),
                        TEXT_TRANSPARENT, -1, kPanelInk, RGB565_BLACK, 1);
        draw_minimini(75, 45, lanthanoids ? "No.57~71" : "No.89~103");
        return;
    }
    ElementRecord record{};
    if (elem_record_get(record, n, 1) == 0) return;
    // The symbol may fill its field without a terminating zero. That is why its length is bounded
    // here and why the copy below has one byte more than the field, zeroed beforehand.
    const size_t letters = strnlen(record.symbol, sizeof record.symbol);
    // Keeps the symbol centred on x 90 with 18-pixel characters: one letter covers 81 to 98, two
    // cover 72 to 107, three cover 63 to 116.
    const int32_t x = letters <= 1 ? 81 : letters == 2 ? 72 : 63;
    char symbol[sizeof record.symbol + 1] = {};
    std::memcpy(symbol, record.symbol, sizeof record.symbol);
    (void)text_draw(x, 19, reinterpret_cast<const uint8_t*>(symbol), TEXT_TRANSPARENT, -1,
                    kPanelInk, RGB565_BLACK, 1);
    draw_minimini(117, 30, "No.");
    char number[12];
    std::snprintf(number, sizeof number, "%d", n);
    // The number begins where "No." ends, measured in the same font that drew it.
    int32_t nx = 117 + minimini_width("No.");
    int32_t ny = 25;
    (void)text_draw_mini(&nx, &ny, reinterpret_cast<const uint8_t*>(number), SMALL_TRANSPARENT, -1,
                         kPanelInk, RGB565_BLACK, 1, nullptr);
    char weight[20] = {};
    const bool brackets = (record.user.kind_flags & ELEM_BRACKETS) != 0;
    // The precision limits the weight to 12 characters, so with two brackets and the terminating
    // zero at most 15 of the 20 bytes are used.
    std::snprintf(weight, sizeof weight, brackets ? "[%.12s]" : "%.12s", record.user.weight);
    // Centres the weight on x 117: a text 40 pixels wide starts at 97.
    draw_minimini(117 - minimini_width(weight) / 2, 45, weight);
}

// ---- The group highlight ---------------------------------------------------------------------

constexpr int32_t kLegendTop = 154;
constexpr int32_t kLegendBottom = 177;
constexpr uint16_t kLegendInk = 0xDEFB;

const char* group_name(uint8_t bit) {
    switch (bit) {
        case ELEM_TRANSITION:
            return "Transition";
        case ELEM_HALOGEN:
            return "Halogens";
        case ELEM_ALKALI:
            return "Alkali Metals";
        case ELEM_ALKALINE_EARTH:
            return "Alkaline Earth Metal";
        case ELEM_NOBLE_GAS:
            return "Noble Gases";
        case ELEM_RARE_EARTH:
            return "Rare Earth";
        default:
            // The null answer also stands for "no highlight", since a group bit of 0 ends up here.
            return nullptr;
    }
}

void draw_cursor(int row, int column) {
    const int32_t x = cell_left(column);
    const int32_t y = cell_top(row);
    // The corners are inclusive, so the frame is 20 by 15 pixels, exactly one step of the grid.
    elem_cursor_frame(x, y, x + 19, y + 14);
}

}  // namespace

void elem_group_colouring(uint8_t group_bit) {
    // The legend row: white, then inverted to black.
    elem_clear(0, kLegendTop, DISP_WIDTH - 1, kLegendBottom);
    const DispArea band{0, kLegendTop, DISP_WIDTH - 1, kLegendBottom};
    disp_invert_rect(&band);
    const char* name = group_name(group_bit);
    // The band is already black at this point, so a bit of 0 still leaves a clean legend row
    // without text.
    if (name == nullptr) return;
    // A group may consist of several pieces, so the loop goes through the whole table instead of
    // stopping at the first match. The pieces are laid over the table picture, which must be on
    // the screen already.
    for (const ElemHighlightPiece& piece : elem_highlight_pieces) {
        if (piece.group_bit != group_bit) continue;
        (void)elem_picture_draw(piece.picture, cell_left(piece.column), cell_top(piece.row));
    }
    // A small empty box stands before the colon as the legend's key; the text starts 3 pixels to
    // its right.
    elem_outline(4, 155, 21, 163, kLegendInk);
    char legend[32];
    std::snprintf(legend, sizeof legend, ":%s", name);
    int32_t x = 24;
    int32_t y = 155;
    (void)text_draw_minimini(&y, &x, reinterpret_cast<const uint8_t*>(legend),
                             SMALL_MINIMINI_ALT | SMALL_TRANSPARENT, -1, kLegendInk, RGB565_BLACK,
                             1, nullptr);
}

namespace {

// The group bit of a SERIES command, 0 for other codes.
uint8_t group_of_command(KeyCode code) {
    switch (code) {
        case ELEM_CMD_TRANSITION:
            return ELEM_TRANSITION;
        case ELEM_CMD_ALKALI:
            return ELEM_ALKALI;
        case ELEM_CMD_ALKALINE_EARTH:
            return ELEM_ALKALINE_EARTH;
        case ELEM_CMD_HALOGEN:
            return ELEM_HALOGEN;
        case ELEM_CMD_NOBLE_GAS:
            return ELEM_NOBLE_GAS;
        case ELEM_CMD_RARE_EARTH:
            return ELEM_RARE_EARTH;
        default:
            return 0;
    }
}

// Puts the cursor on element n (its series row for a lanthanoid or actinoid).
void cursor_to(int n, int& row, int& column) {
    int c = 0;
    int r = 0;
    const int kind = elem_cell_of_element(n, c, r);
    // For a series the lookup's kind picks the row, and c counts from 1 within the series, so c 1
    // lands on the first series column.
    if (kind == ELEM_LANTHANOIDS || kind == ELEM_ACTINOIDS) {
        row = kind == ELEM_LANTHANOIDS ? ELEM_ROW_LANTHANOIDS : ELEM_ROW_ACTINOIDS;
        column = c + ELEM_SERIES_FIRST_COLUMN - 1;
    } else if (r != 0) {
        // A row still at 0 means that the lookup gave no cell; the cursor then stays where it was.
        row = r;
        column = c;
    }
}

// The screen's state while it runs.
struct TableState {
    int row = 1;
    int column = 1;
    // The origins belong to the window of the large view. They live here so that the window is
    // remembered between visits and cursor moves can update it.
    int row_origin = 1;
    int column_origin = 1;
    // Holds a single group bit, or 0 for none: a SERIES command replaces the previous group and
    // RESET clears it.
    uint8_t highlight = 0;
};

// F4 LARGE: the large view for the main grid, the series zoom for a series row. -1 when the
// screen under it was left with QUIT.
int open_large(TableState& s) {
    if (s.row <= 7) {
        // The window is fitted around the cursor before the view opens. Mind the argument orders:
        // this call mixes cursor and origins, while the view takes both origins first.
        elem_large_window_fit(s.column, s.row_origin, s.row, s.column_origin);
        return elem_large_view(s.column_origin, s.row_origin, s.column, s.row);
    }
    const int offset = s.column - ELEM_SERIES_FIRST_COLUMN;
    // The zoom shows the series in lines of five, with n the place in the line and m the line,
    // both from 1: offset 7 gives n 3 and m 2.
    int n = offset % 5 + 1;
    int m = offset / 5 + 1;
    const int answer = elem_series_zoom(
        n, m, s.row == ELEM_ROW_LANTHANOIDS ? ELEM_LANTHANOID_MARKER : ELEM_ACTINOID_MARKER);
    // Turns the zoom's position back into a table column. The 3 has to equal
    // ELEM_SERIES_FIRST_COLUMN - 1, or an unchanged n and m would shift the cursor: n 3 and m 2
    // give column 11.
    s.column = n + 5 * (m - 1) + 3;
    return answer;
}

// EXE or DETAIL: the detail page of an element, the first cell of a series for its marker.
int open_detail(TableState& s) {
    const int n = elem_cursor_cell(s.row, s.column);
    // A marker has no page of its own. DETAIL is passed on as EXE too, so both keys act alike, and
    // the answer 0 lets the main loop redraw with the new cursor.
    if (n < 0) {
        (void)elem_cursor_move(s.column, KEY_CTRL_EXE, s.column_origin, s.row_origin, s.row, 0);
        return 0;
    }
    if (n == 0) return 0;
    ElementRecord record{};
    if (elem_record_get(record, n, 1) == 0) return 0;
    return elem_detail_screen(record, n);
}

}  // namespace

int elem_table_screen() {
    // Stands before register_menus, which overwrites ids 0 to 3, so that the menus kept are the
    // caller's.
    const FkeyMenusKept menus_kept(kMenuTop, kMenuLast, FkeyKept::app_menus);
    text_cursor_hide();
    elem_labels_register(kLabels, static_cast<int>(sizeof kLabels / sizeof kLabels[0]));
    register_menus();
    fkey_open_level(kMenuTop);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    TableState s;
    int result = ELEM_EXIT;
    for (;;) {
        (void)elem_picture_draw(elem_picture_table, 0, 0);
        // The order of drawing matters: the picture covers the old panel and highlight, and the
        // cursor frame comes last so that no group piece hides it.
        draw_panel(s.row, s.column);
        elem_group_colouring(s.highlight);
        draw_cursor(s.row, s.column);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;  // characters do nothing
        // Takes the answer of a screen opened below. Commands handled in place leave it 0, so one
        // test after the chain serves every branch.
        int sub = 0;
        if (code == KEY_CTRL_UP || code == KEY_CTRL_DOWN || code == KEY_CTRL_LEFT ||
            code == KEY_CTRL_RIGHT) {
            (void)elem_cursor_move(s.column, code, s.column_origin, s.row_origin, s.row, 0);
        } else if (code == KEY_CTRL_EXE || code == ELEM_CMD_DETAIL) {
            sub = open_detail(s);
        } else if (code == ELEM_CMD_RESET) {
            s.highlight = 0;
        } else if (group_of_command(code) != 0) {
            s.highlight = group_of_command(code);
        } else if (code == ELEM_CMD_LARGE) {
            sub = open_large(s);
        } else if (code >= ELEM_CMD_SEARCH_NAME && code <= ELEM_CMD_SEARCH_WEIGHT) {
            // The search kind is the command's distance from ELEM_CMD_SEARCH_NAME plus 1, so the
            // order of these codes has to agree with the kinds 1 name, 2 symbol and 4 weight.
            const int n = elem_search(static_cast<int>(code - ELEM_CMD_SEARCH_NAME + 1));
            if (n > 0) cursor_to(n, s.row, s.column);
        } else if (code == ELEM_CMD_STORE) {
            // The export screen runs without the full-colour flag, which must be back before the
            // table is drawn again.
            status_display_mode = STATUS_DISPLAY_MODE_PENDING;
            sub = elem_export_screen();
            status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
        } else if (code == ELEM_CMD_INITIAL) {
            // Every element at once, after the question; F1 deletes the whole item.
            if (elem_confirm_popup(ELEM_MSG_INIT_WEIGHTS, ELEM_MSG_INIT_WEIGHTS + 1) == 1)
                elem_weight_reset(0);
        } else if (code == KEY_CTRL_EXIT) {
            break;
        } else if (code == KEY_CTRL_QUIT) {
            result = ELEM_QUIT;
            break;
        }
        // QUIT from a lower screen is handed upwards, so that this screen closes as well instead
        // of redrawing.
        if (sub == ELEM_QUIT) {
            result = ELEM_QUIT;
            break;
        }
        // A screen opened from here may have drawn its own menus: this one's come back.
        register_menus();
    }
    // Every way out of the loop is a break, so the level opened above is closed on each of them.
    fkey_close_level();
    return result;
}
