// RUN-MAT started on a damaged history item (as a memory file or a restored main memory may
// bring one): the Data ERROR box shows and a new history takes its place, whatever part of the
// layout is wrong. The damaged items are byte images written by hand; the screens end as PNGs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "apps/runmat/tests/linedoc_test_support.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "testsupport/app_open.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 32-bit word in main memory's byte order.
void put(Bytes& b, uint32_t w) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

Bytes words(std::initializer_list<uint32_t> list) {
    Bytes b;
    for (uint32_t w : list) put(b, w);
    return b;
}

constexpr uint32_t kCalc = 0x03000000u;
constexpr uint32_t kResult = 0x04000000u;
// The head of an empty calculation line's record: width 18, height 24 (a zero word and the
// empty text follow).
constexpr uint32_t kWidthHeight = 18u | 24u << 16;

TEST(RunMatDamagedHistory, ANewHistoryTakesItsPlace) {
    const struct {
        const char* what;
        Bytes item;
    } cases[] = {
        {"a line count far beyond the item", words({0x01000000u, 0})},
        {"a negative line count", words({0xFFFFFFFFu, 0})},
        {"an entry beyond the item", words({1, kCalc | 200u, 0, kWidthHeight, 0, 0})},
        {"an entry before the records", words({1, kCalc | 4u, 0, kWidthHeight, 0, 0})},
        {"a text without its end", words({1, kCalc | 12u, 0, kWidthHeight, 0, 0x41414141u})},
        {"a line of no type", words({1, 0x09000000u | 12u, 0, kWidthHeight, 0, 0})},
        {"a result shorter than its value",
         words({2, kCalc | 16u, kResult | 28u, 0, kWidthHeight, 0, 0, 0x11})},
    };
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Another application first, so that RUN-MAT starts anew; the item is written while the
        // main menu shows.
        ASSERT_TRUE(app_open(calc, "@SYSTEM"));
        ASSERT_TRUE(app_open_menu(calc));
        int index = 0;
        (void)mcs_folder_create(FOLDER_RUNMAT, &index);
        (void)mcs_item_delete(FOLDER_RUNMAT, "RUN2D1");
        ASSERT_EQ(mcs_item_write(FOLDER_RUNMAT, "RUN2D1", 0xD4,
                                 static_cast<uint32_t>(c.item.size()), c.item.data()),
                  0);
        (void)app_open(calc, "@RUNMAT");
        EXPECT_TRUE(calc.save_png(
            test_output_path("runmat_damaged_history_" + std::to_string(n++) + ".png")));
        ASSERT_TRUE(calc.type("EXIT"));
        const Bytes history = linedoc_test::item_bytes(FOLDER_RUNMAT, "RUN2D1");
        EXPECT_EQ(history, words({1, kCalc | 12u, 0, kWidthHeight, 0, 0})) << "the new history";
    }
}

}  // namespace
