// Lines, marks, graphs, derivative forms, scales and the layer composition.
#include "apps/datalogger/screens/dlog_plot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "base/calc_string.h"
#include "base/host.h"
#include "engines/graph/screen/graph_compose.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"

namespace {

// Two pixels share a byte: 384 x 192 / 2 = 36864.
constexpr int32_t kLayerBytes = 36864;
constexpr uint32_t kLabelStyle = 0x8011;  // mini font, style 17, white halo
// The same style number as kLabelStyle without its 0x8000 bit, so these labels have no halo.
constexpr uint32_t kPlainStyle = 0x11;
constexpr int32_t kFrameX = 78;
constexpr int32_t kFrameTop = 18;
constexpr int32_t kFrameBottom = 144;
constexpr int32_t kLastColumn = 383;
constexpr int32_t kLabelRow = 150;
constexpr int32_t kCaptionRow = 174;
constexpr int32_t kCaptionRight = 381;
constexpr int32_t kLabelWidth = 12;
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int kCyan = 3;
constexpr int kMagenta = 5;

// All four edges belong to the clip area.
bool inside(const DlogClip& c, int32_t x, int32_t y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

void set_clipped(DlogLayer& layer, const DlogClip& clip, int32_t x, int32_t y, int colour) {
    if (inside(clip, x, y)) dlog_layer_set_pixel(y, colour, &layer, x);
}

constexpr DlogClip kWhole{0, DLOG_LAYER_WIDTH - 1, 0, DLOG_LAYER_HEIGHT - 1};

template <typename Plot>
void bresenham(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
    const int32_t dx = std::abs(x2 - x1);
    const int32_t dy = std::abs(y2 - y1);
    const int32_t sx = x2 >= x1 ? 1 : -1;
    const int32_t sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int32_t longer = x_major ? dx : dy;
    const int32_t shorter = x_major ? dy : dx;
    // The error starts at the longer side and loses twice the shorter side per step; once it falls
    // below 0 the short axis moves by one. In whole numbers no rounding can build up, so the line
    // ends exactly on the second point.
    int32_t error = longer;
    int32_t x = x1;
    int32_t y = y1;
    for (int32_t i = 0; i < longer; ++i) {
        if (x_major) {
            x += sx;
        } else {
            y += sy;
        }
        error -= 2 * shorter;
        if (error < 0) {
            error += 2 * longer;
            if (x_major) {
                y += sy;
            } else {
                x += sx;
            }
        }
        plot(x, y);
    }
}

// The mark of a graph by its kind and connection.
void mark(DlogLayer& layer, const DlogClip& clip, int32_t x, int32_t y, int colour, int kind,
          bool connected) {
    // Unconnected points get the larger mark: kind 0 is 5 x 5 pixels alone and 3 x 3 on a line,
    // and a kind other than 0 and 1 is 3 x 3 alone and a single pixel on a line.
    if (kind == 1) {
        dlog_mark_cross(layer, clip, x, y, colour);
    } else if (kind == 0) {
        dlog_mark_block(x, y, layer, clip, colour, connected ? 1 : 2);
    } else if (connected) {
        set_clipped(layer, clip, x, y, colour);
    } else {
        dlog_mark_block(x, y, layer, clip, colour, 1);
    }
}

int source_of(const DlogSetupRecord& setup, int g) {
    // A graph number out of range answers 0, which dlog_graph_plot takes as no item.
    return g >= 0 && g < 4 ? setup.graph_source[g] : 0;
}

// A label drawn in the mini font into the layer.
int32_t label(DlogLayer& layer, int32_t x, int32_t y, const char* text, int colour,
              uint32_t style = kLabelStyle) {
    return text_draw_font(0, x, y, reinterpret_cast<const uint8_t*>(text), colour, kWhite, 0, 0,
                          style, &layer);
}

int32_t text_length(const char* text) {
    return str_char_count(reinterpret_cast<const uint8_t*>(text));
}

// The unit of the time readouts and labels.
int time_unit_of(const DlogAnalysisState& state, const DlogSampleHeader& header) {
    // Data whose interval is in Hz keep that unit whatever time unit was chosen, as a frequency
    // cannot be converted to it.
    if (state.time_unit == DLOG_UNIT_AUTO || header.interval_unit == DLOG_UNIT_HZ)
        return header.interval_unit;
    return static_cast<int>(state.time_unit);
}

// A value or time as a cell without its leading blanks.
void cell_text(char* out, const BcdNumber& value) {
    // The blanks must go because labels are placed by their character count: each one left in
    // would move a right-aligned label 12 pixels.
    out[0] = 0;
    dlog_number_cell6(out, value);
    dlog_strip_leading_blanks(out);
}

// A time in the unit (seconds converted, or the days-hours-minutes-seconds form in unit 7).
bool time_text(char* out, const BcdNumber& seconds, int unit) {
    // out is an empty string when the conversion fails. The DHMS form is built from the seconds
    // directly and does not go through that conversion.
    out[0] = 0;
    if (unit == DLOG_UNIT_DHMS) {
        dlog_format_dhms(seconds, out);
        return true;
    }
    BcdNumber t{};
    if (!dlog_memory_ok(dlog_from_seconds(seconds, t, unit))) return false;
    cell_text(out, t);
    return true;
}

void frame(DlogLayer& layer) {
    // The line starts one row above the frame because its first point is not plotted; the axis
    // then covers rows 18 to 144.
    dlog_layer_line_full(layer, kFrameX, kFrameTop - 1, kFrameX, kFrameBottom, kBlack);
    // Short marks beside the axis on the rows whose values value_labels writes. The third value,
    // for row 143, has none.
    for (int32_t row : {21, 81}) {
        for (int32_t x = 79; x <= 81; ++x) dlog_layer_set_pixel(row, kBlack, &layer, x);
    }
    dlog_layer_line_full(layer, kFrameX, kFrameBottom, kLastColumn, kFrameBottom, kBlack);
    dlog_layer_set_pixel(kFrameBottom, kBlack, &layer, kLastColumn);
}

void tick(DlogLayer& layer, int32_t x) {
    // The three rows directly above the horizontal axis on row 144.
    for (int32_t row = 141; row <= 143; ++row) dlog_layer_set_pixel(row, kBlack, &layer, x);
}

// The left and right tick columns of an ordinary graph, with the sample adjustments of each.
void ticks_of(const DlogSetupRecord& setup, const DlogAnalysisState& state, int g, int32_t& left,
              int32_t& left_adjust, int32_t& right, int32_t& right_adjust) {
    // Each tick is first placed without an adjustment. If it falls outside the visible area it is
    // placed again one sample further in: +1 on the left, -1 on the right. The caller has to pass
    // the same adjustment to dlog_column_time, or the label would give the time of another sample
    // than the tick marks.
    left_adjust = 0;
    dlog_column_snap(DLOG_SCALE_LEFT, g, setup, left, 0);
    if (left < state.area_left) {
        left_adjust = 1;
        dlog_column_snap(DLOG_SCALE_LEFT, g, setup, left, 1);
    }
    right_adjust = 0;
    dlog_column_snap(kLastColumn, g, setup, right, 0);
    if (right >= state.area_right) {
        right_adjust = -1;
        dlog_column_snap(kLastColumn, g, setup, right, -1);
    }
}

// The three value labels of graph g on rows 21, 81 and 143.
void value_labels(DlogLayer& layer, const DlogSetupRecord& setup, const DlogSampleHeader& header,
                  int g, bool dhms) {
    // rows are the rows whose values are read, at the top rows of their texts. The bottom label
    // sits 6 rows higher when the times are in the DHMS form.
    const int32_t rows[3] = {21, 81, 143};
    const int32_t at[3] = {18, 75, dhms ? 131 : 137};
    for (int i = 0; i < 3; ++i) {
        BcdNumber v{};
        (void)dlog_row_value(setup, g, v, rows[i], header);
        char text[DLOG_NUMBER_ROOM];
        cell_text(text, v);
        // Right-aligned to the axis with 12 pixels a character: four characters start at column 78
        // - 48 = 30.
        label(layer, kFrameX - kLabelWidth * text_length(text), at[i], text, kBlack);
    }
}

}  // namespace

void dlog_layer_clear(DlogLayer& layer) {
    // Each half byte becomes 15, the transparent code, so a cleared layer hides nothing when it is
    // overlaid or shown.
    std::memset(layer.bytes, 0xFF, kLayerBytes);
}

// A point outside the layer answers 255, which no stored pixel can give, since a half byte ends at
// 15.
int dlog_layer_pixel(const DlogLayer& layer, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= DLOG_LAYER_WIDTH || y >= DLOG_LAYER_HEIGHT) return 255;
    // The even column is in the high half: column 5 of row 2 is the low half of byte 2 x 192 + 2 =
    // 386.
    const uint8_t b = layer.bytes[y * 192 + x / 2];
    return (x % 2 == 0) ? b >> 4 : b & 0x0F;
}

