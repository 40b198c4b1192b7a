// Zurevoz Azod's statistics condition items: their byte images as written
// by the defaults, the repair of invalid types on reading (the stored bytes untouched), the
// creation of a missing item from the V-Window's head, and the limits of the head numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/pictplot_items.h"
#include "storage/tests/item_test_support.h"
#include "testsupport/numbers.h"

namespace {

using item_test::Bytes;

class PictPlotItems : public item_test::ItemFixture {};

// Copies the stored bytes out of the item in the FOLDER_PICTPLT folder. A failed lookup gives an
// empty vector, so the tests take empty() to mean that the item does not exist.
Bytes item_bytes(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_PICTPLT, name, size, data) != MCS_OK) return {};
    const uint8_t* p = mcs_at(data);
    return Bytes(p, p + size);
}

// Bytes from..from + count - 1 (as far as there are any) as hex text.
std::string hex(const Bytes& b, size_t from, size_t count) {
    // Without this check b.size() - from would wrap round for an item that is too short. As it
    // stands, a short item gives a shorter text and the comparison fails with readable output.
    if (from >= b.size()) return "";
    return testnum::hex(b.data() + from, std::min(count, b.size() - from));
}

// Compares all 12 bytes of a stored number. An item that ends before at + 12 counts as different.
bool same_number(const Bytes& b, size_t at, const BcdNumber& n) {
    return b.size() >= at + 12 && std::memcmp(b.data() + at, n.bytes, 12) == 0;
}

TEST_F(PictPlotItems, DefaultCalcConditionsAsBytes) {
    StatCalcCond untouched{};
    // A value that the defaults do not use (they store 9), so the check below shows that a failing
    // read leaves the caller's structure alone.
    untouched.calc_type = 7;
    EXPECT_NE(pictplot_sc_cnd_read(untouched), 0) << "a missing item answers its find result";
    EXPECT_EQ(untouched.calc_type, 7);
    ASSERT_EQ(pictplot_sc_cnd_default(), 0);
    const Bytes sc = item_bytes(PICTPLOT_SC_CND);
    // Only the first 42 bytes are pinned down; the item may be longer.
    ASSERT_GE(sc.size(), 42u);
    // Words little-endian: 9; zeros to byte 19; 1 0 5 (X of elements 1..5 of list 0);
    // 2 1 5 5 (list 2, elements 1..5); zeros.
    EXPECT_EQ(hex(sc, 0, 42),
              "09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 05 00 "
              "02 00 01 00 05 00 05 00 00 00 00 00 00 00 00 00");
}

TEST_F(PictPlotItems, CalcTypeRepairedOnReadingOnly) {
    // The pairs sit on both sides of the edges: -3 becomes 20 but -2 stays, 8 becomes 20 but 9
    // stays, 26 stays but 27 becomes 20. Between them 22 and 24 are replaced as well, while 19 and
    // 21 are kept.
    struct Case {
        int16_t stored;
        int16_t read;
    } cases[] = {{22, 20}, {-2, -2}, {26, 26}, {19, 19}, {21, 21}, {8, 20},
                 {-3, 20}, {24, 20}, {27, 20}, {-1, -1}, {9, 9}};
    for (const Case& c : cases) {
        StatCalcCond w = pictplot_sc_cnd_defaults();
        w.calc_type = c.stored;
        ASSERT_EQ(pictplot_sc_cnd_write(w), 0);
        StatCalcCond r{};
        ASSERT_EQ(pictplot_sc_cnd_read(r), 0);
        EXPECT_EQ(r.calc_type, c.read) << c.stored;
        const Bytes b = item_bytes(PICTPLOT_SC_CND);
        // The shift binds tighter than the or, and the cast restores the sign: -2 is stored as FE
        // FF, which joins to 0xFFFE and reads as -2 again.
        EXPECT_EQ(static_cast<int16_t>(b[0] | b[1] << 8), c.stored) << "the item keeps its bytes";
    }
}

