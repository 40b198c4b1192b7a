// The Pie chart (see sgraph_pie.h).
#include "engines/sgraph/sgraph_pie.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "base/display.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "eval/format_cells.h"
#include "eval/sheet/sheet_range_link.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "sysui/color_popup.h"
#include "sysui/text.h"

namespace {

// Turns one data list into percentages and paints them as a disc with a legend on the graph plane.
// sgraph_pie_prepare has to run first: it leaves the percentages in STAT10, and the drawing, the
// legend and the sector format take the number of sectors from that list. Drawing adds the
// percentages up, turns the sums into angles and hands each sector as a polygon to a row filler. A
// sector's final colour and paint are settled in one helper, so the disc and the swatches agree.
constexpr int32_t CENTRE_COLUMN = 291;
constexpr int32_t CENTRE_ROW = 102;
constexpr int32_t RADIUS = 78;
constexpr int32_t PERCENTAGES = STAT_LIST_TEMP_BASE + 10;  // STAT10
constexpr int32_t PERCENT_LIST_NUMBER = 10;
constexpr int32_t ANGLE_STEP = 5;
// Bounds the polygon buffer and the crossings of a row. A full turn in steps of 5 degrees gives 72
// + 1 arc points and the centre, 74 in all; a smaller ANGLE_STEP would need more room.
constexpr int MAX_POINTS = 80;
constexpr int32_t DEGREES = 0;  // angle unit of the geometry, whatever the setup says
constexpr uint8_t PIE_LIGHTER = 0x01;
constexpr uint8_t PIE_PER_SECTOR = 0x02;
// The legend: rows 21 pixels apart, swatch columns 3..13 and rows 5..15 of its row.
constexpr int32_t LEGEND_ROW_STEP = 21;
constexpr int LEGEND_ROWS = 9;
constexpr int32_t SWATCH_LEFT = 3;
constexpr int32_t SWATCH_RIGHT = 13;
constexpr int32_t SWATCH_TOP = 5;
constexpr int32_t SWATCH_BOTTOM = 15;
constexpr int32_t LEGEND_TEXT_ROW = 3;
constexpr int32_t LABEL_COLUMN = 15;
constexpr int32_t LABEL_FIELD = 24;
// With the sheet's category texts the label field is 72 pixels; a wider text is cut at 80.
constexpr int32_t SHEET_LABEL_FIELD = 72;
constexpr int32_t SHEET_LABEL_CUT = 80;
constexpr size_t SHEET_LABEL_BYTES = 48;
constexpr int32_t VALUE_FROM_FIELD = 129;
// The legend's value field ends VALUE_FROM_FIELD pixels after the label field, then the "%" sign.
constexpr int32_t LEGEND_FIELD_TAIL = 12;
constexpr uint32_t TEXT_STYLE = 0x8021;
// The least diameter, in pixels, of the circle inside a sector that still gets a label.
constexpr int32_t MIN_LABEL_ROOM = 15;

struct Point {
    int32_t column, row;
};

// The style bytes unpacked. With per_sector set the colour comes from the six-colour cycle and
// sector_colour is not used; with clear set the radii and the swatch frames are left out.
struct PieStyle {
    uint8_t sector_colour;
    bool per_sector;
    bool lighter;
    uint8_t border;
    bool clear;
};

PieStyle style_of(const StatGraphListExt& ext) {
    // Two settings share a byte: style[5] = 0x13 means border colour 1 (high nibble) with both the
    // per-sector and the Lighter bit set.
    return PieStyle{static_cast<uint8_t>(ext.style[4] >> 4), (ext.style[5] & PIE_PER_SECTOR) != 0,
                    (ext.style[5] & PIE_LIGHTER) != 0, static_cast<uint8_t>(ext.style[5] >> 4),
                    (ext.style[6] & 0x0F) == 1};
}

uint8_t sector_colour(const PieStyle& s, int32_t i) {
    return s.per_sector ? sgraph_six_colour(i) : s.sector_colour;
}

BcdNumber trig(NumOp op, const BcdNumber& degrees) {
    BcdNumber out{};
    number_op_int(DEGREES, out, op, degrees);
    return out;
}

int32_t rounded(const BcdNumber& v) {
    // The conversion's answer is dropped, so out starts at 0 to be defined even when nothing is
    // stored in it.
    int32_t out = 0;
    (void)graph_number_to_int(v, out);
    return out;
}

void set_pixel(GraphContext& ctx, int32_t column, int32_t row, uint8_t colour) {
    // The plane call takes the row before the column, the reverse of this helper's own order.
    graph_plane_set_pixel(row, column, ctx.plane, GRAPH_PIXEL_FIRST, ctx.screen_flags & 0xFF,
                          colour);
}

// Fills the polygon (even-odd crossings of each row), solid or as a checker with white.
void polygon_fill(GraphContext& ctx, const Point* p, int count, uint8_t colour, bool lighter) {
    // The first point is read without a test, so count must be at least 1; it must not exceed
    // MAX_POINTS either, as each edge can add one crossing to the fixed array.
    int32_t top = p[0].row;
    int32_t bottom = p[0].row;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, p[i].row);
        bottom = std::max(bottom, p[i].row);
    }
    int32_t crossings[MAX_POINTS + 2];
    for (int32_t r = top; r <= bottom; ++r) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % count];
            // A level edge has no single crossing, and its den of 0 would be a division by zero
            // below.
            if (a.row == b.row) continue;
            const int32_t lo = std::min(a.row, b.row);
            const int32_t hi = std::max(a.row, b.row);
            // An edge owns its upper end but not its lower one, so a corner where two edges meet
            // going down is counted once and the crossings stay paired. For the same reason the
            // bottom row of the polygon gets no crossings and is not painted.
            if (r < lo || r >= hi) continue;
            const int32_t num = (r - a.row) * (b.column - a.column);
            const int32_t den = b.row - a.row;
            // The crossing rounded to the nearest column.
            crossings[n++] = a.column + (2 * num + (num * den >= 0 ? den : -den)) / (2 * den);
        }
        // Edges come in polygon order, not from left to right; sorted, each pair of crossings
        // encloses one inside stretch.
        std::sort(crossings, crossings + n);
        for (int k = 0; k + 1 < n; k += 2) {
            for (int32_t c = crossings[k]; c <= crossings[k + 1]; ++c) {
                // The checker depends on the plane's own column and row, not on the sector, so
                // neighbouring Lighter sectors share one unbroken pattern.
                const bool white = lighter && (c & 1) != (r & 1);
                set_pixel(ctx, c, r, white ? uint8_t{COLOR_WHITE} : colour);
            }
        }
    }
}

