// The Table screen and its popups.
#include "engines/graph/table/gtable_screen.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/table_range.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int kLines = 4;
constexpr int32_t kHeaderY = 24;
constexpr int32_t kRuleY = 42;
constexpr int32_t kFirstLineY = 54;
constexpr int32_t kValueY = 144;
constexpr int32_t kColumnWidth = 84;

enum TableCommand : int32_t {
    CMD_EDIT = 347,
    CMD_FORMULA = 348,
    CMD_DELETE = 349,
    CMD_CONNECT = 350,
    CMD_PLOT = 351,
    CMD_ROW_DELETE = 352,
    CMD_ROW_INSERT = 353,
    CMD_ROW_ADD = 354,
};

GraphFuncTable g_table;

FkeyMenu g_menus[2];
constexpr int kCallerMenus = 4;

// Which menus the table shows, handed down with the call: kept in no file-scope pointer, which
// would outlive the caller's frame when MENU leaves the screen by the restart jump.
struct TableMenus {
    // Menus 0..3 of the caller (the recursion table) in place of the table's own; null for the
    // table's own.
    const FkeyMenu* const* caller = nullptr;
    // The table under the graph beside it (graph kind 2) offers only row deletion.
    bool rows_only = false;
};

// The recursion table's graph commands 358..368 and the graphs they ask for.
constexpr int32_t kRecurCommandFirst = 358;
constexpr int32_t kRecurCommandLast = 368;
constexpr int kRecurCommandResults[] = {44, 47, 51, 48, 45, 56, 60, 57, 41, 40, 38};

void register_menus(const TableMenus& menus) {
    using I = FkeyMenuItem;
    constexpr int16_t C = FKEY_KIND_CONTROL;
    if (menus.caller != nullptr) {
        for (int id = 0; id < kCallerMenus; ++id) fkey_register_menu(id, menus.caller[id]);
        return;
    }
    if (menus.rows_only) {
        g_menus[0] = {{I{1316, C, CMD_ROW_DELETE}, I{260, C, CMD_DELETE}, I{FKEY_LABEL_END, C, 0}}};
    } else {
        g_menus[0] = {{I{1311, C, CMD_FORMULA}, I{56, C, CMD_DELETE},
                       I{1310, FKEY_KIND_OPEN_MENU, 1}, I{289, C, CMD_EDIT},
                       I{1314, C, CMD_CONNECT}, I{1315, C, CMD_PLOT}}};
    }
    g_menus[1] = {{I{56, C, CMD_ROW_DELETE}, I{1312, C, CMD_ROW_INSERT}, I{1313, C, CMD_ROW_ADD},
                   I{FKEY_LABEL_END, C, 0}}};
    fkey_register_menu(0, &g_menus[0]);
    fkey_register_menu(1, &g_menus[1]);
}

bool is_parametric(uint32_t flags) {
    return (flags & 0x400) != 0 && (flags & 1) != 0;
}
bool is_polar(uint32_t flags) {
    return (flags & 0x400) != 0 && (flags & 1) == 0;
}

// The recursion table: the terms of the formulas against n (and their sums beside them).
bool is_recursion(uint32_t flags) {
    constexpr uint32_t bits = GRAPH_F_TABLE | GRAPH_F_GREATER | GRAPH_F_BRACKET_2ND;
    return (flags & bits) == (GRAPH_F_TABLE | GRAPH_F_BRACKET_2ND);
}

// The header of a recursion table's column: n, the formula's term, or Σ and the term.
void recursion_header_text(int number, int within, uint8_t* out) {
    uint8_t* p = out;
    if (within == 1) {
        *p++ = 0xE5;  // Σ
        *p++ = 0x51;
    }
    *p++ = static_cast<uint8_t>('a' + (number - 1) % 3);
    *p++ = 'n';
    *p = 0;
}

// The table stands on the right half beside a graph (display kinds 1..3).
bool beside_graph(const GraphContext& ctx) {
    return graph_context_kind(ctx) != GRAPH_KIND_SINGLE;
}

// Where the table's columns stand: the X column and up to three function columns across the
// screen, or the X column and one function column on the right half beside a graph.
struct TableLayout {
    int32_t left;  // the first column of the table's area
    int most_columns;
    int32_t left_bracket;
    int32_t cell_right(int screen_column) const {
        return left == 0 ? kColumnWidth * screen_column + 120 : 288 + 84 * screen_column;
    }
    int32_t header_left(int screen_column) const { return cell_right(screen_column) - 72; }
};

TableLayout layout_of(bool beside) {
    return beside ? TableLayout{192, 1, 204} : TableLayout{0, 3, 36};
}

TableLayout layout_of(const GraphContext& ctx) {
    return layout_of(beside_graph(ctx));
}

int entry_count(const GraphContext& ctx) {
    int n = 0;
    while (n < GRAPH_TABLE_ENTRIES && ctx.funcs->entries[n].style != GRAPH_STYLE_END) ++n;
    return n;
}

