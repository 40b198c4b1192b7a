// The STAT application through the headless calculator: opened from the main menu, data typed
// into the list editor (values, head-row list expressions, sub-names), the list operations of
// its menus, and the calculations run from CALC with the results their pages show. Every
// screen is saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/block_slots.h"
#include "storage/graph/graph_numbers.h"
#include "storage/item_elements.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

constexpr int32_t kMsgStat = 1671;
constexpr int kSetupSubName = 81;

BcdNumber number_of(const CalcValue& v) {
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

// The elements of List n of the current file as numbers.
std::vector<BcdNumber> list(int n) {
    std::vector<BcdNumber> out;
    const uint16_t count = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n);
    for (uint32_t i = 1; i <= count; ++i) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, n, i), 0);
        out.push_back(number_of(v));
    }
    return out;
}

::testing::AssertionResult list_is(int n, std::initializer_list<const char*> expected) {
    const std::vector<BcdNumber> got = list(n);
    if (got.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "List " << n << " has " << got.size() << " elements, not " << expected.size();
    }
    size_t i = 0;
    for (const char* e : expected) {
        if (!gnum_eq(got[i], gnum_text(e))) {
            return ::testing::AssertionFailure()
                   << "List " << n << " element " << i + 1 << " differs from " << e;
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// The elements of a list by its statistics number (statlib/stat_lists.h) against texts.
::testing::AssertionResult list_of(int32_t number, std::initializer_list<const char*> expected) {
    const int32_t count = stat_list_size(number);
    if (count != static_cast<int32_t>(expected.size())) {
        return ::testing::AssertionFailure() << "list " << number << " has " << count;
    }
    uint32_t i = 1;
    for (const char* e : expected) {
        BcdNumber got{};
        if (stat_list_element_read(i, got, number) != 0 || !gnum_eq(got, gnum_text(e))) {
            return ::testing::AssertionFailure() << "list " << number << " element " << i;
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// Element k (from 1) of the kept results STATV0.
BcdNumber result(uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, k), 0) << "STATV0 element " << k;
    return number_of(v);
}

::testing::AssertionResult near(const BcdNumber& a, const char* expected) {
    const BcdNumber b = gnum_text(expected);
    const BcdNumber t = gnum_text("1E-12");
    const BcdNumber bound = gnum_is_zero(b) ? t : gnum_mul(gnum_abs(b), t);
    if (!number_is_error(a) && gnum_le(gnum_abs(gnum_sub(a, b)), bound)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "value differs from " << expected;
}

class StatApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;  // the sub-name row hidden
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgStat);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("stat_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) { calc->save_png(test_output_path("stat_" + name + ".png")); }
    // Characters typed as character codes (braces and commas of list expressions).
    void chars(const std::string& text) {
        for (const char c : text) {
            ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c), 1);
            ASSERT_TRUE(calc->wait_idle());
        }
    }
    // An error box (its frame has a blue band; the table has no blue).
    bool box_shown() const {
        return headless_count(*calc, 0, 24, 383, 191, disp_palette_color(COLOR_BLUE)) > 100;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(StatApp, TypedValuesFillTheListsAndTheCursorMovesDown) {
    png("empty");
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE"));
    EXPECT_TRUE(list_is(1, {"1", "2", "3"}));
    ASSERT_TRUE(calc->type("RIGHT 1 0 EXE 2 0 EXE 3 0 EXE"));
    EXPECT_TRUE(list_is(2, {"10", "20", "30"}));
    // An expression is evaluated; UP and a new value overwrite an element.
    ASSERT_TRUE(calc->type("UP ( 4 + 5 ) * 2 EXE"));
    EXPECT_TRUE(list_is(2, {"10", "20", "18"}));
    png("two_lists");
    // LEFT from List 2 keeps the row within List 1 (length + 1 at most).
    ASSERT_TRUE(calc->type("LEFT 7 EXE"));
    EXPECT_TRUE(list_is(1, {"1", "2", "3", "7"}));
    EXPECT_FALSE(box_shown());
}

// The store arrow starts no cell input: the keys after it act on the table (DEL deletes the
// cursor element).
TEST_F(StatApp, StoreArrowStartsNoInput) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE UP"));
    const std::vector<uint16_t> table = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("STORE"));
    png("store_arrow");
    EXPECT_EQ(headless_snapshot(*calc), table);
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_TRUE(list_is(1, {"1"}));
}

TEST_F(StatApp, HeadRowListExpressionsAndTheirErrors) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE UP UP UP"));  // rows 2 and 1, then the head row
    chars("{5,6,7}");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(list_is(1, {"5", "6", "7"}));
    png("head_row_list");
    // A single number is no list: error 66, the list untouched, the line kept.
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_TRUE(box_shown());
    png("head_row_not_list");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(list_is(1, {"5", "6", "7"}));
    // A formula that fails shows its box and stores nothing.
    chars("{1,2");
    ASSERT_TRUE(calc->type("DIVIDE 0 EXE"));
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_TRUE(list_is(1, {"5", "6", "7"}));
}

TEST_F(StatApp, BadCellInputKeepsWhatIsStored) {
    ASSERT_TRUE(calc->type("4 EXE UP"));
    struct Case {
        const char* keys;
    } cases[] = {{"PLUS EXE"}, {"1 DIVIDE 0 EXE"}, {"( EXE"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_TRUE(box_shown()) << c.keys;
        png(std::string("bad_cell_") + std::to_string(&c - cases));
        ASSERT_TRUE(calc->type("EXIT EXIT"));
        EXPECT_TRUE(list_is(1, {"4"})) << c.keys;
    }
}

TEST_F(StatApp, SubNamesAreUniqueAmongTheLists) {
    system_state_byte(kSetupSubName) = 0;       // the sub-name row shown
    ASSERT_TRUE(calc->type("RIGHT RIGHT UP"));  // List 3, sub-name row
    chars("AB");
    ASSERT_TRUE(calc->type("EXE LEFT LEFT"));
    uint8_t name[ITEM_LIST_SUBNAME_BYTES] = {};
    (void)item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 2), "AB");
    png("subname_row");
    chars("AB");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(box_shown());  // Already Exists
    png("subname_duplicate");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    // List 3's own name again is accepted.
    ASSERT_TRUE(calc->type("RIGHT RIGHT"));
    chars("AB");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_FALSE(box_shown());
}

