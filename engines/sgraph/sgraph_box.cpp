// The box plot of the statistical graphs (see sgraph_box.h).
#include "engines/sgraph/sgraph_box.h"

#include <algorithm>
#include <utility>

#include "base/busy.h"
#include "base/display.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/sgraph/sgraph_data.h"

namespace {

constexpr int32_t ROWS_PER_SLOT = 45;
constexpr int32_t BOX_HALF_HEIGHT = 18;
constexpr int32_t TICK_HALF_HEIGHT = 9;
constexpr int32_t MEDIAN_HALF_HEIGHT = 17;
// Columns that stand for a value beyond the left and the right edge.
constexpr int32_t FAR_LEFT = -381;
constexpr int32_t FAR_RIGHT = 765;
constexpr uint8_t INSIDE_LIGHTER = 0x01;
constexpr uint8_t INSIDE_AUTO = 0x02;

enum Five { LOW = 0, Q1 = 1, MEDIAN = 2, Q3 = 3, HIGH = 4 };

struct Column {
    int32_t at;
    uint16_t clip;  // 0, GRAPH_RANGE_RIGHT or GRAPH_RANGE_LEFT
};

int32_t far_column(const Column& c) {
    if (c.clip == GRAPH_RANGE_RIGHT) return FAR_RIGHT;
    if (c.clip == GRAPH_RANGE_LEFT) return FAR_LEFT;
    return c.at;
}

bool inside(const Column& c) {
    return c.clip == GRAPH_RANGE_IN && c.at >= GRAPH_FIRST_COLUMN && c.at <= GRAPH_LAST_COLUMN;
}

// A whisker between two columns; nothing when both lie beyond the same edge.
void whisker(GraphContext& ctx, int32_t row, const Column& a, const Column& b, uint8_t colour) {
    if (a.clip != GRAPH_RANGE_IN && a.clip == b.clip) return;
    graph_line_styled(ctx.plane, ctx.screen_flags & 0xFF, far_column(a), row, far_column(b), row,
                      GRAPH_STYLE_THIN, colour);
}

void vertical(GraphContext& ctx, int32_t column, int32_t top, int32_t bottom, uint8_t colour) {
    graph_line_styled(ctx.plane, ctx.screen_flags & 0xFF, column, top, column, bottom,
                      GRAPH_STYLE_THIN, colour);
}

// The box from Q1 to Q3: filled into the second plane, outlined in the first. false when it lies
// wholly beyond one edge. On a reversed x axis (Xmax < Xmin) Q3 stands left of Q1: the box is
// painted from the left end all the same, and the Auto halves change sides so that the half
// from Q1 to the median stays blue.
bool box_paint(GraphContext& ctx, int32_t centre, Column q1, const Column& median, Column q3,
               const StatGraphListExt& ext) {
    if (q1.clip != GRAPH_RANGE_IN && q1.clip == q3.clip) return false;
    const bool mirrored = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    if (mirrored) std::swap(q1, q3);
    const uint8_t left_half = mirrored ? uint8_t{COLOR_YELLOW} : uint8_t{COLOR_BLUE};
    const uint8_t right_half = mirrored ? uint8_t{COLOR_BLUE} : uint8_t{COLOR_YELLOW};
    const uint32_t area = ctx.screen_flags & 0xFF;
    const int32_t top = centre - BOX_HALF_HEIGHT;
    const int32_t bottom = centre + BOX_HALF_HEIGHT;
    const int32_t left = far_column(q1);
    const int32_t right = far_column(q3);
    const int32_t m = far_column(median);
    const uint8_t flags = ext.style[4] & 0x0F;
    const uint8_t inside_colour = ext.style[3] >> 4;
    const bool lighter = (flags & INSIDE_LIGHTER) != 0;
    const bool halves = (flags & INSIDE_AUTO) != 0;
    const int32_t from = std::max(left, GRAPH_FIRST_COLUMN);
    const int32_t to = std::min(right, GRAPH_LAST_COLUMN);
    for (int32_t c = from; c <= to; ++c) {
        uint8_t colour = inside_colour;
        if (halves) {
            if (c == m) continue;  // the median column is left for its line
            colour = c < m ? left_half : right_half;
        }
        for (int32_t r = top; r <= bottom; ++r) {
            if (lighter && (c & 1) != (r & 1)) continue;
            graph_plane_set_pixel(r, c, ctx.plane, GRAPH_PIXEL_SECOND, area, colour);
        }
    }
    const uint8_t outline = ext.style[2] & 0x0F;
    graph_line_styled(ctx.plane, area, left, top, right, top, GRAPH_STYLE_THIN, outline);
    graph_line_styled(ctx.plane, area, left, bottom, right, bottom, GRAPH_STYLE_THIN, outline);
    if (q1.clip == GRAPH_RANGE_IN) vertical(ctx, left, top, bottom, outline);
    if (q3.clip == GRAPH_RANGE_IN) vertical(ctx, right, top, bottom, outline);
    return true;
}

// count elements of the slot's summary from element first: 0, 25 for a complex one, else 4.
int read_summary(int slot, uint32_t first, BcdNumber* out, int count) {
    for (int i = 0; i < count; ++i) {
        const uint16_t code = stat_list_element_read(first + static_cast<uint32_t>(i), out[i],
                                                     sgraph_slot_list(slot, 0));
        if (code == CALC_ERR_COMPLEX_IN_LIST) return code;
        if (code != 0) return CALC_ERR_MEMORY;
    }
    return 0;
}

}  // namespace

