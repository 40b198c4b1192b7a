// MODIFY: coefficient lines, stepping, typed values and the trace of the old shape.
#include "engines/graph/screen/graph_modify.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/flist/gfunc_copy_list.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/screen/graph_zoom.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int SLOTS = 6;
constexpr int STEP_SLOT = 5;
constexpr int32_t SLOT_ROWS[SLOTS] = {100, 115, 130, 145, 160, 175};
constexpr uint8_t SELECTED_COLOUR = 5;
constexpr uint8_t LINE_COLOUR = 0;
constexpr uint8_t STEP_COLOUR = 1;
// Entries MODIFY cannot change: inequalities, table graphs, list elements, domain parts and
// parameter lists.
constexpr uint32_t UNSUITABLE = 0xE880;
constexpr int ERR_TOO_MANY_VARIABLES = 54;
constexpr int ERR_ONE_VARIABLE = 83;
constexpr int ERR_UNSUITABLE_GRAPH = 85;
constexpr int32_t MSG_ENTER_VALUE = 901;
constexpr int32_t MSG_STEP_PROMPT = 903;
constexpr int32_t MSG_STEP = 1133;
constexpr PopupSize VALUE_POPUP = 3;
constexpr int32_t VALUE_LINE = 3;
constexpr int32_t KEY_ZOOM_IN = 0x89;
constexpr int32_t KEY_ZOOM_OUT = 0x99;
constexpr uint8_t TRACE_STYLE = GRAPH_STYLE_THIN;
constexpr uint8_t TRACE_COLOUR = 6;  // yellow
// The coefficient lines' text style: transparent, with a white halo (the function labels').
constexpr uint32_t COEF_STYLE = TEXT_STYLE_SHADOW | 0x11;
// MODIFY's own menus: an empty bar, the SHIFT menus of a plain graph view and, in the Graph
// application, an OPTN menu with the function list; elsewhere OPTN is masked.
constexpr KeyMask MODIFY_KEY_MASK = 0xE6;
constexpr int32_t SHIFT_FAMILY_MODIFY = 2;
constexpr int32_t OPTN_FAMILY_MODIFY = 19;

