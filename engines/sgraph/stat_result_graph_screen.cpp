// The screen over a drawn result graph: its readouts, Y-CAL, the walk over the ANOVA cell means
// and the View Window, SETUP and FORMAT commands (see stat_result_graph_internal.h).
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/stat_ap.h"
#include "engines/sgraph/stat_result_graph.h"
#include "engines/sgraph/stat_result_graph_internal.h"
#include "number/calc_value.h"
#include "statlib/stat_lists.h"
#include "statlib/stest_anova.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/result_keys.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kScreenKeyMask = 0xC6;
// Number of menu slots that ScreenGuard keeps, passed on as the range 0 to 19. The screen itself
// registers menus only in slots 0 and 1.
constexpr int32_t kSaved = 20;
constexpr int16_t kShiftFamily = 6;
constexpr int16_t kOptnFamily = 23;
constexpr int16_t kOptnFamilyBackground = 25;
constexpr int16_t kOptnFamilyBackgroundFull = 27;
// Private to this screen: pointer_keys answers it when a character key arrives during Y-CAL, and
// ycal turns it into the first character of the next x. Its value must stay apart from the
// STAT_GRAPH_ outcomes, because both travel through the same int.
constexpr int kOutcomeCharKey = -12;
constexpr uint32_t kNoWhite = 0xC080;
constexpr int32_t kLowerRow = GRAPH_READOUT_LOWER_ROW;
constexpr int32_t kUpperRow = GRAPH_READOUT_UPPER_ROW;
constexpr int32_t kRightX = GRAPH_READOUT_RIGHT_X;

// Commands of the readout keys.
enum ReadoutCommand : int32_t { CMD_Z = 1, CMD_T = 2, CMD_CHI = 3, CMD_F = 4, CMD_P = 5 };

// The command number comes back from the key wait as the key code, so the small CMD_ values and
// the KEY_ codes share one switch in the key loops.
constexpr FkeyMenuItem cmd(int16_t label, int32_t command) {
    return {label, FKEY_KIND_CONTROL, command};
}
constexpr FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}

constexpr int16_t kLabelZ = 907;
constexpr int16_t kLabelP = 897;
constexpr int16_t kLabelT = 901;
constexpr int16_t kLabelChi = 821;
constexpr int16_t kLabelF = 822;
constexpr int16_t kLabelTrace = 558;
constexpr int16_t kLabelVWin = 560;
constexpr int16_t kLabelGSolve = 562;
constexpr int16_t kLabelGraphText = 563;
constexpr int16_t kLabelYcal = 288;

// Each test menu offers its statistic and P. The statistic's command also selects the name and the
// variable letter in readout_bound, so the pairing here decides what is shown.
constexpr FkeyMenu kMenuZ = {
    {cmd(kLabelZ, CMD_Z), cmd(kLabelP, CMD_P), none(), none(), none(), none()}};
constexpr FkeyMenu kMenuT = {
    {cmd(kLabelT, CMD_T), cmd(kLabelP, CMD_P), none(), none(), none(), none()}};
constexpr FkeyMenu kMenuChi = {
    {cmd(kLabelChi, CMD_CHI), cmd(kLabelP, CMD_P), none(), none(), none(), none()}};
constexpr FkeyMenu kMenuF = {
    {cmd(kLabelF, CMD_F), cmd(kLabelP, CMD_P), none(), none(), none(), none()}};
// The graph commands of the ANOVA, P.D and C.D graphs.
constexpr FkeyMenu kMenuAnova = {{cmd(kLabelTrace, KEY_CMD_TRACE), none(),
                                  cmd(kLabelVWin, KEY_CTRL_VWINDOW), none(), none(),
                                  cmd(kLabelGraphText, KEY_CTRL_GRAPH_TABLE)}};
// The G-Solve item opens menu 1, so its number must match the slot in which ScreenGuard registers
// kMenuPdSolve.
constexpr FkeyMenu kMenuPd = {{none(), none(), cmd(kLabelVWin, KEY_CTRL_VWINDOW), none(),
                               open(kLabelGSolve, 1), cmd(kLabelGraphText, KEY_CTRL_GRAPH_TABLE)}};
