// The Distribution application: its settings kept in DIST1..DIST8, the calculations against
// independent results (Python's math.erf and exact binomial sums, computed once outside the
// tests), and the list screen and a form through the headless calculator, each screen saved as
// a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/distapp/distapp_calc.h"
#include "apps/distapp/distapp_form.h"
#include "apps/distapp/distapp_graph.h"
#include "apps/distapp/distapp_pictures.h"
#include "apps/distapp/distapp_settings.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "number/number_utils.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/matrix/mat_access.h"

namespace {

constexpr int32_t kMsgDistribution = 3256;

BcdNumber num(const char* text) {
    return number_stored_from_text(text);
}

double as_double(const BcdNumber& n) {
    return valuetest::to_double(n);
}

std::string subname(int type) {
    uint8_t name[ITEM_LIST_SUBNAME_BYTES] = {};
    (void)item_list_subname_get(name, ITEM_LIST_CODE_DIST, type);
    return std::string(reinterpret_cast<const char*>(name),
                       strnlen(reinterpret_cast<const char*>(name), sizeof name));
}

TEST(DistributionSettings, AFreshStartMakesTheEightLists) {
    reset_calculator_state();
    DistAppSettings settings{};
    distapp_settings_defaults(settings);
    distapp_settings_load(settings);
    ASSERT_EQ(distapp_lists_present(), 0);
    ASSERT_EQ(distapp_lists_check(settings), 0);
    const int counts[DISTAPP_TYPES] = {5, 4, 4, 5, 5, 4, 4, 6};
    for (int type = 1; type <= DISTAPP_TYPES; ++type) {
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_DIST, type), counts[type - 1]) << type;
        EXPECT_EQ(subname(type), "111") << type;
    }
    EXPECT_EQ(distapp_lists_present(), 1);
    // The defaults as stored: normal σ 1, μ 0; hypergeometric n 1, M 0, N 1.
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 1), 0);
    EXPECT_EQ(as_double(value_real_part(v)), 1.0);
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_HYPERGEOMETRIC, 3), 0);
    EXPECT_EQ(as_double(value_real_part(v)), 1.0);
}

TEST(DistributionSettings, SubNamesLoadTheirDigitsWithinRange) {
    reset_calculator_state();
    DistAppSettings settings{};
    distapp_settings_defaults(settings);
    ASSERT_EQ(distapp_lists_check(settings), 0);
    struct Case {
        const char* name;
        uint8_t tail;
        uint8_t colour;
    };
    for (const Case& c :
         {Case{"194", 1, 4}, Case{"117", 1, 1}, Case{"126", 2, 6}, Case{"1/1", 1, 1}}) {
        ASSERT_EQ(item_list_subname_set(ITEM_LIST_CODE_DIST, DIST_POISSON,
                                        reinterpret_cast<const uint8_t*>(c.name)),
                  0);
        DistAppSettings loaded{};
        distapp_settings_defaults(loaded);
        distapp_settings_load(loaded);
        EXPECT_EQ(distapp_tail_get(loaded, DIST_POISSON), c.tail) << c.name;
        EXPECT_EQ(distapp_colour_get(loaded, DIST_POISSON), c.colour) << c.name;
    }
    // A saved value comes back, and a missing list stops all saving.
    *distapp_field_ptr(settings, DIST_POISSON, DIST_ROW_LAMBDA) = num("2.5");
    ASSERT_EQ(distapp_lists_save(0, settings, DIST_POISSON), 0);
    ASSERT_EQ(item_list_delete(ITEM_LIST_CODE_DIST, DIST_F), 0);
    *distapp_field_ptr(settings, DIST_POISSON, DIST_ROW_LAMBDA) = num("7");
    ASSERT_EQ(distapp_lists_save(0, settings, DIST_POISSON), 0);
    DistAppSettings loaded{};
    distapp_settings_defaults(loaded);
    distapp_settings_load(loaded);
    EXPECT_EQ(as_double(*distapp_field_ptr(loaded, DIST_POISSON, DIST_ROW_LAMBDA)), 2.5);
}

// A list element that is no number (an error value, one beyond the range) loads as the field's
// default; the other elements and the digits load as stored.
TEST(DistributionSettings, ElementsThatAreNoNumberLoadAsTheirDefaults) {
    reset_calculator_state();
    DistAppSettings defaults{};
    distapp_settings_defaults(defaults);
    DistAppSettings person = defaults;
    *distapp_field_ptr(person, DIST_NORMAL, DIST_ROW_SIGMA) = num("2");
    *distapp_field_ptr(person, DIST_NORMAL, DIST_ROW_MU) = num("-3");
    *distapp_field_ptr(person, DIST_HYPERGEOMETRIC, DIST_ROW_N) = num("4");
    *distapp_field_ptr(person, DIST_HYPERGEOMETRIC, DIST_ROW_POPULATION) = num("30");
    BcdNumber error_value{};
    error_value.bytes[0] = 0xF0;
    error_value.bytes[1] = 3;
    const struct {
        const char* what;
        int type;
        uint32_t element;
        BcdNumber damaged;
        int row;
    } cases[] = {
        {"σ an error value", DIST_NORMAL, 1, error_value, DIST_ROW_SIGMA},
        {"μ beyond the range", DIST_NORMAL, 2, num("1E99"), DIST_ROW_MU},
        {"N an error value", DIST_HYPERGEOMETRIC, 3, error_value, DIST_ROW_POPULATION},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(distapp_lists_check(person), 0);
        for (int type = 1; type <= DISTAPP_TYPES; ++type) {
            ASSERT_EQ(distapp_list_save(person, type), 0);
        }
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_DIST, c.type, c.element,
                                          mat_number_value(c.damaged)),
                  0)
            << c.what;
        DistAppSettings loaded{};
        distapp_settings_defaults(loaded);
        distapp_settings_load(loaded);
        DistAppSettings want = person;
        *distapp_field_ptr(want, c.type, c.row) = *distapp_field_ptr(defaults, c.type, c.row);
        for (int type = 1; type <= DISTAPP_TYPES; ++type) {
            const DistAppRecord& got = *distapp_record(loaded, type);
            const DistAppRecord& expected = *distapp_record(want, type);
            EXPECT_EQ(std::memcmp(got.parameters, expected.parameters, sizeof got.parameters), 0)
                << c.what << ", type " << type;
            EXPECT_EQ(std::memcmp(&got.data.x, &expected.data.x, 3 * sizeof(BcdNumber)), 0)
                << c.what << ", type " << type;
        }
    }
}

