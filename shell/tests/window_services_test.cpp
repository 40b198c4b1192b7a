// The shell's window services in a real (virtual) X display: the screen copy reaches the
// desktop clipboard as a bitmap of the chosen zoom and frame, and the image viewer opens at its
// size, zooms within its limits and reads out the pixel under the mouse; the message-check
// dialog counts and plays; the key-log window shows and tells its state; the examination-mode
// restart's process replacement hands the single-instance lock to the new image. Run through
// run_in_xvfb.sh; without a display the program answers 77 (skipped).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/instance_lock.h"
#include "platform/window.h"
#include "shell/disp_viewer_dialog.h"
#include "shell/keylog_window.h"
#include "shell/message_check_dialog.h"
#include "shell/screen_copy.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"

namespace {

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(ScreenCopyClipboard, ZoomThreeWithFrameIs1154By650) {
    auto buffer = std::make_unique<LcdBuffer>();
    for (uint8_t& b : buffer->pixels) b = 0xFF;
    buffer->pixels[0] = 0xF8;  // pixel (0, 0) pure red
    buffer->pixels[1] = 0x00;
    ASSERT_TRUE(shell_copy_bitmap_to_clipboard(shell_capture_picture(buffer.get(), 3, 1, true)));
    const PlatformImage copy = platform_clipboard_get_image();
    ASSERT_EQ(copy.width(), 1154);
    ASSERT_EQ(copy.height(), 650);
    EXPECT_TRUE(same(copy.pixel(0, 0), {0, 0, 0}));
    EXPECT_TRUE(same(copy.pixel(1153, 649), {0, 0, 0}));
    EXPECT_TRUE(same(copy.pixel(1, 1), {248, 0, 0}));
    EXPECT_TRUE(same(copy.pixel(3, 3), {248, 0, 0}));
    EXPECT_TRUE(same(copy.pixel(4, 4), {255, 255, 255}));
    // Zoom 1 without the frame replaces it.
    ASSERT_TRUE(shell_copy_bitmap_to_clipboard(shell_capture_picture(buffer.get(), 1, 0, true)));
    EXPECT_EQ(platform_clipboard_get_image().width(), 384);
}

TEST(ViewerDialog, OpensZoomsAndReadsOut) {
    std::vector<uint8_t> picture(VIEWER_PICTURE_BYTES, 0);
    picture[0] = 0x61;
    DispViewerDialog* viewer = DispViewerDialog::Open(picture, ViewerLayout::BITS3);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ClientSize().width, 404);
    EXPECT_EQ(viewer->ClientSize().height, 306);
    viewer->OnZoomOut();
    EXPECT_EQ(viewer->Zoom(), 1);
    viewer->OnZoomIn();
    EXPECT_EQ(viewer->Zoom(), 2);
    EXPECT_EQ(viewer->ClientSize().width, 788);
    EXPECT_EQ(viewer->ClientSize().height, 522);
    // (12, 80) at zoom 2 is pixel (1, 0): blue in the 3-bit layout.
    viewer->OnMouseMove({12, 80});
    EXPECT_EQ(viewer->ReadOut(), "(X,Y,color[R,G,B]) = (1,0,001f[0,0,255])");
    // Off the picture the line stays.
    viewer->OnMouseMove({5, 5});
    EXPECT_EQ(viewer->ReadOut(), "(X,Y,color[R,G,B]) = (1,0,001f[0,0,255])");
    viewer->OnOptionChanged(ViewerLayout::BITS16, true);
    viewer->OnMouseMove({10, 80});
    EXPECT_EQ(viewer->ReadOut(), "(X,Y,color[R,G,B]) = (0,0,6100[96,32,0])");
    viewer->Close();
}

