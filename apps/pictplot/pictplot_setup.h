// Zurevoz Azod's settings: the defaults of the state record, the settings put
// into the system state, the sketch colour, the graphs drawn over the points (the regression
// model and the selected graph functions), the "Select Number" popup, and the settings-list
// screen engine with the application's own SETUP screen of thirteen rows. The View Window and
// Time Setting screens (pictplot_screens.h) run on the same engine.
//
// Every change made on a row is written to the SETUP item at once (pictplot_items.h). Content
// coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_view.h"
#include "sysui/choice_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

// Bits a row's set handler answers.
constexpr int PICT_ROW_CHANGED = 1;
constexpr int PICT_ROW_NEXT = 2;
constexpr int PICT_ROW_LEAVE_4 = 4;    // leave the screen answering 4
constexpr int PICT_ROW_LEAVE_16 = 16;  // leave the screen answering 16

// What a describe handler fills for the label or the value of a row.
enum PictRowTextKind : uint8_t {
    PICT_TEXT_MESSAGE = 0,       // message
    PICT_TEXT_PLAIN = 1,         // text
    PICT_TEXT_MESSAGE_TEXT = 2,  // message followed by text
    PICT_TEXT_MARKER = 3,        // the picture of a plot marker (its type in message)
};
struct PictRowText {
    uint8_t kind = PICT_TEXT_MESSAGE;
    int32_t message = 0;
    uint8_t text[24] = {};
};

// A row: its set handler (the key, answering PICT_ROW_ bits, 0 for a key it does not take),
// its describe handler and its own function-key menu.
struct PictSettingsRow {
    int (*set)(PictPlotState& state, KeyCode key);
    void (*describe)(const PictPlotState& state, PictRowText& label, PictRowText& value);
    FkeyMenu menu;
};

// Runs a settings list of count rows (at most 16) on text rows first_row .. 7 (row 1 the top of
// the content area), labels label_width characters wide. Answers KEY_CTRL_EXIT, KEY_CTRL_EXE,
// KEY_CTRL_QUIT or the leave value a row answered (4 or 16); *changed is 1 when a handler reported
// a change.
int32_t pictplot_settings_list(PictPlotState& state, int count, const PictSettingsRow* rows,
                               int first_row, int label_width, int* changed);
// The application's SETUP screen (the content cleared first): the key that left it.
int32_t pictplot_setup_screen(PictPlotState& state, int* changed);

// The defaults of the state's settings, views and counts (the record's other fields as it
// starts).
void pictplot_defaults(PictPlotState& state);
// The state's settings into the system state (angle, axes, complex mode, Coord, display, Graph
// Func, grid, label, sketch colour and line), then the SETUP item written: 0 or 4.
int pictplot_settings_apply(const PictPlotState& state);

// The model of a regression graph type as a token string (a, b, c, d, e the coefficient
// tokens, X 0x90), terminated by 0; null for a type without a model.
const uint8_t* pictplot_regression_model(int graph_type);
// Fills the context's function table with the graphs drawn over the points: the regression
// model of the first draw entry's graph type when reg_drawn (style 18, colour 13), then, when
// yeq_drawn, the graph functions selected for this application (select bit 0x08). Answers
// their count.
int pictplot_overlay_table(const PictPlotState& state, GraphContext& ctx);
