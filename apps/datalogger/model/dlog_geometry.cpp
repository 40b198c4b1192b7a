// Graph areas, scale factors, mappings, fits and zoom steps.
#include "apps/datalogger/model/dlog_geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "base/key_codes.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// In comparison the two areas cover rows 18 to 89 and 91 to 167, so row 90 stays free between
// them.
constexpr int32_t kAreaTop = 18;
constexpr int32_t kCompareUpperBottom = 89;
constexpr int32_t kCompareLowerTop = 91;
constexpr int32_t kFullBottom = 167;
constexpr int32_t kScaledBottom = 143;
constexpr int32_t kLastColumn = 383;
constexpr int32_t kAutoLimit = 300;
// dlog_zoom_step tests these limits before it steps, so a stored scale can end slightly past them:
// an x scale of 101 passes the test against 100 and becomes 91.
constexpr int32_t kYScaleMax = 100000;
constexpr int32_t kYScaleMin = 10;
constexpr int32_t kXScaleMax = 200000;
constexpr int32_t kXScaleMin = 100;
// Height of the home row above the layer's bottom: 192 - 95 = 97. A y zoom puts the raw value
// under the cursor there.
constexpr int32_t kZoomRowTarget = 97;
constexpr int32_t kZoomNumberLow = -7;
constexpr int32_t kZoomNumberHigh = 8;

// The zoom block keeps four words per quantity. An index outside 0..3 would land in another
// quantity's words or past them, so it falls back to graph 0.
int gi(int g) {
    return g >= 0 && g < 4 ? g : 0;
}

int32_t at_least_one(int32_t v) {
    return v > 0 ? v : 1;
}

// The dividend is 64 bits wide because a raw value times a scale can pass 32 bits: 65535 x 100000
// is over 6.5 thousand million. A zero divisor counts as 1, and negative quotients move toward
// zero, so -7 / 2 gives -3.
int32_t div_trunc(int64_t a, int64_t b) {
    return static_cast<int32_t>(a / (b == 0 ? 1 : b));
}

// A stored -1 means the header has no first index of its own, and sample 0 then counts from 0.
int32_t first_index(const DlogSampleHeader& h) {
    return h.first_index == -1 ? 0 : h.first_index;
}

// Margin of the y fit by sensor code.
int32_t y_margin(int32_t code) {
    // The result is in raw units. dlog_fit_y adds it below raw_min and above raw_max, so a larger
    // margin leaves more room around the trace.
    if ((code >= 7 && code <= 9) || (code >= 302 && code <= 305)) return 50;
    if (code == 102 || code == 103) return 100;
    return 10;
}

// The x-range reset of a slot-8 graph after an x fit.
void slot8_fit_range(DlogSetupRecord& setup, DlogItemId item, const DlogSampleHeader& header) {
    (void)dlog_zoom_columns_reset(setup);
    (void)dlog_zoom_number_reset();
    // The stored range is replaced by the smallest and largest entered x value. When the values
    // cannot be found it stays as it was, although the zoom columns and zoom number are already
    // reset.
    BcdNumber lo{};
    BcdNumber hi{};
    if (dlog_sample_min_max(lo, item, hi, header) == 1) (void)dlog_range_write_pair(hi, item, lo);
}

}  // namespace

BcdNumber dlog_int_number(int32_t n) {
    return gnum_int(n);
}

// A result of 0 can be a true zero or a number that did not fit, and the caller cannot tell them
// apart.
int32_t dlog_number_int(const BcdNumber& x) {
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    int32_t v = 0;
    return number_to_int32(w, v) == 0 ? v : 0;
}

// With recorded 1, output 2 and repeat 1 the ratio is 0.5, so a scale of 10000 for graph 0 gives
// 20000 for graph 1. A quotient too large for 32 bits is stored as 0, which dlog_xscale reads back
// as 1.
void dlog_output_graph_xscale(const BcdNumber& recorded, const BcdNumber& output, int32_t repeat,
                              DlogSetupRecord& setup) {
    const BcdNumber ratio = gnum_mul(gnum_div(recorded, output), gnum_int(repeat));
    setup.zoom[DLOG_ZOOM_XSCALE + 1] =
        dlog_number_int(gnum_div(gnum_int(setup.zoom[DLOG_ZOOM_XSCALE]), ratio));
}

