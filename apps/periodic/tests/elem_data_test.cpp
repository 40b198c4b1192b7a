// The element table, the table layout and the item "Periodic".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/periodic/model/elem_data.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Gives the stored size of the item, or 0 when the lookup fails for whatever reason. The tests
// below read 0 as "there is no item". The lookup fills size before the conditional reads it.
uint32_t periodic_size() {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, size) == MCS_OK ? size : 0;
}

// Well-known values: symbols, standard atomic weights, configurations, families.
TEST(ElemData, SampleOfWellKnownElements) {
    struct Case {
        int n;
        const char* symbol;
        const char* weight;
        const char* configuration;
    };
    // The configurations are split into adjacent literals because a hex escape takes in every hex
    // digit after it: "\xC2" directly followed by "2p" would be read as the single escape \xC22.
    const Case cases[] = {
        {1, "H", "1.008", "1s"},
        {6, "C", "12.011",
         "[He]2s\xE5\xC2"
         "2p\xE5\xC2"},
        {26, "Fe", "55.845",
         "[Ar]3d\xE5\xC6"
         "4s\xE5\xC2"},
        {29, "Cu", "63.546",
         "[Ar]3d\xE5\xC1\xE5\xC0"
         "4s"},
        {79, "Au", "196.966570",
         "[Xe]4f\xE5\xC1\xE5\xC4"
         "5d\xE5\xC1\xE5\xC0"
         "6s"},
        {92, "U", "238.02891",
         "[Rn]5f\xE5\xC3"
         "6d7s\xE5\xC2"},
        {118, "Og", "294", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ElementRecord r{};
        // The last argument 0 asks for the built-in record and leaves any stored change aside; 1
        // reads through the stored item.
        ASSERT_EQ(elem_record_get(r, c.n, 0), 1);
        EXPECT_STREQ(r.symbol, c.symbol);
        EXPECT_STREQ(r.user.weight, c.weight);
        EXPECT_STREQ(r.configuration, c.configuration);
    }
    // The flags are compared as whole values, so an additional flag on one of these elements fails
    // as well as a missing one.
    EXPECT_EQ(elem_builtin(2).user.group_flags, ELEM_NOBLE_GAS);
    EXPECT_EQ(elem_builtin(11).user.group_flags, ELEM_METAL | ELEM_ALKALI);
    EXPECT_EQ(elem_builtin(17).user.group_flags, ELEM_HALOGEN);
    EXPECT_EQ(elem_builtin(92).user.kind_flags, ELEM_ACTINOID | ELEM_SERIES_ROW);
    EXPECT_EQ(elem_builtin(43).user.kind_flags, ELEM_BRACKETS);
    // Read as one little-endian word, bit 9 is the bracket flag.
    const ElementUserRecord& tc = elem_builtin(43).user;
    // The shift binds tighter than the |, so kind_flags lands in bits 8 to 15 and bit 9 of the
    // word is bit 1 of kind_flags.
    EXPECT_TRUE(((tc.group_flags | tc.kind_flags << 8) >> 9) & 1);
}

TEST(ElemData, EveryRecordIsWellFormed) {
    for (int n = 1; n <= ELEMENT_COUNT; ++n) {
        SCOPED_TRACE(n);
        const ElementRecord& r = elem_builtin(n);
        EXPECT_GE(std::strlen(r.symbol), 1u);
        EXPECT_LE(std::strlen(r.symbol), 3u);
        // The weight field has 16 bytes, which leaves 15 characters and the terminator.
        EXPECT_LE(std::strlen(r.user.weight), 15u);
        // This works in both directions: elements 1 to 102 must have a configuration and 103 to
        // 118 must have none.
        EXPECT_EQ(std::string(r.configuration).empty(), n >= 103);
    }
}

// 0 and 119 are the first numbers outside the range on either side. The record is filled with a
// pattern beforehand so that even a write of zeros would show.
TEST(ElemData, OutOfRangeLeavesTheRecordUntouched) {
    ElementRecord r{};
    std::memset(&r, 0x5A, sizeof r);
    ElementRecord before = r;
    EXPECT_EQ(elem_record_get(r, 0, 1), 0);
    EXPECT_EQ(elem_record_get(r, 119, 1), 0);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(ElemLayout, CellsAndMarkers) {
    EXPECT_EQ(elem_cell_element(6, 3, ELEM_GRID), ELEM_LANTHANOID_MARKER);
    EXPECT_EQ(elem_cell_element(7, 3, ELEM_GRID), ELEM_ACTINOID_MARKER);
    EXPECT_EQ(elem_cell_element(1, 2, ELEM_GRID), 0);
    EXPECT_EQ(elem_cell_element(1, 18, ELEM_GRID), 2);
    EXPECT_EQ(elem_cell_element(3, 13, ELEM_GRID), 13);
    EXPECT_EQ(elem_cell_element(6, 4, ELEM_GRID), 72);
    EXPECT_EQ(elem_cell_element(7, 18, ELEM_GRID), 118);
    EXPECT_EQ(elem_cell_element(8, 1, ELEM_GRID), 0);
    EXPECT_EQ(elem_cell_element(1, 1, ELEM_LANTHANOIDS), 57);
    EXPECT_EQ(elem_cell_element(1, 15, ELEM_ACTINOIDS), 103);
    EXPECT_EQ(elem_cell_element(1, 16, ELEM_ACTINOIDS), 0);
    EXPECT_EQ(elem_cell_element(1, 1, 3), 0);
    // Every element sits in exactly one cell, and locating it finds that cell.
    int seen[ELEMENT_COUNT + 1] = {};
    for (int kind = 0; kind <= 2; ++kind) {
        for (int row = 1; row <= 7; ++row) {
            for (int col = 1; col <= 18; ++col) {
                // The two series have a single row, so their other rows are not looked up.
                if (kind != ELEM_GRID && row != 1) continue;
                const int n = elem_cell_element(row, col, kind);
                // Skips empty cells and the two series markers. This relies on the markers not
                // being positive, as n is used as an index right after.
                if (n <= 0) continue;
                ++seen[n];
                int c = 0, r = 0;
                // The column comes out before the row, the reverse of the argument order of
                // elem_cell_element.
                EXPECT_EQ(elem_cell_of_element(n, c, r), kind);
                EXPECT_EQ(c, col);
                // For the series only the column is compared; the row they report is left open.
                if (kind == ELEM_GRID) {
                    EXPECT_EQ(r, row);
                }
            }
        }
    }
    for (int n = 1; n <= ELEMENT_COUNT; ++n) EXPECT_EQ(seen[n], 1) << n;
    // 0 is also one of the kinds in the loop above, so the return value alone does not reveal an
    // unknown element. The preset 7s show that neither output was written.
    int c = 7, r = 7;
    EXPECT_EQ(elem_cell_of_element(0, c, r), 0);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(r, 7);
}

TEST(PeriodicItem, FirstChangeCreatesTheWholeItem) {
    ElementRecord fe{};
    ASSERT_EQ(elem_record_get(fe, 26, 1), 1);
    EXPECT_EQ(periodic_size(), 0u);
    std::strcpy(fe.user.weight, "55.8");
    ASSERT_EQ(elem_settings_item(ELEM_ITEM_WRITE, 26, fe), 1);
    // The item is written whole on the first change: 8 bytes of version and 118 user records of 20
    // bytes, 8 + 2360 = 2368.
    EXPECT_EQ(periodic_size(), 2368u);
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 26, 1), 1);
    EXPECT_STREQ(r.user.weight, "55.8");
    ASSERT_EQ(elem_record_get(r, 26, 0), 1);
    EXPECT_STREQ(r.user.weight, "55.845");
    // The other 117 elements were stored along with iron and must still read exactly as built in.
    for (int n = 1; n <= ELEMENT_COUNT; ++n) {
        if (n == 26) continue;
        ASSERT_EQ(elem_record_get(r, n, 1), 1);
        EXPECT_EQ(std::memcmp(&r, &elem_builtin(n), sizeof r), 0) << n;
    }
    // The reset puts the built-in weight back but keeps the item, which therefore stays at full
    // size. Only the delete below removes it.
    elem_weight_reset(26);
    ASSERT_EQ(elem_record_get(r, 26, 1), 1);
    EXPECT_STREQ(r.user.weight, "55.845");
    EXPECT_EQ(periodic_size(), 2368u);
    EXPECT_EQ(elem_settings_item(ELEM_ITEM_DELETE, 0, r), 1);
    EXPECT_EQ(periodic_size(), 0u);
}

