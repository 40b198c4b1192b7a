// The result pages of the statistics calculations as programs show them: the title of the
// calculation on the first text line and six value lines below it, scrolled with UP and DOWN:
// the one-variable page (x̄ ... maxX, the modes, Mod:n, Mod:F), the two-variable page and the
// regression pages (the coefficients, r, r², MSe and the model). Values come from the kept
// results (STATV0, the modes in STATV1). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/flist/graph_profile.h"

// Prints the title of the calculation type on text line 1 and answers the number of lines of
// its page (0 for a type without a page).
int sgraph_result_page_title(int type);
// Draws the value lines first .. first + 5 of the page of the type below the title.
void sgraph_result_page_draw(int type, int first);
// The page of the kept results until EXIT, EXE, AC, QUIT or the graph/text switch, whose key
// goes to key; V-Window opens the window screen and a changed window ends the page as EXIT. On a
// program's graph screen (the profile's program_screen: the calculation screen, programs) the
// graph/text switch shows the program's graph screen and comes back to the page; its error shows
// the error box and ends the page as EXIT.
// 0, or 4 when STATV0 names no calculation.
int sgraph_prog_calc_show(const GraphProfile& profile, int32_t& key);
