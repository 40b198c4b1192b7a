// The developer tools' tests: a user folder of their own (a new temporary folder, removed
// afterwards) behind a headless host, and small file helpers.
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

#include "devtools/keylog/key_log.h"
#include "sysui/base/headless_host.h"
#include "testsupport/calc_state.h"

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

    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write_file(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The lines of a text file without their CR LF ends.
    static std::vector<std::string> lines_of(const std::filesystem::path& path) {
        std::vector<std::string> lines;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder_;
    std::unique_ptr<HeadlessHost> host_;
};