constexpr FkeyMenu kMenuPdSolve = {
    {cmd(kLabelYcal, KEY_CMD_Y_CAL), none(), none(), none(), none(), none()}};
constexpr FkeyMenu kMenuCd = {{none(), none(), cmd(kLabelVWin, KEY_CTRL_VWINDOW), none(), none(),
                               cmd(kLabelGraphText, KEY_CTRL_GRAPH_TABLE)}};

// Relies on the four density ids being consecutive in ResultGraphId, 10 to 13. An id inserted
// among them would count as a density graph too.
bool is_pd(int32_t id) {
    return id >= RGRAPH_NORMAL_PD && id <= RGRAPH_F_PD;
}

// Covers ids 14 to 17. RGRAPH_CHI_GOF is 18 and falls outside, so it is handled as a test although
// it follows the distributions in the enum.
bool is_cd(int32_t id) {
    return id >= RGRAPH_NORMAL_CD && id <= RGRAPH_F_CD;
}

// Puts a shown value into an alpha variable. An error value is dropped, so the variable keeps what
// it held before, for instance when the curve has no value at the pointer's x.
void alpha_store(uint8_t name, const BcdNumber& value) {
    if (number_is_error(value)) return;
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    (void)item_alpha_set(v, name);
}

// A message's text into out (at least MSG_TEXT_SIZE bytes).
void msg_text(int32_t message, char* out) {
    MessageText text{};
    msg_get_text(message, &text);
    std::strcpy(out, reinterpret_cast<const char*>(text.text));
}

// One readout line: name A = value A at the left and, unless single, name B = value B at the
// right. Nothing is drawn while Coord is Off.
void result_line(const BcdNumber& value_b, const char* name_a, const BcdNumber& value_a,
                 const char* name_b, bool single) {
    // Only the drawing depends on Coord. The callers store the alpha variables before they call
    // this, so the variables are set even when no line appears.
    if (system_state.coord_display == 1) return;
    char text[48] = {};
    graph_readout_value_text(value_a, text);
    graph_readout_text_at(0, kLowerRow, name_a, text);
    if (!single) {
        graph_readout_value_text(value_b, text);
        graph_readout_text_at(kRightX, kLowerRow, name_b, text);
    }
    disp_dirty_add(0, kUpperRow, DISP_WIDTH, DISP_HEIGHT - kUpperRow);
}

// The bottom lines of the distribution graphs.
void bottom_lines(const StatResultGraph& g) {
    // A density graph gets one line, with x at the left and the density at the right. A cumulative
    // graph gets two, with P on the lower row and the two bounds above it. For the tests and ANOVA
    // nothing is drawn or marked dirty. The Coord setting is not consulted here, unlike in
    // result_line.
    char label[MSG_TEXT_SIZE] = {};
    char text[48] = {};
    if (is_pd(g.id)) {
        msg_text(1418, label);
        graph_readout_short_text(g.bounds[0], text);
        graph_readout_text_at(0, kLowerRow, label, text);
        msg_text(1419, label);
        graph_readout_value_text(g.readout, text);
        graph_readout_text_at(kRightX, kLowerRow, label, text);
    } else if (is_cd(g.id)) {
        static constexpr int32_t kLowerLabels[4] = {1420, 1421, 1422, 1422};
        static constexpr int32_t kUpperLabels[4] = {1423, 1424, 1425, 1425};
        // The offset from the first cumulative id picks the labels: RGRAPH_T_CD gives 15 - 14 = 1,
        // so messages 1421 and 1424. Chi-square and F, offsets 2 and 3, share their labels.
        // Reordering the ids means reordering both tables.
        const int k = g.id - RGRAPH_NORMAL_CD;
        msg_text(1419, label);
        graph_readout_value_text(g.readout, text);
        graph_readout_text_at(0, kLowerRow, label, text);
        msg_text(kLowerLabels[k], label);
        graph_readout_short_text(g.bounds[0], text);
        graph_readout_text_at(0, kUpperRow, label, text);
        msg_text(kUpperLabels[k], label);
        graph_readout_short_text(g.bounds[1], text);
        graph_readout_text_at(kRightX, kUpperRow, label, text);
    } else {
        return;
    }
    disp_dirty_add(0, kUpperRow, DISP_WIDTH, DISP_HEIGHT - kUpperRow);
}

