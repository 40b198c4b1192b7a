// Dump files of main-memory items.
#include "shell/mcs_dump.h"

#include <cstdio>
#include <cstring>

#include "platform/file_write.h"
#include "shell/shell_folders.h"

namespace {

// Lays out bytes as a hexadecimal table, sixteen to a line, and writes it as one text file. The
// folder-taking writer checks the item name before it builds any text, then passes the result to
// the checked file writer. The short form only picks the folder and ends in the same writer, so
// the name check holds for both.
constexpr uint32_t kRun = 16;

// A name that stays one file directly inside the dump folder.
bool plain_name(const char* name) {
    if (name == nullptr || name[0] == 0) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* p = name; *p != 0; ++p) {
        // Without the cast, bytes from 128 up would be negative where char is signed, and accented
        // names would fail the test below 32.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

}  // namespace

std::string shell_mcs_dump_text(const uint8_t* bytes, uint32_t count) {
    std::string out =
        "   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9   +a   +b   +c   +d   +e   +f\n";
    for (uint32_t start = 0; start < count; start += kRun) {
        std::string numbers = " ";
        std::string characters = "\t";
        for (uint32_t i = start; i < start + kRun; ++i) {
            // Pads the last line so that the columns stay aligned: with 18 bytes the second line
            // holds two values and fourteen dashes. The character column gets no padding.
            if (i >= count) {
                numbers += " ----";
                continue;
            }
            char cell[8];
            std::snprintf(cell, sizeof cell, " 0x%02x", bytes[i]);
            numbers += cell;
            // Tabs and line feeds in the data become blanks here, so they cannot break the table's
            // lines.
            characters += bytes[i] < 32 || bytes[i] >= 127 ? ' ' : static_cast<char>(bytes[i]);
        }
        out += numbers + "\t" + characters + "\n";
    }
    return out;
}

void shell_mcs_dump_into(const std::filesystem::path& root, const std::filesystem::path& folder,
                         const char* name, const uint8_t* bytes, uint32_t count) {
    if (!plain_name(name)) return;
    WriteOptions options;
    options.make_folders = true;
    // A file that cannot be written is skipped silently.
    (void)platform_write_whole(root, folder / name, shell_mcs_dump_text(bytes, count), options);
}

void shell_mcs_dump(const char* name, const uint8_t* bytes, uint32_t count) {
    const std::filesystem::path flash = shell_flash_folder();
    if (flash.empty()) return;  // no user folder: nowhere to write
    shell_mcs_dump_into(flash, flash / "outMCS", name, bytes, count);
}
