// The list editor's door to the statistical graphs and calculations: the GRAPH and CALC
// commands and their settings screens, over the conditions "G_CND", "G_CNDEX" and "C_CND" of
// @STAT (storage/stat_conditions.h). The graphs are drawn and shown by the statistical-graph
// engine's screen (engines/sgraph/sgraph_app_screen.h), the calculations run by its pipeline
// (engines/sgraph/stat_calc.h) and shown on the result pages (engines/sgraph/sgraph_pages.h).
// Calculator thread only.
#pragma once

#include <cstdint>

// The commands (StatGraphCalcCommand) and the answers (StatScreenResult) are the list editor's.
#include "engines/statlist/stat_list_editor.h"

// The calculation type of a CALC command (10 → 20, 11 → 19, 12 → 21, 14 → 9, 15 → 10,
// 16 → 11, 17 → 12, 18 → 13, 19 → 14, 20 → 15, 21 → 16, 22 → 17, 23 → 18, 24 → 25,
// 25 → 26); 0 for another command.
int stat_calc_type_of(int32_t command);

// Reads (or makes) the conditions, then runs the command: the graph/text switch (0) draws the
// graphs again; GRAPH1..3 turn on only that StatGraph and draw; SELECT draws at once with
// draw set, else opens the selection screen; SET and CALC SET open their settings screens; the
// CALC commands run the calculation and show its result page. Every command but 0 first turns
// off the regression slot 0 and the Y= slot 4 and writes both items. Answers a
// StatScreenResult; a failure shows its error box and answers STAT_RESULT_BACK.
int32_t stat_graph_calc_command(int32_t command, int draw);
