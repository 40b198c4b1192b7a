// The builders of the words the viewer's rows use (see msgview_rows.h): top lines, text lines,
// popups of message lines, error boxes, runs, setting lines and the applications' builders.
#include <algorithm>
#include <array>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Height of one text row in pixels. The text_draw_msg calls here take pixel positions and multiply
// a row index by this, while the popup and field calls take row numbers directly.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;

// Lets one table row serve a whole range of messages: MSG_SELF becomes the number being shown, and
// any other value, 0 included, passes through. Callers for which 0 means "nothing here" therefore
// test for it first.
int32_t self_or(const MsgCall& call, int32_t message) {
    return message == MSG_SELF ? call.n : message;
}

// Draws one encoded line entry (msg_line).
void draw_line(const MsgCall& call, int32_t entry) {
    const int32_t message = self_or(call, entry & 0xFFF);
    const int32_t line = entry >> 12 & 0xF;
    const int32_t colour = entry >> 16 & 0xF;
    const int32_t column = entry >> 20 & 0x1F;
    const uint32_t flags = (entry >> 26 & 1) != 0 ? TEXT_TRANSPARENT : 0;
    (void)text_print_msg_field_ex(message, TEXT_COLUMNS, line, column, flags, colour, 0);
}

}  // namespace

int32_t msgw_top_lines(const MsgCall& call, const MsgArgs& args) {
    for (int32_t i = 0; i < 3; ++i) {
        // A 0 skips its row without moving the others up: {a, 0, b} draws on rows 0 and 2.
        if (args[static_cast<size_t>(i)] == 0) continue;
        (void)text_draw_msg(-1, self_or(call, args[static_cast<size_t>(i)]), 0, kLine * i, 0,
                            COLOR_BLACK);
    }
    msgw_key();
    return 1;
}

// Only draws; msgw_lines adds the key wait.
void msgw_draw_lines(const MsgCall& call, const MsgArgs& args) {
    for (int32_t entry : args) {
        // The first 0 ends the list, so entries after a gap are not drawn. A completely filled
        // array needs no terminator.
        if (entry == 0) break;
        draw_line(call, entry);
    }
}

int32_t msgw_lines(const MsgCall& call, const MsgArgs& args) {
    msgw_draw_lines(call, args);
    msgw_key();
    return 1;
}

