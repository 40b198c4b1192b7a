// The graph screen driven by keys through the headless host (the fixture in
// graph_screen_fixture.h): the readout band and the readouts of terms, slopes and
// derivatives, with the texts of the line equations, prompts and titles.

#include "base/key_codes.h"
#include "engines/graph/screen/graph_screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/clip.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"

namespace {

// set up.
TEST_F(GraphScreen, ReadoutBandKeepsEightColoursPackedOrEveryColourPlain) {
    const uint16_t colours[] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F,
                                0xFFE0, 0xFFFF, 0x7BEF, 0x8410, 0xFBE0};
    // 0x7BEF has none of the three bits (15, 10, 4), 0x8410 all three, orange 0xFBE0 only red's.
    const uint16_t packed[] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F,
                               0xFFE0, 0xFFFF, 0x0000, 0xFFFF, 0xF800};
    const auto paint = [&] {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            disp_vram_put_raw(x, 200, colours[x % std::size(colours)]);
        }
    };
    for (const uint8_t background : {0, 3}) {
        system_state.background_picture = background;
        paint();
        static GraphReadoutBand band{};
        graph_band_save(band);
        disp_fill_content(COLOR_BLACK);
        graph_band_restore(band);
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const size_t i = static_cast<size_t>(x) % std::size(colours);
            EXPECT_EQ(disp_vram_get(x, 200), background != 0 ? colours[i] : packed[i])
                << int{background} << " " << x;
        }
    }
}

// The circle of the Circle commands, drawn straight into the planes of a built context.
TEST_F(GraphScreen, CircleThroughItsRadiusOrAPoint) {
    system_state.draw_type = 1;  // Plot: the circle is joined all the same
    ASSERT_EQ(build(), 0);
    const auto red_near = [](int32_t row, int32_t column) {
        int n = 0;
        for (int32_t r = row - 1; r <= row + 1; ++r) {
            for (int32_t c = column - 1; c <= column + 1; ++c) {
                n += shown_pixel(r, c) == COLOR_RED ? 1 : 0;
            }
        }
        return n;
    };
    const GraphView before = ctx.view;
    // Radius 2 about (0, 0): one dot is 1/30, so the circle passes 60 dots from the middle.
    ctx.view.ext_xmin = gnum_int(0);
    ctx.view.ext_ymin = gnum_int(0);
    ctx.view.ext_xmax = gnum_int(2);
    ASSERT_EQ(graph_circle_draw(ctx, 1, GRAPH_STYLE_NORMAL, COLOR_RED), 0);
    save_planes_for_review();
    for (const auto& [row, column] : {std::pair{96, 252}, {36, 192}, {96, 132}, {156, 192}}) {
        EXPECT_GT(red_near(row, column), 0) << row << "," << column;
    }
    // Joined: half-way between two sample angles the curve is there too (45 degrees).
    EXPECT_GT(red_near(96 - 42, 192 + 42), 0);
    EXPECT_EQ(red_near(96, 192), 0);
    // Context and setting as before.
    EXPECT_TRUE(gnum_eq(ctx.view.tmin, before.tmin));
    EXPECT_TRUE(gnum_eq(ctx.view.tpitch, before.tpitch));
    EXPECT_EQ(system_state.draw_type, 1);
    EXPECT_EQ(ctx.mode & GRAPH_MODE_PLOT, GRAPH_MODE_PLOT);
    // Through a point: centre (1, 0), the point (1.6, 0.8) at distance 1 (30 dots).
    graph_planes_clear();
    ctx.view.ext_xmin = gnum_int(1);
    ctx.view.ext_xmax = gnum_text("1.6");
    ctx.view.ext_ymax = gnum_text("0.8");
    ASSERT_EQ(graph_circle_draw(ctx, 0, GRAPH_STYLE_NORMAL, COLOR_RED), 0);
    EXPECT_GT(red_near(96, 222 + 30), 0);
    EXPECT_GT(red_near(96 - 30, 222), 0);
    EXPECT_EQ(red_near(96, 222 + 60), 0);
}