bool two_byte_lead(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

// Mini-font text on white in a palette colour at content (x, y); answers the end x.
int32_t mini_text(int32_t x, int32_t y, const char* text, uint8_t colour) {
    int32_t px = x;
    int32_t py = y;
    (void)text_draw_mini(&px, &py, reinterpret_cast<const uint8_t*>(text), 0, -1,
                         disp_palette_color(colour), RGB565_WHITE, 1, nullptr);
    return px;
}

// The real part of a letter's value, without the complex mark that a complex value carries in
// its first byte (kept, it would leave the variable a complex number with the imaginary part 0).
BcdNumber letter_value(uint8_t letter) {
    CalcValue v{};
    if (mcs_alpha_fetch(v, letter) != 0) return gnum_int(0);
    CplxPair parts{};
    value_split_complex(v, parts);
    return parts.re;
}

// A first key that can start a value (the value entry's character test), not the zoom keys.
bool value_key(KeyCode key) {
    return key != 0 && key != KEY_ZOOM_IN && key != KEY_ZOOM_OUT &&
           sgraph_is_input_char(static_cast<int32_t>(key));
}

struct Modify {
    GraphContext& ctx;
    int index;
    int count;
    const uint8_t* letters;
    BcdNumber slots[SLOTS]{};
    int selected = 0;
    int32_t bar_menu = -100;

    int first_slot() const { return STEP_SLOT - count; }
    uint8_t letter_of(int slot) const { return letters[slot - first_slot()]; }
};

void draw_screen(Modify& m) {
    graph_redraw(m.ctx);
    graph_labels_redraw(m.ctx, m.index, -1);
    for (int slot = m.first_slot(); slot < STEP_SLOT; ++slot) {
        graph_modify_coef_draw(m.letter_of(slot), m.slots[slot], SLOT_ROWS[slot],
                               slot == m.selected ? SELECTED_COLOUR : LINE_COLOUR);
    }
    // The step line: "Step=" with a white shadow, then the step.
    MessageText step_text{};
    const uint8_t* found = msg_get_text(MSG_STEP, &step_text);
    const char* label = found != nullptr ? reinterpret_cast<const char*>(found) : "Step=";
    const uint8_t colour = m.selected == STEP_SLOT ? SELECTED_COLOUR : STEP_COLOUR;
    (void)mini_text(11, SLOT_ROWS[STEP_SLOT] + 1, label, 7);
    const int32_t end = mini_text(10, SLOT_ROWS[STEP_SLOT], label, colour);
    char value[40] = {};
    graph_readout_short_text(m.slots[STEP_SLOT], value);
    (void)mini_text(end, SLOT_ROWS[STEP_SLOT], value, colour);
    // The selection mark.
    static const char MARK[] = "\xE6\x9E";
    (void)mini_text(1, SLOT_ROWS[m.selected], MARK, SELECTED_COLOUR);
    (void)graph_command_title_draw(KEY_CMD_MODIFY);
    (void)graph_status_command_text(m.ctx, m.selected == STEP_SLOT ? 1 : 0, KEY_CMD_MODIFY);
    const int32_t menu = fkey_current_menu();
    if (menu != FKEY_STACK_END) fkey_draw_bar();
    m.bar_menu = menu;
    graph_display_flush();
}

constexpr int CONIC_INVALID_SETTING = 69;

// A curve of the Conics application while it runs, with its coefficient check in the context.
bool is_conic(const GraphContext& ctx, const GraphFuncEntry& e) {
    return ctx.conic != nullptr && ctx.conic->check != nullptr && (e.flags & GRAPH_F_NATIVE) != 0;
}

// A new value for the selected slot (the step, or a coefficient redrawn at once). 0, or the
// loop's result.
int take_value(Modify& m, const BcdNumber& value) {
    if (m.selected == STEP_SLOT) {
        if (number_is_error(value)) {
            err_raise(gnum_error_code(value));
            return 0;
        }
        if (graph_mdfystep_write(value) != 0) {
            err_raise(CALC_ERR_MEMORY);
            return GRAPH_NOTHING;
        }
        m.slots[STEP_SLOT] = value;
        return graph_func_table_refresh(*m.ctx.funcs) == 0 ? 0 : GRAPH_NOTHING;
    }
    if (number_is_error(value)) {
        // An overflow while stepping: the coefficient keeps its value.
        err_raise(gnum_error_code(value));
        return 0;
    }
    const BcdNumber old = m.slots[m.selected];
    const GraphFuncEntry& e = m.ctx.funcs->entries[m.index];
    if (is_conic(m.ctx, e)) {
        // A Conics curve refuses coefficients that make its form undrawable: Invalid Setting,
        // and the coefficient keeps its value.
        graph_var_store(m.letter_of(m.selected), value);
        if ((m.ctx.conic->check(e.number) & 0xFF) != 0) {
            graph_var_store(m.letter_of(m.selected), old);
            err_raise(CONIC_INVALID_SETTING);
            return 0;
        }
    }
    m.slots[m.selected] = value;
    const int code = graph_modify_redraw(m.ctx, m.index, m.letter_of(m.selected), value, old);
    if (code < 0) return code;  // its box shown
    if (code != 0) {
        err_raise(code);
        return GRAPH_ERROR_SHOWN;
    }
    return 0;
}

int ask(Modify& m, KeyCode first) {
    BcdNumber value = m.slots[m.selected];
    const uint8_t letter = m.selected == STEP_SLOT ? 0 : m.letter_of(m.selected);
    const int r = graph_modify_value_input(first, letter, value);
    if (r == GRAPH_AC) return GRAPH_AC;
    if (r != 0) return 0;
    return take_value(m, value);
}

// COPY: the function list over the graph for the graph's text. Left with QUIT, MODIFY goes on;
// otherwise the screen is drawn again and MODIFY ends with the list's answer.
int function_list(Modify& m) {
    const GraphFuncEntry& e = m.ctx.funcs->entries[m.index];
    const int source = (e.flags & GRAPH_F_BRACKET_2ND) != 0 ? -e.number : e.number;
    const int r = gfunc_copy_list(graph_profile(m.ctx), source, e.flags);
    fkey_back_to_level_root();
    m.bar_menu = -100;
    if (r == GRAPH_QUIT) return 0;
    graph_redraw(m.ctx);
    return r;
}

}  // namespace

