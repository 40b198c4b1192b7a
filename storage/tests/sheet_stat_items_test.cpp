// The spreadsheet's statistics settings items: the byte layouts of the three items, the repair
// of invalid kinds on reading (the stored bytes untouched), the defaults, the creation of a
// missing extension item, and the limits of the histogram pair.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"
#include "storage/tests/sheet_test_support.h"

namespace {

using sheet_test::Bytes;
using sheet_test::item_bytes;

// The derived class adds no state, so each test starts from what SheetFixture::SetUp leaves: none
// of the three items exists until the test creates it.
class SheetStatItems : public sheet_test::SheetFixture {};

// Puts the low byte first, so the bytes 0x2C 0x01 give 300 whatever the host's order. There is no
// bounds check: at + 1 must lie inside b, which is why the tests assert an item's size before
// walking it.
uint16_t u16_at(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The table mixes kinds that pass with kinds that fall back to 20, the default. Neighbours matter
// here: 25 and 26 pass while 24 does not, 9 passes while 8 does not, and -2 passes while -3 does
// not, so a plain range test would not satisfy it.
TEST_F(SheetStatItems, CalcTypeRepairedOnReading) {
    struct Case {
        int16_t stored;
        int16_t read;
    } cases[] = {{22, 20}, {-2, -2}, {25, 25}, {24, 20}, {9, 9}, {-3, 20}, {26, 26}, {8, 20}};
    for (const Case& c : cases) {
        StatCalcCond w = sheet_sc_cnd_defaults();
        w.calc_type = c.stored;
        ASSERT_EQ(sheet_sc_cnd_write(w), 0);
        StatCalcCond r{};
        ASSERT_EQ(sheet_sc_cnd_read(r), 0);
        EXPECT_EQ(r.calc_type, c.read) << c.stored;
        // The read does not write the repair back.
        EXPECT_EQ(static_cast<int16_t>(u16_at(item_bytes(SHEET_SC_CND), 0)), c.stored);
    }
}

// A damaged field of the three items reads as its default: a range with a corner outside the
// sheet, a draw switch or a mark out of range, a histogram half outside its limits; the other
// fields stay as stored.
TEST_F(SheetStatItems, DamagedFieldsReadAsTheirDefaults) {
    // Ranges are first column, first row, last column, last row. Column 27 is one past Z and row
    // 1000 one past the last row, 999, so each range breaks exactly one limit.
    const CellRange far_column{27, 1, 27, 5};
    const CellRange far_row{1, 1, 1, 1000};
    StatCalcCond calc = sheet_sc_cnd_defaults();
    // A valid range that differs from the default. It has to survive, which shows that the repair
    // works field by field and does not replace the whole item.
    calc.var1_x = CellRange{3, 2, 3, 9};
    calc.var2_y = far_column;
    calc.var1_freq = far_row;
    ASSERT_EQ(sheet_sc_cnd_write(calc), 0);
    StatCalcCond c{};
    ASSERT_EQ(sheet_sc_cnd_read(c), 0);
    StatCalcCond want = calc;
    want.var2_y = sheet_sc_cnd_defaults().var2_y;
    // An unset frequency range is all zeros, so that is the default a damaged one falls back to.
    want.var1_freq = CellRange{};
    // Comparing the whole struct also catches a change in a field that was never damaged.
    EXPECT_EQ(std::memcmp(&c, &want, sizeof c), 0);

    StatGraphRecord records[SHEET_STAT_GRAPHS];
    for (int slot = 0; slot < SHEET_STAT_GRAPHS; ++slot)
        records[slot] = sheet_sg_record_default(slot);
    records[2].x_range = CellRange{4, 1, 4, 20};  // the person's
    records[2].draw = 5;
    // Slot 3 carries two damaged fields at once, while slot 2 pairs a damaged one with a good one,
    // so both combinations are covered.
    records[3].mark = 4;
    records[3].y_range = far_row;
    StatGraphExt ext[SHEET_STAT_GRAPHS];
    for (StatGraphExt& e : ext) e = sheet_sg_ext_default();
    ext[1].category_range = far_column;
    ext[1].pie_data_range = CellRange{5, 5, 5, 15};  // the person's
    // The writer takes the records first and the extensions second; the read below takes them the
    // other way round.
    ASSERT_EQ(sheet_sg_cnd_write_all(records, ext), 0);
    StatGraphRecord r[SHEET_STAT_GRAPHS]{};
    StatGraphExt x[SHEET_STAT_GRAPHS]{};
    ASSERT_EQ(sheet_sg_cnd_read(x, r), 0);
    EXPECT_EQ(r[2].draw, 0);
    EXPECT_EQ(r[2].x_range.last_row, 20);
    EXPECT_EQ(r[3].mark, 2);
    // The defaults depend on the slot, as slot 1 differs from the others in its first field, so
    // the expected record must be built for the same slot 3.
    const StatGraphRecord default_record = sheet_sg_record_default(3);
    const StatGraphExt default_ext = sheet_sg_ext_default();
    EXPECT_EQ(std::memcmp(&r[3].y_range, &default_record.y_range, sizeof(CellRange)), 0);
    EXPECT_EQ(std::memcmp(&x[1].category_range, &default_ext.category_range, sizeof(CellRange)), 0);
    EXPECT_EQ(x[1].pie_data_range.last_row, 15);

    // A negative width reads as 0, a start beyond the range as the V-Window's Xmin.
    const BcdNumber start = gnum_int(4);
    const BcdNumber width = gnum_int(2);
    // The third argument allows creation and the fourth picks the item: 0 for SHEET_SG_CND, 1 for
    // SHEET_SG_CDX. This puts a good pair at the head before the raw writes damage one half at a
    // time.
    ASSERT_EQ(sheet_sg_cnd_fix_limits(start, width, 1, 0), 0);
    const BcdNumber negative = gnum_int(-1);
    // Written straight into the item at offset 12, where the width lies, because
    // sheet_sg_cnd_fix_limits would refuse -1 and leave the old width in place.
    ASSERT_EQ(mcs_write_in_folder(12, FOLDER_SSHEET, SHEET_SG_CND, negative.bytes, 12) <= 2, true);
    BcdNumber s{};
    BcdNumber w{};
    ASSERT_EQ(sheet_sg_cnd_pair_read(s, w), 0);
    // The start of 4 comes back although the width beside it was damaged: the halves are judged
    // separately.
    EXPECT_TRUE(gnum_eq(s, start));
    EXPECT_TRUE(gnum_is_zero(w));
    const BcdNumber beyond = gnum_text("1E99");
    // Offset 0 is the start. The negative width from before is still stored behind it.
    ASSERT_EQ(mcs_write_in_folder(12, FOLDER_SSHEET, SHEET_SG_CND, beyond.bytes, 0) <= 2, true);
    ASSERT_EQ(sheet_sg_cnd_pair_read(s, w), 0);
    // The expected start is taken from the V-Window itself, so the test does not depend on which
    // Xmin is set.
    VWindow window{};
    ASSERT_EQ(graph_vwin_read(window), 0);
    EXPECT_TRUE(gnum_eq(s, window.value[VWIN_XMIN]));
}

TEST_F(SheetStatItems, DefaultsAsBytes) {
    // The 7 is a sentinel: a failed read must leave the caller's struct as it was, not half filled
    // or set to defaults.
    StatCalcCond untouched{};
    untouched.calc_type = 7;
    EXPECT_NE(sheet_sc_cnd_read(untouched), 0) << "a missing item is not found";
    EXPECT_EQ(untouched.calc_type, 7);
    ASSERT_EQ(sheet_sc_cnd_default(), 0);
    const Bytes sc = item_bytes(SHEET_SC_CND);
    ASSERT_EQ(sc.size(), 44u);  // 42 bytes padded to 4
    // The kind comes first, then five ranges of four halves each: 1 + 5 x 4 = 21 halves, or 42
    // bytes. The two padding bytes at the end are not compared.
    const uint16_t expected_sc[21] = {20, 1, 1, 1, 5, 0, 0, 0, 0, 1, 1,
                                      1,  5, 2, 1, 2, 5, 0, 0, 0, 0};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(u16_at(sc, 2 * i), expected_sc[i]) << i;
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    const Bytes sg = item_bytes(SHEET_SG_CND);
    ASSERT_EQ(sg.size(), SHEET_SG_CND_SIZE);
    for (int slot = 0; slot < SHEET_STAT_GRAPHS; ++slot) {
        // Records of 32 bytes follow the head, so slot 2 starts at SHEET_SG_HEAD + 64. Inside a
        // record the ranges lie at +4, +12 and +20, eight bytes each, with the last row six bytes
        // into its range.
        const size_t at = SHEET_SG_HEAD + 32 * slot;
        EXPECT_EQ(u16_at(sg, at), slot == 1 ? 1 : 0) << slot;
        EXPECT_EQ(u16_at(sg, at + 2), 1);
        EXPECT_EQ(u16_at(sg, at + 4), 1);  // x A1:A5
        EXPECT_EQ(u16_at(sg, at + 10), 5);
        EXPECT_EQ(u16_at(sg, at + 12), 2);  // y B1:B5
        EXPECT_EQ(u16_at(sg, at + 20), 0);  // frequency unset
        EXPECT_EQ(u16_at(sg, at + 28), 2);
        EXPECT_EQ(u16_at(sg, at + 30), 0);
    }
    // No further call is made before this: sheet_sg_cnd_default has to create the extension item
    // together with the main one.
    const Bytes cdx = item_bytes(SHEET_SG_CDX);
    ASSERT_EQ(cdx.size(), SHEET_SG_CDX_SIZE);
    EXPECT_EQ(sheet_test::u32_at(cdx, SHEET_SG_CDX_MARK_AT), 32u);
    // Compared as raw bytes, so the order of the bytes within each pair is part of what is fixed
    // here.
    const uint8_t colours[14] = {0x00, 0x01, 0x00, 0x14, 0x41, 0x03, 0x10,
                                 0x01, 0x40, 0x01, 0x20, 0x01, 0x10, 0x01};
    for (int slot = 0; slot < SHEET_STAT_GRAPHS; ++slot) {
        // Extension records are 204 bytes apart. The category range at +26 has its last row at 26
        // + 6 = 32, and the pie data range follows directly at +34.
        const size_t at = SHEET_SG_HEAD + 204 * slot;
        EXPECT_EQ(u16_at(cdx, at + 2), 2);   // data1 B1:B5
        EXPECT_EQ(u16_at(cdx, at + 26), 1);  // category A1:A5
        EXPECT_EQ(u16_at(cdx, at + 32), 5);
        EXPECT_EQ(u16_at(cdx, at + 34), 2);  // pie data B1:B5
        EXPECT_EQ(std::memcmp(cdx.data() + at + 54, colours, 14), 0) << slot;
    }
}

TEST_F(SheetStatItems, GraphTypeRepairAndTheMissingExtensions) {
    StatGraphRecord records[SHEET_STAT_GRAPHS];
    // Kinds 0 and 32 are kept, while 19, 27 and 33 read as 1. The pairs 32 and 33 show that a
    // valid kind can stand right beside an invalid one.
    const uint16_t stored[SHEET_STAT_GRAPHS] = {19, 27, 32, 0, 33};
    const uint16_t read[SHEET_STAT_GRAPHS] = {1, 1, 32, 0, 1};
    for (int i = 0; i < SHEET_STAT_GRAPHS; ++i) {
        records[i] = sheet_sg_record_default(i);
        records[i].graph_type = stored[i];
    }
    // Passing no extensions writes the main item alone, which sets up the case of a missing
    // extension item.
    ASSERT_EQ(sheet_sg_cnd_write(records, nullptr), 0);
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_SSHEET, SHEET_SG_CDX, size), MCS_OK);
    StatGraphRecord back[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    // This read has a side effect: when it finds no extension item it creates one with the
    // defaults, and the lookup after the loop depends on that.
    ASSERT_EQ(sheet_sg_cnd_read(extensions, back), 0);
    for (int i = 0; i < SHEET_STAT_GRAPHS; ++i) {
        EXPECT_EQ(back[i].graph_type, read[i]) << i;
        EXPECT_EQ(extensions[i].attr_link, SHEET_ATTR_LINK_MARK);
        EXPECT_EQ(extensions[i].category_range.last_row, 5);
    }
    ASSERT_EQ(mcs_find_in_folder(FOLDER_SSHEET, SHEET_SG_CDX, size), MCS_OK);
    EXPECT_EQ(size, SHEET_SG_CDX_SIZE);
    EXPECT_EQ(sheet_test::u32_at(item_bytes(SHEET_SG_CDX), SHEET_SG_CDX_MARK_AT), 32u);
}

TEST_F(SheetStatItems, HistogramPairLimits) {
    // A start must lie strictly between -1E98 and 1E98; a width must be at least 0 and below 1E98.
    // One bad half gives 28 but does not stop the other: "3" with "-1" stores the 3 and keeps the
    // old width.
    struct Case {
        const char* start;
        const char* width;
        int result;
        bool start_written;
        bool width_written;
    } cases[] = {
        {"-5", "0", 0, true, true},          {"1E98", "2", 28, false, true},
        {"-1E98", "2", 28, false, true},     {"3", "-1", 28, true, false},
        {"3", "1E98", 28, true, false},      {"1E98", "1E98", 28, false, false},
        {"9.9E97", "9.9E97", 0, true, true},
    };
    // Must run before the loop, whose first call creates the item; after that the result 4 could
    // no longer occur.
    EXPECT_EQ(sheet_sg_cnd_fix_limits(gnum_int(1), gnum_int(1), 0, 0), 4)
        << "missing without the create flag";
    for (const Case& c : cases) {
        // Every case starts again from 7 and 8, two values no case uses, so a half that was
        // refused can be told from one that was written.
        ASSERT_EQ(sheet_sg_cnd_fix_limits(gnum_int(7), gnum_int(8), 1, 1), 0);
        EXPECT_EQ(sheet_sg_cnd_fix_limits(gnum_text(c.start), gnum_text(c.width), 0, 1), c.result)
            << c.start << " " << c.width;
        const Bytes b = item_bytes(SHEET_SG_CDX);
        BcdNumber start{};
        BcdNumber width{};
        // The pair is the first 24 bytes of the item: the start in bytes 0 to 11, the width in
        // bytes 12 to 23.
        std::memcpy(start.bytes, b.data(), 12);
        std::memcpy(width.bytes, b.data() + 12, 12);
        EXPECT_TRUE(gnum_eq(start, c.start_written ? gnum_text(c.start) : gnum_int(7))) << c.start;
        EXPECT_TRUE(gnum_eq(width, c.width_written ? gnum_text(c.width) : gnum_int(8))) << c.width;
    }
}

// The statistics application's histogram pair reaches the sheet's two graph items when they
// exist, each half by its own limits; it never creates them.
TEST_F(SheetStatItems, StatisticsHistogramPairMirroredIntoTheSheetItems) {
    // Both items keep the pair in their first 24 bytes, so one reader serves them. The item must
    // exist already, as the copies take those bytes without asking for the size.
    const auto pair_of = [](const char* item) {
        const Bytes b = item_bytes(item);
        BcdNumber pair[2] = {};
        std::memcpy(pair[0].bytes, b.data(), 12);
        std::memcpy(pair[1].bytes, b.data() + 12, 12);
        return std::pair{pair[0], pair[1]};
    };
    (void)mcs_folder_create("@STAT", nullptr);
    // Succeeds with no sheet item present: the mirroring is skipped, not reported as an error.
    ASSERT_EQ(item_statgraph_cond_repair(gnum_int(3), gnum_int(2), 0), 0);
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_SSHEET, SHEET_SG_CND, size), MCS_OK) << "not created";
    EXPECT_NE(mcs_find_in_folder(FOLDER_SSHEET, SHEET_SG_CDX, size), MCS_OK) << "not created";

    // The mirroring needs existing items, so both are created here, the main one and then the
    // extension, with a pair that differs from the first case.
    ASSERT_EQ(sheet_sg_cnd_fix_limits(gnum_int(7), gnum_int(8), 1, 0), 0);
    ASSERT_EQ(sheet_sg_cnd_fix_limits(gnum_int(7), gnum_int(8), 1, 1), 0);
    // The cases build on each other and must stay in this order. The third expects the start -2.5
    // left by the second, and the last expects the 6 and 4 left by the two before it.
    struct Case {
        const char* start;
        const char* width;
        int extended;  // the statistics item written: 0 "G_CND" (mirrored), 1 "G_CNDEX" (not)
        const char* sheet_start;
        const char* sheet_width;
    } cases[] = {
        {"0", "10", 0, "0", "10"},     {"-2.5", "0", 0, "-2.5", "0"},
        {"1E98", "4", 0, "-2.5", "4"},  // the start out of range: only the width goes
        {"6", "-1", 0, "6", "4"},       // the width out of range: only the start goes
        {"9", "9", 1, "6", "4"},        // the extended item's head stays the application's own
    };
    for (const Case& c : cases) {
        (void)item_statgraph_cond_repair(gnum_text(c.start), gnum_text(c.width), c.extended);
        // Both items must hold the same pair after every case, including the halves that were left
        // alone.
        for (const char* item : {SHEET_SG_CND, SHEET_SG_CDX}) {
            const auto [start, width] = pair_of(item);
            EXPECT_TRUE(gnum_eq(start, gnum_text(c.sheet_start))) << item << " " << c.start;
            EXPECT_TRUE(gnum_eq(width, gnum_text(c.sheet_width))) << item << " " << c.width;
        }
    }
}

}  // namespace
