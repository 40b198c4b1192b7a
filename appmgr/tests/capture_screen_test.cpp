// The CAPTURE key on the running calculator: SHIFT 7 opens the capture dialog over the main
// menu, and the typed number names the capture file in the storage memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "appmgr/headless_calc.h"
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

}  // namespace
