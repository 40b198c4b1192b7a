// Graph solving: the searches on drawn graphs against roots, extrema and intersections known in
// closed form (the exact ones must come out exactly), the integrals, the nearest of several
// solutions and the common domain of the selected graphs.

#include <cmath>

#include "base/busy.h"
#include "base/key_codes.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "eval/tests/expression_fixture.h"
#include "storage/alpha.h"
#include "sysui/error_box.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"

namespace {

// These tests call the search and integration functions directly and compare what they return with
// tables of expected values. Searches need graphs that are stored first and drawn second. A search
// position and its last solution live in the caller's variables and pass in and out of each call,
// so the order of calls decides what is found next. The selections here name graphs by index from
// 0, with -1 in the third field for no second graph. The nearest-of-three and tolerance tests work
// on bare numbers and need no drawing.
constexpr GraphSolveSel FIRST{0, 1, -1, 0};
constexpr GraphSolveSel BOTH{0, 1, 1, 1};

using GraphSolveSearch = GraphDrawTest;

// Every solution of a command from the left end, RIGHT after RIGHT, in the INITIAL window.
std::vector<BcdNumber> all_solutions(GraphContext& ctx, int32_t command, const GraphSolveSel& sel,
                                     const BcdNumber& value) {
    // Starts the position at the left end, then repeats the search to the right until it reports
    // nothing further. Position and result carry over between rounds, which is what makes each
    // call move on to the next solution.
    std::vector<BcdNumber> found;
    BcdNumber pos{};
    EXPECT_EQ(gsolve_search_end(ctx, command, sel, KEY_CTRL_LEFT, pos), 0);
    // An error number stands in for the previous solution, since none has been found before the
    // first call.
    BcdNumber result = gnum_error(GSOLVE_NONE);
    const GsolveTarget target{command, value};
    // Six rounds are one more than the longest expected list, the five roots of sin x. The last
    // round must therefore end in "not found", and a search that fails to advance gives a surplus
    // that the caller's size check catches instead of looping forever.
    for (int i = 0; i < 6; ++i) {
        // Turning points have their own search, which takes the command but no y value; roots,
        // intersections and X-CAL share the scan, which reads both from the target.
        const int code = command == KEY_CMD_SOLVE_MAX || command == KEY_CMD_SOLVE_MIN
                             ? gsolve_extremum(ctx, sel, command, KEY_CTRL_RIGHT, pos, result)
                             : gsolve_scan(target, ctx, sel, KEY_CTRL_RIGHT, pos, result);
        if (code == GSOLVE_NOT_FOUND) break;
        EXPECT_EQ(code, 0);
        // A failed search leaves no solution to record, so the list ends here after the failure is
        // reported.
        if (code != 0) break;
        found.push_back(result);
    }
    return found;
}

TEST_F(GraphSolveSearch, SolutionsFromTheLeftInOrder) {
    const struct {
        const char* first;
        const char* second;  // nullptr: one graph
        int32_t command;
        const char* value;         // X-CAL's y
        std::vector<double> want;  // closed forms
        bool exact;                // the solutions must come out exactly
    } cases[] = {
        {"x^2-4", nullptr, KEY_CMD_SOLVE_ROOT, "0", {-2, 2}, true},
        {"x^3", nullptr, KEY_CMD_SOLVE_ROOT, "0", {0}, true},
        {"(x-1)^2", nullptr, KEY_CMD_SOLVE_ROOT, "0", {1}, true},  // a touch, no sign change
        {"x^2-2", nullptr, KEY_CMD_SOLVE_ROOT, "0", {-std::sqrt(2.0), std::sqrt(2.0)}, false},
        {"sin x", nullptr, KEY_CMD_SOLVE_ROOT, "0", {-2 * M_PI, -M_PI, 0, M_PI, 2 * M_PI}, false},
        {"x^2+1", nullptr, KEY_CMD_SOLVE_ROOT, "0", {}, true},
        {"x^2", "x+2", KEY_CMD_SOLVE_INTSECT, "0", {-1, 2}, true},
        {"x^2", nullptr, KEY_CMD_X_CAL, "2.25", {-1.5, 1.5}, true},
        {"-(x-1)^2+3", nullptr, KEY_CMD_SOLVE_MAX, "0", {1}, true},
        {"x^3-3x", nullptr, KEY_CMD_SOLVE_MIN, "0", {1}, true},
        {"x^3-3x", nullptr, KEY_CMD_SOLVE_MAX, "0", {-1}, true},
        // A level stretch is no turning point: nothing to find on a constant.
        {"1", nullptr, KEY_CMD_SOLVE_MAX, "0", {}, true},
        {"1", nullptr, KEY_CMD_SOLVE_MIN, "0", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.command));
        // The cases share one fixture, so each starts from a reset state and then applies its own
        // settings and graphs.
        reset_calculator_state();
        // The expected roots of sin x are multiples of pi, so the angle unit has to be radians.
        system_state.angle_unit = 1;
        // 2 pi is about 6.283, just inside 6.3, so sin x has exactly five roots here. The y range
        // does not limit the search: x^2 and x+2 meet at (2, 4), above 3.1, and that solution is
        // still expected.
        set_window("-6.3", "6.3", "-3.1", "3.1");
        store_selected(1, c.first, GFUNC_TYPE_Y);
        if (c.second != nullptr) store_selected(2, c.second, GFUNC_TYPE_Y);
        ASSERT_EQ(draw(), 0);
        const auto found =
            all_solutions(ctx, c.command, c.second != nullptr ? BOTH : FIRST, gnum_text(c.value));
        // The sizes must agree before the loop, because it indexes the expected list by the
        // position in the found one.
        ASSERT_EQ(found.size(), c.want.size());
        for (size_t i = 0; i < found.size(); ++i) {
            if (c.exact) {
                // std::to_string writes six decimals, so -1.5 becomes "-1.500000" and converts
                // without loss. A case may be marked exact only if its solutions fit in six
                // decimals.
                EXPECT_TRUE(gnum_eq(found[i], gnum_text(std::to_string(c.want[i]))))
                    << text_of(found[i]);
            } else {
                // Irrational solutions are compared as doubles, so a small tolerance covers the
                // rounding of both sides.
                EXPECT_NEAR(to_double(found[i]), c.want[i], 1e-11);
            }
        }
    }
}