int sgraph_box_draw(const BcdNumber* five, GraphContext& ctx, int slot,
                    const StatGraphListExt& ext) {
    Column c[5] = {};
    for (int i = 0; i < 5; ++i) {
        c[i].clip = graph_x_to_column_wide(five[i], ctx.view, c[i].at, ctx.screen_flags);
        if (c[i].clip != GRAPH_RANGE_IN && c[i].clip != GRAPH_RANGE_LEFT &&
            c[i].clip != GRAPH_RANGE_RIGHT) {
            return CALC_ERR_MATH;
        }
    }
    const int32_t centre = ROWS_PER_SLOT * slot;
    const uint8_t whisker_colour = ext.style[2] >> 4;
    whisker(ctx, centre, c[LOW], c[Q1], whisker_colour);
    whisker(ctx, centre, c[Q3], c[HIGH], whisker_colour);
    for (int end : {int{LOW}, int{HIGH}}) {
        if (inside(c[end])) {
            vertical(ctx, c[end].at, centre - TICK_HALF_HEIGHT, centre + TICK_HALF_HEIGHT,
                     whisker_colour);
        }
    }
    if (box_paint(ctx, centre, c[Q1], c[MEDIAN], c[Q3], ext) && inside(c[MEDIAN])) {
        vertical(ctx, c[MEDIAN].at, centre - MEDIAN_HALF_HEIGHT, centre + MEDIAN_HALF_HEIGHT,
                 ext.style[2] & 0x0F);
    }
    graph_display_flush();
    return 0;
}

int sgraph_medbox_draw(GraphContext& ctx, int slot, const StatGraphListExt& ext) {
    BcdNumber five[5] = {};
    if (const int code = read_summary(slot, 1, five, 5)) return code;
    return sgraph_box_draw(five, ctx, slot, ext);
}

int sgraph_modbox_draw(GraphContext& ctx, int slot, const StatGraphListExt& ext) {
    BcdNumber five[5] = {};
    if (const int code = read_summary(slot, 2, five, 5)) return code;
    if (const int code = sgraph_box_draw(five, ctx, slot, ext)) return code;
    const uint8_t colour = ext.style[3] & 0x0F;
    const int32_t row = ROWS_PER_SLOT * slot;
    const auto mark = [&](const BcdNumber& x) {
        int32_t column = 0;
        if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN) return;
        graph_plot_mark(GRAPH_MARK_HOLLOW, ctx.plane, column, row, GRAPH_PIXEL_FIRST,
                        ctx.screen_flags & 0xFF, colour);
    };
    (void)busy_arm_break();
    // Side 0: minX (element 1) and the list below the lower fence; side 1: maxX and the other.
    for (int side = 0; side < 2; ++side) {
        if (sgraph_modbox_has_outliers(slot, side) == 0) continue;
        BcdNumber end{};
        if (const int code = read_summary(slot, side == 0 ? 1 : 7, &end, 1)) return code;
        mark(end);
        const int32_t list = sgraph_slot_list(slot, side + 1);
        const int32_t n = stat_list_size(list);
        for (int32_t i = 1; i <= n; ++i) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            BcdNumber x{};
            if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), x, list)) {
                return code;
            }
            mark(x);
        }
    }
    graph_display_flush();
    return 0;
}
