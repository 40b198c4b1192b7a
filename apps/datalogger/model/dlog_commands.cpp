// The device's command texts.
#include "apps/datalogger/model/dlog_commands.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "eval/number_ascii.h"
#include "storage/graph/graph_numbers.h"

namespace {

// The first field of a text, naming the command. The composers below empty the caller's buffer,
// put this field in without a comma and append the rest in the order of the calls, so reordering
// calls reorders the fields.
constexpr int32_t kCmdChannel = 1;
constexpr int32_t kCmdSampling = 3;
constexpr int32_t kCmdCalibration = 4;
constexpr int32_t kCmdData = 5;
constexpr int32_t kGateField = 5;
constexpr int32_t kFftField = 11;
constexpr int32_t kPeriodTail = 10;
constexpr int32_t kManualAxisCount = 10000;
constexpr int32_t kWideSensor = 2;
constexpr int32_t kOtherSensor = 10;
constexpr int32_t kMicSensor = 1;
constexpr int kSpeakerPosition = 5;
constexpr int kLastCalibratedChannel = 3;
// Modes of the device beyond the setup's sampling modes (a plain 0.5 s stream).
constexpr int32_t kStreamModeA = 17;
constexpr int32_t kStreamModeB = 18;

bool one_of(int32_t c, std::initializer_list<int32_t> codes) {
    for (int32_t x : codes) {
        if (x == c) return true;
    }
    return false;
}

// These two modes share a command layout: the gate form of the channel command, and interval 1
// with kind field 2 in the sampling command.
bool period_like(const DlogSetupRecord& s) {
    return s.sample_mode == DLOG_MODE_PERIOD || s.sample_mode == DLOG_MODE_CLOCK;
}

void append(char* text, const char* piece) {
    // The limit is worked out from the start of the buffer, less one byte for the terminator, so
    // text must point to the start of a DLOG_CMD_ROOM buffer and already be terminated.
    dlog_text_append(text, piece, DLOG_CMD_ROOM - 1 - std::strlen(text));
}

// Swaps within the pairs 0/1 and 2/3; other values pass unchanged.
int32_t invert_edge(int32_t edge) {
    switch (edge) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return edge;
    }
}

BcdNumber clamp(const BcdNumber& v, const BcdNumber& low, const BcdNumber& high) {
    if (gnum_lt(v, low)) return low;
    if (gnum_gt(v, high)) return high;
    return v;
}

}  // namespace

int dlog_cmd_append_int(char* text, int32_t value, int kind) {
    // The longest field, a comma with -2147483648, takes 12 characters and the terminator.
    char field[16];
    std::snprintf(field, sizeof field, kind == DLOG_CMD_FIRST ? "%d" : ",%d",
                  static_cast<int>(value));
    append(text, field);
    return 1;
}

int dlog_cmd_append_number(char* text, const BcdNumber& number) {
    append(text, ",");
    text_append_number_ascii(std::span<char>(text, DLOG_CMD_ROOM), number);
    return 1;
}

int32_t dlog_cmd_sensor_code(int32_t code, int channel, const DlogSetupRecord& setup) {
    // The channel is tested before the probe code: on these two channels the code argument plays
    // no part, and channel 12 sends what the setup holds at position 5.
    if (channel == DLOG_CHANNEL_MIC) return kMicSensor;
    if (channel == DLOG_CHANNEL_12) return setup.sensor[kSpeakerPosition];
    if (one_of(code, {30, 89, 101, 102, 300, 301, 322, 323, 348, 355})) return kWideSensor;
    if (code == 103) return 3;
    if (code == 302 || code == 304) return 7;
    if (code == 303 || code == 305) return 8;
    if (code == 307) return 20;
    if (code == 364 || code == 367 || code == 371) return 24;
    if (code == 365 || code == 368 || code == 372) return 23;
    if (code == 366 || code == 370 || code == 373) return 22;
    // Small codes go out as they are, so 7 stays 7, the same number that 302 and 304 are mapped to
    // above.
    if (code < 11) return code;
    // A custom probe of input kind 2 is announced like the wide inputs; one of kind 1, a missing
    // one (-1) and the remaining codes end as 10.
    if (dlog_custom_input_kind(code) == 2) return kWideSensor;
    return kOtherSensor;
}

