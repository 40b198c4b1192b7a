// The dump files of main-memory items: the text of a dump (header, full and partial lines) and
// the files written for the Python application's export, names that could leave the dump
// folder skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/mcs_dump.h"

namespace {

const std::string kHeader =
    "   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9   +a   +b   +c   +d   +e   +f\n";

TEST(McsDump, TwentyBytesGiveAFullLineAndAShortOne) {
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < 20; ++i) bytes.push_back(static_cast<uint8_t>(0x40 + i));
    bytes[1] = 0x0A;  // a control byte: a blank among the characters
    bytes[2] = 0xFF;  // from 127 up: a blank too
    const std::string expected =
        kHeader +
        "  0x40 0x0a 0xff 0x43 0x44 0x45 0x46 0x47 0x48 0x49 0x4a 0x4b 0x4c 0x4d 0x4e 0x4f"
        "\t\t@  CDEFGHIJKLMNO\n"
        "  0x50 0x51 0x52 0x53 ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----"
        "\t\tPQRS\n";
    EXPECT_EQ(shell_mcs_dump_text(bytes.data(), static_cast<uint32_t>(bytes.size())), expected);
    EXPECT_EQ(shell_mcs_dump_text(nullptr, 0), kHeader);
}

TEST(McsDump, FilesAreWrittenByItemNameInsideTheFolder) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("qel_mcs_dump_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const std::filesystem::path folder = base / "outMCS";
    const uint8_t bytes[] = {0, 0, 0, 1, 'x', 0, 0, 0};
    shell_mcs_dump_into(base, folder, "ab.py", bytes, sizeof bytes);
    shell_mcs_dump_into(base, folder, "ab.py", bytes, 4);  // written over
    for (const char* bad : {"", ".", "..", "../up", "a/b", "a\\b", "c\x01"}) {
        shell_mcs_dump_into(base, folder, bad, bytes, sizeof bytes);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"ab.py"});
    EXPECT_FALSE(std::filesystem::exists(base / "up"));
    std::ifstream in(folder / "ab.py", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), shell_mcs_dump_text(bytes, 4));
    std::filesystem::remove_all(base);
}

}  // namespace