TEST_F(StatApp, DeleteInsertAndDeleteAll) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE UP UP"));  // row 2
    ASSERT_TRUE(calc->type("F6 F5"));                    // INSERT a 0 before row 2
    EXPECT_TRUE(list_is(1, {"1", "0", "2", "3"}));
    ASSERT_TRUE(calc->type("DEL DEL"));
    EXPECT_TRUE(list_is(1, {"1", "3"}));
    ASSERT_TRUE(calc->type("DEL"));  // the last element: the cursor moves up
    EXPECT_TRUE(list_is(1, {"1"}));
    ASSERT_TRUE(calc->type("DEL"));  // the only element: the list goes
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    ASSERT_TRUE(calc->type("5 EXE 6 EXE F4"));
    png("delete_all_question");
    ASSERT_TRUE(calc->type("F6"));  // No
    EXPECT_TRUE(list_is(1, {"5", "6"}));
    ASSERT_TRUE(calc->type("F4 F1"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    png("delete_all_done");
}

TEST_F(StatApp, SortWithABaseListCarriesTheOthers) {
    ASSERT_TRUE(calc->type("3 EXE 1 EXE 2 EXE RIGHT 3 0 EXE 1 0 EXE 2 0 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // TOOL SORTASC
    png("sort_count");
    ASSERT_TRUE(calc->type("2 EXE 1 EXE"));
    png("sort_second_list");
    ASSERT_TRUE(calc->type("1 EXE"));  // the base list again: Data is in use
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT 2 EXE"));
    EXPECT_TRUE(list_is(1, {"1", "2", "3"}));
    EXPECT_TRUE(list_is(2, {"10", "20", "30"}));
    const uint32_t select_blank = msg_use_count(210);
    ASSERT_TRUE(calc->type("F2 1 EXE 2 EXE"));  // SORTDES of List 2 alone
    EXPECT_TRUE(list_is(2, {"30", "20", "10"}));
    EXPECT_GT(msg_use_count(210), select_blank);  // the one-list popup's own blank line
    EXPECT_TRUE(list_is(1, {"1", "2", "3"}));
}

// A sort whose second list finds no free block slot shows Memory ERROR after its first list was
// copied into a block. MENU there and the notebook: its start empties the heap and the notebook
// runs on the main area while the list editor's frames wait below it on the child area; closing
// the window then unwinds them. The box holds no list block, and a block of the notebook's heap
// in the slot the first list's copy took (here the test's own) stays.
TEST_F(StatApp, ASortsMemoryErrorLeftForTheNotebookKeepsTheNotebooksBlocks) {
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qel_stat_sort_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    calc.reset();
    calc = std::make_unique<HeadlessCalculator>(user);
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    system_state_byte(kSetupSubName) = 1;
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgStat);
    ASSERT_TRUE(calc->type("3 EXE 1 EXE 2 EXE RIGHT 3 0 EXE 1 0 EXE 2 0 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1 2 EXE 1 EXE 2"));  // SORTASC of two lists, the second typed
    // The calculator waits for a key: the slots are the test's until the next one. Every slot
    // is taken but the lowest free one, which the first list's copy takes.
    std::vector<McsHandle> taken;
    for (McsHandle h = mcs_block_alloc(1); h != MCS_HANDLE_NONE; h = mcs_block_alloc(1)) {
        taken.push_back(h);
    }
    ASSERT_FALSE(taken.empty());
    const McsHandle held = taken.front();
    mcs_block_free(held);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(box_shown()) << "Memory ERROR";
    EXPECT_EQ(mcs_pointer_where(held), MCS_WHERE_ELSEWHERE) << "the box holds a list's block";
    png("sort_memory_error");
    ASSERT_TRUE(calc->type("MENU"));
    ASSERT_EQ(launcher_in_menu(), 1);
    ASSERT_TRUE(calc->type("3"));  // the notebook
    ASSERT_EQ(launcher_app_is("@FOLV"), 1);
    ASSERT_EQ(launcher_in_menu(), 0);
    png("sort_memory_error_notebook");
    // A block of the notebook's heap in the slot of the first list's copy.
    std::vector<McsHandle> others;
    McsHandle block = mcs_block_alloc(1);
    while (block != MCS_HANDLE_NONE && block != held) {
        others.push_back(block);
        block = mcs_block_alloc(1);
    }
    ASSERT_EQ(block, held);
    for (const McsHandle h : others) mcs_block_free(h);
    calc->stop();
    EXPECT_EQ(mcs_pointer_where(block), MCS_WHERE_BLOCK) << "the notebook's block was freed";
    calc.reset();
    std::filesystem::remove_all(user);
    calc = std::make_unique<HeadlessCalculator>();
}

TEST_F(StatApp, OneVariableResultsOfTypedData) {
    ASSERT_TRUE(calc->type("2 EXE 4 EXE 4 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F2 F1"));
    png("one_variable_page");
    // n, x̄, Σx, Σx², σx, sx, minX, maxX, Q1, Med, Q3, Mod:F
    EXPECT_TRUE(near(result(1), "4"));
    EXPECT_TRUE(near(result(2), "3.75"));
    EXPECT_TRUE(near(result(3), "15"));
    EXPECT_TRUE(near(result(4), "61"));
    EXPECT_TRUE(near(result(5), "1.0897247358851685"));
    EXPECT_TRUE(near(result(6), "1.2583057392117916"));
    EXPECT_TRUE(near(result(7), "2"));
    EXPECT_TRUE(near(result(8), "5"));
    EXPECT_TRUE(near(result(12), "2"));
    ASSERT_TRUE(calc->type("EXIT"));
    png("after_one_variable");
}

TEST_F(StatApp, RegressionsFromTheCalcMenu) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE RIGHT 2 EXE 4 EXE 5 EXE 8 EXE"));
    ASSERT_TRUE(calc->type("F2 F3 F1 F1"));  // CALC REG X ax+b
    png("linear_page");
    const BcdNumber a = result(1);
    const BcdNumber b = result(2);
    const BcdNumber r = result(3);
    // Least squares of (1,2) (2,4) (3,5) (4,8): a = 1.9, b = 0, r = 0.9811557810392123.
    EXPECT_TRUE(near(a, "1.9"));
    EXPECT_TRUE(near(b, "0"));
    EXPECT_TRUE(near(r, "0.9811557810392123"));
    ASSERT_TRUE(calc->type("EXIT F2"));  // a+bx: a and b swapped, same r
    EXPECT_TRUE(near(result(1), "0"));
    EXPECT_TRUE(near(result(2), "1.9"));
    EXPECT_TRUE(gnum_eq(result(3), r));
    ASSERT_TRUE(calc->type("EXIT EXIT F3"));  // X²: a, b, c of 0.25x² + 0.65x + 1.25
    png("quadratic_page");
    EXPECT_TRUE(near(result(1), "0.25"));
    EXPECT_TRUE(near(result(2), "0.65"));
    EXPECT_TRUE(near(result(3), "1.25"));
    ASSERT_TRUE(calc->type("EXIT"));
}

// SinReg from the CALC menu on samples of y = 3·sin(0.5x + 0.2) + 1 at x = 0..9 (the y values
// made by Python's math module, to 15 digits): the fit gives the curve back, with c in radians
// whatever the angle setting.
TEST_F(StatApp, SinusoidFromTheCalcMenu) {
    const char* ys[] = {"1.59600799238518",  "2.93265306171307",   "3.79611725790168",
                        "3.97499443135741",  "3.42548921145877",   "2.28213964070149",
                        "0.824877569717260", "-0.589508422725480", "-1.61472731724076",
                        "-1.99976977269230"};
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, 10), 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 2, 10), 0);
    for (uint32_t i = 1; i <= 10; ++i) {
        CalcValue x{};
        CalcValue y{};
        const BcdNumber xn = gnum_int(static_cast<int32_t>(i - 1));
        const BcdNumber yn = gnum_text(ys[i - 1]);
        std::memcpy(x.bytes, xn.bytes, sizeof xn.bytes);
        std::memcpy(y.bytes, yn.bytes, sizeof yn.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 1, i, x), 0);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 2, i, y), 0);
    }
    system_state.angle_unit = 0;             // degrees: the fit stays in radians
    ASSERT_TRUE(calc->type("F2 F3 F6 F4"));  // CALC REG, next page, Sin
    png("sinusoid_page");
    // a, b, c, d
    const char* want[] = {"3", "0.5", "0.2", "1"};
    for (uint32_t k = 1; k <= 4; ++k) {
        const BcdNumber got = result(k);
        EXPECT_FALSE(number_is_error(got)) << k;
        const BcdNumber diff = gnum_abs(gnum_sub(got, gnum_text(want[k - 1])));
        EXPECT_TRUE(gnum_le(diff, gnum_text("1E-6"))) << "result " << k;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// Histogram data 5, 15, 25 in List 1 and StatGraph1 made a histogram of it, then GRAPH1.
void histogram_of_list1(HeadlessCalculator& calc) {
    ASSERT_TRUE(calc.type("5 EXE 1 5 EXE 2 5 EXE"));
    ASSERT_TRUE(calc.type("F1 F6 DOWN F6 F1 EXIT"));  // GRAPH SET: Graph Type Hist
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graph)), 0);
    ASSERT_EQ(graph[1].type, SGRAPH_HIST);
    ASSERT_TRUE(calc.type("F1"));  // GRAPH1: the "Histogram Setting" popup first
}

