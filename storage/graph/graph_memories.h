// V-Window memories ("VMEM"n, folder main, kind 5: a copy of a VWindow) and graph memories
// ("GMEM"n, folder @GRAPH: the twenty functions with their types, select bits, line styles and
// colours, the V-Windows, sixteen graph settings and the background link). Thin layers over the
// V-Window, function and colour records; the callers decide the range of n. The zoom-factor popup
// is in zoom_factor_popup.h. Calculator thread only.
//
// GraphMemory layout, in order: the setup bytes 24, 25, 33, 34, 35, 26, 86, 44, 19, 42, 27, 28,
// 29, 30, 43, 93 (16 bytes); the function count 20 (16 bits) and two zero bytes; "VWIN"; "VWINR"
// only when the stored byte 34 is 0; the "GCOLOR" entries of functions 1..20; for each function
// its 4-byte header (zeros when missing); the twenty texts, each ended by 0x00 (a missing function
// is one 0x00); the background link path in 532 bytes.
#pragma once

#include <cstdint>

#include "storage/graph_items.h"

// "VMEM" + n; "GMEM" + n (room for 9 bytes).
void graph_vmem_name(char* out, int n);
void graph_gmem_name(char* out, int n);

// 0, or 4 when the item cannot be written (or is missing or short, for the read).
[[nodiscard]] int graph_vmem_write(const VWindow& record, int n);
[[nodiscard]] int graph_vmem_read(int n, VWindow& out);

// Stores graph memory n. 0; 50 (Invalid Data Size) when main memory has no room for it (nothing
// changes); the item interface's code when it cannot be made.
[[nodiscard]] int graph_gmem_store(int n);
// Restores graph memory n; 0 also when it is missing. The memory is checked whole before anything
// changes: 43 (Data ERROR) when it is malformed, 50 when main memory has no room for its
// functions. A later write failure returns its code with the settings and windows already back.
[[nodiscard]] int graph_gmem_recall(int n);
