// Cursor lines, readouts and prompts.
#include "apps/datalogger/screens/dlog_readouts.h"

#include <cstdlib>
#include <cstring>

#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_plot.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "base/host.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Draws the analysis cursor and writes the numbers that go with it. dlog_cursor_draw is the
// centre: it turns trace_index into a column and a row, draws the lines and marks the sub-state
// asks for and, unless coordinates are switched off, goes on to the readouts. A readout is first
// built as text and then drawn, so the text builders work without a screen. The analysis state is
// the shared store: cursor_x, cursor_y, cursor_inside and the measured span are left in it, and
// start_x and start_index must be set before a range is drawn.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr uint32_t kHaloStyle = 0x8011;
constexpr uint32_t kBlitStyle = 0x10;
// Text rows count from below the 24 rows of the status line: 174 is screen row 198, where the live
// refresh of the lower readouts starts.
constexpr int32_t kReadoutRow = 174;
constexpr int32_t kRightReadout = 189;
constexpr uint16_t kCursorColour = 0xF81F;
// Blanks after a readout, so that a shorter text also covers the tail of a longer one drawn before
// it at the same place.
constexpr char kPad[] = "       ";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// The unit chosen in the state applies only to headers not counted in hertz; with the automatic
// choice the header's own unit stands.
int time_unit(const DlogAnalysisState& state, const DlogSampleHeader& header) {
    if (state.time_unit == DLOG_UNIT_AUTO || header.interval_unit == DLOG_UNIT_HZ)
        return header.interval_unit;
    return static_cast<int>(state.time_unit);
}

void cell(char* out, const BcdNumber& v) {
    dlog_number_cell6(out, v);
}

// Rows are graph rows, 24 above their screen rows: 18 to 167 become 42 to 191. A column off the
// screen draws nothing, but the rows are not checked, so the caller must pass rows that fit.
void cursor_line(int32_t x, int32_t top, int32_t bottom) {
    if (x < 0 || x >= DISP_WIDTH) return;
    for (int32_t y = top; y <= bottom; ++y) disp_vram_put(x, y + 24, kCursorColour);
}

// An index outside the graphs, as current_graph may hold, falls back to graph 0, so the reference
// is valid in every case.
const DlogSampleHeader& header_of(const DlogHeaders& headers, int g) {
    return headers.graph[g >= 0 && g < DLOG_GRAPHS ? g : 0];
}

// A derived form has no samples of its own to read here, so the source of graph 0 is given
// instead. This relies on the ids of the forms lying in one unbroken run. An index outside the
// graphs gives 0.
DlogItemId source_item(const DlogSetupRecord& setup, int g) {
    if (g < 0 || g >= DLOG_GRAPHS) return 0;
    const DlogItemId s = setup.graph_source[g];
    return (s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE) ? setup.graph_source[0] : s;
}

void draw_text(int32_t x, const char* text, int colour) {
    (void)text_draw_font(0, x, kReadoutRow, u8(text), colour, kWhite, 0, 0, kHaloStyle, nullptr);
}

}  // namespace

// The sub-state is tested before the command, so choosing a start point during a zoom command
// shows the point prompt. Trace uses the start sub-state as well but asks for no point; it falls
// through to nullptr, which dlog_status_prompt takes as no prompt.
const char* dlog_prompt_text(const DlogAnalysisState& state) {
    const bool trace = state.command == DLOG_CMD_TRACE;
    if (state.submode == DLOG_SUB_START && !trace) return "Select start point, Press [EXE].     ";
    if (state.submode == DLOG_SUB_END && !trace) return "Select end point, Press [EXE].       ";
    if (state.submode == DLOG_SUB_GRAPH) return "Select graph, Press [EXE].      ";
    if (state.command == DLOG_CMD_ZOOM || state.command == DLOG_CMD_EDIT_ZOOM)
        return "Zoom in/out: Press cursor key  ";
    if (state.command == DLOG_CMD_ZOOM_CENTRE || state.command == DLOG_CMD_EDIT_ZOOM_CENTRE)
        return "Select zoom center, Press [EXE]      ";
    if (state.command == DLOG_CMD_MOVE) return "Move graph: Press cursor key   ";
    return nullptr;
}

