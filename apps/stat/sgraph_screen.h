// The statistical graphs of programs: DrawStat draws the StatGraphs of "G_CND" and "G_CNDEX"
// (folder @STAT) into the graph planes with the current view window (made to fit the data while
// "Stat Wind" is "Auto"); the program's graph screen shows them at its next display wait.
// Calculator thread only.
#pragma once

#include <cstdint>

// Results of sgraph_screen in its result word.
constexpr int32_t SGRAPH_SCREEN_DRAWN = 0;

// Screen modes.
constexpr int SGRAPH_SCREEN_DRAW = 0;

// mode 0 draws: the graph conditions are read (set to their defaults when they cannot be), the
// regression slot 0 and the Y= slot 4 switched off and written back; the graphs are prepared,
// drawn over the planes (a fresh graph screen unless "GRPMODE" says the planes hold a drawing)
// and result := 0. Answers 1; or 0 with error = {0xF0, code}: 71 when no StatGraph is on, the
// preparation's and the drawing's codes, 4 when the conditions or "VWIN" cannot be had (the
// statistical temporaries and colour lists are deleted then; after Break the graph work records
// too). Other modes (the screen's key loop) answer 0 with System ERROR.
int sgraph_screen(int mode, uint8_t* error, int32_t& result);
