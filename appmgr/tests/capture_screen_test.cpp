// The CAPTURE key on the running calculator: SHIFT 7 opens the capture dialog over the main
// menu, and the typed number names the capture file in the storage memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "appmgr/launcher.h"
#include "base/system_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

// The first file of that name below the folder, or an empty path.
std::filesystem::path find_file(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (entry.path().filename() == name) return entry.path();
    }
    return {};
}

TEST(CaptureKey, StoresTheScreenUnderTheTypedNumber) {
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qel_capture_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    {
        HeadlessCalculator calc(user);
        ASSERT_TRUE(calc.start());
        ASSERT_TRUE(calc.type("SHIFT 7"));
        EXPECT_TRUE(calc.save_png(test_output_path("capture_key_dialog.png")));
        ASSERT_TRUE(calc.type("1 2 EXE"));
        EXPECT_FALSE(find_file(user, "Capt12.jq3").empty());
        // EXIT leaves the dialog without a file.
        ASSERT_TRUE(calc.type("SHIFT 7 4 EXIT"));
        EXPECT_TRUE(find_file(user, "Capt04.jq3").empty());
    }
    std::filesystem::remove_all(user);
}

// A capture chosen as the graph screens' background: SETUP of the Graph application, Background,
// F3 (any file of the storage memory), the capture folder, the capture. A capture carries no
// V-Window, so no question follows; the line shows the file's name.
TEST(CaptureKey, CaptureChosenAsTheGraphBackground) {
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qel_background_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    {
        HeadlessCalculator calc(user);
        ASSERT_TRUE(calc.start());
        ASSERT_TRUE(calc.type("SHIFT 7 1 2 EXE"));
        ASSERT_FALSE(find_file(user, "Capt12.jq3").empty());
        ASSERT_TRUE(calc.type("RIGHT RIGHT RIGHT RIGHT EXE SHIFT MENU"));
        ASSERT_TRUE(calc.type("DOWN DOWN DOWN DOWN DOWN DOWN DOWN F3"));
        EXPECT_TRUE(calc.save_png(test_output_path("background_storage_root.png")));
        ASSERT_TRUE(calc.type("EXE"));
        EXPECT_TRUE(calc.save_png(test_output_path("background_capture_folder.png")));
        ASSERT_TRUE(calc.type("EXE"));
        EXPECT_TRUE(calc.save_png(test_output_path("background_chosen.png")));
        EXPECT_EQ(system_state.background_picture, 21);
        ASSERT_TRUE(calc.type("EXIT"));
    }
    std::filesystem::remove_all(user);
}

}  // namespace

namespace {

// The start-up of a copy asked for examination mode: the notice of the reset main memory (such a
// start writes no marker of valid settings), the entering questions, then the main menu in
// examination mode; pictures of each step for review.
TEST(ExamStart, EnteringDialogueAtStartUp) {
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qel_exam_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    {
        HeadlessCalculator calc(user);
        // The general model asks the question of the IB type (the French one asks its own).
        model_region.store(MODEL_GENERAL);
        exam_variant.store(0);
        exam_state.store(3);
        ASSERT_TRUE(calc.start());
        // The notice comes first; the question is not asked yet.
        EXPECT_EQ(exam_state.load(), 3u);
        EXPECT_TRUE(calc.save_png(test_output_path("exam_startup_notice.png")));
        ASSERT_TRUE(calc.type("MENU"));
        EXPECT_EQ(launcher_state.menu_state, 2) << "still starting: the question follows";
        EXPECT_TRUE(calc.save_png(test_output_path("exam_enter_question.png")));
        ASSERT_TRUE(calc.type("F1"));
        EXPECT_TRUE(calc.save_png(test_output_path("exam_how_to_exit.png")));
        // The "Entering Examination Mode" box closes after its ten seconds (scripted keys come
        // only at key waits); the main menu follows.
        ASSERT_TRUE(calc.type("F2"));
        EXPECT_EQ(exam_state.load(), 1u);
        EXPECT_EQ(launcher_state.menu_state, 3);
        EXPECT_TRUE(calc.save_png(test_output_path("exam_main_menu.png")));
        // The capture key shows the examination box instead of the dialog.
        ASSERT_TRUE(calc.type("SHIFT 7"));
        EXPECT_TRUE(calc.save_png(test_output_path("exam_capture_refused.png")));
        ASSERT_TRUE(calc.type("EXIT"));
    }
    exam_state.store(0);
    exam_variant.store(1);
    model_region.store(MODEL_GENERAL);
    std::filesystem::remove_all(user);
}

}  // namespace
