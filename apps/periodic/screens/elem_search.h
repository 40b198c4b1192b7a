// The element search's candidate list (the search itself is elem_search of elem_screens.h).
#pragma once

// Builds the list of elements that match the typed text for the kind (1 name, 2 symbol, 4
// weight), in ascending atomic number, and draws four of them on lines 3-6 of the search popup
// from the first shown (1-based), the selected one reversed, with arrows where matches precede
// or follow the page, or " Nothing" without a match. Answers the number of matches; *element
// takes the selected match's atomic number (0 without one).
int elem_search_candidates(int* element, int first, const char* typed, int selected, int kind);
