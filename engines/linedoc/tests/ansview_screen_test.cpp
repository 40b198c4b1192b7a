// The answer viewers and the result commands of the math face end to end through the headless
// calculator: EXE on a list or matrix result shows it in its viewer (List Ans and Mat Ans are
// written first), the cursor wraps, EXE is handed back; F<>D and the exponent step re-display
// a result line. Screens are saved as PNGs in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/mated/mated_grid.h"
#include "eval/format_cells.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

class AnswerViews : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("ansview_") + info->name() + ".png"));
        calc.reset();
    }
    void shot(const std::string& name) {
        ASSERT_TRUE(calc->save_png(test_output_path("ansview_" + name + ".png")));
    }
    std::vector<uint16_t> screen() const {
        std::vector<uint16_t> pixels;
        for (int32_t y = 24; y < 192; ++y) {
            for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    // Characters typed as the menus give them (tokens that have no key of their own).
    bool chars(std::initializer_list<uint16_t> codes) {
        for (const uint16_t c : codes) {
            if (key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c) != 1) return false;
            if (!calc->wait_idle()) return false;
        }
        return true;
    }
    // The text a result line lays out.
    static std::string laid_out(int32_t n) {
        ResultDisplayState d = *linedoc_result_display(n);
        uint8_t text[1025] = {};
        (void)linedoc_draw_math_line(text, &d, *linedoc_result_value(n));
        return reinterpret_cast<const char*>(text);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(AnswerViews, ListResultOpensTheListViewAndDownWraps) {
    ASSERT_TRUE(calc->type("SHIFT * 1 , 2 , 3 SHIFT / EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    ASSERT_TRUE(calc->type("UP EXE"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 3) << "List Ans written first";
    shot("list");
    const std::vector<uint16_t> first = screen();
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_NE(screen(), first);
    ASSERT_TRUE(calc->type("DOWN DOWN"));
    EXPECT_EQ(screen(), first) << "DOWN three times comes back to element 1";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_line_type(linedoc_state.current_line), line_type_word(LINE_RESULT));
}

// The cells show complex elements by modulus and angle when the complex mode says so; a real
// element looks the same in every mode.
TEST_F(AnswerViews, ListCellsFollowTheComplexMode) {
    system_state.complex_mode = 1;
    ASSERT_TRUE(calc->type("SHIFT *"));
    ASSERT_TRUE(chars({0x7F50}));  // i
    ASSERT_TRUE(calc->type(", 2 SHIFT / EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    ASSERT_TRUE(calc->type("UP EXE"));
    shot("list_complex_abi");
    const std::vector<uint16_t> rectangular = screen();
    CalcValue i{};
    CalcValue two{};
    ASSERT_EQ(item_list_read_pair(i, ITEM_LIST_CODE_CURRENT_FILE, 0, 1), 0);
    ASSERT_EQ(item_list_read_pair(two, ITEM_LIST_CODE_CURRENT_FILE, 0, 2), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    system_state.complex_mode = 2;
    ASSERT_TRUE(calc->type("EXE"));
    shot("list_complex_polar");
    EXPECT_NE(screen(), rectangular);
    ASSERT_TRUE(calc->type("EXIT"));
    char plain[FMT_CELL_SIZE];
    char polar[FMT_CELL_SIZE];
    char shown[FMT_CELL_SIZE];
    (void)fmt_value_cell6(i, plain);
    (void)fmt_value_cell6_polar(i, polar);
    ASSERT_STRNE(plain, polar);
    mated_cell6_text(i, shown);
    EXPECT_STREQ(shown, polar);
    mated_cell6_text(two, shown);
    (void)fmt_value_cell6(two, plain);
    EXPECT_STREQ(shown, plain);
    system_state.complex_mode = 1;
    mated_cell6_text(i, shown);
    (void)fmt_value_cell6(i, plain);
    EXPECT_STREQ(shown, plain);
    system_state.complex_mode = 0;
}

TEST_F(AnswerViews, MatrixResultOpensTheGrid) {
    ASSERT_TRUE(calc->type("SHIFT + SHIFT + 1 , 2 SHIFT - SHIFT + 3 , 4 SHIFT - SHIFT - EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    ASSERT_TRUE(calc->type("UP EXE"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    shot("matrix");
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT"));
    shot("matrix_cursor_2_2");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(AnswerViews, ResultsTooLargeForTheLineShowTheirNameAndOpenTheirViewer) {
    // Mat A 7 x 2, Mat B 1 x 7, List 1 of 21 elements; each typed alone and EXE.
    ASSERT_EQ(item_matrix_recreate(1, 7, 2, ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_recreate(2, 1, 7, ITEM_MATRIX), 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, 21), 0);
    const struct {
        std::initializer_list<uint16_t> tokens;
        const char* caption;
        const char* name;
    } cases[] = {
        {{0x7F40, 'A'}, "Mat Result", "matrix_7x2"},
        {{0x7F40, 'B'}, "Mat/Vct Result", "matrix_1x7"},
        {{0x7F51, '1'}, "List Result", "list_21"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(chars(c.tokens));
        ASSERT_TRUE(calc->type("EXE"));
        // The viewer is open, over the result line where the cursor stands.
        const int32_t result = linedoc_state.line_count - 2;
        ASSERT_EQ(linedoc_line_type(result), line_type_word(LINE_RESULT)) << c.name;
        EXPECT_EQ(linedoc_state.current_line, result) << c.name;
        shot(std::string("viewer_") + c.name);
        const std::vector<uint16_t> viewer = screen();
        ASSERT_TRUE(calc->type("EXIT"));
        shot(std::string("document_") + c.name);
        EXPECT_NE(screen(), viewer) << c.name << ": EXIT left the viewer";
        EXPECT_EQ(laid_out(result), c.caption) << c.name;
        // The caption is drawn at the right end of the result line.
        const int32_t y = linedoc_state.current_y;
        EXPECT_GT(headless_count(*calc, 200, 24 + y, 383, 24 + y + 23, RGB565_BLACK), 40) << c.name;
        ASSERT_TRUE(calc->type("DOWN"));
    }
}

// The longest list (999 elements, the most a list holds): UP on element 1 wraps to the last
// page, whose rows differ from the first page's, and DOWN on element 999 wraps back to 1.
TEST_F(AnswerViews, ListViewWrapsBetweenElement1And999) {
    ASSERT_EQ(item_list_create_filled(valuetest::num("7"), ITEM_LIST_CODE_CURRENT_FILE, 1, 999), 0);
    ASSERT_TRUE(chars({0x7F51, '1'}));
    ASSERT_TRUE(calc->type("EXE"));
    const std::vector<uint16_t> first = screen();
    ASSERT_TRUE(calc->type("UP"));
    shot("list_999_last_page");
    const std::vector<uint16_t> last = screen();
    EXPECT_NE(last, first);
    ASSERT_TRUE(calc->type("UP DOWN"));
    EXPECT_EQ(screen(), last) << "UP then DOWN comes back to element 999";
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_EQ(screen(), first) << "DOWN on element 999 wraps to element 1";
    ASSERT_TRUE(calc->type("EXIT"));
}

// At the editor's start a list of at most 20 elements (or a matrix of at most 6 x 6) whose text
// no longer lays out takes the size of the name it shows; every other line keeps its size.
TEST_F(AnswerViews, EditorStartFitsResultsShownByTheirName) {
    // List 1: 20 numbers of 16 characters each, over 256 bytes of text; List 2: 3 short ones;
    // List 3: 21 elements.
    ASSERT_EQ(item_list_create_filled(valuetest::num("-1.23456789E-12"),
                                      ITEM_LIST_CODE_CURRENT_FILE, 1, 20),
              0);
    ASSERT_EQ(item_list_create_filled(valuetest::num("2"), ITEM_LIST_CODE_CURRENT_FILE, 2, 3), 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 3, 21), 0);
    for (const char digit : {'1', '2', '3'}) {
        ASSERT_TRUE(chars({0x7F51, static_cast<uint16_t>(digit)}));
        ASSERT_TRUE(calc->type("EXE"));
        if (digit != '2') {
            ASSERT_TRUE(calc->type("EXIT DOWN"));  // its viewer opened
        }
    }
    ASSERT_EQ(linedoc_state.line_count, 7);
    const int16_t name_width = linedoc_result_display(1)->width;
    const auto full_width = static_cast<int16_t>(linedoc_result_display(3)->width);
    const int16_t full_height = linedoc_line_height(3);
    EXPECT_EQ(laid_out(1), "List Result");
    // Sizes as a document written elsewhere may hold them.
    const struct {
        int32_t line;
        int16_t width;   // after the fit
        int16_t height;  // after the fit
    } cases[] = {
        {1, name_width, 24},           // the name, one row high
        {3, full_width, full_height},  // laid out in full: drawn, its size comes back
        {5, 50, 70},                   // more than 20 elements: the viewer's, kept
    };
    for (const auto& c : cases) {
        LineHeader spoiled{line_type_word(LINE_RESULT), 50, 70};
        ASSERT_EQ(linedoc_line_set_header(c.line, &spoiled), 1);
    }
    // The editor starts again: another application, then this one.
    ASSERT_TRUE(calc->type("MENU RIGHT EXE MENU LEFT EXE"));
    ASSERT_EQ(linedoc_state.line_count, 7);
    for (const auto& c : cases) {
        EXPECT_EQ(linedoc_result_display(c.line)->width, c.width) << c.line;
        EXPECT_EQ(linedoc_line_height(c.line), c.height) << c.line;
    }
    // Drawn with the sizes it now has.
    ASSERT_TRUE(calc->type("UP UP UP UP UP"));
    shot("fitted");
}

TEST_F(AnswerViews, FractionDecimalKeyRedisplaysAResult) {
    ASSERT_TRUE(calc->type("1 FRAC 3 EXE"));
    ResultDisplayState* d = linedoc_result_display(1);
    ASSERT_NE(d, nullptr);
    const uint8_t before = d->conversion;
    const int16_t tall = linedoc_line_height(1);
    // On the empty line below, F<>D converts the result above it.
    ASSERT_TRUE(calc->type("FD"));
    d = linedoc_result_display(1);
    EXPECT_NE(d->conversion, before);
    EXPECT_LT(linedoc_line_height(1), tall) << "the decimal takes one text row";
    shot("decimal");
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(linedoc_result_display(1)->conversion, before) << "a second press goes back";
}

}  // namespace