int dlog_cmd_channel(int slot, char* text, int channel, const DlogSetupRecord& setup) {
    const int32_t code = slot >= 0 && slot < DLOG_SENSOR_POSITIONS ? setup.sensor[slot] : 0;
    BcdNumber slope{};
    BcdNumber intercept{};
    const int calibration = dlog_probe_calibration(intercept, code, slope);
    // Tested before the text is emptied, so a refusal leaves the caller's buffer as it was. Answer
    // 2, no calibration, still composes a command.
    if (calibration == 0) return 0;
    const int32_t s = dlog_cmd_sensor_code(code, channel, setup);
    text[0] = 0;
    (void)dlog_cmd_append_int(text, kCmdChannel, DLOG_CMD_FIRST);
    (void)dlog_cmd_append_int(text, channel, DLOG_CMD_NEXT);
    if (period_like(setup)) {
        (void)dlog_cmd_append_int(text, kGateField, DLOG_CMD_NEXT);
        (void)dlog_cmd_append_int(text, s == kWideSensor ? kWideSensor : kOtherSensor,
                                  DLOG_CMD_NEXT);
        BcdNumber level{};
        // Required by the call but not sent: for these modes dlog_trigger_level_volts hands the
        // edge back without turning it for a negative slope, so that is done below.
        int32_t edge = 0;
        (void)dlog_trigger_level_volts(setup, level, edge, code);
        (void)dlog_cmd_append_number(text, level);
        int32_t sent = setup.trigger_edge;
        // The two swaps are independent and can cancel: in clock mode with a negative slope, edge
        // 0 becomes 1 here and 0 again on the next line. Edges 2 and 3 are swapped by the slope
        // alone.
        if (setup.sample_mode == DLOG_MODE_CLOCK && (sent == 0 || sent == 1)) sent = 1 - sent;
        if (calibration == 1 && gnum_is_negative(slope)) sent = invert_edge(sent);
        (void)dlog_cmd_append_int(text, sent, DLOG_CMD_NEXT);
    } else if (setup.sample_mode == DLOG_MODE_FAST || setup.sample_mode == DLOG_MODE_SOUND) {
        (void)dlog_cmd_append_int(text, s, DLOG_CMD_NEXT);
        if (channel != DLOG_CHANNEL_12 && setup.fft_off == 0) {
            (void)dlog_cmd_append_int(text, kFftField, DLOG_CMD_NEXT);
            (void)dlog_cmd_append_int(text, dlog_log2_floor(setup.sample_count), DLOG_CMD_NEXT);
        }
    } else {
        (void)dlog_cmd_append_int(text, s, DLOG_CMD_NEXT);
        // Sensor codes 22 to 24 take two more fields, both zero: probe code 364 on channel 1 gives
        // "1,1,24,0,0".
        if (s >= 22 && s <= 24) append(text, ",0,0");
    }
    return 1;
}

int dlog_cmd_channel_by_number(int channel, const DlogSetupRecord& setup, char* text) {
    return dlog_cmd_channel(dlog_channel_position(channel), text, channel, setup);
}

