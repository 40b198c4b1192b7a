// The graph engine's prepared forms give exactly what parsing the texts gives: full drawings
// (planes and trace records), the values at chosen points, the numeric table and the graph-
// solving searches, byte for byte, for every kind of graph text, with forms kept from an earlier
// drawing, after a function is edited and after the angle unit changes. The parsing road
// (prepared forms off) is the reference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_prepared.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/tests/graph_test_support.h"
#include "eval/eval_memo.h"
#include "storage/alpha.h"
#include "storage/matrix_items.h"
#include "sysui/key_wait.h"
#include "testsupport/values.h"

namespace {

struct Function {
    const char* text;
    uint16_t type;
};

struct Case {
    const char* name;
    std::vector<Function> functions;
    int angle_unit;  // 0 degrees, 1 radians
};

const char* const POINTS[] = {"-3", "-0.5", "0", "0.25", "1", "2.5", "7", "1E-5"};

class GraphPrepared : public GraphDrawTest {
  protected:
    void TearDown() override {
        save_planes_for_review();
        graph_prepared_set_enabled(true);
        GraphDrawTest::TearDown();
    }

    void put(std::vector<uint8_t>& log, const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        log.insert(log.end(), p, p + size);
    }

    // Everything a drawing and the point readers produce, as bytes: the planes, the trace
    // records, then per graph and element the values (and codes) at the chosen points.
    std::vector<uint8_t> run_all() {
        std::vector<uint8_t> log;
        const int drawn = draw();
        EXPECT_EQ(drawn, 0);
        put(log, &drawn, sizeof drawn);
        put(log, graph_planes, 2 * GRAPH_PLANE_BYTES);
        put(log, graph_point_store, graph_point_cursor * sizeof(GraphPointRecord));
        for (int n = 0; n < GRAPH_TABLE_ENTRIES && table.entries[n].style != GRAPH_STYLE_END; ++n) {
            const GraphFuncEntry& e = table.entries[n];
            const int elements = e.element_count == 0 ? 1 : static_cast<int>(e.element_count);
            for (int element = 1; element <= elements; ++element) {
                for (const char* p : POINTS) {
                    BcdNumber v = gnum_text(p);
                    if ((e.flags & GRAPH_F_OF_T) != 0) {
                        BcdNumber x{}, y{}, r{};
                        const int c1 = graph_func_eval_t_first(y, r, element, v, x, ctx, n);
                        const int c2 = graph_func_eval_t(v, y, ctx, x, r, n, element);
                        for (const auto* b : {&x, &y, &r}) put(log, b->bytes, sizeof b->bytes);
                        put(log, &c1, sizeof c1);
                        put(log, &c2, sizeof c2);
                    } else {
                        BcdNumber out{};
                        const int c1 = graph_func_eval_at(v, out, ctx, n, element);
                        put(log, out.bytes, sizeof out.bytes);
                        BcdNumber quick{};
                        const int c2 = graph_func_eval_quick(v, quick, ctx, n, element);
                        put(log, quick.bytes, sizeof quick.bytes);
                        GraphReadout rec{};
                        rec.px = &v;
                        rec.py = &out;
                        const int c3 = graph_deriv_y(rec, ctx, n, element);
                        put(log, rec.d1.bytes, sizeof rec.d1.bytes);
                        for (const int c : {c1, c2, c3}) put(log, &c, sizeof c);
                    }
                }
            }
        }
        log_table(log);
        log_solutions(log);
        return log;
    }

    // Whether every entry is a Y= graph (the table and the searches below take those).
    bool all_of_x() const {
        int n = 0;
        for (; n < GRAPH_TABLE_ENTRIES && table.entries[n].style != GRAPH_STYLE_END; ++n) {
            if ((table.entries[n].flags & GRAPH_F_OF_X) == 0) return false;
        }
        return n > 0;
    }

