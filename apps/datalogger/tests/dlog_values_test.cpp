// The data logger's fixed values: channel order and item numbers, the device's command texts and
// trigger levels, interval units, output speed and Sound-mode counts, the device's sample
// formulas and thermistor tables, centred columns, and the device information popup.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/model/dlog_thermistor.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_manual.h"
#include "apps/datalogger/screens/run/dlog_sound.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/tests/dlog_test_support.h"

namespace {

using DlogValues = DlogTest;

TEST_F(DlogValues, ItemNumbersSortOutsideRealTimeAndAxesReorder) {
    struct Case {
        int32_t mode;
        uint16_t expected[3];
    };
    const Case cases[] = {
        {DLOG_MODE_SHORT, {3, 7, 0}},
        {DLOG_MODE_EXTENDED, {3, 7, 0}},
        {DLOG_MODE_NORMAL, {0, 7, 3}},  // real time keeps the order
        {DLOG_MODE_MANUAL, {0, 7, 3}},
    };
    for (const Case& c : cases) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.graph_source[0] = 0;
        s.graph_source[1] = 7;
        s.graph_source[2] = 3;
        dlog_item_numbers_sort(s);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(s.graph_source[g], c.expected[g]) << c.mode << g;
    }
    // Z, X and Y axes on CH1..CH3 of the QENT's time-based slot come out X, Y, Z; on the other
    // device's slot nothing moves.
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[DLOG_POS_CH1] = 371;
    s.sensor[DLOG_POS_CH2] = 364;
    s.sensor[DLOG_POS_CH3] = 367;
    dlog_channels_reorder(s);
    EXPECT_EQ(s.sensor[DLOG_POS_CH1], 364);
    EXPECT_EQ(s.sensor[DLOG_POS_CH2], 367);
    EXPECT_EQ(s.sensor[DLOG_POS_CH3], 371);
    dlog_set_current_slot(4);
    DlogSetupRecord k = dlog_setup_default(4);
    k.sensor[DLOG_POS_CH1] = 371;
    k.sensor[DLOG_POS_CH2] = 364;
    dlog_channels_reorder(k);
    EXPECT_EQ(k.sensor[DLOG_POS_CH1], 371);
    EXPECT_EQ(k.sensor[DLOG_POS_CH2], 364);
}

TEST_F(DlogValues, AccelerometerHeadsOfList6) {
    constexpr int kXHead = 85, kYHead = 88, kY20 = 89, kY40 = 90;
    constexpr int kList = 6;
    // CH2 holds the X axis at +-40: CH1 is offered no X head, and Y only at +-40.
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[DLOG_POS_CH2] = 365;
    ASSERT_EQ(dlog_setup_save(s), 1);  // the popup reads the stored setup
    EXPECT_FALSE(dlog_probe_offered(kXHead, kList, 0, DLOG_POS_CH1, s));
    EXPECT_TRUE(dlog_probe_offered(kYHead, kList, 0, DLOG_POS_CH1, s));
    EXPECT_FALSE(dlog_probe_offered(kY20, kList, 1, DLOG_POS_CH1, s));
    EXPECT_TRUE(dlog_probe_offered(kY40, kList, 1, DLOG_POS_CH1, s));
    // The other device has no such heads.
    dlog_set_current_slot(4);
    const DlogSetupRecord k = dlog_setup_default(4);
    ASSERT_EQ(dlog_setup_save(k), 1);
    for (int head : {kXHead, kYHead})
        EXPECT_FALSE(dlog_probe_offered(head, kList, 0, DLOG_POS_CH1, k));
}

