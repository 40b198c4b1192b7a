// Grid, axes, ticks, axis names and scale numbers drawn into a plane.
#include "engines/graph/engine/graph_axes.h"

#include <array>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"
#include "sysui/busy_indicator.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Both values go to the text-measuring calls as the font. Axis names and the origin letter are
// measured in the mini font, scale numbers in the minimini font, so a width test has to use the
// same font as the plane_text call it protects.
constexpr uint32_t FONT_MINI = 0x200;
constexpr uint32_t FONT_MINIMINI = 0x300;
// The lists are declared one entry longer than this maximum, and list_push stops one entry short
// of it, so the closing zero entry always has a place.
constexpr int32_t X_LABELS_MAX = 384;
constexpr int32_t Y_LABELS_MAX = 192;
constexpr int32_t Y_LABEL_START = 192;  // "no previous row"

BcdNumber unop(const BcdNumber& x, NumOp op) {
    BcdNumber out{};
    number_unop(out, op, x);
    return out;
}

// The first multiple of the scale inside the view (Intg is the floor).
BcdNumber first_multiple(const BcdNumber& low, const BcdNumber& scale, bool reversed) {
    // An error quotient is handed back as the result instead of being rounded into a number that
    // looks valid.
    BcdNumber q = gnum_div(low, scale);
    if (number_is_error(q)) return q;
    // A quotient without a fraction is already a multiple and is kept. Otherwise the rounding goes
    // into the view: low -6.3 with scale 1 gives -6.3 + 1 = -5.3, floor -6. In a reversed window
    // the values fall from low, so the floor alone is right: 6.3 gives 6.
    if (!gnum_is_zero(unop(q, NUMOP_FRAC))) {
        q = reversed ? unop(q, NUMOP_INTG) : unop(gnum_add(q, gnum_int(1)), NUMOP_INTG);
    }
    return gnum_clean(gnum_mul(q, scale));
}

// |a / b| > limit; false when the quotient is an error value.
bool too_dense(const BcdNumber& range, const BcdNumber& scale, int32_t limit) {
    // Range 12.6 with scale 0.5 gives 25.2, which is over a limit of 25. An error quotient counts
    // as not dense, so the caller must test for a zero or error scale itself before it draws a
    // grid.
    const BcdNumber n = gnum_abs(gnum_div(range, scale));
    if (number_is_error(n)) return false;
    return gnum_gt(n, gnum_int(limit));
}

// The multiples of a scale that a loop over the grid or the ticks walks, from the first one
// inside the view: at most one a column (or row) of the graph area, and never the same value
// twice. A window whose scale is below the precision of its position, or a damaged one, cannot
// keep a loop going.
class ScaleSteps {
  public:
    // positions is the most values the walk may hand out. The loops normally end sooner, at the
    // first value whose conversion to a column or row answers nonzero.
    ScaleSteps(const BcdNumber& first, const BcdNumber& step, int32_t positions)
        : value_(first), step_(step), left_(positions) {}
    const BcdNumber& value() const { return value_; }
    bool more() const { return left_ > 0; }
    // If the step is so small beside the value that the sum rounds back to the same number, the
    // walk ends at once; otherwise it would draw the same place again until the count ran out.
    void advance() {
        const BcdNumber next = gnum_clean(gnum_add(value_, step_));
        left_ = gnum_eq(next, value_) ? 0 : left_ - 1;
        value_ = next;
    }

  private:
    BcdNumber value_;
    BcdNumber step_;
    int32_t left_;
};

// Counted for the full width even when the screen is split. This is only an upper limit for
// ScaleSteps, so a half screen needs no count of its own.
constexpr int32_t COLUMNS = GRAPH_LAST_COLUMN - GRAPH_FIRST_COLUMN + 1;
constexpr int32_t ROWS = GRAPH_LAST_ROW - GRAPH_FIRST_ROW + 1;

// The break check of every grid point, grid line and tick. Zurevoz Azod redraws its axes layer
// whenever its picture screen is put together again, and there no busy indicator is shown: its
// drawing checks AC/ON without one.
bool must_stop(bool shows_busy) {
    // True means that the user has asked to stop. The drawing loops then return 1 straight away
    // and leave in the plane what has been drawn so far.
    return (shows_busy ? busy_tick_check_break() : busy_check_break_unseen()) != 0;
}