    // The numeric table over its default range: its code and every cell.
    void log_table(std::vector<uint8_t>& log) {
        if (!all_of_x()) return;
        ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
        const int code = gtable_compute(ctx);
        put(log, &code, sizeof code);
        int rows = 0;
        int columns = 0;
        gtable_size(ctx, rows, columns);
        put(log, &rows, sizeof rows);
        put(log, &columns, sizeof columns);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const BcdNumber cell = gtable_cell(ctx, r, c);
                put(log, cell.bytes, sizeof cell.bytes);
            }
        }
        // Drawn again for the searches (and for the picture of the planes kept for review).
        EXPECT_EQ(draw(), 0);
    }

    // Roots, a maximum and the first two graphs' intersections, from the left end onward.
    void log_solutions(std::vector<uint8_t>& log) {
        if (!all_of_x()) return;
        const bool two = table.entries[1].style != GRAPH_STYLE_END;
        const GraphSolveSel first{0, 1, -1, 0};
        const GraphSolveSel both{0, 1, 1, 1};
        for (const int32_t command :
             {KEY_CMD_SOLVE_ROOT, KEY_CMD_SOLVE_MAX, KEY_CMD_SOLVE_INTSECT}) {
            if (command == KEY_CMD_SOLVE_INTSECT && !two) continue;
            const GraphSolveSel& sel = command == KEY_CMD_SOLVE_INTSECT ? both : first;
            BcdNumber pos{};
            int code = gsolve_search_end(ctx, command, sel, KEY_CTRL_LEFT, pos);
            put(log, &code, sizeof code);
            BcdNumber result = gnum_error(GSOLVE_NONE);
            const GsolveTarget target{command, gnum_int(0)};
            for (int i = 0; i < 3 && code == 0; ++i) {
                code = command == KEY_CMD_SOLVE_MAX
                           ? gsolve_extremum(ctx, sel, command, KEY_CTRL_RIGHT, pos, result)
                           : gsolve_scan(target, ctx, sel, KEY_CTRL_RIGHT, pos, result);
                put(log, &code, sizeof code);
                put(log, result.bytes, sizeof result.bytes);
                put(log, pos.bytes, sizeof pos.bytes);
            }
        }
    }

    void store_case(const Case& c) {
        system_state.angle_unit = static_cast<uint8_t>(c.angle_unit);
        int n = 1;
        for (const Function& f : c.functions) store_selected(n++, f.text, f.type);
    }

    // The parsed reference, then two runs through prepared forms (recorded, then kept).
    // Answers how many results the replays found kept.
    uint32_t expect_same_as_parsing(const char* name) {
        graph_prepared_set_enabled(false);
        const std::vector<uint8_t> parsed = run_all();
        graph_prepared_set_enabled(true);
        eval_memo_clear();
        for (int round = 1; round <= 2; ++round) {
            const std::vector<uint8_t> prepared = run_all();
            EXPECT_EQ(prepared.size(), parsed.size()) << name << " round " << round;
            size_t first = 0;
            while (first < parsed.size() && first < prepared.size() &&
                   parsed[first] == prepared[first]) {
                ++first;
            }
            EXPECT_EQ(first, parsed.size())
                << name << " round " << round << ": differs at byte " << first;
        }
        return eval_memo_hits();
    }
};

