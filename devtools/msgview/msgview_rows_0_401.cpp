// The viewer's rows for messages 0..401: memory and error boxes, the Graph, Dynamic, Equation,
// STAT, Program, Financial, Table, System and Link screens.
#include <cstring>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/flist/graph_profile.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/sgraph/sgraph_hist_popup.h"
#include "storage/fin_mem.h"
#include "storage/graph_items.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/filesel/browse_list.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t kLine = TEXT_CELL_HEIGHT;
// Messages used as fixed lines of popups that belong to other numbers. They go into a row's args
// like the group's own messages, so they must be catalogue numbers and not 0, which a popup row
// takes as an empty line.
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgStoreIn = 5;
constexpr int32_t kMsgSelect = 7;
constexpr int32_t kMsgListNo = 1477;

// The text functions take bytes where literals are char. Only the pointer type changes and nothing
// is copied, so the string has to stay alive for as long as the result is used.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// A viewer without a graph profile gets the constant kGraphProfileNone, so builders can pass the
// reference on without a null test. Only the profile may be null: call.apps itself is dereferenced
// unchecked. The result refers to the caller's profile, not to a copy.
const GraphProfile& profile_of(const MsgCall& call) {
    return call.apps->profile != nullptr ? *call.apps->profile : kGraphProfileNone;
}

// Message 0 has no screen to rebuild, yet the row still waits for a key and answers 1, so it
// counts as drawn.
int32_t nothing(const MsgCall&, const MsgArgs&) {
    msgw_key();
    return 1;
}

// The language name in brackets on line 2, as the language list shows it.
int32_t language_name(const MsgCall& call, const MsgArgs&) {
    text_cursor_goto(1, 2);
    text_print_black(text("["));
    // The name starts one cell in, right behind the "[" of column 1. The x returned by the draw
    // places the closing bracket, so the bracket follows a name of any width; a fixed column would
    // fit one language only.
    const int32_t end =
        text_draw_msg(-1, call.n, TEXT_CELL_WIDTH, kLine, TEXT_TRANSPARENT, COLOR_BLACK);
    (void)text_draw_at(end, text("]"), COLOR_BLACK, kLine, 0);
    msgw_key();
    return 1;
}

// The popup's three messages come from the row (374, 375 and 376). No msgw_key follows, so the row
// ends as soon as link_result_popup returns.
int32_t link_result(const MsgCall&, const MsgArgs& args) {
    link_result_popup(args[0], args[1], args[2]);
    return 1;
}

// Runs the real confirmation for its look only: the answer is dropped, nothing is transmitted from
// here, and the row reports 1 whichever way it ends.
int32_t transmit_confirm(const MsgCall&, const MsgArgs&) {
    (void)link_transmit_confirm();
    return 1;
}

// Serves both message 11 and the pair 239..240. The popup needs somewhere to put its two values;
// they land in locals that start at zero and are lost on return, so no setting is changed through
// them.
int32_t histogram_popup(const MsgCall& call, const MsgArgs&) {
    BcdNumber start{};
    BcdNumber width{};
    (void)sgraph_histogram_setting_popup(profile_of(call), start, width);
    return 1;
}

// The recall is given a local record as its target, so whatever it fills in is dropped when the
// builder returns.
int32_t vwin_recall(const MsgCall&, const MsgArgs&) {
    VWindow record{};
    vwin_recall_memory(&record, 0);
    return 1;
}

int32_t vwin_store(const MsgCall&, const MsgArgs&) {
    const VWindow record{};
    vwin_store_memory(&record);
    return 1;
}

// The chosen number is received only because the popup asks for a place to put it. Neither it nor
// the result is used, so no function is stored by this builder.
int32_t fmem_store_in(const MsgCall&, const MsgArgs&) {
    uint8_t number = 0;
    (void)popup_fmem_store_in(&number);
    return 1;
}

int32_t list_memory(const MsgCall&, const MsgArgs&) {
    (void)graph_list_memory_popup();
    return 1;
}

