// The graph screens' work records in @APLWORK (kind 255) and the colour records: what was drawn
// over the graphs (stored points, plotted points, the zoom box, the sketch tangent, recorded
// drawing commands and their colours, the point runs of the drawn graphs), the graph mode of the
// planes, the MODIFY step ("MDFYSTEP", main) and the colours of the graph functions ("GCOLOR"),
// recursion formulas ("GRECUR") and conic forms ("GCONICS"). A change of the graphs discards
// them all at once (graph_work_reset), so stale marks are never drawn over a changed function.
//
// Results are 0, or 4 (Memory ERROR) when a record cannot be written, unless stated. Reads of a
// missing record give 0, an empty text or the missing result stated, never an error box.
// The meaning of the stored bytes (graph modes, the TANGENT and COMOBCD contents) belongs to the
// screens that write them; this module stores them unchanged. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Graph modes of "GRPMODE" byte 0: what the planes hold.
enum GraphMode : uint8_t {
    GRPMODE_NONE = 0,
    GRPMODE_PROGRAM = 1,
    GRPMODE_DRAWGRAPH = 2,
    GRPMODE_DRAWSTAT = 4,
    GRPMODE_TABLE_PLOT = 5,
    GRPMODE_TABLE_CONNECT = 6,
    GRPMODE_GRAPH_APP = 7,
    GRPMODE_RECUR_SUM_FIRST = 8,
    GRPMODE_RECUR_SUM_LAST = 9,
    GRPMODE_WEB = 10,
    GRPMODE_PLAIN = 11,
    GRPMODE_PLOT_WAITING = 12,
    GRPMODE_RECUR_TERMS_FIRST = 13,
    GRPMODE_RECUR_TERMS_LAST = 14,
    GRPMODE_PHASE_FIRST = 25,
    GRPMODE_PHASE_LAST = 62,
};

// Recorded drawing commands and point runs kept: 30 each.
constexpr int GRAPH_COMMAND_SLOTS = 30;
constexpr int GRAPH_POINT_RUN_RECORDS = 30;
constexpr uint32_t GRAPH_TANGENT_BYTES = 64;
constexpr int GRAPH_COMOBCD_SLOTS = 6;

// A colour-record entry without a colour of its own.
constexpr uint8_t GRAPH_COLOUR_NONE = 255;
// Size and built-in defaults of the colour records.
constexpr int GRAPH_GCOLOR_SIZE = 20;
constexpr int GRAPH_GRECUR_SIZE = 3;
constexpr int GRAPH_GCONICS_SIZE = 48;
extern const uint8_t graph_gcolor_defaults[GRAPH_GCOLOR_SIZE];
extern const uint8_t graph_grecur_defaults[GRAPH_GRECUR_SIZE];
extern const uint8_t graph_gconics_defaults[GRAPH_GCONICS_SIZE];
extern const uint8_t graph_gprogcmd_defaults[GRAPH_COMMAND_SLOTS];

// ---- The graph screen's records in memory ------------------------------------------------------

// The point records of one graph: how many, and the index of the first in the point store
// (engines/graph/engine/graph_points.h). Also the stored form of a drawn graph's run ("GRPPNT"n).
struct GraphPointRun {
    uint32_t count;
    uint32_t first;
};
static_assert(sizeof(GraphPointRun) == 8);

// The background picture record of the graph screen: whether the background plane holds a
// picture (engines/graph/engine/graph_planes.h), whether it came with its own V-Window, its fade
// and number. Discarding the work records resets the last two marks.
constexpr uint32_t GRAPH_BG_PRESENT = 0x01;   // a picture is in the background plane
constexpr uint32_t GRAPH_BG_OWN_VWIN = 0x02;  // loaded from a file that carries its window
struct GraphBackground {
    uint32_t flags;
    uint8_t fade;    // 0..100
    uint8_t number;  // picture number of the loaded background, 0 none
    uint8_t reserved[2];
};
static_assert(sizeof(GraphBackground) == 8);
extern GraphBackground graph_background;

// ---- Resets -----------------------------------------------------------------------------------

// Discards what was drawn over the graphs: clears flag 2 and the fade level of the background
// picture record, rebuilds the SHIFT menus in VOD-UVEVAR (word 1) and Program (word 14) through
// the system interface's hook (storage_graph_menus_rebuild), deletes
// "COORDVAL", "GRPMODE", "COMGRAPH", "GPROGCMD", "COM"1..30, "COMOBCD", "TANGENT" and
// "GRPPNT"1..30. Keeps "PLOT", "BOXZOOM", "COMCLR", "PREVWIN" and "ORIGVWIN".
void graph_work_reset();
// The same SHIFT-menu rebuild, then deletes "COORDVAL" only.
void graph_coordval_clear();
// graph_work_reset when the graph mode is a table graph, a recursion graph or a phase plot
// (5, 6, 8, 9, 10, 13, 14, 25..62).
void graph_work_reset_by_mode();

// ---- Graph mode -------------------------------------------------------------------------------

[[nodiscard]] int graph_grpmode_write(uint8_t mode);
[[nodiscard]] int graph_grpmode_write_sub(uint8_t value);
[[nodiscard]] int graph_grpmode_ensure();
uint8_t graph_grpmode_read();      // 0 when missing
uint8_t graph_grpmode_read_sub();  // 0 when missing
void graph_grpmode_delete();

