// Programs for tests written as readable text: the program-text names of tokens ("For 1->I To
// 3", "Locate 19,1,\"ABCDE\"", new lines as '\n') turned into token text by longest match, the
// way a program text file is read; inside quotes the characters stand for themselves. Also a
// program item stored from such a text. Test-only.
#pragma once

#include <string>
#include <string_view>

// The token text of a readable program, ended by two zero bytes (so that it also works as a
// C string). Throws std::invalid_argument for a character that starts no token name.
std::string program_tokens(std::string_view text);

// Stores the program as an item of folder "system" (no password; base_n: a Base-N program).
// False when main memory refuses it.
bool store_program(const char* name, std::string_view text, bool base_n = false);