int width_of(const GraphContext& ctx) {
    return gtable_columns_per_func(ctx.funcs->entries[0].flags,
                                   (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0 ? 1 : 0);
}

int colour_of(const GraphContext& ctx, int column) {
    if (column <= 1) return COLOR_BLACK;
    const uint8_t c = ctx.funcs->entries[gtable_column_of_func(column - 1, ctx)].colour;
    return c <= COLOR_ORANGE ? static_cast<int>(c) : static_cast<int>(COLOR_BLACK);
}

// The header of matrix column c: the variable, or the function's column name and number.
void header_text(const GraphContext& ctx, int column, uint8_t* out) {
    const uint32_t flags = ctx.funcs->entries[0].flags;
    if (is_recursion(flags)) {
        if (column == 1) {
            std::strcpy(reinterpret_cast<char*>(out), "n");
        } else {
            const int k = column - 1;
            recursion_header_text(ctx.funcs->entries[gtable_column_of_func(k, ctx)].number,
                                  (k - 1) % width_of(ctx), out);
        }
        return;
    }
    if (column == 1) {
        if (is_parametric(flags)) {
            std::strcpy(reinterpret_cast<char*>(out), "T");
        } else if (is_polar(flags)) {
            out[0] = 0xE6;
            out[1] = 0x47;
            out[2] = 0;
        } else {
            std::strcpy(reinterpret_cast<char*>(out), "X");
        }
        return;
    }
    const int k = column - 1;
    const int index = gtable_column_of_func(k, ctx);
    const int within = (k - 1) % width_of(ctx);
    static const char* const kY[] = {"Y", "Y'"};
    static const char* const kR[] = {"r", "r'", "Y'"};
    static const char* const kP[] = {"Xt", "Yt", "Xt'", "Yt'", "Y'"};
    const char* name = is_parametric(flags) ? kP[within]
                       : is_polar(flags)    ? kR[within]
                                            : kY[within];
    const int number = ctx.funcs->entries[index].number;
    std::snprintf(reinterpret_cast<char*>(out), 8, "%s%d", name, number);
}

// The title of a recursion table's column: the formula that defines the term, or the sum's name.
void recursion_title_draw(const GraphContext& ctx, int column, int colour) {
    const int k = column - 1;
    const int number = ctx.funcs->entries[gtable_column_of_func(k, ctx)].number;
    uint8_t label[8] = {};
    if ((k - 1) % width_of(ctx) == 1) {
        recursion_header_text(number, 1, label);
        text_draw_at(0, label, colour, 0, 0);
        return;
    }
    // The term the formula defines: an (type 0), an+1 (types 1, 2), an+2 (types 3, 4).
    static const char* const kTerms[] = {"n=", "n+1=", "n+2="};
    const uint8_t form = recur_graph_form();
    label[0] = static_cast<uint8_t>('a' + (number - 1) % 3);
    std::strcpy(reinterpret_cast<char*>(label) + 1, kTerms[form - 9]);
    uint8_t tokens[GFUNC_TEXT_MAX] = {};
    if (recur_formula_copy(number, tokens) != 0) tokens[0] = 0;
    uint8_t text[2 * 21 + 2] = {};
    const int32_t used = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(label)));
    tok_string_to_text(text, tokens, 21 - used);
    const int32_t x = text_draw_at(0, label, colour, 0, 0);
    text_draw_at(x, text, colour, 0, 0);
}

// The title line for the cursor's column: a derivative's title, or the function's label and
// formula; nothing in the X column.
void title_draw(GraphContext& ctx, int column) {
    if (beside_graph(ctx)) return;  // the graph's top stays
    disp_fill_content_clipped(0, 0, 383, 23, COLOR_WHITE);
    if (column <= 1) return;
    const int k = column - 1;
    const int index = gtable_column_of_func(k, ctx);
    const int within = (k - 1) % width_of(ctx);
    const uint32_t flags = ctx.funcs->entries[0].flags;
    const int colour = colour_of(ctx, column);
    const char* deriv = nullptr;
    if (is_recursion(flags)) {
        recursion_title_draw(ctx, column, colour);
        return;
    }
    if (is_parametric(flags)) {
        static const char* const kTitles[] = {nullptr, nullptr, "dX/dT", "dY/dT", "dY/dX"};
        deriv = kTitles[within];
    } else if (is_polar(flags)) {
        if (within == 1) {
            static const uint8_t kDrTheta[] = {'d', 'r', '/', 'd', 0xE6, 0x47, 0};
            text_draw_at(0, kDrTheta, colour, 0, 0);
            return;
        }
        if (within == 2) deriv = "dY/dX";
    } else if (within == 1) {
        deriv = "dY/dX";
    }
    if (deriv != nullptr) {
        text_draw_at(0, reinterpret_cast<const uint8_t*>(deriv), colour, 0, 0);
        return;
    }
    const int n = ctx.funcs->entries[index].number;
    uint8_t text[2 * 21 + 2] = {};
    uint8_t label[8] = {};
    header_text(ctx, column, label);
    std::strcat(reinterpret_cast<char*>(label), "=");
    uint8_t tokens[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(n, tokens) != 0) tokens[0] = 0;
    const int32_t used = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(label)));
    tok_string_to_text(text, tokens, 21 - used);
    const int32_t x = text_draw_at(0, label, colour, 0, 0);
    text_draw_at(x, text, colour, 0, 0);
}

