// The Graph and Table applications' function list through the headless calculator: opening it
// from the main menu, typing Y1=X² with the face keys in both input forms, the select bits,
// types and line styles the list's commands store, EXIT putting a function back, deleting,
// DRAW handing over to the graph screen, and the editing keys of a row (EXE's natural form and
// brackets, the mixed fraction, CLIP, PASTE and the function memories). Every screen is saved
// as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/graph/graph_app_profiles.h"
#include "apps/graph/graph_table_entry.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_list.h"
#include "eval/clip_text.h"
#include "eval/natural_convert.h"
#include "eval/tests/token_builder.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_names.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"

namespace {

struct Header {
    uint16_t type;
    uint8_t flags;
    uint8_t style;
};

Header header_of(int n) {
    uint8_t h[4] = {};
    gfunc_header_read(n, h);
    return {static_cast<uint16_t>(h[0] | h[1] << 8), h[2], h[3]};
}

std::vector<uint8_t> text_of(int n) {
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(n, text) != 0) return {};
    return std::vector<uint8_t>(text, text + std::strlen(reinterpret_cast<char*>(text)));
}

class GraphList : public ::testing::Test {
  protected:
    void SetUp() override { start(false); }
    void start(bool linear, const char* app_keys = "RIGHT RIGHT RIGHT RIGHT EXE") {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.linear_input = linear ? 1 : 0;
        ASSERT_TRUE(calc->type(app_keys));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("graph_list_") + info->name() + ".png"));
        calc.reset();
    }
    // The 24-row bands of the list area (content rows 24..167) that show reversed: mostly the
    // row's colour instead of white.
    std::vector<int> reversed_bands() const {
        std::vector<int> bands;
        for (int band = 1; band <= 6; ++band) {
            int white = 0;
            for (int32_t y = 24 * band + 24; y < 24 * band + 48; ++y) {
                for (int32_t x = 0; x < 280; ++x) white += calc->pixel(x, y) == RGB565_WHITE;
            }
            if (white < 280 * 24 / 2) bands.push_back(band);
        }
        return bands;
    }
    // The pixels of the function-key bar (screen rows 192..215).
    std::vector<uint16_t> bar_pixels() const {
        std::vector<uint16_t> pixels;
        for (int32_t y = 192; y < 216; ++y) {
            for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(GraphList, EmptyListShowsTwentyRowsOf24Pixels) {
    EXPECT_EQ(launcher_app_index(), 4);
    for (int n = 1; n <= GFUNC_COUNT; ++n) EXPECT_EQ(gfunc_has_text(n), 0);
    EXPECT_EQ(reversed_bands(), std::vector<int>{1}) << "Y1 under the cursor at the top";
    // Nineteen rows down: the cursor stands on Y20, the last row of the list area.
    ASSERT_TRUE(
        calc->type("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
                   "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));
    EXPECT_EQ(reversed_bands(), std::vector<int>{6});
    // One more wraps round to Y1 at the top.
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_EQ(reversed_bands(), std::vector<int>{1});
}

TEST_F(GraphList, TypingY1EqualsXSquaredStoresAGraphFunction) {
    ASSERT_TRUE(calc->type("XTT X2 EXE"));
    const std::vector<uint8_t> text = text_of(1);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), 0x90) << "X first";
    const Header h = header_of(1);
    EXPECT_EQ(h.type, GFUNC_TYPE_Y);
    EXPECT_EQ(h.flags, 0xA0) << "selected for Graph and Table";
    EXPECT_EQ(h.style, 2);
    EXPECT_EQ(reversed_bands(), std::vector<int>{2}) << "the cursor moved down to Y2";
    // DRAW draws it on the graph screen; EXIT comes back to the list.
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(graph_grpmode_read(), 7);
    calc->save_png(test_output_path("graph_list_draw.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(reversed_bands(), std::vector<int>{2});
}

TEST_F(GraphList, ShiftMenuKeepsItsBarWhileTracing) {
    ASSERT_TRUE(calc->type("XTT X2 - 4 EXE F6 SHIFT F1"));  // Y1=X²-4 drawn, TRACE
    ASSERT_TRUE(calc->type("SHIFT F2"));                    // the ZOOM menu
    const std::vector<uint16_t> opened = bar_pixels();
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("graph_list_trace_zoom_menu.png"));
    EXPECT_EQ(bar_pixels(), opened);
}

TEST_F(GraphList, ConvertSelectStyleAndDelete) {
    ASSERT_TRUE(calc->type("XTT X2 EXE UP"));
    // TYPE, CONVERT, ▶Y>: a strict inequality draws broken.
    ASSERT_TRUE(calc->type("F3 F5 F2"));
    EXPECT_EQ(header_of(1).type, GFUNC_TYPE_Y_GT);
    EXPECT_EQ(header_of(1).style, 5);
    // Its label: bold Y, "1" and the selected (reversed) ">".
    uint8_t label[16] = {};
    int mark = -1;
    gfunc_row_label(kGraphAppProfile, 1, 1, 0, label, &mark);
    EXPECT_EQ(std::vector<uint8_t>(label, label + 5),
              (std::vector<uint8_t>{0xE5, 0xB4, '1', 0xE5, 0xBA}));
    EXPECT_EQ(mark, 0);
    // ▶X= is of the other class: nothing changes.
    ASSERT_TRUE(calc->type("F3 F5 F6 F1"));
    EXPECT_EQ(header_of(1).type, GFUNC_TYPE_Y_GT);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    // SELECT takes the Graph bit off and puts it back.
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(header_of(1).flags & 0x80, 0);
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(header_of(1).flags & 0x80, 0x80);
    // TOOL, STYLE, thick.
    ASSERT_TRUE(calc->type("F4 F1 F2"));
    EXPECT_EQ(header_of(1).style, 3);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    // DELETE asks first: F6 keeps, F1 deletes.
    ASSERT_TRUE(calc->type("F2 F6"));
    EXPECT_EQ(gfunc_has_text(1), 1);
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(gfunc_has_text(1), 0);
}

TEST_F(GraphList, ExitPutsTheFunctionBack) {
    ASSERT_TRUE(calc->type("XTT X2 EXE UP"));
    const std::vector<uint8_t> before = text_of(1);
    ASSERT_TRUE(calc->type("F3 F5 F2 EXIT EXIT EXIT"));  // Y>, broken
    ASSERT_TRUE(calc->type("3"));
    EXPECT_EQ(text_of(1), std::vector<uint8_t>{'3'}) << "the item follows the typing";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(text_of(1), before);
    EXPECT_EQ(header_of(1).type, GFUNC_TYPE_Y_GT);
    EXPECT_EQ(header_of(1).style, 5);
    // EXIT on a row that was empty leaves it empty.
    ASSERT_TRUE(calc->type("DOWN 4 EXIT"));
    EXPECT_EQ(gfunc_has_text(2), 0);
}

// A natural edit on a full main memory: the key whose text finds no room is undone and
// Memory ERROR shown, the edit going on after EXIT; EXIT then puts the function back.
TEST_F(GraphList, NaturalEditWithoutRoomUndoesTheKey) {
    ASSERT_TRUE(calc->type("XTT X2 EXE UP"));
    const std::vector<uint8_t> before = text_of(1);
    leave_main_memory_free(0);
    ASSERT_TRUE(calc->type("RIGHT"));
    std::vector<uint8_t> typed = before;
    bool refused = false;
    for (int i = 0; i < 8 && !refused; ++i) {
        ASSERT_TRUE(calc->type("2"));
        refused = popup_stack.level >= 0;
        if (!refused) typed = text_of(1);
    }
    ASSERT_TRUE(refused) << "a text growing by eight digits found room";
    calc->save_png(test_output_path("graph_list_natural_edit_no_room.png"));
    EXPECT_NE(typed, before);
    EXPECT_EQ(text_of(1), typed);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(popup_stack.level, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(text_of(1), before);
}

// Clearing the row while editing deletes the function but keeps its line style, so that the
// text typed next is stored with the style the row had.
TEST_F(GraphList, ClearingTheRowWhileEditingKeepsItsLineStyle) {
    ASSERT_TRUE(calc->type("XTT X2 EXE UP"));
    ASSERT_TRUE(calc->type("F4 F1 F2 EXIT EXIT EXIT"));  // TOOL, STYLE, thick
    ASSERT_EQ(header_of(1).style, 3);
    ASSERT_TRUE(calc->type("LEFT AC"));
    EXPECT_EQ(gfunc_has_text(1), 0) << "the item follows the typing";
    EXPECT_EQ(header_of(1).style, 3);
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_EQ(text_of(1), std::vector<uint8_t>{'5'});
    EXPECT_EQ(header_of(1).style, 3);
    EXPECT_EQ(header_of(1).flags, 0xA0);
}

TEST_F(GraphList, DefaultTypeDecidesTheTypeOfANewFunction) {
    ASSERT_TRUE(calc->type("F3 F2"));  // TYPE r=
    EXPECT_EQ(system_state.func_type, 1);
    ASSERT_TRUE(calc->type("XTT EXE"));
    EXPECT_EQ(header_of(1).type, GFUNC_TYPE_R);
    EXPECT_EQ(text_of(1), std::vector<uint8_t>{0xCE}) << "X,θ,T gives θ";
}

// Storing one part of a parametric function keeps or drops the other part (join flag), and
// refuses a text that would not fit beside it.
TEST_F(GraphList, ParametricPartsAreJoinedAroundTheSeparator) {
    system_state.func_type = 2;  // Param: empty functions are parametric
    const uint8_t xt[] = {'T', 0};
    const uint8_t yt[] = {'2', 'T', 0};
    const uint8_t other[] = {'5', 0};
    ASSERT_EQ(gfunc_store_text(kGraphAppProfile, xt, 3, 0, 0, 1), 0);
    ASSERT_EQ(gfunc_store_text(kGraphAppProfile, yt, 3, 1, 0, 1), 0);
    EXPECT_EQ(text_of(3), (std::vector<uint8_t>{'T', 0xF6, '2', 'T'}));
    EXPECT_EQ(header_of(3).type, GFUNC_TYPE_PARAM);
    ASSERT_EQ(gfunc_store_text(kGraphAppProfile, other, 3, 0, 0, 1), 0);
    EXPECT_EQ(text_of(3), (std::vector<uint8_t>{'5', 0xF6, '2', 'T'})) << "Xt replaced";
    ASSERT_EQ(gfunc_store_text(kGraphAppProfile, other, 3, 1, 0, 0), 0);
    EXPECT_EQ(text_of(3), (std::vector<uint8_t>{'5'})) << "without join only Xt stays";
    std::vector<uint8_t> long_text(254, '1');
    long_text.push_back(0);
    EXPECT_EQ(gfunc_store_text(kGraphAppProfile, long_text.data(), 3, 1, 0, 1), 4)
        << "254 + 1 + 1 bytes";
    EXPECT_EQ(text_of(3), (std::vector<uint8_t>{'5'}));
    // Deleting the Yt row of a function whose Xt part is set empties only the Yt part.
    ASSERT_EQ(gfunc_store_text(kGraphAppProfile, yt, 3, 1, 0, 1), 0);
    GfuncListCursor cursor{3, 1, 0, 24};
    EXPECT_EQ(gfunc_delete_cursor(kGraphAppProfile, cursor), 0);
    EXPECT_EQ(text_of(3), (std::vector<uint8_t>{'5'}));
    system_state.func_type = 0;
}

TEST(GraphListLinear, TypingInLinearInput) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
    ASSERT_TRUE(calc->type("XTT X2 + 1 EXE"));
    EXPECT_EQ(text_of(1), (std::vector<uint8_t>{0x90, 0x8B, 0x89, '1'}));
    EXPECT_EQ(header_of(1).flags, 0xA0);
    // RIGHT opens the existing text; DEL at its start removes X.
    ASSERT_TRUE(calc->type("UP RIGHT DEL EXE"));
    EXPECT_EQ(text_of(1), (std::vector<uint8_t>{0x8B, 0x89, '1'}));
    calc->save_png(test_output_path("graph_list_linear.png"));
}

// After a stored EXE in linear input the cursor goes down one row, except on Y20, the last row.
TEST(GraphListLinear, ExeMovesDownExceptFromTheLastFunction) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
    const struct {
        const char* keys;
        std::vector<uint8_t> y19;
        std::vector<uint8_t> y20;
    } steps[] = {
        {"UP 1 EXE 2 EXE", {}, {'2'}},     // UP from Y1 wraps to Y20, which keeps the cursor
        {"UP 3 EXE 4 EXE", {'3'}, {'4'}},  // from Y19 down to Y20
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(calc->type(step.keys));
        EXPECT_EQ(text_of(19), step.y19) << step.keys;
        EXPECT_EQ(text_of(20), step.y20) << step.keys;
    }
    EXPECT_EQ(text_of(1), std::vector<uint8_t>{});
    calc->save_png(test_output_path("graph_list_linear_last_row.png"));
}

TEST(TableList, StoringFromTableSelectsForBoth) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("DOWN RIGHT RIGHT EXE"));  // Table, index 6
    ASSERT_EQ(launcher_app_index(), 6);
    ASSERT_TRUE(calc->type("XTT X2 EXE"));
    EXPECT_EQ(header_of(1).flags, 0xA0);
    ASSERT_TRUE(calc->type("UP F1"));  // SELECT in Table toggles the table bit
    EXPECT_EQ(header_of(1).flags, 0x80);
    calc->save_png(test_output_path("table_list.png"));
}

}  // namespace