// The coordinates come in the order x2, y1, y2, x1. All four have the same type, so the compiler
// does not notice a swap. The pixel at (x1, y1) is left out, as in bresenham.
void dlog_layer_line(int32_t x2, int32_t y1, int32_t y2, int32_t x1, DlogLayer& layer,
                     const DlogClip& clip, int colour) {
    bresenham(x1, y1, x2, y2,
              [&](int32_t x, int32_t y) { set_clipped(layer, clip, x, y, colour); });
}

void dlog_layer_line_full(DlogLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int colour) {
    dlog_layer_line(x2, y1, y2, x1, layer, kWhole, colour);
}

// Draws into the layer and onto the screen at once, so a growing curve needs no new composition of
// the whole screen, and a later redraw from the layer shows the same line.
void dlog_live_line(int32_t x2, int32_t y1, int32_t y2, DlogLayer& layer, int32_t x1,
                    const DlogClip& clip, int colour) {
    const uint16_t rgb = disp_palette_color(colour);
    bresenham(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (!inside(clip, x, y)) return;
        dlog_layer_set_pixel(y, colour, &layer, x);
        // The layer's row 0 is screen row 24, below the status bar.
        lcd_put_pixel(x, y + 24, rgb);
    });
    // The new piece of the line is shown at once, with one message for all its pixels.
    lcd_flush_sent_pixels();
}

