// A temporary user folder per test, served by a headless host, so that "\\fls0\" is a fresh
// empty flash folder; with helpers to reach its files on the PC side.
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
#include "base/host.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"

class FlashFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        base_ = std::filesystem::temp_directory_path() /
                ("qel_fls_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(base_);
        host_ = std::make_unique<HeadlessHost>(base_ / "user");
        host_->attach();
        flash_ = host_storage_root();
        ASSERT_FALSE(flash_.empty());
        fls_keep_readonly = 1;
    }
    void TearDown() override {
        EXPECT_EQ(fls_close_all(), 0) << "a test left a handle open";
        fls_find_close_all();
        fls_keep_readonly = 1;
        host_->detach();
        host_.reset();
        std::error_code ignored;
        std::filesystem::permissions(base_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(base_, ignored);
    }

    // A 16-bit storage path.
    static FlsWidePath path(const std::string& text) { return FlsWidePath(text); }

    // The PC side of the flash folder.
    std::filesystem::path pc(const std::string& relative) const { return flash_ / relative; }
    void put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(pc(relative).parent_path());
        std::ofstream(pc(relative), std::ios::binary) << bytes;
    }
    std::string get(const std::string& relative) const {
        std::ifstream in(pc(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Bytes of a PC file as numbers, for byte images.
    std::vector<uint8_t> bytes(const std::string& relative) const {
        const std::string text = get(relative);
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    std::filesystem::path base_;
    std::filesystem::path flash_;
    std::unique_ptr<HeadlessHost> host_;
};
