// The analysis loop of the Conics graph screen.
#include "apps/conics/conics_solve.h"

#include <cstring>

#include "apps/conics/conics_analysis.h"
#include "apps/conics/conics_forms.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "storage/alpha.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int kLineColour = 5;
constexpr int32_t kMsgSlope = 1132;  // "SLOPE=±"
constexpr uint32_t kValueFont = 0x8021;
constexpr int32_t kValueRow = 174;
// EXIT and an error box end the command and leave the graph screen's key loop running (the key
// loop leaves the screen on GRAPH_EXIT).
constexpr int kBackToGraph = GRAPH_DONE;

void store(uint8_t letter, const BcdNumber& v) {
    if (number_is_error(v)) return;
    // A real value is its number followed by a zero imaginary part.
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    (void)mcs_alpha_store(value, letter);
}

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

bool point_command(int index) {
    return index == CONIC_FOCUS || index == CONIC_VERTEX || index == CONIC_X_ICEPT ||
           index == CONIC_Y_ICEPT || index == CONIC_CENTER;
}
bool line_command(int index) {
    return index == CONIC_DIRECTRIX || index == CONIC_SYMMETRY;
}

// The coordinate readout is on (setup item Coord).
bool coords_on(const GraphContext& ctx) {
    return (ctx.settings & GRAPH_SET_DERIVATIVE) != 0;
}

// The state of one analysis command.
struct Solve {
    GraphContext& ctx;
    int32_t command;
    int index;
    int code;
    int k;
    int count;
    ConicPoint point;
    BcdNumber value;
    int32_t column;
    int32_t row;
    bool inside;
    int memo;  // 0 nothing stored for this result, 1 stored, 2 stored and taken back
    CoordValEntry kept;
};

// The line of DIRECTRIX or SYMMETRY is vertical (X = v) for these forms and horizontal for the
// others; SYMMETRY the other way round.
bool vertical_line(int index, int code) {
    const bool x_form = code == 1 || code == 2 || code == 33 || code == 17 || code == 18;
    return index == CONIC_DIRECTRIX ? x_form : !x_form;
}

// The directrix of a polar parabola as its polar equation, "R×cos (θ−180)=P" and the like, the
// angle in the current unit.
void polar_directrix_text(int code, char* out) {
    static const char* const kAngles[3][4] = {
        {"180", "", "270", "90"},
        {"\xE6\x4F", "",
         "(3\xE6\x4F)\xBB"
         "2",
         "\xE6\x4F\xBB"
         "2"},
        {"200", "", "300", "100"},
    };
    const int unit = system_state_byte(19) <= 2 ? system_state_byte(19) : 0;
    const char* angle = kAngles[unit][code - 17];
    std::strcpy(out,
                "R\xA9"
                "cos ");
    if (angle[0] == 0) {
        std::strcat(out, "\xE6\x47=P");
        return;
    }
    std::strcat(out, "(\xE6\x47\x99");
    std::strcat(out, angle);
    std::strcat(out, ")=P");
}

void draw_line(Solve& s) {
    GraphContext& ctx = s.ctx;
    // In the sketch line style and colour of the setup.
    const uint8_t style = ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL;
    if (vertical_line(s.index, s.code)) {
        int32_t column = 0;
        if (graph_x_to_column(s.value, ctx.view, column, ctx.screen_flags) == 0) {
            graph_screen_line(column, GRAPH_FIRST_ROW, column, GRAPH_LAST_ROW, style,
                              ctx.sketch_colour, ctx.screen_flags);
        }
    } else {
        int32_t row = 0;
        if (graph_y_to_row(ctx.view, row, s.value) == 0) {
            graph_screen_line(GRAPH_FIRST_COLUMN, row, GRAPH_LAST_COLUMN, row, style,
                              ctx.sketch_colour, ctx.screen_flags);
        }
    }
    if (!coords_on(ctx)) return;
    char text[48] = {};
    if (s.index == CONIC_DIRECTRIX && s.code >= 17 && s.code <= 20) {
        polar_directrix_text(s.code, text);
    } else {
        text[0] = vertical_line(s.index, s.code) ? 'X' : 'Y';
        text[1] = '=';
        graph_readout_value_text(s.value, text + 2);
    }
    text_draw_font(0, 8, 0, u8(text), COLOR_BLACK, COLOR_WHITE, 0, 0, kValueFont, nullptr);
}