struct CalcCase {
    int type;
    uint8_t tail;
    std::vector<const char*> parameters;
    const char* x;
    const char* lower;
    const char* upper;
    int code;
    double result;  // oracle
};

// The oracle values: Python 3, math.erf for the normal, exact sums over math.comb for the
// binomial and the hypergeometric, math.exp and sums for the Poisson.
TEST(DistributionCalculations, TheStatedCasesAndIndependentResults) {
    const std::vector<CalcCase> cases = {
        {DIST_NORMAL, 1, {"1", "0"}, "0", "0", "0", 0, 0.5},
        {DIST_NORMAL, 2, {"1", "0"}, "0", "-1", "1", 0, 0.6826894921370859},
        {DIST_NORMAL, 2, {"1", "0"}, "0", "1", "-1", 0, 0.0},
        {DIST_NORMAL, 0, {"1", "0"}, "0", "0", "0", 0, 0.3989422804014327},
        {DIST_NORMAL, 1, {"1E10", "0"}, "0", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_NORMAL, 1, {"9.99999E9", "0"}, "0", "0", "0", 0, 0.5},
        {DIST_BINOMIAL, 1, {"99999", "0.5"}, "50000", "0", "0", 0, -1},
        {DIST_BINOMIAL, 1, {"100000", "0.5"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_BINOMIAL, 1, {"10", "1E-5"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_BINOMIAL, 1, {"10", "0.99999"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_BINOMIAL, 0, {"10", "0.3"}, "3", "0", "0", 0, 0.26682793200000005},
        {DIST_BINOMIAL, 1, {"10", "0.3"}, "3", "0", "0", 0, 0.6496107184000002},
        {DIST_BINOMIAL, 1, {"10", "1"}, "3", "0", "0", 0, 0.0},
        {DIST_POISSON, 1, {"999.9"}, "3", "0", "0", 0, -1},
        {DIST_POISSON, 1, {"1000"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_POISSON, 1, {"2"}, "3", "0", "0", 0, 0.857123460498547},
        {DIST_GEOMETRIC, 1, {"1E-5"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_GEOMETRIC, 1, {"0"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_GEOMETRIC, 1, {"1"}, "3", "0", "0", 0, 1.0},
        {DIST_HYPERGEOMETRIC, 1, {"201", "5", "300"}, "3", "0", "0", CALC_ERR_DOMAIN, 0},
        {DIST_HYPERGEOMETRIC, 1, {"200", "5", "300"}, "3", "0", "0", 0, -1},
        {DIST_HYPERGEOMETRIC, 3, {"5", "4", "10"}, "10", "0", "0", 0, 0.0},
        {DIST_HYPERGEOMETRIC, 2, {"5", "4", "10"}, "0", "-3", "9", 0, 1.0},
        {DIST_HYPERGEOMETRIC, 1, {"5", "4", "10"}, "2", "0", "0", 0, 0.7380952380952381},
        {DIST_HYPERGEOMETRIC, 1, {"12", "4", "10"}, "2", "0", "0", CALC_ERR_WRONG_ARGUMENT_SIZE, 0},
        {DIST_CHI_SQUARE, 3, {"3"}, "9.99E99", "0", "0", 0, 0.0},
        // The parameters are checked before an empty interval gives 0.
        {DIST_NORMAL, 2, {"-1", "0"}, "0", "1", "-1", CALC_ERR_DOMAIN, 0},
        {DIST_CHI_SQUARE, 2, {"2.5"}, "0", "3", "1", CALC_ERR_NOT_INTEGER, 0},
        {DIST_F, 2, {"0", "3"}, "0", "3", "1", CALC_ERR_DOMAIN, 0},
        {DIST_BINOMIAL, 2, {"10", "2"}, "0", "5", "3", CALC_ERR_DOMAIN, 0},
        {DIST_BINOMIAL, 2, {"10", "0.5"}, "0", "5.5", "3", CALC_ERR_NOT_INTEGER, 0},
        {DIST_POISSON, 2, {"-1"}, "0", "5", "3", CALC_ERR_DOMAIN, 0},
        {DIST_GEOMETRIC, 2, {"2"}, "0", "5", "3", CALC_ERR_DOMAIN, 0},
        {DIST_STUDENT_T, 2, {"3"}, "0", "1", "-1", 0, 0.0},
        {DIST_BINOMIAL, 2, {"10", "0.5"}, "0", "5", "3", 0, 0.0},
    };
    for (const CalcCase& c : cases) {
        reset_calculator_state();
        DistAppSettings settings{};
        distapp_settings_defaults(settings);
        DistAppRecord& r = *distapp_record(settings, c.type);
        r.tail = c.tail;
        for (size_t i = 0; i < c.parameters.size(); ++i) r.parameters[i] = num(c.parameters[i]);
        r.data.x = num(c.x);
        r.data.lower = num(c.lower);
        r.data.upper = num(c.upper);
        r.data.result = num("-7");
        const std::string name = "type " + std::to_string(c.type) + " tail " +
                                 std::to_string(c.tail) + " " + c.parameters[0];
        EXPECT_EQ(distapp_calc_dispatch(0, 0, 0, 0, c.type, settings), c.code) << name;
        const double got = as_double(r.data.result);
        if (c.code != 0) {
            EXPECT_EQ(got, -7.0) << name << ": the record keeps its result";
        } else if (c.result >= 0) {
            EXPECT_NEAR(got, c.result, 1e-10) << name;
        } else {
            EXPECT_TRUE(got >= 0 && got <= 1) << name << ": " << got;
        }
    }
}

// Inverse calculations from the area. Oracles: the quantiles of the normal (0, ±1), t with 10
// degrees of freedom at 0.95 and χ² with 1 at 0.95 from printed tables; the discrete counts and
// tail sums from Python's exact sums.
TEST(DistributionCalculations, InversesFromTheArea) {
    struct Case {
        int type;
        uint8_t tail;
        std::vector<const char*> parameters;
        const char* area;
        int code;
        double x;       // x, or Upper for the central tail
        double lower;   // the central tail's Lower
        double result;  // discrete: the exact tail probability at x
    };
    const std::vector<Case> cases = {
        {DIST_NORMAL, 1, {"1", "0"}, "0.5", 0, 0.0, 0, 0},
        {DIST_NORMAL, 2, {"1", "0"}, "0.6826894921370859", 0, 1.0, -1.0, 0},
        {DIST_NORMAL, 0, {"1", "0"}, "0.5", -1, 0, 0, 0},
        {DIST_STUDENT_T, 3, {"10"}, "0.05", 0, 1.812461122811676, 0, 0},
        {DIST_STUDENT_T, 1, {"10"}, "0.95", 0, 1.812461122811676, 0, 0},
        {DIST_CHI_SQUARE, 3, {"1"}, "0.05", 0, 3.841458820694124, 0, 0},
        {DIST_CHI_SQUARE, 1, {"1"}, "1.5", CALC_ERR_DOMAIN, 0, 0, 0},
        {DIST_F, 2, {"1", "1"}, "0.5", -1, 0, 0, 0},
        {DIST_BINOMIAL, 1, {"10", "0.3"}, "0.5", 0, 3.0, 0, 0.6496107183999996},
        {DIST_POISSON, 3, {"2"}, "0.5", 0, 2.0, 0, 0.5939941502901618},
        {DIST_BINOMIAL, 2, {"10", "0.3"}, "0.5", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        DistAppSettings settings{};
        distapp_settings_defaults(settings);
        DistAppRecord& r = *distapp_record(settings, c.type);
        r.tail = c.tail;
        for (size_t i = 0; i < c.parameters.size(); ++i) r.parameters[i] = num(c.parameters[i]);
        r.data.area = num(c.area);
        r.data.x = num("-7");
        const std::string name = "type " + std::to_string(c.type) + " tail " +
                                 std::to_string(c.tail) + " area " + c.area;
        EXPECT_EQ(distapp_calc_dispatch(0, 0, 0, 1, c.type, settings), c.code) << name;
        if (c.code != 0) {
            EXPECT_EQ(as_double(r.data.x), -7.0) << name << ": nothing changed";
            continue;
        }
        if (c.tail == DIST_TAIL_BETWEEN) {
            EXPECT_NEAR(as_double(r.data.upper), c.x, 1e-9) << name;
            EXPECT_NEAR(as_double(r.data.lower), c.lower, 1e-9) << name;
        } else {
            EXPECT_NEAR(as_double(r.data.x), c.x, 1e-9) << name;
        }
        if (c.type >= DIST_BINOMIAL) {
            EXPECT_NEAR(as_double(r.data.result), c.result, 1e-10) << name;
            EXPECT_NEAR(as_double(r.data.area), c.result, 1e-10) << name;
        }
    }
}

// With store the results become the result set of the equivalent command in STATV0: the normal
// cumulative probability as set 68 with p, z:Low and z:Up, a discrete inverse as its x.
TEST(DistributionCalculations, ResultsAreStoredAsTheCommandsSets) {
    struct Case {
        int type;
        uint8_t tail;
        int inverse;
        int32_t kind;
        std::vector<double> values;
    };
    const std::vector<Case> cases = {
        {DIST_NORMAL, 1, 0, 68, {0.5, -9.99e99, 0.0}},
        {DIST_NORMAL, 0, 0, 67, {0.3989422804014327}},
        {DIST_BINOMIAL, 1, 1, 93, {3.0}},
        {DIST_POISSON, 1, 0, 79, {0.857123460498547}},
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        DistAppSettings settings{};
        distapp_settings_defaults(settings);
        DistAppRecord& r = *distapp_record(settings, c.type);
        r.tail = c.tail;
        if (c.type == DIST_BINOMIAL) {
            r.parameters[0] = num("10");
            r.parameters[1] = num("0.3");
            r.data.area = num("0.5");
        }
        if (c.type == DIST_POISSON) {
            r.parameters[0] = num("2");
            r.data.x = num("3");
        }
        ASSERT_EQ(distapp_calc_dispatch(0, 1, 0, c.inverse, c.type, settings), 0) << c.kind;
        int32_t kind = 0;
        uint8_t first = 0;
        uint8_t second = 0;
        ASSERT_EQ(item_stat_results_kind(kind, first, second),
                  static_cast<int32_t>(c.values.size()))
            << c.kind;
        EXPECT_EQ(kind, c.kind);
        for (size_t i = 0; i < c.values.size(); ++i) {
            CalcValue v{};
            ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, static_cast<uint32_t>(i + 1)),
                      0);
            const double got = valuetest::to_double(value_real_part(v));
            EXPECT_NEAR(got, c.values[i], 1e-10 * std::max(1.0, std::fabs(c.values[i])))
                << c.kind << " value " << i;
        }
    }
}

// The hypergeometric parameter test: the sample and the successes within the population.
TEST(DistributionCalculations, HypergeometricParametersWithinThePopulation) {
    const struct {
        const char* n;
        const char* M;
        const char* N;
        int code;
    } cases[] = {
        {"5", "10", "20", 0},  {"20", "20", "20", 0}, {"21", "10", "20", 76},
        {"5", "21", "20", 76}, {"0", "0", "0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(distapp_hypergeo_check(num(c.n), num(c.M), num(c.N)), c.code)
            << c.n << " " << c.M << " " << c.N;
    }
}

TEST(DistributionCalculations, HelpersOfTheBoundsAndAreas) {
    reset_calculator_state();
    EXPECT_EQ(distapp_bound_class(distapp_bound_high()), 1);
    EXPECT_EQ(distapp_bound_class(distapp_bound_low()), -1);
    EXPECT_EQ(distapp_bound_class(num("5")), 0);
    EXPECT_EQ(distapp_area_check(num("1.5")), CALC_ERR_DOMAIN);
    EXPECT_EQ(distapp_area_check(num("-0.1")), CALC_ERR_DOMAIN);
    EXPECT_EQ(distapp_area_check(num("0.3")), 0);
    BcdNumber a = num("3");
    BcdNumber b = num("1");
    distapp_order_pair(a, b);
    EXPECT_EQ(as_double(a), 1.0);
    EXPECT_EQ(as_double(b), 3.0);
    DistAppSettings settings{};
    distapp_settings_defaults(settings);
    BcdNumber density{};
    ASSERT_EQ(distapp_point_value(settings, DIST_NORMAL, num("0"), density), 0);
    EXPECT_NEAR(as_double(density), 0.3989422804014327, 1e-12);
    EXPECT_EQ(distapp_tail_get(settings, DIST_NORMAL), DIST_TAIL_LOWER) << "the copy was changed";
}

TEST(DistributionForm, RowsFollowTheTail) {
    int rows[DISTAPP_FORM_ROWS] = {};
    EXPECT_EQ(distapp_form_rows(DIST_NORMAL, 1, rows), 5);
    EXPECT_EQ(std::vector<int>(rows, rows + 5), (std::vector<int>{2, 18, 5, 6, 19}));
    EXPECT_EQ(distapp_form_rows(DIST_NORMAL, 2, rows), 6);
    EXPECT_EQ(std::vector<int>(rows, rows + 6), (std::vector<int>{2, 16, 17, 5, 6, 19}));
    EXPECT_EQ(distapp_form_rows(DIST_HYPERGEOMETRIC, 2, rows), 7);
    EXPECT_EQ(std::vector<int>(rows, rows + 7), (std::vector<int>{1, 16, 17, 11, 12, 13, 19}));
}

// The tail pictures shade the part of the bell curve that their tail names: left of the
// middle, around it, right of it, or nothing.
// The graph screen's OPTN state: 36 + k with k 4 without a background picture set up, 0 with a
// full-colour picture shown that carries its own V-Window, else 2; +1 for a slot that cannot be
// edited, +6 for the continuous types. The globals are put back afterwards.
TEST(DistributionGraph, OptnStateFollowsTheBackgroundPicture) {
    const struct {
        uint8_t background;
        uint8_t full_colour;
        uint32_t flags;
        int type;
        bool editable;
        int32_t state;
    } cases[] = {
        {0, 1, GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN, DIST_BINOMIAL, true, 40},
        {0, 0, 0, DIST_NORMAL, false, 47},
        {1, 1, GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN, DIST_BINOMIAL, true, 36},
        {1, 1, GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN, DIST_NORMAL, false, 43},
        {1, 0, GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN, DIST_BINOMIAL, true, 38},
        {1, 1, GRAPH_BG_PRESENT, DIST_POISSON, false, 39},
        {2, 0, 0, DIST_NORMAL, true, 44},
    };
    const uint8_t background = system_state.background_picture;
    const uint8_t full_colour = status_full_colour_mode;
    const uint32_t flags = graph_background.flags;
    for (const auto& c : cases) {
        system_state.background_picture = c.background;
        status_full_colour_mode = c.full_colour;
        graph_background.flags = c.flags;
        EXPECT_EQ(distapp_optn_state(c.type, c.editable), c.state)
            << int{c.background} << " " << int{c.full_colour} << " " << c.flags << " " << c.type;
    }
    system_state.background_picture = background;
    status_full_colour_mode = full_colour;
    graph_background.flags = flags;
}

TEST(DistributionPictures, TailPicturesShadeTheirPart) {
    struct Case {
        uint8_t tail;
        bool left, middle, right;  // shaded near column 6, 18 and 29
    };
    const Case cases[] = {
        {DIST_TAIL_POINT, false, false, false},
        {DIST_TAIL_LOWER, true, false, false},
        {DIST_TAIL_BETWEEN, false, true, false},
        {DIST_TAIL_UPPER, false, false, true},
    };
    for (const Case& c : cases) {
        DistTailCodes codes{};
        distapp_tail_codes(c.tail, COLOR_BLUE, codes);
        const auto shaded = [&codes](int32_t column) {
            for (int32_t row = 0; row < DISTAPP_TAIL_PIC_HEIGHT; ++row) {
                if (distapp_picture_code(codes.data(), DISTAPP_TAIL_PIC_WIDTH, column, row) ==
                    COLOR_BLUE) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_EQ(shaded(10), c.left) << int{c.tail};
        EXPECT_EQ(shaded(18), c.middle) << int{c.tail};
        EXPECT_EQ(shaded(26), c.right) << int{c.tail};
        // The curve's top lies in the middle columns, the axis along the bottom.
        int top_row = DISTAPP_TAIL_PIC_HEIGHT, top_column = -1;
        for (int32_t column = 0; column < DISTAPP_TAIL_PIC_WIDTH; ++column) {
            for (int32_t row = 0; row < top_row; ++row) {
                if (distapp_picture_code(codes.data(), DISTAPP_TAIL_PIC_WIDTH, column, row) ==
                    COLOR_BLACK) {
                    top_row = row;
                    top_column = column;
                }
            }
        }
        EXPECT_NEAR(top_column, 17.5, 2) << int{c.tail};
        EXPECT_LT(top_row, 6);
    }
}

// Each distribution has its own icon: curves for the continuous ones, bars for the discrete
// ones, the shaded part in the colour asked for.
TEST(DistributionPictures, EightDifferentIcons) {
    std::vector<DistIconCodes> icons;
    for (int type = DIST_NORMAL; type <= DIST_HYPERGEOMETRIC; ++type) {
        DistIconCodes codes{};
        distapp_icon_codes(type, COLOR_RED, codes);
        int red = 0, black = 0, top_row = DISTAPP_ICON_HEIGHT;
        for (int32_t row = 0; row < DISTAPP_ICON_HEIGHT; ++row) {
            for (int32_t column = 0; column < DISTAPP_ICON_WIDTH; ++column) {
                const uint8_t code =
                    distapp_picture_code(codes.data(), DISTAPP_ICON_WIDTH, column, row);
                red += code == COLOR_RED;
                black += code == COLOR_BLACK;
                if (code == COLOR_BLACK) top_row = std::min(top_row, row);
            }
        }
        EXPECT_LE(top_row, 14) << type << ": the peak fills most of the picture's height";
        EXPECT_GT(red, 40) << type;
        EXPECT_GT(black, 100) << type;
        for (const DistIconCodes& other : icons) EXPECT_NE(other, codes) << type;
        icons.push_back(codes);
    }
}

class DistributionApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        int index = launcher_app_index_of(kMsgDistribution);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgDistribution);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("distribution_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("distribution_" + name + ".png"));
    }
    // Pixels of the palette colour in the content rows y0..y1.
    int colour_in(int colour, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < 384; ++x) {
                if (calc->pixel(x, y + 24) == disp_palette_color(colour)) ++n;
            }
        }
        return n;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// The list starts on Binomial; UP selects F with Student-t, χ² and F in view; DOWN wraps back.
TEST_F(DistributionApp, TheListAndItsSelection) {
    png("list");
    EXPECT_EQ(distapp_lists_present(), 1) << "made at the start";
    // The selected band is blue (the entry's colour) across the whole width.
    EXPECT_GT(colour_in(COLOR_BLUE, 30, 60), 300);
    ASSERT_TRUE(calc->type("UP"));
    png("list_last");
    EXPECT_GT(colour_in(COLOR_BLUE, 126, 160), 300) << "F, the third entry shown";
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_GT(colour_in(COLOR_BLUE, 30, 60), 300);
    // The icons stand at x 298 of each entry: black lines in the unselected entries too.
    int black = 0;
    for (int y = 72; y < 164; ++y) {
        for (int x = 298; x < 372; ++x) black += calc->pixel(x, y + 24) == 0x0000;
    }
    EXPECT_GT(black, 200);
    int left_of_icons = 0;
    for (int y = 100; y < 116; ++y) {
        for (int x = 200; x < 298; ++x) left_of_icons += calc->pixel(x, y + 24) == 0x0000;
    }
    EXPECT_EQ(left_of_icons, 0) << "nothing but the icon right of the names";
}

// The Tail row shows the picture of its tail; selected, the picture is highlighted.
TEST_F(DistributionApp, TailRowShowsItsPicture) {
    ASSERT_TRUE(calc->type("DOWN EXE"));
    png("normal_form_tail_selected");
    const auto count = [this](uint16_t rgb, int x0, int x1) {
        int n = 0;
        for (int y = 24; y < 48; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, y + 24) == rgb;
        }
        return n;
    };
    constexpr int kPicX = 288;
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    // Highlighted: a black ground with the lower tail shaded blue on the left half.
    EXPECT_GT(count(0x0000, kPicX, kPicX + 35), 400);
    EXPECT_GT(count(blue, kPicX, kPicX + 15), 20);
    EXPECT_EQ(count(blue, kPicX + 22, kPicX + 35), 0);
    // F6 reads DETAIL: dark caption pixels in the last label of the bar.
    int caption = 0;
    for (int y = 196; y < 216; ++y) {
        for (int x = 325; x < 380; ++x) caption += calc->pixel(x, y) != 0xFFFF;
    }
    EXPECT_GT(caption, 40) << "the DETAIL label";
    ASSERT_TRUE(calc->type("DOWN"));
    png("normal_form_tail_plain");
    EXPECT_LT(count(0x0000, kPicX, kPicX + 35), 150) << "white ground once not selected";
    EXPECT_GT(count(blue, kPicX, kPicX + 15), 20);
    // F3 gives the upper tail, shaded on the right.
    ASSERT_TRUE(calc->type("UP F3"));
    png("normal_form_tail_upper");
    EXPECT_EQ(count(blue, kPicX, kPicX + 14), 0);
    EXPECT_GT(count(blue, kPicX + 22, kPicX + 35), 20);
}

// After an accepted entry the selection moves on through a queued DOWN, which comes after the
// keys already waiting: a "7" typed ahead of it edits the same row again (Normal: Tail, x, σ).
TEST_F(DistributionApp, AcceptedEntryMovesOnThroughAQueuedDown) {
    ASSERT_TRUE(calc->type("DOWN EXE DOWN 5"));
    key_queue_post_work([] {
        const int32_t code = KEY_INJECT_CODE;
        const int32_t character = KEY_INJECT_CHAR;
        (void)key_queue_put(&code, &code, static_cast<int16_t>(KEY_CTRL_EXE), 0);
        (void)key_queue_put(&character, &character, '7', 0);
    });
    ASSERT_TRUE(calc->wait_idle());
    png("normal_form_typed_ahead");
    ASSERT_TRUE(calc->type("EXE"));
    png("normal_form_after_queued_down");
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 3), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 7.0) << "x";
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 1), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 1.0) << "σ as it was";
    // The last DOWN moved the selection on to σ: a typed "2" goes there.
    ASSERT_TRUE(calc->type("2 EXE"));
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 1), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 2.0) << "σ";
}

