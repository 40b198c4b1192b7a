// Popups that ask for a number or a yes/no answer while the popup save stack is full: their own
// open fails, they draw without a frame, and on leaving they must not close a popup that they
// did not open (the topmost of the caller's five stays open).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sysui/exam_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/setup_screen.h"
#include "testsupport/screen_fixture.h"

namespace {

class FullPopupStack : public ScreenKeyTest {};

TEST_F(FullPopupStack, NumberAndQuestionPopupsLeaveTheCallersPopupsOpen) {
    struct Case {
        const char* name;
        std::function<int()> run;
        int result;
    };
    static const uint8_t kPrompt[] = "Pict:";
    const std::vector<Case> cases = {
        {"setup_number_input", [] { return setup_number_input(438, 439, 1576, 0, 9); }, -1},
        {"setup_number_input_small", [] { return setup_number_input_small(kPrompt); }, -1},
        {"popup_fmem_store_in",
         [] {
             uint8_t n = 0;
             return popup_fmem_store_in(&n);
         },
         INPUT_EXIT},
        {"popup_fmem_recall_from",
         [] {
             uint8_t n = 0;
             return popup_fmem_recall_from(&n);
         },
         INPUT_EXIT},
        {"exam_unlock_confirm", [] { return exam_unlock_confirm(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup_stack_clear();
        for (PopupSize size = 1; size <= 5; ++size) ASSERT_EQ(popup_open(size), 1);
        ASSERT_EQ(popup_stack.level, 4);
        script({KEY_CTRL_EXIT});
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(popup_stack.level, 4) << "the caller's fifth popup is still open";
    }
    popup_stack_clear();
}

}  // namespace