int32_t cant_solve(const MsgCall&, const MsgArgs&) {
    // The error code, not a message number: it stands for the whole group 148..151. This builder
    // calls err_box itself with 0 as the second argument, while the neighbouring three-message
    // errors go through msgw_error_box.
    constexpr int32_t kCantSolve = 27;
    (void)err_box(kCantSolve, 0);
    return 1;
}

int32_t matrix_delete_one(const MsgCall&, const MsgArgs&) {
    (void)mated_delete_one_confirm();
    return 1;
}

// args[0] goes straight to the confirmation; the row 167..169 passes 1. The answer is dropped
// here.
int32_t matrix_delete_all(const MsgCall&, const MsgArgs& args) {
    (void)mated_delete_all_confirm(args[0]);
    return 1;
}

// The dialog writes its dimensions into these locals, which start at 0 and are not read
// afterwards, so no matrix is created or resized by this builder.
int32_t matrix_dimensions(const MsgCall&, const MsgArgs&) {
    int32_t rows = 0;
    int32_t columns = 0;
    (void)linedoc_matrix_dim_dialog(&rows, &columns);
    return 1;
}

// "Dynamic Var" with its colon.
int32_t dyna_var(const MsgCall& call, const MsgArgs& args) {
    // msgw_draw_lines returns without waiting, which lets the colon join the same screen before
    // the key. msgw_lines would not do here, as it waits by itself. The colon's column is fixed
    // and does not follow the width of the message.
    msgw_draw_lines(call, args);
    msgw_text_at(13, 2, ":");
    msgw_key();
    return 1;
}

// "Dynamic Speed" with its value marks.
int32_t dyna_speed_line(const MsgCall& call, const MsgArgs& args) {
    msgw_draw_lines(call, args);
    msgw_text_at(15, 2, ":");
    msgw_text_at(18, 2, " >");
    msgw_key();
    return 1;
}

int32_t dyna_speed_lines(const MsgCall& call, const MsgArgs& args) {
    msgw_draw_lines(call, args);
    // msgw_call_app takes a full array of MSGAPP_ARGS values, so a builder without arguments still
    // gets one, all zero. It does not wait, hence the key after it; the message line is drawn
    // before the application's part.
    const int32_t none[MSGAPP_ARGS] = {};
    (void)msgw_call_app(call, MSGAPP_DYNA_SPEED_DRAW, none);
    msgw_key();
    return 1;
}

// The Equation screens of stored data: lines and the count ":3" at column 19 of line 4.
int32_t equa_data_lines(const MsgCall& call, const MsgArgs& args) {
    msgw_draw_lines(call, args);
    msgw_text_at(19, 4, ":3");
    msgw_key();
    return 1;
}