namespace {

// The whole road in the application: Y1 = X^2, DRAW, TRACE from the SHIFT menu, one step right.
// The readouts stand in the band of the function-key bar on the shown display (the bar of the
// screen's empty menu must not wipe them), and the status bar shows the prompt.
TEST_F(GraphList, TraceFromTheListShowsItsReadoutsOnTheDisplay) {
    ASSERT_TRUE(calc->type("XTT X2 EXE F6 SHIFT F1 RIGHT"));
    calc->save_png(test_output_path("graph_list_trace.png"));
    int ink_left = 0;
    int ink_right = 0;
    for (int32_t y = 192; y < 216; ++y) {
        for (int32_t x = 0; x < 384; ++x) {
            if (calc->pixel(x, y) != RGB565_BLACK) continue;
            (x < 192 ? ink_left : ink_right) += 1;
        }
    }
    EXPECT_GT(ink_left, 30) << "X=0.1";
    EXPECT_GT(ink_right, 30) << "Y=0.01";
    // The status bar carries the prompt "[EXE]:Show coordinates" after the battery.
    int prompt = 0;
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 30; x < 250; ++x) prompt += calc->pixel(x, y) == RGB565_BLACK ? 1 : 0;
    }
    EXPECT_GT(prompt, 100);
}

// Keys typed faster than the calculator works: three RIGHTs arrive together while trace is
// still working on the first (each step evaluates Y1, whose break polls used to empty the key
// queue). Every one must move the cursor: the screen ends as after three RIGHTs typed one at a
// time.
// The list's editing cursor blinks on no graph screen: the window's cursor painter would draw it
// over the graph at its old place.
TEST_F(GraphList, NoTextCursorOnTheGraphScreenOrInTrace) {
    ASSERT_TRUE(calc->type("XTT X2 EXE"));
    EXPECT_EQ(lcd_cursor.visible.load(), 0);  // the edit's cursor went with the edit
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(lcd_cursor.visible.load(), 0);
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));
    EXPECT_EQ(lcd_cursor.visible.load(), 0);
}

