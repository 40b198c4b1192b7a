// The V-Window records and the zoom factors in main memory: "VWIN" and "VWINR" (folder main,
// kind 5), the window before the last zoom "PREVWIN" and the window of the first drawing
// "ORIGVWIN" (@APLWORK), the zoom factors "FACTOR"; the built-in presets, the T/θ defaults of
// the angle unit, the square adjustment, the setting of one value with the values that depend
// on it, and the range rules. Keeps no state: every operation works on the items.
//
// Results are 0 or an error code for the error box: 4 Memory ERROR (an item is missing or
// cannot be written), 16 Out of Domain, 28 Range ERROR. "which" selects the record: non-zero
// "VWIN", zero "VWINR". Every write of a window by a preset, a reset or a single-value change
// deletes "PREVWIN", so zoom PREVIOUS only works directly after a zoom.
//
// Not here: the V-Window screen, zooming, the V-Window memories (graph_memories.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/graph_items.h"

// Preset ids: the initial and standard windows, the windows of the built-in Y= graphs
// (305..323), of the built-in r= graphs (324..343, which also set θ) and of the distribution
// and statistical-curve graphs (371..375).
constexpr int GRAPH_VWIN_PRESET_INITIAL = 304;
constexpr int GRAPH_VWIN_PRESET_STANDARD = 344;
constexpr int GRAPH_VWIN_PRESET_TRIG = 305;
constexpr int GRAPH_VWIN_PRESET_POLAR_FIRST = 324;
constexpr int GRAPH_VWIN_PRESET_POLAR_LAST = 343;

[[nodiscard]] int graph_vwin_read(VWindow& out);
[[nodiscard]] int graph_vwin_write(const VWindow& record);
[[nodiscard]] int graph_vwinr_read(VWindow& out);
[[nodiscard]] int graph_vwinr_write(const VWindow& record);
// The whole named record ("VWIN" or "VWINR"); 4 when it is missing.
[[nodiscard]] int graph_vwin_read_record(const char* name, VWindow& out);
// The named record of folder main as its item holds it, without graph_vwin_repair: for the
// conversion of windows made for an older screen, whose dots describe other widths. 4 when it
// is missing.
[[nodiscard]] int graph_vwin_read_stored(const char* name, VWindow& out);

// Fills X and Y (min, max, scale) and both dot values from the preset; the polar presets also
// set T/θ. Other T/θ values stay as the record had them; an unknown id changes nothing.
void graph_vwin_preset(VWindow& record, int id);
// T/θ min, max and pitch := the defaults of the angle unit; nothing is stored.
void graph_vwin_t_defaults(VWindow& record);
// graph_vwin_t_defaults, then writes the record to "VWIN" (which non-zero) or "VWINR"; after a
// successful write "PREVWIN" is deleted. 0 or 4.
[[nodiscard]] int graph_vwin_store_t_default(VWindow& record, int which);
// The initial (304) or standard (344) window with the angle defaults, stored.
[[nodiscard]] int graph_vwin_reset(int which);
[[nodiscard]] int graph_vwin_preset_standard(int which);
// Makes one dot as wide as it is high. screen 0 full width, 1 half width, 2 the right-hand graph
// of the dual screen (the result goes to "VWINR"); mode 0 adjusts x, 1 adjusts y, any other mode
// writes nothing and answers 0. The record read is "VWINR" when right and screen 2, else "VWIN".
// 28 when the result leaves the range.
[[nodiscard]] int graph_vwin_square(int screen, int mode, int right);

// A window read from an item, made whole the way the V-Window screen keeps one: a value that is
// no number strictly inside ±1E98, and a pitch of 0, take the initial window's value (T/θ those of
// the angle unit); a dot value is worked out from the X range again (Xdot = W / 378, XdotHalf =
// W / 186) when an X bound was replaced or when it does not describe the range over a full or a
// half graph area (it is not 0 beside a range of 0, or it has the other sign than the range or
// spans it fewer than 93 or more than 756 times). The readers of this header apply it to every
// window they read ("VWIN", "VWINR", the V-Window memories, "PREVWIN", "ORIGVWIN"); the item
// keeps its bytes until it is written again. true when something was changed.
bool graph_vwin_repair(VWindow& record);

// 0 when -1E98 < x < 1E98, else 16.
[[nodiscard]] int graph_range_check(const BcdNumber& x);
// 0 when all eleven values lie strictly inside ±1E98 and Xdot, XdotHalf and the pitch are not
// 0; else 28.
[[nodiscard]] int graph_vwin_check(const VWindow& record);
// Moves the window of "VWIN" by pixels of the full screen: x by columns x Xdot, y by rows x
// (Ymax - Ymin) / 186 (positive values move the view right and up). The moved window is checked
// (graph_vwin_check) before it is written. 0, 28 out of range, or 4.
[[nodiscard]] int graph_vwin_move(int32_t columns, int32_t rows);
// Sets value index (VWindowField) of the named record with the values that depend on it:
// Xmin or Xmax recompute both dot values, a dot value recomputes Xmax and the other dot value,
// a scale is stored positive. 16 when the value is out of range (dot values must be positive,
// the pitch not 0), 28 when a dependent value would be; nothing is written then.
[[nodiscard]] int graph_vwin_set_value(int index, const char* name, int which,
                                       const BcdNumber& value);
// Value index (0..10) of the named record of folder main. A missing record is first stored as
// preset 304 with the angle defaults under the given which. 0; 4 when that fails; 16 for an
// index out of range or a name other than "VWIN" and "VWINR".
[[nodiscard]] int graph_named_vwin_read(const char* name, BcdNumber& out, int index, int which);
// Writes value index of the named record, with the same creation rule.
[[nodiscard]] int graph_named_vwin_write(const char* name, const BcdNumber& value, int index,
                                         int which);

// Copies the window into "PREVWIN": from "VWINR" when right and "PREVWIN" exists, else from
// "VWIN" (4 when the source is missing).
[[nodiscard]] int graph_prevwin_store(int right);
[[nodiscard]] int graph_prevwin_read(VWindow& out);
void graph_prevwin_delete();
// Copies "VWIN" (or the initial window when it is missing) into "ORIGVWIN".
[[nodiscard]] int graph_origvwin_store();
// 0, or -1 when "ORIGVWIN" is missing.
[[nodiscard]] int graph_origvwin_read(VWindow& out);
void graph_origvwin_delete();

// "FACTOR" = {2, 2}, created when missing. 0, or 4.
[[nodiscard]] int graph_factor_reset();
// The x (which 0) or y factor := value; 16 unless 0 < value < 1E98, 4 when "FACTOR" cannot be
// made.
[[nodiscard]] int graph_factor_write(const BcdNumber& value, int which);
// The x (which 0) or y factor. A missing "FACTOR" is created with {2, 2} first; when that fails
// out is the error value of code 4.
void graph_factor_read(int which, BcdNumber& out);

// Resets T/θ of "VWIN" (the initial window when missing) to the angle defaults and stores it.
// The hook the Conics application leaves behind when it ends.
void graph_vwin_refresh_cb();
