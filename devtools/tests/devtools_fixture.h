// The developer tools' tests: a user folder of their own (a new temporary folder, removed
// afterwards) behind a headless host; the file helpers come from testsupport/text_files.h.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "devtools/keylog/key_log.h"
#include "testsupport/calc_state.h"
#include "testsupport/text_files.h"

class UserFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("qel_devtools_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(folder_);
        // The calculator's reset detaches every host: the test's comes after it.
        reset_calculator_state();
        host_ = std::make_unique<HeadlessHost>(folder_);
        host_->attach();
    }
    void TearDown() override {
        keylog_reset();
        host_->detach();
        host_.reset();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    std::filesystem::path folder_;
    std::unique_ptr<HeadlessHost> host_;
};
