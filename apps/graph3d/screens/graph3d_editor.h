// The equation editor of the 3D graph: the expressions of one graph of type 2 (Z = f(X, Y)), 3
// (X, Y and Z in S and T) or 4 and 5 (a curve Y = f(X) turned about the X or the Y axis). In math
// input mode the lines are shown in natural display and edited with the system's math editor;
// in linear input mode on a one-line input field. When SETUP changes the input mode while the
// editor is open it opens again in the other form with its texts converted. EXE or SET stores
// the definition. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_codes.h"

// The commands of the variable keys are the 3D graph's codes of the key table (base/key_codes.h).
// The code with which a line edit moves to the next line after EXE.
constexpr int32_t G3D_NEXT_LINE = 12297;

// Runs the editor for the type: 30004 after a successful store, 30002 (EXIT), 30029 (QUIT), or,
// opened from the type chooser, 32132..32136 when another type or the template chooser was asked.
int32_t graph3d_edit_entry(Graph3dRecord& record, int type, int from_chooser);
// Stores the texts (three buffers of 256 bytes) as the definition of graph n of the type:
// 0, or the error code it has shown.
int graph3d_editor_commit(uint8_t (*texts)[256], int n, int type);
// The character the X,θ,T key gives in a graph of the type: T for type 3, else X.
uint8_t graph3d_editor_var_key(int type);
// Whether a character may go into a line.
bool graph3d_editor_accepts(int32_t key);
