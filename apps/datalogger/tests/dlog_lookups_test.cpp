// The data logger's lookups beyond the catalogue's plain fields: description records and group
// titles, calibrated values, the thermistor rows between their ends, channels and plot colours,
// the command texts of every trigger source and mode, number texts and the work list's maximum.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/model/dlog_thermistor.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_messages.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "storage/list_items.h"
#include "testsupport/values.h"

namespace {

using DlogLookups = DlogTest;

// A custom probe of the 0 to 5 V input with the line slope x + intercept.
void write_custom(int32_t code, const char* slope, const char* intercept, int32_t type = 1) {
    DlogProbeRecord p{};
    std::strcpy(p.name, "Line");
    std::strcpy(p.unit, "u");
    p.type = type;
    p.slope = gnum_text(slope);
    p.intercept = gnum_text(intercept);
    // An ASSERT here ends only this helper, not the test that called it: after a failed write the
    // caller runs on, and its own checks on the probe fail later.
    ASSERT_EQ(dlog_probe_write(code, p), 0);
}

TEST_F(DlogLookups, DescriptionRecordsAndGroupTitles) {
    struct Case {
        int32_t code;
        int32_t smoothing;
        const char* name;
        const char* unit;
        int32_t type;
        const char* slope;  // nullptr: no calibration, the record's own value stays
        const char* intercept;
        const char* low;
        const char* high;
    };
    // The two rows of code 102 differ only in the smoothing value: 10 adds "-Smooth" to the name
    // and leaves unit, type and range alone. A nullptr slope or intercept marks a probe whose
    // record gets no calibration from the catalogue.
    const Case cases[] = {
        {300, 0,
         "Diff Voltage \xE5\xBE"
         "10",
         "V", 2, "1.616", "-0.0081", "-10", "10"},
        {102, 10, "Motion-Smooth", "meters", 1, nullptr, nullptr, "0.6", "8"},
        {102, 0, "Motion", "meters", 1, nullptr, nullptr, "0.6", "8"},
        {121, 0, "Microphone FFT", "", 1, nullptr, nullptr, "0", "0"},  // its title message
        {364, 0, "QENT Accel X 20", "m/s\xE5\xC2", 1, "9.80665", "0", "-20", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DlogProbeRecord r{};
        // 77 and 78 stand for what the caller had in the record before. A probe without a
        // calibration must leave them there, so a caller has to set both fields before the fill if
        // it means to use them afterwards.
        r.slope = gnum_int(77);
        r.intercept = gnum_int(78);
        ASSERT_EQ(dlog_probe_record_fill(r, c.code, c.smoothing), 1);
        EXPECT_STREQ(r.name, c.name);
        EXPECT_STREQ(r.unit, c.unit);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.base_sensor, c.code);
        EXPECT_TRUE(gnum_eq(r.slope, c.slope != nullptr ? gnum_text(c.slope) : gnum_int(77)));
        EXPECT_TRUE(
            gnum_eq(r.intercept, c.intercept != nullptr ? gnum_text(c.intercept) : gnum_int(78)));
        EXPECT_TRUE(gnum_eq(r.range_low, gnum_text(c.low)));
        EXPECT_TRUE(gnum_eq(r.range_high, gnum_text(c.high)));
    }
    DlogProbeRecord none{};
    // Code 2050 lies among the custom probes, but none is written there in this test, so both the
    // record and the title answer 0 instead of 1.
    EXPECT_EQ(dlog_probe_record_fill(none, 2050, 0), 0);
    char title[DLOG_TEXT_ROOM] = {};
    EXPECT_EQ(dlog_probe_title(title, 2050, 0), 0);

    // Group titles: the head's title rule, a head labelled by a message included; a code that
    // no member carries has none.
    const std::pair<int32_t, const char*> groups[] = {
        {7, "Temperature"}, {364, "QENT Accel X"}, {111, "Microphone"}, {84, "O\xE5\xCF Gas"}};
    // A group title can be shorter than the title of the member that leads to it: code 364 alone
    // is "QENT Accel X 20", while its group is "QENT Accel X".
    for (const auto& [code, head] : groups) {
        char text[DLOG_TEXT_ROOM] = {};
        ASSERT_EQ(dlog_probe_group_title(code, text), 1) << code;
        EXPECT_STREQ(text, head) << code;
    }
    char text[DLOG_TEXT_ROOM] = {};
    EXPECT_EQ(dlog_probe_group_title(2, text), 0);    // a single entry
    EXPECT_EQ(dlog_probe_group_title(999, text), 0);  // not in the catalogue

    // Calibrated values are rounded to 7 digits; probes without a line pass the raw value.
    BcdNumber out{};
    dlog_calibrate_value(gnum_text("1.23456789"), 11, out);
    EXPECT_TRUE(gnum_eq(out, gnum_text("-23.44977")));
    dlog_calibrate_value(gnum_text("1.23456789"), 7, out);
    EXPECT_TRUE(gnum_eq(out, gnum_text("1.23456789")));
    // Codes outside the catalogue without a custom probe span 0 to 5.
    for (int32_t code : {999, 2050}) {
        BcdNumber high{};
        BcdNumber low{};
        // The high end is the first output and the low end the second. The answer is 0 for these
        // codes, yet both outputs are still written, so a caller that ignores the answer works
        // with 0 to 5.
        EXPECT_EQ(dlog_probe_range(high, low, code), 0);
        EXPECT_TRUE(gnum_eq(high, gnum_int(5))) << code;
        EXPECT_TRUE(gnum_eq(low, gnum_int(0))) << code;
    }
}

TEST_F(DlogLookups, RawCountsThroughTheirPairsAndTheThermistorRows) {
    struct Pair {
        int channel;
        int32_t code;
        BcdNumber gain;
        BcdNumber offset;
    };
    // The slope of code 11's line. Going from the raw count to volts and then through the probe's
    // line multiplies both the gain and the offset of the common pair by this slope; the intercept
    // -51.751 is added to the offset alone.
    const BcdNumber lowg = gnum_text("22.924");
    const Pair pairs[] = {
        {DLOG_CHANNEL_MIC, 2, gnum_text("0.000732600732600732"), gnum_text("-1.5")},
        {DLOG_CHANNEL_SONIC, 102, gnum_text("0.000186089409722221"), gnum_int(0)},
        {DLOG_CHANNEL_CH1, 2, gnum_text("0.00526611328125"), gnum_text("-10.9235294117647")},
        {DLOG_CHANNEL_CH1, 9, gnum_text("0.3333333"), gnum_int(0)},
        {DLOG_CHANNEL_CH2, 305, gnum_text("0.009"), gnum_int(-4)},
        {DLOG_CHANNEL_CH3, 307, gnum_text("0.0001862891207"), gnum_int(0)},
        {DLOG_CHANNEL_CH1, 373, gnum_text("0.0390625"), gnum_int(-80)},
        // Any other code: the common pair and then the probe's own line.
        {DLOG_CHANNEL_CH1, 11, gnum_mul(gnum_text("0.00123201069078947"), lowg),
         gnum_add(gnum_mul(gnum_text("-0.00187185857068577"), lowg), gnum_text("-51.751"))},
        // A code with neither a record nor a custom probe keeps the common pair.
        {DLOG_CHANNEL_CH1, 2050, gnum_text("0.00123201069078947"),
         gnum_text("-0.00187185857068577")},
    };
    for (const Pair& p : pairs) {
        BcdNumber gain{};
        BcdNumber offset{};
        // The offset comes before the gain in this call, the reverse of the order in the table.
        // Both are BcdNumber, so swapped arguments would still compile.
        dlog_raw_scale(offset, gain, p.channel, p.code);
        EXPECT_TRUE(gnum_eq(gain, p.gain)) << p.channel << " " << p.code;
        EXPECT_TRUE(gnum_eq(offset, p.offset)) << p.channel << " " << p.code;
    }
    DlogSampleHeader h{};
    h.slope = gnum_text("0.005");
    h.intercept = gnum_int(-20);
    BcdNumber v{};
    // -100 x 0.005 - 20 = -20.5: this reader takes the raw count as signed.
    dlog_raw_to_value(-100, h, v);
    EXPECT_TRUE(gnum_eq(v, gnum_text("-20.5")));
    // 65535 x 0.005 - 20 = 307.675. Read as a signed 16-bit count the same bits would be -1 and
    // give -20.005, so this row tells the two readings apart. An answer of 0 means the value was
    // written.
    EXPECT_EQ(dlog_raw_to_value_checked(65535, h, v), 0);  // unsigned
    EXPECT_TRUE(gnum_eq(v, gnum_text("307.675")));

    // Between the rows: count - trunc((16 x reading - row reading) x slope / divisor), from the
    // first row below; the top reading and above it give count 0.
    struct Row {
        bool second;
        uint16_t reading;
        int32_t count;
    };
    // The number beside each reading is 16 times it, the scale of the table rows: 3680 becomes
    // 58880, which is 43 above row 1's 58837, and the step takes that row's count from 200 down to
    // 152. A higher reading gives a lower count. Where the slope is 0 the step is 0 too, so 1248
    // keeps row 149's count of 24598.
    const Row rows[] = {
        {false, 3680, 152},  // 58880 against row 1 (200, 58837, 90872)
        {false, 3687, 24},   // 58992
        {false, 3688, 0},    // 59008, above the top
        {true, 3800, 6},     // 60800 against row 2 (9, 59258, 10385)
        {true, 3904, 1},     // 62464, the top itself, against row 1 (4, 60840, 10115)
        {true, 3905, 0},     // 62480
        {true, 78, 24598},   // 1248 against row 149, whose slope is 0
        {true, 77, 24598},   // 1232: no row lies below
    };
    for (const Row& r : rows) {
        const int32_t count =
            r.second ? dlog_thermistor_second(r.reading) : dlog_thermistor_celsius(r.reading);
        EXPECT_EQ(count, r.count) << r.second << " " << r.reading;
    }
}

TEST_F(DlogLookups, ChannelsInUseColoursAndAxisOrder) {
    // Indexed by the slot in the setup's sensor array. The slots do not follow the channel
    // numbers: channels 10 and 12 sit in slots 4 and 5, ahead of 5 and 6, so code must convert
    // with these two functions and not by adding 1.
    const int numbers[] = {1, 2, 3, 4, 10, 12, 5, 6};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(dlog_channel_number(slot), numbers[slot]);
        EXPECT_EQ(dlog_channel_position(numbers[slot]), slot);
    }
    EXPECT_EQ(dlog_channel_number(8), 0);
    EXPECT_EQ(dlog_channel_number(-1), 0);
    // An unknown channel answers 0, which is also the slot of channel 1. The answer alone does not
    // tell the two apart, so the caller has to know that the channel exists.
    EXPECT_EQ(dlog_channel_position(13), 0);

