// Trace over the statistical graphs that a program drew, through the headless calculator: SHIFT
// F1 on the graph screen of the display wait puts the cross cursor on the data, LEFT and RIGHT
// step through them, UP and DOWN change the graph. The expected cursor positions follow from the
// data and the view window alone: in the window -189..189 x -93..93 point (x, y) is display pixel
// (192 + x, 120 - y); a box plot of StatGraph s sits on plane row 45 s (display row 45 s + 24).
// The cursor is the 19 x 19 cross outlined in magenta, a colour the graphs here never use. PNGs
// go to the build folder for review.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/stat_conditions.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr const char* UNIT_WINDOW = "ViewWindow -189,189,1,-93,93,1\n";

class ProgDrawStatTrace : public ProgramAFixture {
  protected:
    ProgDrawStatTrace() : ProgramAFixture("qel_prog_drawstat_trace_") {}
    // Runs program A (its window given, so "Manual"); it waits on its graph screen.
    void run(const std::string& body) {
        system_state.keep_vwin = 1;
        ASSERT_TRUE(
            store_program("A", std::string(UNIT_WINDOW) + "0->A\n" + body + "\nDrawStatDisps1->A"));
        ASSERT_TRUE(calc->type("F1"));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_drawstat_trace_" + name + ".png"));
    }
    int magenta_in(int x1, int y1, int x2, int y2) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(COLOR_MAGENTA));
    }
    // The cursor's outline stands around display pixel (x, y), and nowhere else.
    void expect_cursor_at(int x, int y, const std::string& what) {
        const int around = magenta_in(x - 9, y - 9, x + 9, y + 9);
        EXPECT_GT(around, 20) << what << " at " << x << ", " << y;
        EXPECT_EQ(magenta_in(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1), around) << what;
    }
    // Ink of the readouts in the band of the function-key bar, left and right half.
    std::pair<int, int> readout_ink() const {
        const uint16_t black = disp_palette_color(COLOR_BLACK);
        return {headless_count(*calc, 0, 192, 191, 215, black),
                headless_count(*calc, 192, 192, 383, 215, black)};
    }
};

struct Step {
    const char* keys;
    int x;  // the point in window units
    int y;
};

// Scatter with frequencies 0, 0, 1, 1: the trace starts on the third point; RIGHT stops on the
// last, LEFT on the first point that is plotted. The readouts show both coordinates.
TEST_F(ProgDrawStatTrace, ScatterStepsThroughThePlottedPoints) {
    run("{-60,-20,20,60}->List 1\n{-30,-10,10,30}->List 2\n{0,0,1,1}->List 3\n"
        "S-Gph1 DrawOn,Scatter,List1,List2,List3,Dot");
    EXPECT_EQ(magenta_in(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1), 0);  // no cursor before TRACE
    const Step steps[] = {{"SHIFT F1", 20, 10},
                          {"RIGHT", 60, 30},
                          {"RIGHT", 60, 30},
                          {"LEFT", 20, 10},
                          {"LEFT", 20, 10}};
    for (const Step& s : steps) {
        ASSERT_TRUE(calc->type(s.keys));
        expect_cursor_at(192 + s.x, 120 - s.y, s.keys);
        const auto [left, right] = readout_ink();
        EXPECT_GT(left, 20) << "X=";
        EXPECT_GT(right, 20) << "Y=";
    }
    shot("scatter");
    // TRACE again leaves the cursor; EXE then goes on with the program.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_EQ(magenta_in(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1), 0);
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// DOWN goes to the next graph that is on (StatGraph2 is off), at the point nearest the x of the
// last one, and round from StatGraph3 to StatGraph1; UP goes back the other way.
TEST_F(ProgDrawStatTrace, UpAndDownChangeTheGraph) {
    run("{-80,-10,70}->List 1\n{40,50,60}->List 2\n{-70,0,75}->List 3\n{-40,-50,-60}->List 4\n"
        "S-Gph1 DrawOn,Scatter,List1,List2,1,Dot\nS-Gph2 DrawOff\n"
        "S-Gph3 DrawOn,Scatter,List3,List4,1,Dot");
    const Step steps[] = {{"SHIFT F1", -80, 40}, {"RIGHT", -10, 50}, {"DOWN", 0, -50},
                          {"RIGHT", 75, -60},    {"DOWN", 70, 60},   {"UP", 75, -60}};
    for (const Step& s : steps) {
        ASSERT_TRUE(calc->type(s.keys));
        expect_cursor_at(192 + s.x, 120 - s.y, s.keys);
    }
    shot("two_graphs");
}

// MedBox of -40, -10, 20, 50, 80 in StatGraph2 stops at minX, Q1 -25, Med 20, Q3 65 and maxX on
// row 90. ModBox in StatGraph1: minX -100, the outlier -99, the whisker end 0, Q1, Med, Q3, the
// whisker end 3, maxX 150 on row 45 (eight stops).
TEST_F(ProgDrawStatTrace, BoxPlotsStopAtTheirSummaryAndOutliers) {
    run("{-40,-10,20,50,80}->List 1\nS-Gph1 DrawOff\nS-Gph2 DrawOn,MedBox,List1,1");
    const int row2 = 90 + 24;
    const Step medbox[] = {{"SHIFT F1", -40, 0}, {"RIGHT", -25, 0}, {"RIGHT", 20, 0},
                           {"RIGHT", 65, 0},     {"RIGHT", 80, 0},  {"RIGHT", 80, 0}};
    for (const Step& s : medbox) {
        ASSERT_TRUE(calc->type(s.keys));
        expect_cursor_at(192 + s.x, row2, std::string("MedBox ") + s.keys);
    }
    shot("medbox");
    ASSERT_TRUE(calc->type("EXIT"));  // the trace and the screen end; the program goes on
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("EXIT"));

    run("{-100,-99,-99,-99,0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3,150}->List 1\n"
        "S-Gph1 DrawOn,MedBox,List1,1,1");
    const int row1 = 45 + 24;
    const Step modbox[] = {{"SHIFT F1", -100, 0}, {"RIGHT", -99, 0},
                           {"RIGHT", 0, 0},       {"RIGHT RIGHT RIGHT RIGHT", 3, 0},
                           {"RIGHT", 150, 0},     {"RIGHT", 150, 0}};
    for (const Step& s : modbox) {
        ASSERT_TRUE(calc->type(s.keys));
        expect_cursor_at(192 + s.x, row1, std::string("ModBox ") + s.keys);
    }
    shot("modbox");
}

