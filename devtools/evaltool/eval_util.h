// Small helpers of the evaluation tool's files: times, text lines with CR LF, case-blind
// comparison, and the files the tool writes, each a copy of the checked opener
// (platform/file_write.h) put in place when it is closed. Internal to devtools/evaltool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_write.h"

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
// The length of an open file (its position is kept); -1 on failure.
int64_t eval_file_length(std::FILE* file);
// Opens a file the tool writes, which lies in the folder root (the user folder), through the
// checked opener: a copy beside it with a stream over it (file->stream), starting as the old
// file (at its end) when keep_old is set. false, with nothing open, when it cannot be written
// there (a link on the way or at its name, a folder missing, the disk full).
bool eval_open_write(const std::filesystem::path& root, const std::filesystem::path& path,
                     bool keep_old, WriteFile* file);
// Closes a file the tool writes and puts it in place: false when it could not be written (the
// old file then stays). A closed record answers true.
bool eval_close(WriteFile* file);
// Whether a write to an open file the tool writes failed (its stream flushed first).
bool eval_write_failed(WriteFile* file);
// The same as eval_close, but a file that stayed empty is not put in place, and an old file of
// that name is deleted; a file whose writes failed is not put in place either (false), and the
// old file stays.
bool eval_close_and_drop_empty(WriteFile* file, const std::filesystem::path& path);
// Cuts an open file the tool writes to its first length bytes; its stream is then at the end.
bool eval_cut(WriteFile* file, uint64_t length);