int dlog_cmd_calibration(int32_t code, int channel, char* text) {
    BcdNumber slope{};
    BcdNumber intercept{};
    // Unknown codes (0) and codes without calibration (2) both end as 2 here. Otherwise the
    // intercept is sent before the slope: intercept 3 and slope 25 on channel 1 give
    // "4,1,1,0,3,25".
    if (channel > kLastCalibratedChannel || dlog_probe_calibration(intercept, code, slope) != 1)
        return 2;
    text[0] = 0;
    (void)dlog_cmd_append_int(text, kCmdCalibration, DLOG_CMD_FIRST);
    (void)dlog_cmd_append_int(text, channel, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_int(text, 1, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_int(text, 0, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_number(text, intercept);
    (void)dlog_cmd_append_number(text, slope);
    return 1;
}

int dlog_cmd_sampling(DlogSetupRecord& setup, char* text) {
    text[0] = 0;
    (void)dlog_cmd_append_int(text, kCmdSampling, DLOG_CMD_FIRST);
    const int32_t mode = setup.sample_mode;
    const bool axis = dlog_has_accelerometer(setup) != 0;
    const bool stream = mode == kStreamModeA || mode == kStreamModeB;
    // A copy, so the intervals forced below are sent without changing the setup.
    BcdNumber interval = setup.interval;
    if (period_like(setup)) {
        interval = gnum_int(1);
    } else if (mode == DLOG_MODE_MANUAL) {
        interval = gnum_text(axis ? "0.6" : "0.5");
    } else if (stream) {
        interval = gnum_text("0.5");
    }
    (void)dlog_cmd_append_number(text, interval);
    // Count -1 ends the command here, without trigger fields. Manual sampling with an
    // accelerometer goes on instead, with interval 0.6 and count 10000.
    if (stream || (mode == DLOG_MODE_MANUAL && !axis)) {
        (void)dlog_cmd_append_int(text, -1, DLOG_CMD_NEXT);
        return 1;
    }
    const int32_t count = mode == DLOG_MODE_MANUAL ? kManualAxisCount : setup.sample_count;
    (void)dlog_cmd_append_number(text, gnum_int(count));
    (void)dlog_cmd_append_int(text, period_like(setup) ? 2 : 0, DLOG_CMD_NEXT);
    const int32_t source = setup.trigger_source;
    const int32_t ch1 = setup.sensor[DLOG_POS_CH1];
    // A kind below 0 means that the custom probe no longer exists, so its threshold cannot be
    // converted. The caller's setup is changed as well as the text, which ends with the same -1 as
    // an [EXE] trigger.
    if (source == DLOG_TRIGGER_CH1 && dlog_is_custom_code(ch1) && dlog_custom_input_kind(ch1) < 0) {
        setup.trigger_source = DLOG_TRIGGER_EXE;
        (void)dlog_cmd_append_int(text, -1, DLOG_CMD_NEXT);
        return 1;
    }
    if (source == DLOG_TRIGGER_EXE) {
        (void)dlog_cmd_append_int(text, -1, DLOG_CMD_NEXT);
        return 1;
    }
    (void)dlog_cmd_append_int(text, source, DLOG_CMD_NEXT);
    if (source == DLOG_TRIGGER_START) return 1;
    BcdNumber level = setup.trigger_value;
    int32_t edge = setup.trigger_edge;
    // Only a CH1 threshold is in the probe's unit and needs converting; for the other sources the
    // setup's value goes out unchanged.
    if (source == DLOG_TRIGGER_CH1) (void)dlog_trigger_level_volts(setup, level, edge, ch1);
    (void)dlog_cmd_append_number(text, level);
    if (source == DLOG_TRIGGER_COUNTDOWN) return 1;
    // The edge is replaced by the fixed fields 0 and 10 here; in these modes the channel command
    // carries it.
    if (period_like(setup)) {
        (void)dlog_cmd_append_int(text, 0, DLOG_CMD_NEXT);
        (void)dlog_cmd_append_int(text, kPeriodTail, DLOG_CMD_NEXT);
        return 1;
    }
    (void)dlog_cmd_append_int(text, edge, DLOG_CMD_NEXT);
    // CH1 triggers end with the edge; the other sources that get this far have one more zero
    // field.
    if (source != DLOG_TRIGGER_CH1) (void)dlog_cmd_append_int(text, 0, DLOG_CMD_NEXT);
    return 1;
}

int dlog_cmd_data_request(char* text, int channel, int32_t data_code, int32_t first, int32_t count,
                          int32_t log2) {
    text[0] = 0;
    (void)dlog_cmd_append_int(text, kCmdData, DLOG_CMD_FIRST);
    (void)dlog_cmd_append_int(text, channel, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_int(text, data_code, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_number(text, gnum_int(first));
    (void)dlog_cmd_append_number(text, gnum_int(count));
    (void)dlog_cmd_append_int(text, 1, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_int(text, 0, DLOG_CMD_NEXT);
    (void)dlog_cmd_append_int(text, log2, DLOG_CMD_NEXT);
    return 1;
}

int dlog_trigger_level_volts(const DlogSetupRecord& setup, BcdNumber& level_out, int32_t& edge_out,
                             int32_t code) {
    BcdNumber level = setup.trigger_value;
    int32_t edge = setup.trigger_edge;
    BcdNumber slope{};
    BcdNumber intercept{};
    const bool period = period_like(setup);
    if (dlog_probe_calibration(intercept, code, slope) == 1) {
        // The inverse of dlog_calibrate_value: threshold 25 with intercept 5 and slope 10 becomes
        // (25 - 5) / 10 = 2.
        level = gnum_div(gnum_sub(level, intercept), slope);
        if (!period) {
            // With a negative slope a rising reading is a falling voltage, so the edge turns. This
            // must come before the step, whose sign depends on the edge.
            if (gnum_is_negative(slope)) edge = edge == 1 ? 0 : 1;
            const BcdNumber step = gnum_text("0.0675");
            // Edge 1 lowers the level and any other edge raises it: level 2 is sent as 1.9325 or
            // 2.0675.
            level = edge == 1 ? gnum_sub(level, step) : gnum_add(level, step);
        }
        // Clamped after the step, so a threshold near either end cannot leave 0 to 5.
        level = clamp(level, gnum_int(0), gnum_int(5));
    } else {
        if (!period) {
            // Without a calibration the level stays in the probe's own unit, so the step is chosen
            // by code.
            const char* hysteresis = one_of(code, {2, 300, 301})   ? "0.27"
                                     : one_of(code, {7, 302, 304}) ? "1.6"
                                     : one_of(code, {8, 303, 305}) ? "2"
                                     : code == 10                  ? "0.0675"
                                                                   : nullptr;
            // Codes without a step keep level and edge exactly as set, with neither limits nor
            // rounding.
            if (hysteresis == nullptr) {
                level_out = level;
                edge_out = edge;
                return 1;
            }
            const BcdNumber step = gnum_text(hysteresis);
            level = edge == 1 ? gnum_sub(level, step) : gnum_add(level, step);
        }
        // Limits hold in the period modes too, where no step was added. Code 7 at 129 with edge 0
        // gives 130.6 and is cut to 130; code 10 gets its step but no limits.
        if (one_of(code, {2, 300, 301})) {
            level = clamp(level, gnum_int(-10), gnum_int(10));
        } else if (one_of(code, {7, 302, 304})) {
            level = clamp(level, gnum_int(-20), gnum_int(130));
        } else if (one_of(code, {8, 303, 305})) {
            level = clamp(level, gnum_int(-4), gnum_int(266));
        }
    }
    level_out = dlog_round7(level);
    edge_out = edge;
    return 1;
}
