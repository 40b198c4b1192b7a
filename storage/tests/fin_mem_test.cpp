// The Financial working values read back from a damaged item: a table of one damaged field each
// that reads as its default while the person's other values stay, and the item's bytes as stored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "storage/app_folders.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "storage/tests/item_test_support.h"

namespace {

using item_test::ItemFixture;

// Each case starts from one set of valid values, damages a field, writes the item and reads it
// back through fin_mem_read. The result is compared byte for byte with a second copy of the same
// values in which only the expected replacement was made. The stored item is then read directly
// and compared with the damaged struct, which shows that reading corrects the caller's copy and
// leaves the item alone.
class FinMemTest : public ItemFixture {};

// Values of the person's own in every field.
FinMem person() {
    // The field py is not set below and stays at its default, so the P/Y case must end with the
    // value it began with.
    FinMem r = fin_mem_defaults();
    r.n = gnum_int(36);
    r.rate = gnum_text("4.5");
    r.pv = gnum_int(-20000);
    r.yld = gnum_int(3);
    // Both dates sit at an edge: 29 February exists in 2024 because it is a leap year, and 31
    // December 2099 is the last day before the refused year 2100.
    r.d1_day = 29;
    r.d1_month = 2;
    r.d1_year = 2024;
    r.d2_day = 31;
    r.d2_month = 12;
    r.d2_year = 2099;
    r.list_number = 26;
    return r;
}

TEST_F(FinMemTest, DamagedFieldsReadAsTheirDefaults) {
    BcdNumber garbage{};
    std::memset(garbage.bytes, 0xFF, sizeof garbage.bytes);
    const FinMem d = fin_mem_defaults();
    const struct {
        const char* what;
        std::function<void(FinMem&)> damage;
        std::function<void(FinMem&)> expect;
    } cases[] = {
        {"n an error value", [](auto& r) { r.n = gnum_error(3); }, [&](auto& r) { r.n = d.n; }},
        {"P/Y beyond the range", [](auto& r) { r.py = gnum_text("1E99"); },
         [&](auto& r) { r.py = d.py; }},
        {"YLD of bytes that are no number", [&](auto& r) { r.yld = garbage; },
         [&](auto& r) { r.yld = d.yld; }},
        {"d1 in month 13", [](auto& r) { r.d1_month = 13; },
         [&](auto& r) {
             // One bad part resets the whole date, since a default month beside the person's day
             // and year would make a date nobody entered.
             r.d1_day = d.d1_day;
             r.d1_month = d.d1_month;
             r.d1_year = d.d1_year;
         }},
        {"d2 on day 0", [](auto& r) { r.d2_day = 0; },
         [&](auto& r) {
             r.d2_day = d.d2_day;
             r.d2_month = d.d2_month;
             r.d2_year = d.d2_year;
         }},
        {"d2 in 2100", [](auto& r) { r.d2_year = 2100; },
         [&](auto& r) {
             r.d2_day = d.d2_day;
             r.d2_month = d.d2_month;
             r.d2_year = d.d2_year;
         }},
        {"list 27", [](auto& r) { r.list_number = 27; }, [&](auto& r) { r.list_number = 1; }},
        {"list 0", [](auto& r) { r.list_number = 0; }, [&](auto& r) { r.list_number = 1; }},
        {"a list value in use kept", [](auto& r) { r.list_number = -1; },
         [](auto& r) { r.list_number = -1; }},
    };
    ASSERT_EQ(fin_mem_init(), 0);
    for (const auto& c : cases) {
        FinMem damaged = person();
        c.damage(damaged);
        ASSERT_TRUE(mcs_write_ok(fin_mem_write(damaged))) << c.what;
        FinMem want = person();
        c.expect(want);
        FinMem got{};
        ASSERT_EQ(fin_mem_read(got), 0) << c.what;
        // Comparing the whole struct also catches a change to a field that the case did not
        // damage.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << c.what;
        FinMem stored{};
        uint32_t size = 0;
        // The find selects the item that mcs_read_current then reads from offset 0, so it has to
        // come first.
        ASSERT_EQ(mcs_find_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, size), MCS_OK);
        ASSERT_EQ(mcs_read_current(0, sizeof stored, &stored), MCS_OK);
        EXPECT_EQ(std::memcmp(&stored, &damaged, sizeof stored), 0) << c.what << ": kept as stored";
    }
}

}  // namespace