// Text drawn into the plane: a halo of colour 7 around the ink, then the ink in colour 0.
void plane_text(uint8_t* plane, int32_t x, int32_t y, const uint8_t* text, bool mini) {
    auto* image = reinterpret_cast<CodeImage4*>(plane);
    static constexpr int32_t around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                             {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    const uint16_t white = disp_palette_color(7);
    const uint16_t black = disp_palette_color(0);
    // The order matters: the eight shifted passes lay down the halo and the ninth, unshifted, puts
    // the ink on top. With the ink first, the halo of neighbouring strokes would cover it.
    for (int pass = 0; pass < 9; ++pass) {
        // The text calls take the position by address, so each pass works it out again from x and
        // y and does not depend on what the previous call left there.
        int32_t px = x + (pass < 8 ? around[pass][0] : 0);
        int32_t py = y + (pass < 8 ? around[pass][1] : 0);
        const uint16_t ink = pass < 8 ? white : black;
        // The two text calls take their coordinates in opposite order: mini wants x first,
        // minimini wants y first.
        if (mini) {
            (void)text_draw_mini(&px, &py, text, SMALL_TRANSPARENT, -1, ink, white, 1, image);
        } else {
            (void)text_draw_minimini(&py, &px, text, SMALL_TRANSPARENT, -1, ink, white, 1, image);
        }
    }
}

// A zero or negative measurement becomes 0, so the callers can use the result in position sums
// without a check.
int32_t width_of(const uint8_t* text, uint32_t font) {
    const int32_t w = text_width(text, font);
    return w > 0 ? w : 0;
}

// The 6-character cell of a value without its leading blanks.
void scale_text(const BcdNumber& v, uint8_t (&out)[12]) {
    CalcValue value{};
    // Only the number's bytes are copied. The rest of the value stays zero from its
    // initialisation.
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    std::array<char, FMT_CELL_SIZE> cell{};
    const char* s = fmt_value_cell6(value, cell);
    while (*s == ' ') ++s;
    size_t n = std::strlen(s);
    // Keeps at most 11 bytes, so that the closing zero fits in the 12-byte label text.
    if (n > sizeof out - 1) n = sizeof out - 1;
    std::memcpy(out, s, n);
    out[n] = 0;
}

// Used to keep the number 0 out of the label lists, since it would stand where the axes cross.
bool is_zero_text(const uint8_t* text) {
    return text[0] == '0' && text[1] == 0;
}

// Appends a label and closes the list again with position 0, which is how every reader finds the
// end. A real label must therefore never have position 0. When the list is full, further labels
// are dropped silently.
void list_push(GraphScaleLabel* list, int32_t& count, int32_t max, int32_t position,
               const uint8_t (&text)[12]) {
    if (count >= max - 1) return;
    list[count].position = position;
    std::memcpy(list[count].text, text, sizeof text);
    ++count;
    list[count].position = 0;
}

// Keeps at most two labels: the first one that passes `first_ok` scanning forwards while
// `forward_go` holds, and the first one that passes `last_ok` scanning backwards.
template <typename FwdGo, typename FwdOk, typename BackGo, typename BackOk>
void keep_two(GraphScaleLabel* list, int32_t count, FwdGo forward_go, FwdOk first_ok,
              BackGo back_go, BackOk last_ok) {
    // The scan ends at the first label for which forward_go fails, so labels beyond the axis are
    // not considered even when nothing before it was suitable; a then stays -1.
    int32_t a = -1;
    for (int32_t i = 0; i < count && forward_go(list[i]); ++i) {
        if (first_ok(list[i])) {
            a = i;
            break;
        }
    }
    int32_t b = -1;
    for (int32_t i = count - 1; i >= 0 && back_go(list[i]); --i) {
        // The label already kept by the forward scan is passed over, so a lone suitable label is
        // not listed twice.
        if (i != a && last_ok(list[i])) {
            b = i;
            break;
        }
    }
    // Starts zeroed with one entry more than can be kept. The copy below runs up to and including
    // n, so the entry after the last kept label closes the shortened list. With nothing kept,
    // list[0] becomes the end.
    GraphScaleLabel kept[3]{};
    int32_t n = 0;
    if (a >= 0) kept[n++] = list[a];
    if (b >= 0) kept[n++] = list[b];
    for (int32_t i = 0; i <= n; ++i) list[i] = kept[i];
}

// Where the axes lie and how to draw them, for one call of graph_draw_axes_grid. That function
// fills in the rows, columns and flags while it draws the axes; draw_names and the label helpers
// read them afterwards, so they must not be called earlier.
struct Axes {
    GraphContext& ctx;
    uint8_t* plane;
    uint32_t flags;  // with GRAPH_SCREEN_NO_DISPLAY
    bool split, right, shows_busy;
    int32_t R = 0, C = 0, C_raw = 0;  // x-axis row, y-axis column (plane column in a right half)
    // 0 when the zero of that direction is inside the view, otherwise the range code of the
    // conversion. The matching R or C has then been moved to an edge, or to 0 for a code that
    // names no side.
    uint16_t row_flag = 0, column_flag = 0;
    bool x_visible = false, y_visible = false;
    int32_t left_bound() const { return right ? 195 : 3; }
    int32_t right_bound() const { return split && !right ? 189 : 381; }
};

// Chooses among three layouts: both axes in view (origin letter and both names), both off towards
// the lower left (names in the two corners), and the remaining cases, where the names are drawn
// only for some combinations.
void draw_names(Axes& a, const uint8_t* hname, const uint8_t* vname) {
    const bool both_in = a.row_flag == 0 && a.column_flag == 0;
    const int32_t wh = width_of(hname, FONT_MINI);
    const int32_t wv = width_of(vname, FONT_MINI);
    const int32_t R = a.R;
    const int32_t C = a.C;
    if (both_in) {
        static const uint8_t origin[] = "O";
        const int32_t wo = width_of(origin, FONT_MINI);
        // In a right half the letter is left out when it would begin left of column 195 and so
        // reach into the other half. With a width of 6 it needs C of at least 204.
        if (!a.right || C - wo - 3 >= 195) plane_text(a.plane, C - wo - 3, R + 4, origin, true);
    } else if (a.row_flag == GRAPH_RANGE_BELOW && a.column_flag == GRAPH_RANGE_LEFT) {
        const int32_t hx = (a.split && !a.right ? 191 : 383) - wh;
        plane_text(a.plane, hx, 172, hname, true);
        plane_text(a.plane, a.right ? 198 : 6, -2, vname, true);
        return;
    } else {
        // With one axis out of view, a split screen still names the axes if either is inside. A
        // full screen does so only when the y axis is inside or off to the left.
        const bool draws = a.split ? (a.row_flag == 0 || a.column_flag == 0)
                                   : (a.column_flag == 0 || a.column_flag == GRAPH_RANGE_LEFT);
        if (!draws) return;
    }
    // The horizontal name.
    const int32_t hy = a.row_flag == 0 ? R - 18 : R - 17;
    int32_t hx = 0;
    // In a left half the name ends at column 191 and is dropped when the y axis is too close: with
    // a width of 6 it is drawn up to C = 181.
    if (a.split && !a.right) {
        if (C + wh + 5 > 192) return;
        hx = 191 - wh;
    } else {
        // The name normally ends at column 383. If the y axis is so far right that it would get in
        // the way, the name starts 4 columns after the axis instead. Full screen, width 6: the
        // limit is 373, so C 192 gives x 377 and C 375 gives x 379.
        const int32_t limit = a.right ? 380 - wh : 379 - wh;
        hx = C < limit ? 383 - wh : C + 4;
    }
    if (!(C >= hx && C <= hx + wh)) plane_text(a.plane, hx, hy, hname, true);
    // The vertical name.
    const int32_t vx = a.column_flag == 0 ? C + 4 : C + 3;
    const int32_t vy = R <= 22 ? R - 22 : -2;
    if (!a.split && (a.ctx.screen_flags & GRAPH_SCREEN_BAND) != 0 &&
        (a.ctx.screen_flags & GRAPH_SCREEN_BAND_RIGHT) != 0) {
        if (a.column_flag != GRAPH_RANGE_LEFT) return;
        // The name is left out when it would lie across column 15, beginning before it and ending
        // after it. The test uses the column from before it was moved to the edge.
        if (a.C_raw + 5 < 15 && a.C_raw + wv + 5 > 15) return;
    }
    plane_text(a.plane, vx, vy, vname, true);
}

void draw_x_labels(Axes& a, const GraphScaleLabel* list, int32_t text_row) {
    graph_draw_x_scale_labels(list, text_row, a.plane, a.flags, a.C, a.column_flag,
                              graph_profile(a.ctx));
}

void draw_y_labels(Axes& a, const GraphScaleLabel* list, int32_t column) {
    graph_draw_y_scale_labels(list, column, a.plane, a.R, a.flags, a.row_flag, a.column_flag,
                              graph_profile(a.ctx));
}

// The columns a half or the whole screen gives the labels.
int32_t labels_left(uint32_t flags) {
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    return split && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? 195 : 3;
}
int32_t labels_right(uint32_t flags) {
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    return split && (flags & GRAPH_SCREEN_RIGHT_HALF) == 0 ? 189 : 381;
}
bool right_half(uint32_t flags) {
    return (flags & GRAPH_SCREEN_SPLIT) != 0 && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0;
}
// Relies on the closing entry with position 0, so the list must have been built by list_push or
// started zeroed.
int32_t label_count(const GraphScaleLabel* list) {
    int32_t n = 0;
    while (list[n].position != 0) ++n;
    return n;
}

// A statistical graph without a y variable (normal probability plot, histogram, box plots,
// normal distribution, broken line) among the first four records, drawn.
bool one_variable_type(uint16_t draw, uint16_t type) {
    return draw == 1 && type >= 3 && type <= 8;
}
constexpr int STAT_NAME_RECORDS = 4;  // the fifth record is not looked at

// A one-variable statistical graph is drawn (the conditions of the application that draws it).
bool one_variable_graph_drawn(const GraphContext& ctx) {
    const GraphProfile& profile = graph_profile(ctx);
    if (profile.stat_records == GraphStatRecords::Sheet) {
        StatGraphRecord records[SHEET_STAT_GRAPHS]{};
        // Records that cannot be read count as no graph drawn, so the y axis keeps its name.
        if (sheet_sg_cnd_read(nullptr, records) != 0) return false;
        for (int i = 0; i < STAT_NAME_RECORDS; ++i) {
            if (one_variable_type(records[i].draw, records[i].graph_type)) return true;
        }
        return false;
    }
    // Past this point only the statistics application itself goes on, or a program screen that has
    // a stored background, which may hold such a graph.
    if (profile.stat_records != GraphStatRecords::Statistics &&
        !(profile.program_screen && (graph_background.flags & GRAPH_BG_PRESENT) != 0)) {
        return false;
    }
    if (ctx.dist_graph != 0) return true;
    // Drawing the axes never creates the conditions: without them nothing is drawn.
    uint8_t records[STATGRAPH_BYTES] = {};
    if (item_statgraph_cond_peek(records) != 0) return false;
    for (int i = 0; i < STAT_NAME_RECORDS; ++i) {
        uint16_t draw = 0;
        uint16_t type = 0;
        // Each record begins with two 16-bit words, the draw switch and the graph type. They are
        // copied out because a byte buffer gives no guarantee of alignment for a direct 16-bit
        // read.
        std::memcpy(&draw, records + i * STATGRAPH_RECORD_BYTES, sizeof draw);
        std::memcpy(&type, records + i * STATGRAPH_RECORD_BYTES + 2, sizeof type);
        if (one_variable_type(draw, type)) return true;
    }
    return false;
}

// The names of the two axes: "x" and "y"; a graph against time in Zurevoz Azod
// "t" with "y" or "x"; "x" alone under a one-variable statistical graph.
void axis_names(const GraphContext& ctx, bool pictplot, uint8_t (&hname)[2], uint8_t (&vname)[2]) {
    // Only the first character is written. The closing zero of each name comes from the caller,
    // which passes zeroed arrays.
    hname[0] = 'x';
    vname[0] = 'y';
    if (pictplot) {
        if (ctx.time_axis == GRAPH_TIME_AXIS_Y || ctx.time_axis == GRAPH_TIME_AXIS_X) {
            hname[0] = 't';
            vname[0] = ctx.time_axis == GRAPH_TIME_AXIS_Y ? 'y' : 'x';
        }
        return;
    }
    if (one_variable_graph_drawn(ctx)) vname[0] = 0;
}

}  // namespace

