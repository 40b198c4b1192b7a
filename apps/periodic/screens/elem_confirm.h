// The add-in's reset question: a popup of four text lines (x 27-357, y 9-129) with two of its
// own messages and "Yes:[F1]" / "No :[F6]". Calculator thread only.
#pragma once

#include <cstdint>

// Shows add-in messages line1 and line2 at (36, 24) and (36, 48) over lines cleared to x 341,
// then the system's Yes and No lines, and waits: 1 for F1; 0 for EXIT, F6 or QUIT (other keys
// are ignored). The popup is closed in every case.
int elem_confirm_popup(int32_t line1, int32_t line2);