TEST_F(DlogValues, CommandTexts) {
    char text[DLOG_CMD_ROOM] = {};
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_mode = DLOG_MODE_SHORT;
    s.sensor[DLOG_POS_CH1] = 102;
    ASSERT_EQ(dlog_cmd_channel(DLOG_POS_CH1, text, 1, s), 1);
    EXPECT_STREQ(text, "1,1,2");
    s.sensor[DLOG_POS_CH1] = 0;
    s.sensor[DLOG_POS_CH2] = 365;
    ASSERT_EQ(dlog_cmd_channel(DLOG_POS_CH2, text, 13, s), 1);
    EXPECT_STREQ(text, "1,13,23,0,0");
    DlogSetupRecord m = dlog_setup_default(8);
    m.sample_mode = DLOG_MODE_MANUAL;
    m.sensor[DLOG_POS_CH1] = 2;
    ASSERT_EQ(dlog_cmd_sampling(m, text), 1);
    EXPECT_STREQ(text, "3,0.5,-1");
}

TEST_F(DlogValues, TriggerLevelsInTheDeviceScale) {
    struct Case {
        int32_t code;
        const char* threshold;
        int32_t edge;
        const char* level;
        int32_t sent_edge;
    };
    const Case cases[] = {
        {2, "12", 0, "10", 0},                   // 12.27 clamped
        {2, "1", 1, "0.73", 1},                  // the hysteresis below for a falling edge
        {7, "200", 0, "130", 0},                 // the temperature clamp
        {10, "3", 0, "3.0675", 0},               // code 10's hysteresis
        {55, "1.23456789", 0, "1.23456789", 0},  // no hysteresis, unrounded
    };
    for (const Case& c : cases) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = DLOG_MODE_SHORT;
        s.trigger_value = gnum_text(c.threshold);
        s.trigger_edge = c.edge;
        BcdNumber level{};
        int32_t edge = -7;
        ASSERT_EQ(dlog_trigger_level_volts(s, level, edge, c.code), 1);
        EXPECT_TRUE(gnum_eq(level, gnum_text(c.level))) << c.code << " " << c.threshold;
        EXPECT_EQ(edge, c.sent_edge) << c.code;
    }
}

TEST_F(DlogValues, UnitsOutputSpeedAndSoundCounts) {
    BcdNumber seconds{};
    ASSERT_TRUE(dlog_to_seconds(gnum_text("2.5"), seconds, DLOG_UNIT_MIN));
    EXPECT_TRUE(gnum_eq(seconds, gnum_int(150)));
    struct Speed {
        const char* percent;
        const char* interval;
        int32_t step;
    };
    const Speed speeds[] = {
        {"12", "0.0001667", 1},
        {"100", "0.00002", 1},
        {"800", "0.00002", 8},
        {"300", "0.00002", 4},  // 6.67E-6 doubles twice to 2.667E-5
    };
    for (const Speed& c : speeds) {
        int32_t step = 1;
        BcdNumber interval = gnum_text("0.00002");
        dlog_output_interval_for(gnum_text(c.percent), step, interval);
        EXPECT_EQ(step, c.step) << c.percent;
        if (std::string(c.percent) != "300") {
            EXPECT_TRUE(gnum_eq(interval, gnum_text(c.interval))) << c.percent;
        } else {
            EXPECT_TRUE(gnum_eq(interval, gnum_text("0.00002667"))) << c.percent;
        }
    }
    struct Total {
        const char* total;
        const char* interval;
        int32_t count;
    };
    const Total totals[] = {
        {"1.5", "0.00002", 75001}, {"1", "0.00002", 50001}, {"2.7", "0.000027", 100001}};
    for (const Total& c : totals) {
        int32_t unit = 0;
        int32_t count = 0;
        BcdNumber interval{};
        ASSERT_EQ(dlog_interval_from_total_time(unit, gnum_text(c.total), interval, count,
                                                DLOG_MODE_SOUND),
                  1);
        EXPECT_TRUE(gnum_eq(interval, gnum_text(c.interval))) << c.total;
        EXPECT_EQ(count, c.count) << c.total;
        EXPECT_EQ(unit, DLOG_UNIT_USEC);
    }
    // The repeat factor that keeps a played stretch below 1000 samples.
    const std::pair<int32_t, int32_t> stretches[] = {{999, 1},  {1000, 2}, {2500, 3},  {1998, 2},
                                                     {1999, 2}, {2000, 3}, {15000, 16}};
    for (auto [c, d] : stretches) EXPECT_EQ(dlog_stretch_repeat(c), d) << c;
}