TEST_F(GraphList, TraceTakesEveryKeyTypedAhead) {
    using Pixels = std::vector<uint16_t>;
    const auto shown = [this] {
        Pixels p;
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) p.push_back(calc->pixel(x, y));
        }
        return p;
    };
    const char* const road = "XTT X2 EXE F6 SHIFT F1";
    ASSERT_TRUE(calc->type(road));
    ASSERT_TRUE(calc->type("RIGHT RIGHT"));
    const Pixels two = shown();
    ASSERT_TRUE(calc->type("RIGHT"));
    const Pixels three = shown();
    ASSERT_NE(two, three);

    calc.reset();
    start(false);
    ASSERT_TRUE(calc->type(road));
    const auto right = key_position_by_name("RIGHT");
    ASSERT_TRUE(right.has_value());
    // Two straight into the queue, the third behind them; then wait until all are worked off.
    ASSERT_EQ(key_queue_host_put(right->column, right->row, 0), 1);
    ASSERT_EQ(key_queue_host_put(right->column, right->row, 0), 1);
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("graph_list_trace_typed_ahead.png"));
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_TRUE(shown() == three) << "a RIGHT typed ahead was lost";
}

// BUILT-IN: a template text becomes function n, a Y= function selected for Graph, whatever the
// row held before.
TEST(GraphListBuiltIn, TemplateBecomesASelectedYFunction) {
    reset_calculator_state();
    const std::vector<uint8_t> old_text = tokens("T");
    ASSERT_EQ(gfunc_expr_write(old_text.data(), 3), 0);
    ASSERT_EQ(gfunc_type_write(3, GFUNC_TYPE_PARAM), 0);
    const std::vector<uint8_t> text = tokens("x^2-1");
    ASSERT_EQ(gfunc_builtin_store(text.data(), 3), 0);
    EXPECT_EQ(gfunc_type_read(3), GFUNC_TYPE_Y);
    EXPECT_NE(gfunc_flag_test(3, GFUNC_SELECT_GRAPH), 0);
    uint8_t stored[GFUNC_TEXT_MAX] = {};
    ASSERT_EQ(gfunc_expr_copy(3, stored), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored), reinterpret_cast<const char*>(text.data()));
    reset_calculator_state();
}

}  // namespace

