// Zurevoz Azod's picture files: loading the current file (the whole file
// with or without its points, or one frame of a frame series), the file selection that opens
// one, and the item PATH of "@PICTPLT" that remembers it from one start to the next.
//
// The picture-file format and its section readers are the storage layer's
// (storage/files/picture_file.h); the application's own blocks inside the file are read by
// pictplot_items.h. Results are 0 or a CalcErrorCode: 72 No File, 43 Data ERROR, 4 Memory ERROR.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "storage/files/fls_types.h"
#include "storage/graph_items.h"

constexpr char PICTPLOT_PATH_ITEM[] = "PATH";

// The bytes of the frame buffer: the largest image a picture file holds (384 x 216 RGB565).
constexpr uint32_t PICT_FRAME_BYTES = 0x28800;
// The buffer frame images are read into (what pict_blit draws from).
uint8_t* pictplot_frame_buffer();

// Loads file_path (see the header comment): frame_only 1 on a frame series shows the frame that
// mode chooses; otherwise the whole file, with_points 1 taking the points from the file (the
// state's defaults first) and 0 keeping the point lists in main memory. Shows the error box of
// a failure and answers its code.
int pictplot_file_load(PictPlotState& state, int frame_only, int with_points);
// The frame a frame-only load shows for the state's mode (1-based).
int pictplot_frame_for_mode(const PictPlotState& state);
// The file selection over picture files; a chosen file is loaded with its points and written
// into PATH. from_menu 0 (at start): EXIT at the top folder opens the main menu, as MENU does,
// and the selection shows again when the application comes back. Answers 30004 after a load,
// 30002 after EXIT (from the menu) or a failed load, 4 after a memory failure.
int pictplot_file_open(PictPlotState& state, int from_menu);
// PATH := the 16-bit path (ending at 0 or 0xFFFF) as 8-bit text with its terminator. 0, or the
// creation's code.
int pictplot_path_item_write(const FlsChar* path);
// The path from PATH into path (FLS_PATH_BUFFER characters): 0, or 1 when PATH is missing or
// unreadable.
int pictplot_path_item_read(FlsChar* path);
void pictplot_path_item_delete();

// Saves the points into dst_path as a copy of src_path with the application's blocks (V-Window
// vwin, times, settings, points), rebuilt in a copy that takes the destination's place only when
// complete, so that a failure leaves the destination as it was; then the fade level. 0, 45
// (protected), 4, 42 or 43.
int pictplot_file_save_to(const FlsChar* src_path, const FlsChar* dst_path, PictPlotState& state,
                          const VWindow& vwin);
// The file written from the open source and put in place of dst_path once complete: 0 or the
// code. The source handle is closed on a failure, and when same_file is non-zero.
int pictplot_file_write_points(PictPlotState& state, FlsHandle src_fd, const FlsChar* dst_path,
                               const VWindow& vwin, int same_file);
// SAVE: the points into the current file; an error is shown. Answers it.
int pictplot_file_save(PictPlotState& state);
// SAVE AS: the file selection in save mode; ".jb3" (frame series) or ".jq3" added to the name;
// the points saved into the new file, which becomes the current one. 946 when saved, else 30002.
int pictplot_file_save_as(PictPlotState& state);
// 1~20: the screen stored as picture memory 1..20 (the popup asks for the number).
void pictplot_picture_store_memory(PictPlotState& state);
// SAVE•AS of the PICTURE menu: the screen saved as a new picture file (".jq3" added); an error
// is shown and the selection runs again; EXIT there ends.
void pictplot_picture_save_file(PictPlotState& state);