// The form gives the application menus 0-3 back as it found them, whatever a screen inside it
// left in them.
TEST_F(DistributionApp, FormKeepsTheApplicationMenusZeroToThree) {
    static FkeyMenu found{};
    static FkeyMenu left_inside{};
    key_queue_post_work([] { fkey_register_menu(3, &found); });
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->type("DOWN EXE"));
    key_queue_post_work([] { fkey_register_menu(3, &left_inside); });
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->type("EXIT"));
    const FkeyMenu* now = nullptr;
    fkey_save_app_menus(3, 3, &now);
    EXPECT_EQ(now, &found);
}

// The Execute row, selected, is reversed across the whole width: white letters on a black row.
TEST_F(DistributionApp, SelectedExecuteRowShowsItsWord) {
    ASSERT_TRUE(calc->type("DOWN EXE DOWN DOWN DOWN DOWN"));  // Normal: Tail, x, σ, μ, Execute
    png("normal_form_execute_selected");
    constexpr int kRowY = 24 * 5;
    const auto count = [this](uint16_t rgb, int x0, int x1) {
        int n = 0;
        for (int y = kRowY; y < kRowY + 24; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, y + 24) == rgb;
        }
        return n;
    };
    EXPECT_GT(count(0xFFFF, 0, 7 * 18), 40) << "the letters of Execute in white";
    EXPECT_GT(count(0x0000, 0, 7 * 18), 7 * 18 * 24 / 2) << "on black";
    EXPECT_EQ(count(0xFFFF, 200, 383), 0) << "the row is black to its end";
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_GT(count(0x0000, 0, 7 * 18), 40) << "plain again: black letters";
    EXPECT_EQ(count(0x0000, 200, 383), 0) << "on white";
}

