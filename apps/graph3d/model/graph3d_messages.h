// Message numbers of the 3D graph: a number with bit 0x10000 names row (number - 0x10000) of
// the application's own tables (graph3d_message_tables.h) in the current language; any other
// number is a system message (sysui/messages.h). Calculator thread only (it reads the current
// language).
#pragma once

#include <cstdint>

#include "sysui/messages.h"

using Graph3dMessageId = int32_t;
constexpr Graph3dMessageId G3D_MSG = 0x10000;

// The application's rows by name.
enum Graph3dMessageRow : Graph3dMessageId {
    G3D_MSG_TITLE = G3D_MSG + 2,            // "3D Graph"
    G3D_MSG_SELECT_TEMPLATE = G3D_MSG + 3,  // "Select Template"
    G3D_MSG_LINE = G3D_MSG + 4,
    G3D_MSG_PLANE = G3D_MSG + 5,
    G3D_MSG_SPHERE = G3D_MSG + 6,
    G3D_MSG_CYLINDER = G3D_MSG + 7,
    G3D_MSG_GRID = G3D_MSG + 9,          // " grid"
    G3D_MSG_ANGLE_THETA = G3D_MSG + 10,  // "Angle" θ
    G3D_MSG_ANGLE_PHI = G3D_MSG + 11,    // "Angle" Φ
    G3D_MSG_ZMIN = G3D_MSG + 12,
    G3D_MSG_SMIN = G3D_MSG + 13,
    G3D_MSG_TMIN = G3D_MSG + 14,
    G3D_MSG_VWIN_MEMORY = G3D_MSG + 16,   // "  3D V-Win Memory"
    G3D_MSG_VWIN_NUMBER = G3D_MSG + 17,   // "3D V-Win[1~6]:"
    G3D_MSG_GRAPH_MEMORY = G3D_MSG + 18,  // "  3D Graph Memory"
    G3D_MSG_GMEM_NUMBER = G3D_MSG + 19,   // "3D G-Mem[1~20]:"
    G3D_MSG_CONE = G3D_MSG + 36,
    G3D_MSG_TYPE_Z = G3D_MSG + 37,         // "Z="
    G3D_MSG_TYPE_ROT_X = G3D_MSG + 38,     // "Rot X"
    G3D_MSG_TYPE_ROT_Y = G3D_MSG + 39,     // "Rot Y"
    G3D_MSG_X_AXIS_ROTATE = G3D_MSG + 40,  // "X-Axis Rotate"
    G3D_MSG_Y_AXIS_ROTATE = G3D_MSG + 41,  // "Y-Axis Rotate"
    G3D_MSG_TRACE = G3D_MSG + 42,
    G3D_MSG_INTSECT = G3D_MSG + 43,
    G3D_MSG_INTSECT_BLANK = G3D_MSG + 44,
    G3D_MSG_RELATION = G3D_MSG + 49,
};

// The message into record: the system's text (msg_get_text) answering 1, or the application's
// row in the current language answering 0 (code page 936 for the Chinese table, else 0; an
// empty or missing row reads as the English one, the code page staying). An application row
// past the tables leaves the text empty.
int graph3d_msg_text(MessageText* record, Graph3dMessageId number);
// The same lookup with only the text copied into buffer (at least MSG_TEXT_SIZE bytes); 1 for
// a system message.
int graph3d_msg_copy(Graph3dMessageId number, uint8_t* buffer);
// The table the current language reads: 0..6 for the languages 0..6; for any other index the
// Russian table when the system language's name (message 0) is "Russian" in any case, else 0.
int graph3d_msg_table_index();
