// Gain and offset by channel and probe code, and raw counts through them.
#include "apps/datalogger/model/dlog_raw.h"

#include "apps/datalogger/model/dlog_catalogue.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"

namespace {

// Chooses a linear gain and offset by channel and probe code, and applies the pair kept in a
// sample header to raw counts. dlog_raw_scale supplies the pair, with a probe's own calibration
// folded in where one applies; dlog_raw_to_value later needs just the header's slope and
// intercept. The arithmetic is decimal throughout, and converted values end at 7 significant
// digits.
constexpr int kPrecision = 8;  // the rounding count that keeps 7 significant digits

// Kept as text so that the digits reach the decimal numbers without a detour through binary
// rounding.
struct Pair {
    const char* gain;
    const char* offset;
    bool calibrated;  // the probe's own calibration applies on top
};

constexpr Pair kSonicFeet{"0.000610529559456105", "0", false};
constexpr Pair kSonic{"0.000186089409722221", "0", false};
constexpr Pair kMic{"0.000732600732600732", "-1.5", false};
constexpr Pair kWide{"0.00526611328125", "-10.9235294117647", true};
constexpr Pair kCelsius{"0.005", "-20", false};
// The same scale as kCelsius in the other unit: raw 4000 is 0 there and 0.009 x 4000 - 4 = 32
// here.
constexpr Pair kFahrenheit{"0.009", "-4", false};
constexpr Pair kOptical{"0.3333333", "0", false};
constexpr Pair kQentMotion{"0.0001862891207", "0", false};
// The three axis pairs are centred on raw 2048, which gives 0; raw 4096 gives 20, 40 or 80.
constexpr Pair kAxis20{"0.009765625", "-20", false};
constexpr Pair kAxis40{"0.01953125", "-40", false};
constexpr Pair kAxis80{"0.0390625", "-80", false};
constexpr Pair kOther{"0.00123201069078947", "-0.00187185857068577", true};

// The channel decides before the code, so a microphone channel ignores the probe code. Wide inputs
// are tested ahead of the switch, and unlisted codes go by the kind of their custom input.
Pair pair_of(int channel, int32_t code) {
    if (channel == DLOG_CHANNEL_SONIC) return code == 103 ? kSonicFeet : kSonic;
    if (channel == DLOG_CHANNEL_MIC) return kMic;
    if (code == 2 || dlog_is_wide_input(code)) return kWide;
    switch (code) {
        case 7:
        case 302:
        case 304:
            return kCelsius;
        case 8:
        case 303:
        case 305:
            return kFahrenheit;
        case 9:
            return kOptical;
        case 307:
            return kQentMotion;
        case 364:
        case 367:
        case 371:
            return kAxis20;
        case 365:
        case 368:
        case 372:
            return kAxis40;
        case 366:
        case 370:
        case 373:
            return kAxis80;
        default:
            return dlog_custom_input_kind(code) == 2 ? kWide : kOther;
    }
}

BcdNumber text(const char* t) {
    return number_stored_from_text(t);
}

}  // namespace

BcdNumber dlog_round7(const BcdNumber& x) {
    BcdNumber out{};
    number_round_digits_stored(x, kPrecision, out);
    return out;
}

// The plain pair is written first, so each early return leaves a usable result.
void dlog_raw_scale(BcdNumber& offset_out, BcdNumber& gain_out, int channel, int32_t code) {
    const Pair p = pair_of(channel, code);
    gain_out = text(p.gain);
    offset_out = text(p.offset);
    if (!p.calibrated || code <= DLOG_CODE_VOLTAGE_6PIN) return;
    BcdNumber slope{};
    BcdNumber intercept{};
    if (dlog_probe_calibration(intercept, code, slope) != 1) return;
    BcdNumber gain{};
    // number_binop puts its result in the second argument. Calibrating slope x (gain x raw +
    // offset) + intercept multiplies both parts by the slope and adds the intercept to the offset:
    // offset -10, slope 3 and intercept 5 give -25.
    number_binop(gain_out, gain, NUMOP_MUL, slope);
    BcdNumber scaled{};
    number_binop(offset_out, scaled, NUMOP_MUL, slope);
    BcdNumber offset{};
    number_binop(intercept, offset, NUMOP_ADD, scaled);
    gain_out = gain;
    offset_out = offset;
}

void dlog_raw_to_value(int32_t raw, const DlogSampleHeader& header, BcdNumber& out) {
    BcdWorkNumber w{};
    bcd_from_int32(raw, w);
    BcdNumber r{};
    number_from_work(w, r);
    BcdNumber product{};
    number_binop(header.slope, product, NUMOP_MUL, r);
    BcdNumber sum{};
    number_binop(header.intercept, sum, NUMOP_ADD, product);
    // Rounding comes last, after the sum, so the product keeps its full precision until then.
    // Slope 0.005, intercept -20 and raw 4100 give 0.5.
    out = dlog_round7(sum);
}

int dlog_raw_to_value_checked(uint16_t raw, const DlogSampleHeader& header, BcdNumber& out) {
    dlog_raw_to_value(raw, header, out);
    // The unsigned count widens without a sign, so 65535 stays positive. For an error number the
    // code is its second byte.
    return number_is_error(out) ? out.bytes[1] : 0;
}
