// The graph-window commands of programs, which arrive as setting statements: ViewWindow (the
// window in argument order, empty arguments keeping values), Factor (zoom by factors about the
// centre), StoV-Win and RclV-Win (V-Window memories 1-6), StoGMEM and RclGMEM (graph memories
// 1-20). The window is written only after every argument and check passed; a change makes the
// graph applications forget what they drew. The records and memories are the graph engine's
// (storage/graph/). Not here: the drawing statements, the statistics setting commands.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"
#include "storage/graph_items.h"

// Reads "VWIN"; a missing one is made as the initial window with the T/θ range of the angle
// unit first. 1, or 0 with error 4 in value.
int prog_vwin_load(VWindow& out, CalcValue& value);
// Factor x[,y] (the token after Factor in the buffer). 1, or 0 with the error in value.
int prog_exec_factor(const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// The setting statement's commands of the graph window and statistics: the command token in
// the buffer, the cursor behind it. ViewWindow, Factor, StoV-Win, RclV-Win, StoGMEM, RclGMEM; 1
// with the statement end in the buffer, or 0 with the error in value. Other commands go to the
// statistics settings (prog_stat.h).
int prog_exec_graph_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                            ProgTextScreen& screen);