TEST_F(PictPlotItems, FirstStartCreatesGraphItemsFromTheWindow) {
    ASSERT_EQ(graph_vwin_reset(1), 0);
    VWindow window{};
    ASSERT_EQ(graph_vwin_read(window), 0);
    // A value set by hand, so that its appearance in the item heads below proves that they were
    // taken from the current window.
    window.value[VWIN_XMIN] = gnum_text("-12.5");
    ASSERT_EQ(graph_vwin_write(window), 0);

    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    EXPECT_NE(pictplot_sg_cnd_read(records, nullptr), 0);
    ASSERT_EQ(pictplot_sg_defaults_write(), 0);

    const Bytes sg = item_bytes(PICTPLOT_SG_CND);
    ASSERT_EQ(sg.size(), PICTPLOT_SG_CND_SIZE);
    // The head is two 12-byte numbers, Xmin and then zero, which is why the graph records start at
    // byte 24.
    EXPECT_TRUE(same_number(sg, 0, gnum_text("-12.5")));
    EXPECT_TRUE(same_number(sg, 12, BcdNumber{}));
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) {
        // draw, type 1, X {0,1,0,5}, Y {1,1,1,5}, frequency 0, mark 2, colour 0.
        const std::string draw = k == 1 ? "01 00" : "00 00";
        // Record k starts at 24 + 32 * k, so graph 1 is at byte 56. It is the only one whose draw
        // word is set.
        EXPECT_EQ(hex(sg, 24 + 32 * k, 32),
                  draw +
                      " 01 00 00 00 01 00 00 00 05 00 01 00 01 00 01 00 05 00 "
                      "00 00 00 00 00 00 00 00 02 00 00 00")
            << k;
    }

    // The same call has to create this second item too, with the same head in front of its own
    // records.
    const Bytes cdx = item_bytes(PICTPLOT_SG_CDX);
    ASSERT_EQ(cdx.size(), PICTPLOT_SG_CDX_SIZE);
    EXPECT_TRUE(same_number(cdx, 0, gnum_text("-12.5")));
    // 1024 is 24 + 200 * 5, the first byte behind five extension records of 200 bytes.
    EXPECT_EQ(hex(cdx, 1024, 4), "20 00 00 00");
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) {
        // The checks below cover a record without gaps: 10 + 16 + 16 + 8 + 18 + 4 + 128 = 200
        // bytes. Record 2, for example, starts at 424.
        const size_t at = 24 + 200 * k;
        EXPECT_EQ(hex(cdx, at, 10), "00 00 02 00 01 00 02 00 05 00") << k;
        EXPECT_EQ(hex(cdx, at + 10, 16), hex(Bytes(16, 0), 0, 16)) << k;
        EXPECT_EQ(hex(cdx, at + 26, 16), "01 00 01 00 01 00 05 00 02 00 01 00 02 00 05 00") << k;
        EXPECT_EQ(hex(cdx, at + 42, 8), hex(Bytes(8, 0), 0, 8)) << k;
        EXPECT_EQ(hex(cdx, at + 50, 18), "00 00 01 00 00 01 00 74 41 03 11 00 11 00 14 00 12 00")
            << k;
        // 68..71: the spreadsheet's link mark; never an address.
        EXPECT_EQ(hex(cdx, at + 68, 4), "01 00 00 00") << k;
        EXPECT_EQ(hex(cdx, at + 72, 128), hex(Bytes(128, 0), 0, 128)) << k;
    }
}

TEST_F(PictPlotItems, GraphTypeRepairedOnReadingOnly) {
    ASSERT_EQ(pictplot_sg_defaults_write(), 0);
    // Two sets of types, one for each pass. Of these values 19, 21 and 27 are read as 1; 0, 20,
    // 25, 26, 30, 31 and 32 come back as stored.
    const uint16_t stored[PICTPLOT_STAT_GRAPHS] = {19, 27, 30, 31, 32};
    const uint16_t read[PICTPLOT_STAT_GRAPHS] = {1, 1, 30, 31, 32};
    const uint16_t more_stored[PICTPLOT_STAT_GRAPHS] = {20, 21, 25, 26, 0};
    const uint16_t more_read[PICTPLOT_STAT_GRAPHS] = {20, 1, 25, 26, 0};
    for (int pass = 0; pass < 2; ++pass) {
        StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
        ASSERT_EQ(pictplot_sg_cnd_read(records, nullptr), 0);
        for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) {
            records[k].graph_type = pass == 0 ? stored[k] : more_stored[k];
        }
        ASSERT_EQ(pictplot_sg_cnd_write(records, nullptr), 0);
        StatGraphRecord back[PICTPLOT_STAT_GRAPHS];
        ASSERT_EQ(pictplot_sg_cnd_read(back, nullptr), 0);
        const Bytes sg = item_bytes(PICTPLOT_SG_CND);
        for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) {
            EXPECT_EQ(back[k].graph_type, pass == 0 ? read[k] : more_read[k]) << pass << k;
            // The type is the second word of a record, behind the draw word, so for graph 1 it is
            // at 24 + 32 + 2 = 58.
            const size_t at = 24 + 32 * k + 2;
            EXPECT_EQ(sg[at] | sg[at + 1] << 8, pass == 0 ? stored[k] : more_stored[k]);
        }
    }
}

