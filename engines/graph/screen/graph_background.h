// The setup's background picture under the graph screen: reading it in (picture memory 1..20, or
// the file that the background link names), its brightness, the V-Window kept in its file, and
// the picture-file commands of the graph screen's OPTN menu (OPEN, open from the picture folder,
// SAVE-AS).
//
// Not here: the picture file format (storage/files/picture_file.h), saving the screen and reading
// a picture's image (graph_pictures.h), the composition (graph_compose.h). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/files/fls_types.h"

// The setup's background number past the picture memories: the file the link names.
constexpr uint8_t GRAPH_BACKGROUND_LINKED = 21;

// The storage path of background `number`: picture memory 1..20, else the linked file. 0, or
// CALC_ERR_NO_FILE when number is 0 or there is no link.
[[nodiscard]] int graph_background_path(uint8_t number, FlsChar* out);
// Picture memory n (1..20) or, for another n, the linked file, read through
// graph_picture_file_show: 0, 4 or 43.
[[nodiscard]] int graph_picture_number_show(int n, GraphPictureRecord& record);
// The engine's background loader (installed at start-up): reads background `number` of the
// setup under the graph screen and marks it loaded (GRAPH_BG_OWN_VWIN) with the fade level its
// file keeps. A picture that cannot be read leaves no background; the answer is always 0 (the
// graph is then drawn over white).
int graph_background_read(uint8_t number);
// The setup's background picture is loaded and of the full-colour kind, whose brightness fades:
// the graph screens and trace offer the OPTN menus of such a picture.
bool graph_background_fades();
// The first image section of the linked file: 0 with the picture kind (2 full colour, 1 4-bit,
// 3 one bit), 4 when the file cannot be opened, 43 when its headers or sections cannot be read.
[[nodiscard]] int graph_background_file_load(int32_t* out_kind);

// The V-Window into the background's file: the error of reading "VWIN", 4 without a
// background, 45 for a read-only file, else graph_picture_vwin_write's answer.
[[nodiscard]] int graph_background_vwin_save();
// The background's fade level into its file: 4 without a background, else
// graph_picture_fade_write's answer.
[[nodiscard]] int graph_background_fade_save();
// Copies a storage file: 0, 72 (no source), 42 (the copy failed; no partial target is left).
[[nodiscard]] int graph_file_copy(const FlsChar* source, const FlsChar* target);

// Brightness (31082): the percentage slider on the fade level, the screen recomposed on every
// change. EXE keeps the level and stores it in the picture's file (0, or the store's error
// after its box); a cancel puts the old level back (-2). -2 at once without a loaded background.
int graph_background_fade_adjust(GraphContext& ctx);
// " OK to refresh" / " background" / " V-Window?" with Yes:[F1] / No:[F6]: 1 for F1, else 0.
int graph_refresh_bg_confirm();
// The background with the current V-Window saved under a name the user chooses (".jq3"): the
// picture is copied when the name is another file, the V-Window written into it, and it becomes
// the linked background. 0 also when cancelled or without a background setting; 45 read-only,
// 42/72/43 from the copy and the write.
[[nodiscard]] int graph_background_vwin_store();
// 31087 (store, above) and 31088 (the V-Window kept in the background's file becomes "VWIN"),
// each after graph_refresh_bg_confirm. GRAPH_NOTHING without a loaded background or on No;
// otherwise 0 or the error code for the caller's box.
int graph_background_command(int32_t command);
// Whether the picture-file browser's answer chose a file (open, EXE, save, new).
bool graph_picture_file_chosen(int32_t key);
// Asks in the file browser for the name of a picture file to write: 0 with the path (".jq3"
// added), or 1 when cancelled.
int graph_picture_ask_save_path(FlsChar* path);
// OPEN (31083), from the picture folder (31084): the chosen picture shown under the graph.
// SAVE-AS (31086): the screen with its V-Window saved under a chosen name. A cancel does
// nothing; an error is shown; the screen is redrawn. Answers 0.
int graph_picture_file_command(GraphContext& ctx, int32_t key);
// The picture and background commands of a graph's OPTN pages (31082 to 31089) for the screens
// that draw their own graph over the engine's planes (result graphs, financial graphs): true when
// key was one of them (done, its error shown, the graph redrawn through graph_redraw where the
// command covered it), else false and nothing done.
bool graph_picture_command_key(GraphContext& ctx, int32_t key);