void dlog_status_prompt(const DlogAnalysisState& state) {
    const char* text = dlog_prompt_text(state);
    // Without a prompt the normal status line is set up again, which also removes a prompt left
    // from an earlier sub-state.
    if (text == nullptr) {
        dlog_status_bar_setup(0, 0, 1);
        return;
    }
    StatusTextAttr attr{{1, 0, 0x700}};
    (void)status_area_state(2, u8(text), &attr);
    dlog_status_indicator_restore();
}

// The time is the interval times the sample's absolute number: with first_index 10, trace_index 5
// and an interval of 0.2 it is 3. trace_index must already lie within the graph's count, since it
// is cast to unsigned here without a check.
int dlog_sample_at_cursor(BcdNumber& out_time, const DlogAnalysisState& state,
                          const DlogSampleHeader& header, BcdNumber& out_value,
                          const uint8_t* data) {
    // Slot-8 samples have entered x values instead of a regular interval; the time is 0 and
    // dlog_time_readout_text fetches the x value itself.
    if (dlog_is_slot8(header)) {
        out_time = gnum_int(0);
    } else {
        // A first_index of -1 counts as 0, so the numbering starts with the first stored sample.
        const int32_t first = header.first_index == -1 ? 0 : header.first_index;
        out_time = gnum_mul(header.interval, gnum_int(first + state.trace_index));
    }
    return dlog_raw_to_value_checked(
        dlog_raw_sample(data, static_cast<uint32_t>(state.trace_index)), header, out_value);
}

// The source is used for slot 8 alone, where the x values are looked up by item; elsewhere callers
// may pass 0. The time comes in seconds and is converted to the unit from time_unit. The buffer
// must hold the number, the unit and the padding; callers here give it twice DLOG_NUMBER_ROOM.
void dlog_time_readout_text(char* out, const DlogAnalysisState& state, const BcdNumber& time,
                            const DlogSampleHeader& header, DlogItemId source) {
    out[0] = 0;
    if (dlog_is_slot8(header)) {
        const uint8_t* values = nullptr;
        const uint32_t n = dlog_sample_x_values(source, header, &values);
        // A negative trace_index becomes a huge unsigned number and fails this test too; the unit
        // then stands without a number.
        if (values != nullptr && static_cast<uint32_t>(state.trace_index) < n) {
            cell(out, dlog_x_value(values, static_cast<uint32_t>(state.trace_index)));
            dlog_strip_leading_blanks(out);
        }
        std::strcat(out, header.x_unit);
    } else {
        const int unit = time_unit(state, header);
        if (unit == DLOG_UNIT_DHMS) {
            dlog_format_dhms(time, out);
        } else {
            BcdNumber t{};
            // If the conversion fails, the text stays empty and just the padding is drawn.
            if (dlog_memory_ok(dlog_from_seconds(time, t, unit))) {
                cell(out, t);
                (void)dlog_memory_ok(dlog_unit_name(unit, out));
            }
        }
    }
    std::strcat(out, kPad);
}

void dlog_value_readout_text(char* out, const DlogSampleHeader& header, const BcdNumber& value) {
    out[0] = 0;
    cell(out, value);
    std::strcat(out, header.unit);
    std::strcat(out, kPad);
}

void dlog_readout_time(const DlogAnalysisState& state, const BcdNumber& time, int colour,
                       const DlogSampleHeader& header, DlogItemId source) {
    char text[DLOG_NUMBER_ROOM * 2];
    dlog_time_readout_text(text, state, time, header, source);
    // In the two live sub-states the text goes through dlog_text_blit, like the live values beside
    // it, and the caller asks for the refresh.
    if (state.submode == DLOG_SUB_LIVE || state.submode == DLOG_SUB_LIVE2) {
        (void)dlog_text_blit(text, 0, kReadoutRow, colour);
    } else {
        draw_text(0, text, colour);
    }
}

void dlog_readout_value(const DlogSampleHeader& header, const BcdNumber& value) {
    char text[DLOG_NUMBER_ROOM * 2];
    dlog_value_readout_text(text, header, value);
    draw_text(kRightReadout, text, kBlack);
}