// A bracket from the first data line down to 24 x lines + 42, clear of the value line below
// the fourth line.
void bracket_draw(int32_t x, int lines, bool top_closed, bool bottom_closed, int direction) {
    const int32_t top = kFirstLineY;
    const int32_t bottom = 24 * lines + kRuleY;
    disp_fill_content_clipped(x, top, x, bottom, COLOR_BLACK);
    const int32_t tip = x + 3 * direction;
    if (top_closed) {
        disp_fill_content_clipped(std::min(x, tip), top, std::max(x, tip), top, COLOR_BLACK);
    }
    if (bottom_closed) {
        disp_fill_content_clipped(std::min(x, tip), bottom, std::max(x, tip), bottom, COLOR_BLACK);
    }
}

void cell_draw(GraphContext& ctx, int row, int column, int32_t right, int line, bool cursor) {
    CalcValue value{};
    const BcdNumber cell = gtable_cell(ctx, row, column);
    std::memcpy(value.bytes, cell.bytes, sizeof cell.bytes);
    char text[FMT_CELL_SIZE] = {};
    fmt_value_cell6(value, std::span<char>(text, sizeof text));
    fmt_trim_blanks(text);
    const int colour = colour_of(ctx, column);
    const int32_t y = kFirstLineY + 24 * (line - 1);
    disp_fill_content_clipped(right - 72, y - 2, right, y + 19,
                              cursor ? colour : static_cast<int>(COLOR_WHITE));
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const int32_t width = text_width_mini(t);
    int32_t x = right - width;
    int32_t yy = y;
    const uint16_t fg = disp_palette_color(cursor ? COLOR_WHITE : colour);
    const uint16_t bg = disp_palette_color(cursor ? colour : COLOR_WHITE);
    text_draw_mini(&x, &yy, t, 0, 384, fg, bg, 1, nullptr);
}

void value_line_draw(GraphContext& ctx, int row, int column) {
    disp_fill_content_clipped(layout_of(ctx).left, kValueY, 383, kValueY + 23, COLOR_WHITE);
    CalcValue value{};
    const BcdNumber cell = gtable_cell(ctx, row, column);
    std::memcpy(value.bytes, cell.bytes, sizeof cell.bytes);
    char text[64] = {};
    fmt_value_text(value, std::span<char>(text, sizeof text), FMT_OPTION_PLAIN);
    fmt_trim_blanks(text);
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    text_draw_at(381 - text_width_normal(t) + 1, t, COLOR_BLACK, kValueY, 0);
    // The cursor cell's value is the screen's result for a capture.
    evaltool_note_done_text(t);
}

// The value line is drawn in the normal font, which has no glyphs of the natural exponent form:
// its exponents are written in the linear form while this lives.
struct LinearExponents {
    LinearExponents() { fmt_exp_style_override = FMT_EXP_LINEAR; }
    ~LinearExponents() { fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE; }
    LinearExponents(const LinearExponents&) = delete;
    LinearExponents& operator=(const LinearExponents&) = delete;
};

bool is_reformat_key(KeyCode key) {
    return key == KEY_CMD_DMS || key == KEY_CMD_EXP_STEP_DOWN || key == KEY_CMD_EXP_STEP_UP ||
           key == KEY_CTRL_FD || key == KEY_CTRL_SHIFT_FD;
}

// The value line with the cursor value in the form a number-format command or fraction key asks
// for. value holds what the previous press left (again) or is read from the cursor cell; the
// formatter keeps the state that makes the next press go on from there.
void value_line_reformat(GraphContext& ctx, KeyCode key, bool again, CalcValue& value, int row,
                         int column) {
    if (!again) {
        const BcdNumber cell = gtable_cell(ctx, row, column);
        value = CalcValue{};
        std::memcpy(value.bytes, cell.bytes, sizeof cell.bytes);
    }
    char text[FMT_TEXT_SIZE] = {};
    const std::span<char> out(text, sizeof text);
    const LinearExponents linear;
    switch (key) {
        case KEY_CMD_DMS:
            fmt_value_text(value, out, FMT_OPTION_DMS);
            break;
        case KEY_CMD_EXP_STEP_DOWN:
            fmt_value_convert_c(value, out, FMT_STEP_DOWN);
            break;
        case KEY_CMD_EXP_STEP_UP:
            fmt_value_convert_c(value, out, FMT_STEP_UP);
            break;
        case KEY_CTRL_FD:
            fmt_value_convert_b(value, out);
            break;
        default:
            fmt_value_convert_a(value, out);
            break;
    }
    fmt_trim_blanks(text);
    disp_fill_content_clipped(layout_of(ctx).left, kValueY, 383, kValueY + 23, COLOR_WHITE);
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    text_draw_at(381 - text_width_normal(t) + 1, t, COLOR_BLACK, kValueY, 0);
}