// Picks a scale that divides the range into about 2 to 18 steps, starting from its power of ten.
// Range 12.6: power 10, lead 1.26 is below 2, so the scale is 1. Range 20: lead exactly 2, so 5.
// Range 62: stays 10. Zero and error ranges come back as they are.
BcdNumber graph_nice_scale(const BcdNumber& range) {
    const BcdNumber r = gnum_abs(range);
    if (number_is_error(r) || gnum_is_zero(r)) return r;
    BcdNumber s = unop(gnum_int(gnum_exponent(r)), NUMOP_POW10);
    const BcdNumber m = gnum_div(r, s);
    if (gnum_lt(m, gnum_int(2))) {
        s = gnum_div(s, gnum_int(10));
    } else if (gnum_eq(m, gnum_int(2))) {
        s = gnum_div(s, gnum_int(2));
    }
    // Only leads from 1.8 up to 2 get here with 18 steps or more. Range 19 has scale 1 and 19
    // steps, so the scale becomes 2.
    if (gnum_ge(gnum_div(r, s), gnum_int(18))) s = gnum_mul(s, gnum_int(2));
    return gnum_clean(s);
}

// Works from the stored V-Window, not from the limits in ctx.view, and puts the new scales into
// both. The view is changed before the write, so it already holds them when the write fails and
// its code is returned.
int graph_auto_scales(GraphContext& ctx) {
    VWindow w{};
    int code = graph_vwin_read(w);
    if (code != 0) return code;
    const BcdNumber xs = graph_nice_scale(gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]));
    const BcdNumber ys = graph_nice_scale(gnum_sub(w.value[VWIN_YMAX], w.value[VWIN_YMIN]));
    ctx.view.xscl = xs;
    ctx.view.yscl = ys;
    w.value[VWIN_XSCL] = xs;
    w.value[VWIN_YSCL] = ys;
    return graph_vwin_write(w);
}