// The tail keys show the tail shapes, not words: F1..F3 on the Tail row of a continuous
// distribution are the lower, middle and upper pictures, F4 of a discrete one the unshaded one.
TEST_F(DistributionApp, TailKeysShowTheTailShapes) {
    // The bar on the display, pixel by pixel, against the label's picture.
    const auto slot_shows = [this](int slot, int32_t code) {
        uint8_t picture[FKEY_LABEL_BYTES] = {};
        if (!fkey_label_shape(code, picture)) return false;
        for (int y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
            for (int x = 0; x < FKEY_LABEL_WIDTH; ++x) {
                const bool ink = (picture[y * 8 + x / 8] & (0x80 >> (x % 8))) != 0;
                const uint16_t shown = calc->pixel(slot * FKEY_LABEL_WIDTH + x, 192 + y);
                if (shown != (ink ? 0x0000 : 0xFFFF)) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(calc->type("DOWN EXE"));  // Normal, the Tail row selected
    png("normal_tail_keys");
    EXPECT_TRUE(slot_shows(0, 1403));
    EXPECT_TRUE(slot_shows(1, 1404));
    EXPECT_TRUE(slot_shows(2, 1405));
    EXPECT_FALSE(slot_shows(3, 1402)) << "no unshaded key for a continuous distribution";
    ASSERT_TRUE(calc->type("EXIT UP EXE"));  // Binomial
    png("binomial_tail_keys");
    EXPECT_TRUE(slot_shows(0, 1403));
    EXPECT_TRUE(slot_shows(3, 1402));
    // The pictures themselves: nothing shaded in the unshaded one, the lower one the mirror of
    // the upper one, the middle one symmetric, and no shape for other codes.
    uint8_t p[4][FKEY_LABEL_BYTES] = {};
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(fkey_label_shape(1402 + k, p[k]));
    const auto bit = [](const uint8_t* pic, int x, int y) {
        return (pic[y * 8 + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    int ink[4] = {};
    bool mirrored = true;
    bool symmetric = true;
    for (int y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
        for (int x = 0; x < FKEY_LABEL_WIDTH; ++x) {
            for (int k = 0; k < 4; ++k) ink[k] += bit(p[k], x, y) ? 1 : 0;
            if (bit(p[1], x, y) != bit(p[3], 63 - x, y)) mirrored = false;
            if (bit(p[2], x, y) != bit(p[2], 63 - x, y)) symmetric = false;
        }
    }
    EXPECT_TRUE(mirrored);
    EXPECT_TRUE(symmetric);
    for (int k = 1; k < 4; ++k) EXPECT_GT(ink[k], ink[0] + 40) << "shaded tail " << k;
    uint8_t none[FKEY_LABEL_BYTES] = {};
    EXPECT_FALSE(fkey_label_shape(1401, none));
    EXPECT_FALSE(fkey_label_shape(1406, none));
}

// The Normal form: F2 on the Tail row gives the bounds; typed bounds are kept in DIST1.
TEST_F(DistributionApp, NormalFormBetweenTwoBounds) {
    ASSERT_TRUE(calc->type("DOWN EXE"));
    png("normal_form");
    // DETAIL explains x, σ and μ in eight lines: seven show, the last after DOWN.
    ASSERT_TRUE(calc->type("F6"));
    png("normal_detail");
    EXPECT_GT(colour_in(COLOR_BLACK, 0, 23), 50) << "x:Data value";
    EXPECT_GT(colour_in(COLOR_BLACK, 144, 167), 10) << "the down arrow";
    ASSERT_TRUE(calc->type("DOWN"));
    png("normal_detail_scrolled");
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("F2"));
    png("normal_form_between");
    EXPECT_EQ(subname(DIST_NORMAL), "121");
    ASSERT_TRUE(calc->type("DOWN NEG 1 EXE 1 EXE"));
    png("normal_form_bounds");
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 4), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), -1.0) << "Lower";
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 5), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 1.0) << "Upper";
    // Execute from any row: no error box; the result graph, and EXIT back to the form.
    ASSERT_TRUE(calc->type("EXE"));
    png("normal_graph_between");
    // P(-1≤X≤1) of the standard normal (Python: math.erf(1 / math.sqrt(2))).
    CalcValue stored{};
    ASSERT_EQ(item_list_read_pair(stored, ITEM_LIST_CODE_STATV, 0, 1), 0);
    const BcdNumber result = value_real_part(stored);
    EXPECT_NEAR(as_double(result), 0.6826894921370859, 1e-10);
    // The window: μ ± 4.4σ, lowered so that y = 0 lies an eighth of the height up, Ymax 1.4
    // times the peak 1/√(2π).
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    const double peak = 0.3989422804014327;
    EXPECT_NEAR(as_double(w.value[VWIN_XMIN]), -4.4, 1e-12);
    EXPECT_NEAR(as_double(w.value[VWIN_XMAX]), 4.4, 1e-12);
    EXPECT_NEAR(as_double(w.value[VWIN_YMAX]), 1.4 * peak, 1e-9);
    EXPECT_NEAR(as_double(w.value[VWIN_YMIN]), -0.2 * peak, 1e-9);
    EXPECT_GT(colour_in(COLOR_BLUE, 48, 160), 1000) << "the shaded middle";
    // The result the evaluation tool captures: the probability line with its values in full.
    // (0x87 is the negative sign, 0x10 "≤".)
    EXPECT_EQ(evaltool_last_result(),
              "P(\x87"
              "1\x10X\x10"
              "1)=0.6826894921");
    ASSERT_TRUE(calc->type("EXIT"));
    png("normal_form_executed");
    ASSERT_TRUE(calc->type("EXIT"));
    png("list_after_form");
}