int cursor_matrix_column() {
    const GtableCursor& c = gtable_cursor;
    return c.cursor_column == 1 ? 1 : c.first_column + c.cursor_column - 1;
}

int cursor_matrix_row() {
    return gtable_cursor.first_row + gtable_cursor.cursor_row - 1;
}

}  // namespace

int gtable_functions_load(GraphContext& ctx) {
    graph_func_table_load(ctx, GFUNC_SELECT_TABLE);
    const int kind = system_state.func_type;
    GraphFuncTable& t = *ctx.funcs;
    int kept = 0;
    const int count = entry_count(ctx);
    for (int i = 0; i < count; ++i) {
        const uint32_t flags = t.entries[i].flags;
        const bool fits = kind == 1   ? is_polar(flags)
                          : kind == 2 ? is_parametric(flags)
                                      : (flags & 0x700) == 0x100;
        if (!fits) continue;
        if (kept != i) {
            t.entries[kept] = t.entries[i];
            std::memcpy(t.text + kept * GRAPH_TEXT_SLOT, t.text + i * GRAPH_TEXT_SLOT,
                        GRAPH_TEXT_SLOT);
            t.entries[kept].expr = static_cast<uint32_t>(kept * GRAPH_TEXT_SLOT);
        }
        ++kept;
    }
    t.entries[kept].style = GRAPH_STYLE_END;
    return kept;
}

namespace {

int any_table_selection() {
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        if (gfunc_flag_test(n, GFUNC_SELECT_TABLE) != 0) {
            uint8_t text[GFUNC_TEXT_MAX] = {};
            if (gfunc_expr_copy(n, text) == 0 && text[0] != 0) return 1;
        }
    }
    return 0;
}

// Reads a new x on the value line and computes its row again. -1 QUIT, -11 an error shown,
// else 0.
int edit_x(GraphContext& ctx, KeyCode key, int first_is_char) {
    const int row = cursor_matrix_row();
    BcdNumber x = gtable_cell(ctx, row, 1);
    int r = 0;
    {  // the table's menus, whichever its caller chose, and its mask come back before the row
        const FkeyScreenKeep screen_keep(0, kCallerMenus - 1);
        key_mask = 0xE7;
        static const FkeyMenu kEmpty{};
        fkey_register_menu(0, &kEmpty);
        fkey_open_level(0);
        disp_fill_content_clipped(0, kValueY, 383, kValueY + 23, COLOR_WHITE);
        fkey_draw_bar();
        KeyCode k = first_is_char != 0 ? key : KEY_CTRL_RIGHT;
        r = input_number_at_pixel(nullptr, &x, first_is_char, &k, kValueY);
        fkey_close_level();
    }
    if (r == INPUT_QUIT) return -1;
    if (r != INPUT_ACCEPTED) return 0;
    const int code = gtable_column_compute(x, ctx, row);
    if (code != 0) {
        err_raise(code);
        return GTABLE_ERROR_SHOWN;
    }
    graph_work_reset_by_mode();
    fkey_set_family_word(FKEY_FAMILY_SHIFT, 2);
    return 0;
}