// Five pixels in the form of an X, each clipped for itself, so that a mark on the edge is cut
// rather than dropped.
void dlog_mark_cross(DlogLayer& layer, const DlogClip& clip, int32_t x, int32_t y, int colour) {
    set_clipped(layer, clip, x - 1, y - 1, colour);
    set_clipped(layer, clip, x - 1, y + 1, colour);
    set_clipped(layer, clip, x + 1, y - 1, colour);
    set_clipped(layer, clip, x + 1, y + 1, colour);
    set_clipped(layer, clip, x, y, colour);
}

void dlog_mark_square(const DlogClip& clip, int32_t x, int32_t y, DlogLayer& layer, int colour) {
    dlog_mark_block(x, y, layer, clip, colour, 1);
}

// Fills a square of 2n + 1 pixels a side around the point: n = 1 gives 3 x 3, n = 2 gives 5 x 5.
void dlog_mark_block(int32_t x, int32_t y, DlogLayer& layer, const DlogClip& clip, int colour,
                     int n) {
    for (int32_t dy = -n; dy <= n; ++dy) {
        for (int32_t dx = -n; dx <= n; ++dx) set_clipped(layer, clip, x + dx, y + dy, colour);
    }
}

void dlog_layer_clear_pixel(int32_t row, int32_t column, DlogLayer& layer) {
    // White is a colour of its own here and covers what lies under the layer; it is not the
    // transparent code that dlog_layer_clear writes.
    dlog_layer_set_pixel(row, kWhite, &layer, column);
}

// Answers 1 when the values i to last, both included, are the same 12 bytes. It compares the
// stored form, not the number. last = 0 answers 0 although a single value cannot differ, so
// callers test that case themselves.
int dlog_values_constant_from(uint32_t i, const uint8_t* values, uint32_t last) {
    if (last == 0) return 0;
    if (i >= last) return 1;
    for (uint32_t k = i + 1; k <= last; ++k) {
        if (std::memcmp(values + 12 * size_t{k}, values + 12 * size_t{i}, 12) != 0) return 0;
    }
    return 1;
}

int dlog_graph_colour(const DlogSetupRecord& setup, const DlogSampleHeader& header, int g) {
    const int source = source_of(setup, g);
    if (source == DLOG_ID_SOUND_FORM) return dlog_setup_channel_colour(setup, DLOG_CHANNEL_MIC);
    // Derivatives take a colour by their graph position instead of their channel's, which keeps
    // them apart from the samples they are computed from.
    if (source == DLOG_ID_DERIVATIVE || source == DLOG_ID_SECOND_DERIVATIVE)
        return g == 1 ? 4 : g == 2 ? 2 : 1;
    return dlog_setup_channel_colour(setup, header.channel);
}

// 1 means the graph was handled, 0 that it has no item or no data. For a derivative the answer is
// 1 even if nothing could be drawn.
int dlog_graph_plot(const DlogSetupRecord& setup, const DlogAnalysisState& state, DlogLayer& layer,
                    const DlogSampleHeader& header, int g) {
    const int source = source_of(setup, g);
    if (source == DLOG_ID_DERIVATIVE || source == DLOG_ID_SECOND_DERIVATIVE) {
        dlog_plot_derivative(header, state, layer, g, setup);
        return 1;
    }
    // The sound form has no data of its own item here and uses the samples of graph 0's source.
    const int item = source == DLOG_ID_SOUND_FORM ? setup.graph_source[0] : source;
    const uint8_t* data = nullptr;
    if (item == 0 || dlog_sample_data(item, &data) == 0) return 0;
    dlog_plot_samples(state, header, layer, data, g, setup);
    return 1;
}

