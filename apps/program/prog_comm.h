// Communication commands in programs: Send(, Receive(, Send38k, Receive38k, OpenComport38k and
// CloseComport38k (statement kinds 56, 57, 58). The calculator has no serial link: the commands
// check their arguments, then either report the communication error (no partner answers) or
// complete without moving any data; Send38k only makes its value the answer. Examination mode
// refuses every one of them. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_run.h"

// The statements of kinds 56..58, run by the interpreter's statement loop: the command token is
// in token, the cursor behind it. 1 with the statement end in token, or 0 with the error in
// value.
int prog_exec_send(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                   ProgTextScreen& screen);
int prog_exec_receive(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);
int prog_exec_comport(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);
