// The analysis loop of the Conics graph screen.
#include "apps/conics/conics_solve.h"

#include <cstring>

#include "apps/conics/conics_analysis.h"
#include "apps/graph/engine/graph_coords.h"
#include "apps/graph/graph_cursor.h"
#include "apps/graph/screen/graph_readout.h"
#include "apps/graph/screen/graph_screen.h"
#include "storage/alpha.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int32_t kFirstCommand = 30248;
constexpr int kPointColour = 5;

void store(char letter, const BcdNumber& v) {
    // A real value is its number followed by a zero imaginary part.
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    (void)mcs_alpha_store(value, static_cast<uint8_t>(letter));
}

// The value's name and its variable: LENGTH "L", ECCENTRICITY "e".
void show_value(int command, const BcdNumber& v) {
    char text[48] = {};
    text[0] = command == CONIC_LENGTH ? 'L' : command == CONIC_RADIUS ? 'r' : 'e';
    text[1] = '=';
    graph_readout_value_text(v, text + 2);
    disp_fill_content_clipped(0, 174, 383, 191, COLOR_WHITE);
    text_draw_font(0, 0, 174, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, COLOR_WHITE, 0,
                   0, 0x8021, nullptr);
    store(command == CONIC_LENGTH ? 'L' : command == CONIC_RADIUS ? 'R' : 'E', v);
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

// DIRECTRIX and SYMMETRY: the line X = v or Y = v across the graph, its equation above the
// graph and v in X or Y. Answers false when the form has no such line.
bool show_line(GraphContext& ctx, int index, int code, const BcdNumber& v) {
    const bool x_form = code == 1 || code == 2 || code == 33 || code == 17 || code == 18;
    const bool vertical = index == CONIC_DIRECTRIX ? x_form : !x_form;
    char text[48] = {};
    if (index == CONIC_DIRECTRIX && code >= 17 && code <= 20) {
        polar_directrix_text(code, text);
    } else {
        text[0] = vertical ? 'X' : 'Y';
        text[1] = '=';
        graph_readout_value_text(v, text + 2);
    }
    if (vertical) {
        int32_t column = 0;
        if (graph_x_to_column(v, ctx.view, column, ctx.screen_flags) == 0) {
            disp_fill_content_clipped(column, 3, column, 189, kPointColour);
        }
    } else {
        int32_t row = 0;
        if (graph_y_to_row(ctx.view, row, v) == 0) {
            disp_fill_content_clipped(3, row, 381, row, kPointColour);
        }
    }
    text_draw_font(0, 8, 0, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, COLOR_WHITE, 0, 0,
                   0x8021, nullptr);
    store(vertical ? 'X' : 'Y', v);
    return true;
}

}  // namespace

int conics_trace_solve_loop(GraphContext& ctx, int32_t command) {
    const int index = command - kFirstCommand;
    const int code = ctx.funcs->entries[0].number;
    int k = 1;
    for (;;) {
        graph_redraw(ctx);
        int count = 1;
        if (index == CONIC_LENGTH || index == CONIC_ECCENTRICITY || index == CONIC_RADIUS ||
            index == CONIC_DIRECTRIX || index == CONIC_SYMMETRY) {
            BcdNumber v{};
            const int answer = conics_value_result(index, code, v);
            if (answer == CONIC_NO_RESULT) return GRAPH_NOTHING;
            if (answer != CONIC_OK) {
                (void)err_box(answer, 1);
                return GRAPH_EXIT;
            }
            if (index == CONIC_DIRECTRIX || index == CONIC_SYMMETRY) {
                show_line(ctx, index, code, v);
            } else {
                show_value(index, v);
            }
        } else {
            BcdNumber x{};
            BcdNumber y{};
            const int answer = conics_point_result(index, code, k, x, y, count);
            if (answer == CONIC_NO_RESULT) return GRAPH_NOTHING;
            if (answer != CONIC_OK) {
                (void)err_box(answer, 1);
                return GRAPH_EXIT;
            }
            store('X', x);
            store('Y', y);
            graph_coord_readout_xy(x, y);
            int32_t column = 0;
            int32_t row = 0;
            (void)graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
            (void)graph_y_to_row(ctx.view, row, y);
            graph_cursor_show(column, row, kPointColour, command);
        }
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_EXIT) return GRAPH_DONE;
        if (key == KEY_CTRL_QUIT) return GRAPH_QUIT;
        if (key == KEY_CTRL_AC) return GRAPH_AC;
        if (key == KEY_CTRL_RIGHT || key == KEY_CTRL_DOWN) {
            k = k >= count ? 1 : k + 1;
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_UP) {
            k = k <= 1 ? count : k - 1;
        } else if (key >= 30200) {
            return key;
        }
    }
}
