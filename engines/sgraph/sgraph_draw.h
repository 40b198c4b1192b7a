// Drawing the prepared statistical graphs (sgraph_prepare.h) of graph slots 0 to 3, one after
// the other, each through the renderer of its type, with its caption ("StatGraph1" .. 3, or
// "Regression" for slot 0) shown in the top left corner while it is drawn; and the small
// services every caller uses around the drawing. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// Draws the graphs that are on into the context's planes (settings loaded and view set up from
// "VWIN" by the caller). ext may be null: Pie and Bar are then skipped. The first renderer error
// ends the loop; the screen is composed again either way. 0 or the error.
int sgraph_draw_graphs(GraphContext& ctx, const StatGraphListRecord* graph,
                       const StatGraphListExt* ext);
// The caption's colour for the graph in slot: with Color Link on, the colour a point graph's or
// a histogram's data share (black when they differ); a point graph's own colour list's shared
// colour (black when its points differ); else the graph colour (253 for its Auto flag), a box
// plot's box colour when its parts share it, a histogram's area colour when its border is clear
// or of that colour, else black. Types without a colour of their own leave colour as it is.
void sgraph_caption_colour(const StatGraphListExt& ext, const StatGraphListRecord& graph, int slot,
                           uint8_t& colour);
// The caption of slot in the mini font, white one pixel down and right, then in the colour, in
// the content area's top left corner: "StatGraph" and the slot number, "Regression" for slot 0,
// "Plot" for the graphs of plotted points (the profile's records are Zurevoz Azod's); nothing for
// Pie and Bar or with "Graph Func" "Off". The record is graph, or graphs[slot] when graphs is
// given.
void sgraph_caption_draw(const StatGraphListRecord* graph, const StatGraphListRecord* graphs,
                         int slot, uint8_t colour, const GraphProfile& profile = kGraphProfileNone);
// The message in the mini font at the content area's top left, white one pixel down and right,
// then in the colour; a number that is not negative follows it in decimal.
void sgraph_draw_message_number(int32_t message, int32_t number, uint8_t colour);
// restore 0 keeps the setup's Grid, Axes, Label and Graph Func and, while a Pie or Bar is on,
// turns them all off; restore 1 puts the kept values back.
void sgraph_setup_save_restore(const StatGraphListRecord* graph, int restore);
// Whether one of slots 0 to 3 is on with a Pie (Bar).
bool sgraph_slot_any_pie(const StatGraphListRecord* graph);
bool sgraph_slot_any_bar(const StatGraphListRecord* graph);
// The first of slots 0 to 3 that is on with the type, or -1.
int sgraph_slot_find_type(const StatGraphListRecord* graph, int type);

// The class of the graphs that are on in slots 1 to 3 into graph_class: 1 one-variable (NPPlot,
// Hist, MedBox, ModBox, N-Dist, Broken), 2 two-variable (Scatter, xyLine, the regressions), 3
// a chart (Pie, Bar). 0; 2 for a type without a graph; 30 for graphs of different classes or
// two charts; 71 when none is on.
int sgraph_graph_class_check(const StatGraphListRecord* graph, int& graph_class);
// 87 when a Pie chart that is on would store its percentages into its own data list, else 0.
int sgraph_pie_store_check(const StatGraphListExt* ext, const StatGraphListRecord* graph);
