// Graph-function and recursion formula items, the work records of the graph screens and the
// colour records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "eval/tests/token_builder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"
#include "sysui/setup_screen.h"
#include "sysui/vwin_screen.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

// Every test starts and ends with a reset, so the items, work records and setup values one test
// makes cannot decide the result of the next. Tests may therefore use fixed item numbers and
// expect defaults for whatever they have not written.
class GraphItems : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

// Looks the record up by name among the work records; a result other than MCS_OK counts as absent.
// The size is demanded by the call and dropped here. A successful lookup also makes the item
// current, which the tests below use when they follow it with mcs_read_current.
bool work_exists(const char* name) {
    uint32_t size = 0;
    return mcs_find_by_kind(MCS_KIND_APPL_WORK, name, size) == MCS_OK;
}

// Reads function n's text up to its zero. EXPECT is used because gtest's ASSERT macros return
// without a value and so cannot stand in a function that returns a string.
std::string text_of(int n) {
    uint8_t out[GFUNC_TEXT_MAX];
    EXPECT_EQ(gfunc_expr_copy(n, out), 0);
    return reinterpret_cast<char*>(out);
}

// Token bytes as a string, for comparison with text_of. The conversion stops at the first zero, so
// the vector must carry its own terminator, as the results of tokens() do.
std::string bytes_of(const std::vector<uint8_t>& t) {
    return reinterpret_cast<const char*>(t.data());
}

// An empty text is accepted with 0 and leaves the stored x+1 alone, yet the work records go as
// after a real change. GRPMODE has to be written after the first formula, because that write would
// discard it too.
TEST_F(GraphItems, EmptyTextChangesNothingButDiscards) {
    const std::vector<uint8_t> x = tokens("x+1");
    ASSERT_EQ(gfunc_expr_write(x.data(), 1), 0);
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    const uint8_t empty[2] = {0, 0};
    EXPECT_EQ(gfunc_expr_write(empty, 1), 0);
    EXPECT_EQ(text_of(1), bytes_of(x));
    EXPECT_FALSE(work_exists("GRPMODE"));
}

// The last argument of gfunc_text_item_write decides how much is stored: 0 stops at the colon, so
// "x+1:x+2" becomes "x+1", and 1 keeps both statements.
TEST_F(GraphItems, FirstStatementOrWholeText) {
    const std::vector<uint8_t> two = tokens("x+1:x+2");
    char name[3];
    gfunc_item_name(2, name);
    ASSERT_EQ(gfunc_text_item_write(two.data(), MCS_KIND_GRAPH_FUNC, name, 0), 0);
    EXPECT_EQ(text_of(2), bytes_of(tokens("x+1")));
    EXPECT_EQ(gfunc_expr_length(2), 4u);  // "X+1" and its zero
    ASSERT_EQ(gfunc_text_item_write(two.data(), MCS_KIND_GRAPH_FUNC, name, 1), 0);
    EXPECT_EQ(text_of(2), bytes_of(two));
    // A shorter text cuts the item.
    ASSERT_EQ(gfunc_text_item_write(tokens("x").data(), MCS_KIND_GRAPH_FUNC, name, 1), 0);
    // The text is X and its zero, 2 bytes, after a header of 4; that makes 6, and the item's size
    // is 8. The longer text before it needed 8 bytes for itself, so the item did shrink.
    EXPECT_EQ(gfunc_item_size(2), 8u);
}

