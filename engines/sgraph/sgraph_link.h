// Color Link of the statistical graphs: while a graph's link is on (style byte 0, low nibble 1)
// its points, segments, sectors and bars take the colours of the data they come from, the
// 4-bit colour attribute of the list element kept in the list's "C" companion. The link mode
// (byte 0, high nibble) says which list decides: 1 both (X&Y), 2 only X, 3 only Y.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

constexpr int SGRAPH_LINK_BOTH = 1;
constexpr int SGRAPH_LINK_X = 2;
constexpr int SGRAPH_LINK_Y = 3;

// Whether the graph's colours come from its data, and how.
bool sgraph_link_on(const StatGraphListExt& ext);
int sgraph_link_mode(const StatGraphListExt& ext);
// The colour attribute of element (from 1) of the list named by number (statlib/stat_lists.h):
// 0 with attribute, or non-zero when the list or its companion cannot be read.
int sgraph_element_colour(int32_t list, uint32_t element, uint8_t& attribute);
// The code a failed making of a colour companion or colour list answers for the item layer's
// code: 0 for 0, Memory ERROR (4) when there was no room, else Application ERROR (22).
int sgraph_made_code(uint8_t item_code);
// Makes the colour companion of the list (count elements) when it has none. 0, 4 or 22 as
// sgraph_made_code.
int sgraph_companion_ready(int32_t list, uint32_t count);
// Writes the colour attribute of element of the list, creating a companion of count elements
// first when the list has none. 0 or 4.
int sgraph_element_colour_set(int32_t list, uint32_t element, uint8_t attribute, uint32_t count);

// What sgraph_class_colour answers besides a colour.
constexpr int SGRAPH_CLASS_EMPTY = -1;
constexpr int SGRAPH_CLASS_MIXED = -2;
// The colour that the data of a histogram class share: the elements of the graph's x list in
// [low, high) (in link mode 1 with a frequency list, each one's frequency element must have the
// same colour). SGRAPH_CLASS_EMPTY without data, SGRAPH_CLASS_MIXED when the colours differ.
int sgraph_class_colour(const StatGraphListRecord& graph, const StatGraphListExt& ext,
                        const BcdNumber& low, const BcdNumber& high);