    DlogSetupRecord s = dlog_setup_default(1);
    for (int32_t& code : s.sensor) code = 0;
    // The -5 marks show which outputs are written: with no channel in use the count becomes 0,
    // while the first code and the first channel keep what the caller had.
    int32_t first_code = -5;
    int count = -5;
    int first_channel = -5;
    dlog_active_channels(first_code, count, first_channel, s);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first_code, -5);
    EXPECT_EQ(first_channel, -5);
    s.sensor[DLOG_POS_CH2] = 2;
    s.sensor[DLOG_POS_CH3] = 2005;  // no such custom probe: cleared
    s.sensor[DLOG_POS_SONIC] = 102;
    // The setup is changed by this call: the missing custom probe on CH3 is set to 0 in it and is
    // not counted. CH2 and SONIC remain, so the count is 2, and the first in slot order is CH2
    // with code 2.
    dlog_active_channels(first_code, count, first_channel, s);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first_code, 2);
    EXPECT_EQ(first_channel, 2);
    EXPECT_EQ(s.sensor[DLOG_POS_CH3], 0);

    const std::pair<int, int> defaults[] = {{1, 1},  {2, 4},  {3, 2}, {4, 5},
                                            {10, 1}, {15, 1}, {6, 1}, {12, 1}};
    // With 1 as the second argument the default colours are expected; with 0, further down, the
    // colours of the setup that has been saved.
    for (auto [channel, colour] : defaults) EXPECT_EQ(dlog_channel_colour(channel, 1), colour);
    DlogSetupRecord c = dlog_setup_default(1);
    // The setter takes the colour first and the channel second, the reverse of the reader: this
    // gives channel 3 the colour 7, and the next line gives channel 15 the colour 3. Channels 10
    // and 15 share one place, so channel 10 reads 3 afterwards as well.
    dlog_channel_colour_set(7, 3, c);
    dlog_channel_colour_set(3, 15, c);
    uint8_t before[3];
    std::memcpy(before, c.graph_colour, 3);
    dlog_channel_colour_set(6, 6, c);  // no nibble: nothing changes
    EXPECT_EQ(std::memcmp(before, c.graph_colour, 3), 0);
    // The reader takes no setup argument, so the colours set in c have to be saved before it can
    // find them.
    ASSERT_EQ(dlog_setup_save(c), 1);
    const std::pair<int, int> stored[] = {{1, 1}, {2, 4}, {3, 7}, {4, 5}, {10, 3}, {15, 3}};
    for (auto [channel, colour] : stored) EXPECT_EQ(dlog_channel_colour(channel, 0), colour);

    // Ordinary probes first, then the X, Y and Z axes; empty slots stay in place.
    struct Order {
        int slot;
        int32_t before[3];
        int32_t after[3];
    };
    // Each row is the slot, the sensors of CH1 to CH3 before, and the same after. {365, 0, 2}
    // becomes {2, 0, 365}: the ordinary probe moves to the front, the axis to the end, and the
    // empty CH2 stays empty between them. The same sensors {364, 2, 0} are reordered in slot 1 but
    // left alone in slot 4, so the slot decides whether anything moves.
    const Order orders[] = {
        {1, {364, 2, 0}, {2, 364, 0}},         {1, {365, 0, 2}, {2, 0, 365}},
        {8, {373, 367, 364}, {364, 367, 373}}, {1, {364, 367, 371}, {364, 367, 371}},
        {1, {371, 2, 11}, {2, 11, 371}},       {4, {364, 2, 0}, {364, 2, 0}},
    };
    for (const Order& o : orders) {
        dlog_set_current_slot(o.slot);
        DlogSetupRecord r = dlog_setup_default(o.slot);
        for (int p = 0; p < 3; ++p) r.sensor[p] = o.before[p];
        dlog_channels_reorder(r);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(r.sensor[p], o.after[p]) << o.slot << " " << p;
    }
}