// "Select List" popups: 7 "Select", the group's pair, "List No:".
int32_t select_list(const MsgCall& call, const MsgArgs&) {
    // Remembers whether this call really opened the popup. Only then is it closed at the end, so a
    // popup that was not opened here is not closed by mistake.
    const bool opened = popup_open(4) != 0;
    // The pair is taken from the group's first number and not from n, so the popup is the same
    // whichever member was asked for: both 213 and 214 give 7, 213, 214, 1477. A row using this
    // builder must therefore hold exactly two consecutive numbers.
    const int32_t lines[4] = {kMsgSelect, call.first, call.first + 1, kMsgListNo};
    for (int32_t i = 0; i < 4; ++i) (void)popup_print_msg(lines[i], 4, 1, i + 1);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// Draws from the viewer's profile, or from kGraphProfileNone when there is none. The draw call is
// followed by a key wait of the builder's own.
int32_t function_list(const MsgCall& call, const MsgArgs&) {
    gfunc_list_draw(profile_of(call), 1, 0, 1, 0);
    msgw_key();
    return 1;
}

// An empty field "[        ]" on a line.
void empty_field(int32_t line) {
    msgw_text_at(1, line, "[        ]");
}

// The Program screens with name fields: line entries, then empty fields on the lines in args
// after the entries' terminating 0.
int32_t program_fields(const MsgCall& call, const MsgArgs& args) {
    // Draws entries only up to the first 0, so the bare line numbers stored behind it are never
    // decoded as msg_line entries.
    msgw_draw_lines(call, args);
    size_t i = 0;
    while (i < args.size() && args[i] != 0) ++i;
    for (++i; i < args.size() && args[i] != 0; ++i) empty_field(args[i]);
    msgw_key();
    return 1;
}

int32_t program_delete(const MsgCall& call, const MsgArgs& args) {
    // The row holds only the application's argument (1 for 249..250, 2 for 251..252), because the
    // builder names the application itself. The other elements are zeroed by the initialiser. The
    // viewer adds no key wait after the call.
    const int32_t app_args[MSGAPP_ARGS] = {args[0]};
    (void)msgw_call_app(call, MSGAPP_PROG_DELETE_CONFIRM, app_args);
    return 1;
}

// The Financial menu pages: the title, and the menu lines behind their function-key labels.
int32_t fin_menu_page(const MsgCall&, const MsgArgs& args) {
    (void)fin_mem_init();
    (void)text_print_msg_field(args[0], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    constexpr const char* kLabels[6] = {"F1:", "F2:", "F3:", "F4:", "F5:", "F6:"};
    for (int32_t i = 0; i < 6; ++i) {
        // args[0] is the title, so the menu entries start at args[1]: label i takes args[i + 1]
        // and stands on line i + 2, below the title.
        const int32_t message = args[static_cast<size_t>(i + 1)];
        if (message == 0) continue;
        msgw_text_at(1, i + 2, kLabels[i]);
        (void)text_print_msg_field(message, TEXT_COLUMNS, i + 2, 4, COLOR_BLACK);
    }
    msgw_key();
    return 1;
}

// "Graph to Table" with its colon and the default function type behind it.
int32_t graph_to_table(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field(call.n, TEXT_COLUMNS, 1, 1, COLOR_BLACK);
    // The colon takes column 15 and the type text starts in column 16, right behind it. Both are
    // fixed, so they do not move with the length of the message.
    msgw_text_at(15, 1, ":");
    // Zeroed first, so it is an empty string until gfunc_default_type_text fills it. The type text
    // and its terminating zero have to fit in the 16 bytes.
    uint8_t type[16] = {};
    (void)gfunc_default_type_text(type);
    text_cursor_goto(16, 1);
    text_print_black(type);
    msgw_key();
    return 1;
}

// Shows the table's own delete confirmation for the pair 309..310. The answer is dropped, so this
// builder deletes nothing itself.
int32_t table_delete(const MsgCall&, const MsgArgs&) {
    (void)gtable_delete_confirm();
    return 1;
}

// A Memory Manager list row of a size, then the free space in the status bar.
int32_t memmgr_row(const MsgCall&, const MsgArgs& args) {
    // Row arguments are signed 32-bit, the drawing functions take an unsigned size. The largest
    // size used, 1000000000, is below 2147483647 and passes through unchanged.
    const uint32_t size = static_cast<uint32_t>(args[0]);
    memmgr_free_draw(size, 0);
    // A non-zero args[1] adds a stop between the two parts. Message 340 ({10, 0}) draws both and
    // waits once; message 348 ({1000000000, 1}) waits after the list row and again after the
    // status bar.
    if (args[1] != 0) msgw_key();
    memmgr_free_status(size);
    msgw_key();
    return 1;
}

constexpr MsgRow kRows0To200[] = {
    {0, 0, MSG_EACH, nothing, {}},
    {1, 1, MSG_EACH, language_name, {}},
    {2, 2, MSG_EACH, msgw_memmgr_popup, {371, 372, 373, kMsgPressExit}},
    {3, 4, MSG_GROUP, msgw_popup, {5, 729, 347, 0, kMsgYes, kMsgNo}},
    {5, 5, MSG_EACH, msgw_app_run, {MSGAPP_DLOG_ASK_PICTURE_NUMBER}},
    {6, 6, MSG_EACH, vwin_recall, {}},
    {7, 7, MSG_EACH, msgw_popup, {4, kMsgSelect, 211, 212, kMsgListNo}},
    {8, 9, MSG_GROUP, msgw_app_run, {MSGAPP_RECUR_DELETE_CONFIRM}},
    {10, 10, MSG_EACH, msgw_storage_cleared, {498, 499, 500, 39, 10}},
    {11, 11, MSG_EACH, histogram_popup, {}},
    {12, 12, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {13, 14, MSG_GROUP, vwin_store, {}},
    {15, 16, MSG_GROUP, msgw_app_run, {MSGAPP_GRAPH_MEMORY_POPUP, 1}},
    {17, 18, MSG_GROUP, msgw_popup, {5, kMsgStoreIn, 17, 18, kMsgYes, kMsgNo}},
    {19, 20, MSG_GROUP, msgw_app_run, {MSGAPP_DLOG_ASK_PICTURE_NUMBER}},
    {21, 22, MSG_GROUP, fmem_store_in, {}},
    {23, 24, MSG_GROUP, list_memory, {}},
    {25, 32, MSG_EACH, msgw_no_data, {}},
    {33, 35, MSG_GROUP, msgw_top_lines, {33, 34, 35}},
    {36, 39, MSG_GROUP, msgw_popup, {5, 36, 37, 38, 39, 10}},
    {40, 42, MSG_GROUP, msgw_top_lines, {40, 41, 42}},
    {43, 45, MSG_GROUP, msgw_top_lines, {43, 44, 45}},
    {46, 50, MSG_GROUP, msgw_popup_five, {46, 47, 48, 49, 50}},
    {51, 55, MSG_EACH, msgw_run, {1, 1}},
    {56, 58, MSG_EACH, msgw_error_box3, {1}},
    {59, 61, MSG_GROUP, msgw_top_lines, {59, 60, 61}},
    {62, 66, MSG_EACH, msgw_no_data, {}},
    {67, 69, MSG_EACH, msgw_error_box3, {30}},
    {70, 72, MSG_GROUP, msgw_error_box, {29}},
    {73, 75, MSG_GROUP, msgw_error_box, {23}},
    {76, 78, MSG_GROUP, msgw_error_box, {4}},
    {79, 81, MSG_GROUP, msgw_error_box, {32}},
    {82, 84, MSG_GROUP, msgw_error_box, {3}},
    {85, 87, MSG_GROUP, msgw_error_box, {5}},
    {88, 90, MSG_GROUP, msgw_error_box, {6}},
    {91, 93, MSG_GROUP, msgw_error_box, {7}},
    {94, 96, MSG_GROUP, msgw_error_box, {8}},
    {97, 99, MSG_GROUP, msgw_error_box, {9}},
    {100, 102, MSG_GROUP, msgw_error_box, {10}},
    {103, 105, MSG_GROUP, msgw_error_box, {11}},
    {106, 108, MSG_GROUP, msgw_error_box, {12}},
    {109, 111, MSG_GROUP, msgw_error_box, {13}},
    {112, 114, MSG_GROUP, msgw_error_box, {14}},
    {115, 117, MSG_GROUP, msgw_error_box, {15}},
    {118, 120, MSG_GROUP, msgw_memmgr_popup, {118, 119, 120, kMsgPressExit}},
    {121, 123, MSG_GROUP, msgw_error_box, {17}},
    {124, 126, MSG_GROUP, msgw_error_box, {18}},
    {127, 129, MSG_GROUP, msgw_error_box, {19}},
    {130, 132, MSG_GROUP, msgw_error_box, {20}},
    {133, 135, MSG_GROUP, msgw_error_box, {21}},
    {136, 138, MSG_GROUP, msgw_error_box, {22}},
    {139, 141, MSG_GROUP, msgw_error_box, {24}},
    {142, 144, MSG_GROUP, msgw_error_box, {25}},
    {145, 147, MSG_GROUP, msgw_error_box, {26}},
    {148, 151, MSG_GROUP, cant_solve, {}},
    {152, 154, MSG_GROUP, msgw_error_box, {28}},
    {155, 156, MSG_GROUP, msgw_top_lines, {155, 156}},
    {157, 158, MSG_GROUP, msgw_top_lines, {157, 158}},
    {159, 161, MSG_GROUP, msgw_top_lines, {159, 160, 161}},
    {162, 162, MSG_EACH, msgw_lines, {msg_line(2, 162)}},
    {163, 163, MSG_EACH, msgw_lines, {msg_line(1, 163, MSG_BLUE, 1, true)}},
    {164, 164, MSG_EACH, msgw_lines, {msg_line(1, 164, MSG_BLUE)}},
    {165, 166, MSG_GROUP, matrix_delete_one, {}},
    {167, 169, MSG_GROUP, matrix_delete_all, {1}},
    {170, 171, MSG_GROUP, matrix_dimensions, {}},
    {172, 172, MSG_EACH, msgw_lines, {msg_line(1, 172)}},
    {173, 174, MSG_GROUP, dyna_var, {msg_line(1, 173, MSG_BLUE), msg_line(2, 174)}},
    {175, 175, MSG_EACH, msgw_lines, {msg_line(2, 175)}},
    {176, 176, MSG_EACH, dyna_speed_lines, {msg_line(1, 176, MSG_BLUE)}},
    {177, 177, MSG_EACH, dyna_speed_line, {msg_line(2, 177)}},
    {178, 179, MSG_GROUP, msgw_memmgr_popup, {178, 179, 0, 0}},
    {180, 184, MSG_GROUP, msgw_app_draw, {MSGAPP_EQUA_MENU_DRAW}},
    {185, 185, MSG_EACH, msgw_app_run, {MSGAPP_EQUA_SIMUL_MAIN}},
    {186, 187, MSG_GROUP, msgw_lines, {msg_line(2, 186), msg_line(3, 187)}},
    {188, 190, MSG_GROUP, equa_data_lines, {msg_line(2, 188), msg_line(3, 189), msg_line(4, 190)}},
    {191, 192, MSG_GROUP, msgw_lines, {msg_line(6, 191), msg_line(7, 192)}},
    {193, 193, MSG_EACH, msgw_lines, {msg_line(1, 193, MSG_BLUE)}},
    {194, 194, MSG_EACH, equa_data_lines, {msg_line(2, 188), msg_line(3, 189), msg_line(4, 194)}},
    {195, 196, MSG_GROUP, msgw_lines, {msg_line(6, 195), msg_line(7, 196)}},
    {197, 198, MSG_GROUP, msgw_top_lines, {197, 198}},
    {199, 200, MSG_GROUP, msgw_top_lines, {199, 200}},
};

// Covers 201..401 without gap or overlap. Rows 225..237 share one entry through MSG_SELF: 230
// draws message 230, and 231 after it draws again because the rule is MSG_EACH. msgw_stat_title
// takes the id of the first number and counts on, so 255 in the row 253..259 gives 53 + 2 = 55;
// splitting such a row means giving the second part its own starting id. Pages 285 and 286 are
// repeated for their menu lines: 287 after 286 draws page 285, since 286 is no member of 287..292.
constexpr MsgRow kRows201To401[] = {
    {201, 203, MSG_GROUP, msgw_app_run, {MSGAPP_EQUA_DELETE_COEF}},
    {204, 208, MSG_GROUP, msgw_app_run, {MSGAPP_STAT_LIST_SORT, 33}},
    {209, 210, MSG_GROUP, msgw_popup, {3, 209, 210, kMsgListNo}},
    {211, 212, MSG_GROUP, select_list, {}},
    {213, 214, MSG_GROUP, select_list, {}},
    {215, 216, MSG_GROUP, select_list, {}},
    {217, 218, MSG_GROUP, select_list, {}},
    {219, 220, MSG_GROUP, select_list, {}},
    {221, 222, MSG_GROUP, select_list, {}},
    {223, 224, MSG_GROUP, msgw_app_run, {MSGAPP_STAT_LIST_DELETE, 1}},
    {225, 237, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF, MSG_BLUE)}},
    {238, 238, MSG_EACH, function_list, {}},
    {239, 240, MSG_GROUP, histogram_popup, {}},
    {241, 241, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {242, 242, MSG_EACH, msgw_lines, {msg_line(4, 242)}},
    {243, 243, MSG_EACH, msgw_self_top_left, {COLOR_BLUE}},
    {244, 244, MSG_EACH, program_fields, {msg_line(3, 244, MSG_BLUE), 0, 4}},
    {245, 245, MSG_EACH, program_fields, {msg_line(1, 245, MSG_BLUE), 0, 2}},
    {246, 246, MSG_EACH, program_fields, {msg_line(1, 246), 0, 2}},
    {247, 248, MSG_GROUP, program_fields, {msg_line(1, 247, MSG_BLUE), msg_line(2, 248), 0, 3, 5}},
    {249, 250, MSG_GROUP, program_delete, {1}},
    {251, 252, MSG_GROUP, program_delete, {2}},
    {253, 259, MSG_EACH, msgw_stat_title, {53}},
    {260, 262, MSG_EACH, msgw_stat_title, {50}},
    {263, 283, MSG_EACH, msgw_stat_title, {61}},
    {284, 284, MSG_EACH, msgw_app_draw, {MSGAPP_CONICS_FORM_LIST}},
    {285, 285, MSG_EACH, fin_menu_page, {285, 287, 288, 289, 290, 291, 292}},
    {286, 286, MSG_EACH, fin_menu_page, {286, 293, 294, 790, 791, 0, 292}},
    {287, 292, MSG_GROUP, fin_menu_page, {285, 287, 288, 289, 290, 291, 292}},
    {293, 294, MSG_GROUP, fin_menu_page, {286, 293, 294, 790, 791, 0, 292}},
    {295, 295, MSG_EACH, msgw_fin_screen, {MSGFIN_SIMPLE_INTEREST, 0}},
    {296, 296, MSG_EACH, msgw_lines, {msg_line(1, 296, MSG_BLUE)}},
    {297, 297, MSG_EACH, msgw_fin_screen, {MSGFIN_CASHFLOW, 0}},
    {298, 298, MSG_EACH, msgw_fin_title, {MSGFIN_TITLE_AMORTIZATION}},
    {299, 299, MSG_EACH, msgw_fin_screen, {MSGFIN_CONVERSION, 0}},
    {300, 300, MSG_EACH, msgw_fin_screen, {MSGFIN_COST_MARGIN, 0}},
    {301, 301, MSG_EACH, msgw_fin_screen, {MSGFIN_DAYS_RESULT, 0}},
    {302, 302, MSG_EACH, msgw_lines, {msg_line(1, 302, MSG_BLUE)}},
    {303, 303, MSG_EACH, graph_to_table, {}},
    {304, 304, MSG_EACH, msgw_no_data, {}},
    {305, 305, MSG_EACH, msgw_lines, {msg_line(1, 305, MSG_BLUE)}},
    {306, 306, MSG_EACH, msgw_lines, {msg_line(1, 306)}},
    {307, 308, MSG_GROUP, msgw_top_lines, {307, 308}},
    {309, 310, MSG_GROUP, table_delete, {}},
    {311, 311, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 0}},
    {312, 314, MSG_GROUP, msgw_top_lines, {312, 313, 314}},
    {315, 317, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 0}},
    {318, 318, MSG_EACH, msgw_self_top_left, {COLOR_BLUE}},
    {319, 320, MSG_GROUP, msgw_popup, {2, 319, 320}},
    {321, 322, MSG_GROUP, msgw_capture_number, {}},
    {323, 324, MSG_GROUP, msgw_popup, {2, 323, 324}},
    {325, 326, MSG_EACH, msgw_show_two, {325, 326, 1}},
    {327, 328, MSG_EACH, msgw_show_two, {327, 328, 1}},
    {329, 329, MSG_EACH, msgw_lines, {msg_line(1, 329, MSG_BLUE)}},
    {330, 330, MSG_EACH, msgw_lines, {msg_line(1, 330, MSG_BLUE)}},
    {331, 333, MSG_GROUP, msgw_top_lines, {331, 332, 333}},
    {334, 334, MSG_EACH, msgw_lines, {msg_line(4, 334)}},
    {335, 339, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_RESET_MENU_DRAW}},
    {340, 340, MSG_EACH, memmgr_row, {10, 0}},
    {341, 341, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_RESET_SETUP}},
    {342, 342, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_RESET_MAIN}},
    {343, 343, MSG_EACH, msgw_no_data, {}},
    {344, 344, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_RESET_ADDINS}},
    {345, 345, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_RESET_MAIN}},
    {346, 346, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_INITIALIZE_ALL}},
    {347, 347, MSG_EACH, msgw_app_run, {MSGAPP_SYSTEM_FORMAT_CARD}},
    {348, 348, MSG_EACH, memmgr_row, {1000000000, 1}},
    {349, 352, MSG_EACH, msgw_run, {0, 1}},
    {353, 353, MSG_EACH, msgw_self_top_left, {COLOR_BLUE}},
    {354, 356, MSG_GROUP, msgw_show_three, {354, 355, 356, 1}},
    {357, 357, MSG_EACH, msgw_link_screen, {357, 0, 554, 555, 556}},
    {358, 362, MSG_EACH, msgw_run, {0, 1}},
    {363, 364, MSG_GROUP, transmit_confirm, {}},
    {365, 365, MSG_EACH, msgw_lines, {msg_line(1, 365)}},
    {366, 366, MSG_EACH, msgw_link_screen, {366, 0, 382}},
    {367, 369, MSG_GROUP, msgw_top_lines, {367, 368, 369}},
    {370, 370, MSG_EACH, msgw_popup, {1, 370}},
    {371, 373, MSG_GROUP, msgw_memmgr_popup, {371, 372, 373, kMsgPressExit}},
    {374, 376, MSG_GROUP, link_result, {374, 375, 376}},
    {377, 377, MSG_EACH, msgw_lines, {msg_line(1, 377)}},
    {378, 382, MSG_GROUP, msgw_link_screen, {0, 378, 379, 380, 381, 382}},
    {383, 385, MSG_GROUP, msgw_top_lines, {383, 384, 385}},
    {386, 387, MSG_EACH, msgw_show_two, {386, 387, 1}},
    {388, 389, MSG_EACH, msgw_show_two, {388, 389, 1}},
    {390, 390, MSG_EACH, msgw_lines, {msg_line(1, 390)}},
    {391, 391, MSG_EACH, msgw_link_screen, {391, 0, 382}},
    {392, 393, MSG_EACH, msgw_show_two, {392, 393, 1}},
    {394, 394, MSG_EACH, msgw_lines, {msg_line(1, 394)}},
    {395, 397, MSG_GROUP, msgw_show_three, {395, 396, 397, 1}},
    {398, 398, MSG_EACH, msgw_lines, {msg_line(1, 398)}},
    {399, 401, MSG_GROUP, msgw_show_three, {399, 400, 401, 1}},
};

}  // namespace

// Hands the table to msgchk_paint_rows, which finds the row of n, applies its group rule against
// previous and calls its builder; the answer is 1 for drawn and 0 for skipped. std::size takes the
// count from the table itself, so rows can be added or removed without touching this call.
int32_t msgchk_paint_msgs_0_200(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows0To200, std::size(kRows0To200), n, previous, apps);
}

// Same path with the second table. previous may lie outside this table: going from 200 to 201
// draws the screen, because 200 is not in the group 201..203. Numbers below 201 have no row here,
// so the caller must choose the painter by range.
int32_t msgchk_paint_msgs_201_401(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows201To401, std::size(kRows201To401), n, previous, apps);
}
