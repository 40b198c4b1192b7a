// The Table application's own screens: its table over the functions selected for the table,
// and the "Table Setting" screen of the table's range. The Table screen itself is the graph
// engine's (engines/graph/table/gtable_screen.h), which the graph screen and programs open too.
//
// Content coordinates. Calculator thread only.
#pragma once

// The Table application's table: a graph context for the functions selected for the table
// (bit 0x20, of the default type's kind), then gtable_screen. Answers its result.
int gtable_app_run();
// The "Table Setting" screen: 0 after EXE, 254 after EXIT, 255 after QUIT.
int gtable_range_screen();