TEST_F(DlogValues, DeviceFormulasAndThermistorEnds) {
    // Real-time: slot 0 at m = 0 is k = 900, the integer of (sin 9 + 1) x 1000; slot 1 at
    // m = 1000 is 31 x 1930, which wraps to -5706.
    EXPECT_EQ(dlog_realtime_raw(0, 0), 1412);
    EXPECT_EQ(dlog_wave_raw(900), 1412);
    EXPECT_EQ(dlog_realtime_raw(1, 1000), dlog_wave_raw(-5706));
    EXPECT_EQ(dlog_realtime_raw(1, 1000),
              static_cast<int16_t>(std::trunc((std::sin(-57.06) + 1) * 1000)));
    for (int32_t k : {0, 157, 471, -5706, 32767}) {
        EXPECT_EQ(dlog_wave_raw(k),
                  static_cast<int16_t>(std::trunc((std::sin(k / 100.0) + 1) * 1000)))
            << k;
    }
    // The two temperature tables: the top reading is -20 degrees (count 0), reading 0 is the
    // last count, 130 degrees; the counts fall as the readings rise.
    EXPECT_EQ(dlog_thermistor_celsius(0), 30000);
    EXPECT_EQ(dlog_thermistor_celsius(59007 / 16 + 1), 0);
    EXPECT_EQ(dlog_thermistor_celsius(4095), 0);
    int32_t last = dlog_thermistor_celsius(0);
    for (uint16_t r = 1; r < 4096; r += 7) {
        const int32_t now = dlog_thermistor_celsius(r);
        EXPECT_LE(now, last) << r;
        last = now;
    }
    for (int row = 1; row < DLOG_THERMISTOR_ROWS; ++row) {
        EXPECT_GT(kDlogThermistorFirst[row].count, kDlogThermistorFirst[row - 1].count) << row;
        EXPECT_LT(kDlogThermistorFirst[row].reading, kDlogThermistorFirst[row - 1].reading) << row;
        EXPECT_LT(kDlogThermistorSecond[row].reading, kDlogThermistorSecond[row - 1].reading)
            << row;
    }
}

TEST_F(DlogValues, SynthesisedSeriesCrossTheirBlocksAndKeepTheirPhase) {
    // The device's wave, (sin(2 (channel + 1) j / 100) + 2) x 1000: the third channel goes on
    // smoothly past j = 5461, where a 16-bit phase would wrap.
    for (int32_t j : {0, 1, 5460, 5461, 5462, 5463, 9000}) {
        const double want = std::trunc((std::sin(6.0 * j / 100.0) + 2.0) * 1000.0);
        EXPECT_NEAR(dlog_synth_value(2, j, 0), want, 1.0) << j;
    }
    // A series of 1001 samples is written 400 at a time, each block after the one before.
    dlog_put_samples(3901, std::vector<uint16_t>(1001, 0));
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_mode = DLOG_MODE_SHORT;
    s.sample_count = 1001;
    s.graph_source[0] = 3901;
    DlogSynthCounts counts{};
    ASSERT_EQ(dlog_synth_samples(0, counts, s), 0);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 1001u);
    const uint8_t* p = nullptr;
    ASSERT_EQ(dlog_sample_data(3901, &p), 1);
    for (uint32_t j : {0u, 399u, 400u, 401u, 799u, 800u, 1000u}) {
        const auto raw = static_cast<uint16_t>(p[2 * j] << 8 | p[2 * j + 1]);
        EXPECT_EQ(raw, dlog_synth_value(0, static_cast<int32_t>(j), 0)) << j;
    }
}

TEST_F(DlogValues, CentredColumnAndDeviceInformation) {
    EXPECT_EQ(dlog_centre_column(3060), 8);  // "Speaker": 7 columns of 18 pixels
    keys({KEY_CTRL_EXIT});
    forget();
    EXPECT_EQ(dlog_device_info(), 0);
    const std::string rows = rows_drawn();
    for (const char* t : {"KQ-300:", "1.06", "Good", "None"}) {
        EXPECT_NE(rows.find(t), std::string::npos) << t << "\n" << rows;
    }
    EXPECT_EQ(rows.find("QENT"), std::string::npos) << rows;
}

