// Lists from sampled data, the FFT spectrum, velocity and acceleration.
#include "apps/datalogger/model/dlog_process.h"

#include "apps/datalogger/model/dlog_device.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "base/busy.h"
#include "base/heap.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "sysui/busy_indicator.h"

namespace {

// Turns sampled records and photogate intervals into calculator lists of the current list file.
// For a graph, dlog_store_range_lists settles the selection, thins it, checks the free memory and
// hands over to dlog_store_source_lists, which converts raw counts to values. dlog_fft runs
// dlog_fft_transform first, then reuses work lists 27 and 28: they hold real and imaginary parts
// until frequencies and magnitudes replace them, and the spectrum is also stored as an item. The
// photogate functions read their intervals from List 0, so it has to be filled before them, and
// the acceleration also needs a finished velocity list.
constexpr int kFile = ITEM_LIST_CODE_CURRENT_FILE;
// A range of this many samples or more is thinned, so a thinned list holds at most 999 elements.
constexpr int32_t kThinLimit = 1000;
constexpr uint32_t kListOverhead = 72;
// The cost of one row in both lists together: 999 rows need 999 x 24 + 72 = 24048 bytes.
constexpr uint32_t kBytesPerElement = 24;
constexpr uint16_t kSpectrumRawMax = 10000;
// The largest magnitude becomes this raw count, so it has to agree with kSpectrumRawMax, the
// maximum written to the header.
constexpr int32_t kSpectrumScale = 10000;
constexpr int kFourDigits = 5;
constexpr double kPi =
    3.14159265358979323846;  // the rounding count that keeps 4 significant digits

bool write(int list, uint32_t element, const BcdNumber& n) {
    return item_list_write_element(kFile, list, element, number_value_of(n)) == 0;
}

bool broken() {
    return busy_tick_check_break() != 0;
}

// The error of a list that could not be made: 13 without room, else 4.
int ensure_error(uint8_t code) {
    return (code == 48 || code == 50 || code == 51 || code == 52 || code == ITEM_LIST_NO_MEMORY)
               ? CALC_ERR_MEMORY_FULL
               : CALC_ERR_MEMORY;
}

// List 0 and negative list numbers pass through untouched, so callers can use this on any target
// list.
void delete_list(int list) {
    if (list > 0) (void)item_list_delete(kFile, list);
}

// Goes through text because the decimal number is built from digits; one digit before the point
// and fourteen after it keep 15 significant digits.
BcdNumber from_double(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", x);
    return number_stored_from_text(text);
}

double to_double(const BcdNumber& x) {
    char text[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(text, x, 1);
    return std::strtod(text, nullptr);
}

// Makes list hold count elements: 0, or the error of a list that could not be made.
int32_t ensure(int list, int32_t count) {
    // The length is passed as a 16-bit number, so count has to stay within 65535.
    const uint8_t r = item_list_ensure(static_cast<uint16_t>(count), kFile, list);
    return r == 0 ? 0 : ensure_error(r);
}

DlogDone not_done(int32_t error) {
    return DlogDone{false, error};
}

}  // namespace

// Fills List 0 with the intervals that the velocity, acceleration and time lists are later
// computed from. A break or a failed write leaves List 0 in place with the elements written so
// far.
DlogDone dlog_gate_times_receive(int32_t count) {
    if (const int32_t e = ensure(0, count); e != 0) return not_done(e);
    (void)busy_arm_break();
    for (int32_t i = 1; i <= count; ++i) {
        if (broken()) return not_done(CALC_ERR_BREAK);
        if (!write(0, static_cast<uint32_t>(i), dlog_gate_interval(i)))
            return not_done(CALC_ERR_MEMORY);
    }
    return DLOG_DONE;
}

// An element holding an error number counts as unreadable too. In that case out has already been
// overwritten, so callers must not use it after false.
bool dlog_list_element(int list, uint32_t i, BcdNumber& out) {
    CalcValue v{};
    if (item_list_read_pair(v, kFile, list, i) != 0) return false;
    std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    return !number_is_error(out);
}

// Normalises the selection in state itself, so the caller sees the swapped ends afterwards. The
// end sample is not counted: 20 to 50 gives 30 elements, and equal ends give 0, which
// dlog_store_source_lists refuses.
DlogThin dlog_range_thin(DlogAnalysisState& state) {
    if (state.trace_index < state.start_index) {
        const int32_t t = state.start_index;
        state.start_index = state.trace_index;
        state.trace_index = t;
    }
    DlogThin t{state.start_index, 1, state.trace_index - state.start_index};
    if (t.count >= kThinLimit) {
        // Finds the smallest step that brings the count below the limit: 2500 samples give 1250 at
        // step 2, which is still too many, then 833 at step 3.
        t.step = 2;
        while (t.count / t.step >= kThinLimit) ++t.step;
    }
    t.count /= t.step;
    return t;
}

// The sum is made in 64 bits so that a large count cannot wrap round and appear to fit.
DlogDone dlog_lists_room_check(int list_a, int list_b, int32_t count) {
    uint64_t f = dlog_free_memory();
    if (dlog_in_strip) {
        // The reserve stays free while in the strip. Testing before subtracting keeps the unsigned
        // amount from wrapping below zero.
        if (f <= DLOG_STRIP_RESERVE) return not_done(CALC_ERR_MEMORY_FULL);
        f -= DLOG_STRIP_RESERVE;
    }
    // Existing target lists are replaced, so their memory is available again; a negative number
    // means there is no such list to count.
    if (list_a >= 0) f += item_list_memory_size(list_a);
    if (list_b >= 0) f += item_list_memory_size(list_b);
    if (f < uint64_t{kBytesPerElement} * static_cast<uint64_t>(count) + kListOverhead)
        return not_done(CALC_ERR_MEMORY_FULL);
    return DLOG_DONE;
}

// Builds the list by repeated addition instead of a multiplication per element. With a step value
// of 0.5, first factor 10 and step factor 3 the elements are 5, 6.5, 8 and so on.
DlogDone dlog_fill_arithmetic_list(const BcdNumber& step_value, int list, int32_t count,
                                   int32_t first_factor, int32_t step_factor) {
    if (const int32_t e = ensure(list, count); e != 0) return not_done(e);
    BcdNumber value = gnum_mul(gnum_int(first_factor), step_value);
    const BcdNumber step = gnum_mul(gnum_int(step_factor), step_value);
    for (int32_t i = 1; i <= count; ++i) {
        if (broken()) {
            if (list == 0) return not_done(CALC_ERR_MEMORY);
            delete_list(list);
            return not_done(CALC_ERR_BREAK);
        }
        if (!write(list, static_cast<uint32_t>(i), value)) {
            delete_list(list);
            return not_done(CALC_ERR_MEMORY);
        }
        value = gnum_add(value, step);
    }
    return DLOG_DONE;
}

// Checks the whole range against the item before touching a list, then makes both lists, fills the
// times and last the values. Both lists must be made before filling starts, so a lack of room
// shows before the long loops.
DlogDone dlog_store_source_lists(DlogItemId item, int time_list, int value_list, int32_t start,
                                 int32_t count, int32_t step) {
    DlogSampleHeader h{};
    const uint8_t* data = nullptr;
    if (dlog_sample_header_read(h, item) == 0 || !dlog_sample_bytes(item, &data).done)
        return not_done(CALC_ERR_MEMORY);
    // The last index read is start + step x (count - 1) and has to lie below the sample count. The
    // 64-bit product keeps a large step from wrapping: start 10, step 3 and count 5 need sample
    // 22, so at least 23 samples.
    if (count < 1 || start < 0 ||
        static_cast<uint32_t>(start) +
                uint64_t{static_cast<uint32_t>(step)} * static_cast<uint32_t>(count - 1) >=
            h.count)
        return not_done(CALC_ERR_MEMORY);
    (void)busy_arm_break();
    busy_draw_first_frame();
    if (const int32_t e = ensure(value_list, count); e != 0) return not_done(e);
    if (const int32_t e = ensure(time_list, count); e != 0) return not_done(e);
    // Items of this kind carry their own x values, so the times are read from the item and not
    // computed from the interval.
    if (dlog_is_slot8(h)) {
        const uint8_t* values = nullptr;
        const uint32_t n = dlog_sample_x_values(item, h, &values);
        for (int32_t i = 1; i <= count; ++i) {
            const uint32_t k = static_cast<uint32_t>(start + i - 1);
            if (values == nullptr || k >= n ||
                !write(time_list, static_cast<uint32_t>(i), dlog_x_value(values, k))) {
                delete_list(time_list);
                return not_done(CALC_ERR_MEMORY);
            }
        }
    } else {
        const int32_t k = h.channel == DLOG_CHANNEL_FFT ? 1 : 0;
        const DlogDone filled =
            dlog_fill_arithmetic_list(h.interval, time_list, count, start + k, step);
        // The list filler has already dealt with its list, so its error is passed on as it is.
        if (!filled.done) return filled;
    }
    // From here a break or a failed write removes the value list; the finished time list stays.
    for (int32_t i = 1; i <= count; ++i) {
        if (broken()) {
            delete_list(value_list);
            return not_done(CALC_ERR_BREAK);
        }
        BcdNumber v{};
        // List elements count from 1 and samples from 0, so element 1 takes the sample at start.
        dlog_raw_to_value(dlog_raw_sample(data, static_cast<uint32_t>(start + (i - 1) * step)), h,
                          v);
        if (!write(value_list, static_cast<uint32_t>(i), v)) {
            delete_list(value_list);
            return not_done(CALC_ERR_MEMORY);
        }
    }
    return DLOG_DONE;
}

// Order matters: the selection is settled first, because the memory check and the copy both work
// with the thinned count and not with the original one.
DlogDone dlog_store_range_lists(const DlogHeaders& headers, int value_list,
                                DlogAnalysisState& state, int time_list,
                                const DlogSetupRecord& setup) {
    // An index outside the graphs falls back to graph 0, which keeps the array accesses below in
    // bounds.
    const int g =
        state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
    // The end is exclusive, so setting it to the sample count takes in the last sample as well.
    // The selection in state is overwritten.
    if (state.command == DLOG_CMD_LIST_ALL) {
        state.start_index = 0;
        state.trace_index = static_cast<int32_t>(headers.graph[g].count);
    }
    const DlogThin t = dlog_range_thin(state);
    if (const DlogDone room = dlog_lists_room_check(time_list, value_list, t.count); !room.done)
        return room;
    // A graph that shows the sound form has its data read from the source of graph 0.
    const int source =
        setup.graph_source[g] == DLOG_ID_SOUND_FORM ? setup.graph_source[0] : setup.graph_source[g];
    return dlog_store_source_lists(source, time_list, value_list, t.start, t.count, t.step);
}

// Counts the halvings down to 1: 1000 gives 9, since 2^9 = 512 is the largest power of two within
// it. Zero, negative numbers and 1 give 0.
int dlog_log2_floor(int32_t n) {
    int halvings = 0;
    while (n > 1) {
        n /= 2;
        ++halvings;
    }
    return halvings;
}

// The spacing of the bins is the sampling rate divided by the samples transformed. An interval of
// 0.0001 and 1000 samples give 10000 / 512 = 19.53125, rounded to 19.53. It matches the transform
// only when sample_count is the count of the item transformed, as both cut it to a power of two
// alike.
void dlog_fft_frequency_step(BcdNumber& out, const BcdNumber& interval, int32_t sample_count) {
    const int p = dlog_log2_floor(sample_count);
    const BcdNumber f = gnum_div(gnum_div(gnum_int(1), interval), gnum_int(1 << p));
    number_round_digits_stored(f, kFourDigits, out);
}

// Samples count from 1 here, so index 1 is time 0.
void dlog_time_of_sample(int32_t index, BcdNumber& out, const BcdNumber& interval) {
    out = gnum_mul(gnum_int(index - 1), interval);
}

// Evaluates the sums bin by bin, with a cosine table in place of a trigonometric call per product.
// List element k + 1 receives bin k, so element 1 is the constant part. Channel 1 is the source
// when it has a sensor, otherwise the microphone.
DlogDone dlog_fft_transform(const DlogSetupRecord& setup, int32_t bins) {
    const DlogItemId source = setup.sensor[DLOG_POS_CH1] != 0 ? DLOG_ID_CURRENT + DLOG_CHANNEL_CH1
                                                              : DLOG_ID_CURRENT + DLOG_CHANNEL_MIC;
    DlogSampleHeader h{};
    const uint8_t* data = nullptr;
    if (dlog_sample_header_read(h, source) == 0 || !dlog_sample_bytes(source, &data).done ||
        h.count < 2)
        return not_done(CALC_ERR_MEMORY);
    // Samples beyond the largest power of two are left out: of 1000 samples the first 512 are
    // used.
    const int32_t n = 1 << dlog_log2_floor(static_cast<int32_t>(h.count));
    // The transform in binary floating point: 500 bins of up to 8192 samples are some four
    // million products, which the decimal core could not do at the pace of a sampling run.
    auto* samples = static_cast<double*>(heap_alloc(sizeof(double) * static_cast<size_t>(2 * n)));
    if (samples == nullptr) return not_done(CALC_ERR_MEMORY);
    double* cosines = samples + n;
    const double slope = to_double(h.slope);
    const double intercept = to_double(h.intercept);
    for (int32_t i = 0; i < n; ++i) {
        samples[i] = dlog_raw_sample(data, static_cast<uint32_t>(i)) * slope + intercept;
        // The table covers one full period in n steps, so any phase reduced modulo n is a valid
        // index.
        cosines[i] = std::cos(2.0 * kPi * i / n);
    }
    int32_t error = ensure(DLOG_LIST_TIMES, bins);
    if (error == 0) error = ensure(DLOG_LIST_VALUES, bins);
    bool ok = error == 0;
    for (int32_t k = 0; ok && k < bins; ++k) {
        if (broken()) {
            delete_list(DLOG_LIST_TIMES);
            delete_list(DLOG_LIST_VALUES);
            error = CALC_ERR_BREAK;
            ok = false;
            break;
        }
        double re = 0;
        double im = 0;
        for (int32_t i = 0; i < n; ++i) {
            // The angle repeats after n steps, so only the remainder matters: bin 3 at sample 200
            // of 512 is 600, which is entry 88.
            const int64_t phase = (int64_t{k} * i) % n;
            re += samples[i] * cosines[phase];
            // sin(x) = cos(x - pi/2): a quarter of the period back.
            im -= samples[i] * cosines[(phase - n / 4 + n) % n];
        }
        // With this factor a sine that falls on a bin below half the samples gets its own
        // amplitude as magnitude, whatever n is.
        const double scale = 2.0 / n;
        if (!write(DLOG_LIST_TIMES, static_cast<uint32_t>(k + 1), from_double(re * scale)) ||
            !write(DLOG_LIST_VALUES, static_cast<uint32_t>(k + 1), from_double(im * scale))) {
            delete_list(DLOG_LIST_TIMES);
            delete_list(DLOG_LIST_VALUES);
            error = CALC_ERR_MEMORY;
            ok = false;
        }
    }
    // Success, break and failed writes all come through here, which is why the loop sets ok and
    // error instead of returning.
    heap_free(samples);
    return ok ? DLOG_DONE : not_done(error);
}

// Runs in a fixed order: transform, magnitudes over the imaginary parts, header and raw counts
// from the magnitudes, frequencies over the real parts, then the zoom and the stored item. Each
// step reads what the one before left in the lists.
DlogDone dlog_fft(DlogSetupRecord& setup, const BcdNumber& frequency_step,
                  DlogAnalysisState& state) {
    if (const DlogDone t = dlog_fft_transform(setup, DLOG_FFT_BINS); !t.done) return t;
    (void)busy_arm_break();
    busy_draw_first_frame();
    auto fail = [](int list, int32_t code) {
        delete_list(list);
        return not_done(code);
    };
    // The constant part is dropped, so an offset of the signal cannot outweigh the tones; this is
    // why the loops over the magnitudes begin at element 2.
    if (!write(DLOG_LIST_VALUES, 1, gnum_int(0))) return fail(DLOG_LIST_VALUES, CALC_ERR_MEMORY);
    for (int32_t j = 2; j <= DLOG_FFT_BINS; ++j) {
        if (broken()) return fail(DLOG_LIST_VALUES, CALC_ERR_BREAK);
        BcdNumber re{};
        BcdNumber im{};
        // Both parts are read before the magnitude replaces the imaginary one in the same element:
        // 3 and 4 become 5.
        if (!dlog_list_element(DLOG_LIST_TIMES, static_cast<uint32_t>(j), re) ||
            !dlog_list_element(DLOG_LIST_VALUES, static_cast<uint32_t>(j), im))
            return fail(DLOG_LIST_VALUES, CALC_ERR_MEMORY);
        const BcdNumber magnitude = gnum_decimal([&] {
            BcdNumber out{};
            number_unop(out, NUMOP_SQRT, gnum_add(gnum_mul(re, re), gnum_mul(im, im)));
            return out;
        }());
        if (!write(DLOG_LIST_VALUES, static_cast<uint32_t>(j), magnitude))
            return fail(DLOG_LIST_VALUES, CALC_ERR_MEMORY);
    }
    DlogSampleHeader h{};
    h.channel = DLOG_CHANNEL_FFT;
    std::strcpy(h.title, "FFT Spectrum");
    const int32_t sensor =
        setup.sensor[DLOG_POS_CH1] != 0 ? setup.sensor[DLOG_POS_CH1] : setup.sensor[DLOG_POS_MIC];
    h.sensor = static_cast<uint16_t>(sensor);
    h.interval = frequency_step;
    h.interval_unit = DLOG_UNIT_HZ;
    h.count = DLOG_FFT_BINS;
    h.raw_min = 0;
    h.raw_max = kSpectrumRawMax;
    char name[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_name(sensor, name, 0);
    dlog_text_copy(h.sensor_name, name, sizeof h.sensor_name - 1);
    std::strcpy(h.unit, "Volume");
    h.version = DLOG_HEADER_VERSION;
    h.direction = 1;
    BcdNumber most{};
    // List 28 must already hold the magnitudes at this point, as the maximum sets the scale of the
    // raw counts.
    const int m = dlog_work_list_max(most);
    if (m != 0) return not_done(m == 9 ? CALC_ERR_MEMORY : m);
    // Maps the maximum to raw 10000: with a maximum of 2.5 the slope is 0.00025, and a magnitude
    // of 1 becomes raw 4000.
    h.slope = gnum_div(most, gnum_int(kSpectrumScale));
    // A silent signal has maximum 0; slope 1 then avoids a division by zero below and leaves the
    // counts at 0.
    if (gnum_is_zero(h.slope)) h.slope = gnum_int(1);
    h.intercept = gnum_int(0);
    h.first_index = 1;
    // Two bytes a bin, high byte first. The first pair keeps its initial zero, in step with the
    // zero in list element 1.
    uint8_t raw[2 * DLOG_FFT_BINS] = {};
    for (int32_t j = 2; j <= DLOG_FFT_BINS; ++j) {
        if (broken()) return fail(DLOG_LIST_VALUES, CALC_ERR_BREAK);
        BcdNumber v{};
        (void)dlog_list_element(DLOG_LIST_VALUES, static_cast<uint32_t>(j), v);
        const int32_t r = dlog_number_int(gnum_div(v, h.slope));
        dlog_put_be16(raw + 2 * (j - 1), static_cast<uint16_t>(r));
    }
    // The real parts are no longer needed once the magnitudes exist, so their list can take the
    // frequencies: 0, one step, two steps and so on.
    for (int32_t j = 1; j <= DLOG_FFT_BINS; ++j) {
        if (broken()) return fail(DLOG_LIST_TIMES, CALC_ERR_BREAK);
        if (!write(DLOG_LIST_TIMES, static_cast<uint32_t>(j),
                   gnum_mul(gnum_int(j - 1), frequency_step)))
            return fail(DLOG_LIST_TIMES, CALC_ERR_MEMORY);
    }
    const int g = setup.sensor[DLOG_POS_MIC] == 121 ? 0 : 1;
    // 500 points span 499 gaps, and the width of the plot is divided by gaps.
    int32_t count = static_cast<int32_t>(h.count) - 1;
    if (h.count < 10 && h.slot != DLOG_MANUAL_SLOT) count = 9;
    if (count < 1) count = 1;
    const int32_t scale = (state.area_right - state.area_left - 1) * DLOG_SCALE_UNIT / count;
    // A scale of at least 1 keeps integer division from leaving the graph with no width.
    setup.zoom[DLOG_ZOOM_XSCALE + g] = scale < 1 ? 1 : scale;
    setup.zoom[DLOG_ZOOM_XOFFSET + g] = state.area_left;
    dlog_fit_y(h, state.area_top, g, state.area_bottom, setup);
    char id[DLOG_NAME_BUFFER];
    dlog_item_number_text(DLOG_ID_FFT, id);
    // The item is created with its header and size first, then the raw counts are stored into it
    // from offset 0.
    const DlogCreateResult created = dlog_sample_create(id, sizeof raw, h);
    if (created.result != 0) return not_done(created.result);
    if (dlog_sample_store(raw, DLOG_ID_FFT, sizeof raw, 0) == 0) return not_done(CALC_ERR_MEMORY);
    return DLOG_DONE;
}

BcdNumber dlog_gate_distance(const DlogSetupRecord& setup) {
    const bool cma = setup.sensor[DLOG_POS_CH1] == 344 || setup.sensor[DLOG_POS_SONIC] == 344;
    return gnum_text(cma ? "0.0205" : "0.01570796327");
}

// Uses the speeds d / interval on both sides of each inner event; the two ends have one
// neighbouring interval each. Element i of List 0 is the interval that ends at event i, so element
// 1 is not read.
DlogDone dlog_velocity_list(const DlogSetupRecord& setup, int list, int32_t count) {
    const BcdNumber d = dlog_gate_distance(setup);
    // Fewer than two intervals leave no second one to divide by: a missing element.
    if (count < 2) return not_done(CALC_ERR_MEMORY);
    if (const int32_t e = ensure(list, count); e != 0) return not_done(e);
    BcdNumber delta[3]{};
    auto element = [](uint32_t i, BcdNumber& out) { return dlog_list_element(0, i, out); };
    // 0, or the error after which the list is gone.
    auto put = [&](uint32_t i, const BcdNumber& v) -> int32_t {
        if (broken()) {
            delete_list(list);
            return CALC_ERR_BREAK;
        }
        if (!write(list, i, v)) {
            delete_list(list);
            return CALC_ERR_MEMORY;
        }
        return 0;
    };
    if (!element(2, delta[0])) return not_done(CALC_ERR_MEMORY);
    // The first event has no interval before it that counts, so it takes the mean speed up to the
    // second event.
    if (const int32_t e = put(1, gnum_div(d, delta[0])); e != 0) return not_done(e);
    for (int32_t i = 2; i <= count - 1; ++i) {
        BcdNumber a{};
        BcdNumber b{};
        if (!element(static_cast<uint32_t>(i), a) || !element(static_cast<uint32_t>(i + 1), b)) {
            delete_list(list);
            return not_done(CALC_ERR_MEMORY);
        }
        // The mean of the speeds d/a and d/b, each weighted by the other interval, so the shorter
        // interval counts more. With d = 3, a = 1 and b = 2 the speeds 3 and 1.5 give 2.5; equal
        // intervals give d/a.
        const BcdNumber v =
            gnum_div(gnum_mul(d, gnum_add(gnum_div(b, a), gnum_div(a, b))), gnum_add(a, b));
        if (const int32_t e = put(static_cast<uint32_t>(i), v); e != 0) return not_done(e);
    }
    BcdNumber last{};
    if (!element(static_cast<uint32_t>(count), last)) {
        delete_list(list);
        return not_done(CALC_ERR_MEMORY);
    }
    // The last event takes the mean speed of the interval before it. With a count of 2 the loop
    // does not run and both elements are equal.
    if (const int32_t e = put(static_cast<uint32_t>(count), gnum_div(d, last)); e != 0)
        return not_done(e);
    return DLOG_DONE;
}

// Inner elements come from the intervals directly, the two ends from velocity differences.
// velocity_list must be filled beforehand and differ from list, because its last two elements are
// read after the inner results are written.
DlogDone dlog_acceleration_list(const DlogSetupRecord& setup, int velocity_list, int list,
                                int32_t count) {
    const BcdNumber d = dlog_gate_distance(setup);
    if (count < 2) return not_done(CALC_ERR_MEMORY);
    if (const int32_t e = ensure(list, count); e != 0) return not_done(e);
    auto delta = [](uint32_t i, BcdNumber& out) { return dlog_list_element(0, i, out); };
    auto velocity = [&](uint32_t i, BcdNumber& out) {
        return dlog_list_element(velocity_list, i, out);
    };
    auto fail = [&](int32_t code) {
        delete_list(list);
        return not_done(code);
    };
    BcdNumber v1{};
    BcdNumber v2{};
    BcdNumber d2{};
    if (!velocity(1, v1) || !velocity(2, v2) || !delta(2, d2)) return fail(CALC_ERR_MEMORY);
    if (!write(list, 1, gnum_div(gnum_sub(v2, v1), d2))) return fail(CALC_ERR_MEMORY);
    for (int32_t i = 2; i <= count - 1; ++i) {
        if (broken()) return fail(CALC_ERR_BREAK);
        BcdNumber a{};
        BcdNumber b{};
        if (!delta(static_cast<uint32_t>(i), a) || !delta(static_cast<uint32_t>(i + 1), b))
            return fail(CALC_ERR_MEMORY);
        // The change between the speeds d/a and d/b over the time between the middles of the
        // intervals, (a + b) / 2. With d = 3, a = 1 and b = 2 this is (1.5 - 3) / 1.5 = -1.
        const BcdNumber acc =
            gnum_div(gnum_mul(gnum_mul(gnum_int(2), d),
                              gnum_sub(gnum_div(gnum_int(1), b), gnum_div(gnum_int(1), a))),
                     gnum_add(a, b));
        if (!write(list, static_cast<uint32_t>(i), acc)) return fail(CALC_ERR_MEMORY);
    }
    BcdNumber vn{};
    BcdNumber vp{};
    BcdNumber dn{};
    if (!velocity(static_cast<uint32_t>(count), vn) ||
        !velocity(static_cast<uint32_t>(count - 1), vp) || !delta(static_cast<uint32_t>(count), dn))
        return fail(CALC_ERR_MEMORY);
    // The last element is the velocity change over the final interval, the counterpart of the
    // first one.
    if (!write(list, static_cast<uint32_t>(count), gnum_div(gnum_sub(vn, vp), dn)))
        return fail(CALC_ERR_MEMORY);
    return DLOG_DONE;
}

namespace {

// Serves both functions below. An unreadable interval, a break or a failed write deletes the
// target list, so no partly filled list remains unless it is List 0.
DlogDone from_intervals(int list, int32_t count, bool running_sum) {
    if (const int32_t e = ensure(list, count); e != 0) return not_done(e);
    BcdNumber sum = gnum_int(0);
    for (int32_t i = 1; i <= count; ++i) {
        if (broken()) {
            delete_list(list);
            return not_done(CALC_ERR_BREAK);
        }
        BcdNumber x{};
        if (!dlog_list_element(0, static_cast<uint32_t>(i), x)) {
            delete_list(list);
            return not_done(CALC_ERR_MEMORY);
        }
        // Intervals 0.2, 0.3 and 0.1 give the times 0.2, 0.5 and 0.6 as a running sum, or are
        // copied unchanged.
        sum = running_sum ? gnum_add(sum, x) : x;
        if (!write(list, static_cast<uint32_t>(i), sum)) {
            delete_list(list);
            return not_done(CALC_ERR_MEMORY);
        }
    }
    return DLOG_DONE;
}

}  // namespace

DlogDone dlog_time_list_from_intervals(int list, int32_t count) {
    return from_intervals(list, count, true);
}

DlogDone dlog_copy_interval_list(int list, int32_t count) {
    return from_intervals(list, count, false);
}

// Uses the same distance per event as the velocity: 0.41 with a distance of 0.0205 is 20 events.
int32_t dlog_gate_count(const BcdNumber& distance, const DlogSetupRecord& setup) {
    return dlog_number_to_int(gnum_div(distance, dlog_gate_distance(setup)));
}
