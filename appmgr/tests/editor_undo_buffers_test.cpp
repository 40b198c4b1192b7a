// The math editor's one state holds pointers to the undo buffers of the editor that uses it.
// Editors keep those buffers on their own stack: once an editor has returned, or a restart jump
// (MENU, then another application) has unwound it, the state must no longer point there, or
// the next insertion by an editor that brings no buffers (a notebook's text line) writes its
// 256-byte undo snapshots over whatever frames then lie there (the random-key soak found the
// notebook doing so over the child area's stack, and the calculator crashing while a restart
// jump unwound through it). Through the headless calculator; screens saved as PNGs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/system_state.h"
#include "eval/mathed_text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

TEST(EditorUndoBuffers, NoEditorLeavesItsBuffersInTheState) {
    const struct {
        const char* name;
        const char* keys;  // from the general model's main menu
    } cases[] = {
        {"graph_function_stored", "5 XTT EXE"},
        {"graph_function_left_by_menu", "5 XTT + 1 MENU 1"},
        {"recursion_formula_stored", "8 1 EXE"},
        {"recursion_formula_left_by_menu", "8 1 + MENU 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type(c.keys));
        calc->save_png(test_output_path(std::string("editor_undo_buffers_") + c.name + ".png"));
        EXPECT_EQ(mathed_state.undo_text, nullptr);
        EXPECT_EQ(mathed_state.undo_colours, nullptr);
    }
}

}  // namespace
