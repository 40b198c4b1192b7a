// The viewer's rows for messages 1203..1592: the Financial screens of the working values, the
// Power Properties settings, the spreadsheet's cell dialogs, the STAT input forms and results,
// the statistical graphs' readouts and the StatGraph settings lines.
#include <cstring>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_keep.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/linedoc/notebook_prompts.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_hist_popup.h"
#include "engines/sgraph/sgraph_pages.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/stat_calc.h"
#include "storage/app_folders.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"

namespace {

// Rows address text lines from 1 while the drawing calls take pixels, so line n starts at kLine *
// (n - 1) and its last pixel row is kLine * n - 1.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;
// Inclusive right edge of the clears and inverted bars here, and the edge that right_aligned_top
// measures back from.
constexpr int32_t kRight = 377;
constexpr int32_t kMsgSelect = 7;
constexpr int32_t kMsgListNo = 1477;
constexpr int32_t kYear = 1997;  // the dates the rows show: 1 January 1997
// Small fonts with the white halo, as the statistical graphs write their readouts.
constexpr uint32_t kReadoutFont = 32801;
constexpr uint32_t kSmallHaloFont = 32785;
// The two heights are 24 pixels apart, so a readout on each can stand one above the other, as the
// rows from 1420 on do.
constexpr int32_t kReadoutLower = 174;
constexpr int32_t kReadoutUpper = 150;
// Sample cell range for the setting lines; it differs from the "A1:A1" that the store forms show.
constexpr char kRange[] = "A1:A5";

// The drawing calls that take raw text want unsigned bytes, so literals pass through this cast;
// nothing is copied, and the pointer lives as long as the argument does.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Common ending of the handlers that leave a finished screen standing until a key. Handlers whose
// callee runs its own dialog return 1 directly instead, because going through here would ask for
// one more key.
int32_t done_with_key() {
    msgw_key();
    return 1;
}

// "message = 0": the message and the text "0" behind it on a 1-based line, the rest of the line
// white.
void equals_zero(int32_t message, int32_t line) {
    const int32_t y = kLine * (line - 1);
    // The whole row is whitened before the text goes on, so leftovers of an earlier, longer line
    // cannot show behind the "0". The bottom edge is inclusive, hence the - 1.
    disp_fill_content_clipped(0, y, kRight, y + kLine - 1, COLOR_WHITE);
    // The draw call returns the x where the message ended, so the "0" follows directly whatever
    // the width of the message in the current language.
    const int32_t x = text_draw_msg(-1, message, 0, y, 0, COLOR_BLACK);
    (void)text_draw_at(x, text("0"), COLOR_BLACK, y, 0);
}

// ---- Financial ---------------------------------------------------------------------------------

// args: a title message (0 none) in blue on line 1, then the messages shown "= 0" on lines 2..,
// ended by 0; the rows below are cleared.
int32_t fin_zero_lines(const MsgCall& call, const MsgArgs& args) {
    if (args[0] != 0) (void)text_print_msg_field(args[0], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    int32_t line = 2;
    // The list ends at the first 0 or at the end of the array, so a completely filled argument
    // list needs no terminator.
    for (size_t i = 1; i < args.size() && args[i] != 0; ++i) {
        // MSG_SELF lets one MSG_EACH row serve several numbers: row 1205..1206 shows title 299
        // and, under it, whichever of the two is being viewed.
        equals_zero(args[i] == MSG_SELF ? call.n : args[i], line++);
    }
    (void)msgw_call_app_with(call, MSGAPP_FIN_CLEAR_ROWS, line);
    // By now line has moved past the last value, so it names the first row to clear. One value
    // leaves it at 3, three values leave it at 5.
    return done_with_key();
}

// The same under a title bar of the application (MsgFinTitle in args[0]).
int32_t fin_titled_zero_lines(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, args[0]);
    int32_t line = 2;
    // Unlike fin_zero_lines, this loop does not translate MSG_SELF, so rows using this handler
    // must list real message numbers.
    for (size_t i = 1; i < args.size() && args[i] != 0; ++i) equals_zero(args[i], line++);
    if (args[0] == MSGFIN_TITLE_DEPRECIATION && call.first == 1242) {
        (void)text_print_msg_field(1245, TEXT_COLUMNS, line, 1, COLOR_BLACK);
    }
    // The rows below the last line are not cleared here, in contrast to fin_zero_lines.
    return done_with_key();
}

// The Days Calculation screen with its dates moved: day words raised by args[0] and args[1].
int32_t days_moved(const MsgCall& call, const MsgArgs& args) {
    (void)fin_mem_init();
    // The stored item is set aside before it is changed. fin_mem_init has to run first, so that an
    // item missing until now exists when it is kept.
    const MsgKeptItem kept = msgview_keep(FOLDER_FINANCE, FIN_MEM_NAME, "msgvfin");
    FinMem record{};
    // Zero means the record was read. On a failed read nothing is written, and the screen is drawn
    // from the item as it stands.
    if (fin_mem_read(record) == 0) {
        // The sum is computed as a 32-bit integer and narrowed back to the 16-bit field. The rows
        // pass offsets 4 and 5, then 6 and 7, 8 and 9, 10 and 11, so the eight values run through
        // every remainder modulo 7.
        record.d1_day = static_cast<int16_t>(record.d1_day + args[0]);
        record.d2_day = static_cast<int16_t>(record.d2_day + args[1]);
        (void)fin_mem_write(record);
    }
    (void)msgw_call_app_with(call, MSGAPP_FIN_MEM_SCREEN, MSGFIN_DAYS_RESULT, 0);
    // The changed record is needed only while the screen is drawn. It is put back before the key
    // wait, so the user's working values are not left altered while the screen stands.
    msgview_put_back(kept);
    return done_with_key();
}

// Two dates of 1 January 1997 behind their labels under the Days Calculation title.
int32_t days_plus_minus(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, MSGFIN_TITLE_DAYS);
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t message = i == 0 ? 1235 : 1234;
        // The x returned here is where the label ended; it travels as the last date argument so
        // that the date starts behind the label.
        const int32_t x = text_draw_msg(-1, message, 0, kLine * (i + 1), 0, COLOR_BLACK);
        // Argument order is line, year, two ones for 1 January, then the x to start at.
        const int32_t date[MSGAPP_ARGS] = {i + 2, kYear, 1, 1, x};
        (void)msgw_call_app(call, MSGAPP_FIN_DRAW_DATE, date);
    }
    return done_with_key();
}