// ---- Editing keys of the function list -----------------------------------------------------

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

bool command(HeadlessCalculator& calc, int16_t code) {
    EXPECT_TRUE(host_put_code(code));
    return calc.wait_idle();
}

std::string clip_text() {
    const uint8_t* text = item_clip_text();
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// EXE in natural display makes the implied product of an operand and the fraction behind it
// explicit (2 followed by 1/3 is 2(1/3), not 21/3): the operand and the fraction no longer stand
// side by side, and the fraction stays whole.
TEST_F(GraphList, ExeMakesTheImpliedProductExplicit) {
    ASSERT_TRUE(calc->type("FRAC 1 DOWN 3 EXE"));
    const std::vector<uint8_t> fraction = text_of(1);
    ASSERT_EQ(fraction.front(), 0xBB) << "a fraction template";
    std::vector<uint8_t> typed = {'2'};
    typed.insert(typed.end(), fraction.begin(), fraction.end());
    typed.push_back(0);
    ASSERT_EQ(gfunc_expr_write(typed.data(), 2), 0);
    ASSERT_TRUE(calc->type("LEFT EXE"));
    const std::vector<uint8_t> stored = text_of(2);
    ASSERT_GE(stored.size(), fraction.size() + 2);
    EXPECT_EQ(stored[0], '2');
    EXPECT_TRUE(stored[1] == '(' || stored[1] == 0xA9) << ::testing::PrintToString(stored);
    EXPECT_TRUE(std::search(stored.begin(), stored.end(), fraction.begin(), fraction.end()) !=
                stored.end());
}

// EXE in natural display stores the natural form: a function held in the linear form (typed in
// linear input) comes out as the same keys typed in natural display give it; in 1÷2X the
// implied product stays in the divisor.
TEST_F(GraphList, ExeStoresTheNaturalForm) {
    struct Case {
        const char* natural_keys;
        std::vector<uint8_t> linear;
    };
    const Case cases[] = {
        {"XTT ^ 2", {0x90, 0xA8, '2'}},
        {"1 / 2 XTT", {'1', 0xB9, '2', 0x90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.natural_keys);
        ASSERT_TRUE(calc->type(std::string(c.natural_keys) + " EXE UP"));
        const std::vector<uint8_t> natural = text_of(1);
        ASSERT_NE(natural, c.linear) << "the two forms differ";
        std::vector<uint8_t> linear = c.linear;
        linear.push_back(0);
        ASSERT_EQ(gfunc_expr_write(linear.data(), 1), 0);
        // LEFT opens the row's text, EXE stores it.
        ASSERT_TRUE(calc->type("LEFT EXE UP"));
        EXPECT_EQ(text_of(1), natural);
        ASSERT_TRUE(calc->type("F2 F1"));  // delete it for the next case
    }
}

// SHIFT with the fraction key gives the mixed-fraction template.
TEST_F(GraphList, MixedFractionKeyInsertsItsTemplate) {
    ASSERT_TRUE(calc->type("XTT + SHIFT FRAC 1 RIGHT 2 RIGHT 3 EXE"));
    const std::vector<uint8_t> text = text_of(1);
    bool found = false;
    for (size_t i = 0; i + 1 < text.size(); ++i) found |= text[i] == 0x7F && text[i + 1] == 0x5F;
    EXPECT_TRUE(found) << ::testing::PrintToString(text);
    calc->save_png(test_output_path("graph_list_mixed_fraction.png"));
}

// The CLIP menu is on while a row is edited: a selection is copied to the clipboard.
TEST_F(GraphList, ClipCopiesFromTheEditedRow) {
    ASSERT_TRUE(calc->type("1 2 3 SHIFT 8 LEFT LEFT F1"));
    EXPECT_EQ(clip_text().size(), 2u) << ::testing::PrintToString(clip_text());
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(text_of(1), bytes({'1', '2', '3'}));
}

class GraphListLinearEdit : public GraphList {
  protected:
    void SetUp() override { start(true); }
};

// In linear input PASTE puts the clipboard in at the cursor, and EXE completes the brackets.
TEST_F(GraphListLinearEdit, PasteAndBracketsOnExe) {
    const uint8_t clip[] = {0x90, 0x89, '1', 0};
    ASSERT_EQ(item_clip_store(clip, sizeof clip, CLIP_FORM_LINEAR), 0);
    ASSERT_TRUE(calc->type("2 * SHIFT 9 EXE"));
    EXPECT_EQ(text_of(1), bytes({'2', 0xA9, 0x90, 0x89, '1'}));
    ASSERT_TRUE(calc->type("1 / 2 XTT EXE"));
    EXPECT_EQ(text_of(2), bytes({'1', 0xB9, '(', '2', 0x90, ')'}));
}

// The function-memory commands in linear input: the row's text stored in f-memory 1, then
// recalled into another row.
TEST_F(GraphListLinearEdit, FunctionMemoryStoreAndRecall) {
    ASSERT_TRUE(calc->type("XTT + 3"));
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("1 EXE EXIT"));
    ASSERT_NE(item_fmem_text(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_fmem_text(1))), std::string("\x90\x89"
                                                                                         "3"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(text_of(1), bytes({0x90, 0x89, '3'}));
    ASSERT_TRUE(calc->type("2"));
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_RECALL));
    ASSERT_TRUE(calc->type("1 EXE EXE"));
    EXPECT_EQ(text_of(2), bytes({'2', 0x90, 0x89, '3'}));
}

