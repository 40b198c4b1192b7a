// The probe catalogue's lookups, the gains of raw counts, the setup rules and the simulated
// device, against the values the catalogue and the device's formulas give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/busy.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Calls the data logger's model functions directly and compares what they return or write with
// literal values, with no keys typed and no screens drawn. The tests on DlogTest write probe and
// sample items or read the host's clock, while the plain DlogRules tests work on a setup record
// held in memory. Results come back through output parameters, and the meaning of the return code
// differs from function to function. The sampling tests need a fixed order: fill the setup, create
// the channel's data item, name it in graph_source, run the synthesis, then read the header and
// the raw samples back.
class DlogCatalogue : public DlogTest {};

TEST_F(DlogCatalogue, NamesUnitsTitlesAndRanges) {
    // The limits are text so that the loop can turn them into BCD numbers; 0.6 never passes
    // through a binary double, which could not hold it exactly.
    struct Case {
        int32_t code;
        const char* name;
        const char* unit;
        const char* title;
        const char* low;
        const char* high;
    };
    // The unit of code 7 is split into two literals because a hex escape takes every hex digit
    // that follows it: joined, the C would become part of the escape.
    const Case cases[] = {
        {102, "Motion", "meters", "Motion", "0.6", "8"},
        {7, "Temperature",
         "\x9C"
         "C",
         "Temperature", "-20", "130"},
        {2, "Voltage", "V", "Voltage", "-10", "10"},
        {79, "CO\xE5\xCF Gas", "ppm", "CO\xE5\xCF Gas", "0", "5000"},
        {121, "", "", "Microphone FFT", "0", "0"},  // its head is labelled by a message
        {10, "Voltage(6pin)", "V", "Voltage(6pin)", "0", "5"},
    };
    for (const Case& c : cases) {
        char name[DLOG_TEXT_ROOM] = {};
        char unit[DLOG_TEXT_ROOM] = {};
        char title[DLOG_TEXT_ROOM] = {};
        EXPECT_EQ(dlog_probe_name(c.code, name, 0), 1);
        EXPECT_EQ(dlog_probe_unit(unit, c.code, 0), 1);
        EXPECT_EQ(dlog_probe_title(title, c.code, 0), 1);
        EXPECT_STREQ(name, c.name) << c.code;
        EXPECT_STREQ(unit, c.unit) << c.code;
        EXPECT_STREQ(title, c.title) << c.code;
        BcdNumber high{};
        BcdNumber low{};
        // The high limit is passed before the low one and both have the same type, so swapped
        // arguments would still compile. Success is 0 here, but 1 in the three text lookups above.
        EXPECT_EQ(dlog_probe_range(high, low, c.code), 0);
        EXPECT_TRUE(gnum_eq(low, gnum_text(c.low))) << c.code;
        EXPECT_TRUE(gnum_eq(high, gnum_text(c.high))) << c.code;
    }
    char title[DLOG_TEXT_ROOM] = {};
    ASSERT_EQ(dlog_probe_title(title, 103, 10), 1);
    EXPECT_STREQ(title, "Motion-Smooth");
    char none[DLOG_TEXT_ROOM] = {};
    // An unknown code returns 0 but still fills the buffer, here with "None", so the text alone
    // does not tell a failed lookup.
    EXPECT_EQ(dlog_probe_name(2050, none, 0), 0);
    EXPECT_STREQ(none, "None");
}