void dlog_plot_samples(const DlogAnalysisState& state, const DlogSampleHeader& header,
                       DlogLayer& layer, const uint8_t* data, int g, const DlogSetupRecord& setup) {
    // Without samples there is no last index to plot, and g indexes the setup's arrays below.
    if (header.count == 0 || g < 0 || g >= DLOG_GRAPHS) return;
    const int colour = dlog_graph_colour(setup, header, g);
    const DlogVisible v = dlog_visible_range(setup, g, header, state);
    const bool connected = setup.connect[g] == 1;
    const int kind = setup.mark_kind[g];
    const uint8_t* values = nullptr;
    BcdNumber low{};
    BcdNumber per_pixel{};
    bool flat = false;
    const bool slot8 = dlog_is_slot8(header);
    const DlogItemId item =
        source_of(setup, g) == DLOG_ID_SOUND_FORM ? setup.graph_source[0] : source_of(setup, g);
    if (slot8) {
        BcdNumber high{};
        // All three are needed to place an x value, so nothing is drawn when one of them fails.
        if (dlog_sample_x_values(item, header, &values) == 0 ||
            dlog_slot8_range(item, header, low, high) == 0 ||
            dlog_pixel_time(per_pixel, header, item, state.area_left, state.area_right) != 0)
            return;
        // When all visible x values are equal there is no range to spread them over, and the
        // points go to a fixed column. last = 0 is tested here because the helper answers 0 for
        // it.
        flat = v.last == 0 || dlog_values_constant_from(static_cast<uint32_t>(v.first), values,
                                                        static_cast<uint32_t>(v.last)) == 1;
    }
    int32_t px = 0;
    int32_t py = 0;
    for (int32_t i = v.first; i <= v.last; ++i) {
        int32_t x = 0;
        if (slot8) {
            // 152 is half of the 304 pixels from column 79 to 383, so with an offset of 79 the
            // points stand at the middle tick, column 231.
            x = flat ? (setup.axes_off != 0 ? 0 : 152)
                     : dlog_number_int(gnum_div(gnum_sub(dlog_x_value(values, i), low), per_pixel));
        } else {
            // Evenly spaced samples need only their index: at twice DLOG_SCALE_UNIT sample 10 is
            // 20 pixels from the offset. The 64-bit product keeps long recordings from
            // overflowing.
            x = static_cast<int32_t>(int64_t{i} * dlog_xscale(setup, g) / DLOG_SCALE_UNIT);
        }
        x += v.x_offset;
        const int32_t raw = dlog_raw_sample(data, static_cast<uint32_t>(i));
        // Rows count downwards, so the scaled value is taken from the height. Raw 100 at half of
        // DLOG_SCALE_UNIT with an offset of 10 gives row 192 - 50 - 10 = 132.
        const int32_t y =
            DLOG_LAYER_HEIGHT -
            static_cast<int32_t>(int64_t{dlog_yscale(setup, g)} * raw / DLOG_SCALE_UNIT) -
            v.y_offset;
        mark(layer, v.clip, x, y, colour, kind, connected);
        // The first visible sample has no predecessor and gets only its mark. The line leaves out
        // its start pixel, which the previous sample's mark has already set.
        if (connected && i > v.first) dlog_layer_line(x, py, y, px, layer, v.clip, colour);
        px = x;
        py = y;
    }
}

