// The records made whole as they are read (see dlog_repair.h), field by field.
#include "apps/datalogger/model/dlog_repair.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Checks setup, probe and sample header records field by field and replaces values outside their
// ranges, reporting whether any byte changed. A Fixer carries that answer through each repair.
// Order counts: the slot and the sampling mode of a setup are put right before the interval and
// sample count, whose ranges depend on them, and a probe's base sensor before the values derived
// from it. Setup fields mostly fall back to the slot's defaults, the other records to neutral
// values or those of the base sensor.
constexpr int32_t kLongestInterval = 14400;  // 240 minutes of time-based sampling
constexpr int32_t kFewestSamples = 10;
constexpr int32_t kMostSamples = 10001;
constexpr int32_t kMostPeriods = 255;
constexpr int32_t kMostSoundSamples = 120000;
constexpr int32_t kLongestWarmUp = 999;
constexpr int32_t kFftPoints = 500;
constexpr int32_t kMostPerSecond = 2000;
constexpr int32_t kMostPerMinute = 120000;
constexpr uint8_t kLastColour = 7;

// Tracks whether a repair changed anything.
class Fixer {
  public:
    template <typename T>
    void set(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof field) == 0) return;
        std::memcpy(&field, &value, sizeof field);
        changed_ = true;
    }
    // The field takes value unless ok holds.
    template <typename T>
    void unless(bool ok, T& field, const T& value) {
        if (!ok) set(field, value);
    }
    bool changed() const { return changed_; }

  private:
    bool changed_ = false;
};

bool in(int32_t value, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Error numbers are sorted out here, before a number reaches the comparisons of the helpers below.
bool is_number(const BcdNumber& n) {
    return !number_is_error(n) && gnum_in_range(n);
}

// Both limits belong to the range.
bool between(const BcdNumber& n, const BcdNumber& low, const BcdNumber& high) {
    return is_number(n) && gnum_ge(n, low) && gnum_le(n, high);
}

bool whole_in(const BcdNumber& n, std::initializer_list<int32_t> values) {
    for (const int32_t v : values) {
        if (is_number(n) && gnum_eq(n, gnum_int(v))) return true;
    }
    return false;
}

// A text of a field of size bytes ends inside it.
template <size_t N>
bool text_ends(const char (&text)[N]) {
    // Searches within the N bytes of the field, so a text without an end is not read past it.
    return std::memchr(text, 0, N) != nullptr;
}

template <size_t N>
void end_text(Fixer& fix, char (&text)[N]) {
    // Gives up the last character and keeps the rest of the text.
    if (!text_ends(text)) fix.set(text[N - 1], '\0');
}

// 0, a custom probe or a code of the catalogue.
bool sensor_code_ok(int32_t code) {
    return code == DLOG_CODE_NONE || dlog_is_custom_code(code) || dlog_probe_find(code) >= 0;
}

// 0 means no item. Sample memory entries count from 1, so the base id itself is refused while base
// + DLOG_MEMORY_ENTRIES is accepted.
bool item_id_ok(uint16_t id) {
    if (id == 0) return true;
    if (id > DLOG_ID_SAMPLE_MEMORY && id <= DLOG_ID_SAMPLE_MEMORY + DLOG_MEMORY_ENTRIES)
        return true;
    if (id >= DLOG_ID_SOUND_FORM && id <= DLOG_ID_SECOND_DERIVATIVE) return true;
    return in(id, {3901, 3902, 3903, 3904, 3905, 3906, 3910, 3912, DLOG_ID_FFT, DLOG_ID_TIME});
}

// The sampling modes a slot's setup takes: the time-based slots follow their interval, the fast
// slots and Mic & Speaker sample fast or sound, the period slots by period or clock.
bool mode_fits_slot(int32_t mode, int slot) {
    switch (slot) {
        case 1:
        case 4:
            return in(mode, {DLOG_MODE_NORMAL, DLOG_MODE_SHORT, DLOG_MODE_EXTENDED});
        case 2:
        case 5:
        case 7:
            return in(mode, {DLOG_MODE_FAST, DLOG_MODE_SOUND});
        case 3:
        case 6:
            return in(mode, {DLOG_MODE_PERIOD, DLOG_MODE_CLOCK});
        default:
            return mode == DLOG_MODE_MANUAL;
    }
}

// The interval range of the setup: a time-based slot takes every interval of its modes (the mode
// follows the interval when sampling starts); a sound setup also the interval of the sample data
// it plays; a mode without bounds 0 and more.
void interval_range(const DlogSetupRecord& s, BcdNumber& low, BcdNumber& high) {
    // The mode is changed in a copy, because the bounds are looked up by mode and the record has
    // to keep its own.
    DlogSetupRecord shortest = s;
    if (s.slot == 1 || s.slot == 4) {
        shortest.sample_mode = DLOG_MODE_SHORT;
        (void)dlog_interval_bounds(low, high, shortest);
        // Replaces the upper bound of the short mode, leaving its lower bound: the range then runs
        // from the shortest interval up to 14400 seconds.
        high = gnum_int(kLongestInterval);
    } else if (s.sample_mode == DLOG_MODE_SOUND) {
        shortest.sample_mode = DLOG_MODE_FAST;
        (void)dlog_interval_bounds(low, high, shortest);
        high = gnum_int(kLongestInterval);
    } else if (!dlog_interval_bounds(low, high, s)) {
        low = gnum_int(0);
        high = gnum_highest();
    }
}

// The number of samples of the setup's mode: period and clock sampling 1..255, manual sampling
// 1..10001, a sound setup up to 120000 (the sample data it plays may be shorter), others
// 10..10001.
void count_range(const DlogSetupRecord& s, int32_t& low, int32_t& high) {
    low = kFewestSamples;
    high = kMostSamples;
    switch (s.sample_mode) {
        case DLOG_MODE_PERIOD:
        case DLOG_MODE_CLOCK:
            low = 1;
            high = kMostPeriods;
            break;
        case DLOG_MODE_SOUND:
            low = 1;
            high = kMostSoundSamples;
            break;
        case DLOG_MODE_MANUAL:
            low = 1;
            break;
        default:
            break;
    }
}

}  // namespace

