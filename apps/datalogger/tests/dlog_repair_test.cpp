// The data logger's records read back from damaged items: a table per record of one damaged
// field each, written through the store (or as the stored bytes), that reads back as its default
// while every other field stays as written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Each test starts from a whole record, spoils one field in a copy, stores that copy and compares
// what the reader returns with the expected record. The setup, probe and sample header tables pair
// two lambdas per case: one damages the copy, the other turns the whole record into the expected
// result. Cases normally go through the write calls, while stored_with_text builds raw item bytes
// for number texts that do not parse. The comparison takes in the entire record, so a wrong value
// in a field beside the damaged one fails the case too.
class DlogRepair : public DlogTest {};

// Compares raw bytes, so padding counts as well, and two numbers of equal value but different
// encoding count as different. Use it only on plain records without pointers.
template <typename Record>
bool same(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The stored bytes of a record with the 12-byte number text at offset replaced.
template <typename Record>
std::vector<uint8_t> stored_with_text(Record record, bool (*codec)(Record&, int), size_t offset,
                                      const char* text) {
    // The record came in by value, so the in-place conversion leaves the caller's copy alone.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(codec(record, DLOG_TO_STORED));
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    // Clearing the whole field first removes the tail of the old number and ends the new text: "x"
    // becomes one character followed by zeros. The text must be shorter than DLOG_NUMBER_TEXT, as
    // the copy below checks no length. The offset is taken from the in-memory record, so it holds
    // only while the stored form keeps the field in the same place.
    std::memset(bytes + offset, 0, DLOG_NUMBER_TEXT);
    std::memcpy(bytes + offset, text, std::strlen(text));
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

struct SetupCase {
    const char* what;
    // The slot matters because limits and defaults differ between slots: an interval of 1 s is
    // replaced in slot 2, while slot 1 keeps one of 600 s.
    int slot;
    std::function<void(DlogSetupRecord&)> damage;
    std::function<void(DlogSetupRecord&)> expect;  // from the undamaged record
};

TEST_F(DlogRepair, SetupFieldsOutOfRangeReadAsTheSlotsDefaults) {
    // Several rows sit just past a limit: 10002 samples against 10001, 256 periods against 255,
    // and 14401 s against 240 * 60 = 14400 s. DLOG_ZOOM_LIMIT itself already counts as out of
    // range.
    const SetupCase cases[] = {
        {"no samples", 1, [](auto& s) { s.sample_count = 0; },
         [](auto& s) { s.sample_count = 101; }},
        {"a negative count", 1, [](auto& s) { s.sample_count = -5; },
         [](auto& s) { s.sample_count = 101; }},
        {"more than 10001 samples", 4, [](auto& s) { s.sample_count = 10002; },
         [](auto& s) { s.sample_count = 101; }},
        {"a period count above 255", 3, [](auto& s) { s.sample_count = 256; },
         [](auto& s) { s.sample_count = 101; }},
        {"an interval of 0", 1, [](auto& s) { s.interval = gnum_int(0); },
         [](auto& s) { s.interval = gnum_text("0.2"); }},
        {"a negative interval", 1, [](auto& s) { s.interval = gnum_int(-1); },
         [](auto& s) { s.interval = gnum_text("0.2"); }},
        {"an interval beyond 240 minutes", 4, [](auto& s) { s.interval = gnum_int(14401); },
         [](auto& s) { s.interval = gnum_text("0.2"); }},
        {"a fast interval of 1 s", 2, [](auto& s) { s.interval = gnum_int(1); },
         [](auto& s) { s.interval = gnum_text("0.00002"); }},
        {"a mode of another slot", 2, [](auto& s) { s.sample_mode = DLOG_MODE_PERIOD; },
         [](auto& s) { s.sample_mode = DLOG_MODE_FAST; }},
        {"an unknown sensor", 1, [](auto& s) { s.sensor[DLOG_POS_CH2] = 9999; },
         [](auto& s) { s.sensor[DLOG_POS_CH2] = 0; }},
        {"an unknown trigger source", 3, [](auto& s) { s.trigger_source = 7; },
         [](auto& s) { s.trigger_source = DLOG_TRIGGER_CH1; }},
        {"a trigger value of no number", 1, [](auto& s) { s.trigger_value = gnum_error(3); },
         [](auto& s) { s.trigger_value = gnum_int(1); }},
        {"an FFT range of 3", 2, [](auto& s) { s.fft_range = gnum_int(3); },
         [](auto& s) { s.fft_range = gnum_int(0); }},
        {"an unknown interval unit", 1, [](auto& s) { s.interval_unit = 9; },
         [](auto& s) { s.interval_unit = DLOG_UNIT_SEC; }},
        {"a warm-up of 1000 s", 1, [](auto& s) { s.warm_up = 1000; },
         [](auto& s) { s.warm_up = 0; }},
        {"a mark kind of 3", 8, [](auto& s) { s.mark_kind[2] = 3; },
         [](auto& s) { s.mark_kind[2] = 0; }},
        {"a graph of no sample data", 1, [](auto& s) { s.graph_source[1] = 3100; },
         [](auto& s) { s.graph_source[1] = 0; }},
        {"a zoom scale past the limit", 1,
         [](auto& s) { s.zoom[DLOG_ZOOM_YSCALE] = DLOG_ZOOM_LIMIT; },
         [](auto& s) { s.zoom[DLOG_ZOOM_YSCALE] = 10000; }},
        {"an analysis mode of 6", 1, [](auto& s) { s.analysis_mode = 6; },
         [](auto& s) { s.analysis_mode = 1; }},
        {"a switch of 2", 1, [](auto& s) { s.axes_off = 2; }, [](auto& s) { s.axes_off = 0; }},
        {"an unknown pending scaling", 1, [](auto& s) { s.pending_autoscale = 90; },
         [](auto& s) { s.pending_autoscale = 0; }},
        {"a colour code of 9", 1, [](auto& s) { s.graph_colour[1] = 0x95; },
         [](auto& s) { s.graph_colour[1] = 0x25; }},
        {"a gas pressure unit of 7", 1, [](auto& s) { s.sensor_unit_choice[4] = 7; },
         [](auto& s) { s.sensor_unit_choice[4] = 5; }},
        {"a configuration method of 3", 1, [](auto& s) { s.config_method = 3; },
         [](auto& s) { s.config_method = 1; }},
        {"a rate of 0", 1, [](auto& s) { s.sample_rate = gnum_int(0); },
         [](auto& s) { s.sample_rate = gnum_int(5); }},
        {"a highlighted row of 7", 1, [](auto& s) { s.config_row = 7; },
         [](auto& s) { s.config_row = 2; }},
        {"a total time of -20", 1, [](auto& s) { s.total_time = gnum_int(-20); },
         [](auto& s) { s.total_time = gnum_int(20); }},
        {"a title without its end", 1, [](auto& s) { std::memset(s.title, 'A', sizeof s.title); },
         [](auto& s) { std::strcpy(s.title, "No Title"); }},
        {"a manual unit without its end", 8,
         [](auto& s) { std::memset(s.manual_unit, 'u', sizeof s.manual_unit); },
         [](auto& s) { std::strcpy(s.manual_unit, "mL"); }},
        {"a time limit of 2", 8, [](auto& s) { s.time_limit = 2; },
         [](auto& s) { s.time_limit = 1; }},
        {"the slot of another setup", 1, [](auto& s) { s.slot = 5; }, [](auto&) {}},
    };
    for (const SetupCase& c : cases) {
        // The quiet read below takes no slot argument, so the current slot must be set before the
        // record goes through the store.
        dlog_set_current_slot(c.slot);
        const DlogSetupRecord whole = dlog_setup_default(c.slot);
        DlogSetupRecord damaged = whole;
        c.damage(damaged);
        ASSERT_TRUE(dlog_setup_write(damaged)) << c.what;
        // Built from the whole record, not the damaged one, so a damaged value that survives the
        // read shows up as a difference.
        DlogSetupRecord want = whole;
        c.expect(want);
        DlogSetupRecord got{};
        // A damaged field must not make the read fail: the call still reports success and hands
        // back a repaired record.
        ASSERT_TRUE(dlog_setup_read_quiet(got)) << c.what;
        EXPECT_TRUE(same(got, want)) << c.what;
        // A setup-memory entry of the slot reads the same.
        ASSERT_EQ(dlog_setup_memory_write(1010, damaged), 0);
        ASSERT_TRUE(dlog_setup_item_read(1010, got)) << c.what;
        // The second condition exempts the case that stores slot 5 under current slot 1. There the
        // setup item must read back as slot 1, but the memory entry's result is left open.
        EXPECT_TRUE(same(got, want) || c.slot != damaged.slot) << c.what;
    }
    // A number text that reads as no number: the field's default.
    dlog_set_current_slot(1);
    dlog_put_item("Trax4C1", stored_with_text(dlog_setup_default(1), dlog_setup_codec,
                                              offsetof(DlogSetupRecord, total_time), "2.0.1"));
    DlogSetupRecord got{};
    ASSERT_TRUE(dlog_setup_read_quiet(got));
    // The text "2.0.1" has two decimal points, so total_time falls back to its default of 20 and
    // the record equals the untouched default.
    EXPECT_TRUE(same(got, dlog_setup_default(1)));
    // Values the screens can store read as they are.
    DlogSetupRecord kept = dlog_setup_default(1);
    // 600 s is ten minutes, well under the 240-minute limit, and 10001 is the largest count
    // accepted. A warm-up of -1 is a legal setup value, though the probe table treats it as
    // damage.
    kept.interval = gnum_int(600);
    kept.sample_mode = DLOG_MODE_EXTENDED;
    kept.sample_count = 10001;
    kept.warm_up = -1;
    // 2005 is in the same number series as the probes 2003 and 2004 written in the next test, so
    // it must survive where 9999 is reset to 0.
    kept.sensor[DLOG_POS_CH1] = 2005;
    ASSERT_TRUE(dlog_setup_write(kept));
    ASSERT_TRUE(dlog_setup_read_quiet(got));
    EXPECT_TRUE(same(got, kept));
}

struct ProbeCase {
    const char* what;
    std::function<void(DlogProbeRecord&)> damage;
    // Runs on a copy of the catalogue record, so a lambda that looks up a default through
    // p.base_sensor sees the original sensor and not a damaged one.
    std::function<void(DlogProbeRecord&)> expect;
};

DlogProbeRecord probe_from(int32_t code) {
    DlogProbeRecord p{};
    // Only records a failure; the test then goes on with whatever the fill left in the zeroed
    // record.
    EXPECT_EQ(dlog_probe_record_fill(p, code, 0), 1) << code;
    return p;
}

TEST_F(DlogRepair, ProbeFieldsOutOfRangeReadAsTheirDefaults) {
    constexpr int32_t kBaro = 14;  // a catalogue sensor with a range and a warm-up
    const DlogProbeRecord catalogue = probe_from(kBaro);
    // The upside-down range expects no change from the catalogue record. Swapping the limits back
    // and reloading them from the catalogue would both satisfy that row.
    const ProbeCase cases[] = {
        {"an input range of 3", [](auto& p) { p.type = 3; },
         [](auto& p) { p.type = dlog_probe_input_type(p.base_sensor); }},
        {"a warm-up of -1", [](auto& p) { p.warm_up = -1; },
         [](auto& p) { p.warm_up = dlog_probe_warmup(p.base_sensor); }},
        {"a warm-up of 1000 s", [](auto& p) { p.warm_up = 1000; },
         [](auto& p) { p.warm_up = dlog_probe_warmup(p.base_sensor); }},
        {"a slope of no number", [](auto& p) { p.slope = gnum_error(3); },
         [](auto& p) { p.slope = gnum_int(1); }},
        {"an intercept of no number", [](auto& p) { p.intercept = gnum_error(16); },
         [](auto& p) { p.intercept = gnum_int(0); }},
        {"a sensor not in the catalogue", [](auto& p) { p.base_sensor = 9999; },
         [](auto& p) { p.base_sensor = DLOG_CODE_VOLTAGE_6PIN; }},
        {"a range upside down", [](auto& p) { std::swap(p.range_low, p.range_high); },
         [](auto&) {}},
        {"a name without its end", [](auto& p) { std::memset(p.name, 'N', sizeof p.name); },
         [](auto& p) {
             std::memset(p.name, 'N', sizeof p.name);
             // Only the last byte is replaced, so an unterminated name is cut short and kept. A
             // setup title in the same state is replaced by "No Title" instead.
             p.name[sizeof p.name - 1] = 0;
         }},
    };
    for (const ProbeCase& c : cases) {
        DlogProbeRecord damaged = catalogue;
        c.damage(damaged);
        // Success is 0 for this write but 1 for the read below, so the two checks are not
        // interchangeable.
        ASSERT_EQ(dlog_probe_write(2003, damaged), 0) << c.what;
        DlogProbeRecord want = catalogue;
        c.expect(want);
        // True only for the row that stores sensor 9999. Its type, warm-up and range must stay
        // those of the original sensor and not be looked up again for the replacement.
        if (want.base_sensor != catalogue.base_sensor) {
            // A probe of no known sensor keeps its own values where they are whole.
            want = damaged;
            want.base_sensor = DLOG_CODE_VOLTAGE_6PIN;
        }
        DlogProbeRecord got{};
        ASSERT_EQ(dlog_probe_read("2003", got), 1) << c.what;
        EXPECT_TRUE(same(got, want)) << c.what;
    }
    // A number text that reads as no number.
    dlog_put_item("CP004", stored_with_text(catalogue, dlog_probe_codec,
                                            offsetof(DlogProbeRecord, range_high), "x"));
    DlogProbeRecord got{};
    ASSERT_EQ(dlog_probe_read("2004", got), 1);
    // range_high held the text "x", and the intact base_sensor still identifies the catalogue
    // entry, so the limit comes back with its catalogue value.
    EXPECT_TRUE(same(got, catalogue));
}

struct HeaderCase {
    const char* what;
    std::function<void(DlogSampleHeader&)> damage;
    std::function<void(DlogSampleHeader&)> expect;
};

TEST_F(DlogRepair, SampleHeaderFieldsOutOfRangeReadAsANewHeaders) {
    // Four real samples give the header data to be checked against: a first index of 0x40000000
    // lies far past them and reads as -1.
    dlog_put_samples(3002, {10, 20, 30, 40});
    DlogSampleHeader whole{};
    // The reference is read back from the store instead of being built by hand, so it already
    // holds whatever the reader fills in.
    ASSERT_EQ(dlog_sample_header_read(whole, 3002), 1);
    // Limits differ from the setup's: an interval of 0 is the fallback here, whereas a setup
    // replaces 0 with the slot's default.
    const HeaderCase cases[] = {
        {"a negative interval", [](auto& h) { h.interval = gnum_int(-1); },
         [](auto& h) { h.interval = gnum_int(0); }},
        {"an unknown interval unit", [](auto& h) { h.interval_unit = 8; },
         [](auto& h) { h.interval_unit = DLOG_UNIT_SEC; }},
        {"a direction of 2", [](auto& h) { h.direction = 2; }, [](auto& h) { h.direction = 1; }},
        {"a slope of no number", [](auto& h) { h.slope = gnum_error(3); },
         [](auto& h) { h.slope = gnum_int(1); }},
        {"an intercept of no number", [](auto& h) { h.intercept = gnum_error(3); },
         [](auto& h) { h.intercept = gnum_int(0); }},
        {"a first sample past the data", [](auto& h) { h.first_index = 0x40000000; },
         [](auto& h) { h.first_index = -1; }},
        {"a slot of 9", [](auto& h) { h.slot = 9; }, [](auto& h) { h.slot = 1; }},
        {"an unknown sensor", [](auto& h) { h.sensor = 9999; }, [](auto& h) { h.sensor = 0; }},
        {"a title without its end", [](auto& h) { std::memset(h.title, 'T', sizeof h.title); },
         [](auto& h) {
             std::memset(h.title, 'T', sizeof h.title);
             h.title[sizeof h.title - 1] = 0;
         }},
    };
    for (const HeaderCase& c : cases) {
        DlogSampleHeader damaged = whole;
        // Cleared only in the copy to be written. The expected header keeps the flag from the
        // first read, so the reader must return that value even though 0 was passed in.
        damaged.memory_flag = 0;
        c.damage(damaged);
        // Each round rewrites the header of the same item from the whole one, so damage from an
        // earlier case does not carry over.
        ASSERT_EQ(dlog_sample_header_write(damaged, 3002), 1) << c.what;
        DlogSampleHeader want = whole;
        c.expect(want);
        DlogSampleHeader got{};
        ASSERT_EQ(dlog_sample_header_read(got, 3002), 1) << c.what;
        EXPECT_TRUE(same(got, want)) << c.what;
    }
}

}  // namespace