// args[0] is the popup size and args[1] to args[size] are its lines, so the size must stay below
// the length of MsgArgs.
int32_t msgw_popup(const MsgCall& call, const MsgArgs& args) {
    const int32_t size = args[0];
    // The lines are drawn whether or not the popup opened; the result is kept so that only a popup
    // opened here is closed after the key.
    const bool opened = popup_open(size) != 0;
    for (int32_t line = 1; line <= size; ++line) {
        const int32_t message = args[static_cast<size_t>(line)];
        if (message != 0) (void)popup_print_msg(self_or(call, message), size, 1, line);
    }
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

int32_t msgw_error_box(const MsgCall&, const MsgArgs& args) {
    (void)err_box(args[0], 1);
    return 1;
}

int32_t msgw_error_entry(const MsgCall&, const MsgArgs& args) {
    (void)err_raise(args[0]);
    return 1;
}

int32_t msgw_error_box3(const MsgCall& call, const MsgArgs& args) {
    return msgchk_error_box3(call.first, call.previous, args[0]);
}

// msgchk_no_data takes the last message before the first, the reverse of the order msgchk_show_run
// uses.
int32_t msgw_no_data(const MsgCall& call, const MsgArgs&) {
    return msgchk_no_data(call.last, call.first, call.previous);
}

int32_t msgw_run(const MsgCall& call, const MsgArgs& args) {
    return msgchk_show_run(call.first, call.last, call.previous, args[0], args[1]);
}

// Only the two message numbers can be MSG_SELF; args[2] is handed on unchanged.
int32_t msgw_show_two(const MsgCall& call, const MsgArgs& args) {
    return msgchk_show_two(self_or(call, args[0]), self_or(call, args[1]), call.previous, args[2]);
}

int32_t msgw_show_three(const MsgCall& call, const MsgArgs& args) {
    return msgchk_show_three(self_or(call, args[0]), self_or(call, args[1]), self_or(call, args[2]),
                             args[3]);
}

int32_t msgw_popup_five(const MsgCall&, const MsgArgs& args) {
    msgchk_popup_five(args[0], args[1], args[2], args[3], args[4]);
    return 1;
}

// args[0] is the colour, and a nonzero args[1] makes the text transparent.
int32_t msgw_self_top_left(const MsgCall& call, const MsgArgs& args) {
    const uint32_t flags = args[1] != 0 ? TEXT_TRANSPARENT : 0;
    (void)text_draw_msg(-1, call.n, 0, 0, flags, args[0]);
    msgw_key();
    return 1;
}

int32_t msgw_label_value(const MsgCall& call, const MsgArgs& args) {
    return msgchk_label_value(self_or(call, args[0]), self_or(call, args[1]));
}

int32_t msgw_label_values(const MsgCall& call, const MsgArgs& args) {
    // With both bounds 0 the values are the run without its first message: a run of 100 to 104
    // gives 101 to 104.
    const int32_t first = args[1] != 0 ? args[1] : call.first + 1;
    const int32_t last = args[2] != 0 ? args[2] : call.last;
    return msgchk_label_values(args[0], first, last, call.previous, args[3], args[4]);
}

int32_t msgw_stat_title(const MsgCall& call, const MsgArgs& args) {
    // args[0] belongs to the run's first message and rises with n: with args[0] = 3 and first =
    // 200, message 202 passes 5. The remaining arguments are 0.
    const std::array<int32_t, MSGAPP_ARGS> app_args = {args[0] + call.n - call.first};
    (void)msgw_call_app(call, MSGAPP_STAT_SCREEN_TITLE, app_args.data());
    msgw_key();
    return 1;
}

// Common path to the application builders. app must be a valid index into the screens table, and
// app_args must have MSGAPP_ARGS readable entries, since that many are copied whatever the builder
// uses.
int32_t msgw_call_app(const MsgCall& call, int32_t app, const int32_t* app_args) {
    // The builder works on this copy, so anything it writes there cannot reach the caller's row of
    // arguments.
    std::array<int32_t, MSGAPP_ARGS> copy{};
    std::copy(app_args, app_args + MSGAPP_ARGS, copy.begin());
    // The application manager fills every builder; a table without one shows nothing there.
    const MsgAppScreen screen = call.apps->screens[app];
    return screen != nullptr ? screen(copy.data()) : 0;
}

// args[0] selects the builder and the entries after it are its arguments, so MsgArgs must hold at
// least MSGAPP_ARGS + 1 values.
int32_t msgw_app_draw(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app(call, args[0], args.data() + 1);
    msgw_key();
    return 1;
}

// Same call as msgw_app_draw but without a key wait afterwards, for builders that handle their
// keys themselves.
int32_t msgw_app_run(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app(call, args[0], args.data() + 1);
    return 1;
}

int32_t msgw_link_screen(const MsgCall& call, const MsgArgs& args) {
    msgchk_link_screen(args.data(), *call.apps);
    return 1;
}

int32_t msgw_call_app_with(const MsgCall& call, int32_t app, int32_t a0, int32_t a1, int32_t a2,
                           int32_t a3) {
    // Entries beyond these four, if MSGAPP_ARGS is larger, are zero.
    const std::array<int32_t, MSGAPP_ARGS> args = {a0, a1, a2, a3};
    return msgw_call_app(call, app, args.data());
}

int32_t msgw_memmgr_popup(const MsgCall&, const MsgArgs& args) {
    memmgr_message_popup(args[0], args[1], args[2], args[3]);
    return 1;
}

int32_t msgw_storage_cleared(const MsgCall&, const MsgArgs& args) {
    constexpr uint16_t kSuspendBit = 0x8000;
    popup_frame_by_size(5);
    // All five entries are drawn on rows 1 to 5 as they stand: neither 0 nor MSG_SELF has a
    // special meaning here.
    for (int32_t i = 0; i < 5; ++i) {
        (void)text_draw_msg(-1, args[static_cast<size_t>(i)], POPUP_TEXT_X, kLine * (i + 1), 0,
                            COLOR_BLACK);
    }
    // Done before the key wait, so the resumed state applies while the message is on screen.
    fkey_resume(kSuspendBit);
    msgw_key();
    return 1;
}

int32_t msgw_fin_screen(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_MEM_SCREEN, args[0], args[1]);
    msgw_key();
    return 1;
}

int32_t msgw_fin_title(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, args[0]);
    msgw_key();
    return 1;
}

void msgw_text_at(int32_t column, int32_t line, const char* text) {
    text_cursor_goto(column, line);
    text_print_black(reinterpret_cast<const uint8_t*>(text));
}

void msgw_marker_blank(int32_t column, int32_t line) {
    // A space has no strokes, so the cell shows only its background colour.
    static constexpr uint8_t kBlank[] = " ";
    text_cursor_goto(column, line);
    text_print_char_colors(kBlank, COLOR_MAGENTA, COLOR_WHITE);
}

int32_t msgw_capture_number(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kDialogSize = 4;
    const bool opened = popup_open(kDialogSize) != 0;
    capture_draw_number_dialog();
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

void msgview_connection_mode_lines(int32_t layout_size) {
    constexpr int32_t kMsgSelect = 7;
    constexpr int32_t kMsgConnectionMode = 815;
    // Listed in key order, paired by index with kKeys; the numbers are not consecutive, so they
    // cannot be computed from the first.
    constexpr int32_t kModes[4] = {1871, 1872, 2174, 1873};
    constexpr const char* kKeys[4] = {":[F1]", ":[F2]", ":[F3]", ":[F4]"};
    constexpr int32_t kKeyColumn = 13;
    (void)popup_print_msg(kMsgSelect, layout_size, 1, 1);
    (void)popup_print_msg(kMsgConnectionMode, layout_size, 1, 2);
    for (int32_t i = 0; i < 4; ++i) {
        (void)popup_print_msg(kModes[i], layout_size, 1, i + 3);
        (void)popup_print_text(layout_size, reinterpret_cast<const uint8_t*>(kKeys[i]), kKeyColumn,
                               i + 3, 0, COLOR_BLACK, COLOR_WHITE);
    }
}

int32_t msgw_connection_modes(const MsgCall&, const MsgArgs&) {
    // Two heading lines plus four modes; it must grow if a mode is added.
    constexpr int32_t kSize = 6;
    const bool opened = popup_open(kSize) != 0;
    msgview_connection_mode_lines(kSize);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}