TEST_F(GraphSolveSearch, LeftWalksBackAndTheEndsKeepTheLastSolution) {
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, {}};
    BcdNumber pos{};
    ASSERT_EQ(gsolve_search_end(ctx, KEY_CMD_SOLVE_ROOT, FIRST, KEY_CTRL_LEFT, pos), 0);
    BcdNumber at = gnum_error(GSOLVE_NONE);
    ASSERT_EQ(gsolve_scan(root, ctx, FIRST, KEY_CTRL_RIGHT, pos, at), 0);
    ASSERT_EQ(gsolve_scan(root, ctx, FIRST, KEY_CTRL_RIGHT, pos, at), 0);
    EXPECT_TRUE(gnum_eq(at, gnum_int(2)));
    // The search past the last root runs on a copy of the position, so the step to the left below
    // starts from the root at 2 whatever the failed call does to its position. The result is
    // passed directly, because it must still hold 2 afterwards.
    BcdNumber kept_pos = pos;
    EXPECT_EQ(gsolve_scan(root, ctx, FIRST, KEY_CTRL_RIGHT, kept_pos, at), GSOLVE_NOT_FOUND);
    EXPECT_TRUE(gnum_eq(at, gnum_int(2)));
    ASSERT_EQ(gsolve_scan(root, ctx, FIRST, KEY_CTRL_LEFT, pos, at), 0);
    EXPECT_TRUE(gnum_eq(at, gnum_int(-2)));
}

