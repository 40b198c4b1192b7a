// Sampling runs started with START in the setup menu of the headless calculator, on its
// simulated clock: a Normal run whose items follow the device's formula and one that AC cancels,
// a real-time run that AC stops (what was taken stays and the headers count it), a CountDown
// start, a photogate run and manual sampling up to its limit. Screens are saved as PNGs while the
// waits hold them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/tests/dlog_calc_fixture.h"
#include "base/key_queue.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/values.h"

namespace {

class DlogRuns : public DlogCalcTest {
  protected:
    // Raw sample j of item id (stored big-endian after its header).
    static uint16_t raw_at(DlogItemId id, uint32_t j) {
        const uint8_t* p = nullptr;
        if (dlog_sample_data(id, &p) != 1) return 0xFFFF;
        return static_cast<uint16_t>(p[2 * j] << 8 | p[2 * j + 1]);
    }
    // Whether the left border of a popup framed over content rows 9..153 at x 27 stands whole.
    bool popup_shown() const {
        constexpr int32_t kTop = 24 + 9;
        constexpr int32_t kBottom = 24 + 153;
        return headless_count(*calc_, 27, kTop, 27, kBottom, 0x0000) == kBottom - kTop + 1;
    }
    static DlogSampleHeader header(DlogItemId id) {
        DlogSampleHeader h{};
        EXPECT_EQ(dlog_sample_header_read(h, id), 1) << id;
        return h;
    }
    // Saves a PNG and, when ac_ms is set, presses AC once the clock passes it; both on the
    // calculator's thread while one of its timed waits holds the display. The host calls a copy
    // of the observer, so what it has done is kept outside it.
    void watch(uint64_t png_ms, const std::string& name, uint64_t ac_ms = 0) {
        auto done = std::make_shared<std::pair<bool, bool>>(false, false);
        calc_->host().set_sleep_observer([this, png_ms, name, ac_ms, done](uint64_t clock) {
            if (!done->first && clock >= png_ms) {
                done->first = true;
                png(name);
            }
            if (ac_ms != 0 && !done->second && clock >= ac_ms) {
                done->second = true;
                (void)key_queue_host_put(1, 1, 0);
            }
        });
    }
};

TEST_F(DlogRuns, NormalRunFollowsTheDeviceFormula) {
    open_with(1, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.sensor[DLOG_POS_CH3] = 2;
        s.interval = gnum_text("0.01");
        s.sample_count = 101;
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6"));
    png("normal_connection");
    ASSERT_TRUE(calc_->type("EXE"));
    watch(calc_->host().clock_ms() + 500, "normal_sampling_screen");
    ASSERT_TRUE(calc_->type("EXE"));
    calc_->host().set_sleep_observer(nullptr);
    png("normal_analysis");
    DlogSetupRecord s{};
    ASSERT_TRUE(dlog_setup_read_quiet(s));
    EXPECT_EQ(s.sample_mode, DLOG_MODE_SHORT);
    // CH1 and CH3 are graph slots 0 and 1, each with its wave of the device.
    const DlogItemId items[2] = {3901, 3903};
    for (int g = 0; g < 2; ++g) {
        const DlogSampleHeader h = header(items[g]);
        EXPECT_EQ(h.count, 101u);
        for (uint32_t j = 0; j < 101; ++j) {
            ASSERT_EQ(raw_at(items[g], j), dlog_synth_value(g, static_cast<int32_t>(j), 0))
                << g << " " << j;
        }
    }
    ASSERT_TRUE(calc_->type("EXIT"));
}

// AC while the device measures a Normal run cancels it: the Break box, and no sample item is
// written (an earlier run's items would stay as they are).
TEST_F(DlogRuns, AcCancelsANormalRunStoringNothing) {
    open_with(1, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.interval = gnum_text("0.01");
        s.sample_count = 1001;  // ten seconds of measurement
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE"));
    const uint64_t t0 = calc_->host().clock_ms();
    watch(t0 + 2000, "normal_countdown", t0 + 3500);
    ASSERT_TRUE(calc_->type("EXE"));
    calc_->host().set_sleep_observer(nullptr);
    png("normal_break");
    ASSERT_TRUE(calc_->type("EXIT"));  // the Break box
    png("normal_after_break");
    DlogSampleHeader h{};
    EXPECT_EQ(dlog_sample_header_read(h, 3901), 0) << "no item of the cancelled run";
    DlogSetupRecord s{};
    ASSERT_TRUE(dlog_setup_read_quiet(s));
    EXPECT_EQ(s.sample_count, 1001);
}

TEST_F(DlogRuns, AcStopsARealTimeRunKeepingWhatWasTaken) {
    open_with(1, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.interval = gnum_text("0.2");
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.sample_count = 101;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE"));
    png("realtime_start");
    const uint64_t t0 = calc_->host().clock_ms();
    watch(t0 + 1300, "realtime_graph", t0 + 2100);
    ASSERT_TRUE(calc_->type("EXE"));
    calc_->host().set_sleep_observer(nullptr);
    png("realtime_break");
    EXPECT_LT(calc_->host().clock_ms() - t0, 2100u + 200u)
        << "AC ends the run within a sample period";
    ASSERT_TRUE(calc_->type("EXIT"));  // the Break box
    png("realtime_after_break");
    DlogSetupRecord s{};
    ASSERT_TRUE(dlog_setup_read_quiet(s));
    EXPECT_EQ(s.sample_mode, DLOG_MODE_NORMAL);
    // Samples 0..10 were due by 2.1 s; the header counts what was taken, no more.
    const DlogSampleHeader h = header(3901);
    EXPECT_GE(h.count, 10u);
    EXPECT_LE(h.count, 11u);
    uint16_t held = 0;
    for (uint32_t j = 0; j < h.count; ++j) {
        const uint16_t want = dlog_sensor_sample(2, dlog_realtime_raw(0, static_cast<int32_t>(j)),
                                                 h.direction, 0, held);
        EXPECT_EQ(raw_at(3901, j), want) << j;
    }
}

TEST_F(DlogRuns, CountDownStartInRealTime) {
    open_with(1, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.interval = gnum_text("0.2");
        s.sample_count = 11;
        s.trigger_source = DLOG_TRIGGER_COUNTDOWN;
        s.trigger_value = gnum_int(5);
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE"));
    const uint64_t t0 = calc_->host().clock_ms();
    watch(t0 + 1500, "countdown");
    const bool idle = calc_->type("EXE", 60000);
    if (!idle) png("countdown_stuck");
    ASSERT_TRUE(idle) << calc_->host().clock_ms() - t0;
    calc_->host().set_sleep_observer(nullptr);
    // Four seconds of countdown (5, 4, 3, 2), then ten intervals of 0.2 s.
    EXPECT_GE(calc_->host().clock_ms() - t0, 6000u);
    EXPECT_LT(calc_->host().clock_ms() - t0, 7000u);
    EXPECT_EQ(header(3901).count, 11u);
    png("countdown_analysis");
    ASSERT_TRUE(calc_->type("EXIT"));
}

// Fast mode on CH1 with the 8 - 4000 Hz range (4096 samples at 31E-6 s): the wave, and unless
// the FFT is off, its spectrum in item 3915, computed through Lists 27 and 28 (which it uses
// and removes); with the FFT off those lists are not touched.
void fast_run(HeadlessCalculator& calc, bool fft_off) {
    ASSERT_EQ(item_list_ensure(1, ITEM_LIST_CODE_CURRENT_FILE, 27), 0);
    ASSERT_TRUE(calc.type("F6 EXE EXE"));
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 4096u);
    DlogSampleHeader spectrum{};
    EXPECT_EQ(dlog_sample_header_read(spectrum, DLOG_ID_FFT) == 1, !fft_off);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 27) > 0, fft_off);
}

TEST_F(DlogRuns, FastRunWithItsSpectrum) {
    open_with(2, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.sample_count = 4096;
        s.interval = gnum_text("31E-6");
        s.fft_off = 0;
        s.trigger_source = DLOG_TRIGGER_EXE;
    });
    fast_run(*calc_, false);
    png("fast_wave_and_spectrum");
    EXPECT_EQ(raw_at(3901, 4095), dlog_synth_value(0, 4095, 0));
}

TEST_F(DlogRuns, FastRunWithTheFftOff) {
    open_with(2, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.sample_count = 4096;
        s.interval = gnum_text("31E-6");
        s.fft_off = 1;
        s.trigger_source = DLOG_TRIGGER_EXE;
    });
    fast_run(*calc_, true);
    png("fast_wave");
}

