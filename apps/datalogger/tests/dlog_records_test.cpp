// The stored records, their names and their store: byte images of the stored form, the name
// translation both ways, the number texts, headers of both versions, the manual-sampling
// values, the probe numbering, the channel data items, the conversion of older layouts, and
// damaged items that read as missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/memory_fill.h"

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

std::string text12(const std::vector<uint8_t>& b, size_t at) {
    std::string s(reinterpret_cast<const char*>(b.data() + at), 12);
    return s.substr(0, s.find('\0'));
}

TEST(DlogNames, NumberFormsAndStoredFormsBothWays) {
    struct Case {
        const char* number;
        const char* stored;
        const char* back;  // what the stored form reads back as
    };
    const Case cases[] = {
        {"3901", "SDCH1", "3901"}, {"3902", "SDCH2", "3902"}, {"3903", "SDCH3", "3903"},
        {"1005", "SC005", "1005"}, {"1099", "SC099", "1099"}, {"2012", "CP012", "2012"},
        {"3007", "SD007", "3007"}, {"3904", "SDSNC", "3904"}, {"3910", "SDMIC", "3910"},
        {"3915", "SDFFT", "3915"}, {"3925", "SDTIM", "3920"}, {"3905", "3905", "3905"},
        {"3906", "3906", "3906"},  {"3912", "3912", "3912"},
    };
    for (const Case& c : cases) {
        char name[DLOG_NAME_BUFFER] = {};
        std::strcpy(name, c.number);
        EXPECT_STREQ(dlog_item_name_swap(name), c.stored) << c.number;
        EXPECT_STREQ(dlog_item_name_swap(name), c.back) << c.number;
    }
    char other[DLOG_NAME_BUFFER] = "SDUab";
    EXPECT_STREQ(dlog_item_name_swap(other), "3930");
    char setup[DLOG_NAME_BUFFER] = "Trax4C1";
    EXPECT_STREQ(dlog_item_name_swap(setup), "Trax4C1");
}

class DlogRecords : public DlogTest {};

TEST_F(DlogRecords, DefaultSetupByteImage) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    const std::vector<uint8_t> b = dlog_item("Trax4C1");
    ASSERT_EQ(b.size(), 400u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "No Title");
    EXPECT_EQ(text12(b, 21), "0.2");
    EXPECT_EQ(be32(b, 36), 20u);           // header word
    EXPECT_EQ(be32(b, 72), 1u);            // sample mode
    EXPECT_EQ(be32(b, 116), 0xFFFFFFFFu);  // trigger source -1
    EXPECT_EQ(text12(b, 124), "1");        // trigger value
    EXPECT_EQ(be32(b, 156), 3u);           // interval unit
    EXPECT_EQ(be32(b, 160), 101u);         // samples
    EXPECT_EQ(be32(b, 176), 1u);           // FFT off
    EXPECT_EQ(be32(b, 220), 10000u);       // x scale of graph 1
    EXPECT_EQ(b[292], 1);                  // analysis mode
    EXPECT_EQ(b[297], 1);                  // Real Scroll off
    EXPECT_EQ(b[299], 0x14);               // CH1 blue, CH2 red
    EXPECT_EQ(b[300], 0x25);               // CH3 green, SONIC magenta
    EXPECT_EQ(b[305], 3);                  // barometer in mbar
    EXPECT_EQ(b[306], 5);                  // gas pressure in kPa
    EXPECT_EQ(text12(b, 320), "5");        // sample rate
    EXPECT_EQ(b[332], 1);                  // slot
    EXPECT_EQ(text12(b, 340), "20");       // total time
    EXPECT_EQ(b[384], 0);                  // no manual unit outside slot 8

    ASSERT_EQ(dlog_setup_create(0, 8), 0);
    const std::vector<uint8_t> m = dlog_item("Trax4C8");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data() + 384)), "mL");
    EXPECT_EQ(be32(m, 72), 19u);
    EXPECT_EQ(m[204], 0);  // squares
    EXPECT_EQ(m[208], 0);  // not connected
}