// MODIFY from the list refuses the two dual screens that show two graph sides (Graph+Graph and
// Graph to Table) with Invalid Setting; with Table+Graph or Off the MODIFY screen opens (its own
// key mask stands while it waits).
TEST_F(GraphList, ModifyRefusesTheDualScreensOfTwoGraphSides) {
    ASSERT_TRUE(calc->type("ALPHA XTT XTT + ALPHA LOG EXE"));  // Y1 = AX+B
    ASSERT_EQ(text_of(1), std::vector<uint8_t>({'A', 0x90, 0x89, 'B'}));
    const KeyMask list_mask = key_mask;
    const struct {
        uint8_t dual;
        bool opens;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dual));
        system_state.graph_dual_screen = c.dual;
        ASSERT_TRUE(calc->type("F5"));  // MODIFY
        calc->save_png(
            test_output_path("graph_list_modify_dual_" + std::to_string(c.dual) + ".png"));
        if (c.opens) {
            EXPECT_EQ(key_mask, 0xE6);
            EXPECT_EQ(graph_grpmode_read(), 7);
            ASSERT_TRUE(calc->type("EXIT EXIT"));  // MODIFY, then the graph screen
        } else {
            EXPECT_NE(key_mask, 0xE6);
            ASSERT_TRUE(calc->type("EXIT"));  // the box
        }
        EXPECT_EQ(key_mask, list_mask);
    }
}