// Both columns are label centres, and only the new label's width is used. With a text 12 wide,
// centres at 100 and 116 are 16 apart and fail, since 17 are needed. A previous of 0 means that
// there is no label before this one.
bool graph_label_gap_ok(int32_t column, const uint8_t* text, int32_t previous) {
    if (previous == 0) return true;
    return column - previous >= width_of(text, FONT_MINIMINI) + 5;
}

int32_t graph_scale_labels_max_width(const GraphScaleLabel* list) {
    int32_t widest = 0;
    for (int32_t i = 0; list[i].position != 0; ++i) {
        int32_t w = 0;
        for (const uint8_t* p = list[i].text; *p != 0; ++p) {
            const uint8_t ch[2] = {*p, 0};
            const int32_t cw = text_char_width(ch, FONT_MINIMINI);
            // Characters are measured one by one, and one without a positive width counts as 8, so
            // an unknown character makes the label wider and never narrower.
            w += cw > 0 ? cw : 8;
        }
        if (w > widest) widest = w;
    }
    return widest;
}

// Draws grid, axes, names, ticks and numbers in that order, later parts over earlier ones. Answers
// 0 when done, 1 when the user broke off, or the error code of the automatic scales. Numbers are
// only collected while the ticks are drawn and go in last, after thinning.
int graph_draw_axes_grid(GraphContext& ctx, int grid_mode, int axes_mode, uint32_t flags) {
    const GraphProfile& profile = graph_profile(ctx);
    const bool pictplot = profile.picture_in_second_plane;
    // Axis names and the plane.
    uint8_t hname[2] = {};
    uint8_t vname[2] = {};
    axis_names(ctx, pictplot, hname, vname);
    uint8_t* plane = ctx.plane;
    if (pictplot) {
        plane = ctx.plane + GRAPH_PLANE_BYTES;
    } else if (profile.axes_over_background && (graph_background.flags & GRAPH_BG_PRESENT) != 0) {
        plane = graph_background_plane;
    }

    // The fields are filled by position, so this list must keep the order in which Axes declares
    // them.
    Axes a{ctx,
           plane,
           flags | GRAPH_SCREEN_NO_DISPLAY,
           (flags & GRAPH_SCREEN_SPLIT) != 0,
           (flags & GRAPH_SCREEN_SPLIT) != 0 && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0,
           !pictplot};
    const GraphView& v = ctx.view;
    const bool x_rev = (flags & GRAPH_SCREEN_X_REVERSED) != 0;
    const bool y_rev = (flags & GRAPH_SCREEN_Y_REVERSED) != 0;
    const BcdNumber xstep = x_rev ? gnum_negate(v.xscl) : v.xscl;
    const BcdNumber ystep = y_rev ? gnum_negate(v.yscl) : v.yscl;
    // In a split screen a column covers a different width of x, so the half-screen dot is what the
    // scale must be compared with.
    const BcdNumber xdot = a.split ? v.xdot_half : v.xdot;

    if (a.shows_busy && busy_state.shown_frame == 0) busy_draw_first_frame();
    (void)busy_arm_break();
    if (ctx.screen_state[4] == 1) {
        const int code = graph_auto_scales(ctx);
        if (code != 0) return code;
    }
    const int32_t last_column = a.split ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    // A zero or error scale switches off the grid altogether, but the ticks and numbers of its own
    // axis only.
    const bool xscl_zero = gnum_is_zero(v.xscl) || number_is_error(v.xscl);
    const bool yscl_zero = gnum_is_zero(v.yscl) || number_is_error(v.yscl);
    const BcdNumber x0 = xscl_zero ? v.xmin : first_multiple(v.xmin, v.xscl, x_rev);
    const BcdNumber y0 = yscl_zero ? v.ymin : first_multiple(v.ymin, v.yscl, y_rev);
    // A scale no larger than one dot would put a tick on every column. Such ticks are drawn as
    // solid lines instead of being walked one by one. With a dot of 0.1 and a scale of 0.05 this
    // is the case.
    const bool x_merge = !xscl_zero && gnum_le(gnum_abs(v.xscl), gnum_abs(xdot));
    const bool y_merge = !yscl_zero && gnum_le(gnum_abs(v.yscl), gnum_abs(v.ydot));

    // Grid.
    const bool dense = too_dense(gnum_sub(v.xmax, v.xmin), v.xscl, 25) ||
                       too_dense(gnum_sub(v.ymax, v.ymin), v.yscl, 13);
    if (grid_mode != 0 && !dense && !xscl_zero && !yscl_zero) {
        int32_t column = 0;
        int32_t row = 0;
        if ((grid_mode & GRAPH_GRID_DOTS) != 0 && !x_merge && !y_merge) {
            for (ScaleSteps x(x0, xstep, COLUMNS);
                 x.more() && graph_x_to_column(x.value(), v, column, flags) == 0; x.advance()) {
                for (ScaleSteps y(y0, ystep, ROWS);
                     y.more() && graph_y_to_row(v, row, y.value()) == 0; y.advance()) {
                    graph_plane_plot_dot3(column, row, plane, a.flags, GRAPH_GRID_COLOUR);
                    if (must_stop(a.shows_busy)) return 1;
                }
            }
        } else {
            const bool lines = (grid_mode & GRAPH_GRID_LINES) != 0;
            // Dots that are a row or less apart run together into vertical lines, which is why
            // y_merge asks for the lines at the x multiples and x_merge, below, for those at the y
            // multiples.
            if (lines || y_merge) {
                for (ScaleSteps x(x0, xstep, COLUMNS);
                     x.more() && graph_x_to_column(x.value(), v, column, flags) == 0; x.advance()) {
                    graph_line_styled(plane, a.flags, column, GRAPH_FIRST_ROW, column,
                                      GRAPH_LAST_ROW, GRAPH_STYLE_THIN, GRAPH_GRID_COLOUR);
                    if (must_stop(a.shows_busy)) return 1;
                }
            }
            if (lines || x_merge) {
                for (ScaleSteps y(y0, ystep, ROWS);
                     y.more() && graph_y_to_row(v, row, y.value()) == 0; y.advance()) {
                    graph_line_styled(plane, a.flags, GRAPH_FIRST_COLUMN, row, last_column, row,
                                      GRAPH_STYLE_THIN, GRAPH_GRID_COLOUR);
                    if (must_stop(a.shows_busy)) return 1;
                }
            }
        }
    }

    // Axes.
    const bool label_on = (ctx.settings & GRAPH_SET_LABEL) != 0;
    // With the axes off but labels on, the work goes on: the names need the axis positions found
    // below, though no axis line is drawn.
    if (axes_mode == GRAPH_AXES_OFF && !label_on) return 0;
    const uint8_t axis_style = profile.axis_style;
    a.row_flag = graph_y_to_row(v, a.R, gnum_int(0));
    if (a.row_flag == 0) {
        if (axes_mode != GRAPH_AXES_OFF) {
            graph_line_styled(plane, a.flags, GRAPH_FIRST_COLUMN, a.R, last_column, a.R, axis_style,
                              GRAPH_AXES_COLOUR);
        }
        a.x_visible = true;
    } else if (a.row_flag == GRAPH_RANGE_ABOVE) {
        // An axis outside the view is moved to the nearest edge, where its ticks are still drawn.
        // x_visible stays false, so it gets no numbers.
        a.R = GRAPH_FIRST_ROW;
    } else if (a.row_flag == GRAPH_RANGE_BELOW) {
        a.R = GRAPH_LAST_ROW;
    } else {
        a.R = 0;
    }
    int32_t C = 0;
    a.column_flag = graph_x_to_column(gnum_int(0), v, C, flags);
    a.C_raw = C;
    uint32_t tick_flags_y = a.flags;
    if (a.column_flag == 0) {
        if (axes_mode != GRAPH_AXES_OFF) {
            graph_line_styled(plane, a.flags, C, GRAPH_FIRST_ROW, C, GRAPH_LAST_ROW, axis_style,
                              GRAPH_AXES_COLOUR);
        }
        a.y_visible = true;
    } else if (a.column_flag == GRAPH_RANGE_RIGHT) {
        C = last_column;
    } else if (a.column_flag == GRAPH_RANGE_LEFT) {
        C = GRAPH_FIRST_COLUMN;
    } else {
        C = 0;
    }
    // When the y axis lies beyond either side of a full screen, its ticks sit in the edge column
    // and are drawn without the band flag. Everything else keeps the flag.
    if (!a.split && (a.column_flag == GRAPH_RANGE_RIGHT || a.column_flag == GRAPH_RANGE_LEFT)) {
        tick_flags_y &= ~GRAPH_SCREEN_BAND;
    }
    const int32_t C_local = C;  // for the primitives, which add the right-half shift
    // Text and label helpers work in plane columns and get the shifted value. Passing C_local to
    // them would put the labels of a right half into the left one.
    a.C = a.right ? C + GRAPH_SPLIT_SHIFT : C;
    if (label_on) draw_names(a, hname, vname);
    if (axes_mode == GRAPH_AXES_OFF) return 0;

    // The numbers need Scale both in the caller's mode and in the setup itself.
    const bool scale = axes_mode == GRAPH_AXES_SCALE && graph_axes_setting() == GRAPH_AXES_SCALE;
    const int32_t R = a.R;
    // Starts zeroed, so a list to which nothing is added is already a valid empty one for the
    // thinning and drawing calls.
    GraphScaleLabel xs[X_LABELS_MAX + 1]{};
    GraphScaleLabel ys[Y_LABELS_MAX + 1]{};
    int32_t nx = 0;
    int32_t ny = 0;
    bool x_crowded = false;
    bool y_crowded = false;
    bool y_left = false;

    // x ticks and numbers.
    if (!xscl_zero) {
        // Ticks point up from the axis, except at the top edge, where there is no room. They begin
        // next to a visible axis line, or on the edge row itself when the axis is out of view: R
        // 96 gives rows 95, 94, 93 and R 2 gives 3, 4, 5.
        const bool low = R <= 3;
        const int32_t sign = low ? 1 : -1;
        const int32_t first = a.row_flag == 0 ? R + sign : R;
        if (x_merge) {
            for (int32_t k = 0; k < 3; ++k) {
                graph_line_styled(plane, a.flags, GRAPH_FIRST_COLUMN, first + sign * k, last_column,
                                  first + sign * k, GRAPH_STYLE_THIN, GRAPH_AXES_COLOUR);
            }
            // With merged ticks only the two ends of the view are numbered, and they are drawn
            // here because the general drawing at the end leaves merged axes out.
            if (scale && a.x_visible && R > 3) {
                uint8_t lo[12];
                uint8_t hi[12];
                scale_text(v.xmin, lo);
                scale_text(v.xmax, hi);
                const int32_t wl = width_of(lo, FONT_MINIMINI);
                const int32_t wr = width_of(hi, FONT_MINIMINI);
                const int32_t base = a.right ? 198 : 6;
                const int32_t end = a.split && !a.right ? 187 : 379;
                // List positions are centres, so half the width is added at the left end and taken
                // off at the right. The first text then begins at base and the second ends at
                // about end.
                list_push(xs, nx, X_LABELS_MAX, wl / 2 + base, lo);
                list_push(xs, nx, X_LABELS_MAX, end - wr / 2, hi);
                draw_x_labels(a, xs, R + 3);
            }
        } else {
            int32_t c = 0;
            int32_t previous = 0;
            for (ScaleSteps x(x0, xstep, COLUMNS);
                 x.more() && graph_x_to_column(x.value(), v, c, flags) == 0; x.advance()) {
                if (scale && a.x_visible) {
                    uint8_t text[12];
                    scale_text(x.value(), text);
                    const int32_t at = a.right ? c + GRAPH_SPLIT_SHIFT : c;
                    // Zero is not listed but still takes part in the spacing test, as previous is
                    // set for it too.
                    if (!is_zero_text(text)) list_push(xs, nx, X_LABELS_MAX, at, text);
                    if (!graph_label_gap_ok(at, text, previous)) x_crowded = true;
                    previous = at;
                }
                for (int32_t k = 0; k < 3; ++k) {
                    // This call takes the row first. The column is the unshifted one, because the
                    // flags carry the half.
                    graph_plane_set_pixel(first + sign * k, c, plane, GRAPH_PIXEL_FIRST, a.flags,
                                          GRAPH_AXES_COLOUR);
                }
                if (must_stop(a.shows_busy)) return 1;
            }
        }
    }

    // y ticks and numbers.
    if (!yscl_zero) {
        // With the axis at the last column the ticks point left, into the place of the numbers, so
        // y numbers are then not drawn.
        y_left = C_local >= last_column;
        const int32_t sign = y_left ? -1 : 1;
        const int32_t first = a.column_flag == 0 ? C_local + sign : C_local;
        if (y_merge) {
            for (int32_t k = 0; k < 3; ++k) {
                graph_line_styled(plane, tick_flags_y, first + sign * k, GRAPH_FIRST_ROW,
                                  first + sign * k, GRAPH_LAST_ROW, GRAPH_STYLE_THIN,
                                  GRAPH_AXES_COLOUR);
            }
            if (scale && a.y_visible && !y_left) {
                uint8_t lo[12];
                uint8_t hi[12];
                scale_text(v.ymin, lo);
                scale_text(v.ymax, hi);
                // The end values stand on fixed rows, ymin near the bottom and ymax near the top,
                // not on rows worked out from the values.
                list_push(ys, ny, Y_LABELS_MAX, 181, lo);
                list_push(ys, ny, Y_LABELS_MAX, 11, hi);
                draw_y_labels(a, ys, a.C - 1);
            }
        } else {
            int32_t r = 0;
            int32_t previous = Y_LABEL_START;
            for (ScaleSteps y(y0, ystep, ROWS); y.more() && graph_y_to_row(v, r, y.value()) == 0;
                 y.advance()) {
                if (scale && a.y_visible) {
                    uint8_t text[12];
                    scale_text(y.value(), text);
                    if (!is_zero_text(text)) list_push(ys, ny, Y_LABELS_MAX, r, text);
                    // The walk goes from ymin upwards, so rows fall and previous - r is positive.
                    // Rows 100 and 88 are only 12 apart and mark the list as crowded.
                    if (previous != Y_LABEL_START && previous - r < 13) y_crowded = true;
                    previous = r;
                }
                for (int32_t k = 0; k < 3; ++k) {
                    graph_plane_set_pixel(r, first + sign * k, plane, GRAPH_PIXEL_FIRST,
                                          tick_flags_y, GRAPH_AXES_COLOUR);
                }
                if (must_stop(a.shows_busy)) return 1;
            }
        }
    }

    if (!scale) return 0;
    // Thinning crowded labels: the outermost label on each side of the origin stays.
    const int32_t Cm = a.C - 1;
    // Thinning comes before the clash test, so that a y label which is about to be dropped cannot
    // remove an x number first.
    if (x_crowded) graph_x_scale_labels_thin(a.flags, xs, a.C, a.column_flag);
    if (y_crowded) graph_y_scale_labels_thin(ys, Cm, R, a.flags, a.row_flag);
    // Labels of the y axis that stand among the x numbers push the clashing x numbers out.
    graph_scale_labels_origin_clash(ys, xs, Cm, R + 3, R);
    if (!x_merge && R > 3) draw_x_labels(a, xs, R + 3);
    if (!y_merge && !y_left) draw_y_labels(a, ys, Cm);
    return 0;
}