int key_loop(GraphContext& ctx, KeyCode first_key) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    KeyCode key = first_key;
    int kind = first_key != 0 ? (first_key < KEY_CTRL_FIRST ? 1 : 0) : 0;
    bool have_key = first_key != 0;
    const GraphProfile& profile = graph_profile(ctx);
    // A character typed on the table edits its x cell.
    const bool table_app = profile.table_types_x;
    // Shown by a program (or a line of the run-matrix screen): EXE and AC go back to it.
    const bool program = profile.program_screen;
    // While the value line shows a reformatted value the screen is not drawn again, so that the
    // next format key goes on from it.
    bool reformatted = false;
    CalcValue shown{};
    for (;;) {
        if (!have_key) {
            if (!reformatted) {
                if (beside_graph(ctx)) graph_redraw(ctx);
                gtable_draw(ctx, 0);
            }
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        have_key = false;
        if (kind == 0 && is_reformat_key(key) && rows > 0) {
            value_line_reformat(ctx, key, reformatted, shown, cursor_matrix_row(),
                                cursor_matrix_column());
            reformatted = true;
            continue;
        }
        // A key that opens a menu keeps the reformatted value line; any other ends it.
        if (!(kind == 0 && key == 0)) reformatted = false;
        if ((kind == 1 && table_app) || (kind == 0 && key == CMD_EDIT)) {
            if (cursor_matrix_column() != 1 || ctx.table_matrix != GRAPH_TABLE_MATRIX_CODE ||
                graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE)
                continue;
            const int r = edit_x(ctx, key, kind);
            if (r != 0) return r;
            continue;
        }
        // 0: a function key opened a menu.
        if (kind == 1 || key == 0) continue;
        switch (key) {
            case KEY_CTRL_EXIT:
            case CMD_FORMULA:
                gtable_draw(ctx, 2);
                return GTABLE_EXIT;
            case KEY_CTRL_QUIT:
                return GTABLE_QUIT;
            case KEY_CTRL_EXE:
                if (program) return GRAPH_EXE_RETURN;
                if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) break;
                // The Recursion application's table with its sum columns draws nothing on EXE.
                if (ctx.table_matrix == RECUR_TABLE_MATRIX_CODE &&
                    (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0 && profile.recursion_graphs)
                    break;
                gtable_draw(ctx, 2);
                return GTABLE_PLOT;
            case KEY_CTRL_AC:
                // Back to the graph beside the table when one was drawn.
                if (beside_graph(ctx) && graph_grpmode_read() != 0) {
                    gtable_draw(ctx, 2);
                    return GTABLE_TO_GRAPH;
                }
                if (program) return GRAPH_AC;
                break;
            case KEY_CMD_AC_PATH:
                // Back to the graph whenever one was drawn, the full-screen table too.
                if (graph_grpmode_read() != 0) {
                    gtable_draw(ctx, 2);
                    return GTABLE_TO_GRAPH;
                }
                break;
            case CMD_PLOT:
                gtable_draw(ctx, 2);
                return GTABLE_PLOT;
            case CMD_CONNECT:
                gtable_draw(ctx, 2);
                return GTABLE_CONNECT;
            case KEY_CTRL_GRAPH_TABLE:
                if (program) break;
                return beside_graph(ctx) ? GTABLE_ERROR_SHOWN : GTABLE_TO_GRAPH;
            case CMD_DELETE:
                if (gtable_delete_confirm() == 0) {
                    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) {
                        // Beside the graph the table that trace fills stays, empty, with its
                        // columns, and the points stored with its rows go; the drawn graph's
                        // mode stays, so that the screen goes back to that graph.
                        graph_coordval_clear();
                        if (item_matrix_recreate(ctx.table_matrix, 0,
                                                 static_cast<uint16_t>(columns),
                                                 ITEM_MATRIX) != 0) {
                            (void)item_matrix_delete(ctx.table_matrix);
                        }
                        return GTABLE_TO_GRAPH;
                    }
                    graph_table_delete();
                    graph_work_reset();
                    return GTABLE_DELETED;
                }
                break;
            case CMD_ROW_DELETE:
            case CMD_ROW_INSERT:
            case CMD_ROW_ADD:
                if (gtable_row_edit(ctx, key) != 0) err_raise(CALC_ERR_MEMORY);
                gtable_size(ctx, rows, columns);
                if (graph_context_kind(ctx) != GRAPH_KIND_GRAPH_TABLE) {
                    graph_work_reset_by_mode();
                    fkey_set_family_word(FKEY_FAMILY_SHIFT, 2);
                }
                break;
            case KEY_CMD_STORE_LIST: {
                const int n = graph_list_memory_popup();
                if (n != 0 &&
                    gtable_column_to_list(n, cursor_matrix_column(), ctx.table_matrix) != 0)
                    err_raise(CALC_ERR_MEMORY);
                break;
            }
            case KEY_CTRL_VWINDOW:
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
                    graph_work_reset();
                    return GTABLE_REBUILD;
                }
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                setup_app_screen(profile.setup_folder, &changed);
                if (changed != 0) return GTABLE_REBUILD;
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                gtable_cursor_move(ctx, key, rows, columns);
                break;
            default:
                if (key >= kRecurCommandFirst && key <= kRecurCommandLast) {
                    gtable_draw(ctx, 2);
                    return kRecurCommandResults[key - kRecurCommandFirst];
                }
                if (key >= KEY_CTRL_FIRST && key < KEY_CMD_FIRST) break;
                return key;
        }
    }
}

// The table's menus, menu families and key mask around the key loop; all put back after it.
int run_with_menus(GraphContext& ctx, KeyCode first_key, int32_t optn, int32_t shift, KeyMask mask,
                   const TableMenus& menus = {}) {
    const FkeyMenusKept menus_kept(0, kCallerMenus - 1);
    const FkeyScreenKeep screen_keep;
    register_menus(menus);
    fkey_open_level(0);
    // The OPTN variant's menus are built (setting the family word alone opens nothing).
    (void)fkey_set_optn_menus(optn);
    fkey_set_family_word(FKEY_FAMILY_VARS, 1);
    fkey_set_family_word(FKEY_FAMILY_SHIFT, shift);
    key_mask = mask;
    const int result = gtable_key_loop(ctx, first_key);
    fkey_close_level();
    return result;
}

}  // namespace