// Prefers the slot in the setup, then the current slot, then 1, so the result is a valid slot
// number whatever the record holds.
int dlog_setup_memory_slot(const DlogSetupRecord& setup) {
    const auto valid = [](int slot) { return slot >= 1 && slot <= DLOG_SLOTS; };
    if (valid(setup.slot)) return setup.slot;
    return valid(dlog_current_slot()) ? dlog_current_slot() : 1;
}

// The slot is given by the caller and overrides the one in the record. The defaults of that slot
// supply most replacements; a second look at the range is needed where the default may not suit
// the mode kept.
bool dlog_setup_repair(DlogSetupRecord& s, int slot) {
    const DlogSetupRecord d = dlog_setup_default(slot);
    Fixer fix;
    // Has to come first, as interval_range decides by s.slot.
    fix.set(s.slot, d.slot);
    // An unfinished title is replaced as a whole by the default one, unlike the texts of probes
    // and headers, which are cut.
    if (!text_ends(s.title)) fix.set(s.title, d.title);
    for (int p = 0; p < DLOG_SENSOR_POSITIONS; ++p) {
        fix.unless(sensor_code_ok(s.sensor[p]), s.sensor[p], 0);
        // Positions 3..7 of the kept codes are reserved.
        fix.unless(p <= DLOG_POS_CH3 && sensor_code_ok(s.saved_sensor[p]), s.saved_sensor[p], 0);
    }
    // Must precede the interval and count checks below, which take their ranges from the mode.
    fix.unless(mode_fits_slot(s.sample_mode, slot), s.sample_mode, d.sample_mode);
    fix.unless(s.fft_off == 0 || s.fft_off == 1, s.fft_off, d.fft_off);

    BcdNumber low{};
    BcdNumber high{};
    interval_range(s, low, high);
    if (!between(s.interval, low, high)) {
        // A valid mode other than the default one can have a range without the default interval in
        // it; the lower bound then fits in any case.
        fix.set(s.interval, between(d.interval, low, high) ? d.interval : low);
    }
    int32_t fewest = 0;
    int32_t most = 0;
    count_range(s, fewest, most);
    // Works like the interval: in period mode the range is 1 to 255, so a default of 1000 would
    // not fit and 1 would be taken.
    if (s.sample_count < fewest || s.sample_count > most) {
        fix.set(s.sample_count,
                d.sample_count >= fewest && d.sample_count <= most ? d.sample_count : fewest);
    }
    // The slot's own default unit is accepted even if it is not among the units listed.
    fix.unless(
        s.interval_unit == d.interval_unit ||
            in(s.interval_unit, {DLOG_UNIT_USEC, DLOG_UNIT_MSEC, DLOG_UNIT_SEC, DLOG_UNIT_MIN,
                                 DLOG_UNIT_HOUR, DLOG_UNIT_DAY, DLOG_UNIT_DHMS, DLOG_UNIT_HZ}),
        s.interval_unit, d.interval_unit);

    fix.unless(in(s.sonic_option, {0, 10}), s.sonic_option, d.sonic_option);
    fix.unless(in(s.fft_points, {0, kFftPoints}), s.fft_points, d.fft_points);
    fix.unless(whole_in(s.fft_max_frequency, {0, 1000, 2000, 3000, 4000}), s.fft_max_frequency,
               d.fft_max_frequency);
    fix.unless(whole_in(s.fft_range, {0, 2, 4, 6, 8}), s.fft_range, d.fft_range);
    fix.unless(
        in(s.trigger_source, {DLOG_TRIGGER_EXE, DLOG_TRIGGER_START, DLOG_TRIGGER_CH1,
                              DLOG_TRIGGER_CH2, DLOG_TRIGGER_CH3, DLOG_TRIGGER_MIC,
                              DLOG_TRIGGER_SONIC, DLOG_TRIGGER_SONIC2, DLOG_TRIGGER_COUNTDOWN}),
        s.trigger_source, d.trigger_source);
    fix.unless(is_number(s.trigger_value), s.trigger_value, d.trigger_value);
    fix.unless(is_number(s.trigger_value2), s.trigger_value2, d.trigger_value2);
    // -1 is allowed here besides 0 to 999, while a probe record takes no negative warm-up.
    fix.unless(s.warm_up >= -1 && s.warm_up <= kLongestWarmUp, s.warm_up, d.warm_up);

    for (int g = 0; g < 4; ++g) {
        fix.unless(s.graph_hidden[g] <= 1, s.graph_hidden[g], d.graph_hidden[g]);
        fix.unless(s.mark_kind[g] <= 2, s.mark_kind[g], d.mark_kind[g]);
        fix.unless(s.connect[g] <= 1, s.connect[g], d.connect[g]);
        fix.unless(item_id_ok(s.graph_source[g]), s.graph_source[g], d.graph_source[g]);
    }
    // Larger zoom words than the zoom steps make would let the sums of an offset and the shifts
    // pass 32 bits.
    for (int w = 0; w < DLOG_ZOOM_WORDS; ++w) {
        fix.unless(s.zoom[w] > -DLOG_ZOOM_LIMIT && s.zoom[w] < DLOG_ZOOM_LIMIT, s.zoom[w],
                   d.zoom[w]);
    }
    fix.unless(s.analysis_mode >= 1 && s.analysis_mode <= 5, s.analysis_mode, d.analysis_mode);
    fix.unless(s.compare_flag <= 1, s.compare_flag, d.compare_flag);
    fix.unless(s.graph_func_off <= 1, s.graph_func_off, d.graph_func_off);
    fix.unless(s.coord_off <= 1, s.coord_off, d.coord_off);
    fix.unless(s.axes_off <= 1, s.axes_off, d.axes_off);
    fix.unless(s.real_scroll_off <= 1, s.real_scroll_off, d.real_scroll_off);
    fix.unless(in(s.pending_autoscale, {0, 91, 92, 93}), s.pending_autoscale, d.pending_autoscale);
    for (int i = 0; i < 3; ++i) {
        // Two colour codes a byte (the low half of the last byte is not used).
        const uint8_t high_half = s.graph_colour[i] >> 4;
        const uint8_t low_half = s.graph_colour[i] & 0x0F;
        const uint8_t h = high_half <= kLastColour ? high_half : d.graph_colour[i] >> 4;
        // The unused half of the last byte is carried over unchanged, so its content does not make
        // the record look repaired.
        const uint8_t l = i == 2 || low_half <= kLastColour ? low_half : d.graph_colour[i] & 0x0F;
        fix.set(s.graph_colour[i], static_cast<uint8_t>(h << 4 | l));
    }
    // The highest choice for each position, counting from 1: choice 5 is valid at index 4 but is
    // replaced at index 3.
    static constexpr uint8_t kUnitOptions[7] = {2, 2, 2, 4, 6, 2, 2};
    for (int i = 0; i < 7; ++i) {
        const uint8_t v = s.sensor_unit_choice[i];
        fix.unless(v >= 1 && v <= kUnitOptions[i], s.sensor_unit_choice[i],
                   d.sensor_unit_choice[i]);
    }
    for (uint8_t& kind : s.selection_kind) fix.unless(kind <= 2, kind, uint8_t{0});
    fix.unless(s.config_method == 1 || s.config_method == 2, s.config_method, d.config_method);
    // The limit follows the unit of the rate; 120000 a minute is the same speed as 2000 a second.
    const int32_t most_rate = s.rate_per_second == 1 ? kMostPerSecond : kMostPerMinute;
    fix.unless(between(s.sample_rate, gnum_int(1), gnum_int(most_rate)), s.sample_rate,
               d.sample_rate);
    fix.unless(s.config_row >= 2 && s.config_row <= 6, s.config_row, d.config_row);
    // Zero is refused as well. The number check stands first so that an error number is not
    // compared.
    fix.unless(is_number(s.total_time) && gnum_gt(s.total_time, gnum_int(0)), s.total_time,
               d.total_time);
    if (!text_ends(s.manual_unit)) fix.set(s.manual_unit, d.manual_unit);
    fix.unless(s.time_limit <= 1, s.time_limit, d.time_limit);
    return fix.changed();
}

