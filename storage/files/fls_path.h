// Storage paths and names: the small operations every user of the storage memory applies to
// 16-bit paths (length, comparison, copying, the search for a character, the conversion to
// and from 8-bit text), the wildcard match, the validity test of a name, the file type a name
// implies and the collation key by which file lists are sorted.
//
// Pure functions over caller buffers; any thread. Not here: the mapping of a path onto the PC
// and its safety checks (fls_host_path.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "storage/files/fls_types.h"

// ---- 16-bit strings ----------------------------------------------------------------------------
// A string ends at its end mark, 0 or 0xFFFF.

// The number of characters before the end mark.
int32_t fls_wstrlen(const FlsChar* s);
// The same, counting at most limit characters: the operations measure paths from outside with
// it, so that a buffer without an end mark is never read past limit characters.
int32_t fls_wstrlen_bounded(const FlsChar* s, int32_t limit);
// true for a missing path or one of FLS_PATH_BUFFER or more characters, which every operation
// of the interface refuses with FLS_ERR_BAD_PATH before it looks further.
bool fls_path_too_long(const FlsChar* path);
// 1 when both have the same length and the same characters, else 0.
int fls_wstr_equal(const FlsChar* a, const FlsChar* b);
// Copies the characters and then the end mark itself, 0 or 0xFFFF as found.
void fls_wstr_copy(const FlsChar* source, FlsChar* target);
// Copies at most n characters. When the end mark comes within those n, it and every remaining
// position up to n receive that end-mark value; when it does not, the target gets no end mark.
void fls_wstr_copy_fill(const FlsChar* source, FlsChar* target, int32_t n);
// When an end mark lies within the first n characters, it and every position after it up to n
// become 0 and the answer is 0; otherwise the answer is n.
int32_t fls_wstr_clear_tail(FlsChar* buffer, int32_t n);
// The position of the last occurrence of c in s, or -1 when there is none.
int32_t fls_wstr_find_char(const FlsChar* s, FlsChar c);
// n bytes: the low byte of each character up to the end mark, then 0xFF bytes when the end mark
// was 0xFFFF and 0 bytes when it was 0.
void fls_wstr_to_narrow(int32_t n, char* target, const FlsChar* s);
// n characters: each byte widened (unsigned) up to a byte 0 or 0xFF; that byte and the rest of
// the n characters become 0 or 0xFFFF accordingly.
void fls_narrow_to_wstr(const char* text, FlsChar* target, int32_t n);

// ---- Names -------------------------------------------------------------------------------------

// Wildcard match of a name against a pattern ("*" any run, "?" one character; the pattern
// "*.*" matches any non-empty name). Only the value 0 ends a string here; 0xFFFF is compared
// like a character. 1 or 0.
int fls_wildcard_match(const FlsChar* pattern, const FlsChar* name);
// The same with the letters A to Z folded to a to z on both sides.
int fls_wildcard_match_type(const FlsChar* pattern, const FlsChar* name);

// 0 when the name of the path (the text after its last backslash) is a DOS device name (AUX,
// CON, NUL, PRN, COM1 to COM9, LPT1 to LPT9), alone or followed by a point and anything,
// compared case-sensitively; 0 too for a name the file screens could not make or would misread
// (the name before a final backslash is the one looked at): an empty one, one of points and
// blanks alone ("...", " "), one ending in a point or a blank, one holding a character outside
// 0x20..0x7E (0xFF among them) or one of * ? " < > |. Otherwise non-zero. A path of FLS_PATH_BUFFER
// or more characters answers FLS_ERR_BAD_PATH, which is non-zero: the length limits of the
// operations catch it.
int fls_path_is_valid(const FlsChar* path);
// The 22 device names of the PC that fls_path_is_valid refuses: "AUX", "CON", "NUL", "PRN",
// "COM1".."COM9", "LPT1".."LPT9" (the program-name rules write them wrapped in underscores).
std::span<const std::string_view> fls_device_names();

// The file type the text implies. Path mode (non-zero): the text is a full path; the root-only
// kinds (add-in, language file, work file) count only when the folder part is exactly "\\fls0".
// Name mode: the text is a name and the root-only kinds count when root_kinds is non-zero.
FlsFileType fls_type_from_name(const FlsChar* text, int path_mode, int root_kinds);

// Collation of two 8-bit names (ended by 0) for sorted file lists: 1 when a sorts after b, -1
// when before, 0 when they collate alike (only the first 12 bytes count, letters without
// regard to case).
int fls_name_collate(const char* a, const char* b);
