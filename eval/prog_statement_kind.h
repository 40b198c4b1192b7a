// Statement kinds of the program interpreter: which statement a token begins (setting commands,
// expressions, drawing commands, list statements, the block statements and the rest), read from
// five constant tables by the token at the cursor. The math input editor reads them too, to
// treat statements as separators in its layout. Not here: running statements.
#pragma once

#include <cstdint>

// Kinds named elsewhere.
constexpr int PROG_KIND_NONE = 0;        // the token cannot begin a statement
constexpr int PROG_KIND_SETTING = 1;     // a setting command (Deg, Fix, GridOn ...)
constexpr int PROG_KIND_EXPRESSION = 2;  // an expression statement
constexpr int PROG_KIND_DRAW = 3;        // a drawing command (Cls, Plot, Line, Graph Y= ...)
constexpr int PROG_KIND_LIST = 4;        // a list statement
constexpr int PROG_KIND_RND = 55;
constexpr int PROG_KIND_SEND = 56;       // Send(, Send38k
constexpr int PROG_KIND_RECEIVE = 57;    // Receive(, Receive38k
constexpr int PROG_KIND_COMPORT = 58;    // OpenComport38k, CloseComport38k
constexpr int PROG_KIND_STAT_TEST = 61;  // a statistical test command (OneSampleZTest ...)
constexpr int PROG_KIND_END = 99;        // the end of the text

// The statement kind (1-62, 99) of the token at the cursor; 0 for tokens that cannot begin a
// statement (every 0xE5 and 0xE6 token among them).
int prog_statement_kind(const uint8_t* cursor);