// The list runs from left to right. The forward scan takes the first label that fits wholly
// between the left edge and the axis, the backward scan the last one between the axis and the
// right edge. Full screen, text 20 wide: a centre at 10 starts at 0 and is refused, one at 16
// starts at 6 and fits.
void graph_x_scale_labels_thin(uint32_t flags, GraphScaleLabel* xs, int32_t y_axis_column,
                               uint16_t column_flag) {
    const int32_t C = y_axis_column;
    const int32_t left = labels_left(flags);
    const int32_t right = labels_right(flags);
    const bool y_in = column_flag == 0;
    keep_two(
        xs, label_count(xs), [&](const GraphScaleLabel& l) { return !y_in || l.position <= C; },
        [&](const GraphScaleLabel& l) {
            const int32_t g = width_of(l.text, FONT_MINIMINI) / 2;
            // If the y axis is off to the left, no label can end before it, so that condition is
            // dropped. The backward scan does the same for an axis off to the right.
            return l.position - g >= left && l.position + g <= right &&
                   (column_flag == GRAPH_RANGE_LEFT || l.position + g < C);
        },
        [&](const GraphScaleLabel& l) { return !y_in || l.position >= C; },
        [&](const GraphScaleLabel& l) {
            const int32_t g = width_of(l.text, FONT_MINIMINI) / 2;
            return l.position - g >= left && l.position + g <= right &&
                   (column_flag == GRAPH_RANGE_RIGHT || l.position - g > C);
        });
}