TEST_F(DlogRecords, TitleOfTwentyCharactersAndRoundTrip) {
    dlog_set_current_slot(4);
    ASSERT_EQ(dlog_setup_create(0, 4), 0);
    DlogSetupRecord s{};
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_EQ(s.slot, 4);
    std::memcpy(s.title, "ABCDEFGHIJKLMNOPQRST", 21);
    s.interval = gnum_text("0.0005");
    s.sensor[1] = 61;
    s.zoom[DLOG_ZOOM_YSHIFT] = -9;
    ASSERT_EQ(dlog_setup_save(s), 1);
    const std::vector<uint8_t> b = dlog_item("Trax4C4");
    EXPECT_EQ(b[20], 0);
    EXPECT_EQ(b[21], '0') << "the interval text starts at offset 21";
    EXPECT_EQ(be32(b, 44), 61u);
    EXPECT_EQ(be32(b, 220 + 17 * 4), static_cast<uint32_t>(-9));
    DlogSetupRecord back{};
    ASSERT_EQ(dlog_setup_load(back), 1);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST_F(DlogRecords, NumberTextsOfTwelveCharacters) {
    // A plain text longer than 12 characters is cut and reads back as those 12 characters.
    char text[12];
    dlog_number_to_text12(gnum_text("-0.0001234567891"), text);
    EXPECT_EQ(std::string(text, 12), "-0.000123456");
    BcdNumber back{};
    ASSERT_TRUE(dlog_number_from_text12(text, back));
    EXPECT_TRUE(gnum_eq(back, gnum_text("-0.000123456")));
    // A text with an exponent keeps its exponent: the mantissa gives up digits instead.
    for (const char* value : {"-1.234567E-15", "-1.234567E-05", "9.87654321E+45", "-1.5E-99"}) {
        dlog_number_to_text12(gnum_text(value), text);
        ASSERT_TRUE(dlog_number_from_text12(text, back)) << value;
        const BcdNumber expected = gnum_text(value);
        const BcdNumber error = gnum_abs(gnum_div(gnum_sub(back, expected), expected));
        EXPECT_TRUE(gnum_lt(error, gnum_text("1E-4")))
            << value << " read back " << std::string(text, 12);
    }
    // A full 12-character text has no terminator.
    dlog_number_to_text12(gnum_text("-123456.7891"), text);
    EXPECT_EQ(std::string(text, 12), "-123456.7891");
    EXPECT_FALSE(dlog_number_from_text12("12x45\0\0\0\0\0\0\0", back));
}

TEST_F(DlogRecords, CreateKeepsAnExistingSetup) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    DlogSetupRecord s{};
    ASSERT_EQ(dlog_setup_load(s), 1);
    std::strcpy(s.title, "Kept");
    ASSERT_EQ(dlog_setup_save(s), 1);
    EXPECT_EQ(dlog_setup_create(0, 1), 0);
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_STREQ(s.title, "Kept");
    EXPECT_EQ(dlog_setup_create(1, 1), 0);
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_STREQ(s.title, "No Title");
}

TEST_F(DlogRecords, LoadingClearsCustomProbesThatAreGone) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    DlogProbeRecord probe{};
    std::strcpy(probe.name, "Mine");
    probe.type = 1;
    probe.slope = gnum_int(1);
    probe.intercept = gnum_int(0);
    probe.range_low = gnum_int(0);
    probe.range_high = gnum_int(5);
    ASSERT_EQ(dlog_probe_write(2001, probe), 0);
    DlogSetupRecord s{};
    ASSERT_EQ(dlog_setup_load(s), 1);
    s.sensor[0] = 2;
    s.sensor[1] = 2002;  // never stored
    s.trigger_source = DLOG_TRIGGER_CH1;
    ASSERT_EQ(dlog_setup_save(s), 1);
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_EQ(s.sensor[1], 0);
    EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_CH1) << "CH1 still holds a sensor";
    s.sensor[0] = 2001;
    s.sensor[2] = 2003;
    ASSERT_EQ(dlog_setup_save(s), 1);
    char name[DLOG_NAME_BUFFER] = "2001";
    (void)dlog_item_delete(name, FOLDER_TRAX4);
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_EQ(s.sensor[0], 0);
    EXPECT_EQ(s.sensor[2], 0);
    EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_EXE);
}