// The catalogue popups by keys: what each setup type offers and what EXE, a group and EXIT
// answer. The texts drawn show which rows were offered.
TEST_F(DlogValues, ProbePopupsByKeys) {
    struct Case {
        int slot;
        int list;
        std::vector<int32_t> keys;
        int answer;
        int32_t code;  // the code chosen, 0 for none
        std::vector<const char*> shown;
    };
    const std::vector<Case> cases = {
        // A single entry comes back at once, without a second popup.
        {4, 1, {KEY_CTRL_EXE}, DLOG_ACCEPTED, 2, {"Voltage"}},
        // The photogate group of the other device's list 9 and its two members.
        {5, 9, {KEY_CTRL_EXE, KEY_CTRL_EXE}, DLOG_ACCEPTED, 30, {"Gate", "Pulley"}},
        {5, 9, {KEY_CTRL_EXE, KEY_CTRL_DOWN, KEY_CTRL_EXE}, DLOG_ACCEPTED, 89, {}},
        {5, 9, {KEY_CTRL_EXE, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE}, DLOG_ACCEPTED, 89, {}},
        // Mic & Speaker: the Speaker group offers the sample data and the function.
        {7,
         1,
         {KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT},
         DLOG_EXIT,
         0,
         {"Sample Data", "y=f(x)"}},
        {4, 1, {KEY_CTRL_EXIT}, DLOG_EXIT, 0, {}},
        {4, 1, {KEY_CTRL_QUIT}, DLOG_QUIT, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "slot " << c.slot << " list " << c.list << " keys " << c.keys.size());
        dlog_set_current_slot(c.slot);
        ASSERT_EQ(dlog_setup_save(dlog_setup_default(c.slot)), 1);
        forget();
        keys(c.keys);
        int32_t code = 0;
        EXPECT_EQ(dlog_probe_list_popup(code, c.list, 0), c.answer);
        EXPECT_EQ(code, c.code);
        for (const char* text : c.shown) EXPECT_TRUE(drawn(text)) << text;
    }
    // A list the catalogue does not have.
    keys({KEY_CTRL_EXIT});
    int32_t code = 0;
    EXPECT_EQ(dlog_probe_list_popup(code, 10, 0), DLOG_QUIT);
}

// The manual value popup: a leading negation sign is a sign, a minus inside the number is a
// Syntax ERROR that keeps the popup open, and EXIT leaves it.
TEST_F(DlogValues, ManualValueSigns) {
    constexpr int32_t kNegation = 0x87;
    constexpr int32_t kMinus = 0x99;
    struct Case {
        std::vector<int32_t> keys;
        int answer;
        const char* value;  // the number entered, nullptr for none
        bool syntax_error;
    };
    const std::vector<Case> cases = {
        {{kNegation, '2', '.', '5', KEY_CTRL_EXE}, DLOG_ACCEPTED, "-2.5", false},
        {{kMinus, '5', KEY_CTRL_EXE}, DLOG_ACCEPTED, "-5", false},
        {{'2', kMinus, '5', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}, DLOG_EXIT, nullptr, true},
        {{'2', kNegation, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, KEY_CTRL_EXE},
         DLOG_ACCEPTED,
         "2",
         true},
        {{KEY_CTRL_EXE, KEY_CTRL_EXIT}, DLOG_EXIT, nullptr, false},  // nothing typed
    };
    const DlogSetupRecord setup = dlog_setup_default(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << c.keys.size() << " keys");
        forget();
        keys(c.keys);
        BcdNumber value{};
        EXPECT_EQ(dlog_manual_value_input(setup, value), c.answer);
        if (c.value != nullptr) {
            EXPECT_TRUE(gnum_eq(value, gnum_text(c.value)));
        }
        EXPECT_EQ(drawn("Syntax ERROR"), c.syntax_error);
    }
}

}  // namespace