TEST_F(DlogLookups, SamplingCommandsBySourceAndMode) {
    struct Case {
        int32_t mode;
        int32_t source;
        int32_t ch1;
        const char* threshold;
        int32_t edge;
        const char* text;
    };
    // Every row sets the interval 0.5 and the count 100, but the mode may replace them: Period
    // sends 1 as the interval, and Manual sends 0.6 and 10000. The field after the mode's number
    // is the source: -1 for EXE, 1 for START, 20 for the countdown followed by its 5, 2 for CH1
    // and 3 for CH2, each followed by a level and an edge.
    const Case cases[] = {
        {DLOG_MODE_SHORT, DLOG_TRIGGER_EXE, 2, "1", 0, "3,0.5,100,0,-1"},
        {DLOG_MODE_SHORT, DLOG_TRIGGER_START, 2, "1", 0, "3,0.5,100,0,1"},
        {DLOG_MODE_SHORT, DLOG_TRIGGER_COUNTDOWN, 2, "5", 0, "3,0.5,100,0,20,5"},
        {DLOG_MODE_SHORT, DLOG_TRIGGER_CH1, 2, "1", 1, "3,0.5,100,0,2,0.73,1"},
        {DLOG_MODE_SHORT, DLOG_TRIGGER_CH2, 2, "1.5", 0, "3,0.5,100,0,3,1.5,0,0"},
        {DLOG_MODE_PERIOD, DLOG_TRIGGER_CH1, 2, "1", 0, "3,1,100,2,2,1,0,10"},
        {DLOG_MODE_MANUAL, DLOG_TRIGGER_EXE, 364, "1", 0, "3,0.6,10000,0,-1"},
        // A custom probe on CH1 that no longer exists turns the source into the EXE key.
        {DLOG_MODE_SHORT, DLOG_TRIGGER_CH1, 2007, "1", 0, "3,0.5,100,0,-1"},
    };
    for (const Case& c : cases) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.interval = gnum_text("0.5");
        s.sample_count = 100;
        s.trigger_source = c.source;
        s.sensor[DLOG_POS_CH1] = c.ch1;
        s.trigger_value = gnum_text(c.threshold);
        s.trigger_edge = c.edge;
        char text[DLOG_CMD_ROOM] = {};
        ASSERT_EQ(dlog_cmd_sampling(s, text), 1);
        EXPECT_STREQ(text, c.text) << c.mode << " " << c.source;
        // Building the text also changes the setup: the source itself is rewritten, so later users
        // of this setup see the EXE key too.
        if (c.ch1 == 2007) {
            EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_EXE);
        }
    }

    // The earlier text shows that a refused calibration, answer 2, writes nothing. Code 323 is
    // refused on channel 4 and accepted on channel 1, so both the code and the channel decide.
    char text[DLOG_CMD_ROOM] = "kept";
    EXPECT_EQ(dlog_cmd_calibration(323, 4, text), 2);
    EXPECT_EQ(dlog_cmd_calibration(7, 1, text), 2);
    EXPECT_STREQ(text, "kept");
    ASSERT_EQ(dlog_cmd_calibration(323, 1, text), 1);
    EXPECT_STREQ(text, "4,1,1,0,-0.0047,0.78125");
    ASSERT_EQ(dlog_cmd_data_request(text, 10, 0, 1, 2001, 0), 1);
    EXPECT_STREQ(text, "5,10,0,1,2001,1,0,0");
}