int32_t date_line(const MsgCall& call, const MsgArgs&) {
    const int32_t x = text_draw_msg(-1, call.n, 0, kLine, 0, COLOR_BLACK);
    // The leading 2 is the 1-based line that matches the label's pixel y of kLine; change both
    // together.
    const int32_t date[MSGAPP_ARGS] = {2, kYear, 1, 1, x};
    (void)msgw_call_app(call, MSGAPP_FIN_DRAW_DATE, date);
    return done_with_key();
}

// Readout lines of the financial graphs with zero values: {message, y} pairs, MSG_SELF the
// number shown.
int32_t fin_readouts(const MsgCall& call, const MsgArgs& args) {
    // Steps through pairs; the i + 1 bound keeps the y of a pair inside the array, and a message
    // of 0 ends the list early.
    for (size_t i = 0; i + 1 < args.size() && args[i] != 0; i += 2) {
        // Row 1257..1260 relies on this: 1255 stays at y 114 for all four, and the number being
        // viewed goes to y 139.
        const int32_t message = args[i] == MSG_SELF ? call.n : args[i];
        (void)msgw_call_app_with(call, MSGAPP_FIN_GRAPH_READOUT, message, args[i + 1]);
    }
    return done_with_key();
}

int32_t bond_values(const MsgCall& call, const MsgArgs&) {
    for (int32_t i = 0; i < 3; ++i) {
        (void)msgw_call_app_with(call, MSGAPP_FIN_DRAW_VAR_LINE, 1267 + i, i + 2);
    }
    (void)msgw_call_app_with(call, MSGAPP_FIN_CLEAR_ROWS, 5);
    return done_with_key();
}

int32_t bond_yield(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, MSGFIN_TITLE_BOND);
    (void)msgw_call_app_with(call, MSGAPP_FIN_DRAW_VAR_LINE, 1270, 2);
    (void)msgw_call_app_with(call, MSGAPP_FIN_CLEAR_ROWS, 3);
    return done_with_key();
}

// The bond memo: the picture, the title and the five quantities in the colours of the picture.
int32_t bond_memo(const MsgCall& call, const MsgArgs&) {
    // Paired by index with messages 1271 to 1275, so the order of the colours must follow the
    // order of the message numbers.
    constexpr int kColours[5] = {COLOR_RED, COLOR_GREEN, COLOR_CYAN, COLOR_YELLOW, COLOR_MAGENTA};
    (void)msgw_call_app_with(call, MSGAPP_FIN_DRAW_ICON);
    (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, MSGFIN_TITLE_BOND);
    // The picture and title are already drawn, so these lines land on top of them. The label's y
    // of kLine * (i + 1) is text line i + 2, the line used for "=" and "0".
    for (int32_t i = 0; i < 5; ++i) {
        (void)text_draw_msg(-1, 1271 + i, 0, kLine * (i + 1), 0, kColours[i]);
        msgw_text_at(4, i + 2, "=");
        msgw_text_at(5, i + 2, "0");
    }
    return done_with_key();
}

// ---- The Solver and the result titles ----------------------------------------------------------

void right_to_column(int32_t message, int32_t column, int32_t line) {
    // The print call is given the column after the one the text should end in, so callers can name
    // the last column itself. solver_result depends on it: its labels end at column 5 and its
    // values start at column 6.
    text_print_msg_right(message, column + 1, line, 0);
}

// Shows each of the two bound messages twice under the equation label, as the lower and upper pair
// of lines would appear.
int32_t solver_bounds(const MsgCall&, const MsgArgs&) {
    (void)text_print_msg_field(1282, TEXT_COLUMNS, 1, 1, COLOR_BLACK);
    for (int32_t line = 2; line <= 5; ++line) right_to_column(line <= 3 ? 1280 : 1281, 8, line);
    return done_with_key();
}

// The Solver's result: the equation, X = 0, the two sides, then the equation's title alone.
int32_t solver_result(const MsgCall&, const MsgArgs&) {
    // Whitens the first seven text lines only; the - 1 makes the bottom edge inclusive.
    disp_fill_content_clipped(0, 0, kRight, 7 * kLine - 1, COLOR_WHITE);
    // The sample equation "AX+1" starts at the x where this label ended.
    const int32_t x = text_draw_msg(-1, 1282, 0, 0, 0, COLOR_BLACK);
    (void)text_draw_at(x, text("AX+1"), COLOR_BLACK, 0, 0);
    msgw_text_at(1, 2, "  X=0");
    for (int32_t i = 0; i < 2; ++i) {
        right_to_column(1283 + i, 5, i + 3);
        msgw_text_at(6, i + 3, "0");
    }
    // The second screen waits for this key and a full wipe; without the wipe the blue title would
    // be drawn over the result.
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    (void)text_draw_msg(-1, 1282, 0, 1, 0, COLOR_BLUE);
    return done_with_key();
}

// Right-aligns by measuring: the text is fetched first, and its width in the normal font is taken
// from the right edge. A text 100 pixels wide would start at x 277.
int32_t right_aligned_top(const MsgCall& call, const MsgArgs&) {
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    (void)text_draw_msg(-1, call.n, kRight - text_width_normal(record.text), 1, 0, COLOR_BLACK);
    return done_with_key();
}

// The backlight duration's value on line 3 behind eleven blanks.
int32_t backlight_value(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field(748, TEXT_COLUMNS, 2, 1, COLOR_BLACK);
    // Clears columns 1 to 11 so that the value message can start at column 12 on a blank line.
    msgw_text_at(1, 3, "           ");
    (void)text_print_msg_field(call.n, TEXT_COLUMNS, 3, 12, COLOR_BLACK);
    return done_with_key();
}

// ---- Spreadsheet dialogs -----------------------------------------------------------------------

