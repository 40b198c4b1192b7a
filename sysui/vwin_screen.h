// The View Window screen: the ten values of the current V-Window record ("VWIN", or "VWINR" for
// the right-hand screen of a split display) with their titles, edited on their lines with the
// one-line editor; the presets, the V-Window memories and the square adjustment on the function
// keys. The record and every operation on it belong to the graph engine, which installs
// VwinGraphHooks at start-up; this screen owns only the drawing and the keys.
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

// What the screen asks of the graph engine. which: 1 "VWIN", 0 "VWINR". Status answers 0 for
// success, else the error code to show.
struct VwinGraphHooks {
    // Reads the record (creating a missing one from the initial preset with the T/θ defaults).
    int (*read)(int which, VWindow& out);
    // Puts preset id (304 initial, 305 the trigonometric window of the angle unit, 344 the
    // standard one) into the record with the T/θ defaults of the angle unit.
    int (*preset)(int which, int id);
    // Sets one value with its range checks and dependent values (16 or 28 refuse it).
    int (*set_value)(int field, const BcdNumber& value, int which);
    int (*vmem_write)(int n, const VWindow& record);
    int (*vmem_read)(int n, VWindow& out);
    int (*write)(int which, const VWindow& record);
    // The X,θ,T character for the graph function of number n (1..20): 'T', 0xCE or 0x90.
    int (*xthetat)(int n);
    // Discards the graph work records after a change.
    void (*work_reset)();
    // Makes the dots square: mode 0 adjusts the X range, 1 the Y range, of the record of screen
    // type `type` (the half-width dot for a non-zero type). 0, or the error code (28 when the
    // result leaves the range); nothing is written on an error.
    int (*square)(int type, int mode);
};
void vwin_set_graph_hooks(const VwinGraphHooks* hooks);

// Runs the screen: 1 when nothing was changed, 0 when the V-Window changed (the graph work
// records are then discarded).
int vwin_screen(int type);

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