TEST_F(PictPlotItems, MissingExtensionsAreMadeOnReading) {
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) records[k] = pictplot_sg_record_default(k);
    // Graph 3 is not drawn in the default items, so reading 1 back shows that the stored records
    // were used and not replaced by defaults.
    records[3].draw = 1;
    ASSERT_EQ(pictplot_sg_block_write(records, nullptr), 0);
    EXPECT_TRUE(item_bytes(PICTPLOT_SG_CDX).empty());
    StatGraphRecord back[PICTPLOT_STAT_GRAPHS];
    PictPlotGraphExt ext[PICTPLOT_STAT_GRAPHS];
    // Passing room for the extensions makes the read supply them: the caller gets the defaults,
    // and the missing item is also written, as the size check at the end shows.
    ASSERT_EQ(pictplot_sg_cnd_read(back, ext), 0);
    EXPECT_EQ(back[3].draw, 1);
    PictPlotGraphExt defaults[PICTPLOT_STAT_GRAPHS];
    pictplot_sg_ext_defaults(defaults);
    EXPECT_EQ(std::memcmp(ext, defaults, sizeof ext), 0);
    EXPECT_EQ(item_bytes(PICTPLOT_SG_CDX).size(), PICTPLOT_SG_CDX_SIZE);
}

TEST_F(PictPlotItems, HeadNumbersWithinTheirLimits) {
    // Each number is judged by itself. The first may be negative but must stay below 1E98 in size;
    // the second must also not be negative. One refused number makes the result 28, yet the other
    // is still written.
    struct Case {
        const char* first;
        const char* second;
        int result;
        bool first_written;
        bool second_written;
    } cases[] = {
        {"-7", "0", 0, true, true},       {"9.99E97", "9.99E97", 0, true, true},
        {"1E98", "2", 28, false, true},   {"-1E98", "2", 28, false, true},
        {"3", "-1", 28, true, false},     {"3", "1E98", 28, true, false},
        {"1E99", "-5", 28, false, false},
    };
    for (const Case& c : cases) {
        for (int which : {PICTPLOT_ITEM_SG_CND, PICTPLOT_ITEM_SG_CDX}) {
            const char* name = which == PICTPLOT_ITEM_SG_CND ? PICTPLOT_SG_CND : PICTPLOT_SG_CDX;
            // The item of the previous case has to go first, or its bytes could pass for newly
            // written ones. A failed deletion is accepted only if there was nothing to delete.
            ASSERT_EQ(
                mcs_delete_in_folder(FOLDER_PICTPLT, name) == MCS_OK || item_bytes(name).empty(),
                true);
            const BcdNumber first = gnum_text(c.first);
            const BcdNumber second = gnum_text(c.second);
            EXPECT_EQ(pictplot_sg_item_create(first, second, which), c.result) << c.first;
            const Bytes b = item_bytes(name);
            // The item has its full size even when a number was refused.
            ASSERT_EQ(b.size(),
                      which == PICTPLOT_ITEM_SG_CND ? PICTPLOT_SG_CND_SIZE : PICTPLOT_SG_CDX_SIZE);
            EXPECT_EQ(same_number(b, 0, first), c.first_written) << c.first;
            EXPECT_EQ(same_number(b, 12, second), c.second_written) << c.second;
            // A refused first number leaves zeros in its place, not a clipped value.
            if (!c.first_written) {
                EXPECT_TRUE(same_number(b, 0, BcdNumber{}));
            }
        }
    }
}

}  // namespace
