// Whether the desktop names a program for folders, asked of a stand-in xdg-mime put first on
// PATH: one that names none (a desktop without a file manager), one that names one, and none at
// all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop.h"

namespace fs = std::filesystem;

namespace {

class FolderProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = fs::temp_directory_path() / ("qel_xdg_" + std::to_string(::getpid()));
        fs::create_directories(bin);
        const char* path = std::getenv("PATH");
        saved_path = path != nullptr ? path : "";
    }
    void TearDown() override {
        ::setenv("PATH", saved_path.c_str(), 1);
        fs::remove_all(bin);
    }
    // An xdg-mime that prints the line (nothing for an empty one); PATH then holds only it and
    // the shell's own folders.
    void stand_in(const std::string& answer) {
        const fs::path tool = bin / "xdg-mime";
        std::ofstream(tool) << "#!/bin/sh\n" << (answer.empty() ? "" : "echo " + answer + "\n");
        fs::permissions(tool, fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":/bin:/usr/bin").c_str(), 1);
    }
    fs::path bin;
    std::string saved_path;
};

TEST_F(FolderProgram, NoneNamedMeansNoFileManager) {
    stand_in("");
    EXPECT_FALSE(platform_folder_program_known());
}

TEST_F(FolderProgram, OneNamedIsKnown) {
    stand_in("org.example.Files.desktop");
    EXPECT_TRUE(platform_folder_program_known());
}

TEST_F(FolderProgram, NoTableLeavesItToTheToolkit) {
    ::setenv("PATH", bin.string().c_str(), 1);  // no xdg-mime anywhere on it
    EXPECT_TRUE(platform_folder_program_known());
}

}  // namespace