// The readouts of the other applications' kinds, drawn straight (no screen running).
TEST_F(GraphScreen, ReadoutsOfTermsAndSlopes) {
    disp_fill_content(COLOR_WHITE);  // the upper line lies over the graph area
    BcdNumber n = gnum_text("3");
    BcdNumber value = gnum_text("5");
    GraphReadout record{};
    record.px = &n;
    record.py = &value;
    record.command = 30210;
    const struct {
        uint8_t kind;
        const char* right;
    } terms[] = {{8, "a=5"},
                 {10, "c=5"},
                 {12,
                  "\xE5\x51"
                  "b=5"}};
    for (const auto& t : terms) {
        record.kind = t.kind;
        graph_coord_readout(0, record);
        EXPECT_TRUE(shows_text(0, 174, "n=3")) << int(t.kind);
        EXPECT_TRUE(shows_text(192, 174, t.right)) << int(t.kind);
    }
    // Kind 14: item 11 names the first term a and the second b, both with the subscript mark.
    record.kind = 14;
    record.d1 = gnum_text("4");
    const int32_t item = 11;
    std::memcpy(record.d3.bytes, &item, sizeof item);
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 150, "n=4"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE5\x51"
                           "a=3"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE5\x51"
                           "b=5"));
    // Kind 4: the slope above the point.
    record.kind = 4;
    record.deriv = 1;
    record.d1 = gnum_text("-2");
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(192, 150,
                           "m=\x87"
                           "2"));
    EXPECT_TRUE(shows_text(0, 174, "X=3"));
    // Kind 6: the point (0, -2) as r = 2 and θ = 270 degrees (a negative angle turned once).
    system_state.angle_unit = 0;
    n = gnum_text("0");
    value = gnum_text("-2");
    record.kind = 6;
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 174, "r=2"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE6\x47="
                           "270"));
    // The origin has no argument: θ reads as the angle constant 0, not as an error.
    value = gnum_text("0");
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 174, "r=0"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE6\x47="
                           "0"));
}