// The value's name and value: "L=", "e=" or "r=" at the foot of the graph.
void draw_value(const Solve& s) {
    char text[48] = {};
    text[0] = s.index == CONIC_LENGTH ? 'L' : s.index == CONIC_RADIUS ? 'r' : 'e';
    text[1] = '=';
    graph_readout_value_text(s.value, text + 2);
    disp_fill_content_clipped(0, kValueRow, 383, kValueRow + 17, COLOR_WHITE);
    text_draw_font(0, 0, kValueRow, u8(text), COLOR_BLACK, COLOR_WHITE, 0, 0, kValueFont, nullptr);
}

// "SLOPE=±" with the slope, drawn twice a pixel apart as the bold readout of the asymptotes.
void draw_slope(const Solve& s) {
    uint8_t label[MSG_TEXT_SIZE] = {};
    if (msg_copy_text(label, kMsgSlope) == nullptr) std::strcpy(reinterpret_cast<char*>(label), "");
    char text[MSG_TEXT_SIZE + 48] = {};
    (void)str_append_n(MSG_TEXT_SIZE - 1, label, reinterpret_cast<uint8_t*>(text));
    graph_readout_short_text(s.value, text + std::strlen(text));
    disp_fill_content_clipped(0, kValueRow, 383, kValueRow + 17, COLOR_WHITE);
    const uint16_t ink = disp_palette_color(COLOR_BLACK);
    const uint16_t paper = disp_palette_color(COLOR_WHITE);
    int32_t x = 1;
    int32_t y = kValueRow + 1;
    (void)text_draw_mini(&x, &y, u8(text), 0, 384, ink, paper, 1, nullptr);
    x = 0;
    y = kValueRow;
    (void)text_draw_mini(&x, &y, u8(text), SMALL_TRANSPARENT, 384, ink, paper, 1, nullptr);
}

// Computes result k and stores it in its variables: 0, or the answer of a failure.
int compute(Solve& s) {
    if (point_command(s.index)) {
        const int answer = conics_point_at(s.index, s.code, s.k, s.point, s.count);
        if (answer != CONIC_OK) return answer;
        if (s.point.polar) {
            store(ALPHA_CODE_R, s.point.r);
            store(ALPHA_CODE_THETA, s.point.theta);
        } else {
            store('X', s.point.x);
            store('Y', s.point.y);
        }
        int32_t column = 0;
        int32_t row = 0;
        const uint16_t cf = graph_x_to_column(s.point.x, s.ctx.view, column, s.ctx.screen_flags);
        const uint16_t rf = graph_y_to_row(s.ctx.view, row, s.point.y);
        s.inside = cf == 0 && rf == 0;
        s.column = column;
        s.row = row;
        return 0;
    }
    const int answer = conics_value_result(s.index, s.code, s.value);
    if (answer != CONIC_OK) return answer;
    if (line_command(s.index)) {
        store(vertical_line(s.index, s.code) ? 'X' : 'Y', s.value);
    } else if (s.index != CONIC_ASYMPTOTE) {
        store(s.index == CONIC_LENGTH ? 'L' : s.index == CONIC_RADIUS ? 'R' : 'E', s.value);
    }
    return 0;
}