TEST_F(DlogRecords, VersionOneHeadersAndTheirData) {
    // 116 bytes of header: channel, title, sensor 7, interval "0.5", count 2, version 1.
    std::vector<uint8_t> b(116 + 4, 0);
    b[0] = 1;
    std::memcpy(b.data() + 1, "Old", 3);
    b[23] = 7;
    std::memcpy(b.data() + 24, "0.5", 3);
    b[36] = 3;
    b[43] = 2;
    b[79] = 1;  // version 1
    std::memcpy(b.data() + 82, "0.005", 5);
    std::memcpy(b.data() + 94, "-20", 3);
    b[116] = 0x07;
    b[117] = 0xD0;  // raw 2000
    b[118] = 0x0F;
    b[119] = 0xA0;  // raw 4000
    dlog_put_item("SD005", b);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3005), 1);
    EXPECT_EQ(h.slot, 1);
    EXPECT_EQ(h.x_unit[0], 0);
    EXPECT_EQ(h.kind, 3);
    EXPECT_EQ(h.kind2, 0);
    EXPECT_EQ(h.count, 2u);
    EXPECT_EQ(h.memory_flag, 1) << "read from a sample memory";
    const uint8_t* data = nullptr;
    ASSERT_EQ(dlog_sample_data(3005, &data), 1);
    EXPECT_EQ(dlog_raw_sample(data, 0), 2000);
    EXPECT_EQ(dlog_raw_sample(data, 1), 4000);
}

TEST_F(DlogRecords, ManualSamplingValues) {
    std::vector<uint8_t> b(136 + 14 * 4, 0);
    b[78 + 1] = 2;
    dlog_put_item("SDCH1", b);
    const uint8_t* full = nullptr;
    const uint8_t* open = nullptr;
    ASSERT_EQ(dlog_sample_numbers(&full, 3901, 1), 1);
    ASSERT_EQ(dlog_sample_numbers(&open, 3901, 0), 1);
    const std::vector<uint8_t> item = dlog_item("SDCH1");
    uint32_t size = 0;
    uint32_t position = 0;
    ASSERT_EQ(mcs_data_in_folder(FOLDER_TRAX4, "SDCH1", size, position), MCS_OK);
    const uint8_t* start = mcs_at(position);
    EXPECT_EQ(full - start, 136 + 8);
    EXPECT_EQ(open - start, 136 + 8 + 4);
    // A gap of 4 bytes behind 2 raw values, then a number appended at the end.
    ASSERT_EQ(dlog_sample_insert_gap(3901, 2), 0);
    EXPECT_EQ(dlog_item("SDCH1").size(), item.size() + 4);
    ASSERT_EQ(dlog_sample_append_number(3901, gnum_int(7)), 0);
    EXPECT_EQ(dlog_item("SDCH1").size(), item.size() + 16);
    EXPECT_EQ(dlog_sample_append_number(3999, gnum_int(7)), 0) << "no item: nothing to do";
}

TEST_F(DlogRecords, ProbeNumbers) {
    EXPECT_EQ(dlog_next_probe_number(), 1);
    DlogProbeRecord p{};
    p.slope = gnum_int(1);
    p.intercept = gnum_int(0);
    p.range_low = gnum_int(0);
    p.range_high = gnum_int(5);
    for (int n : {1, 2, 4}) ASSERT_EQ(dlog_probe_write(2000 + n, p), 0);
    EXPECT_EQ(dlog_next_probe_number(), 3);
    for (int n = 3; n <= 99; ++n) ASSERT_EQ(dlog_probe_write(2000 + n, p), 0);
    EXPECT_EQ(dlog_count_items('2'), 99);
    EXPECT_EQ(dlog_next_probe_number(), 100);
}