TEST_F(DlogLookups, ChannelCommandsAndCalibratedTriggerLevels) {
    // The falling line -2x + 10, so a value of 4 means (4 - 10) / -2 = 3 V. A negative slope is
    // what makes the edge turn round in the cases below.
    write_custom(2001, "-2", "10");
    struct Case {
        int32_t mode;
        int slot;
        int channel;
        int32_t code;
        int32_t fft_off;
        const char* text;
    };
    // With fft_off at 1 the ",11,10" tail is left out. In Sound mode the microphone carries that
    // tail, but channel 12 does not. A custom probe is not sent under its own code: 2001 goes out
    // as 10, in the plain command as well as in the gated one.
    const Case cases[] = {
        {DLOG_MODE_FAST, DLOG_POS_CH1, 1, 2, 0, "1,1,2,11,10"},  // 1024 samples
        {DLOG_MODE_FAST, DLOG_POS_CH1, 1, 2, 1, "1,1,2"},
        {DLOG_MODE_SOUND, DLOG_POS_MIC, 10, 111, 0, "1,10,1,11,10"},
        {DLOG_MODE_SOUND, DLOG_POS_CH12, 12, 112, 0, "1,12,112"},
        {DLOG_MODE_SHORT, DLOG_POS_CH1, 1, 2001, 0, "1,1,10"},
        {DLOG_MODE_SHORT, DLOG_POS_CH1, 1, 303, 0, "1,1,8"},
        // Period and Clock: the gate fields, the level in volts and the edge, exchanged in
        // Clock mode and again for a falling line.
        {DLOG_MODE_PERIOD, DLOG_POS_CH1, 1, 2, 0, "1,1,5,2,1,1"},
        {DLOG_MODE_CLOCK, DLOG_POS_CH1, 1, 2, 0, "1,1,5,2,1,0"},
        {DLOG_MODE_PERIOD, DLOG_POS_CH1, 1, 2001, 0, "1,1,5,10,3,0"},
        {DLOG_MODE_CLOCK, DLOG_POS_CH1, 1, 2001, 0, "1,1,5,10,3,1"},
    };
    for (const Case& c : cases) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.sample_count = 1024;
        s.fft_off = c.fft_off;
        s.sensor[c.slot] = c.code;
        // The threshold is in the probe's own unit: 4 on the custom probe is sent as 3 V, while 1
        // on code 2 is already in volts and is sent as 1.
        s.trigger_value = c.code == 2001 ? gnum_int(4) : gnum_int(1);
        s.trigger_edge = 1;
        char text[DLOG_CMD_ROOM] = {};
        ASSERT_EQ(dlog_cmd_channel(c.slot, text, c.channel, s), 1);
        EXPECT_STREQ(text, c.text) << c.mode << " " << c.code;
        // This variant is given only the channel number and has to find the slot itself, so an
        // equal text shows that both ways read the same sensor.
        char by_number[DLOG_CMD_ROOM] = {};
        ASSERT_EQ(dlog_cmd_channel_by_number(c.channel, s, by_number), 1);
        EXPECT_STREQ(by_number, c.text) << c.mode << " " << c.code;
    }
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[DLOG_POS_CH1] = 999;
    char text[DLOG_CMD_ROOM] = "kept";
    EXPECT_EQ(dlog_cmd_channel(DLOG_POS_CH1, text, 1, s), 0);
    EXPECT_STREQ(text, "kept");

    // (4 - 10) / -2 = 3; outside Period and Clock the falling line turns edge 1 into 0 and the
    // level moves up by the hysteresis.
    struct Level {
        int32_t mode;
        const char* threshold;
        int32_t edge;
        const char* level;
        int32_t sent;
    };
    // The shift follows the edge: at 3 V, edge 1 gives 3 + 0.0675 and is sent as 0, edge 0 gives 3
    // - 0.0675 and is sent as 1. In Period and Clock the level has no shift and the edge comes
    // back as it was set; the turn for a falling line seen in the channel commands above is not
    // made here.
    const Level levels[] = {
        {DLOG_MODE_SHORT, "4", 1, "3.0675", 0},
        {DLOG_MODE_SHORT, "4", 0, "2.9325", 1},
        {DLOG_MODE_PERIOD, "4", 1, "3", 1},
        {DLOG_MODE_SHORT, "-4", 0, "5", 1},  // 7 - 0.0675 clamped to 5
        {DLOG_MODE_CLOCK, "20", 0, "0", 0},  // -5 clamped to 0
    };
    for (const Level& l : levels) {
        DlogSetupRecord t = dlog_setup_default(1);
        t.sample_mode = l.mode;
        t.trigger_value = gnum_text(l.threshold);
        t.trigger_edge = l.edge;
        BcdNumber level{};
        int32_t edge = -7;
        ASSERT_EQ(dlog_trigger_level_volts(t, level, edge, 2001), 1);
        EXPECT_TRUE(gnum_eq(level, gnum_text(l.level))) << l.mode << " " << l.threshold;
        EXPECT_EQ(edge, l.sent) << l.mode << " " << l.threshold;
    }
}