TEST_F(DlogCatalogue, CalibrationsAndWarmUps) {
    BcdNumber slope{};
    BcdNumber intercept{};
    // The outputs stand on both sides of the code, intercept first and slope last. The return
    // value has three cases: 1 for a calibration written, 2 for a known probe without one, 0 for
    // an unknown code.
    ASSERT_EQ(dlog_probe_calibration(intercept, 323, slope), 1);
    EXPECT_TRUE(gnum_eq(slope, gnum_text("0.78125")));
    EXPECT_TRUE(gnum_eq(intercept, gnum_text("-0.0047")));
    ASSERT_EQ(dlog_probe_calibration(intercept, 322, slope), 1);
    EXPECT_TRUE(gnum_eq(slope, gnum_text("78.125")));
    ASSERT_EQ(dlog_probe_calibration(intercept, 11, slope), 1);
    EXPECT_TRUE(gnum_eq(slope, gnum_text("22.924")));
    EXPECT_TRUE(gnum_eq(intercept, gnum_text("-51.751")));
    ASSERT_EQ(dlog_probe_calibration(intercept, 364, slope), 1);
    EXPECT_TRUE(gnum_eq(slope, gnum_text("9.80665")));
    // 77 is a marker: if the call for code 7 wrote any slope at all, the comparison below would
    // show it.
    slope = gnum_int(77);
    EXPECT_EQ(dlog_probe_calibration(intercept, 7, slope), 2);
    EXPECT_TRUE(gnum_eq(slope, gnum_int(77))) << "no calibration leaves the outputs";
    EXPECT_EQ(dlog_probe_calibration(intercept, 999, slope), 0);

    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[0] = 31;  // pH, 30 s
    s.sensor[1] = 79;  // CO2, 90 s
    // The longest warm-up of the channels counts, not the sum: 30 s and 90 s give 90, not 120.
    EXPECT_EQ(dlog_setup_warmup(s), 90);
    EXPECT_EQ(dlog_probe_warmup(317), 300);
    int32_t w = 5;
    // The table lookup leaves its output alone for an unknown code, so the caller's starting
    // value, 5 here, is what remains.
    dlog_probe_warmup_table(999, w);
    EXPECT_EQ(w, 5);
}

TEST_F(DlogCatalogue, CustomProbeRanges) {
    DlogProbeRecord p{};
    std::strcpy(p.name, "Wide");
    std::strcpy(p.unit, "u");
    p.type = 2;
    p.slope = gnum_int(1);
    p.intercept = gnum_int(0);
    p.range_low = gnum_int(0);
    p.range_high = gnum_int(0);
    // Both stored limits are 0, so the -10 to 10 expected below cannot come from them.
    ASSERT_EQ(dlog_probe_write(2001, p), 0);
    BcdNumber high{};
    BcdNumber low{};
    ASSERT_EQ(dlog_probe_range(high, low, 2001), 0);
    EXPECT_TRUE(gnum_eq(high, gnum_int(10)));
    EXPECT_TRUE(gnum_eq(low, gnum_int(-10)));
    p.slope = gnum_int(-1);
    ASSERT_EQ(dlog_probe_write(2001, p), 0);
    // A slope of -1 turns the ends round: -10 becomes 10 and 10 becomes -10. The larger must still
    // land in high.
    ASSERT_EQ(dlog_probe_range(high, low, 2001), 0);
    EXPECT_TRUE(gnum_eq(high, gnum_int(10)));
    EXPECT_TRUE(gnum_eq(low, gnum_int(-10)));
    EXPECT_EQ(dlog_custom_input_kind(2001), 2);
    // No probe was written at 2002, and -1 keeps that case apart from a real input kind.
    EXPECT_EQ(dlog_custom_input_kind(2002), -1);
    // A wide custom probe gets the wide pair and then its own line.
    BcdNumber gain{};
    BcdNumber offset{};
    // Uses the probe as last written, with slope -1 and intercept 0. The wide pair
    // 0.00526611328125 and -10.9235294117647 is multiplied by -1, so both signs change.
    dlog_raw_scale(offset, gain, DLOG_CHANNEL_CH1, 2001);
    EXPECT_TRUE(gnum_eq(gain, gnum_text("-0.00526611328125")));
    EXPECT_TRUE(gnum_eq(offset, gnum_text("10.9235294117647")));
}

