// The sketch tools of the graph analysis: points, lines, text, pen and full lines drawn into the
// sketch layer with a free cursor.
#include "apps/datalogger/screens/dlog_sketch.h"

#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs one sketch tool at a time as a modal key loop over a free cursor. On entry the visible
// graphs and the overlay layer are merged once into a shared background; each pass then rebuilds
// the composite from that background and the sketch, shows it, and draws the pointer or guide line
// straight onto the display, so neither of these enters a layer. Keys move the cursor kept in the
// analysis state or change the sketch layer, which holds the lasting result. Clearing the sketch
// is answered at once, without the loop.
constexpr int32_t kMaxX = 377;
constexpr int32_t kMaxY = 189;
constexpr int32_t kTextRight = 381;
constexpr int32_t kTextLastRow = 184;
constexpr int kWhite = 7;

// Filled by dlog_sketch on entry and only read by compose afterwards. A graph changed while a tool
// runs would not show, because the merge is not repeated inside the loop.
DlogLayer background;

bool allowed_text_char(KeyCode k) {
    return k == ' ' || k == '"' || k == '.' || k == '[' || k == ']' || k == '{' || k == '}' ||
           k == '+' || k == 0x99 || k == 0xA9 || k == 0xB9 || k == 0xCD || k == 0xCE ||
           (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z');
}

// The 13 x 24 arrow pointer with its tip at (x + 1, y + 1).
void pointer(int32_t x, int32_t y, int colour) {
    const uint16_t ink = disp_palette_color(colour);
    for (int32_t r = 0; r < 12; ++r) {
        // Row r holds columns 0 to r, at most nine, so the shape widens downward: row 5 has ink at
        // columns 0 and 5 with white between, while row 11 is ink in all nine columns.
        for (int32_t c = 0; c <= r && c < 9; ++c) {
            const int32_t px = x + 1 + c;
            const int32_t py = y + 1 + r;
            const bool edge = c == 0 || c == r || r == 11;
            if (px < 0 || px >= DLOG_LAYER_WIDTH || py < 0 || py >= DLOG_LAYER_HEIGHT) continue;
            disp_vram_put(px, py + 24, edge ? ink : RGB565_WHITE);
        }
    }
}

void compose(DlogLayer& composite, const DlogLayer& sketch) {
    std::memcpy(composite.bytes, background.bytes, sizeof composite.bytes);
    dlog_layer_overlay(composite, sketch);
}

// Readouts of the cursor: the time at its column and the value at its row.
int readouts(const DlogSetupRecord& setup, const DlogHeaders& headers, DlogAnalysisState& state) {
    const int g =
        state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
    const DlogSampleHeader& h = headers.graph[g];
    BcdNumber t{};
    const int code = dlog_column_time(setup, g, state.cursor_x, t, h, 0);
    if (code != 0) return code;
    const uint8_t submode = state.submode;
    // The time readout is drawn with submode 0 and the caller's submode is put back right after,
    // so the tool leaves the analysis mode as it found it.
    state.submode = 0;
    dlog_readout_time(state, t, 0, h, setup.graph_source[g]);
    state.submode = submode;
    // Turns the cursor's row back into a raw sample value: rows count downward, so the row is
    // subtracted from the layer height together with the graph's offset and the shift, then
    // divided by the scale. The 64-bit product keeps the multiplication by DLOG_SCALE_UNIT from
    // overflowing before the division.
    const int32_t raw = static_cast<int32_t>(
        int64_t{DLOG_LAYER_HEIGHT - dlog_yoffset(setup, g) - dlog_yshift(setup) - state.cursor_y} *
        DLOG_SCALE_UNIT / dlog_yscale(setup, g));
    BcdNumber v{};
    dlog_raw_to_value(raw, h, v);
    if (number_is_error(v)) return gnum_error_code(v);
    dlog_readout_value(h, v);
    return 0;
}

}  // namespace