TEST_F(DlogRecords, ChannelDataItems) {
    DlogSetupRecord s = dlog_setup_default(4);
    s.sensor[DLOG_POS_SONIC] = 103;
    s.sample_count = 50;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_SONIC), 1);
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3904), 1);
    EXPECT_EQ(h.sensor, 103);
    EXPECT_STREQ(h.sensor_name, "Motion Sensor");
    EXPECT_STREQ(h.unit, "Feet");
    EXPECT_STREQ(h.title, "SONIC");
    EXPECT_EQ(h.raw_min, 32767);
    EXPECT_EQ(h.first_index, -1);
    EXPECT_EQ(dlog_item("SDSNC").size(), 136u + 100u);
    s.sensor[DLOG_POS_SONIC] = 102;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_SONIC), 1);
    ASSERT_EQ(dlog_sample_header_read(h, 3904), 1);
    EXPECT_STREQ(h.unit, "Meters");

    // CH1 takes the code START kept, its name and unit, and the gain and offset of a °C input.
    s.saved_sensor[0] = 7;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH1), 1);
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_STREQ(h.sensor_name, "Temperature");
    EXPECT_STREQ(h.unit,
                 "\x9C"
                 "C");
    EXPECT_TRUE(gnum_eq(h.slope, gnum_text("0.005")));
    EXPECT_TRUE(gnum_eq(h.intercept, gnum_text("-20")));
    EXPECT_EQ(h.direction, 1);

    // A negative slope is stored as its magnitude with the raw range turned round.
    s.saved_sensor[1] = 21;  // Vernier current: K1 -0.25, K0 0.625
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH2), 1);
    ASSERT_EQ(dlog_sample_header_read(h, 3902), 1);
    EXPECT_EQ(h.direction, -1);
    EXPECT_FALSE(gnum_is_negative(h.slope));

    // A custom probe whose name and unit are too long together: the name is cut to 15 bytes,
    // by whole characters, so a two-byte character across the cut goes as a whole.
    DlogProbeRecord probe{};
    std::strcpy(probe.name, "ABCDEFGHIJKLMN\xE5\x96XYZW");  // the minute sign in bytes 14-15
    std::strcpy(probe.unit, "\xE5\x98UNITSX");              // the second sign first
    probe.type = 1;
    probe.slope = gnum_int(1);
    probe.intercept = gnum_int(0);
    probe.range_low = gnum_int(0);
    probe.range_high = gnum_int(5);
    ASSERT_EQ(dlog_probe_write(2001, probe), 0);
    s.saved_sensor[2] = 2001;
    ASSERT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH3), 1);
    ASSERT_EQ(dlog_sample_header_read(h, 3903), 1);
    EXPECT_STREQ(h.sensor_name, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(h.unit, "\xE5\x98UNITSX");

    // Too many samples: Memory ERROR and no item.
    dlog_sample_delete(3903);
    s.sample_count = 10002;
    keys({KEY_CTRL_EXIT});
    forget();
    EXPECT_EQ(dlog_channel_data_create(s, DLOG_CHANNEL_CH3), 0);
    EXPECT_TRUE(drawn("Memory ERROR"));
    EXPECT_TRUE(dlog_item("SDCH3").empty());
}

// A sample item made again over an older one (a sample memory saved over, the last run's data)
// on a main memory that has no room for the new one even in the older one's place: 13, and the
// older item stays as it was.
TEST_F(DlogRecords, ASampleItemMadeAgainWithoutRoomKeepsTheOlderOne) {
    DlogSampleHeader h{};
    h.count = 4;
    ASSERT_EQ(dlog_sample_create("1005", 8, h).result, 0);
    const std::vector<uint8_t> older = dlog_item("SC005");
    ASSERT_EQ(older.size(), 136u + 8u);
    leave_main_memory_free(8);
    EXPECT_EQ(dlog_sample_create("1005", 400, h).result, CALC_ERR_MEMORY_FULL);
    EXPECT_EQ(dlog_item("SC005"), older);
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_APLWORK, "FILLER"), MCS_OK);
    ASSERT_EQ(dlog_sample_create("1005", 400, h).result, 0);
    EXPECT_EQ(dlog_item("SC005").size(), 136u + 400u);
}

TEST_F(DlogRecords, OlderLayoutsAtStart) {
    // Trax4N1 beside Trax4C1 goes unread; a lone Trax4N2 becomes Trax4C2.
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    dlog_put_item("Trax4N1", std::vector<uint8_t>(388, 0xEE));
    DlogSetupRecord old = dlog_setup_default(2);
    std::strcpy(old.title, "From old");
    std::strcpy(old.manual_unit, "xx");
    ASSERT_TRUE(dlog_setup_codec(old, DLOG_TO_STORED));
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&old),
                               reinterpret_cast<uint8_t*>(&old) + 388);
    dlog_put_item("Trax4N2", bytes);
    bytes[0] = 'M';
    dlog_put_item("SU007", bytes);
    (void)dlog_records_upgrade();
    dlog_old_records_upgrade();
    EXPECT_TRUE(dlog_item("Trax4N1").empty());
    EXPECT_TRUE(dlog_item("Trax4N2").empty());
    EXPECT_EQ(dlog_item("Trax4C1")[0], 'N') << "the current setup is untouched";
    EXPECT_EQ(dlog_current_slot(), 1);
    dlog_set_current_slot(2);
    DlogSetupRecord s{};
    ASSERT_EQ(dlog_setup_load(s), 1);
    EXPECT_STREQ(s.title, "From old");
    EXPECT_EQ(s.manual_unit[0], 0);
    EXPECT_EQ(s.time_limit, 0);
    ASSERT_TRUE(dlog_setup_item_read(1007, s));
    EXPECT_EQ(s.title[0], 'M');
    EXPECT_TRUE(dlog_item("SU007").empty());
}