TEST_F(StatApp, HistogramSettingAsksStartAndWidthBeforeDrawing) {
    histogram_of_list1(*calc);
    png("hist_setting");
    // Start 0 (the cursor moves on to Width), width 10, then EXE draws.
    ASSERT_TRUE(calc->type("0 EXE"));
    png("hist_setting_start");
    ASSERT_TRUE(calc->type("1 0 EXE"));
    png("hist_setting_width");
    BcdNumber start{};
    BcdNumber width{};
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), 0);
    EXPECT_TRUE(gnum_eq(start, gnum_text("0")));
    EXPECT_TRUE(gnum_eq(width, gnum_text("10")));
    ASSERT_TRUE(calc->type("EXE"));
    png("hist_drawn");
    // Classes from 0 by 10 with one datum each, and the empty class the window adds.
    EXPECT_TRUE(list_of(sgraph_slot_list(1, 0), {"0", "10", "20", "30"}));
    EXPECT_TRUE(list_of(sgraph_slot_list(1, 1), {"1", "1", "1", "0"}));
}

TEST_F(StatApp, HistogramSettingRefusesANegativeWidthAndExitDrawsNothing) {
    histogram_of_list1(*calc);
    BcdNumber start{};
    BcdNumber width{};
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), 0);
    const BcdNumber shown = width;  // the interval the popup opened with, stored already
    EXPECT_FALSE(gnum_is_zero(shown));
    ASSERT_TRUE(calc->type("DOWN NEG 2 EXE"));
    png("hist_setting_negative_width");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));  // the box; the input opens again on the width typed
    png("hist_setting_input_again");
    ASSERT_TRUE(calc->type("EXE"));  // -2 once more
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the input, then the popup
    png("hist_setting_left");
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), 0);
    EXPECT_TRUE(gnum_eq(width, shown));
    // Width 0 is taken.
    ASSERT_TRUE(calc->type("F1 DOWN 0 EXE"));
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), 0);
    EXPECT_TRUE(gnum_is_zero(width));
    png("hist_setting_width_zero");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_app_message(), kMsgStat);
}