TEST_F(DlogRuns, PeriodRunWithAGate) {
    open_with(3, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 30;
        s.sample_count = 10;
        s.trigger_source = DLOG_TRIGGER_SONIC2;
    });
    // START, the connection, the gate's start, its end, then the list picker.
    ASSERT_TRUE(calc_->type("F6 EXE EXE EXE"));
    png("period_lists");
    ASSERT_TRUE(calc_->type("EXE"));
    png("period_graph");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 10);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 10);
    for (uint32_t i = 1; i <= 10; ++i) {
        EXPECT_TRUE(gnum_eq(list_element(1, i), dlog_gate_interval(static_cast<int32_t>(i)))) << i;
        EXPECT_TRUE(gnum_eq(list_element(2, i), gnum_int(static_cast<int32_t>(i)))) << i;
    }
    ASSERT_TRUE(calc_->type("EXIT"));
}

TEST_F(DlogRuns, ManualSamplingTakesAHundredValues) {
    open_with(8, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    png("manual_start");
    for (int i = 1; i <= 100; ++i) {
        const std::string digits = std::to_string(i);
        std::string keys = "EXE";
        for (char d : digits) keys += std::string(" ") + d;
        ASSERT_TRUE(calc_->type(keys));
        if (i == 1) png("manual_value_popup");
        ASSERT_TRUE(calc_->type("EXE"));
        if (i == 3) {
            // F1 traces what was taken so far; EXIT goes back to sampling.
            ASSERT_TRUE(calc_->type("F1"));
            png("manual_trace");
            ASSERT_TRUE(calc_->type("RIGHT RIGHT RIGHT"));
            png("manual_trace_last");
            ASSERT_TRUE(calc_->type("EXIT"));
        }
    }
    png("manual_hundred");
    ASSERT_TRUE(calc_->type("EXE"));  // the 101st
    png("manual_too_much_data");
    ASSERT_TRUE(calc_->type("EXIT"));
    // EXIT, End Sampling? Yes: the lists are stored.
    ASSERT_TRUE(calc_->type("EXIT"));
    png("manual_end");
    ASSERT_TRUE(calc_->type("F1"));
    png("manual_store");
    ASSERT_TRUE(calc_->type("EXE"));
    png("manual_stored");
    ASSERT_TRUE(calc_->type("EXIT"));
    EXPECT_EQ(header(3901).count, 100u);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 100);
    for (uint32_t i = 1; i <= 100; i += 33) {
        EXPECT_TRUE(gnum_eq(list_element(1, i), gnum_int(static_cast<int32_t>(i)))) << i;
    }
}

