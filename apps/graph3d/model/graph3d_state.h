// The lasting state of the 3D graph in folder "@3DGRAPH": the readers and writers through which
// everything else touches the items (settings, the per-graph words, colours, templates and
// expressions), the working record of a graph, and the start-up that creates the folder and
// repairs what an older or damaged state left. The V-Window is graph3d_vwin.h.
//
// Readers never fail on a missing item: they give the defaults or an empty text. Writers answer
// 0, or 4 (the memory error) when an item cannot be created or grown. Graph numbers are 1-based.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"

// ---- Settings (graph3d_view.setup) ---------------------------------------------------------

// The settings from item SETUP, or the defaults (nothing written) when it is missing, short or
// of an unknown format; a setting outside its values takes its default.
void graph3d_setup_read();
// Makes sure SETUP exists, creating it from the current settings when at least 44 bytes of main
// memory are free: 1 when it exists or was made, 0 otherwise. The item is not read.
int graph3d_setup_ensure();
// The current settings over SETUP (24 bytes, format 2), or graph3d_setup_ensure when it is
// missing: 1, or 0 when it cannot be written.
int graph3d_setup_write();

// ---- Per-graph words -------------------------------------------------------------------------

// The word of graph n (1..20) of TYPE or SELECT; 0 for another n, a missing item or a word that
// is no type (0..5) or selection (0, 1).
int32_t graph3d_type_get(int n);
int32_t graph3d_select_get(int n);
// Replaces word n (1..20, else 4) and writes the item back, creating it when missing. Writing 0
// into a missing item changes nothing that a reader sees, and creates nothing.
[[nodiscard]] int graph3d_type_set(int32_t value, int n);
[[nodiscard]] int graph3d_select_set(int32_t value, int n);

// The colour of graph n from "AREACOL" or "LINECOL" (the table by the name's first four
// letters, any other name reading AREACOL's), the default table's when the item is missing;
// 0x001F for n outside 1..20.
uint16_t graph3d_colour_get(const char* name, int n);
// The default colour tables: AREACOL blue, red, green, magenta, black repeated; LINECOL black.
const uint16_t* graph3d_colour_defaults(const char* name);
// Word n of the colour item (built from defaults when missing) replaced and written: 0, or 4
// (also for n outside 1..20).
[[nodiscard]] int graph3d_colour_set(const char* name, int n, const uint16_t* defaults,
                                     uint16_t colour);
// The default colour of graph n into the named item.
[[nodiscard]] int graph3d_colour_reset(int n, const char* name);
// The frame and text colour codes (0..7) of graph n's entry in the list.
void graph3d_list_colour_code(int n, int* frame, int* text);
// How many of graphs 1..3 are selected.
int graph3d_selected_count();

// ---- Templates -------------------------------------------------------------------------------

// Template n (1..3) into record, made blank first: 0; 4 for another n; 1 when TEMPLATE is
// missing or damaged or the record's format byte is neither 1 nor 2, and then graph n's
// SELECT word is set to 0 as well.
[[nodiscard]] int graph3d_template_read(int n, Graph3dTemplate& record);
// Template n as the item holds it, without the repair of graph3d_template_read: a blank record
// when TEMPLATE is missing, damaged or of an unknown format.
void graph3d_template_peek(int n, Graph3dTemplate& record);
// Record n replaced (the item read whole, or three blank records when it is missing) and the
// 1308 bytes written: 0, or 4 for another n or when the item cannot be written.
[[nodiscard]] int graph3d_template_write(int n, const Graph3dTemplate& record);
// A blank record n written the same way.
[[nodiscard]] int graph3d_template_reset(int n);

// ---- Expressions ---------------------------------------------------------------------------

// Data and size of item Z<n> (null and 0 when missing); valid until main memory changes.
const uint8_t* graph3d_expr_data(int n);
uint32_t graph3d_expr_size(int n);
// Item Z<n> into buffer (at least 1024 bytes); an empty text when it is missing, empty or
// larger than 1024 bytes.
void graph3d_expr_read(uint8_t* buffer, int n);
// Part 1, 2 or 3 of a text with at least two separators, cut at its separator; an empty text
// otherwise.
void graph3d_expr_read_part(uint8_t* buffer, int n, int part);
// What follows the third separator, cut at a further one; empty with fewer than three.
void graph3d_expr_read_entered(uint8_t* buffer, int n);
// Stores the text as Z<n> (an empty text stores nothing and answers 0), then discards the
// rendered data. 0 or 4.
[[nodiscard]] int graph3d_expr_store(const uint8_t* text, int n);
// The same, then SELECT n := 1; when that fails the item is deleted again and the answer is 4.
[[nodiscard]] int graph3d_expr_store_select(const uint8_t* text, int n);
// x, 0xF6, y, 0xF6, z and two zero bytes as Z<n> when all three are non-empty; else nothing
// and 0.
[[nodiscard]] int graph3d_expr_store_param(const uint8_t* x, const uint8_t* y, const uint8_t* z,
                                           int n);
// Deletes Z<n>; a missing item is no error.
void graph3d_expr_delete(int n);

// ---- Working records and start-up ------------------------------------------------------------

// A blank record (zeros, a blank template).
void graph3d_record_clear(Graph3dRecord& record);
// Fills the record of graph n (1..3) from the items: 1, or 0 for another n.
int graph3d_record_load(Graph3dRecord& record, int n);
// The start-up of the add-in: the folder, the settings, the repairs of the three graphs, the
// conversion of the older V-Window items.
void graph3d_state_init();