// The keys while a pointer stands on the graph (pointer_shown): an outcome (0 to go on) and the
// key that gave it.
int pointer_keys(GraphContext& ctx, int32_t column, int32_t row, bool pointer_shown, int32_t mode,
                 KeyCode& key) {
    // The mode is the command of the running readout and decides which keys are handed back. An
    // answer of 0 means that the caller must look at key, update its position and redraw; keys
    // without a meaning in this mode stay in the loop and the graph remains as it is.
    for (;;) {
        // The band is saved before the pointer and the key bar are drawn, and put back after the
        // pointer is hidden. Undoing the steps in reverse order keeps either from being left
        // behind on the graph. It is done anew on each pass because the open menu may have
        // changed.
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(ctx));
        if (pointer_shown) graph_cursor_show(column, row);
        // The bar is drawn only while a submenu is open; at the base menu the readout line stays
        // visible.
        if (fkey_current_menu() != fkey_current_base_menu()) fkey_draw_bar();
        key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        if (pointer_shown) graph_cursor_hide();
        graph_band_restore(band);
        // A nonzero kind is a character key. In Y-CAL it ends the wait so that the typed character
        // can open the next prompt; the other readouts ignore it.
        if (kind != 0) {
            if (mode == KEY_CMD_Y_CAL) return kOutcomeCharKey;
            continue;
        }
        switch (key) {
            // EXIT in a readout does not lead back to the plain graph: ends_screen accepts this
            // outcome, so the whole screen closes. In the main loop the same key answers
            // STAT_GRAPH_LEFT instead.
            case KEY_CTRL_EXIT:
                return STAT_GRAPH_FAILED;
            case KEY_CTRL_AC:
                return STAT_GRAPH_AC;
            case KEY_CTRL_QUIT:
                return STAT_GRAPH_QUIT;
            case KEY_CTRL_GRAPH_TABLE:
                return STAT_GRAPH_LEFT;
            // In the trace, up and down change the B level. In Y-CAL these keys bring the x prompt
            // up again.
            case KEY_CTRL_XTT:
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                if (mode == KEY_CMD_TRACE || mode == KEY_CMD_Y_CAL) return 0;
                break;
            // Left and right switch between the two bounds of a Z, T or F readout, or move to
            // another A level in the trace. The chi-square and P readouts have a single value, so
            // the keys do nothing there.
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                if (mode == CMD_Z || mode == CMD_T || mode == CMD_F || mode == KEY_CMD_TRACE)
                    return 0;
                break;
            // Trace ends on its own key, while Y-CAL asks for another x.
            case KEY_CMD_TRACE:
            case KEY_CMD_Y_CAL:
                return 0;
            case KEY_CTRL_VWINDOW:
            case KEY_CTRL_SETUP:
                // A changed setting makes the drawn graph out of date, so the screen must end.
                // With nothing changed, 0 makes the caller redraw, and key still holds the setting
                // key, by which readout_bound and ycal know to keep their place.
                return result_setting_key(key, FOLDER_STAT) == RESULT_KEY_CHANGED
                           ? STAT_GRAPH_WINDOW_CHANGED
                           : 0;
            // The picture commands of the OPTN menu: a picture file shown (or the examination
            // mode's box) gives 0; the picture memory and SAVE-AS go on waiting.
            case KEY_CMD_PICTURE_OPEN:
            case KEY_CMD_PICTURE_OPEN_FOLDER:
            case KEY_CMD_EXAM_REFUSED:
                (void)graph_picture_command_key(ctx, key);
                return 0;
            case KEY_CMD_PICTURE_STORE_MEMORY:
            case KEY_CMD_PICTURE_SAVE_AS:
                (void)graph_picture_command_key(ctx, key);
                break;
            default:
                break;
        }
    }
}