// The sector from angle a to b (degrees): arc points every 5 degrees, b, then the centre.
int sector_polygon(Point* out, const BcdNumber& a, const BcdNumber& b) {
    BcdNumber k_count{};
    number_unop(k_count, NUMOP_INTG, gnum_div(gnum_sub(b, a), gnum_int(ANGLE_STEP)));
    // From 0 to 92 degrees the quotient 18.4 gives 18 + 1 = 19 points, 0 to 90. The limit keeps
    // two places free for the end point and the centre.
    const int32_t k = std::min<int32_t>(rounded(k_count) + 1, MAX_POINTS - 2);
    int n = 0;
    BcdNumber last{};
    for (int32_t i = 0; i < k; ++i) {
        last = gnum_clean(gnum_add(a, gnum_int(ANGLE_STEP * i)));
        int32_t dy = 0;
        int32_t dx = 0;
        sgraph_pie_point_at_angle(dy, RADIUS, dx, last);
        out[n++] = {CENTRE_COLUMN + dx, CENTRE_ROW + dy};
    }
    // The end angle is added only when the steps did not land on it: 0 to 90 ends on 90 by itself,
    // 0 to 92 still needs 92. Without the test a multiple of 5 would put the same point in twice.
    if (!gnum_eq(last, b)) {
        int32_t dy = 0;
        int32_t dx = 0;
        sgraph_pie_point_at_angle(dy, RADIUS, dx, b);
        out[n++] = {CENTRE_COLUMN + dx, CENTRE_ROW + dy};
    }
    // The filler joins the last point to the first, so the centre closes the sector with its two
    // radii.
    out[n++] = {CENTRE_COLUMN, CENTRE_ROW};
    return n;
}