int graph_modify_letters_scan(const uint8_t* text, uint8_t letters[GRAPH_MODIFY_LETTERS]) {
    int count = 0;
    for (const uint8_t* p = text; *p != 0; ++p) {
        if (two_byte_lead(*p)) {
            if (p[1] == 0) break;
            ++p;
            continue;
        }
        const uint8_t c = *p;
        if (c < 'A' || c > 'Z' || c == 'T' || c == 'X' || c == 'Y') continue;
        if (std::memchr(letters, c, static_cast<size_t>(count)) != nullptr) continue;
        if (count == GRAPH_MODIFY_LETTERS) return -1;
        letters[count++] = c;
    }
    return count;
}

int graph_modify_target_find(GraphContext& ctx, int& index) {
    const int n = graph_func_table_count(*ctx.funcs);
    int found = -1;
    for (int i = 0; i < n; ++i) {
        GraphFuncEntry& e = ctx.funcs->entries[i];
        if ((e.flags & UNSUITABLE) != 0) return ERR_UNSUITABLE_GRAPH;
        if ((e.flags & GRAPH_F_NATIVE) != 0) continue;
        uint8_t letters[GRAPH_MODIFY_LETTERS] = {};
        const int count = graph_modify_letters_scan(graph_entry_text(ctx, i), letters);
        if (count < 0) return ERR_TOO_MANY_VARIABLES;
        if (count == 0) continue;
        if (found >= 0) return ERR_ONE_VARIABLE;
        found = i;
    }
    if (found < 0) return ERR_ONE_VARIABLE;
    ctx.funcs->entries[found].flags |= GRAPH_F_SINGLE;
    index = found;
    return 0;
}

void graph_modify_coef_draw(uint8_t letter, const BcdNumber& value, int32_t row, uint8_t colour) {
    const int32_t d = letter == 'I'                                                        ? 3
                      : (letter == 'A' || letter == 'M' || letter == 'O' || letter == 'W') ? 0
                                                                                           : 1;
    // Drawn as the function labels are: the ink with a white halo over the graph.
    const uint8_t name[2] = {letter, 0};
    (void)text_draw_font(0, 10 + d, row, name, colour, COLOR_WHITE, 0, 0, COEF_STYLE, nullptr);
    char text[48] = "=";
    graph_readout_short_text(value, text + 1);
    (void)text_draw_font(0, 24, row, reinterpret_cast<const uint8_t*>(text), colour, COLOR_WHITE, 0,
                         0, COEF_STYLE, nullptr);
}

int graph_modify_value_store(GraphContext& ctx, uint8_t letter, const BcdNumber& value) {
    if (graph_func_table_refresh(*ctx.funcs) != 0) return CALC_ERR_MEMORY;
    int prepared = 0;
    const int code = graph_func_table_prepare(ctx, prepared);
    if (code != 0) return code;
    graph_var_store(letter, value);
    return 0;
}

