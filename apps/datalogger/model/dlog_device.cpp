// The device's fixed reply, its waits and its synthetic samples.
#include "apps/datalogger/model/dlog_device.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_store.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/host.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"

namespace {

// The waits and limits of the simulated device. Status texts come out of one fixed reply and
// samples out of a sine formula; the sleeps and the busy indicator provide the pace of a run.
constexpr uint32_t kStatusWaitMs = 100;
constexpr uint32_t kStepMs = 99;
constexpr int kStartSteps = 12;
constexpr int32_t kPhaseStep = 2;
constexpr int kBlockValues = 400;
// These two match the formula of dlog_synth_value, (sine + 2) x 1000, which runs from 1000 to
// 3000. They go into the sample header unmeasured, so a change to the formula has to change them
// too.
constexpr uint16_t kRawMin = 1000;
constexpr uint16_t kRawMax = 3000;
constexpr uint32_t kSoundSamples = 200;
constexpr int32_t kMinOutput = 10;
constexpr int32_t kMaxOutput = 30000;
constexpr int kDigits6 = 7;  // the rounding count that keeps 6 significant digits

int field(char* out, int n) {
    return str_csv_field(reinterpret_cast<uint8_t*>(out),
                         reinterpret_cast<const uint8_t*>(DLOG_DEVICE_REPLY),
                         static_cast<int32_t>(std::strlen(DLOG_DEVICE_REPLY)), n);
}

BcdNumber work_to_stored(const BcdWorkNumber& w) {
    BcdNumber out{};
    number_from_work(w, out);
    return out;
}

// The stored form is what the gnum_ functions take, so the integer passes through a work number
// first.
BcdNumber int_number(int32_t n) {
    BcdWorkNumber w{};
    bcd_from_int32(n, w);
    return work_to_stored(w);
}

}  // namespace

int dlog_device_status(char* model_text, char* battery_text, char* version_text) {
    (void)field(model_text, 2);
    (void)field(battery_text, 3);
    (void)field(version_text, 4);
    host_sleep_ms(kStatusWaitMs);
    return 1;
}

int dlog_device_values(int16_t* version_code_out) {
    char model[DLOG_DEVICE_FIELD] = {};
    char battery[DLOG_DEVICE_FIELD] = {};
    char version[DLOG_DEVICE_FIELD] = {};
    // Model and battery are fetched because the status call fills all three buffers; just the
    // version is used.
    if (dlog_device_status(model, battery, version) == 0) return 0;
    BcdWorkNumber w{};
    (void)number_from_text(version, w);
    BcdNumber n = work_to_stored(w);
    BcdNumber plain{};
    number_unop_b(n, plain, NUMOP_TO_DECIMAL);
    number_to_work_a(plain, w);
    (void)number_scale10(w, 2);
    int16_t code = 0;
    // The number was scaled by two powers of ten, so version 1.23 becomes 123. The output is
    // written only if the result fits 16 bits.
    if (number_to_int16(w, code) != 0) return 0;
    *version_code_out = code;
    return 1;
}

int dlog_wait_start() {
    (void)busy_arm_break();
    busy_draw_first_frame();
    // Twelve sleeps of 99 ms, 1188 ms in all. Break is looked at after each sleep, so a press is
    // answered within about one step.
    for (int i = 0; i < kStartSteps; ++i) {
        host_sleep_ms(kStepMs);
        const int frame = busy_tick();
        if (frame != 0) (void)busy_draw_frame(frame);
        if (break_check_enabled.load() != 0 && break_requested.load() != 0) return 1;
    }
    return 0;
}

uint16_t dlog_synth_value(int channel, int32_t j, int32_t b) {
    const int32_t s = channel + 1;
    // The phase is cut to 16 bits and can wrap to negative: 40000 becomes -25536. For channel 1,
    // sample 10 and b 0 it is 2 x 2 x 10 = 40, an angle of 0.40; phase 0 gives the middle value
    // 2000.
    const auto x = static_cast<int16_t>(static_cast<uint16_t>(kPhaseStep * s * j + b));
    const BcdNumber y = gnum_div(int_number(x), int_number(100));
    BcdNumber sine{};
    number_op_int(1, sine, NUMOP_SIN, y);
    const BcdNumber v = gnum_mul(gnum_add(sine, int_number(2)), int_number(1000));
    BcdWorkNumber w{};
    number_to_work_a(v, w);
    int16_t raw = 0;
    if (number_to_int16(w, raw) != 0) return 0;
    return static_cast<uint16_t>(raw);
}