// The pixel of (x, curve value at x): false when it is off the graph.
bool pointer_at(GraphContext& ctx, const StatResultGraph& g, const BcdNumber& x, BcdNumber& y,
                int32_t& column, int32_t& row) {
    // y is filled in even when the point is off the graph, so the caller can still show and store
    // the value without a pointer. Both conversions run before the test, hence column and row may
    // be meaningless when this answers false.
    y = stat_result_graph_curve_value(g, x);
    const uint16_t fx = graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
    const uint16_t fy = graph_y_to_row(ctx.view, row, y);
    return fx == GRAPH_RANGE_IN && fy == GRAPH_RANGE_IN;
}

// A readout's end: the outcomes that end the screen, or 0 to go back to the key loop.
bool ends_screen(int outcome) {
    // The two outcomes that let the screen go on are 0 and STAT_GRAPH_REFUSED. The latter comes
    // from Y-CAL when the typed character cannot start a number: Y-CAL stops, but the graph stays.
    return outcome == STAT_GRAPH_WINDOW_CHANGED || outcome == STAT_GRAPH_AC ||
           outcome == kOutcomeCharKey || outcome == STAT_GRAPH_LEFT ||
           outcome == STAT_GRAPH_FAILED || outcome == STAT_GRAPH_QUIT;
}

// Shows one bound of the statistic with the pointer on the curve there, starting with bounds[0].
// The command must be CMD_Z to CMD_F, since command - 1 indexes both tables: CMD_F is 4 and gives
// "F=" and the variable F. The loop is left only through a nonzero outcome, each of which closes
// the screen.
int readout_bound(GraphContext& ctx, const StatResultGraph& g, int32_t command) {
    static constexpr const char* kNames[5] = {"Z=", "T=", "C=", "F=", "P="};
    static constexpr uint8_t kAlpha[5] = {'Z', 'T', 'C', 'F', 'P'};
    int k = 0;
    for (;;) {
        graph_redraw(ctx);
        BcdNumber y{};
        int32_t column = 0;
        int32_t row = 0;
        const bool shown = pointer_at(ctx, g, g.bounds[k], y, column, row);
        // Stored on every pass, so after a switch the variable holds the bound now on display,
        // even if its point is off the graph.
        alpha_store(kAlpha[command - 1], g.bounds[k]);
        result_line(BcdNumber{}, kNames[command - 1], g.bounds[k], "", true);
        KeyCode key = 0;
        const int outcome = pointer_keys(ctx, column, row, shown, command, key);
        if (outcome != 0) return outcome;
        // Another key switches k between 0 and 1. After View Window or SETUP the same bound is
        // shown again, and chi-square stays on bounds[0].
        if (key != KEY_CTRL_SETUP && key != KEY_CTRL_VWINDOW && command != CMD_CHI) k = 1 - k;
    }
}

// P is an area, not a point on the curve, so no pointer is shown and the zero column and row go
// unused. An answer of 0 only redraws the same readout.
int readout_p(GraphContext& ctx, const StatResultGraph& g) {
    for (;;) {
        graph_redraw(ctx);
        alpha_store('P', g.readout);
        result_line(BcdNumber{}, "P=", g.readout, "", true);
        KeyCode key = 0;
        const int outcome = pointer_keys(ctx, 0, 0, false, CMD_P, key);
        if (outcome != 0) return outcome;
    }
}

