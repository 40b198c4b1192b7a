// Programs that draw the recursion graphs and show the recursion table, run from the Program
// application through the headless calculator: the graph screen shows the table's points and
// the web at the program's end or at Disps, DispR-Tbl shows the table with its keys. The formulas
// are an+1 = an + 10 and bn+1 = 2bn from a0 = 0 and b0 = 1 over n = 0..5, so the terms are
// an = 10n and bn = 2^n. PNGs go to the build folder for review.
#include <gtest/gtest.h>

#include <string>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/graph/graph_funcs.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"

namespace {

// Ten columns a unit of n from 0; half a unit a row from -10: the point (n, y) is the display
// pixel (3 + 10n, 193 - 2y).
constexpr const char* TERMS_WINDOW = "ViewWindow 0,37.8,1,-10,83,1\n";

class ProgRecurScreen : public ProgramAFixture {
  protected:
    ProgRecurScreen() : ProgramAFixture("qel_prog_recur_") {}
    void SetUp() override {
        ProgramAFixture::SetUp();
        system_state.recursion_type = 1;  // an+1 = f(an)
        system_state.sigma_display = 1;   // no sum columns
        store_formula(1, "an +10");
        store_formula(2, "2bn ");
    }
    static void store_formula(int n, const char* text) {
        const std::string t = program_tokens(text);
        ASSERT_EQ(recur_formula_write(n, reinterpret_cast<const uint8_t*>(t.c_str())), 0);
    }
    void run(const std::string& body) {
        ASSERT_TRUE(store_program("A", "1->b0\n" + body));
        ASSERT_TRUE(calc->type("F1"));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_recur_" + name + ".png"));
    }
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(code));
    }
};

// DrawR-Plt marks the points (n, an) in blue and (n, bn) in red; DrawR-Con joins them. At Disps
// the graph shows and EXE goes on with the program.
TEST_F(ProgRecurScreen, TermsShowAtADisplayWait) {
    struct Case {
        const char* command;
        bool joined;
    };
    for (const Case& c : {Case{"DrawR-Con", true}, Case{"DrawR-Plt", false}}) {
        run(std::string("0->A\nDispR-Tbl\n") + TERMS_WINDOW + c.command + "Disps1->A");
        shot(std::string("terms_") + (c.joined ? "con" : "plt"));
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(count(3 + 10 * n, 193 - 20 * n, 3 + 10 * n, 193 - 20 * n, COLOR_BLUE), 1)
                << c.command << " an at " << n;
            const int b = 1 << n;
            EXPECT_EQ(count(3 + 10 * n, 193 - 2 * b, 3 + 10 * n, 193 - 2 * b, COLOR_RED), 1)
                << c.command << " bn at " << n;
        }
        // The middle of (2, 20)-(3, 30).
        EXPECT_EQ(count(28, 143, 28, 143, COLOR_BLUE), c.joined ? 1 : 0) << c.command;
        EXPECT_EQ(variable('A'), 0);
        ASSERT_TRUE(calc->type("EXE"));
        EXPECT_EQ(variable('A'), 1) << c.command;
        ASSERT_TRUE(calc->type("EXIT"));  // the program's text screen, then the list
    }
}

// DrawWeb an+1 at the end of the program: 30 magenta segments from (0, 0) between the curve
// Y = X + 1 and the line Y = X; one unit is ten columns and five rows, (0, 0) is display (3, 188)
// above the function-key bar, so the web climbs to (153, 113) at (15, 15).
TEST_F(ProgRecurScreen, WebShowsAtTheEnd) {
    store_formula(1, "an +1");
    run("ViewWindow 0,37.8,1,-5,32.2,1\n0->anStart\nDrawWeb an+1");
    shot("web");
    // The vertical segment at n = k goes from (k, k) up to (k, k + 1), the horizontal one at
    // y = k + 1 from (k, k + 1) across to (k + 1, k + 1).
    for (int k = 0; k <= 14; ++k) {
        EXPECT_EQ(count(3 + 10 * k, 184 - 5 * k, 3 + 10 * k, 187 - 5 * k, COLOR_MAGENTA), 4) << k;
        EXPECT_EQ(count(8 + 10 * k, 183 - 5 * k, 8 + 10 * k, 183 - 5 * k, COLOR_MAGENTA), 1) << k;
    }
    EXPECT_EQ(count(153, 109, 153, 112, COLOR_MAGENTA), 0);  // no 31st segment
    ASSERT_TRUE(calc->type("EXIT"));
    shot("web_exit");
    EXPECT_EQ(count(3, 27, 383, 213, COLOR_MAGENTA), 0);
}

// DispR-Tbl at the end shows the table of n, an and bn with its keys; EXIT goes back to the
// program's text screen. With the sums shown, their columns stand beside the terms.
TEST_F(ProgRecurScreen, RecursionTableShowsAtTheEnd) {
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    run("DispR-Tbl");
    shot("table");
    // Three columns of cells (n, an, bn): the fourth column's place stays white.
    const int first_three = headless_count(*calc, 0, 48, 290, 150, white);
    EXPECT_LT(first_three, 291 * 103);
    EXPECT_EQ(headless_count(*calc, 300, 48, 383, 150, white), 84 * 103);
    ASSERT_TRUE(calc->type("EXIT"));
    shot("table_exit");
    ASSERT_TRUE(calc->type("EXIT"));  // the list

    system_state.sigma_display = 0;
    run("DispR-Tbl");
    shot("table_sums");
    EXPECT_LT(headless_count(*calc, 300, 48, 383, 150, white), 84 * 103);
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the text screen, then the list
}

// At Disps the table shows and EXE goes on with the program.
TEST_F(ProgRecurScreen, RecursionTableShowsAtADisplayWait) {
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    run("0->A\nDispR-TblDisps1->A");
    shot("table_disps");
    EXPECT_LT(headless_count(*calc, 0, 48, 290, 150, white), 291 * 103);
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// Trace on the terms at the end of the program walks the table's points: two steps right from
// n = 0 stand on (2, a2 = 20), DOWN moves to the next formula's point (2, b2 = 4).
TEST_F(ProgRecurScreen, TraceWalksTheTerms) {
    run(std::string("DispR-Tbl\n") + TERMS_WINDOW + "DrawR-Con");
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT RIGHT"));
    shot("trace");
    EXPECT_GT(count(20, 150, 26, 156, COLOR_MAGENTA), 0);  // the cursor at display (23, 153)
    ASSERT_TRUE(calc->type("DOWN"));
    shot("trace_down");
    EXPECT_EQ(count(20, 150, 26, 156, COLOR_MAGENTA), 0);
    EXPECT_GT(count(20, 182, 26, 188, COLOR_MAGENTA), 0);  // at display (23, 185)
}

}  // namespace