// Computes the derivative from the raw samples of graph 0's source and fits the visible part into
// the clip area with a scale of its own. The heights show the shape only and follow neither the y
// scale of the graph nor its value labels.
void dlog_plot_derivative(const DlogSampleHeader& header, const DlogAnalysisState& state,
                          DlogLayer& layer, int g, const DlogSetupRecord& setup) {
    const uint8_t* data = nullptr;
    if (setup.graph_source[0] == 0 || dlog_sample_data(setup.graph_source[0], &data) == 0) return;
    const bool second = source_of(setup, g) == DLOG_ID_SECOND_DERIVATIVE;
    const int colour = dlog_graph_colour(setup, header, g);
    const DlogVisible v = dlog_visible_range(setup, g, header, state);
    const auto count = static_cast<int32_t>(header.count);
    // Each point needs two samples on either side, and these limits keep i - 2 and i + 2 inside
    // the data. With 100 samples all visible, i runs from 2 to 96; with five samples to is 1 and
    // nothing is drawn.
    const int32_t from = std::max(v.first - 2, 0) + 2;
    const int32_t to = std::min(v.last + 2, count - 1) - 3;
    if (to < from) return;
    auto raw = [&](int32_t i) { return int64_t{dlog_raw_sample(data, static_cast<uint32_t>(i))}; };
    // The five-point central differences without their divisors, 12 times the interval or its
    // square. These would change each point by the same factor, which the scaling below takes out
    // again. The raw values 0, 1, 2, 3, 4 give 12 for slope 1, and the squares 0, 1, 4, 9, 16 give
    // 24 for a second derivative of 2.
    auto numerator = [&](int32_t i) {
        if (second)
            return -raw(i - 2) + 16 * raw(i - 1) - 30 * raw(i) + 16 * raw(i + 1) - raw(i + 2);
        return raw(i - 2) - 8 * raw(i - 1) + 8 * raw(i + 1) - raw(i + 2);
    };
    // The extremes come from the visible points only, so scrolling or zooming changes the height
    // of the curve.
    int64_t most = numerator(from);
    int64_t least = most;
    for (int32_t i = from; i <= to; ++i) {
        most = std::max(most, numerator(i));
        least = std::min(least, numerator(i));
    }
    // The range is widened by a tenth, and about half of that goes below the curve: for values
    // from 0 to 200, t is 220 and base is -11.
    int64_t t = most + (most - least) / 10 - least;
    // A constant derivative has range 0; t = 1 avoids the division by 0 and puts the curve on the
    // bottom edge of the clip area.
    if (t < 1) t = 1;
    const int64_t base = least - t / 20;
    int64_t scale = int64_t{v.clip.bottom - v.clip.top + 1} * DLOG_SCALE_UNIT / t;
    // For a very wide range the division gives 0, which would press the whole curve onto one row.
    if (scale < 1) scale = 1;
    const bool connected = setup.connect[g] == 1;
    const int kind = setup.mark_kind[g];
    int32_t px = 0;
    int32_t py = 0;
    for (int32_t i = from; i <= to; ++i) {
        const auto h = static_cast<int16_t>((numerator(i) - base) * scale / DLOG_SCALE_UNIT);
        // The two heights cancel out, so y is the bottom edge of the clip area less h.
        const int32_t y = DLOG_LAYER_HEIGHT - h - (DLOG_LAYER_HEIGHT - v.clip.bottom);
        // The x scale is graph 0's, not that of g, because i counts graph 0's samples and each
        // point has to stand in line with its sample.
        const int32_t x =
            static_cast<int32_t>(int64_t{i} * dlog_xscale(setup, 0) / DLOG_SCALE_UNIT) + v.x_offset;
        if (kind == 0) {
            dlog_mark_square(v.clip, x, y, layer, colour);
        } else if (kind == 1) {
            dlog_mark_cross(layer, v.clip, x, y, colour);
        } else {
            set_clipped(layer, v.clip, x, y, colour);
        }
        if (connected && i > from) dlog_layer_line(x, py, y, px, layer, v.clip, colour);
        px = x;
        py = y;
    }
}

// Adds just the newest visible sample of each graph to the picture, joined to the point of the
// call before. It has to be called as the samples arrive: after a gap the line runs straight
// across the samples in between.
void dlog_plot_live_step(DlogLayer& layer, const DlogHeaders& headers, const DlogSetupRecord& setup,
                         const DlogAnalysisState& state) {
    // The last point of each graph, kept between calls and shared by all callers. A graph that is
    // skipped keeps its old point.
    static int32_t previous[DLOG_GRAPHS][2];
    for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
        if (g < 0 || setup.graph_hidden[g] == 1) continue;
        const DlogSampleHeader& h = headers.graph[g];
        const uint8_t* data = nullptr;
        if (h.count == 0 || dlog_sample_data(source_of(setup, g), &data) == 0) continue;
        const DlogVisible v = dlog_visible_range(setup, g, h, state);
        const int32_t n = v.last;
        const int32_t x =
            static_cast<int32_t>(int64_t{dlog_xscale(setup, g)} * n / DLOG_SCALE_UNIT) + v.x_offset;
        const int32_t y =
            DLOG_LAYER_HEIGHT -
            static_cast<int32_t>(int64_t{dlog_raw_sample(data, static_cast<uint32_t>(n))} *
                                 dlog_yscale(setup, g) / DLOG_SCALE_UNIT) -
            v.y_offset;
        // With trace index 0 nothing is drawn and the point is only remembered. A new recording
        // has to begin that way, or its first line would start at the last point of the one
        // before.
        if (state.trace_index != 0)
            dlog_live_line(x, previous[g][1], y, layer, previous[g][0], v.clip,
                           dlog_graph_colour(setup, h, g));
        previous[g][0] = x;
        previous[g][1] = y;
    }
}