// "Enter X-Value" with first_key typed first (0: none): 0 and x, STAT_GRAPH_REFUSED for a first
// key that cannot start a number, STAT_GRAPH_FAILED when left.
int ask_x(GraphContext& ctx, const StatResultGraph& g, KeyCode first_key, BcdNumber& x) {
    // Checked before the popup opens, so a refused key leaves nothing to close or restore.
    if (first_key != 0 && !input_char_allowed(first_key)) return STAT_GRAPH_REFUSED;
    constexpr PopupSize kSize = 3;
    TextPrintState state{};
    if (popup_open_saving_state(&state, kSize, nullptr) == 0) return STAT_GRAPH_FAILED;
    (void)popup_print_msg(444, kSize, 1, 1);
    (void)popup_print_msg(445, kSize, 1, 3);
    int first_is_char = first_key != 0 ? 1 : 0;
    KeyCode key = first_key != 0 ? first_key : KEY_CTRL_AC;
    int result = 0;
    for (;;) {
        (void)popup_print_msg(2099, kSize, 1, 3);
        static constexpr uint8_t kColon[] = ":";
        InputPlace place{first_is_char, key, 7, popup_first_text_line[kSize] + 2};
        // The editor works on a copy that starts from the previous x; x takes the new value only
        // after the entry is accepted.
        BcdNumber value = x;
        const int r = input_expr_at(&place, kColon, &value);
        if (r != INPUT_ACCEPTED) {
            result = STAT_GRAPH_FAILED;
            break;
        }
        // The curve is drawn over the view's x range only: an x outside it has no point.
        const bool outside = gnum_lt(value, ctx.view.xmin) || gnum_gt(value, ctx.view.xmax);
        // The curve is evaluated here just to test x: a value inside the view is still refused if
        // the curve gives an error there.
        const BcdNumber y = stat_result_graph_curve_value(g, value);
        if (outside || number_is_error(y)) {
            (void)err_raise(CALC_ERR_DOMAIN);
            // After a domain error the loop asks again from the rejected value. The first
            // character is cleared, or it would be typed a second time into the new entry.
            first_is_char = 0;
            key = KEY_CTRL_RIGHT;
            x = value;
            continue;
        }
        x = value;
        break;
    }
    (void)popup_close();
    // Both breaks out of the loop arrive here, so an abandoned entry also closes the popup and
    // gets the text state back.
    text_state_restore(&state);
    return result;
}

// Alternates between the x prompt and the readout of the curve at that x. x starts at 0 and is
// kept from round to round as the next prompt's starting value.
int ycal(GraphContext& ctx, const StatResultGraph& g) {
    // Closes the G-Solve submenu first; while it is open, pointer_keys would draw the bar over the
    // readout.
    fkey_back_to_level_root();
    BcdNumber x = gnum_int(0);
    KeyCode first = 0;
    bool ask = true;
    for (;;) {
        graph_redraw(ctx);
        if (ask) {
            // Leaving the prompt gives STAT_GRAPH_FAILED, which closes the screen. A refused first
            // character ends only Y-CAL.
            if (const int r = ask_x(ctx, g, first, x)) return r;
        }
        BcdNumber y{};
        int32_t column = 0;
        int32_t row = 0;
        const bool shown = pointer_at(ctx, g, x, y, column, row);
        alpha_store('X', x);
        alpha_store('P', y);
        result_line(y, "X=", x, "P=", false);
        KeyCode key = 0;
        const int outcome = pointer_keys(ctx, column, row, shown, KEY_CMD_Y_CAL, key);
        if (outcome != 0 && outcome != kOutcomeCharKey) return outcome;
        // After an unchanged View Window or SETUP the same x is read out again without a prompt. A
        // typed 5 gives kOutcomeCharKey, so ask is true and first is 5, and the prompt opens with
        // the 5 already entered.
        ask = key != KEY_CTRL_SETUP && key != KEY_CTRL_VWINDOW;
        first = outcome == kOutcomeCharKey ? key : 0;
    }
}

