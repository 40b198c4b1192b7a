// The device's fixed reply, its waits and its synthetic samples.
#include "apps/datalogger/model/dlog_device.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/model/dlog_thermistor.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/host.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"

namespace {

constexpr uint32_t kStatusWaitMs = 100;
constexpr uint32_t kStepMs = 99;
constexpr int kStartSteps = 12;
constexpr int32_t kPhaseStep = 2;
constexpr int kBlockValues = 400;
constexpr uint16_t kRawMin = 1000;
constexpr uint16_t kRawMax = 3000;
constexpr uint32_t kSoundSamples = 200;
constexpr int32_t kMinOutput = 10;
constexpr int32_t kMaxOutput = 30000;
constexpr int kDigits6 = 7;  // the rounding count that keeps 6 significant digits
// The live wave of real-time and manual sampling.
constexpr int32_t kRealtimeBase = 30;
constexpr int32_t kRealtimePhase = 900;
constexpr uint16_t kTwelveBits = 0xFFF;
constexpr uint16_t kSignBit = 0x800;
constexpr uint16_t kMidScale = 2048;
constexpr uint16_t kFullScale = 4096;
constexpr int32_t kHoldOn = 10;
constexpr int16_t kHoldBelow = 1074;
// The gate intervals of the simulated photogate.
constexpr int32_t kGatePhaseStep = 20;
constexpr int32_t kGateScale = 10000;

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

BcdNumber int_number(int32_t n) {
    BcdWorkNumber w{};
    bcd_from_int32(n, w);
    return work_to_stored(w);
}

// The device's input, a ring of the last texts.
constexpr int kTextRoom = 96;
char sent_texts[DLOG_DEVICE_KEPT][kTextRoom];
int sent_total = 0;

}  // namespace

void dlog_device_send(const char* text) {
    char* slot = sent_texts[sent_total % DLOG_DEVICE_KEPT];
    dlog_text_copy(slot, text, kTextRoom - 1);
    slot[kTextRoom - 1] = 0;
    ++sent_total;
}

const char* dlog_device_sent(int back) {
    if (back < 0 || back >= DLOG_DEVICE_KEPT || back >= sent_total) return "";
    return sent_texts[(sent_total - 1 - back) % DLOG_DEVICE_KEPT];
}

int dlog_device_sent_count() {
    return sent_total;
}

void dlog_device_sent_clear() {
    sent_total = 0;
}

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
    if (dlog_device_status(model, battery, version) == 0) return 0;
    BcdWorkNumber w{};
    (void)number_from_text(version, w);
    BcdNumber n = work_to_stored(w);
    BcdNumber plain{};
    number_unop_b(n, plain, NUMOP_TO_DECIMAL);
    number_to_work_a(plain, w);
    (void)number_scale10(w, 2);
    int16_t code = 0;
    if (number_to_int16(w, code) != 0) return 0;
    *version_code_out = code;
    return 1;
}

int dlog_wait_start() {
    (void)busy_arm_break();
    busy_draw_first_frame();
    for (int i = 0; i < kStartSteps; ++i) {
        host_sleep_ms(kStepMs);
        const int frame = busy_tick();
        if (frame != 0) (void)busy_draw_frame(frame);
        if (break_check_enabled.load() != 0 && break_requested.load() != 0) return 1;
    }
    return 0;
}