// Clears the layer and draws the axes, ticks, labels, title and caption into it, so it has to run
// before anything else is drawn there. An error code returned midway leaves the layer partly
// drawn, without title and caption.
int dlog_draw_scales(DlogLayer& layer, const DlogSetupRecord& setup, const DlogHeaders& headers,
                     const DlogAnalysisState& state, int no_labels) {
    dlog_layer_clear(layer);
    const int g = state.current_graph;
    const bool function_graph = g == DLOG_FUNCTION_GRAPH;
    // The function graph and a number out of range have no header of their own and take graph 0's.
    const DlogSampleHeader& h = headers.graph[function_graph || g < 0 || g >= DLOG_GRAPHS ? 0 : g];
    const int unit = time_unit_of(state, h);
    const bool slot8 = dlog_is_slot8(h);
    if (setup.axes_off == 0 && !function_graph) {
        if (slot8) {
            // The quarter lines of columns 79 to 383, which are 76 pixels apart: 79 + 76 = 155,
            // then 231 and 307. They are drawn before the frame, so the black axes cover them
            // where they meet.
            for (int32_t x : {155, 231, 307})
                dlog_layer_line_full(layer, x, kFrameTop - 1, x, kFrameBottom, kCyan);
            dlog_layer_line_full(layer, kFrameX - 1, 81, kLastColumn, 81, kCyan);
        }
        frame(layer);
        if (slot8) {
            for (int32_t x : {79, 383, 231}) tick(layer, x);
            if (no_labels == 0 && h.count > 0) {
                value_labels(layer, setup, h, g, false);
                BcdNumber lo{};
                BcdNumber hi{};
                const DlogItemId item = setup.graph_source[g];
                if (dlog_slot8_range(item, h, lo, hi) == 1) {
                    char left[DLOG_NUMBER_ROOM] = {};
                    char right[DLOG_NUMBER_ROOM] = {};
                    char middle[DLOG_NUMBER_ROOM] = {};
                    // With equal x values the two ends would carry the same number, so both stay
                    // empty and only the middle label is written.
                    const bool flat = h.count <= 1 || dlog_samples_flat(item, h) == 1;
                    if (!flat) {
                        cell_text(left, lo);
                        cell_text(right, hi);
                    }
                    cell_text(middle, gnum_div(gnum_add(lo, hi), gnum_int(2)));
                    label(layer, 76, kLabelRow, left, kBlack);
                    // Centred with 6 pixels, half a character, for each character: four of them
                    // start at 231 - 24 = 207.
                    label(layer, 231 - 6 * text_length(middle), kLabelRow, middle, kBlack);
                    label(layer, kLastColumn - kLabelWidth * text_length(right), kLabelRow, right,
                          kBlack);
                }
            }
        } else {
            int32_t left = 0;
            int32_t right = 0;
            int32_t left_adjust = 0;
            int32_t right_adjust = 0;
            // The adjustments found here are passed on to dlog_column_time below, so that each
            // label gives the time of the sample its tick stands on.
            ticks_of(setup, state, g, left, left_adjust, right, right_adjust);
            const int32_t middle = (left + right) / 2;
            for (int32_t x : {left, right, middle}) tick(layer, x);
            if (no_labels == 0 && h.count > 0) {
                value_labels(layer, setup, h, g, unit == DLOG_UNIT_DHMS);
                BcdNumber t_left{};
                BcdNumber t_right{};
                int code = dlog_column_time(setup, g, DLOG_SCALE_LEFT, t_left, h, left_adjust);
                if (code == 0) code = dlog_column_time(setup, g, 382, t_right, h, right_adjust);
                // This leaves the function before the time labels; the frame, ticks and value
                // labels are already in the layer.
                if (code != 0) return code;
                char a[DLOG_NUMBER_ROOM];
                char b[DLOG_NUMBER_ROOM];
                if (!time_text(a, t_left, unit) || !time_text(b, t_right, unit))
                    return CALC_ERR_MEMORY;
                label(layer, left - 3, kLabelRow, a, kBlack);
                label(layer, right - kLabelWidth * text_length(b), kLabelRow, b, kBlack);
                // In the DHMS form only the two ends are labelled. In the other units the middle
                // label is the mean of the end times, as its tick is the mean of their columns.
                if (unit != DLOG_UNIT_DHMS) {
                    char m[DLOG_NUMBER_ROOM];
                    (void)time_text(m, gnum_div(gnum_add(t_left, t_right), gnum_int(2)), unit);
                    label(layer, middle - 6 * text_length(m), kLabelRow, m, kBlack);
                }
            }
        }
    }
    const int colour = function_graph ? 1 : dlog_graph_colour(setup, h, g);
    const bool hidden = !function_graph && g >= 0 && g < DLOG_GRAPHS && setup.graph_hidden[g] == 1;
    // The title is left out during live recording, for a hidden graph, for the function graph and
    // when the header's title is shorter than two characters.
    if (setup.graph_func_off == 0 && state.submode != DLOG_SUB_LIVE &&
        state.submode != DLOG_SUB_LIVE2 && !hidden && !function_graph &&
        text_length(h.title) >= 2) {
        // The parts are joined as title:sensor(unit). With three signs and the closing zero, the
        // header texts may take 92 bytes together.
        char title[96] = {};
        std::strcat(title, h.title);
        std::strcat(title, ":");
        std::strcat(title, h.sensor_name);
        std::strcat(title, "(");
        std::strcat(title, h.unit);
        std::strcat(title, ")");
        label(layer, 0, 0, title, colour);
    }
    const int c = state.command;
    // While one of these commands is current, the axis caption stays off row 174.
    const bool line_taken = c == DLOG_CMD_CSV_SELECT || c == DLOG_CMD_TRACE ||
                            (c >= 108 && c <= 113) || c == DLOG_CMD_REGRESSION ||
                            c == DLOG_CMD_FOURIER || c == DLOG_CMD_LIST_SELECT ||
                            c == DLOG_CMD_SPEAKER;
    if (!line_taken && !function_graph) {
        char caption[48] = {};
        if (slot8) {
            std::strcat(caption, "(");
            std::strcat(caption, h.x_unit);
        } else {
            std::strcat(caption, "Time(");
            if (!dlog_memory_ok(dlog_unit_name(unit, caption))) return CALC_ERR_MEMORY;
        }
        std::strcat(caption, ")");
        // The measured width is used here, not 12 pixels a character, so the caption ends at
        // column 381 whatever its letters: one of 60 pixels starts at 321.
        const int32_t width = text_width(reinterpret_cast<const uint8_t*>(caption), FONT_MINI);
        label(layer, kCaptionRight - width, kCaptionRow, caption, colour);
    }
    return 0;
}