bool dlog_probe_repair(DlogProbeRecord& p) {
    Fixer fix;
    end_text(fix, p.name);
    end_text(fix, p.unit);
    // Comes before the type, warm-up and range checks, which look up their replacements by this
    // code; an unknown code would give them nothing to go by.
    fix.unless(p.base_sensor == DLOG_CODE_VOLTAGE_6PIN || dlog_probe_find(p.base_sensor) >= 0,
               p.base_sensor, DLOG_CODE_VOLTAGE_6PIN);
    fix.unless(p.type == 1 || p.type == 2, p.type, dlog_probe_input_type(p.base_sensor));
    fix.unless(p.warm_up >= 0 && p.warm_up <= kLongestWarmUp, p.warm_up,
               dlog_probe_warmup(p.base_sensor));
    fix.unless(is_number(p.slope), p.slope, gnum_int(1));
    fix.unless(is_number(p.intercept), p.intercept, gnum_int(0));
    // The two limits are replaced together, because one old and one new limit could end up in the
    // wrong order. Equal limits are accepted.
    if (!is_number(p.range_low) || !is_number(p.range_high) || gnum_gt(p.range_low, p.range_high)) {
        BcdNumber high{};
        BcdNumber low{};
        (void)dlog_probe_range(high, low, p.base_sensor);
        fix.set(p.range_low, low);
        fix.set(p.range_high, high);
    }
    return fix.changed();
}