// Graph 1's scale must be set first, since the new offset is worked out from it. Example: p 191,
// no shift, graph 0 at scale 10000 and offset 79, graph 1 at scale 20000. The sample is 112, its
// scaled column 224, and the new offset 191 - 224 = -33, which brings it back to column 191.
void dlog_output_graph_align(int32_t p, DlogSetupRecord& setup) {
    const int64_t scroll = setup.zoom[DLOG_ZOOM_XSHIFT];
    // A damaged setup's words may not keep the products inside 64 bits: the sample is held to
    // 32 bits first, and the offset to 32 bits at the end.
    const int64_t sample =
        std::clamp<int64_t>((p - scroll - setup.zoom[DLOG_ZOOM_XOFFSET]) * DLOG_SCALE_UNIT /
                                std::max<int64_t>(setup.zoom[DLOG_ZOOM_XSCALE], 1),
                            INT32_MIN, INT32_MAX);
    const int64_t column = sample * setup.zoom[DLOG_ZOOM_XSCALE + 1] / DLOG_SCALE_UNIT;
    setup.zoom[DLOG_ZOOM_XOFFSET + 1] =
        static_cast<int32_t>(std::clamp<int64_t>(p - column - scroll, INT32_MIN, INT32_MAX));
}

int32_t dlog_xscale(const DlogSetupRecord& s, int g) {
    return at_least_one(s.zoom[DLOG_ZOOM_XSCALE + gi(g)]);
}
int32_t dlog_yscale(const DlogSetupRecord& s, int g) {
    return at_least_one(s.zoom[DLOG_ZOOM_YSCALE + gi(g)]);
}
int32_t dlog_xoffset(const DlogSetupRecord& s, int g) {
    return s.zoom[DLOG_ZOOM_XOFFSET + gi(g)];
}
int32_t dlog_yoffset(const DlogSetupRecord& s, int g) {
    return s.zoom[DLOG_ZOOM_YOFFSET + gi(g)];
}

// The lower rows are read just in comparison, because dlog_graph_area_set fills them in that case
// alone. Every graph other than graph 1 takes the main area even then.
void dlog_graph_rows(const DlogAnalysisState& state, const DlogSetupRecord& setup, int g,
                     int32_t& top, int32_t& bottom) {
    if (setup.compare_flag == 1 && g == 1) {
        top = state.lower_top;
        bottom = state.lower_bottom;
    } else {
        top = state.area_top;
        bottom = state.area_bottom;
    }
}

// Call this after a change of the comparison, axes or function-line settings and before a fit or a
// visible range is computed, since those read the areas from the state.
DlogAnalysisState& dlog_graph_area_set(DlogAnalysisState& state, const DlogSetupRecord& setup) {
    const auto top = static_cast<int16_t>(setup.graph_func_off != 0 ? 0 : kAreaTop);
    state.area_top = top;
    // Comparison is tested first and so wins over axes_off: it uses the full width whether or not
    // the axes are on. The last case keeps columns 0 to 78 and the rows below 143 out of the
    // graph.
    if (setup.compare_flag == 1) {
        state.area_left = 0;
        state.area_right = kLastColumn;
        state.area_bottom = kCompareUpperBottom;
        state.lower_top = kCompareLowerTop;
        state.lower_bottom = kFullBottom;
    } else if (setup.axes_off == 1) {
        state.area_left = 0;
        state.area_right = kLastColumn;
        state.area_bottom = kFullBottom;
    } else {
        state.area_left = DLOG_SCALE_LEFT;
        state.area_right = kLastColumn;
        state.area_bottom = kScaledBottom;
    }
    return state;
}

DlogSetupRecord& dlog_scale_reset(DlogSetupRecord& setup) {
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        setup.zoom[DLOG_ZOOM_XSCALE + g] = DLOG_SCALE_UNIT;
        setup.zoom[DLOG_ZOOM_YSCALE + g] = DLOG_SCALE_UNIT;
        setup.zoom[DLOG_ZOOM_XOFFSET + g] = 0;
        setup.zoom[DLOG_ZOOM_YOFFSET + g] = 0;
    }
    setup.zoom[DLOG_ZOOM_XSHIFT] = 0;
    setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
    return setup;
}