int32_t graph_text_center_x(int32_t left, int32_t right, const uint8_t* text) {
    if (text == nullptr || text[0] == 0) return -1;
    return left + (right - left + 1 - text_width_mini(text)) / 2;
}

void gtable_draw(GraphContext& ctx, int mode) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    // Only the columns of the context's functions are shown: a matrix left by other functions
    // (or another derivative setting) never names an entry past the table's end.
    columns = std::min(columns, 1 + entry_count(ctx) * width_of(ctx));
    const uint8_t complex_mode = system_state.complex_mode;
    system_state.complex_mode = 0;
    const TableLayout layout = layout_of(ctx);
    disp_fill_content_clipped(layout.left, 0, 383, 167, COLOR_WHITE);
    const GtableCursor& c = gtable_cursor;
    const int shown_columns = std::max(0, std::min(layout.most_columns, columns - c.first_column));
    const int lines = std::min(kLines, rows - c.first_row + 1);
    for (int sc = 0; sc <= shown_columns && columns > 0; ++sc) {
        const int column = sc == 0 ? 1 : c.first_column + sc;
        gtable_headers_draw(ctx, column, sc);
        const int32_t right = layout.cell_right(sc);
        for (int line = 1; line <= lines; ++line) {
            const bool cursor = mode != 2 && line == c.cursor_row && sc + 1 == c.cursor_column;
            cell_draw(ctx, c.first_row + line - 1, column, right, line, cursor);
        }
    }
    if (lines > 0) {
        const bool last_shown = c.first_row + lines - 1 >= rows;
        graph_table_frame_draw(lines, shown_columns, c.first_row == 1 ? 1 : 0, last_shown ? 1 : 0,
                               beside_graph(ctx) ? 1 : 0);
    }
    gtable_deriv_titles_draw(ctx, cursor_matrix_column());
    if (mode == 0 && rows > 0) value_line_draw(ctx, cursor_matrix_row(), cursor_matrix_column());
    system_state.complex_mode = complex_mode;
}

void gtable_headers_draw(GraphContext& ctx, int column, int screen_column) {
    const TableLayout layout = layout_of(ctx);
    uint8_t header[8] = {};
    header_text(ctx, column, header);
    const int32_t left = layout.header_left(screen_column);
    const int32_t right = layout.cell_right(screen_column);
    int32_t x = graph_text_center_x(left, right - 3, header);
    int32_t y = kHeaderY;
    const uint16_t fg = disp_palette_color(colour_of(ctx, column));
    text_draw_mini(&x, &y, header, 0, 384, fg, RGB565_WHITE, 1, nullptr);
    disp_fill_content_clipped(left, kRuleY, right - 1, kRuleY, colour_of(ctx, column));
}

void gtable_deriv_titles_draw(GraphContext& ctx, int column) {
    title_draw(ctx, column);
}

void graph_table_frame_draw(int lines, int function_columns, int first_row_shown,
                            int last_row_shown, int beside) {
    const TableLayout layout = layout_of(beside != 0);
    bracket_draw(layout.cell_right(function_columns) + 4, lines, first_row_shown != 0,
                 last_row_shown != 0, -1);
    bracket_draw(layout.left_bracket, lines, first_row_shown != 0, last_row_shown != 0, 1);
}

int gtable_key_loop(GraphContext& ctx, KeyCode first_key) {
    return key_loop(ctx, first_key);
}

void gtable_cursor_move(GraphContext& ctx, KeyCode key, int rows, int columns) {
    GtableCursor& c = gtable_cursor;
    const int row = c.first_row + c.cursor_row - 1;
    const int functions = columns - 1;
    const int visible = std::min(layout_of(ctx).most_columns, functions);
    const auto down = [rows, row] {
        if (row >= rows) return;
        if (c.cursor_row < kLines) {
            ++c.cursor_row;
        } else {
            ++c.first_row;
        }
    };
    switch (key) {
        case KEY_CTRL_UP:
            if (c.cursor_row > 1) {
                --c.cursor_row;
            } else if (c.first_row > 1) {
                --c.first_row;
            }
            break;
        case KEY_CTRL_DOWN:
            down();
            break;
        case KEY_CTRL_RIGHT:
            if (c.cursor_column <= visible) {
                ++c.cursor_column;
            } else if (c.first_column + visible - 1 < functions) {
                ++c.first_column;
            } else if (row < rows) {
                c.cursor_column = 1;
                c.first_column = 1;
                down();
            }
            break;
        case KEY_CTRL_LEFT:
            if (c.cursor_column > 2) {
                --c.cursor_column;
            } else if (c.cursor_column == 2 && c.first_column > 1) {
                --c.first_column;
            } else if (c.cursor_column == 2) {
                c.cursor_column = 1;
            } else if (row > 1) {
                c.first_column = std::max(1, functions - visible + 1);
                c.cursor_column = visible + 1;
                if (c.cursor_row > 1) {
                    --c.cursor_row;
                } else {
                    --c.first_row;
                }
            }
            break;
        default:
            break;
    }
}

