// Selection, clipboard and function memories on the linear calculation screen, end to end
// through the headless calculator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/runmat/calcscreen/runmat_app.h"
#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/busy.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/mcs_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/fmem_popup.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/test_output.h"

namespace {

class LinearClip : public LinearFixture {
  protected:
    LinearClip() : LinearFixture("runmat_clip_") {}
    // A menu command as the function keys give it.
    bool command(int16_t code) {
        EXPECT_TRUE(host_put_code(code));
        return calc->wait_idle();
    }
};

TEST_F(LinearClip, CutTheFirstTwoTokensAndPasteThemBack) {
    ASSERT_TRUE(calc->type("1 2 3 LEFT LEFT LEFT SHIFT 8 RIGHT RIGHT"));
    EXPECT_EQ(runmat_screen_state().select_active, 1);
    ASSERT_TRUE(calc->type("F2"));  // CUT in the CLIP menu
    EXPECT_EQ(line(), "3");
    ASSERT_NE(item_clip_text(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_clip_text())), "12");
    ASSERT_TRUE(calc->type("SHIFT 9"));
    EXPECT_EQ(line(), "123");
}

TEST_F(LinearClip, SelectionsBothWaysDeleteTheSameTokens) {
    for (const char* keys :
         {"1 2 3 LEFT LEFT LEFT SHIFT 8 RIGHT RIGHT DEL", "1 2 3 LEFT SHIFT 8 LEFT LEFT DEL"}) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_TRUE(calc->type(keys));
        EXPECT_EQ(line(), "3") << keys;
        EXPECT_EQ(runmat_screen_state().select_active, 0);
    }
}

TEST_F(LinearClip, AnotherKeyOnlyEndsTheSelection) {
    ASSERT_TRUE(calc->type("1 2 SHIFT 8 LEFT 5"));
    EXPECT_EQ(line(), "12");
    EXPECT_EQ(runmat_screen_state().select_active, 0);
}

TEST_F(LinearClip, TheSelectingCodeOnlyShapesTheCursor) {
    ASSERT_TRUE(calc->type("1 2 SHIFT 8 LEFT"));
    ASSERT_EQ(runmat_screen_state().select_active, 1);
    ASSERT_TRUE(command(30040));
    EXPECT_EQ(runmat_screen_state().select_active, 1) << "the selection goes on";
    EXPECT_EQ(text_cursor_kind(), 11);
}

TEST_F(LinearClip, FunctionMemoryStoreAndRecall) {
    ASSERT_TRUE(calc->type("XTT ^ 2"));
    const std::string stored = line();
    ASSERT_TRUE(command(31001));  // STORE
    ASSERT_TRUE(calc->type("3 EXE"));
    ASSERT_NE(item_fmem_text(3), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_fmem_text(3))), stored);
    ASSERT_TRUE(calc->type("EXIT AC 1 +"));  // the list that follows a store, then a new line
    ASSERT_TRUE(command(31007));             // RECALL
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_EQ(line(), "1\x89" + stored);
    // The variable X shows as its own character, not as a token without a text.
    const RunMatScreen& s = runmat_screen_state();
    EXPECT_EQ(s.rows[0][4], 0x90);
}

TEST_F(LinearClip, FunctionMemoryStoreRules) {
    // A result on the screen: STORE asks for nothing and stores nothing.
    ASSERT_TRUE(calc->type("1 2 EXE"));
    ASSERT_TRUE(command(KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_EQ(item_fmem_text(3), nullptr);
    // Storing into a number in use replaces its text.
    ASSERT_TRUE(calc->type("AC 4 5"));
    ASSERT_TRUE(command(KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("3 EXE EXIT AC 6"));
    ASSERT_TRUE(command(KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("3 EXE EXIT"));
    ASSERT_NE(item_fmem_text(3), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_fmem_text(3))), "6");
    EXPECT_EQ(item_fmem_length(3), 1U);
}

TEST_F(LinearClip, ListF3PutsTheReferenceTokenAtTheCursor) {
    ASSERT_TRUE(calc->type("1 + LEFT"));
    ASSERT_TRUE(command(KEY_CMD_FMEM_LIST));
    ASSERT_TRUE(calc->type("F3"));
    EXPECT_EQ(line(), "1\xF9\x1B\x89");
    EXPECT_EQ(runmat_screen_state().tok_cursor, 4);
}

TEST_F(LinearClip, TheSelectionIsDrawnMarkedUntilItEnds) {
    ASSERT_TRUE(calc->type("1 2 3 LEFT SHIFT 8 LEFT LEFT"));
    const RunMatScreen& s = runmat_screen_state();
    // Selected from the cursor before the 3 back to the start: the 1 and the 2 are marked.
    EXPECT_EQ(s.marked[0][0], 1);
    EXPECT_EQ(s.marked[0][1], 1);
    EXPECT_EQ(s.marked[0][2], 0) << "the token after the anchor stays outside";
    calc->save_png(test_output_path("runmat_clip_selection_marked.png"));
    ASSERT_TRUE(calc->type("F1"));  // COPY ends it
    EXPECT_EQ(s.select_active, 0);
    for (int c = 0; c < RUNMAT_COLUMNS; ++c) EXPECT_EQ(s.marked[0][c], 0) << c;
    ASSERT_NE(item_clip_text(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_clip_text())), "12");
    EXPECT_EQ(line(), "123");
}

TEST_F(LinearClip, PasteTakesAtMost256BytesAndStopsAtAFullLine) {
    const struct {
        std::string clip;
        const char* typed;
        std::string line;
    } cases[] = {
        {std::string(300, '1'), "", std::string(255, '1')},
        {std::string(300, '1'), "2 +", "2\x89" + std::string(253, '1')},
        {std::string(1, '\0'), "7", "7"},  // an empty clipboard puts nothing in
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(c.clip.data()),
                                  static_cast<uint32_t>(c.clip.size()), CLIP_FORM_LINEAR),
                  MCS_OK);
        if (*c.typed != 0) {
            ASSERT_TRUE(calc->type(c.typed));
        }
        ASSERT_TRUE(calc->type("SHIFT 9"));
        EXPECT_EQ(line(), c.line) << c.typed;
    }
}