// The corner follows from k: graph 0 below right, graph 1 above left, graph 2 above right. The
// colour is that of the channel, so a value can be matched to its curve.
void dlog_readout_graph_value(const DlogSampleHeader& header, const BcdNumber& value, int k,
                              const DlogSetupRecord& setup) {
    char text[DLOG_NUMBER_ROOM * 2];
    dlog_value_readout_text(text, header, value);
    const int colour = dlog_setup_channel_colour(setup, header.channel);
    const int32_t x = k == 1 ? 0 : kRightReadout;
    const int32_t y = k == 0 ? kReadoutRow : 0;
    (void)text_draw_font(0, x, y, u8(text), colour, kWhite, 0, 0, kHaloStyle, nullptr);
}

// Shows the length of the chosen range and its reciprocal as a frequency: from sample 10 to sample
// 60 at 0.01 s the span is 0.5 s and the frequency 2 Hz. The order of the two ends does not
// matter. With both on one sample nothing is drawn and the stored span keeps its old value.
void dlog_readout_range(const DlogSampleHeader& header, DlogAnalysisState& state,
                        const DlogSetupRecord& setup) {
    (void)setup;
    const int32_t n = std::abs(state.start_index - state.trace_index);
    if (n == 0) return;
    state.span = gnum_mul(header.interval, gnum_int(n));
    dlog_readout_time(state, state.span, kBlack, header, 0);
    // Slot 8 has no regular interval to make a frequency from, so it stops after the first
    // readout.
    if (dlog_is_slot8(header)) return;
    state.span_frequency = gnum_div(gnum_int(1), state.span);
    char text[DLOG_NUMBER_ROOM * 2] = {};
    cell(text, state.span_frequency);
    std::strcat(text, "Hz");
    std::strcat(text, kPad);
    draw_text(kRightReadout, text, kBlack);
}

// A function has no samples, so the range is measured in pixel columns times the x step of a
// pixel: 40 columns at 0.05 give a span of 2 and 0.5 Hz.
void dlog_readout_function_range(DlogAnalysisState& state, const DlogSampleHeader& header,
                                 const DlogSetupRecord& setup) {
    (void)setup;
    const int32_t n = std::abs(state.start_x - state.cursor_x);
    state.span = gnum_mul(gnum_int(n), state.view.value[VWIN_XDOT]);
    // The readout needs a header, so a copy is adapted: slot 1 makes it take the time path, and
    // microseconds are the unit shown when the unit is automatic. The caller's header stays
    // unchanged.
    DlogSampleHeader micro = header;
    micro.interval_unit = DLOG_UNIT_USEC;
    micro.slot = 1;
    dlog_readout_time(state, state.span, kBlack, micro, 0);
    // Equal columns give a span of 0, which is shown, but its reciprocal would divide by zero.
    if (gnum_is_zero(state.span)) return;
    state.span_frequency = gnum_div(gnum_int(1), state.span);
    char text[DLOG_NUMBER_ROOM * 2] = {};
    cell(text, state.span_frequency);
    std::strcat(text, "Hz");
    std::strcat(text, kPad);
    draw_text(kRightReadout, text, kBlack);
}

int32_t dlog_text_blit(const char* text, int32_t x, int32_t y, int colour) {
    const int32_t end =
        text_draw_font(0, x, y, u8(text), colour, kWhite, 0, 0, kBlitStyle, nullptr);
    // An end exactly at the screen width is still returned as a column; 0 means that the text ran
    // over.
    return end > DISP_WIDTH ? 0 : end;
}