// MODIFY's OPTN COPY opens the function list over the graph: EXE on a function drawn in Graph is
// refused ("Expression in use"), EXE on another copies the graph's text there and MODIFY ends.
// The list follows the input form (natural display, linear input).
void modify_copies_the_graph(HeadlessCalculator& calc, const std::string& form) {
    system_state.graph_dual_screen = 3;
    ASSERT_TRUE(calc.type("ALPHA XTT XTT + ALPHA LOG EXE"));  // Y1 = AX+B
    ASSERT_TRUE(calc.type("F5 OPTN F1"));
    calc.save_png(test_output_path("graph_list_modify_copy_list_" + form + ".png"));
    EXPECT_EQ(key_mask, 231);
    ASSERT_TRUE(calc.type("EXE"));  // Y1: drawn, refused
    calc.save_png(test_output_path("graph_list_modify_copy_in_use_" + form + ".png"));
    ASSERT_TRUE(calc.type("EXIT"));
    EXPECT_TRUE(text_of(2).empty());
    ASSERT_TRUE(calc.type("F5 OPTN F1 DOWN EXE"));
    EXPECT_EQ(text_of(2), std::vector<uint8_t>({'A', 0x90, 0x89, 'B'}));
    EXPECT_EQ(header_of(2).type, GFUNC_TYPE_Y);
    EXPECT_EQ(header_of(2).flags & GFUNC_SELECT_GRAPH, 0);
    calc.save_png(test_output_path("graph_list_modify_copied_" + form + ".png"));
}