// A reset with nothing stored must not create the item as a side effect.
TEST(PeriodicItem, ResetWithoutItemCreatesNothing) {
    elem_weight_reset(26);
    EXPECT_EQ(periodic_size(), 0u);
}

TEST(PeriodicItem, BracketToggleIsKept) {
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 6, 1), 1);
    EXPECT_EQ(elem_bracket_toggle(r, 6), 1);
    EXPECT_TRUE(r.user.kind_flags & ELEM_BRACKETS);
    // Reading into a fresh record shows that the toggle reached the storage and did not just
    // change r.
    ElementRecord again{};
    ASSERT_EQ(elem_record_get(again, 6, 1), 1);
    EXPECT_TRUE(again.user.kind_flags & ELEM_BRACKETS);
}

// Reading an element is what discards an item with another version: the call returns the built-in
// value and the item is gone afterwards.
TEST(PeriodicItem, OtherVersionIsDiscarded) {
    PeriodicItem item{};
    std::memcpy(item.version, "Ver1.0 ", 8);
    // Without a terminator, a weight used as a string before the version is checked would run on
    // past its field.
    for (auto& e : item.elements) std::memset(&e, 'X', sizeof e);  // no terminators at all
    ASSERT_EQ(mcs_folder_create(FOLDER_ELEMORA, nullptr) >= 0, true);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, sizeof item, &item), MCS_OK);
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 1, 1), 1);
    EXPECT_STREQ(r.user.weight, "1.008");
    EXPECT_EQ(periodic_size(), 0u);
}