int32_t go_to_cell(const MsgCall&, const MsgArgs&) {
    // The open and print calls must agree on the popup size, so both take it from here.
    constexpr int32_t kSize = 3;
    // Opening can fail. The text is drawn either way, but the result is remembered so that the
    // close below is made only for a popup that was opened.
    const bool opened = popup_open(kSize) != 0;
    (void)popup_print_msg(630, kSize, 2, 1);
    // Fetched only to measure it: the label is drawn so that it ends at pixel 13 *
    // TEXT_CELL_WIDTH.
    MessageText cell{};
    (void)msg_get_text(1315, &cell);
    (void)text_draw_msg(-1, 1315, TEXT_CELL_WIDTH * 13 - text_width_normal(cell.text), 96, 0,
                        COLOR_BLACK);
    // The key is awaited while the popup is still up, which is why this handler does not end
    // through done_with_key.
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// A label with a colon at column 11 and a text behind it from column 12 on a line.
void label_colon_text(int32_t label, int32_t line, const char* value, bool highlight) {
    (void)text_print_msg_field_hl(label, 10, line, 1, COLOR_BLACK, 0);
    // The label field stops at column 10, so a long label cannot run into the colon.
    msgw_text_at(11, line, ":");
    msgw_text_at(12, line, value);
    // Inverting has to come last, because it flips the pixels already drawn; text printed
    // afterwards would not be part of the highlight.
    if (highlight) {
        const DispArea area{0, kLine * (line - 1), kRight, kLine * line - 1};
        disp_invert_rect(&area);
    }
}

int32_t cell_line(const MsgCall& call, const MsgArgs&) {
    label_colon_text(call.n, 2, "A1", false);
    return done_with_key();
}

// A store or recall form: its title, the cell range and the target, highlighted.
int32_t store_form(const MsgCall&, const MsgArgs& args) {
    (void)text_print_msg_field(args[0], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    // args[3] picks the target text: 1 gives "1", 2 gives "A" and 3 gives "A1:A1".
    constexpr const char* kTargets[4] = {"", "1", "A", "A1:A1"};
    // The fill form asks for something other than a range on this line, so label 1329 gets an
    // empty value while the others get "A1:A1".
    label_colon_text(args[1], 2, args[1] == 1329 ? "" : "A1:A1", false);
    // The mask keeps the index within the four entries whatever a row passes.
    label_colon_text(args[2], 3, kTargets[args[3] & 3], true);
    return done_with_key();
}

// 1326: the fill form, then the store into a list with its axes list.
int32_t fill_then_list(const MsgCall&, const MsgArgs&) {
    (void)text_print_msg_field(633, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    // This first screen is the one that store_form draws for row 1329, written out here because a
    // second screen follows it.
    label_colon_text(1329, 2, "", false);
    label_colon_text(1323, 3, "A1:A1", true);
    // Key, then wipe: the list form below starts from a white screen.
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    (void)text_print_msg_field(636, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    // The label's end position is where the sample list name "X" is drawn.
    const int32_t x = text_draw_msg(-1, 1620, 0, kLine, 0, COLOR_BLACK);
    (void)text_draw_at(x, text("X"), COLOR_BLACK, kLine, 0);
    const int32_t y = kLine * 2;
    const int32_t end = text_draw_msg(-1, 1326, 0, y, 0, COLOR_BLACK);
    (void)text_draw_at(end, text(":1"), COLOR_BLACK, y, 0);
    const DispArea area{0, y, kRight, y + kLine - 1};
    disp_invert_rect(&area);
    return done_with_key();
}

// ---- STAT forms and results -----------------------------------------------------------------

int32_t form(const MsgCall& call, const MsgArgs&) {
    // The form is chosen by message number, so one handler serves many rows. No key wait is added
    // here.
    msgchk_stat_form(call.n, *call.apps);
    return 1;
}

// Some messages appear both in a result and in an input form. The result comes first, and the wipe
// keeps its lines from showing through the form.
int32_t result_and_form(const MsgCall& call, const MsgArgs&) {
    msgchk_stat_result(call.n, *call.apps);
    disp_vram_fill(0, RGB565_WHITE);
    msgchk_stat_form(call.n, *call.apps);
    return 1;
}

// Hands over the whole group from call.first to call.last rather than one number, and returns the
// callee's value instead of a fixed 1.
int32_t form_run(const MsgCall& call, const MsgArgs&) {
    return msgchk_stat_form_run(call.first, call.last, *call.apps);
}

// Shows the result screen belonging to another number: row 1403 passes 1386.
int32_t result_of(const MsgCall& call, const MsgArgs& args) {
    msgchk_stat_result(args[0], *call.apps);
    return 1;
}

// The form of 1358 and the settings of the statistical calculation under it.
int32_t form_and_calc_settings(const MsgCall& call, const MsgArgs&) {
    msgchk_stat_form(call.n, *call.apps);
    // Only these three list numbers are set; the remaining fields keep their initial values. The
    // record is local, so the stored settings are not involved.
    StatCalcRecord lists{};
    lists.x1 = 1;
    lists.x2 = 1;
    lists.y2 = 2;
    (void)sgraph_calc_settings_draw(nullptr, &lists, 1);
    return done_with_key();
}

// Form lines: {label, value, relation: 0 none, '>' greater} on lines 1.. (MSG_SELF the number).
int32_t form_lines(const MsgCall& call, const MsgArgs& args) {
    int32_t line = 1;
    for (size_t i = 0; i + 2 < args.size() && args[i] != 0; i += 3) {
        // MSG_SELF is honoured in the value position only; the label must be given as a real
        // message number.
        const int32_t value = args[i + 1] == MSG_SELF ? call.n : args[i + 1];
        (void)msgw_call_app_with(call, MSGAPP_STAT_FORM_LINE, args[i], value, args[i + 2], line++);
    }
    return done_with_key();
}

// A form line, a key, then the form of a message.
int32_t form_line_then_form(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_STAT_FORM_LINE, args[0], call.n, '>', 1);
    // The single line is shown by itself first, then wiped before the full form of the label's
    // message is drawn.
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    msgchk_stat_form(args[0], *call.apps);
    return 1;
}

// Shows the number as a value of setting 1525 twice: first over the form of 1379, then alone on a
// white screen.
int32_t form_then_setting(const MsgCall& call, const MsgArgs&) {
    msgchk_stat_form(1379, *call.apps);
    sgraph_setting_line_draw(1525, call.n, 1, 13, 0);
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    sgraph_setting_line_draw(1525, call.n, 1, 13, 0);
    return done_with_key();
}

// The analysis-of-variance tables with every value an error value, under their lines.
int32_t anova_errors(const MsgCall& call, const MsgArgs& args) {
    // A nonzero argument selects the larger table, with longer vertical lines and the ANOVA2
    // drawing call.
    const bool two = args[0] != 0;
    disp_line_solid(0, 48, 372, 48, COLOR_BLACK);
    const int32_t bottom = two ? 165 : 93;
    const int32_t step = 84;
    // With step 84 the lines fall at x 36, 120, 204, 288 and 372, which encloses four equal
    // columns. The last one is drawn because the limit is inclusive, and it meets the right end of
    // the horizontal line.
    for (int32_t x = 36; x <= 372; x += step) disp_line_solid(x, 24, x, bottom, COLOR_BLACK);
    (void)msgw_call_app_with(call, two ? MSGAPP_STAT_ANOVA2_TABLE : MSGAPP_STAT_ANOVA_TABLE);
    return done_with_key();
}

// Draws both messages of the group in the font drawing call, at pixel heights 24 apart instead of
// on text lines.
int32_t two_font_lines(const MsgCall&, const MsgArgs&) {
    (void)text_draw_msg_font(1410, 0, 30, COLOR_BLACK);
    (void)text_draw_msg_font(1411, 0, 54, COLOR_BLACK);
    return done_with_key();
}

// The row's argument goes straight through with the number: 1229 passes 3 and 1416 passes 2.
int32_t show_one_popup(const MsgCall& call, const MsgArgs& args) {
    msgchk_show_one(call.n, args[0]);
    return 1;
}

// Readouts of the statistical graphs in the small font with halo, each followed by "0":
// {message, x, y} triples (MSG_SELF the number).
int32_t readouts(const MsgCall& call, const MsgArgs& args) {
    // Rows may mix fixed messages with the viewed one. Row 1420..1422 puts 1419 at y 174 and the
    // number itself at y 150, both from x 0.
    for (size_t i = 0; i + 2 < args.size() && args[i] != 0; i += 3) {
        const int32_t message = args[i] == MSG_SELF ? call.n : args[i];
        // The end x of the label is kept, so the "0" follows it at the same height.
        const int32_t x =
            text_draw_msg_font_flags(message, args[i + 1], args[i + 2], kReadoutFont, COLOR_BLACK);
        // The value is drawn through a message record built on the spot; the zeroed rest of the
        // record ends the text after one character.
        MessageText zero{};
        zero.text[0] = '0';
        (void)text_draw_msg_record_font_b(&zero, x, args[i + 2], -1, kReadoutFont, COLOR_BLACK);
    }
    return done_with_key();
}

// The trace value line of the statistical graphs with zero values: "X=" at the left, "f=" at 192.
constexpr MsgArgs kTraceValueLine = {1418, 0, kReadoutLower, 1428, 192, kReadoutLower};

// 1426: "ERROR" right-aligned to x 124, then a result line and a trace readout.
int32_t error_readouts(const MsgCall& call, const MsgArgs&) {
    // The text is fetched so that its width in the small font can be measured; its start is 124
    // minus that width, which puts its right edge at x 124.
    MessageText error{};
    (void)msg_get_text(call.n, &error);
    (void)text_draw_msg_record_mini(&error, 124 - text_width_mini(error.text), 28, COLOR_BLACK);
    // Three screens follow one another here: a key and a wipe separate them, and the last key is
    // awaited inside readouts.
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    // The position is passed by address, so it needs variables, not constants.
    int32_t x = 0;
    int32_t y = 0;
    (void)text_draw_mini(&x, &y, text("A=0  M=0"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    msgw_key();
    disp_vram_fill(0, RGB565_WHITE);
    // The shared trace line contains no MSG_SELF, so the screen looks the same whichever number
    // the call carries.
    return readouts(call, kTraceValueLine);
}

int32_t factor_zero(const MsgCall& call, const MsgArgs&) {
    equals_zero(call.n, 1);
    return done_with_key();
}

int32_t message_number(const MsgCall& call, const MsgArgs&) {
    sgraph_draw_message_number(call.n, 1, COLOR_BLACK);
    return done_with_key();
}

// Shows the message in two ways, first as a text line and then in the small halo font.
int32_t message_number_then_halo(const MsgCall& call, const MsgArgs& args) {
    sgraph_draw_message_number(call.n, 1, COLOR_BLACK);
    msgw_key();
    // Row 1467 passes 0 and keeps the first text on the screen above the halo line; row 1566
    // passes 1 and gets the halo line alone.
    if (args[0] != 0) disp_vram_fill(0, RGB565_WHITE);
    (void)text_draw_msg_font_flags(call.n, 0, kReadoutUpper, kSmallHaloFont, COLOR_BLACK);
    return done_with_key();
}

// The one- or two-variable results with zero values: a result set of that kind, all 0, in
// place of the stored one while the page draws.
int32_t result_page(const MsgCall&, const MsgArgs& args) {
    // This kind has 14 results; the other one, 21 in the rows, has 16.
    constexpr uint8_t kOneVariable = 20;
    const int32_t kind = args[0];
    const int32_t count = kind == kOneVariable ? 14 : 16;
    // Both lists are kept under different names, so that keeping the second does not overwrite the
    // first.
    const MsgKeptItem statv0 = msgview_keep_list(ITEM_LIST_CODE_STATV, 0, "msgvst0");
    const MsgKeptItem statv1 = msgview_keep_list(ITEM_LIST_CODE_STATV, 1, "msgvst1");
    // Sized for the larger of the two kinds; only the first count entries are filled and written.
    BcdNumber zeros[16] = {};
    // Each value is set through gnum_int, so the array holds proper BCD zeros and does not depend
    // on how an all-zero byte pattern reads.
    for (int32_t i = 0; i < count; ++i) zeros[i] = gnum_int(0);
    (void)item_stat_results_write(static_cast<uint8_t>(kind), 0, 0, count, zeros);
    // Two modes: the page of the one-variable results then has its "Mod" lines and holds
    // "Mod:n" and "Mod:F" on its lines 14 and 15.
    constexpr uint8_t kModesKind = 19;
    // With a count of 2 instead of 0 the page has its mode lines, which the row for 1443..1444
    // needs when it asks for position 14.
    constexpr int32_t kModes = 2;
    if (kind == kOneVariable) {
        (void)item_stat_result_store(ITEM_STAT_MODES_LIST, kModesKind, 0, 0, kModes);
    }
    (void)text_print_msg_field(args[1], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    (void)item_list_length(ITEM_LIST_CODE_STATV, 0);
    // The rows split a long page into parts by args[2]: 1, 7 and 14 for kind 20, and 1, 7 and 13
    // for kind 21.
    sgraph_result_page_draw(kind, args[2]);
    // The page is drawn by now, so the kept lists can go back before the key wait. They return in
    // the reverse of the order they were taken.
    msgview_put_back(statv1);
    msgview_put_back(statv0);
    return done_with_key();
}

int32_t residual_error(const MsgCall&, const MsgArgs&) {
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t line = i + 2;
        (void)text_print_msg_field(i == 0 ? 1462 : 1463, TEXT_COLUMNS, line, i == 0 ? 4 : 3,
                                   COLOR_BLACK);
        // The value message 1461 starts in the next column, 7, and its field ends one column
        // early.
        msgw_text_at(6, line, "=");
        (void)text_print_msg_field(1461, TEXT_COLUMNS - 1, line, 7, COLOR_BLACK);
        // That last column is left out of the field above and is handled here.
        msgw_marker_blank(TEXT_COLUMNS, line);
    }
    return done_with_key();
}

int32_t regression_results(const MsgCall&, const MsgArgs&) {
    (void)text_print_msg_field(2116, TEXT_COLUMNS, 1, 1, COLOR_BLACK);
    for (int32_t i = 0; i < 3; ++i) {
        equals_zero(1464 + i, i + 2);
    }
    return done_with_key();
}

// The box-plot readout line k (minX, Q1, Med, Q3, maxX, X) with a zero value.
int32_t box_readout(const MsgCall& call, const MsgArgs&) {
    // One MSG_EACH row covers 1469 to 1474, so the viewed number fills the message position and
    // the height stays the same for all six.
    const MsgArgs line = {MSG_SELF, 0, kReadoutLower};
    return readouts(call, line);
}

int32_t statgraph_draw(const MsgCall&, const MsgArgs&) {
    // Shows two graphs so that both states appear: number 1 with message 1480 and number 2 with
    // 1481.
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t line = i + 1;
        // A fresh record each pass; appending to the previous one would leave the digit 1 in front
        // of the 2.
        MessageText name{};
        (void)msg_get_text(1478, &name);
        (void)msg_append_number(i + 1, &name);
        (void)text_print_msg_record(&name, 1, line, COLOR_BLACK);
        // Returns the x behind the separator message, where the state message starts. The y of
        // kLine * i is the same row as text line i + 1.
        const int32_t x = text_print_msg(line, COLOR_BLACK, 13, 1479);
        (void)text_draw_msg(-1, i == 0 ? 1480 : 1481, x, kLine * i, 0, COLOR_BLACK);
    }
    return done_with_key();
}

// A StatGraph setting line: args {label (MSG_SELF), value message or 0, value text kind (0 the
// message, 1 "1", 2 the cell range, 3 the mark, 4 an empty value), colour column, line, hl}.
int32_t setting(const MsgCall& call, const MsgArgs& args) {
    const int32_t label = args[0] == MSG_SELF ? call.n : args[0];
    const int32_t line = args[4] == 0 ? 1 : args[4];
    static constexpr char kMark[] = "\xe5\xa6";
    // Only kind 0 reads args[1], as a message number; the other kinds draw fixed texts, which is
    // why their rows give 0 there.
    switch (args[2]) {
        case 0:
            sgraph_setting_line_draw(label, args[1], line, args[3], args[5]);
            break;
        case 1:
            sgraph_setting_value_draw(label, "1", line, args[3], args[5]);
            break;
        case 2:
            sgraph_setting_value_draw(label, kRange, line, args[3], args[5]);
            break;
        case 3:
            sgraph_setting_value_draw(label, kMark, line, args[3], args[5]);
            break;
        default:
            sgraph_setting_value_draw(label, "", line, args[3], args[5]);
            break;
    }
    // This number waits through key_wait_opt3 instead of msgw_key, and returns at once so that no
    // second key is asked for.
    if (call.n == 1510) {
        KeyCode key = 0;
        (void)key_wait_opt3(&key, 0, nullptr, 0);
        return 1;
    }
    return done_with_key();
}

// A pair of setting lines: label l1 at column 13 on line 1 and l2 at column 11 on line 2.
int32_t setting_pair(const MsgCall& call, const MsgArgs& args) {
    // Both lines show the same value. For 1496 the pair is label 1494 over label 1493, each with
    // 1496 as its value.
    const int32_t value = args[2] == MSG_SELF ? call.n : args[2];
    sgraph_setting_line_draw(args[0], value, 1, 13, 0);
    sgraph_setting_line_draw(args[1], value, 2, 11, 0);
    return done_with_key();
}

int32_t range_setting(const MsgCall& call, const MsgArgs&) {
    sgraph_setting_value_draw(call.n, "", 2, 11, 0);
    label_colon_text(call.n, 3, kRange, false);
    return done_with_key();
}

int32_t setting_with_link(const MsgCall& call, const MsgArgs& args) {
    // A nonzero argument shows the label with "1" at column 13, as row 1519 does; zero shows it
    // with the cell range at column 11, as row 1518 does.
    if (args[0] != 0) {
        sgraph_setting_value_draw(call.n, "1", 1, 13, 0);
    } else {
        sgraph_setting_value_draw(call.n, kRange, 1, 11, 0);
    }
    // The second line is label 1493 in both cases, with the row's second argument as its value.
    sgraph_setting_line_draw(1493, args[1], 2, 11, 0);
    return done_with_key();
}

int32_t settings_column(const MsgCall& call, const MsgArgs& args) {
    for (int32_t n = call.first; n <= call.last; ++n) {
        sgraph_setting_value_draw(n, "1", n - call.first + 1, args[0], 0);
    }
    return done_with_key();
}

int32_t histogram_values(const MsgCall&, const MsgArgs&) {
    // One BCD zero serves as both values on both lines.
    const BcdNumber zero = gnum_int(0);
    sgraph_histogram_value_line(1, zero, zero);
    sgraph_histogram_value_line(2, zero, zero);
    return done_with_key();
}

int32_t number_popups(const MsgCall& call, const MsgArgs& args) {
    // Only rows with a nonzero sixth argument, here 1576..1577, show this popup before the setup
    // one.
    if (args[5] != 0) (void)msgw_call_app_with(call, MSGAPP_PICTPLOT_NUMBER_POPUP, call.n);
    (void)setup_number_input(args[0], args[1], call.n, args[2], args[3]);
    return 1;
}

// The answer to the question is dropped, so this handler takes no action of its own whichever way
// the user replies.
int32_t delete_confirm(const MsgCall&, const MsgArgs& args) {
    (void)linedoc_delete_confirm(args[0]);
    return 1;
}

// The CSV format screen of the current setting with the cursor on its separator (0) or decimal
// symbol (1).
int32_t csv_settings(const MsgCall&, const MsgArgs& args) {
    // The format code is read at the time of drawing, so the screen follows the current setting;
    // only the cursor position comes from the row.
    mated_csv_settings_draw(mated_csv_setting_code(), args[0]);
    return done_with_key();
}

// Returns directly, without a further key wait after the application call.
int32_t list_number(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_STAT_LIST_NUMBER, 26);
    return 1;
}

// Rows run in ascending order and their ranges join without gaps or overlaps from 1203 to 1400;
// keep this when splitting or merging one. A handler that uses call.n fits MSG_EACH, while one
// that draws a fixed set of messages fits MSG_GROUP.
constexpr MsgRow kRows1203To1400[] = {
    {1203, 1204, MSG_GROUP, msgw_fin_screen, {MSGFIN_CONVERSION, 2}},
    {1205, 1206, MSG_EACH, fin_zero_lines, {299, MSG_SELF}},
    {1207, 1209, MSG_GROUP, fin_zero_lines, {0, 1207, 1208, 1209}},
    {1210, 1212, MSG_GROUP, msgw_fin_screen, {MSGFIN_COST_MARGIN, 2}},
    {1213, 1218, MSG_GROUP, msgw_fin_screen, {MSGFIN_DAYS_RESULT, 0}},
    {1219, 1220, MSG_GROUP, days_moved, {4, 5}},
    {1221, 1222, MSG_GROUP, days_moved, {6, 7}},
    {1223, 1224, MSG_GROUP, days_moved, {8, 9}},
    {1225, 1225, MSG_EACH, days_moved, {10, 11}},
    {1226, 1227, MSG_GROUP, msgw_popup, {2, 1226, 1227}},
    {1228, 1228, MSG_EACH, msgw_app_run, {MSGAPP_FIN_INPUT_MONTH}},
    {1229, 1229, MSG_EACH, show_one_popup, {3}},
    {1230, 1230, MSG_EACH, msgw_app_run, {MSGAPP_FIN_INPUT_DAY, 1}},
    {1231, 1231, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1232, 1232, MSG_EACH, msgw_app_run, {MSGAPP_FIN_INPUT_YEAR, 1901}},
    {1233, 1233, MSG_EACH, fin_zero_lines, {0, 1233}},
    {1234, 1235, MSG_GROUP, days_plus_minus, {}},
    {1236, 1241, MSG_GROUP, msgw_fin_screen, {MSGFIN_DEPRECIATION, 0}},
    {1242, 1245, MSG_GROUP, fin_titled_zero_lines, {MSGFIN_TITLE_DEPRECIATION, 1242, 1243, 1244}},
    {1246, 1248, MSG_GROUP, fin_titled_zero_lines, {MSGFIN_TITLE_DEPRECIATION, 1246, 1247, 1248}},
    {1249, 1251, MSG_GROUP, msgw_app_draw, {MSGAPP_FIN_DEPRECIATION_LINE, 81}},
    {1252, 1252, MSG_EACH, msgw_app_draw, {MSGAPP_FIN_DEPRECIATION_LINE, 82}},
    {1253, 1253, MSG_EACH, msgw_app_draw, {MSGAPP_FIN_DEPRECIATION_LINE, 83}},
    {1254, 1254, MSG_EACH, msgw_app_draw, {MSGAPP_FIN_DEPRECIATION_LINE, 84}},
    {1255, 1256, MSG_GROUP, fin_readouts, {1255, 114, 1256, 139}},
    {1257, 1260, MSG_EACH, fin_readouts, {1255, 114, MSG_SELF, 139}},
    {1261, 1266, MSG_GROUP, msgw_fin_screen, {MSGFIN_BOND_DATE, 0}},
    {1267, 1269, MSG_GROUP, bond_values, {}},
    {1270, 1270, MSG_EACH, bond_yield, {}},
    {1271, 1275, MSG_GROUP, bond_memo, {}},
    {1276, 1276, MSG_EACH, date_line, {}},
    {1277, 1279, MSG_EACH, fin_readouts, {MSG_SELF, 129}},
    {1280, 1281, MSG_GROUP, solver_bounds, {}},
    {1282, 1284, MSG_GROUP, solver_result, {}},
    {1285, 1286, MSG_EACH, right_aligned_top, {}},
    {1287, 1288, MSG_GROUP, msgw_top_lines, {1287, 1288}},
    {1289, 1289, MSG_EACH, msgw_lines, {msg_line(1, 1289)}},
    {1290, 1290, MSG_EACH, msgw_lines, {msg_line(1, 1290, MSG_BLUE)}},
    {1291, 1291, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 2, 1200, -1}},
    {1292, 1292, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 2, 7200, -1}},
    {1293, 1294, MSG_EACH, backlight_value, {}},
    {1295, 1301, MSG_GROUP, msgw_run, {0, 3}},
    {1302, 1308, MSG_GROUP, msgw_run, {0, 3}},
    {1309, 1314, MSG_GROUP, msgw_run, {0, 3}},
    {1315, 1315, MSG_EACH, go_to_cell, {}},
    {1316, 1321, MSG_GROUP, msgw_app_run, {MSGAPP_SHEET_EXPR_COMMAND}},
    {1322, 1325, MSG_EACH, cell_line, {}},
    {1326, 1326, MSG_EACH, fill_then_list, {}},
    {1327, 1327, MSG_EACH, store_form, {637, 1323, 1327, 1}},
    {1328, 1328, MSG_EACH, store_form, {638, 1323, 1328, 2}},
    {1329, 1329, MSG_EACH, store_form, {633, 1329, 1323, 3}},
    {1330, 1331, MSG_EACH, form, {}},
    {1332, 1333, MSG_EACH, result_and_form, {}},
    {1334, 1335, MSG_EACH, form, {}},
    {1336, 1336, MSG_EACH, result_and_form, {}},
    {1337, 1339, MSG_EACH, form, {}},
    {1340, 1340, MSG_EACH, result_and_form, {}},
    {1341, 1343, MSG_EACH, form, {}},
    {1344, 1346, MSG_EACH, result_and_form, {}},
    {1347, 1347, MSG_EACH, form, {}},
    {1348, 1348, MSG_EACH, result_and_form, {}},
    {1349, 1349, MSG_EACH, form, {}},
    {1350, 1352, MSG_EACH, result_and_form, {}},
    {1353, 1357, MSG_GROUP, form_run, {}},
    {1358, 1358, MSG_EACH, form_and_calc_settings, {}},
    {1359, 1365, MSG_GROUP, form_run, {}},
    {1366, 1368, MSG_EACH, result_and_form, {}},
    {1369, 1372, MSG_GROUP, form_run, {}},
    {1373, 1376, MSG_EACH, result_and_form, {}},
    {1377, 1377, MSG_EACH, form, {}},
    {1378, 1378, MSG_EACH, result_and_form, {}},
    {1379, 1379, MSG_EACH, form, {}},
    {1380, 1380, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1381, 1385, MSG_EACH, form, {}},
    {1386, 1386, MSG_EACH, result_and_form, {}},
    {1387, 1388, MSG_EACH, form_lines, {1330, 1387, 0, 1330, 1388, 0}},
    {1389, 1390, MSG_EACH, form_lines, {1339, 1389, 0, 1339, 1390, 0}},
    {1391, 1393, MSG_EACH, form_lines, {1381, MSG_SELF, 0}},
    {1394, 1394, MSG_EACH, form_lines, {1369, 1394, 0}},
    {1395, 1395, MSG_EACH, form_lines, {1348, MSG_SELF, '>'}},
    {1396, 1396, MSG_EACH, form_lines, {1375, MSG_SELF, '>'}},
    {1397, 1397, MSG_EACH, form_line_then_form, {1376}},
    {1398, 1398, MSG_EACH, form_line_then_form, {1373}},
    {1399, 1399, MSG_EACH, form_lines, {1374, MSG_SELF, '>'}},
    {1400, 1400, MSG_EACH, form_then_setting, {}},
};

// One StatGraph setting line of the number: value message, kind, column, line, highlight.
constexpr MsgRow set1(int16_t n, int32_t value, int32_t kind, int32_t column, int32_t line = 1,
                      int32_t hl = 0) {
    // The order here must match what setting reads: label, value, kind, column, line, highlight.
    // MSG_SELF makes the row's own number the label.
    return {n, n, MSG_EACH, setting, {MSG_SELF, value, kind, column, line, hl}};
}
// The same line for a pair of numbers, the first at column 11 and the second at 13 (or the
// other way round).
constexpr MsgRow set_at(int16_t n, int32_t value, int32_t column, int32_t kind = 0) {
    // The column comes before the kind in this function but after it in set1, so the two calls are
    // not interchangeable: set_at(1483, 2199, 11) means value 2199 of kind 0 at column 11.
    return set1(n, value, kind, column);
}
constexpr MsgRow pair(int16_t first, int16_t last, int32_t l1, int32_t l2, int32_t value) {
    return {first, last, MSG_EACH, setting_pair, {l1, l2, value}};
}

// As in the first table, the ranges follow on from one another without gaps, from 1401 to 1592.
// Labels often come as neighbours that differ only in column, 11 or 13, and the order within such
// a pair varies, so check each number before copying a row.
constexpr MsgRow kRows1401To1592[] = {
    {1401, 1401, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1402, 1402, MSG_EACH, form_lines, {1336, 1402, '>'}},
    {1403, 1403, MSG_EACH, result_of, {1386}},
    {1404, 1409, MSG_GROUP, anova_errors, {0}},
    {1410, 1411, MSG_GROUP, two_font_lines, {}},
    {1412, 1415, MSG_GROUP, anova_errors, {1}},
    {1416, 1416, MSG_EACH, show_one_popup, {2}},
    {1417, 1417, MSG_EACH, msgw_app_run, {MSGAPP_STAT_MAT_NAME}},
    {1418, 1418, MSG_EACH, readouts, kTraceValueLine},
    {1419, 1419, MSG_EACH, readouts, {1418, 0, kReadoutLower, 1419, 192, kReadoutLower}},
    {1420, 1422, MSG_EACH, readouts, {1419, 0, kReadoutLower, MSG_SELF, 0, kReadoutUpper}},
    {1423,
     1423,
     MSG_EACH,
     readouts,
     {1419, 0, kReadoutLower, 1420, 0, kReadoutUpper, 1423, 192, kReadoutUpper}},
    {1424,
     1425,
     MSG_GROUP,
     readouts,
     {1419, 0, kReadoutLower, 1422, 0, kReadoutUpper, 1425, 192, kReadoutUpper}},
    {1426, 1426, MSG_EACH, error_readouts, {}},
    {1427, 1427, MSG_EACH, factor_zero, {}},
    {1428, 1428, MSG_EACH, readouts, kTraceValueLine},
    {1429, 1429, MSG_EACH, message_number, {}},
    {1430, 1435, MSG_GROUP, result_page, {20, 225, 1}},
    {1436, 1442, MSG_GROUP, result_page, {20, 225, 7}},
    {1443, 1444, MSG_GROUP, result_page, {20, 225, 14}},
    {1445, 1450, MSG_GROUP, result_page, {21, 226, 1}},
    {1451, 1456, MSG_GROUP, result_page, {21, 226, 7}},
    {1457, 1460, MSG_GROUP, result_page, {21, 226, 13}},
    {1461, 1463, MSG_GROUP, residual_error, {}},
    {1464, 1466, MSG_GROUP, regression_results, {}},
    {1467, 1467, MSG_EACH, message_number_then_halo, {0}},
    {1468, 1468, MSG_EACH, message_number, {}},
    {1469, 1474, MSG_EACH, box_readout, {}},
    {1475, 1476, MSG_GROUP, msgw_popup, {2, 1475, 1476}},
    {1477, 1477, MSG_EACH, msgw_popup, {4, kMsgSelect, 211, 212, kMsgListNo}},
    {1478, 1481, MSG_GROUP, statgraph_draw, {}},
    {1482, 1482, MSG_EACH, msgw_lines, {msg_line(1, 1482)}},
    set_at(1483, 2199, 11),
    set_at(1484, 2199, 13),
    {1485, 1485, MSG_EACH, range_setting, {}},
    set1(1486, 0, 1, 13, 2),
    set1(1487, 0, 3, 11, 2, 1),
    set1(1488, 0, 3, 13, 2, 1),
    set1(1489, 0, 2, 11, 1, 1),
    set1(1490, 0, 1, 13),
    set1(1491, 0, 1, 11),
    set1(1492, 0, 1, 13),
    set_at(1493, 1480, 11),
    set_at(1494, 1480, 13),
    pair(1495, 1497, 1494, 1493, MSG_SELF),
    set_at(1498, 1481, 11),
    set_at(1499, 1481, 13),
    set_at(1500, 1502, 11),
    set_at(1501, 1502, 13),
    pair(1502, 1502, 1505, 1504, 1502),
    pair(1503, 1503, 1501, 1500, MSG_SELF),
    set_at(1504, 1502, 11),
    set_at(1505, 1502, 13),
    pair(1506, 1506, 1501, 1500, MSG_SELF),
    set_at(1507, 2161, 11),
    set_at(1508, 2161, 13),
    set_at(1509, 1502, 11),
    set_at(1510, 1502, 13),
    pair(1511, 1511, 1494, 1493, MSG_SELF),
    set_at(1512, 2161, 11),
    set_at(1513, 2161, 13),
    pair(1514, 1514, 1514, 1514, 2161),
    pair(1515, 1515, 1515, 1515, 1480),
    set_at(1516, 2004, 11),
    set_at(1517, 2004, 13),
    {1518, 1518, MSG_EACH, setting_with_link, {0, 1518}},
    {1519, 1519, MSG_EACH, setting_with_link, {1, 1493}},
    set1(1520, 0, 2, 11),
    set_at(1521, 1523, 13),
    set_at(1522, 1523, 11),
    pair(1523, 1524, 1521, 1522, MSG_SELF),
    set_at(1525, 1400, 13),
    set1(1526, 0, 2, 11, 1, 1),
    set_at(1527, 1502, 13),
    set_at(1528, 1502, 11),
    set_at(1529, 2184, 13),
    set_at(1530, 2184, 11),
    set_at(1531, 1400, 13),
    set1(1532, 0, 2, 11),
    set_at(1533, 1400, 13),
    set1(1534, 0, 2, 11),
    set_at(1535, 1400, 13),
    set1(1536, 0, 2, 11),
    set_at(1537, 1539, 13),
    set_at(1538, 1539, 11),
    pair(1539, 1540, 1537, 1538, MSG_SELF),
    set_at(1541, 1502, 13),
    set_at(1542, 1502, 11),
    set_at(1543, 1502, 13),
    set_at(1544, 1502, 11),
    set_at(1545, 1502, 13),
    set_at(1546, 1502, 11),
    set_at(1547, 1502, 13),
    set_at(1548, 1502, 11),
    set_at(1549, 1502, 13),
    set_at(1550, 1502, 11),
    set_at(1551, 1502, 13),
    set_at(1552, 1502, 11),
    {1553, 1553, MSG_EACH, list_number, {}},
    {1554, 1558, MSG_GROUP, settings_column, {13}},
    {1559, 1563, MSG_GROUP, settings_column, {11}},
    {1564, 1565, MSG_GROUP, histogram_values, {}},
    {1566, 1566, MSG_EACH, message_number_then_halo, {1}},
    {1567, 1569, MSG_EACH, msgw_error_box3, {57}},
    {1570, 1572, MSG_GROUP, msgw_popup, {3, 1570, 1571, 1572}},
    {1573, 1575, MSG_EACH, msgw_error_box3, {55}},
    {1576, 1577, MSG_EACH, number_popups, {438, 439, 0, 9, 0, 1}},
    {1578, 1578, MSG_EACH, msgw_popup, {3, 1578}},
    {1579, 1579, MSG_EACH, number_popups, {440, 441, 1, 26, 0, 0}},
    {1580, 1580, MSG_EACH, number_popups, {442, 443, 1, 6, 0, 0}},
    {1581, 1581, MSG_EACH, number_popups, {440, 441, 1, 6, 0, 0}},
    {1582, 1582, MSG_EACH, delete_confirm, {LINEDOC_DELETE_PICTURE}},
    {1583, 1583, MSG_EACH, delete_confirm, {LINEDOC_DELETE_MEMO}},
    {1584, 1586, MSG_GROUP, csv_settings, {0}},
    {1587, 1589, MSG_EACH, csv_settings, {1}},
    {1590, 1592, MSG_EACH, msgw_error_box3, {60}},
};

}  // namespace

// The item is made on every call, before the row is looked up, hence also for the numbers in this
// range that are not financial.
int32_t msgchk_paint_msgs_1203_1400(int32_t n, int32_t previous, const MsgViewApps& apps) {
    // The Financial rows read the working values: the item is made when it is missing.
    (void)fin_mem_init();
    // The row count is taken from the table itself, so adding a row needs no other change here.
    return msgchk_paint_rows(kRows1203To1400, std::size(kRows1203To1400), n, previous, apps);
}

// Its table has no Financial rows, so the working values are not prepared here. A row that reads
// them would need fin_mem_init first, as in the function above.
int32_t msgchk_paint_msgs_1401_1592(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows1401To1592, std::size(kRows1401To1592), n, previous, apps);
}