// AC during a paste: the paste stops after the token in hand and the Break box shows.
std::atomic<bool> ac_during_paste{false};
int press_ac_while_pasting(int frame) {
    busy_state.second_mark = 61;
    if (ac_during_paste.load() && break_check_enabled.load() != 0) break_requested.store(1);
    return busy_draw_frame(frame);
}

TEST_F(LinearClip, BreakStopsThePaste) {
    const std::string clip = "123456789";
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(clip.data()),
                              static_cast<uint32_t>(clip.size()) + 1, CLIP_FORM_LINEAR),
              MCS_OK);
    busy_set_draw_hook(press_ac_while_pasting);
    ac_during_paste = true;
    busy_state.second_mark = 61;
    ASSERT_TRUE(calc->type("SHIFT 9"));
    ac_during_paste = false;
    busy_set_draw_hook(busy_draw_frame);
    calc->save_png(test_output_path("runmat_clip_paste_break.png"));
    const std::string part = line();
    EXPECT_FALSE(part.empty());
    EXPECT_LT(part.size(), clip.size()) << "the paste stopped part way";
    EXPECT_EQ(clip.substr(0, part.size()), part);
    ASSERT_TRUE(calc->type("EXIT"));  // closes the Break box
    EXPECT_EQ(line(), part);
    ASSERT_TRUE(calc->type("SHIFT 9"));  // without a break the whole text goes in
    EXPECT_EQ(line(), part + clip);
}

// The selecting cursor is the same in insert and in overwrite mode.
TEST_F(LinearClip, TheSelectionHasItsOwnCursorInBothModes) {
    for (const uint8_t mode : {uint8_t{2}, uint8_t{1}}) {
        system_state.insert_mode = 2;
        ASSERT_TRUE(calc->type("AC"));
        system_state.insert_mode = mode;
        ASSERT_TRUE(calc->type("1 2 SHIFT 8 LEFT"));
        ASSERT_EQ(runmat_screen_state().select_active, 1);
        EXPECT_EQ(text_cursor_kind(), 5) << "insert mode " << int(mode);
    }
    system_state.insert_mode = 2;
}

std::atomic<int> first_frames{0};

int count_first_frames(int frame) {
    if (frame == 1) ++first_frames;
    return busy_draw_frame(frame);
}

// Copy, cut, paste and the recall of a function memory show the busy indicator's first frame
// when they start (unless it shows already).
TEST_F(LinearClip, SelectionClipboardAndRecallShowTheBusyIndicator) {
    ASSERT_TRUE(calc->type("1 2 3"));
    ASSERT_TRUE(command(KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("3 EXE EXIT"));
    busy_set_draw_hook(count_first_frames);
    const struct {
        const char* keys;
        int16_t command;  // a menu command after the keys, 0 none
        const char* after;
    } steps[] = {
        {"LEFT SHIFT 8 LEFT F1", 0, ""},  // COPY
        {"SHIFT 8 LEFT F2", 0, ""},       // CUT
        {"SHIFT 9", 0, ""},               // PASTE
        {"", KEY_CMD_FMEM_RECALL, "3 EXE"},
    };
    for (const auto& step : steps) {
        busy_state.shown_frame = 0;
        first_frames = 0;
        if (step.keys[0] != 0) {
            ASSERT_TRUE(calc->type(step.keys));
        }
        if (step.command != 0) {
            ASSERT_TRUE(command(step.command));
            ASSERT_TRUE(calc->type(step.after));
        }
        EXPECT_EQ(first_frames.load(), 1) << step.keys << step.command;
    }
    busy_set_draw_hook(busy_draw_frame);
    EXPECT_EQ(line(), "112323") << "copied 2, cut 1, pasted 1, recalled 123 behind it";
}

// The file-path command: a picture file chosen in the storage memory goes in between quotes.
TEST(LinearFilePath, ChosenFileGoesInBetweenQuotes) {
    namespace fs = std::filesystem;
    const fs::path user =
        fs::temp_directory_path() / ("qel_runmat_path_" + std::to_string(::getpid()));
    fs::remove_all(user);
    fs::create_directories(user / "FLASH_Folder");
    std::ofstream(user / "FLASH_Folder" / "PIC.jq3", std::ios::binary) << "x";
    {
        HeadlessCalculator calc(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc.start());
        system_state.linear_input = 1;
        ASSERT_TRUE(calc.type("EXE 1 +"));
        EXPECT_TRUE(host_put_code(KEY_CMD_PICTURE_OPEN));
        ASSERT_TRUE(calc.wait_idle());
        calc.save_png(test_output_path("runmat_clip_file_browser.png"));
        ASSERT_TRUE(calc.type("EXE"));
        const std::string line(reinterpret_cast<const char*>(runmat_screen_state().tokens));
        EXPECT_EQ(line.substr(0, 3), "1\x89\"") << line;
        EXPECT_EQ(line.back(), '"') << line;
        EXPECT_NE(line.find("PIC.jq3"), std::string::npos) << line;
        // Leaving the browser puts nothing in.
        EXPECT_TRUE(host_put_code(KEY_CMD_PICTURE_OPEN));
        ASSERT_TRUE(calc.wait_idle());
        ASSERT_TRUE(calc.type("EXIT"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(runmat_screen_state().tokens)), line);
    }
    fs::remove_all(user);
}

}  // namespace