void graph_y_scale_labels_thin(GraphScaleLabel* ys, int32_t label_column, int32_t x_axis_row,
                               uint32_t flags, uint16_t row_flag) {
    const int32_t Cm = label_column;
    const int32_t R = x_axis_row;
    const int32_t w = graph_scale_labels_max_width(ys);
    const int32_t L = right_half(flags) ? 195 : 3;
    // There is no room for the widest label left of the axis. The list stays as it is, since
    // graph_draw_y_scale_labels makes the same test and draws nothing.
    if (L >= Cm - w) return;
    const bool x_in = row_flag == 0;
    auto ok = [&](const GraphScaleLabel& l) {
        const int32_t h = l.position;
        const int32_t g = width_of(l.text, FONT_MINIMINI);
        // Accepts rows 8 to 184, the same range that the drawing accepts. A kept label outside it
        // would never appear, and its side of the axis would have no number.
        if (!(h - 5 > 2 && h + 5 < 190)) return false;
        if (R >= h - 5 && h + 5 >= R) return false;
        if (Cm - g > 380 && !(h + 5 < R - 16)) return false;
        return true;
    };
    // The list runs from the lowest value up: its first labels stand below the x axis.
    keep_two(
        ys, label_count(ys), [&](const GraphScaleLabel& l) { return !x_in || l.position >= R; }, ok,
        [&](const GraphScaleLabel& l) { return !x_in || l.position <= R; },
        [&](const GraphScaleLabel& l) {
            return ok(l) && Cm - width_of(l.text, FONT_MINIMINI) > L;
        });
}