// A data folder of the test's own for the shell's settings files, for as long as it lives.
class ScopedDataHome {
  public:
    ScopedDataHome()
        : data_(std::filesystem::temp_directory_path() /
                ("qel_window_data_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(data_);
        if (const char* given = std::getenv("XDG_DATA_HOME")) old_ = given;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        (void)shell_user_folder(1);
        (void)shell_make_user_subfolders();
    }
    ~ScopedDataHome() {
        (void)shell_user_folder(0);
        if (old_) {
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::filesystem::remove_all(data_);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  private:
    std::filesystem::path data_;
    std::optional<std::string> old_;
};

// The message-check dialog: the first "Check!" counts and shows the occurrence spin for three
// entries, Enter plays the spin's occurrence without counting again, Escape does not close it,
// and closing stores its position in the shell's profile.
TEST(MessageCheckDialog, CountsOnceThenPlaysTheSpinsOccurrence) {
    const ScopedDataHome data;
    std::vector<int> counted;
    std::vector<std::pair<int, int>> runs;
    auto dialog = MessageChkDialog::Open(
        MessageChkDialog::Callbacks{[&](int signed_number) {
                                        counted.push_back(signed_number);
                                        return 3;
                                    },
                                    [&](int signed_number, int occurrence) {
                                        runs.emplace_back(signed_number, occurrence);
                                        return 3;
                                    },
                                    [] {}});
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->OccurrenceShown());
    dialog->SetNumberText("12");
    dialog->OnCheck();
    EXPECT_EQ(counted, std::vector<int>{12});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::make_pair(12, -1));  // "LogFile Open" not ticked
    EXPECT_TRUE(dialog->OccurrenceShown());
    EXPECT_EQ(dialog->OccurrenceMax(), 3);
    EXPECT_EQ(dialog->SpinPosition(), 1);

    dialog->SetSpinPosition(2);
    dialog->SetLogOpen(true);
    EXPECT_TRUE(dialog->PreTranslateMessage(13));  // Enter: "Check!"
    EXPECT_EQ(counted.size(), 1u);
    EXPECT_EQ(runs.back(), std::make_pair(12, 2));
    EXPECT_TRUE(dialog->PreTranslateMessage(27));  // Escape: swallowed
    EXPECT_FALSE(dialog->PreTranslateMessage('A'));

    dialog->SetMode(MSGCHECK_MODE_FUNCTION);
    dialog->OnCheck();
    EXPECT_EQ(counted.back(), -12);

    dialog->OnClose();
    EXPECT_NE(
        shell_profile_int(shell_backup_folder(), "KM304", "MESSCHKDIALOGPOS_X", 0, false, -9999),
        -9999);
    dialog.reset();
}

// The key-log window: opened in record state it shows the record button chosen; a chosen
// button tells the view its state, CAPTURE the capture request; closed, it keeps its place for
// the next opening and notes in the shell's profile that it is closed.
TEST(KeylogWindowTool, ShowsTheStateTellsTheViewAndKeepsItsPlace) {
    const ScopedDataHome data;
    std::vector<int32_t> states;
    int captures = 0;
    auto window = KeylogWindow::Open(
        2, KeylogWindow::Callbacks{[&](int32_t state) { states.push_back(state); },
                                   [&] { ++captures; }, [] {}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CheckedState(), 2);
    window->Choose(0);
    EXPECT_EQ(states, std::vector<int32_t>{0});
    EXPECT_EQ(window->CheckedState(), 0);
    window->PressCapture();
    EXPECT_EQ(captures, 1);
    const std::filesystem::path backup = shell_backup_folder();
    (void)shell_profile_int(backup, "KM304", "LOGDIALOG", 1, true, 0);
    window.reset();
    EXPECT_EQ(shell_profile_int(backup, "KM304", "LOGDIALOG", 0, false, -1), 0);
    EXPECT_NE(shell_appdata_int(backup, "KELOGPOS_X", 0, false, -9999), -9999);
    // Opened again in playback: its button is the one chosen.
    window = KeylogWindow::Open(1, KeylogWindow::Callbacks{});
    EXPECT_EQ(window->CheckedState(), 1);
    window.reset();
}

// The examination-mode restart replaces the closing program with a new copy of itself
// (platform_exec_self). The old image held the single-instance lock; the new one must get it,
// or it would end quietly and the window would be lost. This program plays both images (see
// restart_step in main).
TEST(ExamRestart, NewImageGetsTheLockAndTheSwitch) {
    const std::filesystem::path lock =
        std::filesystem::temp_directory_path() / ("qel_restart_" + std::to_string(getpid()));
    setenv("QEL_RESTART_STEP", "1", 1);
    setenv("QEL_RESTART_LOCK", lock.c_str(), 1);
    std::string program = platform_executable_path();
    char* const args[] = {program.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, args, environ), 0);
    unsetenv("QEL_RESTART_STEP");
    unsetenv("QEL_RESTART_LOCK");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 0: replaced, lock taken and "/exam_ib" seen; 1: the new image was refused the lock or
    // lost the switch; 2: the first could not lock; 3: it was not replaced.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove(lock);
}

// The tests run on the window thread once the event loop runs: the toolkit's clipboard waits
// for its answers in that loop.
class TestView final : public PlatformView {};

class TestApp final : public PlatformApp {
  public:
    bool init_instance(const std::vector<std::string>&) override {
        view_ = std::make_unique<TestView>();
        frame_ = std::make_unique<PlatformFrame>(*view_, "shell window services",
                                                 PlatformSize{200, 100});
        frame_->show();
        view_->post([this] {
            status_ = RUN_ALL_TESTS();
            frame_->request_close();
        });
        return true;
    }
    int exit_instance() override {
        frame_.reset();
        view_.reset();
        return status_;
    }

  private:
    std::unique_ptr<TestView> view_;
    std::unique_ptr<PlatformFrame> frame_;
    int status_ = 1;
};

}  // namespace

namespace {

// The two images of ExamRestart: the first holds the lock and replaces itself as the shell
// does after its window has closed; the second answers whether it got the lock and the switch.
int restart_step(const std::string& step, const char* lock, int argc, char** argv) {
    if (step == "1") {
        if (platform_instance_lock(lock) != InstanceLockResult::ACQUIRED) return 2;
        setenv("QEL_RESTART_STEP", "2", 1);
        platform_exec_self({"/exam_ib"});
        return 3;
    }
    const bool switch_seen = argc == 2 && std::string(argv[1]) == "/exam_ib";
    return platform_instance_lock(lock) == InstanceLockResult::ACQUIRED && switch_seen ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* step = std::getenv("QEL_RESTART_STEP");
    const char* lock = std::getenv("QEL_RESTART_LOCK");
    if (step != nullptr && lock != nullptr) return restart_step(step, lock, argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!platform_display_reachable()) {
        std::puts("SKIP: no display");
        return 77;
    }
    TestApp app;
    return platform_run_app(app, argc, argv);
}
