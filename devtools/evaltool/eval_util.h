// Small helpers of the evaluation tool's files: times, text lines with CR LF, case-blind
// comparison and unique temporary names. Internal to devtools/evaltool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Seconds since 1970 (the system clock).
int64_t eval_now();
// The local time of seconds formatted by strftime.
std::string eval_local_time(const char* format, int64_t seconds);
// The lines of a text file without their line ends (LF, CR LF); false when it cannot be read.
bool eval_read_lines(const std::filesystem::path& path, std::vector<std::string>* lines);
// Writes text and CR LF and flushes; false on a write error. A null file writes nothing.
bool eval_write_line(std::FILE* file, const std::string& text);
// ASCII case-blind comparisons.
bool eval_equal_nocase(const std::string& a, const std::string& b);
bool eval_prefix_nocase(const std::string& text, const std::string& prefix, size_t count);
// A name for a new file in folder beginning with prefix that no file has now.
std::filesystem::path eval_temp_path(const std::filesystem::path& folder, const char* prefix);
// The length of an open file (its position is kept); -1 on failure.
int64_t eval_file_length(std::FILE* file);
// Closes a file and, when it is then empty, deletes it; the pointer becomes null.
void eval_close_and_drop_empty(std::FILE** file, const std::filesystem::path& path);
void eval_close(std::FILE** file);