int trace(GraphContext& ctx) {
    fkey_back_to_level_root();
    // The names run crosswise: a counts the levels of factor B and limits j, while b counts those
    // of factor A and limits i.
    const int32_t a = stat_list_size(STEST_LIST_LEVELS_B);
    const int32_t b = stat_list_size(STEST_LIST_LEVELS_A);
    int32_t i = 1;
    int32_t j = 1;
    for (;;) {
        graph_redraw(ctx);
        BcdNumber level_b{};
        (void)stat_list_element_read(static_cast<uint32_t>(j), level_b, STEST_LIST_LEVELS_B);
        if (system_state.func_label == 0) {
            char label[MSG_TEXT_SIZE] = {};
            char text[48] = {};
            // The label is longer than the readouts' own labels: one text.
            msg_text(1427, label);
            graph_readout_value_text(level_b, text);
            // The limit is the room left in label less the terminator, so a long value is cut off
            // instead of running past the buffer.
            std::strncat(label, text, sizeof label - std::strlen(label) - 1);
            graph_readout_text_at(0, 0, "", label);
        }
        BcdNumber level_a{};
        BcdNumber mean{};
        (void)stat_list_element_read(static_cast<uint32_t>(i), level_a, STEST_LIST_LEVELS_A);
        (void)stat_matrix_element_read(static_cast<uint32_t>(i), mean, 0, static_cast<uint32_t>(j));
        int32_t column = 0;
        int32_t row = 0;
        // Cell means are plotted against the number of the A level, not its value: levels 10, 20
        // and 40 stand at x = 1, 2 and 3, while the readout shows 10, 20 or 40. If the column is
        // off the graph, the row is not computed.
        const bool shown =
            graph_x_to_column(gnum_int(i), ctx.view, column, ctx.screen_flags) == GRAPH_RANGE_IN &&
            graph_y_to_row(ctx.view, row, mean) == GRAPH_RANGE_IN;
        alpha_store('A', level_a);
        alpha_store('M', mean);
        result_line(mean, "A=", level_a, "M=", false);
        KeyCode key = 0;
        const int outcome = pointer_keys(ctx, column, row, shown, KEY_CMD_TRACE, key);
        if (outcome != 0) return outcome;
        switch (key) {
            case KEY_CMD_TRACE:
                return 0;
            case KEY_CTRL_UP:
                // B levels wrap around: with three of them, up from 1 goes to 3 and down from 3
                // goes to 1. The A levels below stop at either end.
                j = j > 1 ? j - 1 : a;
                break;
            case KEY_CTRL_DOWN:
                j = j < a ? j + 1 : 1;
                break;
            case KEY_CTRL_LEFT:
                if (i > 1) --i;
                break;
            case KEY_CTRL_RIGHT:
                if (i < b) ++i;
                break;
            default:
                break;
        }
    }
}

// The screen's menus, key mask and menu state kept and put back on every way out.
class ScreenGuard {
  public:
    // The keeping members are constructed before this body runs, so they take the state as it was
    // before the mask, families and menus are replaced. Moving any of these changes ahead of them
    // would make the screen's own state the one restored.
    explicit ScreenGuard(int32_t id) {
        key_mask = kScreenKeyMask;
        fkey_set_shift_menus(kShiftFamily);
        fkey_set_optn_menus(system_state.background_picture == 0 ? kOptnFamily
                            : status_full_colour_mode != 0       ? kOptnFamilyBackgroundFull
                                                                 : kOptnFamilyBackground);
        // The four Z tests, ids 1 to 4, have no case below and keep this default.
        const FkeyMenu* menu = &kMenuZ;
        switch (id) {
            case RGRAPH_T1:
            case RGRAPH_T2:
                menu = &kMenuT;
                break;
            case RGRAPH_CHI_TWOWAY:
            case RGRAPH_CHI_GOF:
                menu = &kMenuChi;
                break;
            case RGRAPH_F2:
                menu = &kMenuF;
                break;
            case RGRAPH_ANOVA:
                menu = &kMenuAnova;
                break;
            default:
                if (is_pd(id)) menu = &kMenuPd;
                if (is_cd(id)) menu = &kMenuCd;
                break;
        }
        // Both slots are filled before the level is opened. Slot 1 is registered for every graph,
        // though only the density menu has an item that opens it.
        fkey_register_menu(0, menu);
        fkey_register_menu(1, &kMenuPdSolve);
        fkey_open_level(0);
    }
    // The destructor body runs before the members are destroyed, so the level is closed while this
    // screen's menus are still registered.
    ~ScreenGuard() { fkey_close_level(); }
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;