TEST_F(GraphPrepared, EveryKindOfGraphTextGivesWhatParsingGives) {
    const Case cases[] = {
        {"plain", {{"x^2-5", GFUNC_TYPE_Y}, {"sin x*3", GFUNC_TYPE_Y}, {"1/x", GFUNC_TYPE_Y}}, 1},
        {"undefined left of zero", {{"√x", GFUNC_TYPE_Y}, {"√(-1-x^2)", GFUNC_TYPE_Y}}, 1},
        {"fractions and factorials", {{"2x⌟3+1", GFUNC_TYPE_Y}, {"Abs x!", GFUNC_TYPE_Y}}, 1},
        {"variables and Ans", {{"Ax+Ans", GFUNC_TYPE_Y}, {"(x+1)(x-2)^2", GFUNC_TYPE_Y}}, 1},
        {"lists", {{"{1,2,3}x", GFUNC_TYPE_Y}, {"{(-)4,(-)7}", GFUNC_TYPE_Y}}, 1},
        {"parameters and domains",
         {{"Ax,[A=-1,1]", GFUNC_TYPE_Y}, {"2,[-4,4]", GFUNC_TYPE_Y}, {"x^2,[0,3]", GFUNC_TYPE_Y}},
         1},
        {"inequalities", {{"x^2-4", GFUNC_TYPE_Y_GT}, {"Y^2-3", GFUNC_TYPE_X_LE}}, 1},
        {"other variables",
         {{"Y^2-3", GFUNC_TYPE_X},
          {"4sin θ", GFUNC_TYPE_R},
          {"2sin T\\xF62cos T", GFUNC_TYPE_PARAM}},
         1},
        {"degrees", {{"sin x", GFUNC_TYPE_Y}, {"tan (x+30)", GFUNC_TYPE_Y}}, 0},
        // Graphs that share parts at every column, where replays find results kept by others.
        {"shared parts",
         {{"sin x+x^2", GFUNC_TYPE_Y},
          {"sin x-x^2/4", GFUNC_TYPE_Y},
          {"2sin x", GFUNC_TYPE_Y},
          {"√(x^2+1)", GFUNC_TYPE_Y},
          {"ln (x^2+1)-e^(x÷3)", GFUNC_TYPE_Y},
          {"√(x^2+1)cos x", GFUNC_TYPE_Y}},
         1},
        {"shared parts in degrees",
         {{"10sin (30x)", GFUNC_TYPE_Y}, {"10sin (30x)-cos (30x)", GFUNC_TYPE_Y}},
         0},
        {"lists beside shared parts",
         {{"{1,2,3}sin x", GFUNC_TYPE_Y},
          {"sin x+{(-)1,1}", GFUNC_TYPE_Y},
          {"x^{1,2}", GFUNC_TYPE_Y}},
         1},
        {"conditions",
         {{"(x>0)x^2+(x<=0)sin x", GFUNC_TYPE_Y}, {"(x>0)x^2-(x<(-)2)", GFUNC_TYPE_Y}},
         1},
        {"piecewise by domains",
         {{"x^2,[(-)10,0]", GFUNC_TYPE_Y},
          {"sin x,[0,10]", GFUNC_TYPE_Y},
          {"x^2,[0,3]", GFUNC_TYPE_Y}},
         1},
        {"errors inside the range",
         {{"√(4-x^2)", GFUNC_TYPE_Y},
          {"ln x+ln (-x)", GFUNC_TYPE_Y},
          {"1/(x-2)+tan x", GFUNC_TYPE_Y},
          {"(x-1)^(1/2)", GFUNC_TYPE_Y}},
         1},
        {"Ans and variables", {{"Ans sin x+A", GFUNC_TYPE_Y}, {"sin Ans+x^A", GFUNC_TYPE_Y}}, 1},
        {"integrals", {{"sin x+∫(x^2,0,1)", GFUNC_TYPE_Y}, {"∫(sin x,0,x)", GFUNC_TYPE_Y}}, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        set_window("-10", "10", "-10", "10");
        set_t_range("0", "6.28318530717958", "0.1");
        ASSERT_EQ(item_alpha_set(valuetest::num("2"), 'A'), 0);
        ASSERT_EQ(item_alpha_set(valuetest::num("-1.5"), ALPHA_CODE_ANS), 0);
        store_case(c);
        const uint32_t found = expect_same_as_parsing(c.name);
        // The graphs of these cases share costly parts: replays find results other graphs made.
        if (std::string_view(c.name).starts_with("shared")) {
            EXPECT_GT(found, 0u) << c.name;
        }
    }
}

// Forms kept from one drawing are found by their text, so an edited function, a changed
// variable or another angle unit gives what a new parse gives.
TEST_F(GraphPrepared, KeptFormsFollowEditsAndSettings) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "sin x+Ax", GFUNC_TYPE_Y);
    ASSERT_EQ(item_alpha_set(valuetest::num("0.5"), 'A'), 0);
    expect_same_as_parsing("first");
    // Kept forms of the old texts and settings stay in place across these changes.
    store_selected(1, "sin x+Ax^2", GFUNC_TYPE_Y);
    expect_same_as_parsing("edited");
    ASSERT_EQ(item_alpha_set(valuetest::num("-3"), 'A'), 0);
    expect_same_as_parsing("variable changed");
    system_state.angle_unit = 0;
    expect_same_as_parsing("degrees");
}

}  // namespace