int32_t dlog_sketch_text(int32_t x, uint32_t code, int32_t y, DlogLayer& layer, int colour) {
    if (y > kTextLastRow) return x;
    uint8_t text[32] = {};
    // A code above 0xFF is a two-byte token, high byte first: 0xE64B gives E6 4B 00, while 0x41
    // gives 41 00 00. The last zero ends the string in both cases.
    const uint8_t token[3] = {static_cast<uint8_t>(code > 0xFF ? code >> 8 : code),
                              static_cast<uint8_t>(code > 0xFF ? code & 0xFF : 0), 0};
    tok_string_to_text(text, token, 4);
    for (const uint8_t* p = text; *p != 0;) {
        const bool two = str_is_lead_byte(*p) != 0 && p[1] != 0;
        const uint32_t c = two ? (uint32_t{p[0]} << 8) | p[1] : p[0];
        int32_t width = 0;
        (void)font_glyph_minimini(c, &width);
        // A glyph without a usable width is counted as 4 pixels. The character must end by column
        // 381: at x 378 a width of 3 still fits, a width of 4 stops the text.
        if (width <= 0) width = 4;
        if (x + width > kTextRight) break;
        const TextFontArgs args{&layer, x, y, nullptr, colour};
        x = text_draw_font_char(&args, c, 0, -1);
        p += two ? 2 : 1;
        if (*p == ' ') break;  // the token text's trailing blank is not drawn
    }
    return x < kTextRight ? x : kTextRight;
}