int graph_modify_redraw(GraphContext& ctx, int index, uint8_t letter, const BcdNumber& new_value,
                        const BcdNumber& old_value) {
    int code = graph_view_setup(ctx, 1);
    if (code == 0) code = graph_screen_setup(ctx);
    if (code != 0) return code;
    GraphFuncEntry* entries = ctx.funcs->entries;
    const bool conic = is_conic(ctx, entries[index]);
    // The entries of the graph: a Conics hyperbola is two branches of one form.
    int last = index;
    if (conic && entries[index + 1].style != GRAPH_STYLE_END && is_conic(ctx, entries[index + 1]) &&
        entries[index + 1].number == entries[index].number) {
        last = index + 1;
    }
    uint8_t styles[2] = {};
    uint8_t colours[2] = {};
    const uint8_t mode = ctx.mode;
    // The old shape first, thin and yellow, without labels.
    for (int i = index; i <= last; ++i) {
        styles[i - index] = entries[i].style;
        colours[i - index] = entries[i].colour;
        entries[i].style = TRACE_STYLE;
        entries[i].colour = TRACE_COLOUR;
    }
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_LABEL_MASK);
    ctx.screen_state[GRAPH_STATE_MODIFY_TRACE] = 1;
    code = graph_modify_value_store(ctx, letter, old_value);
    if (code == 0) {
        graph_planes_compose(graph_compose_flags(ctx), ctx.plane);
        code = graph_draw_all_funcs(ctx);
    }
    for (int i = index; i <= last; ++i) {
        entries[i].style = styles[i - index];
        entries[i].colour = colours[i - index];
    }
    ctx.mode = mode;
    ctx.screen_state[GRAPH_STATE_MODIFY_TRACE] = 0;
    if (code == 0) code = graph_modify_value_store(ctx, letter, new_value);
    if (code == 0 && conic) {
        // The conic is drawn only with coefficients its form accepts (the MODIFY loop has
        // checked the new value already; a direct caller may not have).
        if ((ctx.conic->check(entries[index].number) & 0xFF) != 0) {
            graph_work_reset();
            err_raise(CALC_ERR_DOMAIN);
            return GRAPH_EXIT;
        }
        if (graph_grpmode_write(static_cast<uint8_t>(entries[index].number)) != 0) {
            code = CALC_ERR_MEMORY;
        }
    }
    if (code == 0) code = graph_draw_all_funcs(ctx);
    graph_redraw(ctx);
    return code;
}

int graph_modify_value_input(KeyCode first_key, uint8_t letter, BcdNumber& value) {
    if (first_key != 0 && !value_key(first_key)) return GRAPH_NOTHING;
    TextPrintState print{};
    GraphCursorState cursor{};
    const int opened = popup_open_saving_state(&print, VALUE_POPUP, &cursor);
    (void)popup_print_msg(MSG_ENTER_VALUE, VALUE_POPUP, 1, 1);
    char prompt[8] = "   A:";
    if (letter != 0) {
        prompt[3] = static_cast<char>(letter);
    } else {
        MessageText step{};
        const uint8_t* found = msg_get_text(MSG_STEP_PROMPT, &step);
        (void)str_copy_bounded(
            sizeof prompt - 1, reinterpret_cast<uint8_t*>(prompt),
            found != nullptr ? found : reinterpret_cast<const uint8_t*>("  Step:"));
        prompt[sizeof prompt - 1] = 0;
    }
    // No first key: an empty line, as after AC.
    KeyCode key = first_key != 0 ? first_key : static_cast<KeyCode>(KEY_CTRL_AC);
    BcdNumber number = value;
    const int r = input_expr_at_line(reinterpret_cast<const uint8_t*>(prompt), &number,
                                     first_key != 0 ? 1 : 0, &key, VALUE_LINE);
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    popup_graph_cursor_put_back(&cursor);
    if (r == INPUT_ACCEPTED) {
        value = number;
        return 0;
    }
    return key == KEY_CTRL_AC ? GRAPH_AC : GRAPH_EXIT;
}

