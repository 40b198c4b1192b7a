// Guide lines, cursor step, digit placement, screen centre and the command permission tests.
#include "engines/graph/screen/graph_cursor_rules.h"

#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"

// Holds the yes/no rules that the cursor loops of the graph screens consult, and the small drawing
// and placement work they share. The rules combine the command code with the application profile,
// the graph kind and the split flag. Guide lines pass from graph_cursor_point_draw, which finds
// the range flags of the point and the axes, through guide_span, which picks the stretch, to
// dotted, which writes pixels. The switch below links the two sides: graph_redraw_after_command
// sets it, and the guide tests read it unless the caller forces them.
uint8_t graph_guide_switch = 1;

namespace {

bool split(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
}

// The application and graph-mode part of the guide-line rule.
bool app_allows_guides(const GraphProfile& profile) {
    if (!profile.draws_guides) return false;
    // The calculation screen and programs draw no guide lines over a recursion graph.
    return recur_graph_mode_active(profile) == 0;
}

bool tangent_or_normal(int32_t command) {
    return command == 356 || command == 357 || command == KEY_CMD_TANGENT ||
           command == KEY_CMD_NORMAL;
}

// One dotted span of a guide line: every third pixel of first..last (both included).
void dotted(bool horizontal, int32_t fixed, int32_t first, int32_t last, uint8_t* plane) {
    // The dots sit on multiples of 3 of the screen position, not at distances from the point, so
    // spans drawn from different points along the same line fall on the same pixels. An empty span
    // (first above last) draws nothing: a point at 100 with the axis at 103 gives 105..101.
    for (int32_t i = first; i <= last; ++i) {
        if (i % 3 != 0) continue;
        const int32_t column = horizontal ? i : fixed;
        const int32_t row = horizontal ? fixed : i;
        // Spans come from cursor and axis positions with offsets added, so they can start outside
        // the plane; without this test the byte index below could leave the buffer.
        if (column < 0 || column >= GRAPH_PLANE_WIDTH || row < 0 || row >= GRAPH_PLANE_HEIGHT) {
            continue;
        }
        if (plane == nullptr) {
            disp_vram_put(column, row + DISP_STATUS_ROWS, RGB565_BLACK);
        } else {
            // Two pixels share a byte, the even column in the high half. Clearing one half sets
            // that pixel to colour 0 and keeps its neighbour: column 7 lies in byte 3 of the row,
            // where 0x5A becomes 0x50.
            uint8_t& byte = plane[row * GRAPH_PLANE_ROW_BYTES + column / 2];
            byte = (column % 2 == 0) ? static_cast<uint8_t>(byte & 0x0F)
                                     : static_cast<uint8_t>(byte & 0xF0);
        }
    }
}

// The span from the point toward the axis along one direction. `point` and `axis` are the
// positions with their range flags; `before`/`after` are the flags of "less than the first" and
// "beyond the last" (left/right, or above/below), `first`..`last` the area's limits.
void guide_span(bool horizontal, int32_t fixed, int32_t point, uint16_t point_flags, int32_t axis,
                uint16_t axis_flags, uint16_t before, uint16_t after, int32_t first, int32_t last,
                uint8_t* plane) {
    // Point inside the area: the span starts 5 pixels out, just beyond a 9 x 9 marker, which
    // reaches 4 pixels from its centre, and stops short of the axis itself. Point 100 and axis 192
    // give 105..190, dotted at 105, 108 and so on to 189. With the axis out of range the span runs
    // to the edge on the axis side.
    if (point_flags == 0) {
        if (axis_flags == 0) {
            if (point < axis) {
                dotted(horizontal, fixed, point + 5, axis - 2, plane);
            } else {
                dotted(horizontal, fixed, axis + 1, point - 5, plane);
            }
        } else if (axis_flags == after) {
            dotted(horizontal, fixed, point + 4, last - 1, plane);
        } else if (axis_flags == before) {
            dotted(horizontal, fixed, first, point - 5, plane);
        }
    } else if (point_flags == after) {
        // Point beyond the last position: the line enters from that edge and ends at the axis, or
        // crosses the whole area when the axis lies off the opposite side. When both lie off the
        // same side nothing is drawn, since no part of the line between them is in view.
        if (axis_flags == 0) dotted(horizontal, fixed, axis + 1, last - 1, plane);
        if (axis_flags == before) dotted(horizontal, fixed, first, last - 1, plane);
    } else if (point_flags == before) {
        if (axis_flags == 0) dotted(horizontal, fixed, first, axis - 2, plane);
        if (axis_flags == after) dotted(horizontal, fixed, first, last - 1, plane);
    }
}

}  // namespace

