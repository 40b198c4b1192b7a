// The View Window screen: the ten values of the current V-Window record ("VWIN", or "VWINR" for
// the right-hand screen of a split display) with their titles, edited on their lines with the
// one-line editor; the presets, the V-Window memories and the square adjustment on the function
// keys. The record and every operation on it are storage/graph/graph_vwin.h; this screen owns
// only the drawing and the keys.
//
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "storage/graph_items.h"

// Screen types: the normal screen, the left and right screens of a split display, and the
// normal screen with the split-display handling.
constexpr int VWIN_SCREEN_NORMAL = 0;
constexpr int VWIN_SCREEN_LEFT = 1;
constexpr int VWIN_SCREEN_RIGHT = 2;
constexpr int VWIN_SCREEN_SPLIT = 17;

// Runs the screen: 1 when nothing was changed, 0 when the V-Window changed (the graph work
// records are then discarded).
int vwin_screen(int type);
// The key loop of one screen of that type. Flags: bit 0 set while nothing changed; bit 1 asks
// to switch screens, bit 2 to switch to the left one.
int32_t vwin_screen_loop(int type);

// Edits value `field` of the record on the line of item `item` (first_line the first visible
// item): 0 stored, INPUT_QUIT, INPUT_EXIT or INPUT_REFUSED. A refused value shows its error box
// and editing goes on with it in the line.
int vwin_edit_value(int32_t item, VWindow* record, int type, int first_is_char, int32_t key,
                    int32_t first_line, int32_t field, int32_t title, int32_t* flags);

// Draws the six visible lines from first_line, the cursor on item cursor.
void vwin_draw_items(const VWindow* record, int32_t first_line, int32_t cursor, int type);

// The "Store In" and "Recall From" popups of the V-Window memories 1..6.
void vwin_store_memory(const VWindow* record);
void vwin_recall_memory(VWindow* record, int type);

// Takes the V-Window stored with a picture file (path: a 16-bit storage path): its X and Y
// values (fields 0..6) replace those of "VWIN", which is created first when missing; the T/θ
// values and the half-screen dot stay. record receives the record written. 0, or -1 when the
// file does not open, holds no V-Window or the record cannot be written (nothing changed).
int vwin_read_from_picture_file(const FlsChar* path, VWindow* record);
// The picture file Zurevoz Azod has open (null or empty: none), which F6
// takes its V-Window from while that application runs. The application sets it when a file
// opens and clears it when it is left.
void vwin_set_app_picture(const FlsChar* path);
