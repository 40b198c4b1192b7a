// The Graph application hosted in a notebook strip through the headless calculator: a Graph
// strip (sub-index 0) draws its empty graph screen when no function is selected, while a Graph
// Editor strip (sub-index 1) and the Graph application on its own answer "No item is selected".
// A Table Editor strip opens the Table application's function list.
// The graph screen of the strip with nothing on it takes the graph commands. Every screen is
// saved as a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "appmgr/launcher.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

class GraphStrip : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
    void start() {
        user = std::filesystem::temp_directory_path() /
               ("qel_graph_strip_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void stop() {
        calc.reset();
        std::filesystem::remove_all(user);
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("graph_strip_" + name + ".png"));
    }
    bool box_shown() const { return popup_stack.level >= 0; }
    // A new notebook with a strip of the strip menu's entry `downs` rows below Run, started.
    void strip_of_kind(int downs, const char* folder = "@GRAPH") {
        ASSERT_TRUE(calc->type("3 F2 XTT EXE"));
        ASSERT_TRUE(calc->type("F2"));
        for (int i = 0; i < downs; ++i) ASSERT_TRUE(calc->type("DOWN"));
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_EQ(line_type_byte(linedoc_line_type(linedoc_state.current_line)), LINE_STRIP);
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_EQ(launcher_state.child_flag, 1);
        ASSERT_EQ(app_current_is(folder), 1);
    }
    std::filesystem::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

// DRAW with an empty function list, by where the Graph application runs.
TEST_F(GraphStrip, NothingSelectedDrawsOnlyInAGraphStrip) {
    struct Case {
        const char* name;
        int downs;  // rows of the strip menu below Run
        bool draws;
    };
    const Case cases[] = {
        {"graph_strip", 1, true},
        {"graph_editor_strip", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        start();
        strip_of_kind(c.downs);
        png(std::string(c.name) + "_list");
        ASSERT_TRUE(calc->type("F6"));
        png(std::string(c.name) + "_draw");
        EXPECT_EQ(box_shown(), !c.draws);
        EXPECT_EQ(graph_grpmode_read() == GRPMODE_GRAPH_APP, c.draws);
        if (!c.draws) continue;
        // The commands that need a graph meet none (TRACE, ROOT, the sketch's Tangent); a zoom
        // and the free cursor's Plot work on the empty screen. Each from the list, and QUIT back.
        ASSERT_TRUE(calc->type("EXIT"));
        for (const char* keys : {"F6 SHIFT F1", "F6 SHIFT F5 F1", "F6 SHIFT F4 F2",
                                 "F6 SHIFT F2 F3 EXE", "F6 SHIFT F4 F6 F1 F1 EXE"}) {
            SCOPED_TRACE(keys);
            ASSERT_TRUE(calc->type(keys));
            std::string name = std::string("commands_") + keys;
            std::replace(name.begin(), name.end(), ' ', '_');
            png(name);
            EXPECT_EQ(app_current_is("@GRAPH"), 1);
            EXPECT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
            if (box_shown()) {
                ASSERT_TRUE(calc->type("EXIT"));
            }
            ASSERT_TRUE(calc->type("SHIFT EXIT"));  // QUIT
        }
    }
}

TEST_F(GraphStrip, OnItsOwnNothingSelectedIsRefused) {
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
    ASSERT_EQ(app_current_is("@GRAPH"), 1);
    ASSERT_TRUE(calc->type("F6"));
    png("standalone_draw");
    EXPECT_TRUE(box_shown()) << "No item is selected";
}

// The Table Editor strip (sub-index 2) opens the Table application's function list, as the
// Graph Editor strip opens the Graph list: nothing is tabulated at once (with nothing selected
// there is no box), and what is typed becomes Y1.
TEST_F(GraphStrip, TableEditorStripOpensTheFunctionList) {
    strip_of_kind(3, "@TABLE");
    png("table_editor_strip_list");
    EXPECT_FALSE(box_shown());
    ASSERT_TRUE(calc->type("XTT EXE"));
    png("table_editor_strip_y1");
    uint8_t y1[GFUNC_TEXT_MAX] = {};
    ASSERT_EQ(gfunc_expr_copy(1, y1), 0);
    EXPECT_EQ(y1[0], 0x90);
    EXPECT_EQ(y1[1], 0);
}

}  // namespace