void text_at(GraphContext& ctx, const char* text, int32_t column, int32_t row, uint8_t colour) {
    (void)graph_text_draw_wrapped(reinterpret_cast<const uint8_t*>(text), nullptr, column, row,
                                  ctx.plane, ctx.screen_flags, colour, TEXT_STYLE);
}

// The text cut to the bytes whose width stays within pixels.
void cut_to_width(char* text, int32_t pixels) {
    size_t length = std::strlen(text);
    // The width is measured again after each byte taken off the end. A text that never fits ends
    // up empty, which sector_label treats as no label.
    while (length > 0 && text_width_mini(reinterpret_cast<const uint8_t*>(text)) > pixels) {
        text[--length] = 0;
    }
}

// The label of sector i: the letter, or with sheet data the text of its category cell (empty
// when it cannot be read).
void sector_text(const StatGraphListExt& ext, int slot, int32_t i, std::span<char> out) {
    if (ext.sheet_marker != 0) {
        (void)sgraph_pie_category_text(slot, static_cast<int>(i), out);
        return;
    }
    // Sectors count from 1, so sector 1 is A and sector 3 is C.
    out[0] = static_cast<char>('A' + i - 1);
    out[1] = 0;
}

// The sector's label in the largest circle inside it, when that circle leaves room for it: a
// letter whole, a category text cut to the room.
void sector_label(GraphContext& ctx, const BcdNumber& a, const BcdNumber& b,
                  const StatGraphListExt& ext, int slot, int32_t i) {
    // h is half the sector's angle; the label's circle lies on the line that halves the sector.
    const BcdNumber h = gnum_div(gnum_sub(b, a), gnum_int(2));
    BcdNumber rho = gnum_int(RADIUS / 2);
    BcdNumber distance = rho;
    // Up to a half disc, the circle touching both radii and the rim has rho = R sin h / (1 + sin
    // h). A quarter has h = 45, so rho is about 32.3 and the circle's centre lies about 45.7 from
    // the disc's. Beyond 90 the sine falls again, to 0 for a single 100% sector, so the values of
    // h = 90, 39 and 39, are kept.
    if (!gnum_gt(h, gnum_int(90))) {
        const BcdNumber s = trig(NUMOP_SIN, h);
        rho = gnum_div(gnum_mul(gnum_int(RADIUS), s), gnum_add(gnum_int(1), s));
        distance = gnum_sub(gnum_int(RADIUS), rho);
    }
    const int32_t room = rounded(gnum_mul(gnum_int(2), rho));
    // A 3% sector has h = 5.4 and rho near 6.7, so its room of about 13 is too small for a label.
    if (room < MIN_LABEL_ROOM) return;
    char text[SHEET_LABEL_BYTES + 1] = {};
    sector_text(ext, slot, i, text);
    if (ext.sheet_marker != 0) cut_to_width(text, room - 4);
    const int32_t width = text_width_mini(reinterpret_cast<const uint8_t*>(text));
    // Catches a category text that was empty or was cut to nothing, and a letter wider than the
    // room, since letters are not cut.
    if (text[0] == 0 || width > room - 4) return;
    int32_t dy = 0;
    int32_t dx = 0;
    sgraph_pie_point_at_angle(dy, rounded(distance), dx, gnum_add(a, h));
    // The offsets move from the circle's centre to the corner where the text starts: half its
    // width and 2 more to the left, 6 up.
    text_at(ctx, text, CENTRE_COLUMN + dx - width / 2 - 2, CENTRE_ROW + dy - 6, COLOR_BLACK);
}

