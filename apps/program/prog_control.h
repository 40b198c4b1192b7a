// The control statements: If/Then/Else/IfEnd, For/To/Step/Next, While/WhileEnd, Do/LpWhile,
// Break, Lbl/Goto, Menu, Dsz and Isz, the jump code '=>' and the comment. Loop state lives in
// the frame's block records (prog_run.h); every jump is found by scanning the token text, and
// loops come back to positions remembered as offsets in their record. Not here: the run loop,
// expressions and stores. Calculator thread only.
//
// Every handler is called with the statement's first token in the buffer and the cursor behind
// it, and answers 1 to go on with a statement end in the buffer (the dispatcher then handles it;
// handlers that handled their own end, or jumped, leave ':' or the new-line token there), or 0
// after prog_set_error.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// Statement kinds 21-25 (If, For, Do, While, Break), 29 (Lbl, Goto, Menu) and 31 (Dsz, Isz).
int prog_exec_control(int kind, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);
// The jump code: value is the condition, the buffer holds '=>'. A false condition skips the
// next statement.
int prog_exec_jump(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                   ProgTextScreen& screen);
// Skips a comment to its statement end; a Disps there is taken as ':'.
void prog_skip_comment(const uint8_t*& cursor, uint8_t* token);