TEST_F(StatApp, FormatColoursTheCursorElementAndBlackMakesNoCompanion) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE UP UP"));  // List 1, element 2
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 1, name);
    int found = 0;
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("format_colours");
    ASSERT_TRUE(calc->type("EXE"));  // the colour it had: black
    ASSERT_EQ(item_list_attr_find(found, name), 0);
    EXPECT_EQ(found, 0);
    ASSERT_TRUE(calc->type("SHIFT 5 DOWN EXE"));  // the next colour
    png("format_element_coloured");
    ASSERT_EQ(item_list_attr_find(found, name), 0);
    ASSERT_EQ(found, 1);
    uint8_t colour[3] = {};
    for (uint32_t k = 1; k <= 3; ++k) {
        ASSERT_EQ(item_list_attr_get(name, k, colour[k - 1]), 0);
    }
    EXPECT_EQ(colour[0], 0);
    EXPECT_NE(colour[1], 0);
    EXPECT_EQ(colour[2], 0);
}

// FORMAT's colours never include White.
TEST_F(StatApp, FormatOffersNoWhite) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE UP UP"));  // List 1, element 1
    ASSERT_TRUE(calc->type("SHIFT 5 8"));          // White's key: refused
    png("format_no_white");
    ASSERT_TRUE(calc->type("EXIT"));
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 1, name);
    int found = 0;
    ASSERT_EQ(item_list_attr_find(found, name), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(StatApp, ReformatKeysShowTheCursorElementInAnotherFormUntilTheCursorMoves) {
    ASSERT_TRUE(calc->type("0 . 5 EXE 2 EXE UP UP"));  // List 1, element 1 (0.5)
    const std::vector<uint16_t> plain = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("FD"));  // the fraction 1/2 in the bottom line
    png("reformat_fraction");
    const std::vector<uint16_t> fraction = headless_snapshot(*calc);
    EXPECT_NE(fraction, plain);
    ASSERT_TRUE(calc->type("FD"));  // and back to the decimal
    EXPECT_EQ(headless_snapshot(*calc), plain);
    ASSERT_TRUE(calc->type("FD DOWN UP"));  // moving the cursor ends the other form
    EXPECT_EQ(headless_snapshot(*calc), plain);
    EXPECT_TRUE(list_is(1, {"0.5", "2"}));
}

