// The French model's matplotlib.pyplot module run through the interpreter: the windows it takes
// from the data or from axis(), what plot, text, bar, scatter, hist, boxplot, arrow and grid
// collect, the pixels show() draws (axes, segments, points), the state after show, and the
// refusals with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "python/port/tests/pyport_french_vm.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kRed = 0xF800;

class Pyplot : public FrenchVm {
  protected:
    Pyplot() : FrenchVm("import matplotlib.pyplot as plt") {}
    // Pixels of one colour in a column between two rows (both included).
    static int count_in_column(int32_t x, int32_t y0, int32_t y1, uint16_t colour) {
        int n = 0;
        for (int32_t y = y0; y <= y1; ++y) n += px(x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(Pyplot, WindowsAndResults) {
    struct Case {
        std::string line;
        std::string printed;
    };
    const Case cases[] = {
        {"print(plt.hist([1, 2, 2, 3], 2))", "([1, 3], [1.0, 2.0, 3.0])"},
        {"print(plt.hist([1, 2, 2, 3], [1, 2, 4], hist_type='fr'))", "([1.0, 1.5], [1, 2, 4])"},
        {"print(plt.hist((5, 5), 2))", "([0, 2], [4.5, 5.0, 5.5])"},
        {"print(plt.hist(7, [3, 1, 2]))", "([0, 0], [1, 2, 3])"},
        {"print(plt.axis())", "[0, 1, 0, 1]"},
        {"plt.plot(1, 1); print(plt.axis())", "[0.95, 1.05, 0.95, 1.05]"},
        {"plt.plot([1, 2, 3]); print([round(v, 6) for v in plt.axis()])", "[-0.1, 2.1, 0.9, 3.1]"},
        {"plt.plot([-1, 4], [0, 10], 'g+'); print(plt.axis())", "[-1.25, 4.25, -0.5, 10.5]"},
        {"plt.plot(0, 0); print(plt.axis())", "[-0.05, 0.05, -0.05, 0.05]"},
        {"plt.plot(1, 1); plt.axis([0, 2, 0, 4]); print(plt.axis())", "[0, 2, 0, 4]"},
        {"plt.axis([0, 2, 0, 4]); plt.plot(10, 10); print(plt.axis('auto'))",
         "[9.5, 10.5, 9.5, 10.5]"},
        {"print(plt.axis([0, 0, 0, 1]))", "[-0.05, 0.05, 0, 1]"},
        {"print([round(v, 6) for v in plt.axis((2, 2, 3, 3))])", "[1.9, 2.1, 2.85, 3.15]"},
        {"plt.boxplot([1, 2, 3, 4, 5, 100]); print(plt.axis())", "[0, 2, -3.95, 104.95]"},
        {"plt.boxplot([[1, 2], [4, 5]]); print(plt.axis())", "[0, 3, 0.8, 5.2]"},
    };
    int top = 0;
    for (const Case& c : cases) {
        restart(&top);
        EXPECT_EQ(run(c.line), c.printed) << c.line;
    }
    restart(&top);
    ASSERT_EQ(run("print(plt.axis([0, 0, 0, 1]))"), "[-0.05, 0.05, 0, 1]");
    const std::vector<std::string> printed = rows();
    ASSERT_EQ(printed.size(), 2u);  // the warning, once
    EXPECT_EQ(printed[0],
              "Userwarning: attempting to set identical bottom == top in function axis(); "
              "automatically expanding.");
}

TEST_F(Pyplot, WhatIsCollected) {
    struct Case {
        std::string line;
        std::string printed;
    };
    const Case cases[] = {
        {"plt.plot(0, 0, 'r'); plt.plot(0, 0, 'r'); print(plt._s['points'])", "[[0, 0, 'r']]"},
        {"plt.plot([0, 1]); plt.plot([0, 1]); print(plt._s['lines'])",
         "[[0, 0, 1, 1, 'b'], [0, 0, 1, 1, 'r']]"},
        {"plt.plot([0, 1], [2, 3], 'mo'); plt.plot(1, 2, color='orange'); "
         "print(plt._s['lines'], plt._s['points'])",
         "[[0, 2, 1, 3, 'm']] [[1, 2, 'orange']]"},
        {"plt.plot([0, 1], '*'); print(plt._s['lines'])", "[[0, 0, 1, 1, 'b']]"},
        {"plt.text(1, 2, 'a'); plt.text(1, 2, 'a'); plt.text(3, 4, 5); print(plt._s['texts'])",
         "[[1, 2, 'a'], [3, 4, '5']]"},
        {"plt.scatter([1, 2], (3, 4)); plt.scatter(5, 6); print(plt._s['points'])",
         "[[1, 3, 'b'], [2, 4, 'b'], [5, 6, 'r']]"},
        {"plt.bar(1, 2, 0.5); print(plt._s['lines'])",
         "[[0.75, 0, 0.75, 2, 'b'], [1.25, 0, 1.25, 2, 'b'], [0.75, 2, 1.25, 2, 'b']]"},
        {"plt.grid(); print(plt._s['grid']); plt.grid(); print(plt._s['grid'])", "off"},
        {"plt.grid(color='red'); print(plt._s['grid'], plt._s['gridcolor'])", "on red"},
        {"plt.grid(True, color='mauve'); print(plt._s['grid'], plt._s['gridcolor'])", "on grey"},
        {"plt.grid('on'); plt.grid('false'); print(plt._s['grid'])", "off"},
        {"plt.plot([1, 2]); plt.grid(); plt.show(); print(plt._s['lines'], plt._s['grid'], "
         "plt.axis(), plt._s['scaling'])",
         "[[]] off [0, 1, 0, 1] init"},
        // Quartiles by interpolation: Q1 3.25, median 5.5, Q3 7.75; whiskers 1 and 9; 100 lies
        // outside and is drawn as an ellipse of 50 segments.
        {"plt.boxplot([9, 1, 2, 3, 4, 5, 6, 7, 8, 100]); l = plt._s['lines']; "
         "print(len(l), l[0], l[4], l[5], l[-1])",
         "59 [0.7, 3.25, 1.3, 3.25, 'k'] [1, 3.25, 1, 1, 'k'] [1, 7.75, 1, 9, 'k'] "
         "[0.7, 5.5, 1.3, 5.5, 'r']"},
        // The French quartiles and deciles: Q1 3, Q3 9, whiskers 2 and 10; 1 and 50 outside.
        {"plt.boxplot(list(range(1, 11)) + [50], boxplot_type='fr'); l = plt._s['lines']; "
         "print(len(l), l[0], l[1], l[4], l[5], l[-1])",
         "109 [0.7, 3, 1.3, 3, 'k'] [0.7, 9, 1.3, 9, 'k'] [1, 3, 1, 2, 'k'] [1, 9, 1, 10, 'k'] "
         "[0.7, 6, 1.3, 6, 'r']"},
        // Without a colour, grid() takes grey again.
        {"plt.grid(color='red'); plt.grid('on'); print(plt._s['gridcolor'])", "grey"},
    };
    int top = 0;
    for (const Case& c : cases) {
        restart(&top);
        EXPECT_EQ(run(c.line), c.printed) << c.line;
    }
}

TEST_F(Pyplot, BadArgumentsAreRefusedWithTheirMessages) {
    const std::pair<const char*, const char*> cases[] = {
        {"plt.plot(1, 2, 'q')", "ValueError: function plot() : unknown color code"},
        {"plt.plot(1, 2, color='q')", "ValueError: function plot() : unknown color code"},
        {"plt.plot([1, 2], [1])", "ValueError: function plot() : x and y must have same dimension"},
        {"plt.plot('a')", "Exception: function plot() : error using arguments"},
        {"plt.plot(1, [2])", "Exception: function plot() : error using arguments"},
        {"plt.axis('x')", "Exception: function axis() : error using arguments"},
        {"plt.axis([1, 2, 3])", "Exception: function axis() : error using arguments"},
        {"plt.bar([1], [1, 2])", "ValueError: function bar() : lists must have same dimension"},
        {"plt.bar('a', [1])", "ValueError: function bar() : error using arguments"},
        {"plt.scatter([1], [1, 2])",
         "ValueError: function scatter() : x and y lists must have same dimension"},
        {"plt.scatter({}, [1])", "ValueError: function scatter() : error using arguments"},
        {"plt.hist([1], hist_type='x')",
         "ValueError: function hist() : hist_type must be std or fr"},
        {"plt.hist([1], 0)", "ValueError: function hist() : error using arguments"},
        {"plt.hist([1, 2], [1, 1, 2], hist_type='fr')",
         "ValueError: function hist(,hist_type=fr) : bins cannot contain 2 identical values"},
        {"plt.boxplot([1], boxplot_type='q')",
         "ValueError: function boxplot() : boxplot_type must be std or fr"},
        {"plt.boxplot([[1], 'a'])", "ValueError: wrong type of argument"},
        {"plt.grid('maybe')",
         "ValueError: string must be one of : \"on\",\"off\",\"True\",or \"False\""},
        {"plt.plot(1, 1); plt._s['points'][0][2] = 'q'; plt.show()",
         "ValueError: invalid color code"},
    };
    int top = 0;
    for (const auto& [line, error] : cases) {
        restart(&top);
        EXPECT_EQ(run(line), error) << line;
    }
}

TEST_F(Pyplot, ShowDrawsAxesSegmentsAndPoints) {
    ASSERT_EQ(run("plt.plot([1, 2, 3]); plt.show()"), "");
    EXPECT_TRUE(pyport_drawn_by_script);
    // The axes: row 165 from column 40, column 40 from row 0.
    EXPECT_EQ(px(40, 0), kBlack);
    EXPECT_EQ(px(40, 100), kBlack);
    EXPECT_EQ(px(300, 165), kBlack);
    EXPECT_EQ(px(39, 170), kWhite);
    // x from -0.1 to 2.1: the point x = 1 is column 212 and the segments are blue there.
    EXPECT_EQ(count_in_column(212, 0, 164, kBlue), 1);
    EXPECT_EQ(count_in_column(212, 0, 164, kRed), 0);
    // The y ticks: three black pixels left of the axis at y = 2 (row 82 or 83).
    EXPECT_EQ(count_in_column(37, 80, 85, kBlack), 1);
    // The x ticks under the axis at x = 1, their first pixel (1, 1, 1).
    EXPECT_EQ(px(212, 167), kBlack);
    EXPECT_EQ(px(212, 166), kBlack);

    // A point is a plus of five by five pixels; with axis off there are no axes.
    ASSERT_EQ(run("plt.plot(1, 1, 'r'); plt.axis('off'); plt.show()"), "");
    EXPECT_EQ(px(40, 100), kWhite);
    // The window [0.95, 1.05] puts the point at column 212, row 82 or 83.
    const int32_t row = px(212, 82) == kRed ? 82 : 83;
    EXPECT_EQ(px(212, row), kRed);
    EXPECT_EQ(px(210, row), kRed);
    EXPECT_EQ(px(214, row), kRed);
    EXPECT_EQ(px(212, row - 2), kRed);
    EXPECT_EQ(px(212, row + 2), kRed);
    EXPECT_EQ(px(211, row + 1), kWhite);
    EXPECT_EQ(px(215, row), kWhite);

    // The grid in its colour across the plot.
    ASSERT_EQ(run("plt.plot([0, 10], [0, 10], 'k'); plt.grid(color='red'); plt.show()"), "");
    int red = 0;
    for (int32_t x = 41; x < 384; ++x) red += px(x, 100) == kRed ? 1 : 0;
    EXPECT_GT(red, 3);

    // Every other drawing runs through show without error.
    const char* drawings[] = {
        "plt.bar([1, 2, 3], [4, 5, 6]); plt.scatter([1, 2], [2, 3]); plt.text(1, 1, 'x')",
        "_ = plt.hist([1, 2, 2, 3, 3, 3, 4], 4)",
        "plt.boxplot([[1, 2, 3, 4, 5, 40], [2, 3, 3, 9]])",
        "plt.boxplot([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 50], boxplot_type='fr', whis=-1)",
        "plt.arrow(0, 0, 1, 0.5, head_width=0.1); plt.arrow(0, 0, 0, 1, ec='r', fc='g')",
        "plt.plot([0, 100000], [0, 1e-6]); _ = plt.axis([-5, 5, -5, 5])",
    };
    for (const char* d : drawings) EXPECT_EQ(run(std::string(d) + "; plt.show()"), "") << d;
}

TEST_F(Pyplot, FromImportBringsThePublicNamesOnly) {
    ASSERT_EQ(run("from matplotlib.pyplot import *"), "");
    EXPECT_EQ(run("print(hist([2], 1))"), "([1], [1.5, 2.5])");
    EXPECT_EQ(run("print(_s)"), "NameError: name '_s' is not defined");
    // The drawing module stays private: plt is still the module imported under that name.
    EXPECT_EQ(run("print(plt.boxplot == boxplot)"), "True");
}

}  // namespace