TEST_F(GraphSolveSearch, IntegralsOfTheGraph) {
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    const struct {
        const char* a;
        const char* b;
        // The antiderivative x^3/3-4x gives 8/3-8 = -16/3 for 0..2. From 2 to -2 the expected
        // value is -32/3, the same as from -2 to 2: swapped bounds do not change the sign. From -3
        // to 3 it is 18-24 = -6.
        double want;
    } cases[] = {{"0", "2", -16.0 / 3}, {"2", "-2", -32.0 / 3}, {"1", "1", 0}, {"-3", "3", -6}};
    for (const auto& c : cases) {
        BcdNumber v{};
        ASSERT_EQ(gsolve_integrate_show(v, gnum_text(c.a), gnum_text(c.b), ctx, 0, 0, 0), 0);
        EXPECT_NEAR(to_double(v), c.want, 1e-10) << c.a << ".." << c.b;
    }
}

// An integration is long work: the busy indicator's first frame shows when none does, and break
// checking is on; equal bounds need no integration and show nothing.
TEST_F(GraphSolveSearch, IntegrationShowsTheBusyIndicator) {
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    const struct {
        const char* b;
        bool shown;
    } cases[] = {{"2", true}, {"0", false}};
    for (const auto& c : cases) {
        // The reset comes after the drawing and before each integration, so the counts below
        // belong to that integration alone.
        busy_state_reset();
        BcdNumber v{};
        ASSERT_EQ(gsolve_integrate_show(v, gnum_text("0"), gnum_text(c.b), ctx, 0, 0, 0), 0);
        // Comparing the condition with the flag tests both directions: frame 1 drawn exactly once
        // for 0..2, and neither condition true for 0..0.
        EXPECT_EQ(busy_state.shown_frame == 1, c.shown) << c.b;
        EXPECT_EQ(busy_state.draw_count == 1, c.shown) << c.b;
    }
    // The indicator's state is global, so it is cleared again for whatever test runs next.
    busy_state_reset();
}

// The bounds passed since the fixed one (-2), kept in increasing x.
TEST_F(GraphSolveSearch, BoundListFollowsTheCursor) {
    ASSERT_EQ(build(), 0);
    // The fixed bound is held in the view and is also the list's first entry. The update needs it
    // to tell whether the cursor moves away from it or back toward it.
    ctx.view.ext_xmin = gnum_int(-2);
    IntegralBoundList list{{gnum_int(-2)}, 1};
    // Writes the list as whole numbers with a space after each, which is why the expected strings
    // end in a space.
    const auto text = [&] {
        std::string t;
        for (int32_t i = 0; i < list.count; ++i) {
            int32_t n = 0;
            EXPECT_EQ(graph_number_to_int(list.bounds[i], n), 0);
            t += std::to_string(n) + " ";
        }
        return t;
    };
    const struct {
        int32_t key;
        int x;
        // Moving away from -2 adds a bound, and moving back drops those the cursor has left
        // behind. LEFT from 3 to 2 removes 3, and RIGHT from -5 to -3 removes -5. In the last step
        // -1 is not added either, since the cursor is on its way back.
        const char* after;
    } steps[] = {
        {KEY_CTRL_RIGHT, 2, "-2 2 "},   {KEY_CTRL_RIGHT, 3, "-2 2 3 "},
        {KEY_CTRL_LEFT, 2, "-2 2 "},    {KEY_CTRL_LEFT, -2, "-2 "},
        {KEY_CTRL_LEFT, -3, "-3 -2 "},  {KEY_CTRL_LEFT, -5, "-5 -3 -2 "},
        {KEY_CTRL_RIGHT, -3, "-3 -2 "}, {KEY_CTRL_RIGHT, 1, "-2 1 "},  // crossed: anew
        {KEY_CTRL_LEFT, -1, "-2 "},  // back toward the fixed bound: 1 goes
    };
    // The steps work on one list, each starting from what the one before left, so they cannot be
    // reordered.
    for (const auto& st : steps) {
        ASSERT_EQ(gsolve_bound_list_update(gnum_int(st.x), list, ctx, st.key), 0);
        EXPECT_EQ(text(), st.after) << st.x;
    }
    // Twenty bounds at most.
    list = IntegralBoundList{{gnum_int(-2)}, 1};
    // The fixed bound already counts as one, so the loop adds one fewer than the maximum and fills
    // the list exactly.
    for (int i = 1; i < GSOLVE_MAX_BOUNDS; ++i) {
        ASSERT_EQ(gsolve_bound_list_update(gnum_int(i), list, ctx, KEY_CTRL_RIGHT), 0);
    }
    // 30 lies beyond the last bound, so it would be a new entry; the full list refuses it and
    // keeps its count.
    EXPECT_EQ(gsolve_bound_list_update(gnum_int(30), list, ctx, KEY_CTRL_RIGHT),
              GSOLVE_TOO_MANY_SECTORS);
    EXPECT_EQ(list.count, GSOLVE_MAX_BOUNDS);
}