int gtable_delete_confirm() {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    popup_print_msg(309, 4, 1, 1);
    popup_print_msg(310, 4, 1, 2);
    popup_print_msg(3, 4, 1, 3);
    popup_print_msg(4, 4, 1, 4);
    const int yes = popup_wait_yes_no();
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return yes == 1 ? 0 : -2;
}

int graph_list_memory_popup() {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    popup_print_msg(5, 4, 1, 1);
    popup_print_msg(23, 4, 1, 2);
    popup_print_msg(24, 4, 1, 3);
    popup_print_msg(1115, 4, 1, 4);
    int32_t value = 0;
    const int r = input_integer_range(5, 15, 1, &value, 26);
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return r == INPUT_ACCEPTED ? value : 0;
}

int gtable_screen(GraphContext& ctx, KeyCode first_key) {
    if (entry_count(ctx) == 0) {
        err_raise(any_table_selection() != 0 ? CALC_ERR_INVALID_GRAPH_TYPE
                                             : CALC_ERR_NO_ITEM_SELECTED);
        return GTABLE_ERROR_SHOWN;
    }
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    // A table kept from before serves the full-screen table and the table beside its graph; the
    // dual screen and the graph beside a table (kinds 1 and 2, which the table screen turns into
    // the table beside a graph) compute it anew.
    const int kind = graph_context_kind(ctx);
    if (rows == 0 || kind == GRAPH_KIND_DUAL || kind == GRAPH_KIND_GRAPH_TABLE) {
        const int code = gtable_compute(ctx);
        if (code != 0) {
            err_raise(code);
            return GTABLE_ERROR_SHOWN;
        }
    } else if (gtable_cursor.first_row + gtable_cursor.cursor_row - 1 > rows) {
        gtable_cursor = GtableCursor{1, 1, 1, 1};
    }
    if (beside_graph(ctx)) {
        // Beside a graph: the graph kinds 1 and 2 become the table beside a graph.
        if (kind == GRAPH_KIND_DUAL || kind == GRAPH_KIND_GRAPH_TABLE) {
            graph_work_reset();
            system_state.graph_dual_screen = 2;
            ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                            (GRAPH_KIND_TABLE_GRAPH << GRAPH_MODE_KIND_SHIFT));
        }
        ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF) | GRAPH_SCREEN_SPLIT;
        if (graph_grpmode_read() == 0) {
            int code = graph_view_setup(ctx, 1);
            if (code == 0) code = graph_screen_setup(ctx);
            if (code != 0) {
                err_raise(code);
                return GTABLE_ERROR_SHOWN;
            }
        }
        graph_redraw(ctx);
    } else {
        disp_fill_content(COLOR_WHITE);
    }
    return run_with_menus(ctx, first_key, beside_graph(ctx) && graph_grpmode_read() != 0 ? 13 : 11,
                          graph_grpmode_read() != 0 ? 6 : 2, 0x44);
}

int gtable_key_loop_with_menus(GraphContext& ctx, KeyCode first_key,
                               const FkeyMenu* const (&menus)[4], int32_t optn, int32_t shift,
                               KeyMask mask) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    if (gtable_cursor.first_row + gtable_cursor.cursor_row - 1 > rows) {
        gtable_cursor = GtableCursor{1, 1, 1, 1};
    }
    return run_with_menus(ctx, first_key, optn, shift, mask, TableMenus{menus, false});
}

int gtable_menu_loop(GraphContext& ctx, KeyCode first_key) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows == 0) return GTABLE_TO_GRAPH;
    if (gtable_cursor.first_row + gtable_cursor.cursor_row - 1 > rows) {
        gtable_cursor = GtableCursor{1, 1, 1, 1};
    }
    ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF) | GRAPH_SCREEN_SPLIT;
    return run_with_menus(ctx, first_key, 8, 6, 0xC6, TableMenus{nullptr, true});
}

