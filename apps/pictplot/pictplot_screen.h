// What every screen of Zurevoz Azod shares: the picture with its axes and
// points composed into the display, the graph state reset, the status bar of the picture screen,
// the pointer of the Plot and Edit modes with the patch saved under it, clearing and recolouring
// the points, and the two-answer popups. Content coordinates. Calculator thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "base/key_queue.h"
#include "sysui/fkey_menu.h"

// Pointer limits and its picture.
constexpr int32_t PICT_POINTER_MIN = 3;
constexpr int32_t PICT_POINTER_MAX_X = 381;
constexpr int32_t PICT_POINTER_MAX_Y = 189;
constexpr int32_t PICT_POINTER_STEP = 3;
constexpr int32_t PICT_POINTER_HOME_X = 192;
constexpr int32_t PICT_POINTER_HOME_Y = 96;
constexpr int32_t PICT_POINTER_W = 13;
constexpr int32_t PICT_POINTER_H = 24;

// The pointer's position as its drawing takes it.
struct PictPos {
    int16_t x;
    int16_t y;
};

// The screen pixels under the pointer before it was drawn, with their position.
struct PictPatch {
    int16_t x;
    int16_t y;
    int16_t valid;
    uint8_t pixels[PICT_POINTER_W * PICT_POINTER_H * 2];
};

// Redraws the current screen: on the picture screen the kept picture, the axes layer, the
// sketch layer and the points composed into the display; then sends it to the host.
void pictplot_screen_redraw(PictPlotState& state);
// Points drawn into the plane copy again, then the screen redrawn.
void pictplot_points_show(PictPlotState& state);
// The composition the graph engine uses for the application's context while its loops run
// (GraphContext::compose): on the picture screen the points drawn again in the context's window
// and the picture screen redrawn; on the graph screen its panes composed.
void pictplot_context_compose(GraphContext& ctx);
// Empties the planes, clears reg_drawn, yeq_drawn and the stat-graph draw switches, puts the
// picture view into the context and draws the axes and grid of the setup into the axes layer;
// resets the statistics items of the application.
void pictplot_graph_reset(PictPlotState& state);
// The planes emptied and the axes and grid of the setup drawn again in the picture view; the
// drawn graphs' flags stay.
void pictplot_axes_redraw(PictPlotState& state);
// The status bar of the picture screen: text and icons cleared, "Press [OPTN]" when no menu is
// open, flag word 0x303.
void pictplot_status_reset();

// Draws the pointer with its tip at (x, y) when y is at least 3.
void pictplot_pointer_draw(const PictPos& pos);
// Saves the pixels under the pointer at pos into patch.
void pictplot_pointer_save(const PictPos& pos, PictPatch& patch);
// Puts the saved patch back (cut at the right and bottom edges); nothing when y is below 3.
void pictplot_pointer_restore(const PictPatch& patch);
// Width and height of the patch at (x, y).
int32_t pictplot_patch_width(int32_t x);
int32_t pictplot_patch_height(int32_t y);
// The pointer moved by an arrow key or a digit jump (1..9 laid out like the keypad). True when
// the key was one of those.
bool pictplot_pointer_key(int32_t key, int32_t& x, int32_t& y, bool digits);

// Deletes each point list with its companion, every count 0.
void pictplot_points_clear(PictPlotState& state);
// plot_colour into every element of PGRAPH3: 0 or 4 (Memory ERROR shown).
int pictplot_points_recolour(PictPlotState& state);

// "Delete All?" with "Yes:[F1]" and "No :[F6]": 1 for F1, 0 for F6 or EXIT, -1 for QUIT.
int pictplot_delete_all_popup(int32_t line2_message);

// The level's base menu becomes id and every menu opened above it is closed.
void pictplot_menu_base(int32_t id);

// Label codes whose captions in the built-in label sets read otherwise in other applications
// (List, PAN, Fade I/O, 1~20, P-LINK, UNDO, T-Y, X) are shown through user labels drawn with
// this application's captions: each item of the menus gets the user label of such a code.
void pictplot_menu_labels(FkeyMenu* menus, int count);

// What a sub-screen changes and puts back when it ends: the key mask, the menu families and the
// application menus 0 .. count - 1 (at most PICT_SCREEN_MENUS), kept where the record is made;
// pictplot_screen_restore gives them back (the menus and families, then the mask), and so does
// any other way out of the record's scope.
constexpr int PICT_SCREEN_MENUS = 16;
struct PictScreenSave {
    explicit PictScreenSave(int count) : menus(0, std::clamp(count, 1, PICT_SCREEN_MENUS) - 1) {}
    FkeyScreenKeep mask;  // made first, so given back last
    FkeyMenusKept menus;
};
void pictplot_screen_restore(PictScreenSave& save);
