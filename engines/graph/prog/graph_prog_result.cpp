// The result display of the program's graph screen: the value that Graph ∫, Graph Y=P(, Q(, R(
// or a DrawDist command left in "COMOBCD", or the point and the equation of the line that Tangent
// or Normal drew, shown over the graph until a key ends it (see graph_prog.h).
#include <array>
#include <cstring>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "eval/format_number.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"

namespace {

constexpr int32_t MSG_PROB_P = 3386;  // "P(t)=", then "Q(t)=" and "R(t)="
constexpr int32_t MSG_DIST_P = 3389;  // "P="
constexpr int32_t MSG_Z_LOW = 1420;
constexpr int32_t MSG_T_LOW = 1421;
constexpr int32_t MSG_LOWER = 1422;
constexpr int32_t MSG_Z_UP = 1423;
constexpr int32_t MSG_T_UP = 1424;
constexpr int32_t MSG_UPPER = 1425;
constexpr int32_t TEXT_SIZE = 40;
// The keys besides the commands that end the display.
constexpr int32_t ENDING_KEYS[] = {
    KEY_CTRL_EXIT,        KEY_CTRL_EXE,          KEY_CTRL_AC,
    KEY_CTRL_QUIT,        KEY_CTRL_VWINDOW,      KEY_CTRL_SETUP,
    KEY_CTRL_GRAPH_TABLE, KEY_CMD_PICTURE_STORE, KEY_CMD_PICTURE_RECALL};

struct Label {
    char text[MSG_TEXT_SIZE];
};

Label message(int32_t n) {
    Label label{};
    if (msg_copy_text(reinterpret_cast<uint8_t*>(label.text), n) == nullptr) label.text[0] = 0;
    return label;
}

// P(t)=, Q(t)= or R(t)= and the probability as a result is written.
void probability_readout(uint8_t mode, const BcdNumber& p) {
    CalcValue v{};
    std::memcpy(v.bytes, p.bytes, sizeof p.bytes);
    std::array<char, TEXT_SIZE> text{};
    const char* s = fmt_value_text(v, text, FMT_OPTION_PLAIN);
    while (*s == ' ') ++s;
    const Label label = message(MSG_PROB_P + (mode - GRAPH_PROG_MODE_PROB_FIRST));
    graph_readout_text_at(0, GRAPH_READOUT_LOWER_ROW, label.text, s);
}

// P= and the probability; the bounds in the distribution's variable above.
void distribution_readout(uint8_t mode, const BcdNumber values[3]) {
    const int kind = mode - GRAPH_PROG_MODE_DIST_FIRST;
    char text[TEXT_SIZE] = {};
    graph_readout_value_text(values[0], text);
    graph_readout_text_at(0, GRAPH_READOUT_LOWER_ROW, message(MSG_DIST_P).text, text);
    graph_readout_short_text(values[1], text);
    const int32_t low = kind == 0 ? MSG_Z_LOW : kind == 1 ? MSG_T_LOW : MSG_LOWER;
    graph_readout_text_at(0, GRAPH_READOUT_UPPER_ROW, message(low).text, text);
    graph_readout_short_text(values[2], text);
    const int32_t up = kind == 0 ? MSG_Z_UP : kind == 1 ? MSG_T_UP : MSG_UPPER;
    graph_readout_text_at(GRAPH_READOUT_RIGHT_X, GRAPH_READOUT_UPPER_ROW, message(up).text, text);
}

// The point of the Tangent or Normal line read as the graph's form reads it (the parameter and r
// besides it for r= and parametric graphs), and the line's equation above; the line's numbers
// become the sketch line again.
void line_readout(BcdNumber values[GRAPH_COMOBCD_SLOTS]) {
    uint8_t state[GRAPH_TANGENT_BYTES] = {};
    uint16_t type = GRAPH_F_OF_X;
    if (graph_tangent_read(state) == 0) {
        std::memcpy(&type, state + GRAPH_PROG_TANGENT_TYPE_AT, sizeof type);
    }
    graph_sketch_line = {values[4], values[5]};
    GraphReadout record{};
    record.type = type;
    record.px = &values[0];
    record.py = &values[1];
    if ((type & GRAPH_F_OF_X) == 0) {
        record.pt = &values[2];
        record.pr = &values[3];
    }
    if ((type & (GRAPH_F_OF_X | GRAPH_F_OF_Y)) != 0) {
        record.kind = 1;
    } else {
        record.kind = (type & GRAPH_F_PARAM_T) != 0 ? 3 : 2;
    }
    record.deriv = 1;  // the equation goes with the point
    // No "T=" of a parametric point: the upper line holds the equation.
    graph_line_equation_readout(values[4], values[5], record, 0);
}

bool ends_display(int32_t key, bool arrows) {
    for (int32_t k : ENDING_KEYS) {
        if (k == key) return true;
    }
    if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_UP ||
        key == KEY_CTRL_DOWN) {
        return arrows;
    }
    return key < KEY_CTRL_FIRST || key >= KEY_CMD_FIRST;
}

}  // namespace

int32_t graph_prog_result_display(GraphContext& ctx) {
    graph_redraw(ctx);
    BcdNumber values[GRAPH_COMOBCD_SLOTS] = {};
    for (int k = 0; k < GRAPH_COMOBCD_SLOTS; ++k) (void)graph_comobcd_read(k, values[k]);
    const uint8_t mode = graph_grpmode_read();
    const bool distribution =
        mode >= GRAPH_PROG_MODE_DIST_FIRST && mode <= GRAPH_PROG_MODE_DIST_LAST;
    if (mode == GRAPH_PROG_MODE_INTEGRAL) {
        gsolve_integral_readout(values[0], nullptr, values[1], values[2], 0, 1);
    } else if (mode >= GRAPH_PROG_MODE_PROB_FIRST && mode <= GRAPH_PROG_MODE_PROB_LAST) {
        probability_readout(mode, values[0]);
    } else if (distribution) {
        distribution_readout(mode, values);
    } else if (mode == GRAPH_PROG_MODE_TANGENT || mode == GRAPH_PROG_MODE_NORMAL) {
        line_readout(values);
    }
    // The label of the graph the result belongs to (the newest command).
    if (ctx.funcs != nullptr && ctx.funcs->entries[0].style != GRAPH_STYLE_END) {
        graph_labels_redraw(ctx, 0, -1);
    }
    graph_display_flush();
    // The readouts lie over the function-key bar: the bar is drawn only when another menu opens
    // (SHIFT), and the readouts come back after each key.
    GraphReadoutBand band{};
    int32_t bar_menu = fkey_current_menu();
    for (;;) {
        graph_band_save(band, graph_profile(ctx));
        const int32_t menu = fkey_current_menu();
        if (menu != bar_menu && menu != FKEY_STACK_END) fkey_draw_bar();
        bar_menu = menu;
        KeyCode code = 0;
        const int kind = key_wait(&code);
        graph_band_restore(band);
        graph_display_flush();
        if (kind == 1) continue;  // characters do nothing here
        if (ends_display(code, !distribution)) return code;
    }
}
