// How many arguments each function token takes: the table that the evaluator consults when a
// closing token ends a function's arguments, and that the text converter and the program
// interpreter share. Not here: reading the arguments (each function's operand handler).
#pragma once

#include <cstdint>

// "No limit" as a largest count.
constexpr int TOKEN_ARGS_UNLIMITED = 999;

// 1 when the token in the buffer takes arguments, with the smallest and largest count; 0 and
// both counts 0 otherwise. One-byte tokens and the 0x7F, 0xF7 and 0xF9 pages have entries.
int eval_token_arg_counts(const uint8_t* token, int& smallest, int& largest);