int dlog_live_values(BcdNumber (&out_values)[DLOG_GRAPHS], const DlogAnalysisState& state,
                     const DlogHeaders& headers, BcdNumber& out_time,
                     const DlogSetupRecord& setup) {
    const int first =
        state.first_graph >= 0 && state.first_graph < DLOG_GRAPHS ? state.first_graph : 0;
    const DlogSampleHeader& lead = headers.graph[first];
    const int32_t start = lead.first_index == -1 ? 0 : lead.first_index;
    out_time = gnum_mul(lead.interval, gnum_int(start + state.trace_index));
    int code = 0;
    // The loop starts at graph 0, not at the first shown graph, so that out_values is filled by
    // graph number, as dlog_readout_live reads it.
    for (int k = 0; k <= state.last_live_graph && k < DLOG_GRAPHS; ++k) {
        const uint8_t* data = nullptr;
        // Set before the tests, so a graph that is skipped still has a defined value.
        out_values[k] = gnum_int(0);
        if (dlog_sample_data(source_item(setup, k), &data) == 0 || state.trace_index < 0 ||
            static_cast<uint32_t>(state.trace_index) >= headers.graph[k].count)
            continue;
        BcdNumber unused{};
        const int r = dlog_sample_at_cursor(unused, state, headers.graph[k], out_values[k], data);
        // The first error is kept, and the remaining graphs are still read.
        if (code == 0) code = r;
    }
    return code;
}

void dlog_readout_live(const BcdNumber (&values)[DLOG_GRAPHS], const DlogHeaders& headers, int last,
                       const DlogSetupRecord& setup) {
    // A last past the graphs is cut to the highest index, and a negative one draws nothing.
    for (int k = last < DLOG_GRAPHS ? last : DLOG_GRAPHS - 1; k >= 0; --k) {
        char text[DLOG_NUMBER_ROOM * 2];
        dlog_value_readout_text(text, headers.graph[k], values[k]);
        const int colour = dlog_setup_channel_colour(setup, headers.graph[k].channel);
        (void)dlog_text_blit(text, k == 1 ? 0 : kRightReadout, k == 0 ? kReadoutRow : 0, colour);
    }
}

namespace {

// The readouts while sampling. Live: the time (sub-state 4 only) and the newest values of the
// live graphs in their corners, only the rows of the readouts refreshed. Otherwise sub-state 4
// shows the time and the value of every live graph, sub-state 5 the current graph's value alone,
// and the whole screen is refreshed.
void live_readouts(const DlogHeaders& headers, const DlogSetupRecord& setup, int live,
                   DlogAnalysisState& state) {
    const bool second = state.submode == DLOG_SUB_LIVE2;
    const int first = state.first_graph;
    if (live != 0) {
        BcdNumber values[DLOG_GRAPHS]{};
        BcdNumber t{};
        (void)dlog_live_values(values, state, headers, t, setup);
        if (!second) {
            const DlogSampleHeader& lead = header_of(headers, first);
            dlog_readout_time(state, t, dlog_setup_channel_colour(setup, lead.channel), lead,
                              source_item(setup, first));
        }
        dlog_readout_live(values, headers, state.last_live_graph, setup);
        // The two strips are the readout rows in screen rows: 174 and 0, each plus 24, and 18 rows
        // high.
        lcd_request_rows_update(198, 215);
        lcd_request_rows_update(24, 41);
        return;
    }
    const int current = state.current_graph;
    // In the second sub-state both ends are the current graph, so the loop runs once at most.
    const int from = second ? current : first;
    const int to = second ? current : state.last_live_graph;
    for (int k = from; k <= to && k < DLOG_GRAPHS; ++k) {
        const uint8_t* data = nullptr;
        if (k < 0 || dlog_sample_data(source_item(setup, k), &data) == 0) continue;
        BcdNumber t{};
        BcdNumber v{};
        (void)dlog_sample_at_cursor(t, state, headers.graph[k], v, data);
        // The time is common to the graphs, so it is written once, with the first one.
        if (!second && k == first)
            dlog_readout_time(state, t,
                              dlog_setup_channel_colour(setup, header_of(headers, current).channel),
                              headers.graph[k], source_item(setup, k));
        dlog_readout_graph_value(headers.graph[k], v, k, setup);
    }
    lcd_request_full_update();
}

}  // namespace