  private:
    // Destroyed in reverse: the menus and families first, then the mask.
    const FkeyScreenKeep keep_;
    // Must stay declared after keep_, since the order of declaration sets the order of restoring.
    const FkeyMenusKept menus_{0, kSaved - 1};
};

}  // namespace

// Expects a graph that is already drawn. Each pass waits for one key and either returns an
// outcome, hands over to a readout with its own key loop, or handles the key and goes on. A
// continue inside the switch skips the outcome test and redraw at the bottom, so those cases
// restore the display themselves where they need to.
int stat_result_graph_screen(GraphContext& ctx, const StatResultGraph& g) {
    StatApRecord ap{};
    StatApXRecord apx{};
    if (stat_ap_read(ap, apx) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    // Created only once the records have been read, so the early return above leaves menus and key
    // mask untouched.
    const ScreenGuard guard(g.id);
    const bool own_bar = g.id != RGRAPH_ANOVA && !is_pd(g.id) && !is_cd(g.id);
    bottom_lines(g);
    for (;;) {
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(ctx));
        // The readout keys of the tests stay on the bar; the graph commands of the other graphs
        // show theirs only while a menu below the first is open, so that the bottom lines show.
        if (own_bar || fkey_current_menu() != fkey_current_base_menu()) fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        graph_band_restore(band);
        // Characters mean nothing here; typing an x directly works only once Y-CAL is running.
        if (kind != 0) continue;
        int outcome = 0;
        switch (key) {
            case KEY_CTRL_EXIT:
            case KEY_CTRL_GRAPH_TABLE:
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                return STAT_GRAPH_LEFT;
            case KEY_CTRL_QUIT:
                return STAT_GRAPH_QUIT;
            case CMD_Z:
            case CMD_T:
            case CMD_CHI:
            case CMD_F:
                // Statistic and P readouts belong to the tests. ANOVA has no curve, and the
                // distribution graphs already show their values in the bottom lines.
                if (g.id == RGRAPH_ANOVA || is_pd(g.id) || is_cd(g.id)) continue;
                outcome = readout_bound(ctx, g, key);
                break;
            case CMD_P:
                if (g.id == RGRAPH_ANOVA || is_pd(g.id) || is_cd(g.id)) continue;
                outcome = readout_p(ctx, g);
                break;
            case KEY_CTRL_VWINDOW:
            case KEY_CTRL_SETUP:
                if (result_setting_key(key, FOLDER_STAT) == RESULT_KEY_CHANGED) {
                    return STAT_GRAPH_WINDOW_CHANGED;
                }
                // The redraw clears what the setting screens left, and the bottom lines go on
                // after it because they are drawn over the graph.
                graph_redraw(ctx);
                bottom_lines(g);
                continue;
            case KEY_CTRL_FORMAT: {
                uint8_t code = apx.graph_color;
                (void)popup_choose_color(0, &code, COLOR_LIST_8, kNoWhite, 1);
                // 255 means that no colour was chosen, and the stored record is then left alone.
                if (code != 255) {
                    apx.graph_color = code;
                    (void)stat_apx_write(ap, &apx);
                }
                // A full draw, not graph_redraw, because the curve itself has to change colour.
                // The new colour is written to the record first, as the call passes only the
                // context and the graph.
                if (stat_result_graph_draw(ctx, g) != 0) return STAT_GRAPH_FAILED;
                bottom_lines(g);
                continue;
            }
            case KEY_CMD_TRACE:
                if (g.id != RGRAPH_ANOVA) continue;
                outcome = trace(ctx);
                break;
            case KEY_CMD_Y_CAL:
                if (!is_pd(g.id)) continue;
                outcome = ycal(ctx, g);
                break;
            default:
                // Bottom lines are put back only after a picture command that was carried out;
                // other keys leave the display unchanged.
                if (graph_picture_command_key(ctx, key) && key != KEY_CMD_EXAM_REFUSED)
                    bottom_lines(g);
                continue;
        }
        if (ends_screen(outcome)) return outcome;
        // Reached when a trace or Y-CAL ends without closing the screen; the redraw removes its
        // readout line before the next wait.
        graph_redraw(ctx);
    }
}