// At scale 5000, offset 79 and no shift, sample 101 gives 505000 / 10000 = 50 and so column 129.
void dlog_index_column(const DlogSetupRecord& setup, int32_t n, int g, DlogAnalysisState& state) {
    state.cursor_x = div_trunc(int64_t{n} * dlog_xscale(setup, g), DLOG_SCALE_UNIT) +
                     dlog_xoffset(setup, g) + dlog_xshift(setup);
}

// Truncation makes this an inexact inverse of dlog_index_column: at scale 5000 and offset 79,
// column 129 gives index 100 although sample 101 is drawn there too. The index is not held to the
// sample count and is negative far enough left of sample 0.
void dlog_column_index(int32_t column, const DlogSetupRecord& setup, int g, int32_t& out) {
    out = div_trunc(int64_t{column - dlog_xoffset(setup, g) - dlog_xshift(setup)} * DLOG_SCALE_UNIT,
                    dlog_xscale(setup, g));
}

// adjust counts samples, not columns. A column at index 100 with first_index 20 and adjust 1 gives
// 121 intervals. The return value is the error code of that product.
int dlog_column_time(const DlogSetupRecord& setup, int g, int32_t column, BcdNumber& out,
                     const DlogSampleHeader& header, int32_t adjust) {
    int32_t index = 0;
    dlog_column_index(column, setup, g, index);
    out = gnum_mul(header.interval, gnum_int(adjust + index + first_index(header)));
    return gnum_error_code(out);
}

// Going to an index and back moves the column onto a sample. At scale 30000, offset 79 and no
// shift, column 84 gives index 1 and so column 82; with adjust 1 it is the next sample's column,
// 85.
void dlog_column_snap(int32_t column, int g, const DlogSetupRecord& setup, int32_t& out,
                      int32_t adjust) {
    const int32_t xs = dlog_xscale(setup, g);
    const int32_t shift = dlog_xshift(setup);
    const int32_t offset = dlog_xoffset(setup, g);
    const int32_t index = div_trunc(int64_t{column - shift - offset} * DLOG_SCALE_UNIT, xs);
    out = shift + div_trunc(int64_t{xs} * (adjust + index), DLOG_SCALE_UNIT) + offset;
}

// Rows grow downward while values grow upward, so the height is taken from 192. Raw 20000 at scale
// 50 is 100 high and lands on row 92 without offset or shift. The returned height leaves out both
// offset and shift.
int32_t dlog_raw_row(const DlogSetupRecord& setup, int32_t raw, int g, int32_t& out_row) {
    const int32_t h = div_trunc(int64_t{raw} * dlog_yscale(setup, g), DLOG_SCALE_UNIT);
    out_row = DLOG_LAYER_HEIGHT - h - dlog_yoffset(setup, g) - dlog_yshift(setup);
    return h;
}

// Solves the equation of dlog_raw_row for the raw value. That value is not held to 0..65535 before
// it is converted, so a row outside the trace's range is converted as well.
int dlog_row_value(const DlogSetupRecord& setup, int g, BcdNumber& out, int32_t row,
                   const DlogSampleHeader& header) {
    const int32_t raw =
        div_trunc(int64_t{DLOG_LAYER_HEIGHT - dlog_yoffset(setup, g) - dlog_yshift(setup) - row} *
                      DLOG_SCALE_UNIT,
                  dlog_yscale(setup, g));
    dlog_raw_to_value(raw, header, out);
    return gnum_error_code(out);
}

// Picks the sample for the home column 191, not for state.cursor_x, and stores it in trace_index.
// The result is 1 when that sample's own column lies inside the area.
int dlog_cursor_to_index(const DlogSetupRecord& setup, DlogAnalysisState& state,
                         const DlogSampleHeader& header) {
    const int g = state.current_graph;
    const int32_t a = div_trunc(
        int64_t{DLOG_HOME_X - dlog_xoffset(setup, g) - dlog_xshift(setup)} * DLOG_SCALE_UNIT,
        dlog_xscale(setup, g));
    const auto count = static_cast<int32_t>(header.count);
    int32_t index = 0;
    // Past the last sample the last one is taken, and left of sample 0 the first. An empty header
    // would give -1 here, which the later test turns into 0.
    if (count - 1 < a) {
        index = count - 1;
    } else if (a >= 0) {
        index = a;
    }
    if (index < 0) index = 0;
    state.trace_index = index;
    const int32_t e = div_trunc(int64_t{dlog_xscale(setup, g)} * index, DLOG_SCALE_UNIT) +
                      dlog_xoffset(setup, g) + dlog_xshift(setup);
    return state.area_left <= e && e <= state.area_right ? 1 : 0;
}