TEST_F(DlogCatalogue, GainsOfRawCounts) {
    BcdNumber gain{};
    BcdNumber offset{};
    dlog_raw_scale(offset, gain, DLOG_CHANNEL_CH1, 300);
    // The probe's own line, slope 1.616 and intercept -0.0081, is applied on top of the wide pair.
    // The slope multiplies gain and offset, the intercept is added to the offset only. The
    // expected values use the same BCD arithmetic, so rounding agrees.
    EXPECT_TRUE(gnum_eq(gain, gnum_mul(gnum_text("0.00526611328125"), gnum_text("1.616"))));
    EXPECT_TRUE(
        gnum_eq(offset, gnum_sub(gnum_mul(gnum_text("-10.9235294117647"), gnum_text("1.616")),
                                 gnum_text("0.0081"))));
    dlog_raw_scale(offset, gain, DLOG_CHANNEL_CH2, 364);
    // The gain equals 40 / 4096; with the offset of -20, count 2048 gives 0.
    EXPECT_TRUE(gnum_eq(gain, gnum_text("0.009765625")));
    EXPECT_TRUE(gnum_eq(offset, gnum_int(-20)));
    dlog_raw_scale(offset, gain, DLOG_CHANNEL_SONIC, 103);
    EXPECT_TRUE(gnum_eq(gain, gnum_text("0.000610529559456105")));
    DlogSampleHeader h{};
    h.slope = gnum_text("0.005");
    h.intercept = gnum_int(-20);
    BcdNumber v{};
    // A value is count x slope + intercept: 2000 x 0.005 - 20 = -10.
    EXPECT_EQ(dlog_raw_to_value_checked(2000, h, v), 0);
    EXPECT_TRUE(gnum_eq(v, gnum_int(-10)));
}

TEST(DlogRules, ClassesCalibrationAndLimits) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[0] = 2;
    s.sensor[1] = 102;
    s.interval = gnum_text("0.01");
    // The limit works in both directions on the record itself: 0.01 is raised to 0.02 here, and
    // 400 is lowered to 299 once pH is chosen.
    dlog_interval_limit(s);
    EXPECT_TRUE(gnum_eq(s.interval, gnum_text("0.02")));
    s.sensor[0] = 31;  // pH first: at most 299 s
    s.interval = gnum_int(400);
    dlog_interval_limit(s);
    EXPECT_TRUE(gnum_eq(s.interval, gnum_int(299)));
    EXPECT_EQ(dlog_minutes_allowed(s), 0);
    EXPECT_EQ(dlog_interval_sensor_flags(s), 1);
    s.sensor[2] = 371;
    int axis = 0;
    EXPECT_EQ(dlog_sensor_class(s, 2, axis), 4);
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(dlog_has_accelerometer(s), 1);
    // The flags add up: pH alone gave 1, and sensor 371 adds 2 to make 3.
    EXPECT_EQ(dlog_interval_sensor_flags(s), 3);
    EXPECT_EQ(dlog_sensor_calibratable(1, s), 0);
    EXPECT_EQ(dlog_sensor_calibratable(0, s), 1);
    // The answer is negative, 1 meaning refused. Sensor 83 is refused or accepted by the first
    // argument alone.
    EXPECT_EQ(dlog_sensor_not_allowed(1, 83), 1);
    EXPECT_EQ(dlog_sensor_not_allowed(7, 83), 0);
    EXPECT_EQ(dlog_sensor_not_allowed(6, 304), 1);
    s.sensor[3] = 30;
    EXPECT_EQ(dlog_has_gate_sensor(3, s), 1);
    EXPECT_EQ(dlog_has_gate_sensor(1, s), 0);
}

TEST(DlogRules, GraphOrderOfTheAccelerometer) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.saved_sensor[0] = 364;  // X
    s.saved_sensor[1] = 371;  // Z
    s.saved_sensor[2] = 367;  // Y
    int g = 0;
    // Graph 2 holds Z, which belongs third, and graph 3 holds Y, which belongs second, so the two
    // change places and the order becomes X, Y, Z.
    dlog_graph_order(2, g, s);
    EXPECT_EQ(g, 3);
    dlog_graph_order(3, g, s);
    EXPECT_EQ(g, 2);
    // The marker 9 shows that a graph number beyond the three axes is written through as it is,
    // while the unlisted combination below writes nothing.
    g = 9;
    dlog_graph_order(5, g, s);
    EXPECT_EQ(g, 5);
    s.saved_sensor[2] = 364;  // (2, 4, 2): not listed, unchanged
    g = 7;
    dlog_graph_order(1, g, s);
    EXPECT_EQ(g, 7);
}

TEST(DlogRules, UnitOptionsBothWays) {
    DlogSetupRecord s = dlog_setup_default(4);
    s.sensor[1] = 61;  // gas pressure in atm
    // The choice's index is not the channel's: entry 4 governs the sensor in channel entry 1, and
    // below, the sensor in entry 0 sets choice 2.
    s.sensor_unit_choice[4] = 4;
    dlog_apply_unit_choices(s);
    EXPECT_EQ(s.sensor[1], 58);
    s.sensor[0] = 8;
    dlog_sensor_unit_choices_from_sensor(s, 0);
    EXPECT_EQ(s.sensor_unit_choice[2], 2);
}