void swatch(GraphContext& ctx, int32_t row_index, uint8_t colour, bool lighter) {
    const int32_t top = SWATCH_TOP + LEGEND_ROW_STEP * row_index;
    // A Lighter swatch stops one column short, at 12, so what was in column 13 stays unless it is
    // painted beforehand.
    const int32_t right = lighter ? SWATCH_RIGHT - 1 : SWATCH_RIGHT;
    for (int32_t r = top; r <= top + SWATCH_BOTTOM - SWATCH_TOP; ++r) {
        for (int32_t c = SWATCH_LEFT; c <= right; ++c) {
            const bool white = lighter && (c & 1) != (r & 1);
            set_pixel(ctx, c, r, white ? uint8_t{COLOR_WHITE} : colour);
        }
    }
}

// The colour sector i is drawn in: linked, the colour of its datum and always Lighter.
uint8_t drawn_colour(const StatGraphListExt& ext, const PieStyle& s, int slot, int32_t i,
                     bool& lighter) {
    // Starts from the style's colour, so there is a value to fall back on when a lookup below
    // gives none.
    uint8_t colour = sector_colour(s, i);
    const bool link = sgraph_link_on(ext);
    if (link) {
        (void)sgraph_element_colour(sgraph_pie_linked_list(ext), static_cast<uint32_t>(i), colour);
    }
    lighter = link || s.lighter;
    if (!link) {
        // The sector's own colour and paint; the style's when they cannot be read.
        (void)sgraph_dclist_get(slot + SGRAPH_DCLIST_PIE_AREA, i, colour);
        // Only bit 0 of the stored paint counts; 1 is the checker, 0 solid.
        uint8_t paint = 0;
        if (sgraph_dclist_get(slot + SGRAPH_DCLIST_PIE_PAINT, i, paint)) lighter = (paint & 1) != 0;
    }
    return colour;
}

// The frame of the swatch of legend row row_index in the border colour.
void swatch_outline(GraphContext& ctx, int32_t row_index, uint8_t border) {
    const int32_t top = SWATCH_TOP + LEGEND_ROW_STEP * row_index;
    const int32_t bottom = SWATCH_BOTTOM + LEGEND_ROW_STEP * row_index;
    const uint32_t area = ctx.screen_flags & 0xFF;
    graph_line_styled(ctx.plane, area, SWATCH_LEFT, top, SWATCH_RIGHT, top, GRAPH_STYLE_THIN,
                      border);
    graph_line_styled(ctx.plane, area, SWATCH_RIGHT, top, SWATCH_RIGHT, bottom, GRAPH_STYLE_THIN,
                      border);
    graph_line_styled(ctx.plane, area, SWATCH_RIGHT, bottom, SWATCH_LEFT, bottom, GRAPH_STYLE_THIN,
                      border);
    graph_line_styled(ctx.plane, area, SWATCH_LEFT, bottom, SWATCH_LEFT, top, GRAPH_STYLE_THIN,
                      border);
}

}  // namespace

void sgraph_pie_legend_swatches(int first, GraphContext& ctx, int slot,
                                const StatGraphListExt& ext) {
    const PieStyle s = style_of(ext);
    const int32_t n = stat_list_size(PERCENTAGES);
    // Row k shows sector first + k, so first must be at least 1; the loop ends at the ninth row or
    // the last sector, whichever comes first.
    for (int k = 0; k < LEGEND_ROWS && first + k <= n; ++k) {
        bool lighter = false;
        const uint8_t colour = drawn_colour(ext, s, slot, first + k, lighter);
        // A Lighter swatch leaves its last column: clear it first.
        swatch(ctx, k, COLOR_WHITE, false);
        swatch(ctx, k, colour, lighter);
        // The frame runs along the swatch's outermost pixels, so it has to follow the fill, which
        // would paint over it.
        if (!s.clear) swatch_outline(ctx, k, s.border);
    }
    graph_display_flush();
}

void sgraph_pie_point_at_angle(int32_t& dy, int32_t radius, int32_t& dx, const BcdNumber& angle) {
    // Plane rows grow downward, so taking 90 off puts angle 0 at the top and makes angles grow
    // clockwise: 0 gives dx 0 and dy -radius, 90 gives dx radius and dy 0.
    const BcdNumber turned = gnum_sub(angle, gnum_int(90));
    dx = rounded(gnum_mul(gnum_int(radius), trig(NUMOP_COS, turned)));
    dy = rounded(gnum_mul(gnum_int(radius), trig(NUMOP_SIN, turned)));
}

