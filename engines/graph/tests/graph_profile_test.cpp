// What each application's profile makes the shared engines do: the answers that the running
// application's folder used to decide, now asked of the profile the application passes. One row
// per application, by its folder name (testsupport/app_profiles.h); the rows state the behaviour
// each application shows, not the fields that give it.
#include "engines/flist/graph_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "base/system_state.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/graph/graph_funcs.h"
#include "testsupport/app_profiles.h"

namespace {

class GraphProfiles : public GraphDrawTest {};

// A text typed into the list is stored with the select bits of the application that stores it;
// the statistical applications store functions of X whatever the default type, the others with
// the default type (here r=).
TEST_F(GraphProfiles, StoredFunctionsTakeTheSelectBitsAndTypeOfTheApplication) {
    const struct {
        const char* app;
        uint8_t bits;
        uint16_t type;
    } cases[] = {
        {"@GRAPH", GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE, GFUNC_TYPE_R},
        {"@TABLE", GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE, GFUNC_TYPE_R},
        {"@DYNA", GFUNC_SELECT_DYNA, GFUNC_TYPE_R},
        {"@RECUR", GFUNC_SELECT_DYNA, GFUNC_TYPE_R},
        {"@STAT", GFUNC_SELECT_STAT, GFUNC_TYPE_Y},
        {"@SSHEET", GFUNC_SELECT_STAT, GFUNC_TYPE_Y},
        {"@PICTPLT", GFUNC_SELECT_STAT, GFUNC_TYPE_Y},
        {"@CONICS", 0, GFUNC_TYPE_R},
        {"@RUNMAT", 0, GFUNC_TYPE_R},
        {"@PROG", 0, GFUNC_TYPE_R},
        {"@EQUA", 0, GFUNC_TYPE_R},
    };
    constexpr uint8_t kAllSelectBits = GFUNC_SELECT_GRAPH | GFUNC_SELECT_RIGHT |
                                       GFUNC_SELECT_TABLE | GFUNC_SELECT_DYNA | GFUNC_SELECT_STAT |
                                       GFUNC_SELECT_CAS;
    const uint8_t text[] = {'X', 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        gfunc_delete(1);
        system_state.func_type = 1;  // r=
        ASSERT_EQ(gfunc_store_text(test_app_profile(c.app), text, 1, 0, 0, 0), 0);
        EXPECT_EQ(gfunc_type_read(1), c.type);
        for (uint8_t bit = 1; bit != 0; bit = static_cast<uint8_t>(bit << 1)) {
            if ((kAllSelectBits & bit) == 0) continue;
            EXPECT_EQ(gfunc_flag_test(1, bit) != 0, (c.bits & bit) != 0) << int{bit};
        }
    }
}

// The title of the list and whether it shows the line styles, by application.
TEST_F(GraphProfiles, ListTitleAndStyleColumnByApplication) {
    system_state.graph_dual_screen = 3;  // Graph: one screen
    system_state.table_dual_screen = 1;  // Table: the table alone
    const struct {
        const char* app;
        int32_t title;
        bool styles;
    } cases[] = {
        {"@GRAPH", 302, true},   {"@TABLE", 703, true},   {"@DYNA", 172, false},
        {"@RECUR", 305, false},  {"@STAT", 302, true},    {"@SSHEET", 302, true},
        {"@PICTPLT", 302, true}, {"@CONICS", -1, false},  {"@PROG", -1, false},
        {"@RUNMAT", -1, false},  {"@FINANCE", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        int32_t colon = 0;
        EXPECT_EQ(gfunc_list_title_msg(test_app_profile(c.app), &colon), c.title);
        EXPECT_EQ(gfunc_style_column_shown(test_app_profile(c.app)) != 0, c.styles);
    }
}

// Table and Recursion share the screen with their table: their graph kind follows the table's
// dual-screen setting; the other applications follow the graph's.
TEST_F(GraphProfiles, GraphKindFollowsTheTableBesideTheGraph) {
    system_state.graph_dual_screen = 3;  // one graph
    system_state.table_dual_screen = 0;  // the table beside the graph
    for (const TestAppProfile& app : kTestAppProfiles) {
        const bool beside =
            std::string(app.folder) == "@TABLE" || std::string(app.folder) == "@RECUR";
        EXPECT_EQ(graph_kind_setting(*app.profile),
                  beside ? GRAPH_KIND_TABLE_GRAPH : GRAPH_KIND_SINGLE)
            << app.folder;
    }
    EXPECT_EQ(graph_kind_setting(kGraphProfileNone), GRAPH_KIND_SINGLE);
}

// EXE on a trace or sketch point stores its coordinates: never over the statistical graphs nor in
// Zurevoz Azod; in Graph not for 302 nor in a split screen's trace, in Table
// not in a split screen's trace; elsewhere always.
TEST_F(GraphProfiles, CoordinatesAreStoredByApplicationCommandAndScreen) {
    constexpr int32_t kTrace = 30210;
    constexpr int32_t kPlot = 302;
    const struct {
        const char* app;
        bool plot, trace, split_trace;
    } cases[] = {
        {"@GRAPH", false, true, false},    {"@TABLE", true, true, false},
        {"@STAT", false, false, false},    {"@SSHEET", false, false, false},
        {"@PICTPLT", false, false, false}, {"@RUNMAT", true, true, true},
        {"@PROG", true, true, true},       {"@CONICS", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        GraphContext screen{};
        screen.profile = &test_app_profile(c.app);
        EXPECT_EQ(graph_coord_store_allowed(kPlot, screen) != 0, c.plot);
        EXPECT_EQ(graph_coord_store_allowed(kTrace, screen) != 0, c.trace);
        screen.screen_flags = GRAPH_SCREEN_SPLIT;
        EXPECT_EQ(graph_coord_store_allowed(kTrace, screen) != 0, c.split_trace);
    }
}

}  // namespace