// The nearest of three candidates (second graph's root, intersection, first graph's root).
TEST(GraphSolveMixed, NearestOfThreeWithItsTies) {
    // The tie rules are not a simple ranking. In pairs the first root beats the intersection and
    // the intersection beats the second root, yet with all three equal the intersection is
    // reported.
    const struct {
        int r2, isect, r1;
        int32_t mask;
        int want;
        int32_t kind;
    } cases[] = {
        {5, 3, 4, GSOLVE_NEAREST_SMALLEST, 3, GSOLVE_KIND_ISECT},
        {2, 3, 4, GSOLVE_NEAREST_SMALLEST, 2, GSOLVE_KIND_ROOT2},
        {5, 3, 1, GSOLVE_NEAREST_SMALLEST, 1, GSOLVE_KIND_ROOT1},
        {5, 3, 4, GSOLVE_NEAREST_LARGEST, 5, GSOLVE_KIND_ROOT2},
        {2, 3, 3, GSOLVE_NEAREST_LARGEST, 3, GSOLVE_KIND_ROOT1},   // first root over intersection
        {1, 1, 4, GSOLVE_NEAREST_SMALLEST, 1, GSOLVE_KIND_ISECT},  // intersection over second
        {1, 4, 1, GSOLVE_NEAREST_SMALLEST, 1, GSOLVE_KIND_ROOT1},
        {2, 2, 2, GSOLVE_NEAREST_SMALLEST, 2, GSOLVE_KIND_ISECT},  // all equal
    };
    for (const auto& c : cases) {
        BcdNumber r2 = gnum_int(c.r2);
        BcdNumber isect = gnum_int(c.isect);
        BcdNumber r1 = gnum_int(c.r1);
        BcdNumber out{};
        int32_t kind = 0;
        gsolve_nearest_of_three(r2, isect, out, r1, kind, c.mask);
        EXPECT_EQ(kind, c.kind) << c.r2 << " " << c.isect << " " << c.r1;
        // The call overwrites all three candidates with the winner as well as setting the output,
        // so a caller that still needs the others must copy them beforehand.
        for (const BcdNumber* v : {&out, &r2, &isect, &r1}) {
            EXPECT_TRUE(gnum_eq(*v, gnum_int(c.want)));
        }
    }
    // A failed candidate's marker never wins in its direction.
    BcdNumber r2 = gsolve_far_marker(true);
    BcdNumber isect = gsolve_far_marker(true);
    BcdNumber r1 = gnum_text("9.9E+99");
    BcdNumber out{};
    int32_t kind = 0;
    gsolve_nearest_of_three(r2, isect, out, r1, kind, GSOLVE_NEAREST_SMALLEST);
    EXPECT_EQ(kind, GSOLVE_KIND_ISECT);  // 2147483647 is nearer than 9.9E+99
    EXPECT_TRUE(gnum_eq(gsolve_far_marker(false), gnum_text("-2147483648")));
}