int gtable_graph_loop(GraphContext& ctx) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows == 0 || columns < 2) return GRAPH_NOTHING;
    GtableCursor& c = gtable_cursor;
    if (c.first_row + c.cursor_row - 1 > rows) c = GtableCursor{1, 1, 1, 1};
    if (c.cursor_column == 1) c.cursor_column = 2;  // the cursor stands on a function's column
    // The bar is drawn again only when the menu changed: its band carries the readouts.
    constexpr int32_t kBarNotDrawn = -100;
    int32_t bar_menu = kBarNotDrawn;
    for (;;) {
        graph_redraw(ctx);
        if (beside_graph(ctx)) gtable_draw(ctx, 1);
        const int row = cursor_matrix_row();
        const int index = gtable_column_of_func(cursor_matrix_column() - 1, ctx);
        BcdNumber x{};
        BcdNumber y{};
        gtable_values_read(x, y, row, ctx, index);
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(ctx));
        const bool readouts = (ctx.settings & GRAPH_SET_DERIVATIVE) != 0;
        if (readouts) graph_coord_readout_xy(x, y);
        int32_t column = 0;
        int32_t pixel_row = 0;
        const bool inside = graph_x_to_column(x, ctx.view, column, ctx.screen_flags) == 0 &&
                            graph_y_to_row(ctx.view, pixel_row, y) == 0;
        if (inside) graph_cursor_show(column, pixel_row);
        const int32_t menu = fkey_current_menu();
        if (menu != bar_menu && menu != FKEY_STACK_END && !(readouts && bar_menu == kBarNotDrawn)) {
            fkey_draw_bar();
        }
        bar_menu = menu;
        KeyCode key = 0;
        const int kind = key_wait(&key);
        graph_cursor_hide();
        graph_band_restore(band);
        // The sketch menu opened here ends the cursor: the graph screen's loop takes the menu.
        if (graph_menu_id_test()) return GRAPH_NOTHING;
        if (kind == 1) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                gtable_cursor_move(ctx, key, rows, columns);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                // Over the function columns; past the first or last one to the row before or
                // after (never onto the X column).
                gtable_cursor_move(ctx, key, rows, columns);
                if (c.cursor_column == 1) gtable_cursor_move(ctx, key, rows, columns);
                if (c.cursor_column == 1) c.cursor_column = 2;
                break;
            case KEY_CTRL_EXIT:
                if (beside_graph(ctx)) gtable_draw(ctx, 2);
                return GRAPH_EXIT;
            case KEY_CTRL_AC:
            case KEY_CTRL_GRAPH_TABLE:
                return GTABLE_ERROR_SHOWN;
            case KEY_CTRL_QUIT:
                return GTABLE_QUIT;
            case KEY_CTRL_VWINDOW:
                // The V-Window screen of the graph kind (the dual screen's left window).
                if (graph_vwindow_screen(ctx) != 0) return GTABLE_REBUILD;
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                setup_app_screen(graph_profile(ctx).setup_folder, &changed);
                if (changed != 0) return GTABLE_REBUILD;
                break;
            }
            default:
                if (key >= KEY_CTRL_FIRST && key < KEY_CMD_FIRST) break;
                if (key == KEY_CMD_STORE_LIST) break;
                return key;
        }
    }
}

int graph_trace_table_append(GraphContext& ctx, const BcdNumber& x) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows >= GTABLE_MAX_ROWS) return 0;
    const int wanted = 1 + entry_count(ctx) * width_of(ctx);
    // The table grows by a row; an absent one, or one begun for other functions, is made anew
    // with that row alone (an emptied table keeps its columns and grows).
    const bool anew = columns != wanted;
    if (anew) rows = 0;
    const uint8_t grown =
        anew ? item_matrix_recreate(ctx.table_matrix, 1, static_cast<uint16_t>(wanted), ITEM_MATRIX)
             : item_matrix_insert_row(ctx.table_matrix, 0, ITEM_MATRIX);
    if (grown != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    ++rows;
    const int code = gtable_column_compute(x, ctx, rows);
    if (code != 0) {
        err_raise(code);
        return GTABLE_ERROR_SHOWN;
    }
    // The new row in sight: from row 1 while four rows fit, else the last four.
    gtable_cursor = rows < 5 ? GtableCursor{1, 1, 1, rows} : GtableCursor{rows - 3, 1, 1, 4};
    return 0;
}

int gtable_screen_entry(GraphContext& ctx, int mode) {
    if (ctx.table_matrix == 0) ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    if (ctx.funcs == nullptr) ctx.funcs = &g_table;
    if (mode == 36 && graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) {
        // The table the trace filled, under the graph's functions.
        (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
        return gtable_menu_loop(ctx, 0);
    }
    (void)gtable_functions_load(ctx);
    return gtable_screen(ctx, 0);
}

void graph_range_draw_lines(int selected, const BcdNumber values[3]) {
    for (int line = 1; line <= 3; ++line) {
        const bool on = line == selected;
        MessageText title{};
        msg_get_text(1088 + line, &title);
        text_draw_msg_record_field(0, 24 * (line + 2), 6 * TEXT_CELL_WIDTH - 1, &title, 0,
                                   COLOR_BLACK, on ? 1 : 0);
        CalcValue value{};
        std::memcpy(value.bytes, values[line - 1].bytes, sizeof values[line - 1].bytes);
        char text[32] = {':'};
        fmt_value_left10(value, std::span<char>(text + 1, sizeof text - 1));
        text_locate(6, line + 2);
        const auto* shown = reinterpret_cast<const uint8_t*>(text);
        // Through the last column of the line.
        if (on) {
            text_print_padded_reverse(shown, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(shown, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
    disp_fill_content_clipped(0, 24 * 6, 383, 24 * 6 + 23, COLOR_WHITE);
}