// The time axis alone, without value labels, title or caption. With the axes off the layer is
// still cleared and comes back empty.
int dlog_draw_time_scale(const DlogAnalysisState& state, DlogLayer& layer,
                         const DlogHeaders& headers, const DlogSetupRecord& setup) {
    dlog_layer_clear(layer);
    if (setup.axes_off != 0) return 0;
    const int g =
        state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
    const DlogSampleHeader& h = headers.graph[g];
    const int unit = time_unit_of(state, h);
    frame(layer);
    int32_t left = 0;
    int32_t right = 0;
    int32_t left_adjust = 0;
    int32_t right_adjust = 0;
    // As in dlog_draw_scales, the adjustments have to reach dlog_column_time, or tick and label
    // would belong to different samples.
    ticks_of(setup, state, g, left, left_adjust, right, right_adjust);
    const int32_t middle = (left + right) / 2;
    for (int32_t x : {left, right, middle}) tick(layer, x);
    BcdNumber t_left{};
    BcdNumber t_right{};
    int code = dlog_column_time(setup, g, DLOG_SCALE_LEFT, t_left, h, left_adjust);
    if (code == 0) code = dlog_column_time(setup, g, 382, t_right, h, right_adjust);
    if (code != 0) return code;
    char a[DLOG_NUMBER_ROOM];
    char b[DLOG_NUMBER_ROOM];
    if (!time_text(a, t_left, unit) || !time_text(b, t_right, unit)) return CALC_ERR_MEMORY;
    label(layer, left - 3, kLabelRow, a, kBlack, kPlainStyle);
    // Here the labels are placed by their measured width, so the right one ends at its tick even
    // when its characters are narrower than 12 pixels.
    const int32_t wb = text_width(reinterpret_cast<const uint8_t*>(b), FONT_MINI);
    label(layer, right - wb, kLabelRow, b, kBlack, kPlainStyle);
    if (unit != DLOG_UNIT_DHMS) {
        char m[DLOG_NUMBER_ROOM];
        (void)time_text(m, gnum_div(gnum_add(t_left, t_right), gnum_int(2)), unit);
        const int32_t wm = text_width(reinterpret_cast<const uint8_t*>(m), FONT_MINI);
        label(layer, middle - wm / 2, kLabelRow, m, kBlack, kPlainStyle);
    }
    return 0;
}

// Goes straight to the screen and not into a layer, so the mark disappears when the layers are
// shown again and must be drawn after them.
void dlog_draw_trace_mark(int32_t x, int32_t y) {
    // A cross-hair of 19 x 19 pixels: magenta arms two pixels wide around a white centre.
    const uint16_t ink = disp_palette_color(kMagenta);
    for (int32_t d = -9; d <= 9; ++d) {
        // The middle is skipped, not painted: the arms run from 3 to 9 pixels on each side, and
        // the traced point stays visible between them.
        if (d >= -2 && d <= 2) continue;
        for (int32_t w = 0; w <= 1; ++w) {
            const int32_t sy = y + 24;
            // Each pixel is tested for itself, so at the border the arms are cut off and do not
            // reach the status bar above row 24 or the rows from 216 on.
            if (x + d >= 0 && x + d < DLOG_LAYER_WIDTH && sy + w >= 24 && sy + w < 216)
                disp_vram_put(x + d, sy + w, ink);
            if (x + w >= 0 && x + w < DLOG_LAYER_WIDTH && sy + d >= 24 && sy + d < 216)
                disp_vram_put(x + w, sy + d, ink);
        }
    }
}