// ---- Plotted points, zoom box, tangent, command results ----------------------------------------

// A point of "PLOT": two 32-bit integers; -1, -1 is none.
struct GraphPlotPoint {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(GraphPlotPoint) == 8);

// Pushes a point: a new record holds it with count 1; otherwise the last point moves behind it
// and the count becomes 2.
[[nodiscard]] int graph_plot_push(const GraphPlotPoint& point);
// With two points the one before becomes the last; with one the record is deleted. 4 when
// missing.
[[nodiscard]] int graph_plot_pop();
// out[0] the last point, out[1] the one before; the count (0 when missing).
int graph_plot_read(GraphPlotPoint out[2]);
void graph_plot_delete();

[[nodiscard]] int graph_boxzoom_write(const int32_t box[4]);
[[nodiscard]] int graph_boxzoom_read(int32_t box[4]);  // 4 when missing
// Deletes "BOXZOOM", then a pending "PLOT".
void graph_boxzoom_delete();

[[nodiscard]] int graph_tangent_write(const uint8_t state[GRAPH_TANGENT_BYTES]);
[[nodiscard]] int graph_tangent_read(uint8_t state[GRAPH_TANGENT_BYTES]);  // 4 when missing
void graph_tangent_delete();

// Slot 0..5 of "COMOBCD"; a new record holds the error value of code 4 in every slot.
[[nodiscard]] int graph_comobcd_write(const BcdNumber& value, int slot);
// Slot 0..5 into out; 4 (out unchanged) when the record or the slot is missing.
[[nodiscard]] int graph_comobcd_read(int slot, BcdNumber& out);
void graph_comobcd_delete();

// ---- Point runs of the drawn graphs ----------------------------------------------------------

// The stored runs hold the record count and the index of the first record in the point store
// (GraphPointRun, graph_context.h): an index, never a host pointer.
// Writes "GRPPNT"(n + 1); 28 (Range ERROR) for n of 30 or more.
[[nodiscard]] int graph_grppnt_write(int n, const GraphPointRun& run);
// Run n (1..30); zeros when missing.
GraphPointRun graph_grppnt_read(int n);
void graph_grppnt_delete_all();

// ---- Program drawing commands -----------------------------------------------------------------

[[nodiscard]] int graph_comclr_write(uint8_t value);
// 1 with the byte, 0 when missing.
int graph_comclr_read(uint8_t& out);
void graph_comclr_delete();

// Records a drawing command in the ring of 30: a full ring overwrites the oldest. Only the first
// statement of the text is kept; a parametric type keeps its text ended by the separator 0xF6.
// 2 for an empty text.
[[nodiscard]] int graph_comgraph_record(const uint8_t* text, uint16_t type, uint8_t style,
                                        uint8_t colour);
// Overwrites the text of the newest command; 0 only when it fills the item exactly, else 4.
[[nodiscard]] int graph_comgraph_store(const uint8_t* text);
uint8_t graph_comgraph_count();  // 0 when missing
// Command k: 1 the newest, 2..count from the oldest upward.
// The text of command k inside main memory (valid until main memory changes); null when
// missing.
const uint8_t* graph_comgraph_read(int k);
// Copies the text of command k (at most 256 bytes with its zero) or an empty text.
void graph_record_text_read(uint8_t* out, int k);
// The item name "COM"s of command k, or of slot k itself when direct and k != 0 (room for 9
// bytes). 1 when "COMGRAPH" is missing or k is above the count, else 0.
int graph_comgraph_slot_name(char* out, int k, int direct);
// The slot (1..30) that holds command k: the number its item name "COM"s carries; 0 when
// missing.
int graph_comgraph_ordinal(int k);
uint8_t graph_comgraph_byte(int k);   // the line-style byte; 0 when missing
uint16_t graph_comgraph_type(int k);  // 0 when missing
uint8_t graph_comgraph_slot_style_read(int slot);
[[nodiscard]] int graph_comgraph_slot_style_write(int slot, uint8_t style);
// Deletes "COMGRAPH", "GPROGCMD", "COM"1..30, "COMOBCD" and "TANGENT".
void graph_comgraph_clear();
// Deletes "COMGRAPH" and "COM"1..30.
void graph_comgraph_clear_commands();

// ---- MODIFY step ------------------------------------------------------------------------------

[[nodiscard]] int graph_mdfystep_write(const BcdNumber& step);
// 1 with the step, 0 when missing.
int graph_mdfystep_read(BcdNumber& out);
[[nodiscard]] int graph_mdfystep_reset();

// ---- Colour records ---------------------------------------------------------------------------

// Entry n (from 1) of the colour record of the kind and name ("GCOLOR", "GRECUR", "GCONICS",
// "GPROGCMD"); the built-in default of that record when it is missing; 255 for an entry outside
// the record.
uint8_t graph_colour_record_read(int n, int kind, const char* name);
// Entry n := colour, creating the record from the defaults when it is missing.
[[nodiscard]] int graph_colour_record_write(int size, int n, int kind, const char* name,
                                            const uint8_t* defaults, uint8_t colour);
// The colour of graph function n (1..20) from "GCOLOR".
uint8_t graph_func_colour(int n);
[[nodiscard]] int graph_func_colour_write(int n, uint8_t colour);