TEST(DlogRules, ModesAndTriggers) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.interval = gnum_text("0.1");
    EXPECT_EQ(dlog_time_based_mode(s), DLOG_MODE_SHORT);
    s.interval = gnum_int(300);
    EXPECT_EQ(dlog_time_based_mode(s), DLOG_MODE_EXTENDED);
    s.trigger_source = DLOG_TRIGGER_CH1;
    // The interval is still 300 s, which gave the extended mode a moment ago; the channel trigger
    // alone brings back the short one.
    EXPECT_EQ(dlog_time_based_mode(s), DLOG_MODE_SHORT);
    dlog_trigger_check(s);  // CH1 empty
    EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_EXE);
    EXPECT_EQ(s.sample_mode, DLOG_MODE_NORMAL);
    DlogSetupRecord p = dlog_setup_default(6);
    p.trigger_source = DLOG_TRIGGER_CH2;
    dlog_trigger_check(p);
    // Slot 6 does not keep a CH2 trigger: the check replaces it with CH1 and sets the period mode,
    // where slot 1 fell back to the EXE key and the normal mode.
    EXPECT_EQ(p.trigger_source, DLOG_TRIGGER_CH1);
    EXPECT_EQ(p.sample_mode, DLOG_MODE_PERIOD);
    EXPECT_EQ(dlog_channel_block_count(6), 2);
    EXPECT_EQ(dlog_channel_lines(7), 1);
    EXPECT_EQ(dlog_slot_is_qent(8), 1);
    EXPECT_EQ(dlog_slot_is_qent(5), 0);
}

class DlogDevice : public DlogTest {};

TEST_F(DlogDevice, StatusAndVersion) {
    char model[DLOG_DEVICE_FIELD] = {};
    char battery[DLOG_DEVICE_FIELD] = {};
    char version[DLOG_DEVICE_FIELD] = {};
    const uint64_t before = host_.clock_ms();
    EXPECT_EQ(dlog_device_status(model, battery, version), 1);
    EXPECT_STREQ(model, "0");
    EXPECT_STREQ(battery, "477");
    EXPECT_STREQ(version, "1.06");
    EXPECT_GE(host_.clock_ms() - before, 100u) << "the wait runs on the host's clock";
    int16_t code = 0;
    // The version comes back as a whole number of hundredths, "1.06" as 106.
    EXPECT_EQ(dlog_device_values(&code), 1);
    EXPECT_EQ(code, 106);
}

TEST_F(DlogDevice, SamplesFollowTheFormula) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_count = 401;
    s.saved_sensor[0] = 2;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH1), 1);
    s.graph_source[0] = 3901;
    DlogSynthCounts counts{};
    ASSERT_EQ(dlog_synth_samples(0, counts, s), 0);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 401u);
    EXPECT_EQ(h.raw_min, 1000);
    // The header holds the bounds of the wave, (±1 + 2) x 1000, not the extremes of the samples:
    // the highest truncated sample is 2999.
    EXPECT_EQ(h.raw_max, 3000);
    const uint8_t* data = nullptr;
    ASSERT_EQ(dlog_sample_data(3901, &data), 1);
    EXPECT_EQ(dlog_raw_sample(data, 0), 2000);
    // Truncated, not rounded: (sin(0.02) + 2) x 1000 is 2019.99 and gives 2019.
    EXPECT_EQ(dlog_raw_sample(data, 1), 2019);
    EXPECT_EQ(dlog_raw_sample(data, 2), 2039);
    // Independent oracle: (sin(2j/100) + 2) x 1000 truncated, every sample, the one behind the
    // block of 400 included.
    for (uint32_t j = 0; j < 401; ++j) {
        const double v = (std::sin(2.0 * j / 100.0) + 2.0) * 1000.0;
        // This also skips j = 0, where v is exactly 2000; the literal check above covers that
        // sample.
        if (std::fabs(v - std::round(v)) < 1e-6) continue;  // too close to call in binary
        EXPECT_EQ(dlog_raw_sample(data, j), std::trunc(v)) << j;
    }
    EXPECT_EQ(dlog_synth_value(2, 1, 0),
              static_cast<uint16_t>(std::trunc((std::sin(0.06) + 2) * 1000)));
}