int sgraph_pie_prepare(const StatGraphListExt& ext, int slot) {
    const int32_t data = ext.pie_data;
    const int32_t n = stat_list_size(data);
    BcdNumber total{};
    BcdNumber previous{};
    (void)busy_arm_break();
    // The first pass only checks and adds up. Data 1, 1, 2 give a total of 4, from which the
    // second pass writes 25, 25 and 50.
    for (int32_t i = 1; i <= n; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber v{};
        // An element that cannot be read counts as the one before it.
        if (stat_list_element_read(static_cast<uint32_t>(i), v, data) != 0) v = previous;
        if (gnum_is_negative(v)) return CALC_ERR_DOMAIN;
        total = gnum_clean(gnum_add(total, v));
        // An overflowing sum turns into an error number, which is caught here before it can reach
        // the division.
        if (const uint16_t code = gnum_error_code(total)) return code;
        previous = v;
    }
    // Stops an empty list and a list of zeros, and keeps the division by total below defined.
    if (!gnum_gt(total, BcdNumber{})) return CALC_ERR_INVALID_SETTING;
    if (data == PERCENT_LIST_NUMBER) return CALC_ERR_CONDITION;
    // Nothing has been written before this point, so refused data leave STAT10 as it was. A break
    // or error further down can leave it partly filled, so a chart should be drawn only after an
    // answer of 0.
    if (stat_list_create(PERCENTAGES, static_cast<uint16_t>(n)) != 0) return CALC_ERR_MEMORY;
    for (int32_t i = 1; i <= n; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber v{};
        (void)stat_list_element_read(static_cast<uint32_t>(i), v, data);
        const BcdNumber percent =
            gnum_clean(gnum_mul(gnum_clean(gnum_div(v, total)), gnum_int(100)));
        if (const uint16_t code = gnum_error_code(percent)) return code;
        if (stat_list_element_write(PERCENTAGES, static_cast<uint32_t>(i), percent) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    // Runs after all percentages are written, so an interrupted calculation does not touch the
    // user's list; pie_store 0 means no list is set.
    if (ext.pie_store != 0 &&
        item_list_copy(ITEM_LIST_CODE_STAT, PERCENT_LIST_NUMBER, ext.pie_store, 1) != 0) {
        return CALC_ERR_MEMORY;
    }
    if (ext.sheet_marker != 0) {
        // The sheet's percentages go into its "% Sto Mem" range after the range checks.
        StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
        StatGraphExt sheet[SHEET_STAT_GRAPHS] = {};
        // The slot indexes the local array, so it is tested before the records are read.
        if (slot < 0 || slot >= SHEET_STAT_GRAPHS || sheet_sg_cnd_read(sheet, records) != 0) {
            return CALC_ERR_MEMORY;
        }
        const StatGraphExt& e = sheet[slot];
        return sheet_range_pair_check(e.pie_percent_range, e.pie_data_range, e.category_range);
    }
    return 0;
}

int32_t sgraph_pie_linked_list(const StatGraphListExt& ext) {
    // A data list of 0 means none and is returned unchanged; taking 1 off would give -1. Data in
    // list 3 take their colours from list 2.
    if (ext.sheet_marker == 1 && sgraph_link_mode(ext) == SGRAPH_LINK_X && ext.pie_data != 0) {
        return ext.pie_data - 1;
    }
    return ext.pie_data;
}

int sgraph_pie_colour_lists_ready(int slot, const StatGraphListExt& ext, int32_t n) {
    const PieStyle s = style_of(ext);
    const uint8_t paint = s.lighter ? 1 : 0;
    if (const int code = sgraph_dclist_ready(slot + SGRAPH_DCLIST_PIE_AREA, n,
                                             [&](int32_t i) { return sector_colour(s, i); })) {
        return code;
    }
    // Reached only when the colour list is ready; both lists hold one element per sector, made
    // with the same n.
    return sgraph_dclist_ready(slot + SGRAPH_DCLIST_PIE_PAINT, n, [&](int32_t) { return paint; });
}

int sgraph_pie_sector_format(int slot, const StatGraphListExt& ext, int32_t k) {
    const int32_t n = stat_list_size(PERCENTAGES);
    if (k < 1 || k > n) return 0;
    // Makes sure both lists exist before the popup, so that drawn_colour shows the sector's stored
    // state and the choice has elements to go into.
    if (const int code = sgraph_pie_colour_lists_ready(slot, ext, n)) return code;
    const PieStyle s = style_of(ext);
    bool lighter = false;
    uint8_t area = drawn_colour(ext, s, slot, k, lighter);
    int paint = lighter ? 1 : 0;
    if (!sgraph_area_paint_popup(area, paint, ext.sheet_marker == 1)) return 0;
    // Auto is turned into a real colour before the range test, otherwise it might not be stored.
    // Other values above COLOR_WHITE leave the stored colour alone.
    if (area == COLOR_CHOICE_AUTO) area = sgraph_six_colour(k);
    if (area <= COLOR_WHITE) {
        if (const int code = sgraph_dclist_set(slot + SGRAPH_DCLIST_PIE_AREA, k, area)) return code;
    }
    if (paint == 0 || paint == 1) {
        if (const int code =
                sgraph_dclist_set(slot + SGRAPH_DCLIST_PIE_PAINT, k, static_cast<uint8_t>(paint))) {
            return code;
        }
    }
    return 1;
}

int sgraph_pie_draw(GraphContext& ctx, const StatGraphListExt& ext, int slot) {
    const PieStyle s = style_of(ext);
    const int32_t n = stat_list_size(PERCENTAGES);
    // Without Color Link each sector keeps its own colour and paint in the slot's colour lists.
    if (!sgraph_link_on(ext) && n > 0) {
        if (const int code = sgraph_pie_colour_lists_ready(slot, ext, n)) return code;
    }
    Point polygon[MAX_POINTS];
    (void)busy_arm_break();
    // Two passes: the sectors with their swatches, then the radii and the letters over them.
    for (int pass = 0; pass < 2; ++pass) {
        BcdNumber sum{};
        BcdNumber start{};
        for (int32_t i = 1; i <= n; ++i) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            BcdNumber p{};
            const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), p, PERCENTAGES);
            if (code == CALC_ERR_COMPLEX_IN_LIST) return code;
            if (code != 0) return CALC_ERR_MEMORY;
            sum = gnum_clean(gnum_add(sum, p));
            // The angle comes from the running sum, not from adding up angles, and becomes the
            // next start as it is, so neighbours share the same edge. 25, 25, 50 end at 90, 180
            // and 360.
            const BcdNumber end = gnum_clean(gnum_mul(gnum_text("3.6"), sum));
            if (pass == 0) {
                bool lighter = false;
                const uint8_t colour = drawn_colour(ext, s, slot, i, lighter);
                const int count = sector_polygon(polygon, start, end);
                polygon_fill(ctx, polygon, count, colour, lighter);
                swatch(ctx, i - 1, colour, lighter);
            } else {
                if (!s.clear) {
                    int32_t dy = 0;
                    int32_t dx = 0;
                    sgraph_pie_point_at_angle(dy, RADIUS, dx, end);
                    graph_line_styled(ctx.plane, ctx.screen_flags & 0xFF, CENTRE_COLUMN, CENTRE_ROW,
                                      CENTRE_COLUMN + dx, CENTRE_ROW + dy, GRAPH_STYLE_THIN,
                                      s.border);
                }
                sector_label(ctx, start, end, ext, slot, i);
                if (!s.clear) swatch_outline(ctx, i - 1, s.border);
            }
            start = end;
            graph_display_frame();
        }
    }
    graph_display_flush();
    return 0;
}

