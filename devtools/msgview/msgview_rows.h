// The rows of the viewer's painters as data: each row names a group of message numbers, whether
// a number that follows a member of the group is skipped, and the screen builder that rebuilds
// the group's screen with its arguments. The row files (msgview_rows_*.cpp) hold the tables; the
// builders of the words the rows use (msgview_words.cpp) and the painter that walks a table
// (msgview_show.cpp) are declared here. Internal to the viewer.
#pragma once

#include <array>
#include <cstdint>

#include "devtools/msgview/msgview.h"

// What a row's builder is called with.
struct MsgCall {
    int32_t n;         // the number shown
    int32_t previous;  // the number shown before
    int32_t first;     // the row's group
    int32_t last;
    const MsgViewApps* apps;
};

constexpr int MSG_ROW_ARGS = 12;
using MsgArgs = std::array<int32_t, MSG_ROW_ARGS>;
// Draws the screen and answers the painter's result (1 drawn, 0 skipped).
using MsgBuilder = int32_t (*)(const MsgCall& call, const MsgArgs& args);

enum MsgGroupRule : uint8_t {
    MSG_EACH = 0,   // every number draws (single numbers, groups without a test)
    MSG_GROUP = 1,  // a number that follows a member of the group draws nothing
};

struct MsgRow {
    int16_t first;
    int16_t last;
    MsgGroupRule rule;
    MsgBuilder draw;
    MsgArgs args;
};

// Runs the row of n (rows in any order, none overlapping); a number of the painter's range that
// no row holds shows the red line of stars and waits for a key. Answers the painter's result.
int32_t msgchk_paint_rows(const MsgRow* rows, int32_t count, int32_t n, int32_t previous,
                          const MsgViewApps& apps);

// ---- Encoded lines ---------------------------------------------------------------------------
// A line entry: message m on 1-based text line l from column c, in a colour, optionally with the
// transparent background, clipped at column 21. 0 ends a list of entries.
constexpr int32_t msg_line(int32_t line, int32_t message, int32_t colour = 0, int32_t column = 1,
                           bool transparent = false) {
    return message | line << 12 | colour << 16 | column << 20 | (transparent ? 1 << 26 : 0);
}
constexpr int32_t MSG_BLUE = 1;
constexpr int32_t MSG_RED = 4;
// A message number that stands for the number shown (the row's "message itself").
constexpr int32_t MSG_SELF = 4095;

// ---- The builders of the rows' words -----------------------------------------------------------

// args: the messages of lines 1, 2, 3 at the left edge (0: none); a key.
int32_t msgw_top_lines(const MsgCall& call, const MsgArgs& args);
// args: msg_line entries ended by 0; a key.
int32_t msgw_lines(const MsgCall& call, const MsgArgs& args);
// args: the size, then the messages of popup lines 1.. (0 an empty line); a key, closed.
int32_t msgw_popup(const MsgCall& call, const MsgArgs& args);
// args: the error code (err_box with the screen saved).
int32_t msgw_error_box(const MsgCall& call, const MsgArgs& args);
// args: the error code (err_raise).
int32_t msgw_error_entry(const MsgCall& call, const MsgArgs& args);
// args: the error code (msgchk_error_box3 on the group's first number).
int32_t msgw_error_box3(const MsgCall& call, const MsgArgs& args);
// "No Data" for the group.
int32_t msgw_no_data(const MsgCall& call, const MsgArgs& args);
// args: in popup, column: msgchk_show_run over the group.
int32_t msgw_run(const MsgCall& call, const MsgArgs& args);
// args: a, b (MSG_SELF: the number), in popup.
int32_t msgw_show_two(const MsgCall& call, const MsgArgs& args);
// args: a, b, c, in popup.
int32_t msgw_show_three(const MsgCall& call, const MsgArgs& args);
// args: a, b, c, d, e.
int32_t msgw_popup_five(const MsgCall& call, const MsgArgs& args);
// The number itself at the top left. args: colour, transparent; a key.
int32_t msgw_self_top_left(const MsgCall& call, const MsgArgs& args);
// args: label, value (MSG_SELF: the number).
int32_t msgw_label_value(const MsgCall& call, const MsgArgs& args);
// args: label, first value, last value, suffix "/E", suffix "1" (the group's own bounds when the
// values are 0).
int32_t msgw_label_values(const MsgCall& call, const MsgArgs& args);
// args: the STAT screen id of the group's first number (one id a number).
int32_t msgw_stat_title(const MsgCall& call, const MsgArgs& args);
// An application builder: args[0] the MsgApp index, args[1..] its arguments; then a key.
int32_t msgw_app_draw(const MsgCall& call, const MsgArgs& args);
// The same for a builder that runs its own keys: no key of the viewer's.
int32_t msgw_app_run(const MsgCall& call, const MsgArgs& args);
// Seven message numbers of a Communication screen (msgchk_link_screen).
int32_t msgw_link_screen(const MsgCall& call, const MsgArgs& args);
// Calls the application builder without waiting.
int32_t msgw_call_app(const MsgCall& call, int32_t app, const int32_t* app_args);
// Calls the application builder with up to four arguments (the rest 0), without waiting.
int32_t msgw_call_app_with(const MsgCall& call, int32_t app, int32_t a0 = 0, int32_t a1 = 0,
                           int32_t a2 = 0, int32_t a3 = 0);
// args: the four lines of memmgr_message_popup (it waits itself).
int32_t msgw_memmgr_popup(const MsgCall& call, const MsgArgs& args);
// args: the five lines of a storage notice in the frame of a size-5 popup drawn over the screen
// without saving it; the popup's function-key suspend bit cleared; a key.
int32_t msgw_storage_cleared(const MsgCall& call, const MsgArgs& args);
// args: the MsgFinScreen and its mode, or the MsgFinTitle: the Financial screen, then a key.
int32_t msgw_fin_screen(const MsgCall& call, const MsgArgs& args);
int32_t msgw_fin_title(const MsgCall& call, const MsgArgs& args);
// The connection-mode choice ("Select", "Connection Mode", the four modes with their keys from
// column 13) on the lines of a popup of layout_size, into the popup that is open.
void msgview_connection_mode_lines(int32_t layout_size);
// The same in a popup of size 6; a key.
int32_t msgw_connection_modes(const MsgCall& call, const MsgArgs& args);
// The capture-number dialog in its popup of size 4; a key.
int32_t msgw_capture_number(const MsgCall& call, const MsgArgs& args);
// A calculator text at 1-based (column, line), black on white.
void msgw_text_at(int32_t column, int32_t line, const char* text);
// A blank at 1-based (column, line), magenta on white: the marker column of setting lists.
void msgw_marker_blank(int32_t column, int32_t line);
// Line entries (msg_line) of args up to the first 0, without a key.
void msgw_draw_lines(const MsgCall& call, const MsgArgs& args);
// Waits for one key with key_wait_ex and no options.
void msgw_key();
// The red line of stars of a number without a row, and a key.
void msgw_stars();