// The screen of the result: the graph, the result drawn over it, the form's equation and the
// command's title.
void show(Solve& s) {
    GraphContext& ctx = s.ctx;
    graph_redraw(ctx);
    if (point_command(s.index)) {
        if (coords_on(ctx)) {
            if (s.point.polar) {
                GraphReadout record{};
                record.kind = 2;
                record.px = &s.point.x;
                record.py = &s.point.y;
                record.pr = &s.point.r;
                record.pt = &s.point.theta;
                record.command = s.command;
                graph_coord_readout(0, record);
            } else {
                graph_coord_readout_xy(s.point.x, s.point.y);
            }
        }
    } else if (line_command(s.index)) {
        draw_line(s);
    } else if (s.index == CONIC_ASYMPTOTE) {
        draw_slope(s);
    } else {
        draw_value(s);
    }
    // A line writes its own equation where the form's equation would stand.
    const bool line_text = line_command(s.index) && coords_on(ctx);
    if (!line_text && ((ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT) == 1) {
        (void)conics_form_text(s.code, ctx.funcs->entries[0].colour, 0, 0);
    }
    if (graph_command_allowed(s.command, ctx) != 0) (void)graph_command_title_draw(s.command);
}

// EXE: the point kept as a stored coordinate with its mark, once per result. False when it
// could not be stored (the command ends).
bool store_point(Solve& s) {
    if (!point_command(s.index) || !s.inside || s.memo != 0) return true;
    if (graph_coord_store_point(s.ctx, 0, -1, s.command, s.point.x, s.point.y, s.column, s.row,
                                s.kept) != 0) {
        return false;
    }
    s.memo = 1;
    return true;
}

// The undo key: the point EXE stored is taken back, or stored again. False when it could not be
// stored again (the command ends).
bool memo_toggle(Solve& s) {
    if (s.memo == 1) {
        graph_coordval_drop_last();
        s.memo = 2;
    } else if (s.memo == 2) {
        if (graph_coordval_append(s.kept) != 0) return false;
        s.memo = 1;
    }
    return true;
}

// One key on a shown result: kShowAgain to show the result again, kNext to compute the next
// one, else the loop's answer. The two steps are values no answer takes: EXIT's answer is
// GRAPH_DONE (0), and read as "show again" it kept the result on the screen, with the keys
// still waiting inside the command.
constexpr int kShowAgain = -1000;
constexpr int kNext = -1001;
static_assert(kBackToGraph != kShowAgain && kBackToGraph != kNext);
int key_step(Solve& s, KeyCode key) {
    GraphContext& ctx = s.ctx;
    switch (key) {
        case KEY_CTRL_EXIT:
            return kBackToGraph;
        case KEY_CTRL_AC:
            return GRAPH_AC;
        case KEY_CTRL_QUIT:
            return GRAPH_QUIT;
        case KEY_CTRL_GRAPH_TABLE:
            return GRAPH_ERROR_SHOWN;
        case KEY_CTRL_VWINDOW:
            return graph_vwindow_screen(ctx) != 0 ? GRAPH_CHANGED : kShowAgain;
        case KEY_CTRL_SETUP:
            return graph_setup_screen(s.ctx) != 0 ? GRAPH_CHANGED : kShowAgain;
        case KEY_CTRL_LEFT:
        case KEY_CTRL_UP:
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_DOWN: {
            if (s.count <= 1) return kShowAgain;
            const bool forward = key == KEY_CTRL_RIGHT || key == KEY_CTRL_DOWN;
            s.k = forward ? (s.k >= s.count ? 1 : s.k + 1) : (s.k <= 1 ? s.count : s.k - 1);
            return kNext;
        }
        case KEY_CTRL_EXE:
            return store_point(s) ? kShowAgain : kBackToGraph;
        case KEY_CTRL_UNDO:
            return memo_toggle(s) ? kShowAgain : kBackToGraph;
        case KEY_CTRL_SHIFT_UP:
        case KEY_CTRL_SHIFT_DOWN:
            graph_guide_switch = key == KEY_CTRL_SHIFT_UP ? 1 : 0;
            return kShowAgain;
        case KEY_CMD_PICTURE_STORE:
        case KEY_CMD_PICTURE_RECALL:
            (void)graph_picture_memory_popup(key, ctx);
            return kShowAgain;
        default:
            // Function keys, DEL, VARS, CLIP and the like do nothing here; commands go back to
            // the graph screen's key loop.
            return key >= KEY_CMD_FIRST ? static_cast<int>(key) : kShowAgain;
    }
}

}  // namespace

