// Program-text names of tokens: the plain-ASCII name under which every token is written in a
// program text file, and its underscore twin ("_sin _") used for tokens that stand inside
// strings and comments there. Both are fixed tables of seven groups of 256 names, in the order
// one-byte tokens, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7. A code without a name has a placeholder:
// "#" and the code in four hexadecimal digits for the calculator characters of the 0xE5 and
// 0xE6 groups ("#E501"), "@" and four digits for the other two-byte codes ("@7F03"), "@" and two
// digits for the one-byte codes 0x9D, 0xB0, 0xD2, 0xD8, 0xF8 and 0xFA. Empty names: the one-byte
// codes 0x00, 0x90 (the X variable, written as the letter X), 0xFF and the lead bytes; in the
// two-byte groups the trail bytes 0x7F, 0xE5-0xE7, 0xF7, 0xF9 and 0xFF, and 0xF6, 0xF8 and 0xFA
// in every group but 0xF7's. A twin is the name between underscores, except that names of one
// character (the operators + - * / ^ ! included) and the seven names CR LF, "**", "++", "//",
// "^^", "Char!" and "Char-" are their own twins.
//
// Not here: the display texts shown on the screen (base/token_text.h), reading and writing
// program text files (the program interpreter). Any thread: the tables are built once, on first
// use, and never change.
#pragma once

#include <cstdint>

constexpr int TOKEN_NAME_GROUPS = 7;

// The table of group g (0 one-byte, 1 0x7F, 2 0xF7, 3 0xF9, 4 0xE5, 5 0xE6, 6 0xE7), 256 names
// indexed by the only or second byte; underscored selects the twin. Null for another g.
const char* const* tok_name_table(int group, bool underscored);

// The name of a token code (one byte, or lead byte << 8 | trail byte); the twin when
// underscored. Null for a code of no group.
const char* tok_name(uint32_t token, bool underscored = false);

// The twin that files of an earlier writer carry for a one-character name outside ASCII, which
// it wrapped in underscores ("_+_" for the addition 0x89, likewise - * / ^ !); null for every
// other code. Readers accept it beside the twin; writers never write it.
const char* tok_name_old_twin(uint32_t token);