// Writing a type or a style makes a missing item, with defaults for the rest: style 2, no flags,
// empty text. Setting a flag does not make one.
TEST_F(GraphItems, NewItemsAndFlags) {
    ASSERT_EQ(gfunc_type_write(4, GFUNC_TYPE_R), 0);
    EXPECT_EQ(gfunc_type_read(4), GFUNC_TYPE_R);
    EXPECT_EQ(gfunc_style_read(4), 2);
    EXPECT_EQ(gfunc_flag_test(4, 0xFF), 0);
    EXPECT_EQ(text_of(4), "");
    // Function 5 does not exist. The call still answers 0, so a caller cannot tell from the result
    // that nothing was selected; the size of 0 shows that no item was made.
    EXPECT_EQ(gfunc_flag_set(5, 1, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(gfunc_item_size(5), 0u);
    ASSERT_EQ(gfunc_flag_set(4, 1, GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE), 0);
    EXPECT_EQ(gfunc_flag_test(4, GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE), 1);
    // Clearing the table bit must leave the graph bit beside it alone, so both are tested
    // afterwards.
    ASSERT_EQ(gfunc_flag_set_keep(4, 0, GFUNC_SELECT_TABLE), 0);
    EXPECT_EQ(gfunc_flag_test(4, GFUNC_SELECT_TABLE), 0);
    EXPECT_EQ(gfunc_flag_test(4, GFUNC_SELECT_GRAPH), 1);
    ASSERT_EQ(gfunc_style_write(6, GFUNC_STYLE_NORMAL + 1, 1), 0);
    EXPECT_EQ(gfunc_style_read(6), 3);
    // An item made through its style has type 0, the same answer as for the deleted function 4
    // below. Type 0 therefore does not prove that an item is missing.
    EXPECT_EQ(gfunc_type_read(6), 0);
    EXPECT_EQ(gfunc_delete(4), 0);
    EXPECT_EQ(gfunc_type_read(4), 0);
}

// The same text is written twice: the _keep form leaves GRPMODE in place, and the plain form then
// deletes both GRPMODE and COMOBCD. The order matters, since after the plain write there would be
// no record left to keep.
TEST_F(GraphItems, DiscardKindsDeleteTheirRecords) {
    const std::vector<uint8_t> x = tokens("x");
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    ASSERT_EQ(graph_comobcd_write(BcdNumber{}, 0), 0);
    ASSERT_EQ(gfunc_expr_write_keep(x.data(), 1), 0);
    EXPECT_TRUE(work_exists("GRPMODE"));
    ASSERT_EQ(gfunc_expr_write(x.data(), 1), 0);
    EXPECT_FALSE(work_exists("GRPMODE"));
    EXPECT_FALSE(work_exists("COMOBCD"));
}

TEST_F(GraphItems, LongTextsAreRefusedAndNeverReadBackEmpty) {
    std::string long_text;
    // 130 times "x+" and a final "1" make 261 characters. The ASSERT_GT below confirms that this
    // really exceeds the limit, should GFUNC_TEXT_MAX change.
    for (int i = 0; i < 130; ++i) long_text += "x+";
    long_text += "1";
    const std::vector<uint8_t> t = tokens(long_text);
    ASSERT_GT(t.size(), GFUNC_TEXT_MAX);
    ASSERT_EQ(gfunc_expr_write(tokens("x").data(), 1), 0);
    // The refusal is result 4, and it must come before the item is touched: the old "x" is still
    // readable.
    EXPECT_EQ(gfunc_expr_write(t.data(), 1), 4);
    EXPECT_EQ(text_of(1), bytes_of(tokens("x")));
    // An item made elsewhere (a memory file) with a text over the limit.
    std::vector<uint8_t> item(4 + 300, 'A');
    // The type takes the first two bytes, low byte first, and the text starts after the 4 header
    // bytes. Creating the item directly through mcs_create_by_kind goes round the length check
    // that refused the text above.
    item[0] = GFUNC_TYPE_Y & 0xFF;
    item[1] = GFUNC_TYPE_Y >> 8;
    item.back() = 0;
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_GRAPH_FUNC, "7", static_cast<uint32_t>(item.size()),
                                 item.data()),
              MCS_OK);
    uint8_t out[GFUNC_TEXT_MAX];
    EXPECT_EQ(gfunc_expr_copy(7, out), CALC_ERR_DATA);
    // An item whose text has no end within it reads only to the item's end.
    std::vector<uint8_t> open(8, 'B');
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_GRAPH_FUNC, "8", 8, open.data()), MCS_OK);
    // Of the 8 bytes, 4 are header and 4 are text without a zero. The copy has to stop at the
    // item's end and add the terminator itself, giving "BBBB".
    EXPECT_EQ(gfunc_expr_copy(8, out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "BBBB");
}

TEST_F(GraphItems, RecursionFormulasAndTheRecursionType) {
    ASSERT_EQ(recur_formula_write(1, tokens("2").data()), 0);
    ASSERT_EQ(recur_formula_write(3, tokens("3").data()), 0);
    EXPECT_EQ(recur_formula_selected(1), 1);
    EXPECT_EQ(recur_formula_selected(2), 0);
    // The selection stores the recursion type in the low three bits of AN's third header byte, as
    // the type plus one: 2 is stored as 3.
    system_state.recursion_type = 2;
    recur_formulas_select_by_type();
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_by_kind(MCS_KIND_GRAPH_FUNC, "AN", size, data), MCS_OK);
    uint8_t header[4];
    ASSERT_EQ(mcs_read_current(1, 4, header), MCS_OK);
    EXPECT_EQ(header[2] & 7, 3);
    // The setting is changed to 0 first, so the 2 that comes back can only have been read from the
    // stored item.
    system_state.recursion_type = 0;
    recur_formulas_flags_fix();
    EXPECT_EQ(system_state.recursion_type, 2);
    // CN does not carry the type: its byte is exactly 0x10, so the low three bits are 0.
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, "CN", size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 4, header), MCS_OK);
    EXPECT_EQ(header[2], 0x10);
    // A type byte out of its range is written as an+1 (1) and comes back as that.
    system_state.recursion_type = 9;
    recur_formulas_select_by_type();
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, "AN", size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 4, header), MCS_OK);
    EXPECT_EQ(header[2] & 7, 2);
    recur_formulas_flags_fix();
    EXPECT_EQ(system_state.recursion_type, 1);
    uint8_t short_text[101];
    recur_formula_copy_short(1, short_text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(short_text)), "2");
}