// Returns 0 or an error code. For a sample graph the position is computed anew from trace_index;
// for the function graph and while sampling, cursor_x is used as the state holds it.
int dlog_cursor_draw(const DlogHeaders& headers, const DlogSetupRecord& setup, int live,
                     DlogAnalysisState& state) {
    // Cleared before the early returns, so a cursor that could not be placed does not pass as
    // visible.
    state.cursor_inside = 0;
    const int g = state.current_graph;
    const bool function = g == DLOG_FUNCTION_GRAPH;
    int32_t top = 18;
    int32_t bottom = 167;
    const bool live_mode = state.submode == DLOG_SUB_LIVE || state.submode == DLOG_SUB_LIVE2;
    const DlogSampleHeader& h = header_of(headers, g);
    if (!function && !live_mode) {
        dlog_graph_rows(state, setup, g, top, bottom);
        // With no sample under the index there is no position, so neither line nor readout is
        // drawn; this is not an error.
        if (state.trace_index < 0 || static_cast<uint32_t>(state.trace_index) >= h.count) return 0;
        const uint8_t* data = nullptr;
        if (dlog_sample_data(source_item(setup, g), &data) == 0) return CALC_ERR_MEMORY;
        int32_t row = 0;
        (void)dlog_raw_row(setup, dlog_raw_sample(data, static_cast<uint32_t>(state.trace_index)),
                           g, row);
        state.cursor_y = row;
        if (dlog_is_slot8(h)) {
            BcdNumber per_pixel{};
            const DlogItemId item = source_item(setup, g);
            // The tests run in this order so that the pixel scale is asked for only when there are
            // several samples that are not flat. Without a scale the cursor stands in the centre
            // column.
            if (h.count <= 1 || dlog_samples_flat(item, h) == 1 ||
                dlog_pixel_time(per_pixel, h, item, state.area_left, state.area_right) != 0) {
                state.cursor_x = DLOG_SLOT8_CENTRE;
            } else {
                state.cursor_x =
                    dlog_slot8_column(static_cast<uint32_t>(state.trace_index), item, per_pixel, h);
            }
        } else {
            dlog_index_column(setup, state.trace_index, g, state);
        }
        // A sample above or below the graph's rows loses its mark but keeps its line: with rows 18
        // to 167, row 170 sets cursor_y to -1 and leaves cursor_inside at 0.
        if (state.cursor_y < top || state.cursor_y > bottom) {
            state.cursor_y = -1;
        } else {
            state.cursor_inside = 1;
        }
    }
    if (state.submode == DLOG_SUB_START) {
        cursor_line(state.cursor_x, top, bottom);
        if (!function && state.cursor_inside != 0)
            dlog_draw_trace_mark(state.cursor_x, state.cursor_y);
    } else if (state.submode == DLOG_SUB_END) {
        cursor_line(state.start_x, top, bottom);
        cursor_line(state.cursor_x, top, bottom);
        if (function) {
            // The function's range has its own readouts and ends the drawing here, ahead of the
            // coord_off test.
            dlog_readout_function_range(state, h, setup);
            return 0;
        }
        if (state.cursor_inside != 0) dlog_draw_trace_mark(state.cursor_x, state.cursor_y);
    }
    if (state.command == DLOG_CMD_ZOOM_CENTRE) dlog_draw_zoom_mark(state.cursor_x, state.cursor_y);
    if (setup.coord_off != 0) {
        // live_readouts, which otherwise asks for the refresh, is skipped when coordinates are
        // off, so the screen update must be requested here.
        if (live_mode && live == 0) lcd_request_full_update();
        return 0;
    }
    const uint8_t* data = nullptr;
    if (state.submode == DLOG_SUB_START && !function) {
        if (dlog_sample_data(source_item(setup, g), &data) == 0) return CALC_ERR_MEMORY;
        BcdNumber t{};
        BcdNumber v{};
        const int code = dlog_sample_at_cursor(t, state, h, v, data);
        // An error in the value leaves before anything is written, so no time appears without its
        // value.
        if (code != 0) return code;
        dlog_readout_time(state, t, kBlack, h, source_item(setup, g));
        dlog_readout_value(h, v);
    } else if (state.submode == DLOG_SUB_END && !function) {
        dlog_readout_range(h, state, setup);
    } else if (live_mode) {
        live_readouts(headers, setup, live, state);
    }
    return 0;
}