int graph_solve_guides_allowed(int32_t menu_command, int32_t command, const GraphContext& ctx,
                               int forced) {
    if (!graph_profile(ctx).solve_points) return 0;
    // Forcing bypasses only the user's switch; the profile, command and graph kind tests still
    // apply.
    if (forced == 0 && graph_guide_switch == 0) return 0;
    if (command == KEY_CMD_SOLVE_INTEGRAL || menu_command == 0 ||
        (menu_command >= KEY_CMD_SOLVE_INTEGRAL_ROOT &&
         menu_command <= KEY_CMD_SOLVE_INTEGRAL_MIXED)) {
        return 0;
    }
    return graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE ? 0 : 1;
}

int graph_guides_allowed(int forced, int kind, const GraphProfile& profile) {
    if (forced == 0 && graph_guide_switch == 0) return 0;
    if (kind == GRAPH_KIND_GRAPH_TABLE) return 0;
    return app_allows_guides(profile) ? 1 : 0;
}

// Does not look at the guide-line switch, so turning the guides off leaves this answer unchanged.
int graph_trace_coord_allowed(const GraphContext& ctx, int32_t command) {
    if (!app_allows_guides(graph_profile(ctx))) return 0;
    return command == KEY_CMD_TRACE && !split(ctx) && (ctx.settings & GRAPH_SET_DERIVATIVE) != 0;
}

// Refusals that hold for an application come first, then those of the graph kind. *out is written
// only when a solving command meets the graph beside the table, and is otherwise left as it was,
// so the caller must set it beforehand; null is accepted.
int graph_command_mode_check(int32_t command, const GraphContext& ctx, int* out, int done) {
    const GraphProfile& profile = graph_profile(ctx);
    const bool calc = profile.program_screen;
    if (command == KEY_CMD_TRACE && (calc || profile.recursion_graphs)) return 0;
    if (calc && command != 300 && command != KEY_CMD_FIRST && command != KEY_CMD_ZOOM_IN &&
        command != KEY_CMD_ZOOM_OUT && command != KEY_CMD_ZOOM_INTEGER) {
        return 0;
    }
    if (command >= KEY_CMD_SOLVE_INTEGRAL_ROOT && command <= KEY_CMD_SOLVE_INTEGRAL_MIXED &&
        done != 0)
        return 0;
    // A range test: it relies on the solving commands having consecutive codes from the first to
    // the last named here.
    const bool solving = command >= KEY_CMD_SOLVE_ROOT && command <= KEY_CMD_X_CAL;
    switch (graph_context_kind(ctx)) {
        case GRAPH_KIND_DUAL:
            return command == KEY_CMD_TRACE || solving ? 0 : 1;
        case GRAPH_KIND_GRAPH_TABLE:
            // The command is still accepted here; the flag only tells the caller about the
            // combination.
            if (solving && out != nullptr) *out = 1;
            return 1;
        case GRAPH_KIND_TABLE_GRAPH:
            return command == KEY_CMD_TRACE ? 0 : 1;
        default:
            return 1;
    }
}

int graph_command_allowed(int32_t command, const GraphContext& ctx) {
    const int kind = graph_context_kind(ctx);
    if (kind != GRAPH_KIND_GRAPH_TABLE && kind != GRAPH_KIND_TABLE_GRAPH) return 1;
    const bool untitled = command == 301 || (command >= 355 && command <= 357) ||
                          (command >= KEY_CMD_TANGENT && command <= KEY_CMD_FLINE);
    return untitled ? 0 : 1;
}