TEST_F(DlogDevice, ExtendedAndSoundCounts) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_count = 100;
    s.saved_sensor[0] = 2;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH1), 1);
    s.graph_source[0] = 3901;
    s.sample_mode = DLOG_MODE_EXTENDED;
    DlogSynthCounts counts{};
    ASSERT_EQ(dlog_synth_samples(0, counts, s), 0);
    EXPECT_EQ(counts.counts[0], 20);
    // Each extended call adds 20 samples and goes on from the total kept in counts, so the same
    // object must be passed again.
    ASSERT_EQ(dlog_synth_samples(0, counts, s), 0);
    EXPECT_EQ(counts.counts[0], 40);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 40u);
    const uint8_t* data = nullptr;
    ASSERT_EQ(dlog_sample_data(3901, &data), 1);
    EXPECT_EQ(dlog_raw_sample(data, 0), dlog_synth_value(0, 0, 40)) << "phase offset 40";
    s.sample_mode = DLOG_MODE_SOUND;
    s.sample_count = 5001;
    // The item is created again under the same number because the sample count has changed from
    // 100 to 5001.
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH1), 1);
    ASSERT_EQ(dlog_synth_samples(0, counts, s), 0);
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    // The sound run stores 200 samples, neither the 5001 asked for nor a continuation of the 40
    // still in counts.
    EXPECT_EQ(h.count, 200u);
    // A missing item: 4.
    s.graph_source[0] = 3903;
    EXPECT_EQ(dlog_synth_samples(0, counts, s), 4);
}

TEST_F(DlogDevice, BreakStopsTheWaitsAndTheSamples) {
    EXPECT_EQ(dlog_wait_start(), 0);
    (void)busy_arm_break();
    break_requested.store(1);
    EXPECT_EQ(dlog_wait_start(), 1);
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_count = 50;
    s.saved_sensor[0] = 2;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH1), 1);
    s.graph_source[0] = 3901;
    DlogSynthCounts counts{};
    (void)busy_arm_break();
    // Armed and requested again, so this part does not depend on whether the wait above used up
    // the first request.
    break_requested.store(1);
    // The break is already pending when sampling starts, so the call returns 1 with no sample
    // taken; the item remains and its header can still be read.
    EXPECT_EQ(dlog_synth_samples(0, counts, s), 1);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 0u) << "the header counts what was taken before AC, not the 50 asked for";
}

TEST_F(DlogDevice, SoundOutputRangeAndCommand) {
    BcdNumber percent = gnum_int(100);
    BcdNumber device{};
    const BcdNumber window[2] = {gnum_int(0), gnum_text("0.0383")};
    BcdNumber result[3]{};
    // percent is both input and output: 100 comes back as the fraction 1. The first two results
    // are the window's ends and the third is the step.
    EXPECT_EQ(dlog_sound_output_range(percent, device, 0, 383, window, result), 0);
    EXPECT_TRUE(gnum_eq(result[2], gnum_text("2E-5")));
    EXPECT_TRUE(gnum_eq(result[0], gnum_int(0)));
    EXPECT_TRUE(gnum_eq(result[1], gnum_text("0.0383")));
    EXPECT_TRUE(gnum_eq(percent, gnum_int(1)));
    // Set again because the call before left the fraction 1 in it.
    percent = gnum_int(100);
    EXPECT_EQ(dlog_sound_output_range(percent, device, 0, 1, window, result), CALC_ERR_DOMAIN);
    percent = gnum_int(50);
    EXPECT_EQ(dlog_sound_output_range(percent, device, 0, 383, window, result), 0);
    // The device's step is the result's step divided by the fraction: 2E-5 / 0.5 = 4E-5.
    EXPECT_TRUE(gnum_eq(device, gnum_text("4E-5")));
    DlogSetupRecord s = dlog_setup_default(7);
    s.sound_output_count = 3;
    char text[32] = {};
    EXPECT_EQ(dlog_sound_output_command(s, text), 0);
    // The output count, 3, is the last field of the command.
    EXPECT_STREQ(text, "1,12,65535,10,3");
}

}  // namespace
