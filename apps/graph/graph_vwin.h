// The View Window records "VWIN" and "VWINR" (folder main, kind 5) and the zoom factors
// "FACTOR": reading one value of a record (a missing record is first stored as the initial
// window), the initial and standard presets with the T/θ defaults of the angle unit, and the
// factors. Not here: the V-Window screen, zooming, the square adjustment and the memories.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/graph_items.h"

constexpr int GRAPH_VWIN_PRESET_INITIAL = 304;
constexpr int GRAPH_VWIN_PRESET_STANDARD = 344;

// Fills X and Y min, max and scale of the preset and the two dot values; T/θ are left as they
// were. An id without a preset here leaves the record unchanged.
void graph_vwin_preset(VWindow& record, int id);
// Sets T/θ min, max and pitch to the defaults of the angle unit (SystemState byte 19) and
// writes the record to "VWIN" (which 1) or "VWINR" (0); after a successful write "PREVWIN" is
// deleted. 0, or 4 when the item cannot be written.
int graph_vwin_store_t_default(VWindow& record, int which);
// Reads value index (0..10) of the named record of folder main into out. A missing record is
// first stored as preset 304 with the angle defaults (under the given which). 0; 4 when that
// store fails; 16 for an index out of range or a name other than "VWIN" and "VWINR".
int graph_named_vwin_read(const char* name, BcdNumber& out, int index, int which);
// Reads the whole record; 4 when it is missing.
int graph_vwin_read_record(const char* name, VWindow& out);

// The x (which 0) or y factor. A missing "FACTOR" is created with {2, 2} first; when that fails
// out is the error value of code 4.
void graph_factor_read(int which, BcdNumber& out);
// "FACTOR" = {2, 2}, created when missing. 0, or 4.
int graph_factor_reset();

// Writes the whole record as "VWIN" or "VWINR". 0, or 4 when main memory has no room.
int graph_vwin_write(const char* name, const VWindow& record);
// Sets value field (0..10) of "VWIN" (which 1) or "VWINR" (which 0) and recomputes what depends
// on it: the two dots follow X min and max; a dot sets X max from X min. 0; 4 when the record
// cannot be written; 16 for a value outside -1e98..1e98, a dot not above 0, a pitch of 0 or a
// field out of range; 28 when the X max computed from a dot falls outside -1e98..1e98. A refused
// value leaves the record unchanged.
int graph_vwin_set_value(int field, const BcdNumber& value, int which);
// The V-Window memories 1..6 (items "VMEM" and a byte n of folder main): 0; 4 when the item
// cannot be written or is missing; 16 for n outside 1..6.
int graph_vmem_write(int n, const VWindow& record);
int graph_vmem_read(int n, VWindow& out);