// The logger's own texts: every language has each of them, translated (not the English copied
// over), short enough for a popup's 17 cells; Chinese in its code page.
TEST_F(DlogLookups, OwnTextsInEveryLanguage) {
    // The English texts are copied first, since the selected language is shared state that
    // dlog_message reads without an argument; the loop below changes it and compares each
    // translation with these copies.
    std::vector<std::string> english;
    (void)msg_select_language(MSG_LANG_ENGLISH);
    for (int32_t n = 0; n < DLOG_MSG_COUNT; ++n) {
        // Starts at 1, which is no expected page, so the 0 checked below must have been written by
        // the call.
        uint32_t page = 1;
        english.emplace_back(reinterpret_cast<const char*>(dlog_message(n, page)));
        EXPECT_EQ(page, 0u);
    }
    EXPECT_EQ(english[DLOG_MSG_VELOCITY], "Velocity...");
    EXPECT_EQ(english[DLOG_MSG_ACCELERATION], "Acceleration...");
    for (int language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        SCOPED_TRACE(language);
        ASSERT_EQ(msg_select_language(language), 1);
        for (int32_t n = 0; n < DLOG_MSG_COUNT; ++n) {
            uint32_t page = 0;
            const std::string text = reinterpret_cast<const char*>(dlog_message(n, page));
            EXPECT_FALSE(text.empty()) << n;
            // The size is in bytes. A Chinese character takes two bytes in code page 936, so a
            // text of them has room for eight at most.
            EXPECT_LE(text.size(), 17u) << text;
            EXPECT_EQ(page, language == MSG_LANG_CHINESE ? 936u : 0u);
            if (language != MSG_LANG_ENGLISH) {
                EXPECT_NE(text, english[static_cast<size_t>(n)]);
            }
        }
    }
    // The first number past the last message answers an empty string, not a null pointer, and so
    // can be drawn or copied without a check.
    uint32_t page = 1;
    EXPECT_STREQ(reinterpret_cast<const char*>(dlog_message(DLOG_MSG_COUNT, page)), "");
    (void)msg_select_language(MSG_LANG_ENGLISH);
}