// Items cut short or of the wrong size read as missing; a damaged field of a whole one reads as
// its default (the tables of DlogRepair).
TEST_F(DlogRecords, DamagedItemsReadAsMissing) {
    // A truncated setup: Memory ERROR, the decoded copy unchanged.
    dlog_put_item("Trax4C1", std::vector<uint8_t>(200, 0));
    DlogSetupRecord s = dlog_setup_default(3);
    keys({KEY_CTRL_EXIT});
    forget();
    EXPECT_EQ(dlog_setup_load(s), 0);
    EXPECT_TRUE(drawn("Memory ERROR"));
    EXPECT_EQ(s.slot, 3);
    // A setup whose interval text is no number reads with the interval of a new setup.
    DlogSetupRecord bad = dlog_setup_default(1);
    ASSERT_TRUE(dlog_setup_codec(bad, DLOG_TO_STORED));
    std::memcpy(reinterpret_cast<uint8_t*>(&bad) + 21, "0.2.2", 5);
    dlog_put_item("SC003", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&bad),
                                                reinterpret_cast<uint8_t*>(&bad) + 400));
    ASSERT_TRUE(dlog_setup_item_read(1003, s));
    EXPECT_TRUE(gnum_eq(s.interval, gnum_text("0.2")));
    // A zoom offset no zoom step can make (its sums with the shifts would pass 32 bits) reads as
    // 0; the largest that can be made reads as it is.
    for (const auto& [offset, kept] :
         {std::pair{0x7FFFFFF0, false}, std::pair{-DLOG_ZOOM_LIMIT, false},
          std::pair{DLOG_ZOOM_LIMIT - 1, true}}) {
        DlogSetupRecord z = dlog_setup_default(1);
        z.zoom[DLOG_ZOOM_XOFFSET + 1] = offset;
        ASSERT_EQ(dlog_setup_memory_write(1004, z), 0);
        ASSERT_TRUE(dlog_setup_item_read(1004, s));
        EXPECT_EQ(s.zoom[DLOG_ZOOM_XOFFSET + 1], kept ? offset : 0) << offset;
    }
    // A header whose count passes the item's end, and one cut short.
    dlog_put_samples(3901, {1, 2, 3});
    std::vector<uint8_t> b = dlog_item("SDCH1");
    b[40] = 0x7F;
    dlog_put_item("SDCH1", b);
    DlogSampleHeader h{};
    EXPECT_EQ(dlog_sample_header_read(h, 3901), 0);
    b.resize(120);
    dlog_put_item("SDCH1", b);
    EXPECT_EQ(dlog_sample_header_read(h, 3901), 0);
    // A probe of the wrong size.
    dlog_put_item("CP001", std::vector<uint8_t>(100, 0));
    DlogProbeRecord p{};
    EXPECT_EQ(dlog_probe_read("2001", p), 0);
}

TEST_F(DlogRecords, WorkItemsInTheWorkFolder) {
    int equal = -1;
    BcdNumber lo{};
    BcdNumber hi{};
    EXPECT_EQ(dlog_range_read(equal, lo, 3001, hi), 0);
    ASSERT_EQ(dlog_range_write_pair(gnum_int(9), 3001, gnum_int(2)), 0);
    ASSERT_EQ(dlog_range_read(equal, lo, 3001, hi), 1);
    EXPECT_TRUE(gnum_eq(lo, gnum_int(2)));
    EXPECT_TRUE(gnum_eq(hi, gnum_int(9)));
    EXPECT_EQ(equal, 0);
    ASSERT_EQ(dlog_range_write_pair(gnum_int(2), 3001, gnum_int(2)), 0);
    ASSERT_EQ(dlog_range_read(equal, lo, 3001, hi), 1);
    EXPECT_EQ(equal, 1);
    EXPECT_EQ(dlog_zoom_number_read(), 0);
    ASSERT_EQ(dlog_zoom_number_write(-7), 0);
    EXPECT_EQ(dlog_zoom_number_read(), -7);
    DlogSetupRecord s = dlog_setup_default(1);
    s.graph_source[0] = 3901;
    s.graph_source[2] = 3005;
    ASSERT_EQ(dlog_zoom_columns_reset(s), 0);
    BcdNumber c{};
    ASSERT_TRUE(dlog_zoom_column_read(3005, c));
    EXPECT_TRUE(gnum_eq(c, gnum_int(191)));
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_APPL_WORK, "UID3001", size), MCS_OK);
}

}  // namespace
