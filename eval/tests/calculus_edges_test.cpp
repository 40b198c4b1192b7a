// Stated edge cases of ∫(, FMin( and FMax( evaluated from token texts, against closed forms:
// an integrand with Abs that starts from the left half, an integrand positive on one side and
// negative on the other (the two sums kept apart), and extrema at an end of the interval, where
// the refining passes look only inside [a, b]; an integrand unbounded at an end; and SolveN( on
// a periodic curve that stays away from the axis for many periods, and on curves that level off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/tests/expression_fixture.h"

namespace {

class CalculusEdges : public ExpressionTest {};

TEST_F(CalculusEdges, IntegralsWithAbsAndWithBothSigns) {
    struct Case {
        const char* text;
        double value;      // the closed form
        double tolerance;  // a kink inside a node converges only to the tolerance of Abs, 1E-7
    };
    const Case cases[] = {
        {"∫(Abs X,(-)1,1)", 1, 1e-12},      // two triangles of area 1/2
        {"∫(X^3,(-)2,1)", -3.75, 1e-12},    // (1 - 16) / 4
        {"∫(X,(-)1,1)", 0, 1e-12},          // the halves cancel
        {"∫(Abs (X-2),0,3)", 2.5, 2.5e-7},  // 2 + 1/2
        {"∫(X^2-1,(-)1,2)", 0, 1e-12},      // 8/3 - 2 - (-1/3 + 1)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(real(c.text), c.value, c.tolerance) << c.text;
    }
}

// An integrand that grows without bound at the lower end: the nodes beside 0 are halved down to
// the depth limit, where a node's share decides. Their ends must keep their width all the way
// down (2^-47 of the interval); the closed form is 2.
TEST_F(CalculusEdges, IntegralOfAnUnboundedIntegrandReachesTheDepthLimit) {
    EXPECT_NEAR(real("∫(1/√X,0,1)"), 2, 1e-8);
    EXPECT_NEAR(real("∫(1/√X,0,4)"), 4, 2e-8);
    EXPECT_NEAR(real("∫(1/√X,1ᴇ-10,1)"), 2 - 2e-5, 1e-12);
}

TEST_F(CalculusEdges, ExtremaAtAnEndStayInsideTheInterval) {
    // The best point is a or b after every pass: the refinement around a looks only to the
    // right of a, around b only to the left.
    EXPECT_EQ(list("FMin(X,0,1)"), (std::vector<double>{0, 0}));
    EXPECT_EQ(list("FMin(X,0,1,9)"), (std::vector<double>{0, 0}));
    EXPECT_EQ(list("FMax(X,0,1,9)"), (std::vector<double>{1, 1}));
    EXPECT_EQ(list("FMax(X^2,(-)3,2,9)"), (std::vector<double>{-3, 9}));
    EXPECT_EQ(list("FMin(X^2,(-)3,2,9)"), (std::vector<double>{0, 0}));
}

// A periodic curve that keeps away from the axis for many periods: the scan gives up on it and
// Newton's method looks further ahead. A point where it stops must be a root (checked with the
// closed expression), and a curve that never meets the axis has none.
TEST_F(CalculusEdges, SolveNAfterAPeriodicStretchListsOnlyRoots) {
    system_state.angle_unit = 1;  // radians
    const std::vector<double> roots = list("SolveN(sin X+2-X/100)");
    ASSERT_FALSE(roots.empty()) << "sin X = X/100 - 2 between 100 and 300";
    for (double r : roots) {
        EXPECT_NEAR(std::sin(r) + 2 - r / 100, 0, 1e-9) << r;
        EXPECT_GE(r, 100);
        EXPECT_LE(r, 300);
    }
    EXPECT_EQ(error("SolveN(cos X+1.5)"), CALC_ERR_NO_SOLUTION);
    EXPECT_EQ(error("SolveN(cos X+1.5,X,0,2000)"), CALC_ERR_NO_SOLUTION);
}

// Curves that level off towards a constant away from the axis: far out their slope is 0 to all
// fifteen digits, and the scan must still get on to the bound and do its other pass.
TEST_F(CalculusEdges, SolveNGetsPastACurveThatLevelsOff) {
    struct Case {
        const char* text;
        std::vector<double> roots;  // closed forms
    };
    const Case cases[] = {
        {"SolveN(1/X+1)", {-1}},
        {"SolveN(2-1/X^2)", {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}},
        {"SolveN(3-1/X^2)", {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
        {"SolveN(1/(1+X^2)-0.5)", {-1, 1}},
        {"SolveN(e^(-X^2)-0.5)", {-std::sqrt(std::log(2.0)), std::sqrt(std::log(2.0))}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = list(c.text);
        ASSERT_EQ(got.size(), c.roots.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.roots[i], 1e-13) << c.text;
        }
    }
}

// Roots next to the smallest stored magnitudes, where the Newton finder's relative step would
// leave the range and takes 1E-93 instead.
TEST_F(CalculusEdges, SolveNFindsRootsOfTinyMagnitude) {
    EXPECT_EQ(list("SolveN(X-5ᴇ-95)"), (std::vector<double>{5e-95}));
    EXPECT_EQ(list("SolveN(X+5ᴇ-95)"), (std::vector<double>{-5e-95}));
}

}  // namespace