TEST_F(StatApp, GraphOneDrawsAScatterOfTheLists) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT 3 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("F1 F1"));
    png("graph1_scatter");
    ASSERT_TRUE(calc->type("EXIT"));
    png("after_graph");
    EXPECT_TRUE(list_is(1, {"1", "2", "3"}));
}

TEST_F(StatApp, SelectionAndCalcSettingsStoreEveryChangeAtOnce) {
    ASSERT_TRUE(calc->type("F1 F4"));  // GRAPH SELECT
    png("graph_select");
    ASSERT_TRUE(calc->type("DOWN F1 DOWN F2 UP UP F2"));  // StatGraph2 on, then 3 off, 1 off
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graph)), 0);
    EXPECT_EQ(graph[1].draw, 0);
    EXPECT_EQ(graph[2].draw, 1);
    EXPECT_EQ(graph[3].draw, 0);
    png("graph_select_changed");
    ASSERT_TRUE(calc->type("EXIT EXIT F2 F6"));  // CALC SET
    png("calc_set");
    // 1Var Freq from the list popup, then "1" again; 2Var XList and YList.
    ASSERT_TRUE(calc->type("DOWN F2"));
    png("calc_set_list_popup");
    ASSERT_TRUE(calc->type("3 EXE DOWN F1 6 EXE DOWN F1 7 EXE"));
    StatCalcRecord record{};
    ASSERT_EQ(item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)), 0);
    EXPECT_EQ(record.f1, 3);
    EXPECT_EQ(record.x2, 6);
    EXPECT_EQ(record.y2, 7);
    ASSERT_TRUE(calc->type("UP UP F1"));  // frequency one
    ASSERT_TRUE(calc->type("EXIT"));      // EXIT keeps what was chosen
    ASSERT_EQ(item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)), 0);
    EXPECT_EQ(record.x1, 1);
    EXPECT_EQ(record.f1, 0);
    EXPECT_EQ(record.x2, 6);
    // A list number outside 1..26 is refused with Out of Domain.
    png("calc_set_left");
    ASSERT_TRUE(calc->type("F6"));
    png("calc_set_again");
    ASSERT_TRUE(calc->type("F1 2 7 EXE"));
    png("calc_set_out_of_domain");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    ASSERT_EQ(item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)), 0);
    EXPECT_EQ(record.x1, 1);
}