void sgraph_pie_border_draw(GraphContext& ctx, const StatGraphListExt& ext) {
    const PieStyle s = style_of(ext);
    // Radii 77 and 78 side by side make the line two pixels thick. The clear setting is not looked
    // at here.
    for (int32_t r = RADIUS - 1; r <= RADIUS; ++r) {
        // The midpoint circle, eight points a step.
        int32_t x = r;
        int32_t y = 0;
        int32_t d = 1 - r;
        while (y <= x) {
            const Point octant[8] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                     {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
            for (const Point& p : octant) {
                set_pixel(ctx, CENTRE_COLUMN + p.column, CENTRE_ROW + p.row, s.border);
            }
            ++y;
            // The sign of d tells whether x can stay. For r = 78, d starts at -77 and x stays 78
            // for y = 0 to 8; there d has reached 3, so x drops to 77 for y = 9.
            if (d < 0) {
                d += 2 * y + 1;
            } else {
                --x;
                d += 2 * (y - x) + 1;
            }
        }
    }
    graph_display_flush();
}

void sgraph_pie_legend_list(const StatGraphListExt& ext, int slot, int first, int highlight,
                            GraphContext& ctx) {
    const bool sheet = ext.sheet_marker != 0;
    const int32_t field_width = sheet ? SHEET_LABEL_FIELD : LABEL_FIELD;
    // The right edge of the numbers: 24 + 129 = 153 with letters, 72 + 129 = 201 with category
    // texts.
    const int32_t value_end = field_width + VALUE_FROM_FIELD;
    const bool percent = ext.pie_display == 0;
    // The row count always comes from the percentages, so switching the display changes the
    // numbers but not the rows.
    const int32_t values = percent ? PERCENTAGES : ext.pie_data;
    const int32_t n = stat_list_size(PERCENTAGES);
    for (int k = 0; k < LEGEND_ROWS && first + k <= n; ++k) {
        const int32_t sector = first + k;
        const int32_t row = LEGEND_TEXT_ROW + LEGEND_ROW_STEP * k;
        // The row's texts are drawn anew over a cleared field (black for the highlighted sector);
        // the swatch left of it stays.
        const bool lit = sector == highlight;
        // Clears 20 of the 21 pixel rows, 1 to 20 for the first legend row, from column 14 on,
        // just right of the swatch.
        for (int32_t y = row - 2; y < row + LEGEND_ROW_STEP - 3; ++y) {
            for (int32_t x = LABEL_COLUMN - 1; x <= value_end + LEGEND_FIELD_TAIL; ++x) {
                set_pixel(ctx, x, y, lit ? uint8_t{COLOR_BLACK} : uint8_t{COLOR_WHITE});
            }
        }
        const uint8_t ink = lit ? uint8_t{COLOR_WHITE} : uint8_t{COLOR_BLACK};
        const uint8_t field = lit ? uint8_t{COLOR_GREEN} : uint8_t{COLOR_MAGENTA};
        char label[SHEET_LABEL_BYTES + 1] = {};
        sector_text(ext, slot, sector, label);
        if (sheet) cut_to_width(label, SHEET_LABEL_CUT);
        text_at(ctx, label, LABEL_COLUMN, row, ink);
        // This mark shows that sectors lie above the first row; the one below sits on the ninth
        // row and only when more sectors follow.
        if (k == 0 && first > 1) text_at(ctx, " \xe6\x92", field_width + LABEL_COLUMN, row, field);
        if (k == LEGEND_ROWS - 1 && sector < n) {
            text_at(ctx, " \xe6\x93", field_width + LABEL_COLUMN, row, field);
        }
        BcdNumber v{};
        CalcValue value{};
        if (stat_list_element_read(static_cast<uint32_t>(sector), v, values) != 0) {
            // An unreadable element is shown as an error in its cell, so the other rows still
            // appear.
            v = gnum_error(CALC_ERR_MATH);
        }
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        char cell[16] = {};
        fmt_value_cell6(value, cell);
        // Leading blanks would count in the width and break the alignment at value_end.
        const char* text = cell;
        while (*text == ' ') ++text;
        const int32_t width = text_width_mini(reinterpret_cast<const uint8_t*>(text));
        text_at(ctx, text, value_end - width, row, ink);
        text_at(ctx, percent ? "%" : " ", value_end, row, field);
    }
    graph_display_flush();
}