TEST_F(GraphSolveSearch, CommonDomainOfTheSelectedGraphs) {
    ASSERT_EQ(build(), 0);  // INITIAL: -6.3..6.3
    // Static: the context keeps its address past the test body.
    static GraphFuncTable table;
    graph_func_table_clear(table);
    ctx.funcs = &table;
    // Sets up one table entry. Without a first bound the graph has no domain part; otherwise its
    // bounds field holds the index of a pair of numbers, so entry 1 uses numbers 2 and 3.
    const auto domain = [&](int n, const char* a, const char* b) {
        table.entries[n].flags = GRAPH_F_OF_X;
        if (a == nullptr) return;
        table.entries[n].flags |= GRAPH_F_DOMAIN;
        table.entries[n].bounds = static_cast<uint32_t>(2 * n);
        table.numbers[2 * n] = gnum_text(a);
        table.numbers[2 * n + 1] = gnum_text(b);
    };
    // These extremes stand for an open end: LOWEST..2 and 1..HIGHEST have only 1..2 in common.
    const char* LOWEST = "-9.99999999999999E+99";
    const char* HIGHEST = "9.99999999999999E+99";
    const struct {
        const char *a1, *b1, *a2, *b2;
        int second;  // -1: one graph
        // The answer is 1 as soon as a selected graph has a domain part, even when clamping
        // -20..20 gives back the whole view. It is 0 only when neither has one, and the view's
        // limits are still returned.
        int answer;
        const char *lo, *hi;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1, 0, "-6.3", "6.3"},
        {"-2", "3", nullptr, nullptr, 1, 1, "-2", "3"},
        {nullptr, nullptr, "-1", "5", 1, 1, "-1", "5"},
        {"-2", "3", "-1", "5", 1, 1, "-1", "3"},
        {"3", "-2", "-1", "5", 1, 1, "-1", "3"},  // written from its high end
        {LOWEST, "2", "1", HIGHEST, 1, 1, "1", "2"},
        {"-20", "20", nullptr, nullptr, 1, 1, "-6.3", "6.3"},  // clamped to the view
        {"-2", "3", "-1", "5", -1, 1, "-2", "3"},              // one graph: its own
    };
    for (const auto& c : cases) {
        graph_func_table_clear(table);
        domain(0, c.a1, c.b1);
        domain(1, c.a2, c.b2);
        // The second entry is filled in even for the one-graph case, which shows that the
        // selection decides: -1..5 is ignored and -2..3 comes back.
        const GraphSolveSel sel{0, 1, c.second, c.second < 0 ? 0 : 1};
        BcdNumber lo{};
        BcdNumber hi{};
        EXPECT_EQ(gsolve_common_domain(ctx, sel, lo, hi), c.answer);
        EXPECT_TRUE(gnum_eq(lo, gnum_text(c.lo))) << text_of(lo);
        EXPECT_TRUE(gnum_eq(hi, gnum_text(c.hi))) << text_of(hi);
    }
}

TEST(GraphSolveClose, RelativeAndDotTolerances) {
    // A relative difference of 1E-7 is accepted and 1E-5 is not. An error number is close to
    // nothing, and against 0, where a relative measure has no scale, 1E-7 still counts as close.
    EXPECT_TRUE(gsolve_close_rel(gnum_text("1"), gnum_text("1.0000001")));
    EXPECT_FALSE(gsolve_close_rel(gnum_text("1"), gnum_text("1.00001")));
    EXPECT_FALSE(gsolve_close_rel(gnum_text("1"), gnum_error(GSOLVE_NONE)));
    EXPECT_TRUE(gsolve_close_rel(gnum_text("0"), gnum_text("1E-7")));
    BcdNumber r{};
    gsolve_round_digits(gnum_text("1.23456789"), r, 5);  // six digits kept
    EXPECT_TRUE(gnum_eq(r, gnum_text("1.23457")));
}

}  // namespace