TEST_F(StatApp, GraphSettingsFollowTheTypeAndStoreAtOnce) {
    auto read = [](StatGraphListRecord* graph, StatGraphListExt* ext) {
        ASSERT_EQ(item_statgraph_condex_read(reinterpret_cast<uint8_t*>(graph),
                                             reinterpret_cast<uint8_t*>(ext)),
                  0);
    };
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    StatGraphListExt ext[SGRAPH_SLOTS] = {};
    ASSERT_TRUE(calc->type("F1 F6"));  // GRAPH SET: StatGraph1, Scatter
    png("graph_set_scatter");
    // Color Link OnlyY, then the type Bar: the link stays on, its mode becomes 2.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN F3"));
    read(graph, ext);
    EXPECT_EQ(ext[1].style[0], 0x31);
    png("graph_set_link");
    ASSERT_TRUE(calc->type("UP UP UP UP UP F6 F3"));
    read(graph, ext);
    EXPECT_EQ(graph[1].type, 31);
    EXPECT_EQ(ext[1].style[0], 0x21);
    png("graph_set_bar");
    // MedBox with Outliers On is stored as type 6 (the type menu still shows page 2).
    ASSERT_TRUE(calc->type("F2 DOWN DOWN DOWN F1"));
    read(graph, ext);
    EXPECT_EQ(graph[1].type, 6);
    png("graph_set_modbox");
    // StatGraph2 from line 1; its x list from the list popup; EXIT keeps every change.
    ASSERT_TRUE(calc->type("UP UP UP UP F2 DOWN DOWN F1 5 EXE EXIT"));
    read(graph, ext);
    EXPECT_EQ(graph[2].x_list, 5);
    EXPECT_EQ(graph[1].type, 6);
}

