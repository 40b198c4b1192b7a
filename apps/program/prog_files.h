// File names in program commands: the quoted picture-file name that the drawing and picture
// commands take, checked before it reaches the storage memory, and the folders of a storage
// path made one level after another. Names never leave the storage memory: only one-byte
// printable characters, no leading or doubled folder separator, at most three folder levels.
// Not here: reading or writing the files (storage/files). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

constexpr int PROG_FILE_NAME_MAX = 255;
constexpr int PROG_FILE_LEVELS_MAX = 3;

// The name between the quote in the buffer and its closing quote, into name (256 bytes), then
// the token after it is read. 0, or an error code: 44 an empty name, a character that is not a
// one-byte printable one, a separator first or twice in a row, a name that is the extension
// ".jq3" alone or goes on after it (strict: any character before the extension but letters,
// digits, ', {, } and ~); 73 more than three separators; 2 the end of the text inside the name.
[[nodiscard]] int prog_parse_picture_name(const uint8_t*& cursor, uint8_t* token, char* name,
                                          int strict);

// The picture file that a quoted name (its opening quote in the buffer) names, as a storage path
// into path (FLS_PATH_BUFFER characters): the name as prog_parse_picture_name reads it (not
// strict), ".jq3" appended unless the name holds it already in any case, "\\fls0\" in front.
// 0, or the error code of the name (44 also for a name of 252 characters or more that needs the
// extension). The token after the name is in the buffer.
[[nodiscard]] int prog_picture_file_path(const uint8_t*& cursor, uint8_t* token, FlsChar* path);

// Makes the folders of a storage path (16-bit characters, ended by 0 or 0xFFFF) one level after
// another; folders that exist already are fine. 0, or an error code: 44 a path shorter than 7 or
// longer than 266 characters or not beginning with "\\fls0\"; 73 more than three levels; 42 the
// storage memory is full; 4 any other failure.
[[nodiscard]] int prog_make_fls_path(const FlsChar* path);
