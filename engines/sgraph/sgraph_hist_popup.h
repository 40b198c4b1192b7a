// The "Histogram Setting" popup: the start and the width of the histogram classes, asked before
// the histograms are drawn and stored at once (in "G_CND", or the Spreadsheet's "@SG_CND":
// sgraph_hist_pair.h) the moment each passes the range test. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "number/number_forms.h"

constexpr int SGRAPH_HIST_POPUP_DRAW = 0;  // EXE: the caller draws the histograms
constexpr int SGRAPH_HIST_POPUP_EXIT = -2;
constexpr int SGRAPH_HIST_POPUP_QUIT = -1;

// The popup over start and width (edited in place). Up and down choose the line; RIGHT edits
// the value as it stands, a character key or X,θ,T starts a new one. 0 (EXE), -2 (EXIT) or -1
// (QUIT); start and width hold the values stored last, where the profile's application keeps them.
int sgraph_histogram_setting_popup(const GraphProfile& profile, BcdNumber& start, BcdNumber& width);
// The two value lines, line 1 (Start) or 2 (Width) reversed.
void sgraph_histogram_value_line(int line, const BcdNumber& start, const BcdNumber& width);
// Edits the value of line 1 (start) or 2 (width); other is the value of the other line. A typed
// value out of range shows Range ERROR and the input opens again on the value typed, the value
// that was in range being stored all the same. 0 stored, -2 the input was left (value unchanged),
// -1 QUIT.
int sgraph_histogram_value_edit(const GraphProfile& profile, BcdNumber& value, int first_is_char,
                                int32_t first_key, int line, const BcdNumber& other);
