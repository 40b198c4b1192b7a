// Whole-file reads: a regular file is read whole; a folder, a pipe (without waiting for a
// writer) and a name with a NUL byte are no files; a missing file, and a file over the limit,
// are told apart.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(FileRead, OnlyRegularFilesAreRead) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel_file_read_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "folder");
    const std::string bytes("a\0b\r\n", 5);
    std::ofstream(dir / "file.txt", std::ios::binary) << bytes;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    using namespace std::string_literals;
    const struct {
        std::filesystem::path path;
        size_t limit;
        FileRead result;
    } cases[] = {
        {dir / "file.txt", SIZE_MAX, FileRead::OK},
        {dir / "file.txt", 5, FileRead::OK},
        {dir / "file.txt", 4, FileRead::TOO_LARGE},
        {dir / "folder", SIZE_MAX, FileRead::NOT_A_FILE},
        {dir / ".", SIZE_MAX, FileRead::NOT_A_FILE},
        {dir / "pipe", SIZE_MAX, FileRead::NOT_A_FILE},
        {dir / "\0file.txt"s, SIZE_MAX, FileRead::NOT_A_FILE},
        {dir / "none.txt", SIZE_MAX, FileRead::MISSING},
        {dir / "file.txt" / "below", SIZE_MAX, FileRead::MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string read = "left over";
        EXPECT_EQ(platform_read_file(c.path, &read, c.limit), c.result);
        EXPECT_EQ(read, c.result == FileRead::OK ? bytes : "");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