// Where the derivatives stand: dY/dX at the left of the upper line for ROOT, MAX and MIN, at
// the right elsewhere; a parametric graph with derivatives shows T, dY/dX, dX/dT and dY/dT and
// neither X nor Y.
TEST_F(GraphScreen, DerivativeReadoutsByCommandAndKind) {
    BcdNumber x = gnum_text("1");
    BcdNumber y = gnum_text("4");
    BcdNumber t = gnum_text("3");
    GraphReadout record{};
    record.px = &x;
    record.py = &y;
    record.pt = &t;
    record.deriv = 1;
    record.d1 = gnum_text("3");
    record.d2 = gnum_text("2");
    record.d3 = gnum_text("6");
    const struct {
        uint8_t kind;
        int32_t command;
        int32_t x, row;
        const char* text;
        bool shown;
    } cases[] = {
        {1, 30240, 0, 150, "dY/dX=3", true},    // ROOT
        {1, 30242, 0, 150, "dY/dX=3", true},    // MIN
        {1, 30210, 192, 150, "dY/dX=3", true},  // TRACE
        {1, 30210, 0, 150, "dY/dX=3", false},  {3, 30210, 0, 150, "dX/dT=2", true},
        {3, 30210, 192, 150, "dY/dT=6", true}, {3, 30210, 0, 174, "T=3", true},
        {3, 30210, 192, 174, "dY/dX=3", true}, {3, 30210, 0, 174, "X=1", false},
        {3, 30210, 192, 174, "Y=4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.command << " " << c.text);
        disp_fill_content(COLOR_WHITE);
        record.kind = c.kind;
        record.command = c.command;
        graph_coord_readout(0, record);
        EXPECT_EQ(shows_text(c.x, c.row, c.text), c.shown);
    }
}

// The pair readout of a graph against time names its axes "T=" with "Y=" or "X="; every other
// graph "X=" and "Y=".
TEST_F(GraphScreen, PairReadoutNamesTheTimeAxis) {
    const struct {
        uint8_t time_axis;
        const char *left, *right;
    } cases[] = {
        {0, "X=1", "Y=2"},
        {GRAPH_TIME_AXIS_Y, "T=1", "Y=2"},
        {GRAPH_TIME_AXIS_X, "T=1", "X=2"},
    };
    for (const auto& c : cases) {
        disp_fill_content(COLOR_WHITE);  // the pair is drawn over the band as it stands
        GraphContext time_ctx{};
        time_ctx.time_axis = c.time_axis;
        graph_coord_readout_axes(time_ctx, gnum_text("1"), gnum_text("2"));
        EXPECT_TRUE(shows_text(0, 174, c.left)) << c.left;
        EXPECT_TRUE(shows_text(192, 174, c.right)) << c.right;
    }
}

TEST(GraphReadoutTexts, LineEquationsPaddingAndBlanks) {
    reset_calculator_state();
    const struct {
        const char* slope;
        const char* intercept;
        const char* text;
    } lines[] = {
        {"-1", "-2", "Y=\x87X-2"}, {"0", "3", "Y=3"},       {nullptr, "2", "X=2"},
        {"2", "0", "Y=2X"},        {"1", "1.5", "Y=X+1.5"},
    };
    for (const auto& l : lines) {
        char text[96] = {};
        const BcdNumber slope = l.slope != nullptr ? gnum_text(l.slope) : gnum_error(3);
        graph_line_equation_text(slope, gnum_text(l.intercept), text);
        EXPECT_STREQ(text, l.text) << l.text;
    }
    uint8_t padded[16] = "AB";
    graph_pad_text(4, padded);
    EXPECT_STREQ(reinterpret_cast<char*>(padded), "AB  ");
    graph_pad_text(3, padded);  // already wider: unchanged
    EXPECT_STREQ(reinterpret_cast<char*>(padded), "AB  ");
    uint8_t wide[16] =
        "\xE6\x47"
        "A";  // θ counts as one character
    graph_pad_text(3, wide);
    EXPECT_STREQ(reinterpret_cast<char*>(wide),
                 "\xE6\x47"
                 "A ");
    uint8_t blanks[16] = "  12";
    const uint8_t* end = graph_text_strip_blanks(blanks);
    EXPECT_STREQ(reinterpret_cast<char*>(blanks), "12");
    EXPECT_EQ(end, blanks + 2);
}

// The bar over the readout band: drawn while a menu is opened over the screen's own (the base
// menu of its level), never for the base menu itself, whose labels the readouts cover.
TEST_F(GraphScreen, OnlyAMenuOverTheBaseMenuDrawsItsBar) {
    // A label picture of its own: every pixel set.
    uint8_t solid[FKEY_LABEL_BYTES];
    std::memset(solid, 0xFF, sizeof solid);
    fkey_set_user_label(1, solid);
    static const FkeyMenu kLabelled{{FkeyMenuItem{-1, FKEY_KIND_CONTROL, 348}}};
    const FkeyMenusKept kept(0, 1);
    fkey_register_menu(0, &kLabelled);
    fkey_register_menu(1, &kLabelled);
    fkey_open_level(0);
    const auto bar_ink = [] {
        int ink = 0;
        for (int32_t y = 168; y < 192; ++y) {
            for (int32_t x = 0; x < 384; ++x) ink += disp_get_pixel(y, x) != RGB565_WHITE ? 1 : 0;
        }
        return ink;
    };
    disp_fill_content(COLOR_WHITE);
    graph_fkey_bar_refresh();
    EXPECT_EQ(bar_ink(), 0) << "the base menu";
    fkey_push_menu(1);
    graph_fkey_bar_refresh();
    EXPECT_GT(bar_ink(), 0) << "a menu over it";
    fkey_close_level();
}

TEST(GraphTexts, PromptsAndTitlesOfCommands) {
    const struct {
        int alternate;
        int32_t command;
        int32_t message;
    } prompts[] = {{0, 30210, 1913}, {0, 30240, 1913}, {1, 30240, 2145}, {0, 302, 1926},
                   {1, 30262, 1927}, {2, 30101, 1929}, {0, 30265, 1959}, {0, 30001, 0}};
    for (const auto& p : prompts) {
        EXPECT_EQ(graph_command_prompt_message(p.alternate, p.command), p.message) << p.command;
    }
    EXPECT_STREQ(graph_command_title(30244), "INTSECT");
    EXPECT_STREQ(graph_command_title(357), "Normal");
    EXPECT_EQ(graph_command_title(30210), nullptr);
}

// SKETCH Tangent and Normal: the trace cursor chooses the point, EXE draws the line into the

}  // namespace