TEST_F(GraphList, ModifyCopiesTheGraphIntoAnotherFunction) {
    modify_copies_the_graph(*calc, "natural");
}

TEST_F(GraphListLinearEdit, ModifyCopiesTheGraphIntoAnotherFunction) {
    modify_copies_the_graph(*calc, "linear");
}

// The list's menu families: OPTN 16 and CLIP in natural display, OPTN 2 in linear input; the
// SHIFT family offers G<->T (6) only after a graph was drawn and kept.
TEST_F(GraphList, MenuFamiliesFollowTheFormAndTheDrawnGraph) {
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), 16);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_VARS), 2);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 2);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 2);
    ASSERT_TRUE(calc->type("XTT X2 EXE F6 EXIT"));
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 6);
    // An edit discards the drawn graph: G<->T is gone again.
    ASSERT_TRUE(calc->type("UP F1"));
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 2);
}

TEST_F(GraphListLinearEdit, LinearListTakesTheOptnFamilyOfLinearInput) {
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), 2);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_VARS), 2);
}

// In the examination variant that forbids inequalities, TYPE and CONVERT refuse every
// inequality with the examination box; Y= stays allowed.
TEST_F(GraphList, ExaminationModeRefusesInequalityTypes) {
    ASSERT_TRUE(calc->type("XTT X2 EXE UP"));
    exam_state.store(1);
    exam_variant.store(3);
    struct Case {
        const char* keys;
        const char* name;
    };
    const Case cases[] = {
        {"F3 F6 F1", "type_y_greater"},     // TYPE, page 2, Y>
        {"F3 F6 F6 F4", "type_x_less_eq"},  // TYPE, page 3, X<=
        {"F3 F5 F2", "convert_y_greater"},  // TYPE, CONVERT, ▶Y>
        {"F3 F5 F5", "convert_y_less_eq"},  // TYPE, CONVERT, ▶Y<=
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_GE(popup_stack.level, 0) << "the examination box";
        calc->save_png(test_output_path(std::string("graph_list_exam_") + c.name + ".png"));
        ASSERT_TRUE(calc->type("EXIT EXIT EXIT EXIT"));
        EXPECT_EQ(system_state.func_type, 0);
        EXPECT_EQ(header_of(1).type, GFUNC_TYPE_Y);
    }
    // ▶Y= is no inequality: allowed (the function is a Y= already, so it stays one).
    ASSERT_TRUE(calc->type("F3 F5 F1"));
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(header_of(1).type, GFUNC_TYPE_Y);
    exam_state.store(0);
    exam_variant.store(0);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT F3 F6 F1"));
    EXPECT_EQ(system_state.func_type, 4) << "outside the examination Y> is a type again";
}

// CLIP on the list (no edit running) selects the cursor row; COPY puts its text on the
// clipboard and leaves the function and the list as they were.
TEST_F(GraphList, ClipOnTheListCopiesTheCursorRow) {
    ASSERT_TRUE(calc->type("XTT + 3 EXE UP"));
    ASSERT_TRUE(calc->type("SHIFT 8"));
    EXPECT_EQ(system_state.shift_state, 2);
    calc->save_png(test_output_path("graph_list_clip_menu.png"));
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(clip_text(), std::string("\x90\x89"
                                       "3"));
    EXPECT_EQ(system_state.shift_state, 0);
    EXPECT_EQ(text_of(1), bytes({0x90, 0x89, '3'})) << "COPY keeps the function";
    EXPECT_EQ(reversed_bands(), std::vector<int>{1});
}

// The mixed-fraction key on the list starts an edit of the cursor row with its template.
TEST_F(GraphList, MixedFractionKeyOnTheListStartsAnEdit) {
    ASSERT_TRUE(calc->type("SHIFT FRAC 1 RIGHT 2 RIGHT 3 EXE"));
    const std::vector<uint8_t> text = text_of(1);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[0], 0x7F);
    EXPECT_EQ(text[1], 0x5F);
    calc->save_png(test_output_path("graph_list_mixed_fraction_from_list.png"));
}