// On the Normal graph: a typed x, the tails from OPTN, and a probability that gives x back.
// Oracle values: Python's 0.5 * (1 + math.erf(1 / math.sqrt(2))) and its complement.
TEST_F(DistributionApp, NormalGraphTailsAndEdits) {
    const auto stored = [](int element) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, element), 0);
        return as_double(value_real_part(v));
    };
    const auto x_kept = [] {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_NORMAL, 3), 0);
        return as_double(value_real_part(v));
    };
    ASSERT_TRUE(calc->type("DOWN EXE UP EXE"));
    png("normal_graph_lower");
    EXPECT_EQ(stored(1), 0.5) << "P(X≤0)";
    // stored: the first result variable, the probability, or x after an inverse.
    struct Step {
        const char* keys;
        double stored;
        double x;
        const char* picture;
    };
    const Step steps[] = {
        {"1 EXE", 0.8413447460685429, 1.0, "normal_graph_x1"},
        {"OPTN F4", 0.15865525393145707, 1.0, "normal_graph_upper"},
        {"RIGHT OPTN F1 0 . 5 EXE", 0.0, 0.0, "normal_graph_inverse"},
        {"OPTN F2", 0.5, 0.0, "normal_graph_lower_again"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(calc->type(step.keys)) << step.keys;
        png(step.picture);
        EXPECT_NEAR(stored(1), step.stored, 1e-10) << step.keys;
        EXPECT_NEAR(x_kept(), step.x, 1e-10) << step.keys;
    }
    // EXIT to the form, whose status line the graph's hint leaves.
    ASSERT_TRUE(calc->type("EXIT"));
    png("normal_form_after_graph");
    uint8_t status[STATUS_TEXT_BYTES] = {};
    EXPECT_EQ(status_get_text(status, nullptr), 0) << reinterpret_cast<const char*>(status);
    // G↔T (SHIFT F6) shows the graph again without a calculation.
    (void)evaltool_last_result_take();
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("normal_graph_again");
    EXPECT_EQ(evaltool_last_result(),
              "P(X\x10"
              "0)=0.5");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// "Enter Value" over the graph: the box's title stands inside its frame, at the text column of
// every box, not from x 0 over the frame.
// The graph's parameter line in Chinese: σ and μ are GB2312 texts of the message table, drawn
// with the GB glyphs (read as calculator codes they showed a blank and "ŷ"), each followed by its
// value.
TEST_F(DistributionApp, ChineseParameterLabelsAreDrawnWithTheirCodePage) {
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    text_audit_start();
    ASSERT_TRUE(calc->type("DOWN EXE UP EXE"));
    text_audit_stop();
    png("normal_graph_zh");
    struct Label {
        const char* text;
        const char* value;
    };
    static constexpr Label kLabels[] = {{"\xA6\xD2", "=1"}, {"\xA6\xCC", "=0"}};  // σ, μ
    for (const Label& label : kLabels) {
        // The last one drawn: the label's white shadow goes first.
        const TextAuditNote* found = nullptr;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            if (std::strcmp(reinterpret_cast<const char*>(n->text), label.text) == 0) found = n;
        }
        ASSERT_NE(found, nullptr) << label.value;
        EXPECT_EQ(found->set, FONT_SET_GB) << label.value;
        EXPECT_EQ(found->blank_codes, 0) << label.value;
        bool value_after = false;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            value_after |= n->x == found->end_x && n->y == found->y &&
                           std::strcmp(reinterpret_cast<const char*>(n->text), label.value) == 0;
        }
        EXPECT_TRUE(value_after) << label.value;
    }
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
}