// ---- Work records -----------------------------------------------------------------------------

TEST_F(GraphItems, CommandRingOfThirty) {
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(graph_comgraph_record(tokens(std::to_string(i)).data(), GFUNC_TYPE_Y, 2, 1), 0);
    }
    EXPECT_EQ(graph_comgraph_count(), 3);
    // Index 1 is the newest command, here in slot 3; from index 2 on the count starts at the
    // oldest, slot 1.
    EXPECT_EQ(graph_comgraph_ordinal(1), 3);
    EXPECT_EQ(graph_comgraph_ordinal(2), 1);
    uint8_t text[GFUNC_TEXT_MAX];
    graph_record_text_read(text, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "3");

    // Numbers 4 to 30 fill the free slots and 31 wraps round to slot 1. The count stays at 30, and
    // index 2 now means slot 2, the oldest command left.
    for (int i = 4; i <= 31; ++i) {
        ASSERT_EQ(graph_comgraph_record(tokens(std::to_string(i)).data(), GFUNC_TYPE_Y, 2, 1), 0);
    }
    EXPECT_EQ(graph_comgraph_count(), 30);
    char name[9];
    ASSERT_EQ(graph_comgraph_slot_name(name, 1, 0), 0);
    EXPECT_STREQ(name, "COM1");  // the 31st went into the oldest slot
    graph_record_text_read(text, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "31");
    EXPECT_EQ(graph_comgraph_ordinal(2), 2);
    EXPECT_EQ(graph_comgraph_ordinal(30), 30);
    graph_record_text_read(text, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "2");
    // Index 31 is past the ring and gives result 1 instead of a name.
    EXPECT_EQ(graph_comgraph_slot_name(name, 31, 0), 1);
    EXPECT_EQ(graph_comgraph_record(tokens("").data(), GFUNC_TYPE_Y, 2, 1), CALC_ERR_SYNTAX);
}

TEST_F(GraphItems, ParametricCommandsEndWithTheSeparator) {
    // Only the first half of a parametric pair is given. It is accepted like this, and the text
    // read back must end right after the separator.
    ASSERT_EQ(graph_comgraph_record(tokens("T,").data(), GFUNC_TYPE_PARAM, 2, 1), 0);
    const uint8_t* text = graph_comgraph_read(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 'T');
    EXPECT_EQ(text[1], GFUNC_PARAM_SEPARATOR);
    EXPECT_EQ(text[2], 0);
    EXPECT_EQ(graph_comgraph_type(1), GFUNC_TYPE_PARAM);
}

// One record of each sort is made first, so that the reset has something to keep and something to
// delete.
TEST_F(GraphItems, ResetKeepsThePointsBoxAndWindows) {
    ASSERT_EQ(graph_plot_push({1, 2}), 0);
    const int32_t box[4] = {1, 2, 3, 4};
    ASSERT_EQ(graph_boxzoom_write(box), 0);
    ASSERT_EQ(graph_comclr_write(1), 0);
    ASSERT_EQ(graph_vwin_reset(1), 0);
    ASSERT_EQ(graph_prevwin_store(0), 0);
    ASSERT_EQ(graph_origvwin_store(), 0);
    ASSERT_EQ(graph_grpmode_write(7), 0);
    ASSERT_EQ(graph_grppnt_write(0, {3, 18432}), 0);
    ASSERT_EQ(graph_comgraph_record(tokens("x").data(), GFUNC_TYPE_Y, 2, 1), 0);
    graph_work_reset();
    for (const char* kept : {"PLOT", "BOXZOOM", "COMCLR", "PREVWIN", "ORIGVWIN"}) {
        EXPECT_TRUE(work_exists(kept)) << kept;
    }
    for (const char* gone : {"GRPMODE", "GRPPNT1", "COMGRAPH", "COM1", "GPROGCMD"}) {
        EXPECT_FALSE(work_exists(gone)) << gone;
    }
    // Deleting the box record takes the plotted points with it, although the reset above kept
    // both.
    graph_boxzoom_delete();
    EXPECT_FALSE(work_exists("PLOT"));
}