// The trace over entered values keeps the graph's x range while the traced value lies in it and
// centres the range on the value once it leaves: 152 steps of the old range's width per column on
// either side, so a range 10 wide over the 304 columns moves and stays 10 wide.
TEST_F(DlogRuns, TraceCentresTheRangeOnAValueOutsideIt) {
    constexpr DlogItemId kCh1 = 3901;
    open_with(8, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    for (const char* value : {"10", "20", "30", "33"}) {
        std::string keys = "EXE";
        for (const char* d = value; *d != 0; ++d) keys += std::string(" ") + *d;
        ASSERT_TRUE(calc_->type(keys + " EXE"));
    }
    // A narrower range than the values cover, as a zoom leaves it.
    const BcdNumber narrow[2] = {gnum_int(10), gnum_int(20)};
    ASSERT_EQ(dlog_range_write(kCh1, narrow), 0);
    struct Step {
        const char* keys;
        double low;
        double high;
    };
    const Step steps[] = {
        {"F1", 10, 20},         // 10 inside
        {"RIGHT", 10, 20},      // 20 inside
        {"RIGHT", 25, 35},      // 30 outside: centred on it
        {"RIGHT", 25, 35},      // 33 inside the new range
        {"RIGHT", 25, 35},      // past the last entry: the index stays
        {"LEFT LEFT", 15, 25},  // 20 outside again
        {"LEFT LEFT", 5, 15},   // 10, and LEFT on the first entry keeps it
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(calc_->type(step.keys));
        int equal = 0;
        BcdNumber low{};
        BcdNumber high{};
        ASSERT_EQ(dlog_range_read(equal, low, kCh1, high), 1);
        EXPECT_NEAR(valuetest::to_double(low), step.low, 1e-9) << step.keys;
        EXPECT_NEAR(valuetest::to_double(high), step.high, 1e-9) << step.keys;
        if (step.low == 25 && std::string(step.keys) == "RIGHT") png("trace_recentred");
    }
    ASSERT_TRUE(calc_->type("EXIT"));
}
// Extended mode (intervals past 299 s): each View receives the series so far, 20 samples a
// channel, and opens the graph analysis on it; leaving the analysis shows the progress popup
// again until a View has brought the planned count; Stop asks first, and No goes back to the
// popup. Stopped before any View, nothing was received.
TEST_F(DlogRuns, ExtendedViewsUntilTheCountOrTheStop) {
    struct Key {
        const char* keys;
        bool popup;  // a popup stands over the screen afterwards
    };
    struct Case {
        int32_t count;
        std::vector<Key> keys;  // from the progress popup on
        uint32_t received;      // CH1's samples at the end, 0 for no item
        const char* name;
    };
    const Case cases[] = {
        {20, {{"F1", false}, {"EXIT", false}}, 20, "extended_done"},
        {40,
         {{"F1", false},
          {"EXIT", true},
          {"F1", false},
          {"EXIT", true},
          {"F6", true},
          {"F1", false}},
         20,
         "extended_stopped"},
        {40, {{"F6", true}, {"F6", true}, {"EXIT", true}, {"F1", false}}, 0, "extended_none"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {  // a fresh calculator for each case
            TearDown();
            SetUp();
        }
        first = false;
        static int32_t planned;
        planned = c.count;
        open_with(1, [](DlogSetupRecord& s) {
            s.sensor[DLOG_POS_CH1] = 2;
            s.interval = gnum_int(300);
            s.sample_count = planned;
            s.trigger_source = DLOG_TRIGGER_EXE;
            s.warm_up = -1;
        });
        ASSERT_TRUE(calc_->type("F6 EXE EXE"));
        png(std::string(c.name) + "_progress");
        EXPECT_TRUE(popup_shown());
        int step = 0;
        for (const Key& k : c.keys) {
            ASSERT_TRUE(calc_->type(k.keys));
            EXPECT_EQ(popup_shown(), k.popup) << "key " << step << " " << k.keys;
            ++step;
        }
        png(c.name);
        DlogSetupRecord s{};
        ASSERT_TRUE(dlog_setup_read_quiet(s));
        EXPECT_EQ(s.sample_mode, DLOG_MODE_EXTENDED);
        DlogSampleHeader h{};
        const int found = dlog_sample_header_read(h, 3901);
        EXPECT_EQ(found == 1 ? h.count : 0u, c.received);
        for (uint32_t j = 0; j < c.received; ++j) {
            // The series' phase is its count: 20 after each View.
            ASSERT_EQ(raw_at(3901, j), dlog_synth_value(0, static_cast<int32_t>(j), 20)) << j;
        }
    }
}
// Sound mode through its keys: EXE asks the output frequency and plays through the device's
// speaker, its set-up and output commands sent to the simulated device (a percentage that takes
// the interval below 2E-5 s doubles it with the repeat factor); Try Again goes back to the
// graphs; NEXT asks the device for the following block of 2000; EXIT asks before it ends the
// run, and No stays.
TEST_F(DlogRuns, SoundModePlaysAndPagesThroughItsKeys) {
    open_with(7, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_MIC] = 112;
        s.sample_mode = DLOG_MODE_SOUND;
        s.fft_off = 1;
        s.interval = gnum_text("0.0001");
        s.sample_count = 4001;
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    png("sound_graphs");
    EXPECT_FALSE(popup_shown());
    // The sampled wave above (content rows 18..89) and the output wave below (91..167), each
    // a curve across its rows.
    const int upper = 384 * 72 - headless_count(*calc_, 0, 24 + 18, 383, 24 + 89, 0xFFFF);
    const int lower = 384 * 77 - headless_count(*calc_, 0, 24 + 91, 383, 24 + 167, 0xFFFF);
    EXPECT_GE(upper, 150);
    EXPECT_GE(lower, 150);
    struct Play {
        const char* percent;
        const char* setup_command;
        const char* output_command;
    };
    const Play plays[] = {
        {"5 0", "1,12,65535,10,1", "3,0.0002,4001,0,-1"},
        {"8 0 0", "1,12,65535,10,2", "3,0.000025,4001,0,-1"},
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(p.percent);
        dlog_device_sent_clear();
        ASSERT_TRUE(calc_->type("EXE"));
        png("sound_output_frequency");
        ASSERT_TRUE(calc_->type(std::string(p.percent) + " EXE"));
        png("sound_speaker_exe");
        ASSERT_TRUE(calc_->type("EXE"));  // the speaker plays
        png("sound_speaker_stop");
        ASSERT_TRUE(calc_->type("EXE"));  // stopped on the device
        png("sound_try_again");
        EXPECT_TRUE(popup_shown());
        ASSERT_EQ(dlog_device_sent_count(), 2);
        EXPECT_STREQ(dlog_device_sent(1), p.setup_command);
        EXPECT_STREQ(dlog_device_sent(0), p.output_command);
        ASSERT_TRUE(calc_->type("F1"));  // Try Again: the graphs
        // The setup keeps the interval the sound was sampled at.
        DlogSetupRecord kept{};
        ASSERT_TRUE(dlog_setup_read_quiet(kept));
        EXPECT_TRUE(gnum_eq(kept.interval, gnum_text("0.0001")));
        EXPECT_FALSE(popup_shown());
    }
    dlog_device_sent_clear();
    ASSERT_TRUE(calc_->type("F6"));  // NEXT
    png("sound_next_block");
    ASSERT_EQ(dlog_device_sent_count(), 1);
    EXPECT_STREQ(dlog_device_sent(0), "5,10,0,2001,4001,1,0,0");
    ASSERT_TRUE(calc_->type("EXIT"));
    png("sound_sure");
    EXPECT_TRUE(popup_shown());
    ASSERT_TRUE(calc_->type("F6"));  // No: the graphs again
    EXPECT_FALSE(popup_shown());
    ASSERT_TRUE(calc_->type("EXIT F1"));
    png("sound_end");
    EXPECT_FALSE(popup_shown());
    DlogSampleHeader h{};
    EXPECT_EQ(dlog_sample_header_read(h, 3910), 1);
}
// Manual sampling ended at once (EXIT, Yes) stores nothing: no list is made and no store screen
// is asked for.
TEST_F(DlogRuns, ManualSamplingEndedAtOnceStoresNothing) {
    open_with(8, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    ASSERT_TRUE(calc_->type("EXIT"));
    EXPECT_TRUE(popup_shown()) << "End Sampling? is asked";
    ASSERT_TRUE(calc_->type("F1"));
    png("manual_ended_at_once");
    EXPECT_FALSE(popup_shown());
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
}

// Manual sampling goes on after QUIT in its trace, as after EXIT, and MENU stays with it: the
// main menu would leave the run without its headers written back. The values taken before are
// stored when the run ends, and MENU opens the main menu again once it is over.
TEST_F(DlogRuns, ManualSamplingGoesOnAfterQuitInTheTraceAndMenu) {
    open_with(8, [](DlogSetupRecord& s) {
        s.sensor[DLOG_POS_CH1] = 2;
        s.warm_up = -1;
    });
    ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    ASSERT_TRUE(calc_->type("EXE 7 EXE"));
    ASSERT_TRUE(calc_->type("F1"));
    ASSERT_TRUE(calc_->type("SHIFT EXIT"));
    png("manual_after_trace_quit");
    ASSERT_TRUE(calc_->type("EXE 4 EXE"));
    ASSERT_TRUE(calc_->type("MENU"));
    png("manual_menu_held");
    EXPECT_EQ(launcher_in_menu(), 0);
    ASSERT_TRUE(calc_->type("EXIT"));
    EXPECT_TRUE(popup_shown()) << "End Sampling? is asked: the run goes on";
    ASSERT_TRUE(calc_->type("F1 EXE EXIT"));
    EXPECT_EQ(header(3901).count, 2u);
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 2);
    EXPECT_TRUE(gnum_eq(list_element(1, 1), gnum_int(7)));
    EXPECT_TRUE(gnum_eq(list_element(1, 2), gnum_int(4)));
    ASSERT_TRUE(calc_->type("MENU"));
    EXPECT_EQ(launcher_in_menu(), 1);
}

}  // namespace