TEST_F(DistributionApp, EnterValueStandsInsideItsBox) {
    ASSERT_TRUE(calc->type("DOWN EXE UP EXE"));  // Normal, P(X≤0)
    ASSERT_TRUE(calc->type("1"));
    png("normal_graph_enter_value");
    // The typed "1" on the input line (content rows 96..119), right of the frame's left side
    // (x 27) and nothing of it left of that.
    EXPECT_EQ(headless_count(*calc, 0, 24 + 96, 26, 24 + 119, 0x0000), 0);
    EXPECT_GT(headless_count(*calc, 30, 24 + 96, 100, 24 + 119, 0x0000), 10);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

// G↔T shows the graph that Execute drew, as it was drawn: the planes are shown again, not drawn
// anew.
TEST_F(DistributionApp, GraphTextShowsTheLastGraphAsItWasDrawn) {
    const auto graph_area = [this] {
        std::vector<uint16_t> pixels;
        for (int y = 48; y < 168; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y + 24));
        }
        return pixels;
    };
    ASSERT_TRUE(calc->type("DOWN EXE UP EXE"));  // Normal, P(X≤0)
    const std::vector<uint16_t> drawn = graph_area();
    ASSERT_TRUE(calc->type("EXIT SHIFT F6"));
    png("normal_graph_shown_again");
    EXPECT_EQ(graph_area(), drawn);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Bad input in the Binomial form: each shows its error box, and the form keeps its values.