void graph_scale_labels_origin_clash(GraphScaleLabel* ys, GraphScaleLabel* xs, int32_t label_column,
                                     int32_t x_labels_row, int32_t x_axis_row) {
    if (x_axis_row <= 3) return;  // no x numbers under an axis at the top edge
    const int32_t Cm = label_column;
    bool clash = false;
    for (int32_t i = 0; ys[i].position != 0;) {
        const int32_t h = ys[i].position;
        // Picks the y labels level with the row of x numbers. With the axis at row 96 and the
        // numbers at 99, these are rows 100 to 113.
        if (x_labels_row < h && h < x_axis_row + 18) {
            const int32_t wy = width_of(ys[i].text, FONT_MINIMINI);
            for (int32_t j = 0; xs[j].position != 0;) {
                const int32_t c = xs[j].position;
                const int32_t g = width_of(xs[j].text, FONT_MINIMINI) / 2;
                // The y label covers the columns from Cm - wy to Cm. An x number centred left of
                // Cm clashes when its right end passes the start of that span.
                if (c < Cm && c + g > Cm - wy) {
                    clash = true;
                    // Moves the later entries down one place, the closing one included. j is not
                    // raised, so the entry that has moved in is tested next.
                    for (int32_t k = j; xs[k].position != 0; ++k) xs[k] = xs[k + 1];
                } else {
                    ++j;
                }
            }
            if (clash) {
                // The next label moves to index i, so the loop goes round again without raising i.
                for (int32_t k = i; ys[k].position != 0; ++k) ys[k] = ys[k + 1];
                continue;
            }
        }
        ++i;
    }
}

