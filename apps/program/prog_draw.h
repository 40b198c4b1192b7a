// The drawing statements of programs (statement kind 3: Cls, Plot, Line, Graph Y= and the other
// drawing commands): a thin adapter that hands the statement to the graph engine
// (engines/graph/prog/graph_prog.h) and acts on what it answers; the interpreter's statement loop
// runs it for kind 3. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// The statement of kind 3: the cursor points at the statement's first token. 1 with the
// statement end in the token buffer, or 0 with the error in value (the display is then white).
int prog_exec_draw_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                       ProgTextScreen& screen);
