// Where tests put files for a person to review (screen pictures and the like): a folder inside
// the build tree, never the source tree. Test-only.
#pragma once

#include <filesystem>
#include <string_view>

#ifndef QEL_TEST_OUTPUT_DIR
#error "QEL_TEST_OUTPUT_DIR comes from the test_support target"
#endif

// The path of name inside the build folder's test output folder, which is created on first use.
inline std::filesystem::path test_output_path(std::string_view name) {
    const std::filesystem::path dir(QEL_TEST_OUTPUT_DIR);
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir / name;
}
