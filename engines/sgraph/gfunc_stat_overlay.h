// The function list over the statistical graphs (DefG of the statistical-graph screen): the
// twenty graph functions as in the Graph application, where SELECT marks the Y= functions drawn
// with the statistical graphs (select bit 0x08), DEL deletes one, STYLE sets its line, and the
// functions are edited in place; DRAW, EXE, or EXIT after a change with one marked, go back to
// draw them (sgraph_yeq.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "sysui/fkey_menu.h"

// The list is drawn and edited as the profile's list.
// Results: 0 draw; -2 EXIT with nothing to draw; -1 QUIT; -11 the V-Window or SETUP changed.
// changed is set when a selection, style, deletion or edit changed a function.
int32_t gfunc_stat_overlay_list(const GraphProfile& profile, int& changed);
// The list's root menu for the profile's application: SELECT, DEL, STYLE and DRAW; for the data
// logger (GraphProfile::data_logger) F3 gives the character 0x7FF0 and there is no STYLE.
const FkeyMenu& gfunc_stat_overlay_root(const GraphProfile& profile);