void dlog_draw_zoom_mark(int32_t x, int32_t y) {
    // A magnifier: a black ring of radius 6 around (x, y) and a handle to the lower right.
    const uint16_t ink = RGB565_BLACK;
    // Takes layer coordinates, drops what lies outside the layer and adds the 24 rows of the
    // status bar.
    auto put = [](int32_t px, int32_t py, uint16_t c) {
        if (px >= 0 && px < DLOG_LAYER_WIDTH && py >= 0 && py < DLOG_LAYER_HEIGHT)
            disp_vram_put(px, py + 24, c);
    };
    for (int32_t dy = -7; dy <= 7; ++dy) {
        for (int32_t dx = -7; dx <= 7; ++dx) {
            const int32_t r2 = dx * dx + dy * dy;
            // The squared distance is compared, so no root is needed. (5,3) gives 34 and is on the
            // ring, (5,2) gives 29 and is filled white, and (7,1) gives 50 and is left alone.
            if (r2 >= 30 && r2 <= 49)
                put(x + dx, y + dy, ink);
            else if (r2 < 30)
                put(x + dx, y + dy, RGB565_WHITE);
        }
    }
    // The handle is two pixels wide and starts at (5,5), whose squared distance of 50 is just
    // outside the ring.
    for (int32_t k = 5; k <= 11; ++k) {
        put(x + k, y + k, ink);
        put(x + k + 1, y + k, ink);
    }
}

// Merges pixel by pixel: a pixel of source that is not transparent replaces the one in target,
// white included. Later overlays therefore cover earlier ones, and a pixel transparent in both
// stays transparent.
void dlog_layer_overlay(DlogLayer& target, const DlogLayer& source) {
    for (int32_t i = 0; i < kLayerBytes; ++i) {
        const uint8_t s = source.bytes[i];
        uint8_t& t = target.bytes[i];
        // The halves of a byte are handled separately: source 0xF4 over target 0x12 keeps the 1
        // and takes the 4, giving 0x14.
        if ((s >> 4) != DLOG_TRANSPARENT) t = static_cast<uint8_t>((t & 0x0F) | (s & 0xF0));
        if ((s & 0x0F) != DLOG_TRANSPARENT) t = static_cast<uint8_t>((t & 0xF0) | (s & 0x0F));
    }
}

// Reads the screen below the status bar back into a layer. Each pixel gets a code from 0 to 7, so
// nothing in the result is transparent; a caller that wants to see through it has to change the
// white itself, as dlog_picture_recall does.
void dlog_layer_capture(DlogLayer& layer) {
    for (int32_t y = 0; y < DLOG_LAYER_HEIGHT; ++y) {
        for (int32_t x = 0; x < DLOG_LAYER_WIDTH; x += 2) {
            auto code = [&](int32_t column) {
                const uint16_t v = disp_vram_get(column, y + 24);
                // Only the top bits of red, green and blue count, weighted 4, 2 and 1. Magenta
                // 0xF81F gives 5 and white 0xFFFF gives 7, while a middle grey such as 0x7BEF
                // gives 0 and turns black.
                return static_cast<uint8_t>(4 * ((v >> 15) & 1) + 2 * ((v >> 10) & 1) +
                                            ((v >> 4) & 1));
            };
            layer.bytes[y * (DLOG_LAYER_WIDTH / 2) + x / 2] =
                static_cast<uint8_t>(code(x) << 4 | code(x + 1));
        }
    }
}

// Builds the picture from the bottom up: white, then the background picture, then the layer's
// pixels that are not transparent. Another order would let the background cover the graph.
void dlog_layer_show(const DlogLayer& layer) {
    disp_fill_content(kWhite);
    const GraphBackgroundPicture& back = graph_background_picture;
    // A background of another size is ignored, because its pixels are read with the layer's width
    // as the row length.
    if (back.pixels != nullptr && back.width == DLOG_LAYER_WIDTH &&
        back.height == DLOG_LAYER_HEIGHT) {
        for (int32_t y = 0; y < DLOG_LAYER_HEIGHT; ++y) {
            for (int32_t x = 0; x < DLOG_LAYER_WIDTH; ++x)
                disp_vram_put(x, y + 24, back.pixels[y * DLOG_LAYER_WIDTH + x]);
        }
    }
    for (int32_t y = 0; y < DLOG_LAYER_HEIGHT; ++y) {
        for (int32_t x = 0; x < DLOG_LAYER_WIDTH; ++x) {
            const int c = dlog_layer_pixel(layer, x, y);
            // Transparent pixels are skipped, which leaves the background or the white ground
            // visible there.
            if (c != DLOG_TRANSPARENT) disp_vram_put(x, y + 24, disp_palette_color(c));
        }
    }
}