// Mode GRPMODE_GRAPH_APP survives the call, while mode 30 is discarded and then reads as 0.
// Writing the sub-mode alone afterwards leaves the main mode at 0.
TEST_F(GraphItems, ResetByModeOnlyForTableAndRecursionGraphs) {
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    graph_work_reset_by_mode();
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
    ASSERT_EQ(graph_grpmode_write(30), 0);
    graph_work_reset_by_mode();
    EXPECT_EQ(graph_grpmode_read(), 0);
    ASSERT_EQ(graph_grpmode_write_sub(5), 0);
    EXPECT_EQ(graph_grpmode_read(), 0);
    EXPECT_EQ(graph_grpmode_read_sub(), 5);
}

// Points are read newest first: after (1, 2) and (3, 4) the first entry is (3, 4). When fewer
// points exist than the array holds, the unused entry reads -1. Popping with no point left gives
// 4.
TEST_F(GraphItems, PlottedPointsPushAndPop) {
    ASSERT_EQ(graph_plot_push({1, 2}), 0);
    ASSERT_EQ(graph_plot_push({3, 4}), 0);
    GraphPlotPoint points[2];
    EXPECT_EQ(graph_plot_read(points), 2);
    EXPECT_EQ(points[0].x, 3);
    EXPECT_EQ(points[1].y, 2);
    ASSERT_EQ(graph_plot_pop(), 0);
    EXPECT_EQ(graph_plot_read(points), 1);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[1].x, -1);
    ASSERT_EQ(graph_plot_pop(), 0);
    EXPECT_EQ(graph_plot_read(points), 0);
    EXPECT_EQ(graph_plot_pop(), 4);
}

// Writing counts the graphs from 0 and reading from 1, so the run written at 29 is read at 30.
// Index 30 is refused on writing, and a graph without a run reads as a count of 0.
TEST_F(GraphItems, PointRunsOnlyForThirtyGraphs) {
    EXPECT_EQ(graph_grppnt_write(30, {1, 2}), CALC_ERR_RANGE);
    ASSERT_EQ(graph_grppnt_write(29, {5, 19000}), 0);
    const GraphPointRun run = graph_grppnt_read(30);
    EXPECT_EQ(run.count, 5u);
    EXPECT_EQ(run.first, 19000u);
    EXPECT_EQ(graph_grppnt_read(1).count, 0u);
}

// No colour record exists at first, so the first three answers are defaults, which differ by
// record name and entry. Writing entry 6 leaves its neighbour 7 at its default, and function 21,
// past the 20 entries, is refused with 4.
TEST_F(GraphItems, ColourRecordsAndTheirDefaults) {
    EXPECT_EQ(graph_colour_record_read(6, MCS_KIND_GRAPH_FUNC, "GCOLOR"), 1);
    EXPECT_EQ(graph_colour_record_read(10, MCS_KIND_GRAPH_FUNC, "GCONICS"), GRAPH_COLOUR_NONE);
    EXPECT_EQ(graph_colour_record_read(2, MCS_KIND_GRAPH_FUNC, "GRECUR"), 4);
    ASSERT_EQ(graph_func_colour_write(6, 2), 0);
    EXPECT_EQ(graph_func_colour(6), 2);
    EXPECT_EQ(graph_func_colour(7), 4);
    EXPECT_EQ(graph_func_colour_write(21, 2), 4);
}

TEST_F(GraphItems, ColourRecordRoomNeedsTheRecordOrItsSizeAndTwentyBytes) {
    // Fills in blocks of 2000 bytes while more than 4000 are free, then in blocks of 4 to get
    // close to the limit without passing far below it. A failed create ends the loop, and the
    // final ASSERT then checks the room actually reached. That limit of 40 is the 20 entries of
    // GCOLOR plus the twenty spare bytes.
    const auto fill_main_memory = [] {
        for (int n = 0; mcs_free_room() > 24; ++n) {
            const std::string name = "FILL" + std::to_string(n);
            const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
            if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
        }
        ASSERT_LT(mcs_free_room(), 40u);
    };
    // GCOLOR (20 entries) is missing at first: room enough.
    EXPECT_EQ(graph_colour_record_room(kGraphProfileNone, GFUNC_TYPE_Y), 1);
    // Main memory filled to below 40 bytes: the missing record no longer fits, a recorded
    // drawing command's record (30 entries) neither.
    fill_main_memory();
    EXPECT_EQ(graph_colour_record_room(kGraphProfileNone, GFUNC_TYPE_Y), 0);
    EXPECT_EQ(graph_colour_record_room(kGraphProfileNone, GFUNC_TYPE_Y | 0x04), 0);
    // Once the record exists, it is always room enough.
    reset_calculator_state();
    // The record has to be made before memory is filled again, as there would be no room for it
    // afterwards.
    ASSERT_EQ(graph_func_colour_write(3, 4), 0);
    fill_main_memory();
    EXPECT_EQ(graph_colour_record_room(kGraphProfileNone, GFUNC_TYPE_Y), 1);
}