int dlog_sketch(DlogSetupRecord& setup, DlogLayer (&layers)[DLOG_LAYER_COUNT], int code,
                const DlogHeaders& headers, DlogAnalysisState& state) {
    DlogLayer& sketch = layers[DLOG_LAYER_SKETCH];
    if (code == DLOG_SKETCH_CLS) {
        state.function_graph = 0;
        dlog_layer_clear(sketch);
        return 0;
    }
    // The two keep objects are declared before the level is opened, so their destructors run after
    // the code at leave has closed it. Keep that order when adding a way out.
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(0, 0);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    fkey_set_bar_hidden(1);
    state.cursor_x = DLOG_HOME_X;
    state.cursor_y = DLOG_HOME_Y;
    const int pen = system_state.sketch_colour & 0x0F;
    dlog_layer_clear(background);
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        if (setup.graph_hidden[g] != 1) dlog_layer_overlay(background, layers[g]);
    }
    dlog_layer_overlay(background, layers[DLOG_LAYER_OVERLAY]);
    bool redraw = true;
    bool first_set = false;
    int32_t first_x = 0;
    int32_t first_y = 0;
    bool pen_down = false;
    int result = DLOG_SKETCH_EXIT;
    for (;;) {
        DlogLayer& composite = layers[DLOG_LAYER_COMPOSITE];
        compose(composite, sketch);
        dlog_layer_show(composite);
        // redraw does not decide whether the picture is rebuilt, which happens in every pass. It
        // only keeps the status text for one pass after a character or EXE; a plain cursor move
        // clears it.
        if (!redraw) status_clear_text(1);
        redraw = false;
        if (code == DLOG_SKETCH_FLINE && first_set) {
            // The line leaves its start point out: the first point is set on its own.
            dlog_layer_set_pixel(first_y, pen, &composite, first_x);
            dlog_layer_line_full(composite, first_x, first_y, state.cursor_x, state.cursor_y, pen);
            dlog_layer_show(composite);
        }
        // These two tools show the line itself as the cursor, written to the display 24 rows below
        // its layer row, and skip the time and value readouts.
        if (code == DLOG_SKETCH_VERTICAL || code == DLOG_SKETCH_HORIZONTAL) {
            const uint16_t ink = disp_palette_color(pen);
            for (int32_t i = 0;
                 i < (code == DLOG_SKETCH_VERTICAL ? DLOG_LAYER_HEIGHT : DLOG_LAYER_WIDTH); ++i) {
                if (code == DLOG_SKETCH_VERTICAL) {
                    disp_vram_put(state.cursor_x, i + 24, ink);
                } else {
                    disp_vram_put(i, state.cursor_y + 24, ink);
                }
            }
        } else {
            pointer(state.cursor_x, state.cursor_y, pen);
            const int r = readouts(setup, headers, state);
            if (r != 0) {
                (void)err_raise(r);
                result = DLOG_SKETCH_QUIT;
                break;
            }
        }
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        if (is_char) {
            if (code == DLOG_SKETCH_TEXT && allowed_text_char(key)) {
                // Two blank cells clear the place of the new character.
                for (const int32_t x : {state.cursor_x, state.cursor_x + 3}) {
                    const TextFontArgs blank{&sketch, x, state.cursor_y, nullptr, pen};
                    (void)text_draw_font_char(&blank, ' ', 0, -1);
                }
                state.cursor_x = dlog_sketch_text(state.cursor_x, static_cast<uint32_t>(key),
                                                  state.cursor_y, sketch, pen);
            }
            redraw = true;
            continue;
        }
        bool moved = false;
        switch (key) {
            case KEY_CTRL_EXIT:
                // With a start point set, EXIT only drops that point and the tool goes on; a
                // second EXIT leaves it.
                if (code == DLOG_SKETCH_FLINE && first_set) {
                    first_set = false;
                    redraw = true;
                    break;
                }
                result = DLOG_SKETCH_EXIT;
                goto leave;
            case KEY_CTRL_QUIT:
                result = DLOG_SKETCH_QUIT;
                goto leave;
            case KEY_CTRL_EXE:
                redraw = true;
                if (code == DLOG_SKETCH_PLOT_ON) {
                    dlog_layer_set_pixel(state.cursor_y, pen, &sketch, state.cursor_x);
                } else if (code == DLOG_SKETCH_PLOT_OFF) {
                    dlog_layer_set_pixel(state.cursor_y, kWhite, &sketch, state.cursor_x);
                } else if (code == DLOG_SKETCH_PLOT_CHANGE) {
                    // The choice looks at the sketch layer alone: a graph pixel under the cursor
                    // does not count, so where the sketch is white the first EXE sets the pen
                    // colour and the next one turns it white again.
                    const int c = dlog_layer_pixel(sketch, state.cursor_x, state.cursor_y);
                    dlog_layer_set_pixel(state.cursor_y, c == kWhite ? pen : kWhite, &sketch,
                                         state.cursor_x);
                } else if (code == DLOG_SKETCH_FLINE) {
                    if (!first_set) {
                        first_set = true;
                        first_x = state.cursor_x;
                        first_y = state.cursor_y;
                    } else {
                        dlog_layer_line_full(sketch, first_x, first_y, state.cursor_x,
                                             state.cursor_y, pen);
                        first_set = false;
                    }
                } else if (code == DLOG_SKETCH_PEN) {
                    // EXE only lowers or lifts the pen; the pixels are set by the moves, at the
                    // position reached.
                    pen_down = !pen_down;
                } else if (code == DLOG_SKETCH_VERTICAL) {
                    // The line routine leaves its start point out, so starting at -1 makes row 0
                    // the first one drawn.
                    dlog_layer_line_full(sketch, state.cursor_x, -1, state.cursor_x,
                                         DLOG_LAYER_HEIGHT - 1, pen);
                } else if (code == DLOG_SKETCH_HORIZONTAL) {
                    dlog_layer_line_full(sketch, -1, state.cursor_y, DLOG_LAYER_WIDTH - 1,
                                         state.cursor_y, pen);
                }
                break;
            case KEY_CTRL_UP:
                if (code != DLOG_SKETCH_VERTICAL && state.cursor_y > 0) --state.cursor_y;
                moved = true;
                break;
            case KEY_CTRL_DOWN:
                if (code != DLOG_SKETCH_VERTICAL && state.cursor_y < kMaxY) ++state.cursor_y;
                moved = true;
                break;
            case KEY_CTRL_LEFT:
                if (code != DLOG_SKETCH_HORIZONTAL && state.cursor_x > 0) --state.cursor_x;
                moved = true;
                break;
            case KEY_CTRL_RIGHT:
                if (code != DLOG_SKETCH_HORIZONTAL && state.cursor_x < kMaxX) ++state.cursor_x;
                moved = true;
                break;
            default:
                break;
        }
        if (moved && code == DLOG_SKETCH_PEN && pen_down) {
            dlog_layer_set_pixel(state.cursor_y, pen, &sketch, state.cursor_x);
            redraw = true;
        }
    }
leave:
    fkey_set_bar_hidden(0);
    fkey_close_level();
    return result;
}
