// Program text files: a program's tokens written as their program-text names (eval/token_names.h),
// one program line per text line with CR LF, after an optional header line "'ProgramMode:RUN" or
// "'ProgramMode:BASE"; and the reading back of such a text by longest name match. Inside a string
// or a comment tokens are spelled by their underscore twins, so "_Goto _" in a string is the
// token Goto while the letters "Goto" stay letters. Here: the writer and the reader over a
// buffered file, and export, probe and import by storage path.
//
// Not here: choosing names and folders, dialogs and the progress popup (prog_textconv.h).
// Calculator thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/files/fls_types.h"
#include "storage/files/text_file.h"

// Result codes of every operation below.
enum ProgTextCode : int {
    PROG_TEXT_DONE = 0,
    PROG_TEXT_MISSING = 1,      // a missing argument
    PROG_TEXT_OPEN_FAILED = 2,  // the file cannot be opened or created
    PROG_TEXT_READ_FAILED = 3,
    PROG_TEXT_WRITE_FAILED = 4,
    PROG_TEXT_BUFFER_FULL = 5,  // the tokens converted so far stay in the buffer
    PROG_TEXT_BREAK = 7,        // AC
    PROG_TEXT_ZERO_BYTE = 8,    // the text holds a zero byte
    PROG_TEXT_UNREADABLE = 9,   // a byte that no name spells and that is no line end
    // The storage memory had no room for the text (a write or the close refused for room); the
    // file keeps its old contents.
    PROG_TEXT_STORAGE_FULL = 10,
};

// Modes of a text file's header.
constexpr int PROG_TEXT_MODE_RUN = 0;
constexpr int PROG_TEXT_MODE_BASE = 1;
constexpr int PROG_TEXT_MODE_NONE = 2;  // no header line

// Writes the header (mode 0 or 1; another mode writes none) and the tokens (count bytes, or up to
// the end byte 0x00) into file, or only counts them without a file. length: the bytes the text
// has. Progress may be null. The AC break is tested after every token. Codes 0, 4, 7.
[[nodiscard]] int prog_tokens_to_text(BufferedFile* file, uint32_t* length, const uint8_t* tokens,
                                      uint32_t count, int mode, ProgressCounter* progress);
// Reads the header into *mode (a header text without a line end behind it leaves *mode as the
// caller set it) and converts the body into tokens in buffer (not terminated). With capacity 0
// nothing is stored and *count is the number of token bytes the text yields. break_flag 1 arms
// the AC break and ticks the busy indicator; 0 shows the first busy frame. Codes 0, 3, 5, 7, 8,
// 9 (a byte that reads as nothing: the text is refused rather than changed by dropping it).
[[nodiscard]] int prog_text_to_tokens(BufferedFile* file, uint8_t* buffer, uint32_t capacity,
                                      uint32_t* count, int* mode, ProgressCounter* progress,
                                      int break_flag);

// Writes tokens as a text file at path. *length: the text length when known (the progress
// total; the record is set to 0), else 0 to measure first; an empty text makes no file. The text
// takes the place of an existing file (callers ask first) only once it is complete: a failed
// write leaves the old file as it was, or no file. A path that may not be written
// (fls_replace_check) fails to open.
// popup shows the work (null: nothing is shown). Codes 0, 1, 2, 4, 7, and 10 when the storage
// memory had no room for the text.
[[nodiscard]] int prog_textfile_export(const uint8_t* tokens, uint32_t* length, const FlsChar* path,
                                       uint32_t count, int mode, ProgressCallback popup = nullptr);

struct ProgTextProbe {
    int32_t code;
    int32_t mode;
    uint32_t count;  // token bytes the text yields
};
// Reads the file at path without storing anything: its code, mode and token byte count.
[[nodiscard]] int prog_textfile_probe(const FlsChar* path, ProgTextProbe* probe, int break_flag);
// Reads the file at path into buffer (capacity bytes, at least 1); progress may be null.
// Codes 0-3, 5, 7, 8, 9.
[[nodiscard]] int prog_textfile_import(const FlsChar* path, int* mode, uint32_t* count,
                                       uint8_t* buffer, uint32_t capacity,
                                       ProgressCallback progress, int break_flag);

// ---- The reader's parts -----------------------------------------------------------------------

// The longest name (the twins); the longest header with its line end fits too.
constexpr int PROG_TEXT_LOOKAHEAD_MAX = 19;

// The reader's look-ahead over the buffered file.
struct ProgTextLookahead {
    BufferedFile* file;
    uint8_t bytes[PROG_TEXT_LOOKAHEAD_MAX];
    int count;
    bool at_end;  // the file has no more bytes
};
// Tops the look-ahead up from the file to want bytes (at most PROG_TEXT_LOOKAHEAD_MAX) or the
// end of the file. Codes 0, 3.
[[nodiscard]] int prog_text_fill_buffer(ProgTextLookahead& ahead, int want);

// The name indexes hold entries {group << 8 | code} (group 0..6: the one-byte tokens, then the
// lead bytes 7F, F7, F9, E5, E6, E7), twin choosing the underscore twins' names. Names compare
// byte by byte as unsigned bytes, a name that is a prefix of another first.
// Compares text with the name of entry: -1, 0 or 1 as text comes before, equals or after it.
int prog_textname_compare(std::string_view text, uint16_t entry, bool twin);
// Orders two entries by their names: -1, 0 or 1.
int prog_textname_compare_index(uint16_t a, uint16_t b, bool twin);

// Applies the string and comment transitions of the one-byte token to state (0 normal,
// 1 comment, 2 string) and answers the new state.
int prog_text_quote_state(int state, uint8_t token);
// The calculation error code of a result code: 1, 6, 8, 9 Invalid Type; 2, 3, 4 Memory ERROR;
// 5 and 10 Storage Memory Full; 7 Break; 0 for the rest.
uint16_t prog_textfile_error_code(int code);
// Shows the error box of a result code (nothing for 0 and unknown codes).
void prog_textfile_error_box(int code);