// A type chosen from a page of the Graph Type menu leaves the menu on that page.
TEST_F(StatApp, GraphTypeMenuStaysOnItsPage) {
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    ASSERT_TRUE(calc->type("F1 F6 DOWN F6 F1"));  // page 2: Hist
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graph)), 0);
    EXPECT_EQ(graph[1].type, SGRAPH_HIST);
    png("graph_type_page2");
    ASSERT_TRUE(calc->type("F3"));  // still page 2: Bar
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graph)), 0);
    EXPECT_EQ(graph[1].type, SGRAPH_BAR);
    ASSERT_TRUE(calc->type("EXIT"));
}

// With the colour link on a pie's sectors take the colours of the data; its border keeps its
// own colour line and menu.
TEST_F(StatApp, PieBorderKeepsItsColourWhileLinked) {
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    StatGraphListExt ext[SGRAPH_SLOTS] = {};
    const auto read = [&] {
        ASSERT_EQ(item_statgraph_condex_read(reinterpret_cast<uint8_t*>(graph),
                                             reinterpret_cast<uint8_t*>(ext)),
                  0);
    };
    ASSERT_TRUE(calc->type("F1 F6 DOWN F4"));           // Graph Type Pie
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN F1"));  // Color Link On
    read();
    ASSERT_EQ(graph[1].type, SGRAPH_PIE);
    ASSERT_EQ(ext[1].style[0], 0x11);
    ASSERT_TRUE(calc->type("DOWN DOWN"));  // Pie Border
    png("pie_border_linked");
    ASSERT_TRUE(calc->type("F1 3"));  // COLOR: Red
    read();
    EXPECT_EQ(ext[1].style[5] >> 4, COLOR_RED);
    EXPECT_EQ(ext[1].style[6] & 0x0F, 0);
    png("pie_border_red");
    ASSERT_TRUE(calc->type("EXIT"));
}

// The graph settings name colours with their own messages (2154..2161), not the colour popup's.
TEST_F(StatApp, GraphSettingsNameColoursWithTheGraphColourMessages) {
    const uint32_t black = msg_use_count(2161);
    const uint32_t popup_black = msg_use_count(935);
    ASSERT_TRUE(calc->type("F1 F6 DOWN F6 F2"));  // GRAPH SET: Graph Type MedBox
    png("graph_set_colour_names");
    EXPECT_GT(msg_use_count(2161), black);  // Box and Whisker: Black
    EXPECT_EQ(msg_use_count(935), popup_black);
}

}  // namespace

// The one-variable page of the list editor's CALC keeps the graph/text key to itself (nothing
// happens) and opens SETUP over it; leaving SETUP unchanged shows the page again.
TEST_F(StatApp, OneVariablePageKeysOfTheListEditor) {
    ASSERT_TRUE(calc->type("2 EXE 4 EXE 4 EXE 5 EXE F2 F1"));
    const std::vector<uint16_t> page = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("one_variable_page_graph_text");
    EXPECT_EQ(headless_snapshot(*calc), page) << "the page stays";
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    png("one_variable_page_setup");
    EXPECT_NE(headless_snapshot(*calc), page) << "SETUP over the page";
    ASSERT_TRUE(calc->type("EXIT"));
    png("one_variable_page_after_setup");
    EXPECT_EQ(headless_snapshot(*calc), page);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(StatApp, MenuKeyLeavesAResultPage) {
    ASSERT_TRUE(calc->type("2 EXE 4 EXE F2 F1"));
    ASSERT_TRUE(calc->type("MENU"));
    png("menu_from_result_page");
    EXPECT_EQ(launcher_in_menu(), 1);
}
