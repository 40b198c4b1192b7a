// The graph engine's prepared forms give exactly what parsing the texts gives: full drawings
// (planes and trace records) and the values at chosen points, byte for byte, for every kind of
// graph text, with forms kept from an earlier drawing, after a function is edited and after
// the angle unit changes. The parsing road (prepared forms off) is the reference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/graph/engine/graph_eval.h"
#include "apps/graph/engine/graph_prepared.h"
#include "apps/graph/tests/graph_test_support.h"
#include "storage/alpha.h"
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
        return log;
    }

    void store_case(const Case& c) {
        system_state.angle_unit = static_cast<uint8_t>(c.angle_unit);
        int n = 1;
        for (const Function& f : c.functions) store_selected(n++, f.text, f.type);
    }

    // The parsed reference, then two runs through prepared forms (recorded, then kept).
    void expect_same_as_parsing(const char* name) {
        graph_prepared_set_enabled(false);
        const std::vector<uint8_t> parsed = run_all();
        graph_prepared_set_enabled(true);
        for (int round = 1; round <= 2; ++round) {
            const std::vector<uint8_t> prepared = run_all();
            ASSERT_EQ(prepared.size(), parsed.size()) << name << " round " << round;
            size_t first = 0;
            while (first < parsed.size() && parsed[first] == prepared[first]) ++first;
            EXPECT_EQ(first, parsed.size())
                << name << " round " << round << ": differs at byte " << first;
        }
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
    };
    for (const Case& c : cases) {
        SetUp();
        set_window("-10", "10", "-10", "10");
        set_t_range("0", "6.28318530717958", "0.1");
        ASSERT_EQ(item_alpha_set(valuetest::num("2"), 'A'), 0);
        ASSERT_EQ(item_alpha_set(valuetest::num("-1.5"), ALPHA_CODE_ANS), 0);
        store_case(c);
        expect_same_as_parsing(c.name);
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
