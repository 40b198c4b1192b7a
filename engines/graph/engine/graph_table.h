// Building a context's function table from the graph-function items and the recorded drawing
// commands, and refreshing the texts of its entries from the items (the table keeps its own
// copies, so that main memory may move while graphs are evaluated). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Selections of graph_func_table_load beside the select bits of the items: table-driven graphs
// from the table matrix, joined (1) or as points (2).
constexpr uint8_t GRAPH_LOAD_TABLE_CONNECT = 0x01;
constexpr uint8_t GRAPH_LOAD_TABLE_PLOT = 0x02;

// Every entry cleared; entry 0 ends the table.
void graph_func_table_clear(GraphFuncTable& table);
// Fills the context's table with the functions whose select bits are set (filtered by the
// default type in graph kind 2), their style, colour, form and variable kind, then in the Graph
// application's single kind the recorded drawing commands, newest first; the entry after the
// last ends the table. Answers the number of entries.
int graph_func_table_load(GraphContext& ctx, uint8_t select_bits);
// Copies the texts of the function and recorded-command entries from their items again. 0, or
// 43 (Data ERROR) when a stored text does not fit.
[[nodiscard]] int graph_func_table_refresh(GraphFuncTable& table);
// Puts a text into entry n's slot (at most 255 bytes; longer texts are refused with 43).
[[nodiscard]] int graph_func_table_set_text(GraphFuncTable& table, int n, const uint8_t* text);
// The number of entries before the end entry.
int graph_func_table_count(const GraphFuncTable& table);
