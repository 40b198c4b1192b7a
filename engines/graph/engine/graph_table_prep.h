// Preparing the function table before graphs are drawn, traced or solved: each entry's text is
// scanned once for list values (one graph per element), a domain (", [a, b]") or a parameter
// list (", [A = v1, v2, ...]": one graph per value); the number of graphs is limited to 255; a
// domain is compared with the view so that the drawers know which part of a graph can be seen.
// Also the scan that finds where an expression ends, which evaluation and solving use.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Visibility codes of a domain (the low nibble and bit 7 of an entry's domain_state): where the
// domain tracking of the column and row drawers starts.
constexpr uint8_t GRAPH_DOMAIN_BEFORE = 0x01;  // the domain starts inside the view
constexpr uint8_t GRAPH_DOMAIN_INSIDE = 0x02;  // inside, an end bound follows
constexpr uint8_t GRAPH_DOMAIN_PAST = 0x04;    // nothing of it is in the view (or past its end)
constexpr uint8_t GRAPH_DOMAIN_COVERS = 0x08;  // inside, no end bound in view
constexpr uint8_t GRAPH_DOMAIN_STATE = 0x0F;
constexpr uint8_t GRAPH_DOMAIN_HIGH_LOW = 0x10;  // the upper bound lies below the lower one
constexpr uint8_t GRAPH_DOMAIN_EQUAL = 0x20;     // the bounds are equal
constexpr uint8_t GRAPH_DOMAIN_FALLING = 0x40;   // bounds met in falling pixel (or T) order
constexpr uint8_t GRAPH_DOMAIN_HAS_END = 0x80;   // an end bound exists in view

// Scans the entries: 0, 2 Syntax ERROR, 4 more than 255 graphs, 7 Stack ERROR, 9 Dimension
// ERROR, 76 a domain whose upper bound is below its lower bound, or an evaluation error.
// out_count receives the number of graphs counted.
[[nodiscard]] int graph_func_table_prepare(GraphContext& ctx, int& out_count);
// Scans from the cursor to the end of the expression (a terminating zero, or a ',' outside list
// literals and function arguments) and puts the cursor behind the character that ended it (not
// past a terminating zero). out_list_length: the common length of its lists, 0 for none.
// With no_statement_ends the answer list is refused. A statement end (':', the display stop, a
// new line) ends the expression in a program's graph screen (statement_ends), else it is a
// Syntax ERROR. 0, 2, 7 (more than 26 open levels), 9 (lists of different lengths), 77 (an empty
// list), 78 (a list of 256 or more elements).
[[nodiscard]] int graph_expr_scan(uint16_t& out_list_length, const uint8_t*& cursor,
                                  int no_statement_ends, bool statement_ends = false);
// The lower (which 0) or upper (which 1) bound of the domain part of entry index as the
// preparation read it; an omitted bound is the lowest or the highest number. 0 with the bound, or
// 76 when the entry has no domain part.
int graph_func_domain_bound(int index, const GraphFuncTable& table, BcdNumber& out, int which);
// True for a Y= or X= entry whose domain part lies wholly outside the view: what the
// preparation marks as nothing of it in view (GRAPH_DOMAIN_PAST), judged anew from the bounds
// and the view, since a drawing pass moves that mark on. Trace and the graph selection skip
// such a graph.
bool graph_func_domain_hidden(const GraphContext& ctx, int index);
// Sets the visibility byte (shade_state) of entry index from its two view bounds (the numbers
// at its aux index) and the kind in bits 4-5 of its type.
void graph_func_domain_check(int index, GraphContext& ctx);