TEST_F(DistributionApp, BadInputShowsItsErrorAndKeepsTheForm) {
    const auto element = [](int k) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_DIST, DIST_BINOMIAL, k), 0);
        return as_double(value_real_part(v));
    };
    ASSERT_TRUE(calc->type("EXE DOWN 3 EXE 1 0 EXE"));
    struct Case {
        const char* keys;  // from the p row
        int32_t error;     // of the box
        const char* picture;
    };
    const Case cases[] = {
        // p is taken; Execute refuses it.
        {"2 EXE EXE", CALC_ERR_DOMAIN, "binomial_p_above_one"},
        // An unfinished expression in the p row: the field keeps its 2.
        {"UP 1 + EXE", CALC_ERR_SYNTAX, "binomial_p_unfinished"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.keys)) << c.keys;
        png(c.picture);
        EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(c.error)) << c.keys;
        ASSERT_TRUE(calc->type("EXIT")) << c.keys;
        EXPECT_EQ(element(1), 10.0) << c.keys << ": Numtrial kept";
        EXPECT_EQ(element(2), 2.0) << c.keys << ": p";
        EXPECT_EQ(element(3), 3.0) << c.keys << ": x kept";
    }
    png("binomial_form_after_errors");
}

// A wide window: Binomial n = 1000, p = 0.5, P(X≤500), one bar per 3-pixel column.
// Oracle: Python, sum(math.comb(1000, k) for k in range(501)) / 2**1000.
TEST_F(DistributionApp, BinomialGraphInAWideWindow) {
    ASSERT_TRUE(calc->type("EXE DOWN 5 0 0 EXE 1 0 0 0 EXE 0 . 5 EXE EXE"));
    png("binomial_wide_graph");
    CalcValue stored{};
    ASSERT_EQ(item_list_read_pair(stored, ITEM_LIST_CODE_STATV, 0, 1), 0);
    EXPECT_NEAR(as_double(value_real_part(stored)), 0.5126125090891804, 1e-10);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_EQ(as_double(w.value[VWIN_XMIN]), -125.0);
    EXPECT_EQ(as_double(w.value[VWIN_XMAX]), 1125.0);
    EXPECT_EQ(as_double(w.value[VWIN_XSCL]), 125.0);
    // The bars left of the middle in the distribution's colour.
    EXPECT_GT(colour_in(COLOR_BLUE, 48, 170), 30);
    // The parameters' line holds its labels whole: ink from "Numtrial=1000" to "p=0.5".
    EXPECT_GT(colour_in(COLOR_BLACK, 24, 40), 200);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// A peak narrower than one 3-pixel column: Binomial n = 99999, p = 0.7, P(X=70000), 70000 the
// highest bar. The wide window's columns are sampled outwards from the highest bar, so the bar
// at 70000 stands at the full peak: its top lies 25/45 of the peak below Ymax, the 186 rows
// spanning 1 + 25/45 + 10/45 peaks, that is 58 rows below the plot's top (content row 3).
TEST_F(DistributionApp, WideWindowDrawsTheHighestBar) {
    ASSERT_TRUE(calc->type("EXE DOWN 7 0 0 0 0 EXE 9 9 9 9 9 EXE 0 . 7 EXE EXE"));
    ASSERT_TRUE(calc->type("OPTN F5"));  // the point tail
    png("binomial_narrow_peak_wide_window");
    int top = -1;
    for (int y = 48; y < 168 && top < 0; ++y) {
        for (int x = 0; x < 384; ++x) {
            const uint16_t p = calc->pixel(x, y + 24);
            if (p == disp_palette_color(COLOR_BLUE)) {
                top = y;
                break;
            }
        }
    }
    ASSERT_GE(top, 0) << "the shaded bar";
    EXPECT_NEAR(top, 3 + 58, 2);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// A tail key moves the readout selection back to its first slot, even when the new tail's
// calculation fails (Lower 2.5 is no count: the Input value box) and the old tail comes back.
TEST_F(DistributionApp, TailKeySelectsTheFirstSlotEvenWhenItFails) {
    ASSERT_TRUE(calc->type("EXE F2 DOWN 2 . 5 EXE 4 EXE UP UP UP F1 EXE"));
    // The selected slot is drawn reversed: ink in the band of line 1 from x to x + 17.
    const auto ink_at = [&](int x0) {
        int n = 0;
        for (int y = 1; y < 18; ++y) {
            for (int x = x0; x < x0 + 18; ++x) {
                if (calc->pixel(x, y + 24) == disp_palette_color(COLOR_BLACK)) ++n;
            }
        }
        return n;
    };
    png("binomial_tail_first_slot");
    const int x_slot = 24;
    const int first = ink_at(x_slot);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_LT(ink_at(x_slot), first) << "the probability selected";
    ASSERT_TRUE(calc->type("OPTN F3"));
    png("binomial_tail_change_failed");
    ASSERT_TRUE(calc->type("EXIT"));
    png("binomial_tail_change_failed_closed");
    EXPECT_EQ(subname(DIST_BINOMIAL), "111") << "the old tail back";
    EXPECT_EQ(ink_at(x_slot), first) << "x selected again";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Poisson λ = 2, P(X≤2): bars, those up to 2 in the distribution's colour, the others black.
TEST_F(DistributionApp, PoissonGraphShadesTheLowerBars) {
    ASSERT_TRUE(calc->type("DOWN DOWN EXE"));
    png("poisson_form");
    ASSERT_TRUE(calc->type("DOWN 2 EXE 2 EXE EXE"));
    png("poisson_graph");
    CalcValue stored{};
    ASSERT_EQ(item_list_read_pair(stored, ITEM_LIST_CODE_STATV, 0, 1), 0);
    const BcdNumber result = value_real_part(stored);
    // 5·e^-2 (Python: 5 * math.exp(-2)).
    EXPECT_NEAR(as_double(result), 0.6766764161830635, 1e-10);
    EXPECT_GT(colour_in(COLOR_BLUE, 48, 170), 50) << "the shaded bars";
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_NEAR(as_double(w.value[VWIN_XMAX]), 12.9375, 1e-12);
    // The point tail shades the one bar at 2; the central one from Lower 0 to Upper 0 the bar at
    // 0 (Python: 2 * math.exp(-2), math.exp(-2)).
    ASSERT_TRUE(calc->type("OPTN F5"));
    png("poisson_graph_point");
    ASSERT_EQ(item_list_read_pair(stored, ITEM_LIST_CODE_STATV, 0, 1), 0);
    EXPECT_NEAR(as_double(value_real_part(stored)), 0.2706705664732254, 1e-10);
    ASSERT_TRUE(calc->type("OPTN F3"));
    png("poisson_graph_between");
    ASSERT_EQ(item_list_read_pair(stored, ITEM_LIST_CODE_STATV, 0, 1), 0);
    EXPECT_NEAR(as_double(value_real_part(stored)), 0.1353352832366127, 1e-10);
    EXPECT_EQ(subname(DIST_POISSON), "121") << "the tail kept in the list";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace

// The reset before each Execute: the record zeroed, the graph planes cleared.
TEST(DistributionGraph, WorkResetClearsTheRecordAndThePlanes) {
    reset_calculator_state();
    DistGraphRecord record{};
    record.curve = DISTAPP_CURVE_NORMAL;
    record.entry.flags = DISTAPP_ENTRY_FLAGS;
    record.highest_bar = num("5");
    record.context.funcs = reinterpret_cast<GraphFuncTable*>(&record);
    std::memset(graph_planes, 0x11, sizeof graph_planes);
    distapp_work_reset(record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof record, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(graph_planes, graph_planes + sizeof graph_planes,
                            [](uint8_t b) { return b == 0xFF; }));
}

// The windows before they are lowered, against the rules' own arithmetic.
TEST(DistributionGraph, WindowsOfTheDistributions) {
    reset_calculator_state();
    struct Case {
        int type;
        std::vector<const char*> parameters;
        double xmin, xmax, xscl, ymax;
    };
    const double normal_peak = 0.3989422804014327;  // 1/√(2π)
    const double binomial_peak = 252.0 / 1024.0;    // C(10,5)/2^10
    const double poisson_peak = 2.0 * std::exp(-2.0);
    const double geo_top = 9.0 + std::sqrt(2.0);
    const Case cases[] = {
        {DIST_NORMAL, {"1", "0"}, -4.4, 4.4, 1, normal_peak * 1.1},
        {DIST_NORMAL, {"0.25", "10"}, 8.9, 11.1, 0.2, normal_peak * 4 * 1.1},
        {DIST_BINOMIAL, {"10", "0.5"}, -1.25, 11.25, 1, binomial_peak * 70 / 45},
        {DIST_POISSON, {"2"}, -11.5 / 8, 12.9375, 1, poisson_peak * 70 / 45},
        // 5 + 4(1-p)/p + √((1-p)/p²) = 9 + √2.
        {DIST_GEOMETRIC, {"0.5"}, -geo_top / 8, geo_top * 9 / 8, 1, 0.5 * 70 / 45},
    };
    for (const Case& c : cases) {
        DistAppSettings settings{};
        distapp_settings_defaults(settings);
        DistAppRecord& r = settings.records[c.type - 1];
        for (size_t k = 0; k < c.parameters.size(); ++k) r.parameters[k] = num(c.parameters[k]);
        VWindow w{};
        graph_vwin_preset(w, GRAPH_VWIN_PRESET_INITIAL);
        graph_vwin_t_defaults(w);
        BcdNumber bar{};
        ASSERT_EQ(distapp_window_compute(c.type, settings, w, bar), 0) << c.type;
        EXPECT_NEAR(as_double(w.value[VWIN_XMIN]), c.xmin, 1e-9) << c.type;
        EXPECT_NEAR(as_double(w.value[VWIN_XMAX]), c.xmax, 1e-9) << c.type;
        EXPECT_NEAR(as_double(w.value[VWIN_XSCL]), c.xscl, 1e-12) << c.type;
        EXPECT_NEAR(as_double(w.value[VWIN_YMAX]), c.ymax, 1e-9) << c.type;
    }
    // The shading bounds of the four tails.
    DistAppRecord r{};
    r.data.x = num("2");
    r.data.lower = num("-1");
    r.data.upper = num("3");
    const double expected[4][2] = {{2, 2}, {-9.99e99, 2}, {-1, 3}, {2, 9.99e99}};
    for (uint8_t tail = 0; tail < 4; ++tail) {
        r.tail = tail;
        BcdNumber b[2] = {};
        distapp_shade_bounds(r, b);
        EXPECT_DOUBLE_EQ(as_double(b[0]), expected[tail][0]) << int{tail};
        EXPECT_DOUBLE_EQ(as_double(b[1]), expected[tail][1]) << int{tail};
    }
}