void graph_draw_x_scale_labels(const GraphScaleLabel* xs, int32_t text_row, uint8_t* plane,
                               uint32_t flags, int32_t y_axis_column, uint16_t column_flag,
                               const GraphProfile& profile) {
    // Below this row the numbers would not fit on the screen. The row is R + 3, so an axis at row
    // 176 or lower gets none.
    if (text_row > 178) return;
    static const uint8_t origin[] = "O";
    const int32_t wo = width_of(origin, FONT_MINI);
    const int32_t C = y_axis_column;
    const bool avoid_origin = system_state.label == 0 && !profile.recursion_graphs &&
                              column_flag != GRAPH_RANGE_LEFT && column_flag != GRAPH_RANGE_RIGHT;
    for (int32_t i = 0; xs[i].position != 0; ++i) {
        const int32_t c = xs[i].position;
        const int32_t g = width_of(xs[i].text, FONT_MINIMINI) / 2;
        // Leaves out a number that would touch the origin letter or the axis. With C 192 and a
        // letter 6 wide, a text 10 wide centred at 181 ends at 186, past 184, and is skipped.
        if (avoid_origin && c + g >= C - wo - 2 && C >= c - g) continue;
        if (c - g < labels_left(flags) || c + g > labels_right(flags)) continue;
        plane_text(plane, c - g, text_row, xs[i].text, false);
    }
}

void graph_draw_y_scale_labels(const GraphScaleLabel* ys, int32_t label_column, uint8_t* plane,
                               int32_t x_axis_row, uint32_t flags, uint16_t row_flag,
                               uint16_t column_flag, const GraphProfile& profile) {
    const int32_t column = label_column;
    const int32_t R = x_axis_row;
    const int32_t w = graph_scale_labels_max_width(ys);
    // If the widest label does not fit between the edge and the axis, none is drawn, not even the
    // narrower ones.
    if (labels_left(flags) >= column - w) return;
    const bool both_in = row_flag == 0 && column_flag == 0;
    const bool origin_zone = system_state.label == 0 && !profile.recursion_graphs && both_in;
    for (int32_t i = 0; ys[i].position != 0; ++i) {
        const int32_t h = ys[i].position;
        const int32_t g = width_of(ys[i].text, FONT_MINIMINI);
        // Besides the screen edges, this skips labels within 4 rows of the x axis, which would run
        // through the text: rows 92 to 100 for an axis at row 96.
        if (h < 8 || h > 184 || (h - R < 5 && R - h < 5)) continue;
        if (origin_zone) {
            // Keeps free the rows from just above the x axis to 27 below it, where the origin
            // letter and the x numbers stand.
            if (R - 1 <= h && h <= R + 27) continue;
            if (column > 380 && !(h + 5 < R - 16)) continue;
        }
        const int32_t x = column - g;
        // A label of the right half must not begin in the left half, which ends before column 195.
        if (right_half(flags) && x <= 194) continue;
        // The list holds the row of the tick. Starting 4 rows higher centres the small text on it.
        plane_text(plane, x, h - 4, ys[i].text, false);
    }
}