int graph_coord_store_allowed(int32_t command, const GraphContext& ctx) {
    const GraphProfile& profile = graph_profile(ctx);
    if (!profile.stores_coordinates) return 0;
    // Tangent and Normal count as trace here, so on a split screen the three are refused together.
    // Under any rule set other than the two tested below, the profile's own flag alone decides.
    const bool split_trace = (tangent_or_normal(command) || command == KEY_CMD_TRACE) && split(ctx);
    if (profile.coord_rules == GraphCoordRules::Graph) {
        if (command == 302 || command == 346 || split_trace) return 0;
    } else if (profile.coord_rules == GraphCoordRules::NoSplitTrace) {
        if (split_trace) return 0;
    }
    return 1;
}

int graph_coord_toggle_allowed(int32_t command, const GraphContext& ctx) {
    // Unlike the store test, this refuses Tangent and Normal under every rule set, split screen or
    // not.
    if (tangent_or_normal(command)) return 0;
    const bool split_trace = command == KEY_CMD_TRACE && split(ctx);
    const GraphCoordRules rules = graph_profile(ctx).coord_rules;
    if (rules == GraphCoordRules::Graph) {
        if (split_trace || graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) return 0;
    } else if (rules == GraphCoordRules::NoSplitTrace) {
        if (split_trace) return 0;
    }
    return 1;
}

int graph_is_tangent_normal(int32_t command) {
    return tangent_or_normal(command) ? 1 : 0;
}

int32_t graph_cursor_step(int repeat, int picture) {
    // Only the value 1 counts as auto-repeat; any other value gives the single step of 3.
    if (repeat != 1) return 3;
    return picture != 0 ? 9 : 6;
}

void graph_cursor_point_draw(const GraphContext& ctx, int32_t column, int32_t row,
                             const BcdNumber& x, const BcdNumber& y, uint8_t* plane) {
    const BcdNumber zero = gnum_int(0);
    int32_t point_column = 0;
    int32_t point_row = 0;
    int32_t axis_column = 0;
    int32_t axis_row = 0;
    // Of the point's conversion only the range flags are used; its drawn position is the cursor's
    // column and row. For the axes both flags and positions matter, and they are the conversions
    // of x = 0 and y = 0.
    const uint16_t point_column_flags =
        graph_x_to_column(x, ctx.view, point_column, ctx.screen_flags);
    const uint16_t point_row_flags = graph_y_to_row(ctx.view, point_row, y);
    const uint16_t axis_column_flags =
        graph_x_to_column(zero, ctx.view, axis_column, ctx.screen_flags);
    const uint16_t axis_row_flags = graph_y_to_row(ctx.view, axis_row, zero);
    const int32_t last_column = split(ctx) ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    // In the right half of a split screen the drawn columns lie 192 further right.
    const int32_t shift = (ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? GRAPH_SPLIT_SHIFT : 0;
    if (point_row_flags == 0) {
        // The cursor column arrives already shifted for the right half, while the axis column and
        // the area limits do not, so the shift is added to those alone. An axis at column 96 of
        // its half is compared as 288. Rows need no shift.
        guide_span(true, row, column, point_column_flags, axis_column + shift, axis_column_flags,
                   GRAPH_RANGE_LEFT, GRAPH_RANGE_RIGHT, GRAPH_FIRST_COLUMN + shift,
                   last_column + shift, plane);
    }
    if (point_column_flags == 0) {
        guide_span(false, column, row, point_row_flags, axis_row, axis_row_flags, GRAPH_RANGE_ABOVE,
                   GRAPH_RANGE_BELOW, GRAPH_FIRST_ROW, GRAPH_LAST_ROW, plane);
    }
    // Pixels put straight into display memory must be reported as changed; drawing into a plane
    // leaves the display untouched.
    if (plane == nullptr) disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, GRAPH_PLANE_HEIGHT);
}