int graph_modify_loop(int count, GraphContext& ctx, int index, const uint8_t* letters) {
    Modify m{ctx, index, count, letters};
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept menus_kept(0, 0);
    fkey_set_shift_menus(SHIFT_FAMILY_MODIFY);
    if (graph_profile(ctx).graph_commands) {
        key_mask = MODIFY_KEY_MASK;
        (void)fkey_set_optn_menus(OPTN_FAMILY_MODIFY);
    } else {
        key_mask = MODIFY_KEY_MASK | KEY_MASK_OPTN;
    }
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_back_to_level_root();
    fkey_open_level(0);
    if (graph_mdfystep_read(m.slots[STEP_SLOT]) == 0) m.slots[STEP_SLOT] = gnum_int(1);
    for (int slot = m.first_slot(); slot < STEP_SLOT; ++slot) {
        const uint8_t letter = m.letter_of(slot);
        m.slots[slot] = letter_value(letter);
        // A complex coefficient becomes its real part, in the variable too.
        graph_var_store(letter, m.slots[slot]);
    }
    m.selected = m.first_slot();
    int result = 0;
    while (result == 0) {
        draw_screen(m);
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (kind == 1 && key != KEY_ZOOM_IN && key != KEY_ZOOM_OUT) {
            result = ask(m, key);
            continue;
        }
        switch (key) {
            case KEY_CTRL_EXE:
                result = ask(m, 0);
                break;
            case KEY_CTRL_UP:
                m.selected = m.selected == m.first_slot() ? STEP_SLOT : m.selected - 1;
                break;
            case KEY_CTRL_DOWN:
                m.selected = m.selected == STEP_SLOT ? m.first_slot() : m.selected + 1;
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT: {
                if (m.selected == STEP_SLOT) {
                    result = ask(m, 0);
                    break;
                }
                const BcdNumber& v = m.slots[m.selected];
                const BcdNumber& step = m.slots[STEP_SLOT];
                result = take_value(
                    m, gnum_clean(key == KEY_CTRL_LEFT ? gnum_sub(v, step) : gnum_add(v, step)));
                break;
            }
            case KEY_CTRL_EXIT:
                result = GRAPH_NOTHING;
                break;
            case KEY_CTRL_AC:
                result = GRAPH_AC;
                break;
            case KEY_CTRL_QUIT:
                result = GRAPH_QUIT;
                break;
            case KEY_CTRL_VWINDOW:
            case KEY_CTRL_SETUP:
                if (graph_profile(ctx).own_screen) break;
                if ((key == KEY_CTRL_VWINDOW ? graph_vwindow_screen(ctx)
                                             : graph_setup_screen(ctx)) != 0) {
                    graph_work_reset();
                    result = GRAPH_CHANGED;
                }
                break;
            case KEY_CTRL_GRAPH_TABLE:
                result = GRAPH_ERROR_SHOWN;
                break;
            case KEY_CMD_COPY:
                result = function_list(m);
                break;
            case KEY_ZOOM_IN:
            case KEY_ZOOM_OUT:
                if (graph_zoom_command(ctx, key) == 0) {
                    // In the new window the dual screen's right half shows the left's graphs,
                    // as after a zoom of the graph screen itself.
                    if (graph_context_kind(ctx) == GRAPH_KIND_DUAL &&
                        graph_dual_right_takes_left() != 0) {
                        result = GRAPH_NOTHING;
                        err_raise(CALC_ERR_MEMORY);
                        break;
                    }
                    const int code = graph_draw_start(ctx, 2);
                    if (code != 0) result = code;
                }
                break;
            default:
                break;
        }
    }
    graph_status_app_text(graph_profile(ctx));
    fkey_close_level();
    return result;
}

int graph_modify_command(GraphContext& ctx) {
    int index = 0;
    int code = graph_func_table_refresh(*ctx.funcs);
    if (code == 0) code = graph_modify_target_find(ctx, index);
    if (code != 0) {
        err_raise(code);
        return GRAPH_ERROR_SHOWN;
    }
    uint8_t letters[GRAPH_MODIFY_LETTERS] = {' ', ' ', ' ', ' ', ' '};
    const int count = graph_modify_letters_scan(graph_entry_text(ctx, index), letters);
    int r = graph_modify_loop(count, ctx, index, letters);
    if (graph_profile(ctx).own_screen) {
        // The application settles its screen and its records itself.
    } else if (r == GRAPH_QUIT || r == GRAPH_AC || r == GRAPH_CHANGED) {
        graph_work_reset();
    } else {
        const int drawn = graph_draw_start(ctx, 0);
        if (drawn != 0) r = drawn == GRAPH_ERROR_SHOWN ? GRAPH_AC : drawn;
    }
    ctx.screen_state[GRAPH_STATE_MODIFY] = 0;
    return r;
}