DlogVisible dlog_visible_range(const DlogSetupRecord& setup, int g, const DlogSampleHeader& header,
                               const DlogAnalysisState& state) {
    DlogVisible v{};
    v.y_offset = dlog_yoffset(setup, g) + dlog_yshift(setup);
    const auto count = static_cast<int32_t>(header.count);
    // Slot-8 samples are placed by their x values, so no index window follows from the columns and
    // the whole item is taken. The common shift is left out of x_offset. With no samples last is
    // -1, so a loop from first to last does nothing.
    if (dlog_is_slot8(header)) {
        v.x_offset = dlog_xoffset(setup, g);
        v.first = 0;
        v.last = count - 1;
    } else {
        v.x_offset = dlog_xshift(setup) + dlog_xoffset(setup, g);
        const int32_t xs = dlog_xscale(setup, g);
        v.first = div_trunc(int64_t{state.area_left - v.x_offset} * DLOG_SCALE_UNIT, xs);
        // The 3 extra samples carry the range beyond the index that truncation gives at the right
        // edge. The clamp then keeps it inside the item; with no samples both ends become 0, so
        // header.count must still be checked.
        v.last = div_trunc(int64_t{state.area_right - v.x_offset} * DLOG_SCALE_UNIT, xs) + 3;
        v.first = std::clamp(v.first, 0, std::max(count - 1, 0));
        v.last = std::clamp(v.last, 0, std::max(count - 1, 0));
    }
    int32_t top = 0;
    int32_t bottom = 0;
    dlog_graph_rows(state, setup, g, top, bottom);
    v.clip = {state.area_left, state.area_right, top, bottom};
    return v;
}

// ---- Slot-8 graphs ---------------------------------------------------------------------------

uint32_t dlog_sample_x_values(DlogItemId item, const DlogSampleHeader& header,
                              const uint8_t** values) {
    *values = nullptr;
    const bool memory = item > DLOG_ID_SAMPLE_MEMORY && item <= DLOG_ID_SAMPLE_MEMORY + 99;
    const uint8_t* first = nullptr;
    if (dlog_sample_numbers(&first, item, memory ? 1 : 0) == 0) return 0;
    // The values end with the item: never more than it holds.
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(item, name);
    uint32_t size = 0;
    uint32_t position = 0;
    if (mcs_data_in_folder(FOLDER_TRAX4, name, size, position) != MCS_OK) return 0;
    const uint8_t* end = mcs_at(position) + size;
    if (first >= end) return 0;
    *values = first;
    // The smaller of the two counts wins: a header count of 10 with 100 bytes left gives 8, as a
    // rest below 12 bytes holds no whole value.
    return std::min<uint32_t>(header.count, static_cast<uint32_t>(end - first) / 12);
}

// The bytes are copied because a value inside an item need not be aligned. The index is not
// checked here and must be below the count from dlog_sample_x_values.
BcdNumber dlog_x_value(const uint8_t* values, uint32_t index) {
    BcdNumber n{};
    std::memcpy(n.bytes, values + 12 * size_t{index}, sizeof n.bytes);
    return n;
}

int dlog_sample_min_max(BcdNumber& out_min, DlogItemId memory, BcdNumber& out_max,
                        const DlogSampleHeader& header) {
    const uint8_t* values = nullptr;
    const uint32_t count = dlog_sample_x_values(memory, header, &values);
    if (values == nullptr) return 0;
    out_min = dlog_x_value(values, 0);
    out_max = out_min;
    for (uint32_t i = 1; i < count; ++i) {
        const BcdNumber x = dlog_x_value(values, i);
        if (gnum_lt(x, out_min)) out_min = x;
        if (gnum_lt(out_max, x)) out_max = x;
    }
    return 1;
}