// The function-memory list of linear input opened from the list (no edit running): its third
// key starts an edit of the cursor row with the memory token.
TEST_F(GraphListLinearEdit, FunctionMemoryListStartsAnEdit) {
    ASSERT_TRUE(calc->type("XTT + 3"));
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("1 EXE EXIT EXE"));
    ASSERT_NE(item_fmem_text(1), nullptr);
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_LIST));
    calc->save_png(test_output_path("graph_list_linear_fmem_list.png"));
    ASSERT_TRUE(calc->type("F3 1 EXE"));
    EXPECT_EQ(text_of(2), bytes({0xF9, 0x1B, '1'}));
}

// A SHIFT menu opened during G-SOLVE keeps its bar: after RIGHT has moved to the next root the
// ZOOM menu's labels stand over the readouts as they did when it opened (its F1 is still BOX).
TEST_F(GraphList, ShiftMenuKeepsItsBarWhileSolving) {
    ASSERT_TRUE(calc->type("XTT X2 - 4 EXE F6 SHIFT F5 F1"));  // Y1=X²-4 drawn, ROOT
    ASSERT_TRUE(calc->type("SHIFT F2"));                       // the ZOOM menu
    const std::vector<uint16_t> opened = bar_pixels();
    calc->save_png(test_output_path("graph_list_solve_zoom_menu.png"));
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(bar_pixels(), opened);
}

// The prompt message on the status bar.
uint32_t status_prompt() {
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    return style[1];
}

// INTSECT over three drawn graphs asks for the first and the second graph, each prompt written
// on the status bar; EXE on the first graph again while the second is asked for moves the offer
// on instead of taking it twice. Y1 = X and Y2 = -X cross at the origin; Y3 = X-1 never meets Y1.
TEST_F(GraphList, IntersectionAsksForTwoDifferentGraphs) {
    // Black pixels of the status bar's text after the battery, and of the readout line.
    const auto ink = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y) {
            for (int32_t x = x1; x < x2; ++x) n += calc->pixel(x, y) == RGB565_BLACK ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(calc->type("XTT EXE NEG XTT EXE XTT - 1 EXE F6"));
    ASSERT_TRUE(calc->type("SHIFT F5 F5"));  // G-Solv, INTSECT
    calc->save_png(test_output_path("graph_list_intsect_first.png"));
    EXPECT_EQ(status_prompt(), 1928u);  // "Select first graph"
    const int first_prompt = ink(30, 0, 250, 22);
    EXPECT_GT(first_prompt, 100);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(status_prompt(), 1929u);  // "Select second graph"
    calc->save_png(test_output_path("graph_list_intsect_second_asked.png"));
    const int second_prompt = ink(30, 0, 250, 22);
    EXPECT_GT(second_prompt, first_prompt) << "the longer prompt is written";
    ASSERT_TRUE(calc->type("UP EXE"));  // Y1 again: the offer moves on to Y2
    EXPECT_EQ(status_prompt(), 1929u);
    EXPECT_EQ(ink(30, 0, 250, 22), second_prompt);
    calc->save_png(test_output_path("graph_list_intsect_second.png"));
    ASSERT_TRUE(calc->type("EXE"));
    calc->save_png(test_output_path("graph_list_intsect_found.png"));
    EXPECT_NE(status_prompt(), 1929u);
    // The intersection of Y1 and Y2: "X=0" and "Y=0" on the readout line.
    EXPECT_GT(ink(0, 192, 192, 216), 30);
    EXPECT_GT(ink(192, 192, 384, 216), 30);
}

}  // namespace

namespace {

// Linear input: deleting a parametric function whose slot type is Y= makes it one line; the
// cursor goes to that line and the page keeps its place (it starts at Yt2 here).
TEST_F(GraphListLinearEdit, DeleteKeepsThePage) {
    ASSERT_TRUE(calc->type("F3 F3"));
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE 7 EXE 8 EXE"));
    ASSERT_TRUE(calc->type("F3 F1"));
    // From Y5 up to Yt2 (the page scrolls with the cursor), then down to Yt3 on the third row.
    ASSERT_TRUE(calc->type("UP UP UP UP UP DOWN DOWN"));
    calc->save_png(test_output_path("graph_list_linear_delete_before.png"));
    ASSERT_EQ(reversed_bands(), std::vector<int>{3});
    // The TYPE menu is still shown: EXIT, then DELETE and its Yes.
    ASSERT_TRUE(calc->type("EXIT F2 F1"));
    EXPECT_EQ(gfunc_has_text(3), 0);
    // Y3 is the second row; Yt2 is still the first.
    EXPECT_EQ(reversed_bands(), std::vector<int>{2});
}

}  // namespace
