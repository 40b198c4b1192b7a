// The statistical graphs of programs: DrawStat draws the StatGraphs of "G_CND" and "G_CNDEX"
// (folder @STAT) into the graph planes with the current view window (made to fit the data while
// "Stat Wind" is "Auto"); the program's graph screen shows them at its next display wait.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "engines/sgraph/sgraph_records.h"

// Results of sgraph_screen in its result word.
constexpr int32_t SGRAPH_SCREEN_DRAWN = 0;

// Screen modes.
constexpr int SGRAPH_SCREEN_DRAW = 0;
constexpr int SGRAPH_SCREEN_KEYS = 1;
constexpr int SGRAPH_SCREEN_DRAW_ASK = 2;

// mode 0 draws: the graph conditions are read (set to their defaults when they cannot be), the
// regression slot 0 and the Y= slot 4 switched off and written back; the graphs are prepared,
// drawn over the planes (a fresh graph screen unless "GRPMODE" says the planes hold a drawing)
// and result := 0. Answers 1; or 0 with error = {0xF0, code}: 71 when no StatGraph is on, the
// preparation's and the drawing's codes, 4 when the conditions or "VWIN" cannot be had (the
// statistical temporaries and colour lists are deleted then; after Break the graph work records
// too).
// mode 2 draws as mode 0, but histograms first show the "Histogram Setting" popup
// (sgraph_hist_popup.h): result := -2 (EXIT) or -1 (QUIT) when it was left, nothing drawn; an
// error of the preparation is shown there and answered as error = {0xF0, 0}.
// mode 1 shows the drawn graphs and runs the screen's keys, the first being the one in result
// (0 for none): result := -2 EXIT, -12 EXE (or the first key -12), -13 AC, -1 QUIT, -11 the
// graph/text switch (or the first key -23), -14 when the V-Window screen changed the window (the
// statistical temporaries and the graph work records are then deleted). The arrow keys move the
// view by 36 dots and draw the graphs again (not with a Pie chart); trace, zoom (not with a Pie
// chart) and the sketch commands run over the graphs, a key they hand back is acted on next; the
// picture and background commands of the OPTN menus and the Pie legend's switch between
// percentages and data are served. Answers 1, or 0 with the error record of a failed redraw.
// profile: the application the screen draws for (the one the program runs in).
int sgraph_screen(const GraphProfile& profile, int mode, uint8_t* error, int32_t& result);
// The graph screen of programs and calculation lines (graph_prog_draw_command, same arguments
// and results) with this screen for the statistical graphs that DrawStat left in the planes.
int sgraph_prog_draw_command(const GraphProfile& profile, int32_t& key, int wait);
// The same screen over the caller's records instead of "G_CND" and "G_CNDEX", which are neither
// read nor written (the Spreadsheet's graphs over its hidden lists, sgraph_sheet.h).
int sgraph_screen_records(const GraphProfile& profile, int mode, StatGraphSet& set, uint8_t* error,
                          int32_t& result);