// Comparing neighbours is enough, since one differing pair proves the values are not all equal.
int dlog_samples_flat(DlogItemId memory, const DlogSampleHeader& header) {
    const uint8_t* values = nullptr;
    const uint32_t count = dlog_sample_x_values(memory, header, &values);
    if (values == nullptr || count < 2) return 1;
    for (uint32_t i = 1; i < count; ++i) {
        if (!gnum_eq(dlog_x_value(values, i), dlog_x_value(values, i - 1))) return 0;
    }
    return 1;
}

// A stored range wins over the values, which is how a zoomed range lasts from one redraw to the
// next. The scan for smallest and largest runs when no range could be read, and its result is
// stored for later calls.
int dlog_slot8_range(DlogItemId item, const DlogSampleHeader& header, BcdNumber& low,
                     BcdNumber& high) {
    int equal = 0;
    if (dlog_range_read(equal, low, item, high) == 1) return 1;
    if (dlog_sample_min_max(low, item, high, header) == 0) return 0;
    (void)dlog_range_write_pair(high, item, low);
    return 1;
}

// The divisor is the number of steps between the columns, so last must differ from first. Columns
// 79 to 383 are 304 steps, and a range of 0 to 152 gives 0.5 per pixel.
int dlog_pixel_time(BcdNumber& out, const DlogSampleHeader& header, DlogItemId item, int32_t first,
                    int32_t last) {
    BcdNumber low{};
    BcdNumber high{};
    if (dlog_slot8_range(item, header, low, high) == 0) return CALC_ERR_MEMORY;
    out = gnum_div(gnum_sub(high, low), gnum_int(last - first));
    return 0;
}

// A missing value or range gives the left column 79. Otherwise, with low 0 and 0.5 units per
// pixel, x 10 gives 20 + 79 = 99. After a zoom the column can lie outside the area, so the drawing
// has to clip it.
int32_t dlog_slot8_column(uint32_t index, DlogItemId item, const BcdNumber& units_per_pixel,
                          const DlogSampleHeader& header) {
    BcdNumber low{};
    BcdNumber high{};
    const uint8_t* values = nullptr;
    const uint32_t count = dlog_sample_x_values(item, header, &values);
    if (values == nullptr || index >= count || dlog_slot8_range(item, header, low, high) == 0)
        return DLOG_SCALE_LEFT;
    const BcdNumber x = gnum_div(gnum_sub(dlog_x_value(values, index), low), units_per_pixel);
    return dlog_number_int(x) + DLOG_SCALE_LEFT;
}

// ---- Fits --------------------------------------------------------------------------------------

bool dlog_fit_x(const DlogSampleHeader& header, int g, int32_t left, DlogSetupRecord& setup,
                int32_t right) {
    auto n = static_cast<int32_t>(header.count);
    if (n <= 0) return false;
    // n becomes the number of gaps between samples. Outside slot 8 it is at least 9, so a very
    // short recording is not stretched over the whole width. From 79 to 383, 101 samples give 303
    // x 10000 / 100 = 30300, and the last one lands on column 382.
    n = dlog_is_slot8(header) ? std::max(n - 1, 1) : std::max(n - 1, 9);
    setup.zoom[DLOG_ZOOM_XSCALE + gi(g)] =
        at_least_one(div_trunc(int64_t{right - left - 1} * DLOG_SCALE_UNIT, n));
    // The common shift is not subtracted, so sample 0 lands on left when that shift is 0.
    setup.zoom[DLOG_ZOOM_XOFFSET + gi(g)] = left;
    return true;
}

void dlog_fit_y(const DlogSampleHeader& header, int32_t top, int g, int32_t bottom,
                DlogSetupRecord& setup) {
    // A maximum below the minimum means there are no extremes to fit, and the old scale and offset
    // stay.
    if (header.raw_max < header.raw_min) return;
    const int32_t m = y_margin(header.sensor);
    const int32_t lo = header.raw_min > m ? header.raw_min - m : 0;
    const int32_t hi = header.raw_max < 65535 - m ? header.raw_max + m : 65535;
    const int32_t span = at_least_one(hi - lo);
    const int32_t ys = at_least_one(div_trunc(int64_t{bottom - top - 1} * DLOG_SCALE_UNIT, span));
    setup.zoom[DLOG_ZOOM_YSCALE + gi(g)] = ys;
    // Puts lo on the bottom row. For raw 1000 to 2000 with margin 10 in rows 18 to 143, the span
    // is 1020 and the scale 1215. lo 990 is 120 high, so the offset is 192 - 120 - 143 = -71, and
    // raw 2010 lands on row 19.
    setup.zoom[DLOG_ZOOM_YOFFSET + gi(g)] =
        DLOG_LAYER_HEIGHT - div_trunc(int64_t{lo} * ys, DLOG_SCALE_UNIT) - bottom;
}