// The curves: the cursor starts on the middle column (x 0) and moves three columns a press, on
// the model's value there: y = 2x + 1 of the data; the N-Dist of -20, -10, 0, 10, 20 (mean 0,
// σ √200) has its density far below a unit, so it runs along row y = 0.
TEST_F(ProgDrawStatTrace, CurvesMoveByThreeColumns) {
    struct Case {
        const char* name;
        const char* body;
        Step steps[3];
    };
    const Case cases[] = {
        {"linear",
         "{-20,-10,0,10,20}->List 1\n{-39,-19,1,21,41}->List 2\n"
         "S-Gph1 DrawOn,Linear,List1,List2,1",
         {{"SHIFT F1", 0, 1}, {"RIGHT RIGHT", 6, 13}, {"LEFT LEFT LEFT", -3, -5}}},
        {"ndist",
         "{-20,-10,0,10,20}->List 1\nS-Gph1 DrawOn,N-Dist,List1,1",
         {{"SHIFT F1", 0, 0}, {"RIGHT", 3, 0}, {"LEFT LEFT", -3, 0}}},
    };
    for (const Case& c : cases) {
        run(c.body);
        for (const Step& s : c.steps) {
            ASSERT_TRUE(calc->type(s.keys));
            expect_cursor_at(192 + s.x, 120 - s.y, std::string(c.name) + " " + s.keys);
        }
        shot(c.name);
        ASSERT_TRUE(calc->type("EXIT"));  // the trace and the screen end; the program goes on
        ASSERT_TRUE(calc->type("EXIT"));
        ASSERT_TRUE(calc->type("EXIT"));
    }
}

// Hist of -50, -45, -20, 10, 15, 18 (classes from -60, width 30, holding 2, 1, 3): the stops are
// the class mid-points at the class frequencies.
TEST_F(ProgDrawStatTrace, HistogramStopsAtTheClassMiddles) {
    CalcValue a{};
    CalcValue b{};
    value_from_text("-60", a);
    value_from_text("30", b);
    ASSERT_EQ(item_statgraph_cond_repair(value_real_part(a), value_real_part(b), 0), 0);
    run("{-50,-45,-20,10,15,18}->List 1\nS-Gph1 DrawOn,Hist,List1,1");
    const Step steps[] = {{"SHIFT F1", -45, 2}, {"RIGHT", -15, 1}, {"RIGHT", 15, 3}};
    for (const Step& s : steps) {
        ASSERT_TRUE(calc->type(s.keys));
        expect_cursor_at(192 + s.x, 120 - s.y, s.keys);
    }
    shot("hist");
}

// EXIT and QUIT end the trace and the screen with the key it came with: the program goes on.
// A Pie chart is traced sector by sector: the cursor stands 81 pixels from the centre (291, 102)
// at the middle of the sector (45° for the first of 1, 1, 2, 135° for the second, clockwise from
// the top); EXE goes on with the program.
TEST_F(ProgDrawStatTrace, LeavingTheTraceAndChartsWithoutIt) {
    run("{-60,60}->List 1\n{0,0}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot");
    ASSERT_TRUE(calc->type("SHIFT F1"));
    expect_cursor_at(192 - 60, 120, "start");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(variable('A'), 1);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("EXIT"));

    run("{1,1,2}->List 1\nS-Gph1 DrawOn,Pie,List1,Display%,None");
    const int legend = magenta_in(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1);  // the "%" signs
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_GT(magenta_in(348 - 9, 24 + 45 - 9, 348 + 9, 24 + 45 + 9), 20);
    ASSERT_TRUE(calc->type("RIGHT"));
    shot("pie_trace");
    EXPECT_GT(magenta_in(348 - 9, 24 + 159 - 9, 348 + 9, 24 + 159 + 9), 20);
    EXPECT_GT(magenta_in(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1), legend);
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

}  // namespace