int conics_draw_asymptotes(GraphContext& ctx) {
    static GraphFuncTable table{};
    const int code = ctx.funcs->entries[0].number;
    // Y in X: K±(B÷A)(X−H) for 8 and 37, with A and B exchanged for 9 and 38; the polar
    // hyperbolas about their centre on an axis. ÷ 0xB9, √ 0x86, ² 0x8B, ⁻¹ 0x9B, − 0x99, the
    // negative sign 0x87.
    const char* texts[2] = {};
    switch (code) {
        case 8:
        case 37:
            texts[0] =
                "K\x89(B\xB9"
                "A)(X\x99H)";
            texts[1] =
                "K\x99(B\xB9"
                "A)(X\x99H)";
            break;
        case 9:
        case 38:
            texts[0] =
                "K\x89(A\xB9"
                "B)(X\x99H)";
            texts[1] =
                "K\x99(A\xB9"
                "B)(X\x99H)";
            break;
        case 28:
            texts[0] =
                "\x86(E\x8B\x99"
                "1)(X\x99(E\x8BP\xB9(1\x99"
                "E\x8B)))";
            texts[1] =
                "\x87\x86(E\x8B\x99"
                "1)(X\x99(E\x8BP\xB9(1\x99"
                "E\x8B)))";
            break;
        case 29:
            texts[0] =
                "\x86(E\x8B\x99"
                "1)(X\x89(E\x8BP\xB9(1\x99"
                "E\x8B)))";
            texts[1] =
                "\x87\x86(E\x8B\x99"
                "1)(X\x89(E\x8BP\xB9(1\x99"
                "E\x8B)))";
            break;
        case 30:
            texts[0] =
                "(\x86(E\x8B\x99"
                "1))\x9BX\x89(E\x8BP\xB9(1\x99"
                "E\x8B))";
            texts[1] =
                "\x87(\x86(E\x8B\x99"
                "1))\x9BX\x89(E\x8BP\xB9(1\x99"
                "E\x8B))";
            break;
        case 31:
            texts[0] =
                "(\x86(E\x8B\x99"
                "1))\x9BX\x99(E\x8BP\xB9(1\x99"
                "E\x8B))";
            texts[1] =
                "\x87(\x86(E\x8B\x99"
                "1))\x9BX\x99(E\x8BP\xB9(1\x99"
                "E\x8B))";
            break;
        default:
            return 0;
    }
    graph_func_table_clear(table);
    for (int n = 0; n < 2; ++n) {
        GraphFuncEntry& e = table.entries[n];
        e.number = -1;
        e.flags = GRAPH_F_OF_X;
        e.style = ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL;
        e.colour = ctx.sketch_colour;
        e.form = GRAPH_FORM_Y | GRAPH_FORM_TEMPORARY;
        e.var_kind = GRAPH_VAR_XY;
        e.label = GRAPH_NO_TEXT;
        if (graph_func_table_set_text(table, n, u8(texts[n])) != 0) return CALC_ERR_MEMORY;
    }
    table.entries[2].style = GRAPH_STYLE_END;
    graph_redraw(ctx);
    const int error = graph_draw_sketch_table(ctx, table);
    graph_redraw(ctx);
    return error;
}

int conics_trace_solve_loop(GraphContext& ctx, int32_t command) {
    Solve s{ctx,
            command,
            static_cast<int>(command - KEY_CMD_CONICS_SOLVE_FIRST),
            ctx.funcs->entries[0].number,
            1,
            1,
            ConicPoint{},
            BcdNumber{},
            0,
            0,
            false,
            0,
            CoordValEntry{}};
    fkey_back_to_level_root();
    graph_cursor_reset();
    graph_redraw(ctx);
    if (s.index == CONIC_ASYMPTOTE) {
        const int error = conics_draw_asymptotes(ctx);
        if (error != 0) {
            graph_work_reset();
            err_raise(error);
            return GRAPH_ERROR_SHOWN;
        }
    }
    for (;;) {
        s.memo = 0;
        const int answer = compute(s);
        if (answer == CONIC_NO_RESULT) return GRAPH_NOTHING;
        if (answer != CONIC_OK) {
            (void)err_box(answer, 1);
            return kBackToGraph;
        }
        int step = kShowAgain;
        while (step == kShowAgain) {
            show(s);
            GraphReadoutBand band{};
            graph_band_save(band, graph_profile(ctx));
            const bool point = point_command(s.index) && s.inside;
            if (point && graph_guide_switch == 1) {
                graph_cursor_point_draw(ctx, s.column, s.row, s.point.x, s.point.y, nullptr);
            }
            if (point) graph_cursor_show(s.column, s.row, kLineColour, command);
            int alternate = 0;
            if (graph_command_mode_check(command, ctx, &alternate, 0) != 0) {
                (void)graph_status_command_text(ctx, alternate, command);
            }
            KeyCode key = 0;
            const int kind = key_wait(&key);
            if (point) graph_cursor_hide(command);
            graph_band_restore(band);
            // The sketch menu opened: the graph screen's key loop runs its commands.
            if (graph_menu_id_test()) {
                graph_status_app_text(graph_profile(ctx));
                return GRAPH_NOTHING;
            }
            if (kind != 0) continue;
            step = key_step(s, key);
        }
        if (step != kNext) {
            graph_status_app_text(graph_profile(ctx));
            return step;
        }
    }
}