uint16_t dlog_synth_value(int channel, int32_t j, int32_t b) {
    // The phase runs on in 32 bits: a 16-bit sum would wrap once 2 s j + b passes 32767 (past
    // j 5461 on the third channel) and make the wave jump.
    const int32_t s = channel + 1;
    const int32_t x = kPhaseStep * s * j + b;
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

int16_t dlog_wave_raw(int32_t k) {
    BcdNumber y{};
    number_scale10_stored(y, int_number(k), -2);
    BcdNumber sine{};
    number_op_int(1, sine, NUMOP_SIN, y);
    BcdNumber v{};
    number_scale10_stored(v, gnum_add(sine, int_number(1)), 3);
    BcdWorkNumber w{};
    number_to_work_a(v, w);
    int16_t raw = 0;
    if (number_to_int16(w, raw) != 0) return 0;
    return raw;
}

BcdNumber dlog_gate_interval(int32_t i) {
    const int32_t raw = dlog_wave_raw(kGatePhaseStep * i);
    return gnum_add(gnum_text("0.1"), gnum_div(int_number(raw), int_number(kGateScale)));
}

int16_t dlog_realtime_raw(int slot, int32_t m) {
    // The first factor is 30 slot + 1: slot 0 starts its wave at k = 900 and slot 1 at m = 1000
    // reaches 31 x 1930, which wraps.
    const int32_t k = (kRealtimeBase * slot + 1) * (m + kRealtimeBase * slot + kRealtimePhase);
    return dlog_wave_raw(static_cast<int16_t>(static_cast<uint16_t>(k)));
}

int16_t dlog_manual_raw(int slot, int32_t c) {
    const int32_t k = (slot + 1) * (c + kRealtimeBase * slot + kRealtimeBase);
    return dlog_wave_raw(static_cast<int16_t>(static_cast<uint16_t>(k)));
}

uint16_t dlog_sensor_sample(int32_t code, int16_t raw, int16_t direction, int32_t hold_word,
                            uint16_t& held) {
    const auto c = static_cast<uint16_t>(raw & kTwelveBits);
    const bool high_bit = (c & kSignBit) != 0;
    const auto flipped = static_cast<uint16_t>(c ^ kTwelveBits);
    uint16_t v = 0;
    if (code == 7 || code == 8 || (code >= 302 && code <= 305)) {
        v = static_cast<uint16_t>(dlog_thermistor_celsius(c));
    } else if (code == 9) {
        v = static_cast<uint16_t>(dlog_thermistor_second(c));
    } else if (code == 102 || code == 103) {
        v = static_cast<uint16_t>(raw);
        if (hold_word == kHoldOn && raw < kHoldBelow) v = held;
        held = v;
    } else if (code >= 364 && code <= 366) {
        v = high_bit ? static_cast<uint16_t>(kMidScale - flipped)
                     : static_cast<uint16_t>(c + kMidScale);
    } else if (code == 367 || code == 368 || (code >= 370 && code <= 373)) {
        v = high_bit ? static_cast<uint16_t>(flipped + kMidScale)
                     : static_cast<uint16_t>(kMidScale - c);
    } else {
        v = code == 307 ? static_cast<uint16_t>(raw) : c;
        if (direction == -1) v = static_cast<uint16_t>(kFullScale - v);
    }
    return v;
}

int dlog_synth_samples(int channel, DlogSynthCounts& state, const DlogSetupRecord& setup) {
    (void)busy_arm_break();
    busy_draw_first_frame();
    DlogSampleHeader header{};
    for (int c = 0; c <= channel; ++c) {
        if (dlog_sample_header_read(header, setup.graph_source[c]) == 0) return 4;
    }
    const DlogItemId id = setup.graph_source[channel];
    uint32_t n = 0;
    if (setup.sample_mode == DLOG_MODE_EXTENDED) {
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
    auto flush = [&]() -> bool {
        if (filled == 0) return true;
        const bool ok = dlog_sample_store(block, id, static_cast<uint16_t>(2 * filled),
                                          static_cast<uint16_t>(sizeof block * blocks)) != 0;
        ++blocks;
        filled = 0;
        return ok;
    };
    for (uint32_t j = 0; j < n; ++j) {
        if (busy_tick_check_break() != 0) {
            // AC keeps what was taken, and the header says how much that is.
            if (!flush()) return 4;
            header.count = j;
            return dlog_sample_header_write(header, id) == 0 ? 4 : 1;
        }
        dlog_put_be16(block + 2 * filled, dlog_synth_value(channel, static_cast<int32_t>(j), b));
        if (++filled == kBlockValues && !flush()) return 4;
    }
    return flush() ? 0 : 4;
}

int dlog_sound_output_command(const DlogSetupRecord& setup, char* out) {
    if (setup.sound_output_busy != 0) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "1,12,65535,10,%d",
                  static_cast<int>(setup.sound_output_count));
    if (out != nullptr) std::memcpy(out, text, sizeof text);
    dlog_device_send(text);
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
    const BcdNumber s = gnum_decimal(gnum_div(percent, int_number(100)));
    percent = s;
    BcdNumber rounded{};
    if (gnum_gt(int_number(1), s)) {
        number_round_digits_stored(gnum_div(base, s), kDigits6, rounded);
        device_interval_out = rounded;
    } else {
        number_round_digits_stored(gnum_mul(base, s), kDigits6, rounded);
        result[2] = rounded;
    }
    const BcdNumber u = gnum_div(gnum_sub(window[1], window[0]), int_number(383));
    result[0] = gnum_add(window[0], gnum_mul(int_number(left_px), u));
    result[1] = gnum_add(window[0], gnum_mul(int_number(right_px), u));
    const BcdNumber count = gnum_div(gnum_sub(result[1], result[0]), result[2]);
    BcdWorkNumber w{};
    number_to_work_a(count, w);
    int16_t n = 0;
    if (number_to_int16(w, n) != 0) return CALC_ERR_DOMAIN;
    return (n < kMinOutput || n > kMaxOutput) ? CALC_ERR_DOMAIN : 0;
}