int dlog_synth_samples(int channel, DlogSynthCounts& state, const DlogSetupRecord& setup) {
    (void)busy_arm_break();
    busy_draw_first_frame();
    DlogSampleHeader header{};
    // Checks that the channels up to this one have a sample item. The last pass reads this
    // channel's own header, which is the one changed and written back below, so the order matters.
    for (int c = 0; c <= channel; ++c) {
        if (dlog_sample_header_read(header, setup.graph_source[c]) == 0) return 4;
    }
    const DlogItemId id = setup.graph_source[channel];
    uint32_t n = 0;
    if (setup.sample_mode == DLOG_MODE_EXTENDED) {
        // The count grows by 20 with each call and is kept in state: from 0, the first call writes
        // 20 samples and the next writes 40.
        state.counts[channel] += 20;
        n = static_cast<uint32_t>(state.counts[channel]);
    } else if (setup.sample_mode == DLOG_MODE_SOUND) {
        n = kSoundSamples;
    } else {
        n = setup.sample_count > 0 ? static_cast<uint32_t>(setup.sample_count) : 0;
    }
    header.count = n;
    header.raw_min = kRawMin;
    header.raw_max = kRawMax;
    if (dlog_sample_header_write(header, id) == 0) return 4;
    // Under extended sampling the count is also the phase offset; every call writes its N
    // samples from data offset 0, block after block, where the readers take them.
    const int32_t b = static_cast<int16_t>(static_cast<uint16_t>(state.counts[channel]));
    uint8_t block[2 * kBlockValues];
    int filled = 0;
    uint32_t blocks = 0;
    for (uint32_t j = 0; j < n; ++j) {
        if (busy_tick_check_break() != 0) return 1;
        dlog_put_be16(block + 2 * filled, dlog_synth_value(channel, static_cast<int32_t>(j), b));
        if (++filled == kBlockValues) {
            // The offset is in bytes. For 1000 samples, full blocks of 800 bytes go to 0 and 800,
            // and the remaining 200 samples to 1600.
            if (dlog_sample_store(block, id, sizeof block,
                                  static_cast<uint16_t>(sizeof block * blocks)) == 0)
                return 4;
            ++blocks;
            filled = 0;
        }
    }
    // Skipped when the count is zero or a multiple of 400, as nothing is left over.
    if (filled > 0 && dlog_sample_store(block, id, static_cast<uint16_t>(2 * filled),
                                        static_cast<uint16_t>(sizeof block * blocks)) == 0)
        return 4;
    return 0;
}

int dlog_sound_output_command(const DlogSetupRecord& setup, char* out) {
    // Both paths answer 0, so the result does not tell whether out was filled.
    if (setup.sound_output_busy != 0) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "1,12,65535,10,%d",
                  static_cast<int>(setup.sound_output_count));
    // Copies the whole array, not just the text, so a non-null out needs room for 32 bytes.
    if (out != nullptr) std::memcpy(out, text, sizeof text);
    return 0;
}

int dlog_sound_output_range(BcdNumber& percent, BcdNumber& device_interval_out, int16_t left_px,
                            int16_t right_px, const BcdNumber (&window)[2],
                            BcdNumber (&result)[3]) {
    busy_draw_first_frame();
    (void)busy_arm_break();
    const BcdNumber base = gnum_text("2E-5");
    result[2] = base;
    device_interval_out = base;
    // percent is input and output: it comes back as a fraction, even when the range is refused, so
    // the same variable must not be passed again as a percentage.
    const BcdNumber s = gnum_decimal(gnum_div(percent, int_number(100)));
    percent = s;
    BcdNumber rounded{};
    // Below 1 the device interval is stretched, otherwise the sampling step: 50 gives 2E-5 / 0.5 =
    // 4E-5 for the device, 200 gives a step of 4E-5. The other one stays at 2E-5.
    if (gnum_gt(int_number(1), s)) {
        number_round_digits_stored(gnum_div(base, s), kDigits6, rounded);
        device_interval_out = rounded;
    } else {
        number_round_digits_stored(gnum_mul(base, s), kDigits6, rounded);
        result[2] = rounded;
    }
    // The window spans 383 pixel steps, so pixel 0 is its left end and pixel 383 its right end.
    const BcdNumber u = gnum_div(gnum_sub(window[1], window[0]), int_number(383));
    result[0] = gnum_add(window[0], gnum_mul(int_number(left_px), u));
    result[1] = gnum_add(window[0], gnum_mul(int_number(right_px), u));
    const BcdNumber count = gnum_div(gnum_sub(result[1], result[0]), result[2]);
    BcdWorkNumber w{};
    number_to_work_a(count, w);
    int16_t n = 0;
    // A count too large for 16 bits is refused like one above 30000. A span of 0.2 at 2E-5 gives
    // 10000 and passes; a right edge left of the left one gives a negative count and fails.
    if (number_to_int16(w, n) != 0) return CALC_ERR_DOMAIN;
    return (n < kMinOutput || n > kMaxOutput) ? CALC_ERR_DOMAIN : 0;
}