TEST_F(DlogLookups, UnitsNumberTextsAndTheWorkListMaximum) {
    struct Unit {
        int unit;
        const char* value;
        const char* seconds;
        const char* name;
    };
    const Unit units[] = {
        {DLOG_UNIT_USEC, "20", "0.00002",
         "\xE6\x4B"
         "sec"},
        {DLOG_UNIT_MSEC, "5", "0.005", "msec"},
        {DLOG_UNIT_SEC, "7", "7", "sec"},
        {DLOG_UNIT_MIN, "2.5", "150", "min"},
        {DLOG_UNIT_HOUR, "2", "7200", "hr"},
        {DLOG_UNIT_DAY, "0.5", "43200", "d"},
        {DLOG_UNIT_HZ, "50", "50", "Hz"},
    };
    // Each unit goes to seconds and back, so a factor that is wrong in one direction only shows up
    // as well. Hz is no time unit: its number passes through unchanged both ways.
    for (const Unit& u : units) {
        BcdNumber s{};
        ASSERT_TRUE(dlog_to_seconds(gnum_text(u.value), s, u.unit)) << u.unit;
        EXPECT_TRUE(gnum_eq(s, gnum_text(u.seconds))) << u.unit;
        BcdNumber back{};
        ASSERT_TRUE(dlog_from_seconds(s, back, u.unit)) << u.unit;
        EXPECT_TRUE(gnum_eq(back, gnum_text(u.value))) << u.unit;
        char name[16] = {};
        ASSERT_TRUE(dlog_unit_name(u.unit, name));
        EXPECT_STREQ(name, u.name);
    }
    BcdNumber hours{};
    ASSERT_TRUE(dlog_from_seconds(gnum_int(150), hours, DLOG_UNIT_HOUR));
    // 150 / 3600 = 0.041666... has no finite decimal form, so the expected value comes from the
    // same division and is cut at the same digit.
    EXPECT_TRUE(gnum_eq(hours, gnum_div(gnum_int(150), gnum_int(3600))));
    char name[16] = "x";
    // No unit is a valid answer: true, with nothing written. The buffer keeps its "x", so a caller
    // has to start with an empty name.
    EXPECT_TRUE(dlog_unit_name(DLOG_UNIT_NONE, name));
    EXPECT_STREQ(name, "x");
    // An unknown unit: the model answers false and draws nothing; the screen shows the box.
    forget();
    EXPECT_FALSE(dlog_unit_name(8, name));
    EXPECT_STREQ(name, "x");
    EXPECT_FALSE(drawn("Memory ERROR"));
    // The key is queued before the call because the error box waits for one; dlog_memory_ok shows
    // the box on false and passes the answer on.
    keys({KEY_CTRL_EXIT});
    EXPECT_FALSE(dlog_memory_ok(dlog_unit_name(8, name)));
    EXPECT_STREQ(name, "x");
    EXPECT_TRUE(drawn("Memory ERROR"));

    // The fraction is cut towards zero, so -3.9 gives -3 and not -4. A number beyond int32_t is
    // not held at the limit: 1.5E+12 gives 1, so the caller has to check the size first.
    const std::pair<const char*, int32_t> ints[] = {
        {"12.7", 12}, {"-3.9", -3}, {"1.5E+12", 1}, {"0", 0}, {"-250", -250}};
    for (auto [text, n] : ints) EXPECT_EQ(dlog_number_to_int(gnum_text(text)), n) << text;
    char plain[DLOG_NUMBER_ROOM] = {};
    // The last argument chooses the characters: 1 writes plain ASCII, 0 the calculator's own
    // signs, where 0x87 is the minus and 0x0F stands for the E. The expected literal is split
    // because a hex escape would otherwise swallow the digits that follow it.
    dlog_append_number(plain, gnum_text("-1.5E-12"), 1);
    EXPECT_STREQ(plain, "-1.5E-12");
    char shown[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(shown, gnum_text("-1.5E-12"), 0);
    EXPECT_EQ(std::string(shown), std::string("\x87"
                                              "1.5\x0F\x87"
                                              "12"));
    // An array and not a pointer to a literal, since the text is changed in place. Only the blanks
    // in front go; the one before the c stays.
    char blanks[] = "   ab c";
    dlog_strip_leading_blanks(blanks);
    EXPECT_STREQ(blanks, "ab c");

    BcdNumber most = gnum_int(-1);
    EXPECT_EQ(dlog_work_list_max(most), 9);  // no list 28
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 28, 0), 0);
    // Writing to element 0 appends: the list starts empty and takes four values this way. The
    // largest is neither first nor last, so taking either end of the list would not give 7.5.
    for (const char* e : {"3", "-7", "7.5", "5"}) {
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 28, 0, valuetest::num(e)),
                  0);
    }
    ASSERT_EQ(dlog_work_list_max(most), 0);
    EXPECT_TRUE(gnum_eq(most, gnum_text("7.5")));
    // A complex element cannot be compared: the reader's answer, and not its real part.
    ASSERT_EQ(
        item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 28, 0, valuetest::cplx("9", "1")), 0);
    // The real part 9 is larger than 7.5, so a search that dropped the imaginary part would answer
    // 0 with 9 as the maximum.
    EXPECT_EQ(dlog_work_list_max(most), 25);
}

}  // namespace