// A missing step record is reported by the result 0 and not by an error; the reset creates the
// record, and reading then gives 1.
TEST_F(GraphItems, ModifyStepAndCommandResults) {
    BcdNumber step{};
    EXPECT_EQ(graph_mdfystep_read(step), 0);
    ASSERT_EQ(graph_mdfystep_reset(), 0);
    EXPECT_EQ(graph_mdfystep_read(step), 1);
    ASSERT_EQ(graph_comobcd_write(BcdNumber{}, 2), 0);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_APPL_WORK, "COMOBCD", size), MCS_OK);
    EXPECT_EQ(size, 72u);
    uint8_t first[2];
    ASSERT_EQ(mcs_read_current(1, 2, first), MCS_OK);
    EXPECT_EQ(first[0], 0xF0);
    EXPECT_EQ(first[1], 4);
}

// The set-up and View Window screens driven by the host's scripted keys.
class GraphItemsScreen : public ScreenKeyTest {
  protected:
    // These tests judge by return values and stored records, so the fixture's screen dump is
    // switched off.
    GraphItemsScreen() : ScreenKeyTest({.dump = false}) {}
};

TEST_F(GraphItemsScreen, SetupChangesReachTheFunctionsAndTheWorkRecords) {
    ASSERT_EQ(gfunc_expr_write(tokens("x").data(), 1), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH | GFUNC_SELECT_RIGHT), 0);
    // Writes GRPMODE afresh for each run, since a change in the run before may have discarded it,
    // and queues the keys before the screen opens to read them. Starting changed at -1 shows that
    // the screen reports a value even when nothing changed.
    const auto run = [&](std::initializer_list<int32_t> keys, int expected_changed) {
        ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
        script(keys);
        int changed = -1;
        EXPECT_EQ(setup_app_screen("@GRAPH", &changed), SETUP_DONE);
        EXPECT_EQ(changed, expected_changed);
    };
    // Nothing changed: the records stay.
    run({KEY_CTRL_EXE}, 0);
    EXPECT_TRUE(work_exists("GRPMODE"));
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_RIGHT), 1);
    // Dual Screen (the fifth line) to Graph to Table: the right-hand bit goes, the Graph bit
    // stays, the work records are discarded.
    run({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_F1 + 1, KEY_CTRL_EXE},
        1);
    // Four presses of DOWN go from the first line to the fifth, and the second function key
    // chooses value 1 there.
    EXPECT_EQ(system_state.graph_dual_screen, 1);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_RIGHT), 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_GRAPH), 1);
    EXPECT_FALSE(work_exists("GRPMODE"));
}

TEST_F(GraphItemsScreen, VwinScreenChangesReachTheRecordAndTheWorkRecords) {
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    // Leaving without a change keeps the work records.
    script({KEY_CTRL_EXIT});
    // The result is 1 when nothing was changed and 0 after a change, the reverse of the changed
    // flag of the setup screen.
    EXPECT_EQ(vwin_screen(VWIN_SCREEN_NORMAL), 1);
    EXPECT_TRUE(work_exists("GRPMODE"));
    // X max := 378 goes through the engine's range rules (the dots follow) and discards them.
    script({KEY_CTRL_DOWN, '3', '7', '8', KEY_CTRL_EXE, KEY_CTRL_EXIT});
    EXPECT_EQ(vwin_screen(VWIN_SCREEN_NORMAL), 0);
    EXPECT_FALSE(work_exists("GRPMODE"));
    VWindow r{};
    ASSERT_EQ(graph_vwin_read(r), 0);
    EXPECT_TRUE(gnum_eq(r.value[VWIN_XMAX], gnum_int(378)));
    // The dot is the window's width divided by 378. With an Xmin of 0, for example, an Xmax of 378
    // would give a dot of 1. The expected value is worked out from the Xmin read back, so the test
    // does not depend on the window the reset leaves.
    const BcdNumber width = gnum_sub(r.value[VWIN_XMAX], r.value[VWIN_XMIN]);
    EXPECT_TRUE(gnum_eq(r.value[VWIN_XDOT], gnum_clean(gnum_div(width, gnum_int(378)))));
}

}  // namespace