bool dlog_fit_x_live(int32_t right, int g, DlogSetupRecord& setup, int32_t left) {
    int32_t n = setup.sample_count;
    if (n <= 0) return false;
    n = n > 2 ? n - 1 : 2;
    const int32_t w = right - left - 1;
    const int32_t fit = at_least_one(div_trunc(int64_t{w} * DLOG_SCALE_UNIT, n));
    int32_t scale = fit;
    // In normal mode the fit is used while the samples fit the width or when scrolling is off;
    // otherwise each sample takes one pixel. With w 303, n 150 gives scale 20200, and n 500 with
    // scrolling gives 10000. Sound mode keeps one pixel per sample, and other modes use the fit.
    if (setup.sample_mode == DLOG_MODE_NORMAL) {
        scale = (setup.real_scroll_off != 0 || w >= n) ? fit : DLOG_SCALE_UNIT;
    } else if (setup.sample_mode == DLOG_MODE_SOUND) {
        scale = DLOG_SCALE_UNIT;
    }
    setup.zoom[DLOG_ZOOM_XSCALE + gi(g)] = scale;
    setup.zoom[DLOG_ZOOM_XOFFSET + gi(g)] = left;
    return true;
}

// The areas in the state must be set beforehand. An unknown code changes nothing and answers 0,
// and hidden graphs are neither fitted nor counted.
int dlog_autoscale(DlogSetupRecord& setup, const DlogHeaders& headers, int code,
                   DlogAnalysisState& state) {
    int empty = 0;
    if (code != DLOG_AUTO && code != DLOG_AUTO_FULL && code != DLOG_AUTO_Y) return empty;
    for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
        if (g < 0 || setup.graph_hidden[g] == 1) continue;
        const DlogSampleHeader& h = headers.graph[g];
        // DLOG_AUTO fits up to 300 samples into the width. A longer recording gets one pixel per
        // sample from the left edge, and a slot-8 graph then keeps its stored x range.
        const bool x_fit = code == DLOG_AUTO_FULL || (code == DLOG_AUTO && h.count <= kAutoLimit);
        if (code == DLOG_AUTO && !x_fit) {
            setup.zoom[DLOG_ZOOM_XSCALE + g] = DLOG_SCALE_UNIT;
            setup.zoom[DLOG_ZOOM_XOFFSET + g] = state.area_left;
        } else if (x_fit) {
            if (!dlog_fit_x(h, g, state.area_left, setup, state.area_right)) ++empty;
            if (dlog_is_slot8(h)) slot8_fit_range(setup, setup.graph_source[g], h);
        }
        int32_t top = 0;
        int32_t bottom = 0;
        dlog_graph_rows(state, setup, g, top, bottom);
        // The y fit runs for all three codes, even when the x fit found no samples.
        dlog_fit_y(h, top, g, bottom, setup);
    }
    return empty;
}