// Texts are cut to their field, and an invalid slope and intercept become 1 and 0, with which a
// value equals its raw count.
bool dlog_header_repair(DlogSampleHeader& h) {
    Fixer fix;
    end_text(fix, h.title);
    end_text(fix, h.sensor_name);
    end_text(fix, h.unit);
    end_text(fix, h.x_unit);
    fix.unless(sensor_code_ok(h.sensor), h.sensor, uint16_t{0});
    // An interval of 0 is valid; negative and error numbers become 0.
    fix.unless(is_number(h.interval) && !gnum_is_negative(h.interval), h.interval, gnum_int(0));
    fix.unless(in(h.interval_unit,
                  {DLOG_UNIT_USEC, DLOG_UNIT_MSEC, DLOG_UNIT_SEC, DLOG_UNIT_MIN, DLOG_UNIT_HOUR,
                   DLOG_UNIT_DAY, DLOG_UNIT_DHMS, DLOG_UNIT_HZ, DLOG_UNIT_NONE, DLOG_UNIT_METRE}),
               h.interval_unit, static_cast<uint8_t>(DLOG_UNIT_SEC));
    fix.unless(h.direction == 1 || h.direction == -1, h.direction, int16_t{1});
    fix.unless(is_number(h.slope), h.slope, gnum_int(1));
    fix.unless(is_number(h.intercept), h.intercept, gnum_int(0));
    // The range is -1 to the sample count inclusive. Comparing in 64 bits keeps -1 negative;
    // against an unsigned 32-bit count it would turn into a huge number and fail.
    fix.unless(h.first_index >= -1 && static_cast<int64_t>(h.first_index) <= int64_t{h.count},
               h.first_index, int32_t{-1});
    fix.unless(h.slot >= 1 && h.slot <= DLOG_SLOTS, h.slot, uint8_t{1});
    return fix.changed();
}
