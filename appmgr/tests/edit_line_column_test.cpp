// The one-line editors of the cell editors start at the display's first column: the first
// character typed is on screen, not drawn one cell left of it. Each editor gets "1 2" typed
// into an empty cell; the first cell of the edit line must then hold ink, and the line must
// hold two digits' worth of it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "base/display.h"
#include "base/system_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

struct EditorCase {
    const char* name;
    const char* open;   // keys from the main menu to an empty cell
    int32_t content_y;  // the edit line's content row
};

void PrintTo(const EditorCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int32_t kStatusBar = 24;
constexpr int32_t kCell = 18;

class EditLineColumn : public ::testing::TestWithParam<EditorCase> {};

int ink_in(const HeadlessCalculator& calc, int32_t x1, int32_t x2, int32_t y) {
    return headless_count(calc, x1, kStatusBar + y, x2, kStatusBar + y + 23, RGB565_BLACK);
}

TEST_P(EditLineColumn, FirstTypedCharacterIsShown) {
    const EditorCase& c = GetParam();
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type(c.open));
    ASSERT_TRUE(calc->type("1"));
    // The text cursor of the line stands right of the digit; ink in the first cell is the "1".
    const int first = ink_in(*calc, 0, kCell - 3, c.content_y);
    ASSERT_TRUE(calc->type("2"));
    calc->save_png(test_output_path(std::string("edit_line_") + c.name + ".png"));
    EXPECT_GT(first, 0) << "the first character is not on the edit line";
    EXPECT_GT(ink_in(*calc, kCell, 2 * kCell - 3, c.content_y), 0) << "the second character";
}

INSTANTIATE_TEST_SUITE_P(Editors, EditLineColumn,
                         ::testing::Values(EditorCase{"sheet", "RIGHT RIGHT RIGHT EXE", 144},
                                           EditorCase{"stat_list", "RIGHT EXE", 144},
                                           EditorCase{"matrix", "EXE F3 1 EXE EXE", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