int graph_digit_position(int ch, int32_t command, GraphPointPos& pos, uint32_t flags) {
    if (ch < '1' || ch > '9') return 0;
    // Key 1 is bottom left and 9 top right, as on the keypad: '6' gives d = 5, column index 2 and
    // row index 1, so the point (312, 96), or (156, 96) on a split screen. Any other character
    // returns 0 and leaves pos unchanged.
    int d = ch - '1';  // 0..8: column d % 3, row d / 3 from the bottom
    int column_index = d % 3;
    int row_index = d / 3;
    if (command == KEY_CMD_VERTICAL) row_index = 1;       // Vertical: the middle row
    if (command == KEY_CMD_HORIZONTAL) column_index = 1;  // Horizontal: the middle column
    static constexpr int32_t COLUMNS[3] = {72, 192, 312};
    static constexpr int32_t ROWS[3] = {156, 96, 36};
    pos.column = COLUMNS[column_index];
    if ((flags & GRAPH_SCREEN_SPLIT) != 0) pos.column /= 2;
    pos.row = ROWS[row_index];
    pos.hidden = 0;
    return 1;
}

void graph_planes_shift(uint8_t* planes, int32_t key) {
    // 12 bytes are 24 pixels at two pixels a byte; a whole number of bytes lets the shift work
    // without splitting pixel pairs.
    constexpr int32_t SHIFT_BYTES = 12;
    for (int plane = 0; plane < 2; ++plane) {
        for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
            uint8_t* line = planes + plane * GRAPH_PLANE_BYTES + row * GRAPH_PLANE_ROW_BYTES;
            if (key == KEY_CTRL_RIGHT) {
                // Source and target overlap, hence memmove. The fill must come after the move,
                // because the bytes it overwrites are still part of the source. Working row by row
                // keeps pixels from running into the neighbouring row.
                std::memmove(line, line + SHIFT_BYTES, GRAPH_PLANE_ROW_BYTES - SHIFT_BYTES);
                std::memset(line + GRAPH_PLANE_ROW_BYTES - SHIFT_BYTES, 0xFF, SHIFT_BYTES);
            } else {
                std::memmove(line + SHIFT_BYTES, line, GRAPH_PLANE_ROW_BYTES - SHIFT_BYTES);
                std::memset(line, 0xFF, SHIFT_BYTES);
            }
        }
    }
}

void graph_view_centre(GraphContext& ctx) {
    // The result goes into a field of the same view that supplies the conversion, so the row
    // conversion below already receives the view with its new ext_xmin.
    graph_column_to_x(ctx.view.ext_xmin, split(ctx) ? 96 : 192, ctx.view, ctx.screen_flags);
    graph_row_to_y(ctx.view.ext_ymin, 96, ctx.view);
}

bool graph_menu_id_test() {
    constexpr int16_t kLabelCls = 635;
    const int32_t id = fkey_current_menu();
    if (id < FKEY_SHIFT_FIRST || id > FKEY_SHIFT_LAST) return false;
    FkeyMenu menu{};
    // The label is looked at only when the menu could be fetched; a failed fetch answers false.
    return fkey_get_menu_items(id, &menu) != 0 && menu.items[0].label == kLabelCls;
}

void graph_redraw_after_command(GraphContext& ctx, const BcdNumber& x, const BcdNumber& y,
                                int32_t column, int32_t row, int readout, int32_t key, int index) {
    // Beside the table the call ends before the switch is touched, so the keys do not change it
    // there.
    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) return;
    // The switch is set before the redraw so that guide tests made from here on see the new state.
    // The cursor position serves only the guide lines; the readout takes its values from x and y.
    graph_guide_switch = key == KEY_CTRL_SHIFT_UP ? 1 : 0;
    if (graph_guide_switch != 0) graph_cursor_point_draw(ctx, column, row, x, y, nullptr);
    graph_redraw(ctx);
    graph_labels_redraw(ctx, index, -1);
    if (readout != 0) graph_coord_readout_axes(ctx, x, y);
}
