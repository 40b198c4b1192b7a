// The two settings files in the BackupUserData folder: "SysRAM.mem" (calculator-side settings
// that do not live in main memory: link settings, a few system switches, the conversion pick
// pad's and the catalogue's positions, the message language) and "ApplicationData.ini" (the
// shell's own settings and the version of the data), with the data-version test that refuses
// to start over data written by a newer version.
//
// Every function takes the BackupUserData folder (shell_backup_folder(), shell_folders.h) so
// that it can run on any folder; missing or bad files and keys give the defaults and nothing
// is reported. The settings themselves belong to their subsystems: this module only moves
// them between a SysRamSettings record and the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "sysui/catalog.h"

constexpr std::string_view SHELL_SYSRAM_FILE = "SysRAM.mem";
constexpr std::string_view SHELL_APPDATA_FILE = "ApplicationData.ini";
// The shell's own per-user profile (window positions of the developer tools), in place of a
// profile kept in the system's registry.
constexpr std::string_view SHELL_PROFILE_FILE = "ShellProfile.ini";
// Its section of the developer tools' windows.
constexpr std::string_view SHELL_PROFILE_SECTION = "KM304";

// The data version this program writes and the newest it accepts: major 3, minor 0x80.
constexpr int32_t SHELL_DATA_MAJOR = 3;
constexpr int32_t SHELL_DATA_MINOR = 0x80;

// The catalogue's position: CatalogPosition of its owner, the catalogue (sysui/catalog.h).

// Everything "SysRAM.mem" holds, with the defaults of a missing file.
struct SysRamSettings {
    // "TransData"
    int32_t comm_type = 0;  // cable type of the link: 0 USB, 1 3-pin
    int32_t wakeup = 1;     // 1 on, other off
    int32_t capt = 0;       // capture set mode: 1 bitmap, other memory
    int32_t trans_mode = 0;
    // "SysData"
    int32_t light = 0;
    int32_t csv = 1;  // 1, 2 or 4
    int32_t save_format = 0;
    int32_t mat = 1;
    int32_t conv_category = 31071;  // "CONV-Gen", repaired as described at shell_sysram_settings
    int32_t conv_page = 1;          // "CONV-Pag"
    int32_t lang = -1;              // message language index; -1 the model's default language
    // "Catalog"
    CatalogPosition catalog{0, 1, 0, 0, 0, 0, 0};
};

// Moves the settings between the record and "SysRAM.mem" in folder. Part 1 is "SysData"/"Lang"
// alone; part 0 every other key. Writing stores the record's values as decimal text (part 0 in
// one rewrite of the file) and answers whether they reached the disk. Reading replaces the
// record's fields with the file's values or the defaults, with these repairs: the conversion
// position is taken only when "CONV-Gen" is -1 or more and "CONV-Pag" is not -1, else it
// becomes category 31071, page 1; the catalogue position is taken only when "Categ", "Code",
// "Mess" and "Mode" are each -1 or more and "Hist", "Rev" and "Top" are each not -1 (a missing
// key reads as -1), else it becomes top 0, rev 1 and zeros. Reading answers true.
bool shell_sysram_settings(const std::filesystem::path& folder, int part, bool write,
                           SysRamSettings& settings);

// "Lang" alone, as the calculator's start-up reads it before main memory exists: the message
// language index, -1 when absent (the model's default language).
int32_t shell_sysram_read_lang(const std::filesystem::path& folder);

// A key of section "AppData" of "ApplicationData.ini" ("FLANG", "CaptZoom", "CaptOuter",
// "KELOGPOS_X", "KELOGPOS_Y"). With write set: stores value as decimal text and answers 0
// (-1 when it could not be stored). Without: the key's integer value, or default_value.
// The folder is created first when missing.
int32_t shell_appdata_int(const std::filesystem::path& folder, std::string_view key, int32_t value,
                          bool write, int32_t default_value);

// A key of any section of "ShellProfile.ini", as shell_appdata_int does for "AppData".
int32_t shell_profile_int(const std::filesystem::path& folder, std::string_view section,
                          std::string_view key, int32_t value, bool write, int32_t default_value);

// The data version in "ApplicationData.ini". With write set: stores "MajorVersion" = "3" and
// "MinorVersion" = "80" (one rewrite) and answers 0 (-1 when they could not be stored).
// Without: index 1 reads "MajorVersion", 2 "MinorVersion" as text of at most 32 characters
// (default "0") parsed as hexadecimal; any other index answers 0.
int32_t shell_data_version(const std::filesystem::path& folder, int index, bool write);

// 0 when the data was written by a newer version (major above 3, or major 3 with minor above
// 0x80), else 1. Missing keys read as 0 and pass.
int shell_check_data_version(const std::filesystem::path& folder);

// Hexadecimal text as the version keys hold it: optional blanks, an optional sign, an optional
// "0x", hex digits up to the first other character (none: 0), clamped to 32 bits.
int32_t shell_parse_hex(std::string_view text);
