// INI profile files: reading and writing "[section]" / "key=value" text files the way the
// shell's settings expect of them. Section and key names match without regard to ASCII case;
// a missing file, section or key gives the caller's default; the first matching section and
// the first matching key in it win. Lines starting with ';' are comments; lines may end in LF
// or CRLF; the last line needs no newline; any bytes (NUL included) are tolerated.
//
// Every write rewrites the whole file through the checked opener (file_write.h): a copy in the
// same folder, flushed to disk and renamed over the old one, so that a failed write leaves the
// old file as it was; a link standing at the file's name is refused (the write fails).
// Lines the writer does not touch (comments, other sections, unknown keys) are kept.
//
// This module knows nothing of which files or keys exist (shell/settings_files.h does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files larger than this are not read (the reader answers defaults) and not rewritten (writes
// fail), so a stray huge file is neither loaded whole nor truncated.
constexpr size_t PROFILE_MAX_FILE_BYTES = 4u << 20;

// ---- Reading a file --------------------------------------------------------------------------

// The value of key in section, surrounding blanks removed and one pair of matching double or
// single quotes around it removed; default_value when the file, the section or the key is
// missing.
std::string profile_get_string(const std::filesystem::path& file, std::string_view section,
                               std::string_view key, std::string_view default_value);

// The value as a decimal integer: optional blanks, an optional sign, then digits up to the first
// other character; a value with no digits is 0; values beyond the 32-bit range are clamped.
// default_value when the file, section or key is missing or the value is empty.
int32_t profile_get_int(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, int32_t default_value);

// ---- Writing a file --------------------------------------------------------------------------

// One key to set or delete in a batch write.
struct ProfileEntry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    bool remove = false;  // true: delete the key (value is ignored)
};

// Sets key in section to value, creating the file, the section (appended at the end) and the
// key (appended at the end of its section) when missing. Answers false, leaving the file as it
// was, when a name or the value would change the file's structure (empty or blank-edged
// names, a key starting with '[' or ';' or holding '=', a section holding ']', a line break or
// NUL anywhere), when the existing file cannot be read, or when the new file cannot be
// written. Blanks around a value and one pair of quotes around it do not survive reading.
bool profile_write_string(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view value);

// Deletes every line of key in section. A missing key or file is no error (answers true).
bool profile_delete_key(const std::filesystem::path& file, std::string_view section,
                        std::string_view key);

// Deletes the section with all its lines. A missing section or file is no error.
bool profile_delete_section(const std::filesystem::path& file, std::string_view section);

// Applies all entries in order and writes the file once: either all of them reach the disk or
// none does. Answers as profile_write_string.
bool profile_write_entries(const std::filesystem::path& file,
                           std::span<const ProfileEntry> entries);

// Removes the temporary files that writes of file by earlier versions left behind when the
// process was killed before their rename (".<name of file>.XXXXXX" in the same folder, the six
// X letters or digits), and nothing else; the opener's own copies go with
// platform_remove_stale_temporaries. Call it only while no other process writes the file (the shell
// does it at start, holding the single-instance lock). Answers the number of files removed.
int profile_remove_stale_temporaries(const std::filesystem::path& file);

// ---- The same on text in memory ----------------------------------------------------------

// A profile text as its lines, without line ends.
using ProfileLines = std::vector<std::string>;

// The lines of a file read once, for a reader that looks up many keys; no lines when the file
// is missing, unreadable or too large.
ProfileLines profile_read(const std::filesystem::path& file);

ProfileLines profile_parse(std::string_view text);
// The lines joined with "\n" after each.
std::string profile_render(const ProfileLines& lines);
// Lookup as profile_get_string; answers false when the key is missing.
bool profile_find(const ProfileLines& lines, std::string_view section, std::string_view key,
                  std::string* value);
// Lookup as profile_get_int.
int32_t profile_find_int(const ProfileLines& lines, std::string_view section, std::string_view key,
                         int32_t default_value);
// Edits as profile_write_entries; answers false (lines unchanged) on a name or value that
// cannot be stored.
bool profile_apply(ProfileLines& lines, std::span<const ProfileEntry> entries);
// Decimal parse as profile_get_int of a value that is present.
int32_t profile_parse_int(std::string_view value);

// Fuzzing entry: parses bytes as a profile text, looks a few keys up, edits and renders it.
// Traps only when an edit does not read back or a rendered text does not parse back to the
// same lines (a fault of this module); answers 0.
int profile_fuzz_one(const uint8_t* data, size_t size);
