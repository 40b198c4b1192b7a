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

struct ProgFrame;

// The handlers by family, each called with the statement's first token in the buffer, the run
// value, the text screen and the frame whose block records it works on (the current one). A
// token of another family is error 2.
// If, Else and IfEnd.
int prog_exec_if(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                 ProgFrame& frame);
// For and Next.
int prog_exec_for(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                  ProgFrame& frame);
// Do and LpWhile.
int prog_exec_do(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                 ProgFrame& frame);
// While and WhileEnd.
int prog_exec_while(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                    ProgTextScreen& screen, ProgFrame& frame);
// Break: leaves the innermost For, While or Do loop of the frame.
int prog_exec_break(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                    ProgTextScreen& screen, ProgFrame& frame);
// Lbl, Goto and Menu.
int prog_exec_goto_lbl_menu(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                            ProgTextScreen& screen, ProgFrame& frame);
// Dsz and Isz, and the jump code '=>' (value then holds its condition; a false one skips the
// next statement).
int prog_exec_dsz_isz(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen, ProgFrame& frame);

// Statement kinds 21-25 (If, For, Do, While, Break), 29 (Lbl, Goto, Menu) and 31 (Dsz, Isz):
// hands the statement to its family's handler with the current frame.
int prog_exec_control(int kind, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);
// The jump code with the current frame (see prog_exec_dsz_isz).
int prog_exec_jump(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                   ProgTextScreen& screen);
// Skips a comment to its statement end; a Disps there is taken as ':'.
void prog_skip_comment(const uint8_t*& cursor, uint8_t* token);