TEST(PeriodicItem, ShortItemIsDiscarded) {
    // The text takes 8 bytes and the remaining 4 are zero. Twelve bytes cannot hold the 118
    // records, so the size has to be checked before the last element is read.
    const char bytes[12] = {'V', 'e', 'r', '1', '.', '1', ' ', '\0'};
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, sizeof bytes, bytes),
              MCS_OK);
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 118, 1), 1);
    EXPECT_STREQ(r.user.weight, "294");
    EXPECT_EQ(periodic_size(), 0u);
}

// A damaged user record of an element reads with the built-in value of what was damaged: the
// person changes only the weight and its brackets.
TEST(PeriodicItem, DamagedUserRecordsReadAsTheBuiltInValues) {
    // The person's change: carbon's weight 12 in brackets.
    ElementRecord carbon{};
    ASSERT_EQ(elem_record_get(carbon, 6, 0), 1);
    // Taken before the change, so that it keeps carbon's own weight and flags for the cases that
    // fall back to them.
    const ElementUserRecord builtin = carbon.user;
    carbon.user.kind_flags |= ELEM_BRACKETS;
    std::strcpy(carbon.user.weight, "12");
    // Each case overwrites some bytes of the stored record, and expect then changes the wanted
    // record where the damage shows. 0xF3 has the bracket bit set, so the brackets stay and the
    // other bits must read as built in. A zero byte clears the brackets only. The zero bytes are
    // built with a length, since a std::string made from the literal "\0" would be empty.
    const struct {
        const char* what;
        size_t offset;  // in the user record
        std::string bytes;
        void (*expect)(ElementUserRecord& want, const ElementUserRecord& builtin);
    } cases[] = {
        {"group flags", 0, "\xFF", [](auto&, const auto&) {}},
        {"kind flags beyond the brackets", 1, "\xF3", [](auto&, const auto&) {}},
        {"kind flags without the brackets", 1, std::string(1, '\0'),
         [](auto& w, const auto&) { w.kind_flags &= ~ELEM_BRACKETS; }},
        {"reserved bytes", 2, "\x55\x55", [](auto&, const auto&) {}},
        {"an empty weight", 4, std::string(1, '\0'),
         [](auto& w, const auto& b) { std::memcpy(w.weight, b.weight, sizeof w.weight); }},
        {"a weight without its end", 4, std::string(16, '7'),
         [](auto& w, const auto& b) { std::memcpy(w.weight, b.weight, sizeof w.weight); }},
    };
    for (const auto& c : cases) {
        // Storing the full record again removes the damage of the previous case.
        ASSERT_EQ(elem_settings_item(ELEM_ITEM_WRITE, 6, carbon), 1);
        // Writes straight into the item, past elem_settings_item, at the element's offset plus the
        // field's offset in its user record.
        ASSERT_TRUE(mcs_write_ok(mcs_write_in_folder(
            static_cast<uint32_t>(c.bytes.size()), FOLDER_ELEMORA, PERIODIC_ITEM_NAME,
            c.bytes.data(), periodic_item_offset(6) + static_cast<uint32_t>(c.offset))))
            << c.what;
        ElementUserRecord want = carbon.user;
        c.expect(want, builtin);
        ElementRecord got{};
        ASSERT_EQ(elem_record_get(got, 6, 1), 1);
        // Comparing the whole user record also covers the reserved bytes, which must not come back
        // as 0x55.
        EXPECT_EQ(std::memcmp(&got.user, &want, sizeof want), 0) << c.what;
    }
}

}  // namespace