void dlog_zoom_step(int32_t& out_depth, int g, int32_t key, const DlogHeaders& headers,
                    DlogSetupRecord& setup, DlogAnalysisState& state) {
    const int k = gi(g);
    if (key == KEY_CTRL_EXE) {
        state.command = DLOG_CMD_NORMAL;
        out_depth = DLOG_DEPTH_COMPOSE;
        return;
    }
    if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
        int32_t s = dlog_yscale(setup, k);
        // At a limit out_depth is left untouched, so the caller has to preset it to tell that
        // nothing changed.
        if (key == KEY_CTRL_UP ? s >= kYScaleMax : s <= kYScaleMin) return;
        // The raw value under the cursor must be taken with the old scale, before s changes.
        const int32_t r = div_trunc(int64_t{DLOG_LAYER_HEIGHT - state.cursor_y -
                                            dlog_yoffset(setup, k) - dlog_yshift(setup)} *
                                        DLOG_SCALE_UNIT,
                                    s);
        // A step is a tenth of the current scale, so up and down do not cancel: 10000 goes up to
        // 11000 and back down to 9900. The minimum of 1 keeps scales below 10 moving.
        const int32_t step = at_least_one(s / 10);
        s += key == KEY_CTRL_UP ? step : -step;
        setup.zoom[DLOG_ZOOM_YSCALE + k] = s;
        setup.zoom[DLOG_ZOOM_YOFFSET + k] =
            kZoomRowTarget - div_trunc(int64_t{r} * s, DLOG_SCALE_UNIT) - dlog_yshift(setup);
        out_depth = DLOG_DEPTH_ONE_GRAPH;
        return;
    }
    if (key != KEY_CTRL_LEFT && key != KEY_CTRL_RIGHT) return;
    // k can reach 3, which may be more than there are headers, so such an index uses the first
    // header.
    const DlogSampleHeader& h = headers.graph[k < DLOG_GRAPHS ? k : 0];
    if (!dlog_is_slot8(h)) {
        int32_t c = dlog_xscale(setup, k);
        if (key == KEY_CTRL_RIGHT ? c >= kXScaleMax : c <= kXScaleMin) return;
        int32_t n = 0;
        dlog_column_index(state.cursor_x, setup, k, n);
        const int32_t step = at_least_one(c / 10);
        c += key == KEY_CTRL_RIGHT ? step : -step;
        setup.zoom[DLOG_ZOOM_XSCALE + k] = c;
        // q is the column where the sample would land at the new scale with the old offset, and
        // the offset then moves by the difference to 191. With offset 79 and cursor 191, sample
        // 112 at scale 11000 gives q 202, so the offset becomes 68.
        const int32_t q = div_trunc(int64_t{n} * c, DLOG_SCALE_UNIT) + dlog_xoffset(setup, k) +
                          dlog_xshift(setup);
        setup.zoom[DLOG_ZOOM_XOFFSET + k] += DLOG_HOME_X - q;
        out_depth = DLOG_DEPTH_ONE_GRAPH;
        return;
    }
    if (h.count <= 1) return;
    const int32_t zoom = dlog_zoom_number_read();
    if (key == KEY_CTRL_LEFT ? zoom < kZoomNumberLow : zoom >= kZoomNumberHigh) return;
    const DlogItemId item = setup.graph_source[k];
    BcdNumber centre{};
    if (!dlog_zoom_column_read(item, centre)) return;
    BcdNumber lo{};
    BcdNumber hi{};
    if (dlog_slot8_range(item, h, lo, hi) == 0) return;
    // Shifts the range, width unchanged, until centre is its middle. For 0 to 10 with centre 8, d
    // is -3 and the range becomes 3 to 13.
    const BcdNumber d = gnum_sub(gnum_add(lo, gnum_div(gnum_sub(hi, lo), gnum_int(2))), centre);
    const BcdNumber l = gnum_sub(lo, d);
    const BcdNumber r = gnum_sub(hi, d);
    // A range of zero width stays zero under any factor, so error numbers are stored for both the
    // column and the range, and the graph is redrawn with them.
    if (gnum_eq(l, centre) && gnum_eq(r, centre)) {
        const BcdNumber e = gnum_error(CALC_ERR_MATH);
        (void)dlog_zoom_column_write(item, e);
        (void)dlog_range_write_pair(e, item, e);
        out_depth = DLOG_DEPTH_ONE_GRAPH;
        return;
    }
    // The factor scales both halves around centre. From 3 to 13 with centre 8, 0.5 gives 5.5 to
    // 10.5 and 2 gives -2 to 18.
    const BcdNumber f = key == KEY_CTRL_LEFT ? gnum_text("0.5") : gnum_int(2);
    const BcdNumber new_low = gnum_sub(centre, gnum_mul(gnum_sub(centre, l), f));
    const BcdNumber new_high = gnum_add(centre, gnum_mul(gnum_sub(r, centre), f));
    (void)dlog_range_write_pair(new_high, item, new_low);
    out_depth = DLOG_DEPTH_ONE_GRAPH;
}
