// The financial graphs (see fin_graph.h): one graph frame (window, planes, drawing, key loop,
// trace) and six descriptions of what each graph draws and where its trace stops.
#include "apps/finance/fin_graph.h"

#include "apps/finance/fin_calcs.h"

#include <cstring>
#include <span>

#include "apps/finance/fin_profile.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_compose.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/finance/fin_bond.h"
#include "value/finance/fin_cashflow.h"
#include "value/finance/fin_depr.h"
#include "value/finance/fin_num.h"
#include "value/finance/fin_tvm.h"

namespace {

// The system state byte holding the colour of the bars, the dots and the trace cursor. run_graph
// rewrites it after the FORMAT key.
constexpr int32_t kGraphColourByte = 90;
// The axes values run against intuition: 1 is off and 0 is on.
constexpr uint8_t kAxesOff = 1, kAxesOn = 0, kDualOff = 3;
// Pair 1 of a trace stop goes on the first of these rows; pairs 2 and 3 share the second.
constexpr int32_t kReadoutRow1 = 153, kReadoutRow2 = 174;
// The menu family words of the graph screens.
constexpr int32_t kOptnPlain = 23, kOptnPicture = 20, kShiftGraph = 9;

// Read afresh at each use, so a colour picked with FORMAT takes effect at the next drawing without
// any graph having to store it.
uint8_t graph_colour() {
    return system_state_byte(kGraphColourByte);
}

BcdNumber num(int32_t n) {
    return gnum_int(n);
}

// The division is done in decimal, so ratio(11, 10) is 1.1.
BcdNumber ratio(int32_t a, int32_t b) {
    return gnum_div(num(a), num(b));
}

BcdNumber larger(const BcdNumber& a, const BcdNumber& b) {
    return gnum_gt(a, b) ? a : b;
}

// One stop of the trace: the point and up to two readout pairs (label message and value); a
// label of 0 leaves its pair out. pair1_row2 puts the first pair on the lower readout row.
struct TracePoint {
    // x and y place the cursor only. They may differ from the values read out: the bond's coupon
    // stop has a scaled height but shows the real coupon.
    BcdNumber x;
    BcdNumber y;
    int32_t label1;
    BcdNumber value1;
    int32_t label2;
    BcdNumber value2;
    int32_t label3;
    BcdNumber value3;
};

// What a drawing answers when it has shown its own error box: the graph ends at once with 0.
constexpr int kEndedAfterBox = -1;

// What a graph draws. Each routine answers 0, an error code, or kEndedAfterBox.
class GraphKind {
  public:
    virtual ~GraphKind() = default;
    // The values and the V-Window.
    virtual int window() = 0;
    // Bars and points into the planes.
    virtual int draw(GraphContext& ctx) = 0;
    // The trace stops 1..count.
    virtual int32_t count() = 0;
    // A nonzero answer doesn't end the trace: that stop is shown without cursor and readouts, and
    // the arrow keys still move on.
    virtual int point(int32_t i, TracePoint& out) = 0;
    // The axis line y = 0 in black before the bars.
    virtual bool axis() { return true; }
    // SystemState byte 29 while the graph is drawn.
    virtual uint8_t axes_setting() { return kAxesOff; }
    // The calculation's status-bar indicator (fin_status_indicator) put back before a picture
    // file is shown: the file browser replaces it with its own.
    virtual int indicator() { return 0; }
};

// ---- Drawing helpers -------------------------------------------------------------------------

// The pixel of a graph point; 28 outside the view.
int pixel_of(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, int32_t& column,
             int32_t& row) {
    // Both conversions run and their flags are merged, so one comparison catches a point that is
    // off the view on either axis.
    const uint16_t flags =
        graph_x_to_column(x, ctx.view, column, ctx.screen_flags) | graph_y_to_row(ctx.view, row, y);
    return flags == GRAPH_RANGE_IN ? 0 : CALC_ERR_RANGE;
}

// A bar from y = 0 to (x, y) in the style and colour.
int bar(GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, uint8_t style, uint8_t colour) {
    // Both ends have to be in the view, so a window without y = 0 would make every bar fail
    // whatever its height. The windows in these graphs therefore start at or below 0.
    int32_t column = 0, top = 0, base = 0;
    if (const int r = pixel_of(ctx, x, y, column, top)) return r;
    if (const int r = pixel_of(ctx, x, num(0), column, base)) return r;
    graph_line_styled(ctx.plane, ctx.screen_flags, column, base, column, top, style, colour);
    return 0;
}

int dot(GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, uint8_t colour) {
    int32_t column = 0, row = 0;
    if (const int r = pixel_of(ctx, x, y, column, row)) return r;
    graph_plot_mark(GRAPH_MARK_DOT, ctx.plane, column, row, GRAPH_PIXEL_FIRST, ctx.screen_flags,
                    colour);
    return 0;
}

void axis_line(GraphContext& ctx) {
    int32_t row = 0;
    // With y = 0 outside the view the line is left out, which is not an error.
    if (graph_y_to_row(ctx.view, row, num(0)) != GRAPH_RANGE_IN) return;
    graph_line_styled(ctx.plane, ctx.screen_flags, GRAPH_FIRST_COLUMN, row, GRAPH_LAST_COLUMN, row,
                      GRAPH_STYLE_NORMAL, COLOR_BLACK);
}

// The six-character cell of a readout value, blanks dropped; "ERROR" for an error value.
void cell(const BcdNumber& number, uint8_t* out, size_t size) {
    // Error values are caught before the formatter sees them. strncpy pads with zeros up to size -
    // 1, so the word is terminated in a buffer of seven bytes or more.
    if (number_is_error(number)) {
        std::strncpy(reinterpret_cast<char*>(out), "ERROR", size - 1);
        return;
    }
    // The value starts out zeroed because only the bytes of the number are copied into it.
    CalcValue value{};
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    char text[32] = {};
    fmt_value_cell6(value, std::span<char>(text));
    fmt_trim_blanks(text);
    (void)str_copy_bounded(static_cast<int32_t>(size - 1), out,
                           reinterpret_cast<const uint8_t*>(text));
    out[size - 1] = 0;
}

// A small text with a white background at content (x, y).
void small_text(int32_t x, int32_t y, const uint8_t* text) {
    int32_t px = x, py = y;
    (void)text_draw_mini(&px, &py, text, 0, -1, 0x0000, 0xFFFF, 1, nullptr);
}

// A readout pair: the label right-aligned to x_label, the value after it.
void readout_pair(int32_t label, const BcdNumber& value, int32_t x_label, int32_t y) {
    // The label starts at x_label minus its own width, so labels of different lengths all end
    // where the value begins.
    MessageText text{};
    msg_get_text(label, &text);
    (void)text_draw_msg_record_mini(&text, x_label - text_msg_width(label, FONT_MINI), y,
                                    COLOR_BLACK);
    uint8_t shown[24] = {};
    cell(value, shown, sizeof shown);
    small_text(x_label, y, shown);
}

void labels() {
    // A label setting of 0 means the labels are shown; other values turn them off.
    if (system_state.label != 0) return;
    MessageText cash{}, time{};
    msg_get_text(1149, &cash);
    msg_get_text(1150, &time);
    (void)text_draw_msg_record_mini(&cash, 15, 51, COLOR_BLACK);
    (void)text_draw_msg_record_mini(&time, 321, 129, COLOR_BLACK);
}

// The labels are not part of the planes, so they are drawn again after each composition, and the
// flush comes last so that both reach the display together.
void compose() {
    graph_planes_compose(0, graph_planes);
    labels();
    graph_display_flush();
}

// The engine's redraw after a picture command (graph_redraw) composes through this, so that the
// labels come back over a picture shown under the bars.
void compose_context(GraphContext&) {
    // Unlike compose, this leaves the flush to its caller.
    graph_planes_compose(0, graph_planes);
    labels();
}

// The OPTN menus of the graph: with the brightness command while a picture lies under it.
void set_optn_menus() {
    (void)fkey_set_optn_menus((graph_background.flags & GRAPH_BG_PRESENT) != 0 ? kOptnPicture
                                                                               : kOptnPlain);
}

// ---- The graph frame -------------------------------------------------------------------------

GraphFuncTable empty_table;

// Window, planes and drawing: 0 or the error.
int draw_graph(GraphKind& kind, GraphContext& ctx) {
    // The window step comes first because it also computes what draw, count and point use later,
    // such as the interest or the number of rows. If it fails, the context and the axes settings
    // are still untouched.
    if (const int r = kind.window()) return r;
    // This function runs again after a colour change, so the context is rebuilt from nothing and
    // keeps no trace of the previous drawing.
    ctx = GraphContext{};
    graph_func_table_clear(empty_table);
    ctx.plane = graph_planes;
    ctx.funcs = &empty_table;
    ctx.profile = &kFinanceAppProfile;
    ctx.compose = compose_context;
    system_state.axes = kind.axes_setting();
    system_state.graph_dual_screen = kDualOff;
    graph_settings_load(ctx);
    // This mask and the next one trim what graph_settings_load has just put into the context;
    // applied before it they would have no effect.
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    // The Label setting draws "CASH" and "TIME" here instead of the axis names.
    ctx.settings &= static_cast<uint8_t>(~GRAPH_SET_LABEL);
    int r = graph_view_setup(ctx, 1);
    if (r == 0) r = graph_screen_setup(ctx);
    if (r != 0) return r;
    // Break is armed before the drawing because the longer draw loops poll for it between bars.
    busy_show_first_frame();
    (void)busy_arm_break();
    if (kind.axis()) axis_line(ctx);
    // On an error the composition is skipped, so a half-finished graph is not shown from here. A
    // drawing that wants it visible, as the amortization does, composes it itself.
    if (const int drawn = kind.draw(ctx)) return drawn;
    compose();
    return 0;
}

// The trace: LEFT and RIGHT with wrap-around, EXIT and QUIT end it. Answers the ending key.
KeyCode trace(GraphKind& kind, GraphContext& ctx) {
    const int32_t n = kind.count();
    // With nothing to trace the answer is the EXIT key, so the caller leaves the graph just as if
    // it had been pressed.
    if (n < 1) return KEY_CTRL_EXIT;
    int32_t i = 1;
    KeyCode k = 0;
    for (;;) {
        TracePoint p{};
        const int r = kind.point(i, p);
        // The cursor and the readouts of the last stop lie on top of the composed picture, so each
        // pass removes the cursor, composes the planes anew and then draws those of the current
        // stop.
        graph_cursor_hide();
        compose();
        int32_t column = 0, row = 0;
        // The cursor needs a point inside the view, but the readouts below depend only on r. A
        // stop outside the view still shows its values.
        if (r == 0 && pixel_of(ctx, p.x, p.y, column, row) == 0) {
            graph_cursor_show(column, row, graph_colour());
        }
        if (r == 0) {
            if (p.label1 != 0) readout_pair(p.label1, p.value1, 60, kReadoutRow1);
            if (p.label2 != 0) readout_pair(p.label2, p.value2, 60, kReadoutRow2);
            if (p.label3 != 0) readout_pair(p.label3, p.value3, 252, kReadoutRow2);
        }
        graph_display_flush();
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_RIGHT) {
            // The stops form a ring: with n = 3, RIGHT at stop 3 goes to 1 and LEFT at stop 1 goes
            // to 3. Other keys only redraw the same stop.
            i = i >= n ? 1 : i + 1;
        } else if (k == KEY_CTRL_LEFT) {
            i = i <= 1 ? n : i - 1;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        }
    }
    graph_cursor_hide();
    return k;
}

// Draws the graph once and then serves keys until one of them leaves. That key is handed back in
// state.key; if the drawing fails the loop is not entered and state.key keeps its old value.
int run_graph(GraphKind& kind, FinScreenState& state) {
    // This guard and the ones below are named locals on purpose: they have to live until the
    // function returns, and are then undone in reverse order.
    const FkeyScreenKeep screen_keep;
    key_mask = 0xC6;
    const FkeyMenusKept menus_kept(0, 0);
    // Static because its address is registered: the menu must not disappear with this stack frame.
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    // The graph menus: OPTN of a screen without a background picture, SHIFT with TRACE (F1) and
    // G<->T (F6).
    fkey_set_shift_menus(kShiftGraph);
    fkey_open_level(0);
    // The graph sets the axes and the single screen for itself (draw_graph); the person's come
    // back however the screen is left, the calculator closed included.
    const SetupOverride person_axes(&SystemState::axes);
    const SetupOverride person_dual(&SystemState::graph_dual_screen);
    GraphContext ctx{};
    int result = draw_graph(kind, ctx);
    set_optn_menus();
    fkey_set_bar_hidden(1);
    // The condition also covers the redraw after FORMAT: an error there ends the loop and becomes
    // the function's answer.
    while (result == 0) {
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_F1 || k == KEY_CMD_TRACE) {
            // The trace does not come back to this loop. The key that ended it, EXIT or QUIT,
            // leaves the graph as well.
            state.key = trace(kind, ctx);
            break;
        }
        if (k == KEY_CTRL_F6 || k == KEY_CTRL_GRAPH_TABLE || k == KEY_CTRL_EXIT ||
            k == KEY_CTRL_QUIT) {
            state.key = k;
            break;
        }
        if (k == KEY_CTRL_SHIFT || k == KEY_CTRL_OPTN) {
            // The bar is unhidden just long enough to be drawn, then marked hidden again while the
            // graph waits for the next key.
            fkey_set_bar_hidden(0);
            fkey_draw_bar();
            fkey_set_bar_hidden(1);
            continue;
        }
        if (k == KEY_CTRL_FORMAT) {
            uint8_t colour = graph_colour();
            (void)popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
            // 255 from the popup leaves the stored colour alone. The graph is drawn again in
            // either case, and draw_graph computes the window and the values anew.
            if (colour != 255) system_state_byte(kGraphColourByte) = colour;
            result = draw_graph(kind, ctx);
            continue;
        }
        if (k == KEY_CMD_PICTURE_OPEN || k == KEY_CMD_PICTURE_OPEN_FOLDER ||
            k == KEY_CMD_PICTURE_SAVE_AS) {
            (void)fin_graph_picture_action(kind.indicator(), ctx, k);
        } else {
            (void)graph_picture_command_key(ctx, k);
        }
        // A picture command can add or remove the background, and the OPTN menu depends on whether
        // one is present.
        set_optn_menus();
    }
    // The hidden bar and the open menu level have no guard object, so every way out of the loop
    // has to be a break or a failed condition. A return from inside it would skip these two calls.
    fkey_set_bar_hidden(0);
    fkey_close_level();
    // The user has already seen the box for kEndedAfterBox, so the caller gets 0 and does not
    // report the error twice.
    return result == kEndedAfterBox ? 0 : result;
}

// ---- Simple Interest -------------------------------------------------------------------------

class SimpleGraph : public GraphKind {
  public:
    explicit SimpleGraph(const FinMem& record) : record_(record) {}
    int window() override {
        // si_ and sfv_ are filled here and used by draw and point, so window has to run before
        // either.
        if (const uint16_t e = fin_simple_si(record_, si_)) return e;
        if (const uint16_t e = fin_simple_sfv(record_, sfv_)) return e;
        // The largest magnitude is used both ways, which keeps y = 0 in the middle and every bar
        // in view. PV -1000, SI 50 and SFV 1050 give -1050 to 1050. If all three are 0 the height
        // is 0 and fin_graph_set_window answers CALC_ERR_RANGE.
        const BcdNumber m = larger(gnum_abs(record_.pv), larger(gnum_abs(si_), gnum_abs(sfv_)));
        return fin_graph_set_window(num(0), record_.n, gnum_negate(m), m);
    }
    int draw(GraphContext& ctx) override {
        int r = bar(ctx, num(0), record_.pv, GRAPH_STYLE_THICK, graph_colour());
        // SFV and SI stand at the same x in the same colour, so with equal signs the shorter bar
        // disappears into the longer one. The trace has a separate stop for each.
        if (r == 0) r = bar(ctx, record_.n, sfv_, GRAPH_STYLE_THICK, graph_colour());
        if (r == 0) r = bar(ctx, record_.n, si_, GRAPH_STYLE_THICK, graph_colour());
        return r;
    }
    int indicator() override { return 1; }
    int32_t count() override { return 3; }
    int point(int32_t i, TracePoint& out) override {
        out = TracePoint{};
        if (i == 1) out = {num(0), record_.pv, 1156, record_.pv, 0, {}, 0, {}};
        if (i == 2) out = {record_.n, si_, 1157, si_, 0, {}, 0, {}};
        if (i == 3) out = {record_.n, sfv_, 1158, sfv_, 0, {}, 0, {}};
        return 0;
    }

  private:
    FinMem record_;
    BcdNumber si_{};
    BcdNumber sfv_{};
};

// ---- Compound Interest -----------------------------------------------------------------------

class CmpdGraph : public GraphKind {
  public:
    explicit CmpdGraph(const FinMem& record) : record_(record) {}
    int window() override {
        // The x axis runs from 0 to n, so a term of zero or less leaves no width to draw in.
        if (!gnum_gt(record_.n, num(0))) return CALC_ERR_RANGE;
        const BcdNumber m =
            larger(gnum_abs(record_.pv), larger(gnum_abs(record_.pmt), gnum_abs(record_.fv)));
        return fin_graph_set_window(num(0), record_.n, gnum_negate(m), m);
    }
    // The x of PMT bar k (0-based).
    BcdNumber bar_x(int32_t k) const {
        // A term of one period or less has a single payment bar, at n itself.
        if (!gnum_gt(record_.n, num(1))) return record_.n;
        // The fraction of the term comes before the first whole period. With n = 5.5 and payments
        // at the end the bars stand at 1.5, 2.5 and so on to 5.5; with payments at the beginning
        // they run from 0.5 to 4.5.
        const BcdNumber f = fnum_frac_part(record_.n);
        return gnum_add(f, num(fin_payment_begin() == 1 ? k : k + 1));
    }
    int32_t bars() const {
        // Must agree with bar_x: a term up to 1 gives one bar, otherwise the whole part counts, so
        // 5.5 gives 5.
        if (!gnum_gt(record_.n, num(1))) return 1;
        return fin_value_to_int(fnum_int_part(record_.n));
    }
    int draw(GraphContext& ctx) override {
        const uint8_t colour = graph_colour();
        int r = bar(ctx, num(0), record_.pv, GRAPH_STYLE_THICK, colour);
        // There is one bar for each payment, so a long term takes time; break is polled after each
        // bar.
        for (int32_t k = 0; r == 0 && k < bars(); ++k) {
            r = bar(ctx, bar_x(k), record_.pmt, GRAPH_STYLE_NORMAL, colour);
            if (r == 0 && busy_tick_check_break() != 0) r = CALC_ERR_BREAK;
        }
        if (r == 0) r = bar(ctx, record_.n, record_.fv, GRAPH_STYLE_THICK, colour);
        return r;
    }
    int indicator() override { return 2; }
    // The stops are PV, the first payment and FV. The payments are all equal, so the other PMT
    // bars get no stop.
    int32_t count() override { return 3; }
    int point(int32_t i, TracePoint& out) override {
        out = TracePoint{};
        if (i == 1) out = {num(0), record_.pv, 1159, record_.pv, 0, {}, 0, {}};
        if (i == 2) out = {bar_x(0), record_.pmt, 1160, record_.pmt, 0, {}, 0, {}};
        if (i == 3) out = {record_.n, record_.fv, 1161, record_.fv, 0, {}, 0, {}};
        return 0;
    }

  private:
    FinMem record_;
};

// ---- Cash Flow -------------------------------------------------------------------------------

class CashGraph : public GraphKind {
  public:
    explicit CashGraph(const FinMem& record) : record_(record) {}
    int window() override {
        BcdNumber largest{}, smallest{};
        // Also sets count_, on which x_of, draw and the trace depend.
        if (const int r = fin_cash_list_range(count_, largest, smallest, record_.list_number)) {
            return r;
        }
        const BcdNumber m = larger(gnum_abs(largest), gnum_abs(smallest));
        return fin_graph_set_window(num(0), num(count_), gnum_negate(m), m);
    }
    BcdNumber x_of(int32_t k) const {
        // A single flow is put at 0, which also avoids the division by count_ - 1 = 0.
        if (count_ <= 1) return num(0);
        // Spreads the flows over the full width, the first at 0 and the last at count_. Five flows
        // stand at 0, 1.25, 2.5, 3.75 and 5.
        return gnum_div(gnum_mul(num(k - 1), num(count_)), num(count_ - 1));
    }
    int draw(GraphContext& ctx) override {
        for (int32_t k = 1; k <= count_; ++k) {
            BcdNumber flow{};
            // A failed read and a failed bar both come out as CALC_ERR_MEMORY; only a break keeps
            // its own code.
            if (fin_cash_flow_read(record_, k, flow) != 0) return CALC_ERR_MEMORY;
            if (bar(ctx, x_of(k), flow, GRAPH_STYLE_THICK, graph_colour()) != 0) {
                return CALC_ERR_MEMORY;
            }
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        }
        return 0;
    }
    int32_t count() override { return count_; }
    int point(int32_t i, TracePoint& out) override {
        BcdNumber flow{};
        if (const uint16_t r = fin_cash_flow_read(record_, i, flow)) return r;
        out = {x_of(i), flow, 1183, flow, 0, {}, 0, {}};
        return 0;
    }

  private:
    FinMem record_;
    int32_t count_ = 0;
};

// ---- Amortization ----------------------------------------------------------------------------

class AmortGraph : public GraphKind {
  public:
    AmortGraph() : record_(fin_record()) {}
    int window() override {
        // Fetched again for each drawing, so a redraw works from the current record and the trace
        // uses the same copy.
        record_ = fin_record();
        const BcdNumber n = fnum_int_part(record_.n);
        // A loan is only paid off if the payment has the opposite sign to PV. PV 1000 with PMT -50
        // passes; PMT 50 or 0 is refused. A PV of 0 skips the test.
        if (!gnum_is_zero(record_.pv) &&
            (gnum_is_zero(record_.pmt) ||
             gnum_is_negative(record_.pmt) == gnum_is_negative(record_.pv))) {
            return CALC_ERR_RANGE;
        }
        // Only the whole part of the term counts and it must lie in 1 to 9999, so 9999.5 is
        // accepted as 9999.
        if (gnum_lt(n, num(1)) || gnum_ge(n, num(10000))) return CALC_ERR_RANGE;
        payments_ = fin_value_to_int(n);
        return fin_graph_set_window(num(0), n, num(0), gnum_abs(record_.pmt));
    }
    // The plotter takes a plain function and a user pointer, so this is static and gets its object
    // back through user. An error from dot is returned to the calculation.
    static int plot(void* user, int32_t payment, const BcdNumber& interest) {
        auto* self = static_cast<AmortGraph*>(user);
        return dot(*self->ctx_, num(payment), interest, graph_colour());
    }
    int draw(GraphContext& ctx) override {
        int32_t column1 = 0, column2 = 0, row = 0;
        // The black line marks the full payment. A dot's height is the interest part, and the gap
        // up to the line is the principal part. If an end of the line is outside the view the line
        // is left out without an error.
        const BcdNumber top = gnum_abs(record_.pmt);
        if (pixel_of(ctx, num(0), top, column1, row) == 0 &&
            pixel_of(ctx, num(payments_), top, column2, row) == 0) {
            graph_line_styled(ctx.plane, ctx.screen_flags, column1, row, column2, row,
                              GRAPH_STYLE_NORMAL, COLOR_BLACK);
        }
        // Has to be set before fin_amort_calc, because plot draws through it during that call.
        ctx_ = &ctx;
        const FinAmortPlotter plotter{plot, this};
        TvmContext tvm{};
        tvm.code = FIN_CODE_AMORT_GRAPH;
        BcdNumber out{};
        const uint16_t r = fin_amort_calc(&plotter, record_, out, tvm);
        if (r == 0) return 0;
        // The pass's error (a point outside the view, a break) is shown over the graph drawn so
        // far, and the graph ends there: the result screen has nothing more to report.
        compose();
        err_raise(r);
        return kEndedAfterBox;
    }
    bool axis() override { return false; }
    int indicator() override { return 3; }
    int32_t count() override { return payments_; }
    int point(int32_t i, TracePoint& out) override {
        // Each stop runs the calculation again up to payment i, without a plotter, and picks the
        // interest and the principal out of tvm. The value argument is not used.
        TvmContext tvm{};
        tvm.code = FIN_CODE_AMORT_TRACE;
        tvm.last_payment = i;
        BcdNumber value{};
        if (const uint16_t r = fin_amort_calc(nullptr, record_, value, tvm)) return r;
        // The window covers only y >= 0, so for a negative payment the cursor uses the magnitude.
        // With an interest of -12.5 it stands at 12.5, while the readout keeps the sign.
        const BcdNumber shown = tvm.pmt_sign < 0 ? gnum_abs(tvm.interest) : tvm.interest;
        out = {num(i), shown, 1200, num(i), 1201, tvm.interest, 1202, tvm.principal};
        return 0;
    }

  private:
    FinMem record_;
    int32_t payments_ = 0;
    // Borrowed from run_graph and set by draw; not owned here.
    GraphContext* ctx_ = nullptr;
};

// ---- Bond ------------------------------------------------------------------------------------

class BondGraph : public GraphKind {
  public:
    explicit BondGraph(const FinMem& record) : record_(record) {}
    int window() override {
        if (gnum_is_negative(record_.rdv)) return CALC_ERR_RANGE;
        FinBondPeriods periods{};
        if (const uint16_t r = fin_bond_periods(record_, periods, nullptr)) return r;
        n_ = periods.n;
        // Moves the price bar from x = 0 to 0.5, halfway to the first coupon bar at 1.
        inside_ = periods.a > 0;
        // The top gets a tenth of headroom, and the bottom is 36/28 of the price, or of the
        // redemption value when the price is not negative. RDV 100 and PRC -95 give about -122.1
        // to 110.
        const BcdNumber ymax = gnum_mul(ratio(11, 10), larger(record_.rdv, record_.prc));
        BcdNumber ymin = gnum_is_negative(record_.prc)
                             ? gnum_mul(ratio(36, 28), record_.prc)
                             : gnum_negate(gnum_mul(ratio(36, 28), record_.rdv));
        // Keeps a minimum depth below the axis when the price is small beside the redemption
        // value. With RDV 1000 and PRC -50, ymin is about -64.3 against a ymax of 1100, below the
        // 8/57 limit, so it becomes about -176.8. The zero test protects the division.
        if (!gnum_is_zero(ymax) && gnum_lt(gnum_abs(gnum_div(ymin, ymax)), ratio(8, 57))) {
            ymin = gnum_negate(gnum_mul(ratio(9, 56), ymax));
        }
        // The width goes slightly past n_, so that the last bar does not stand on the edge: 10
        // coupons give about 10.08.
        return fin_graph_set_window(num(0), gnum_mul(num(n_), ratio(127, 126)), ymin, ymax);
    }
    BcdNumber price_x() const { return inside_ ? ratio(1, 2) : num(0); }
    // A height for display, not the coupon amount: RDV 100 with 8 coupons draws bars of 10. The
    // trace reads out record_.cpn instead.
    BcdNumber coupon() const { return gnum_div(record_.rdv, num(n_ + 2)); }
    int draw(GraphContext& ctx) override {
        const uint8_t colour = graph_colour();
        int r = bar(ctx, price_x(), record_.prc, GRAPH_STYLE_THICK, colour);
        for (int32_t k = 1; r == 0 && k <= n_; ++k) {
            r = bar(ctx, num(k), coupon(), GRAPH_STYLE_THICK, colour);
        }
        // Stands at the same x as the last coupon and is the taller bar, so it covers that one.
        if (r == 0) r = bar(ctx, num(n_), record_.rdv, GRAPH_STYLE_THICK, colour);
        return r;
    }
    int indicator() override { return 5; }
    int32_t count() override { return 3; }
    int point(int32_t i, TracePoint& out) override {
        out = TracePoint{};
        if (i == 1) out = {price_x(), record_.prc, 1277, record_.prc, 0, {}, 0, {}};
        if (i == 2) out = {num(1), coupon(), 1278, record_.cpn, 0, {}, 0, {}};
        if (i == 3) out = {num(n_), record_.rdv, 1279, record_.rdv, 0, {}, 0, {}};
        return 0;
    }

  private:
    FinMem record_;
    int32_t n_ = 0;
    bool inside_ = false;
};

// ---- Depreciation ----------------------------------------------------------------------------

class DeprGraph : public GraphKind {
  public:
    explicit DeprGraph(int32_t method_label) : method_label_(method_label) {}
    int window() override {
        record_ = fin_record();
        // No depreciation is computed here: the rows and amounts come from the schedule, which
        // must have been filled before the graph opens.
        rows_ = fin_depr_schedule_rows();
        if (gnum_is_negative(record_.pv)) return CALC_ERR_RANGE;
        // Leaves a tenth of free width on the right and a band below the axis: 5 rows and PV 4600
        // give x up to 5.5 and y from -1700 to 4600. PV 0 has no height and is refused by
        // fin_graph_set_window.
        return fin_graph_set_window(num(0), gnum_mul(num(rows_), ratio(11, 10)),
                                    gnum_negate(gnum_mul(ratio(17, 46), record_.pv)), record_.pv);
    }
    BcdNumber residual(int32_t row) const {
        // Column 3 of the schedule leaves out the salvage value, so record_.fv is added back: 2000
        // in the column with FV 500 gives a bar of 2500.
        return gnum_add(fin_depr_schedule_value(row, 3), record_.fv);
    }
    int draw(GraphContext& ctx) override {
        const uint8_t colour = graph_colour();
        for (int32_t i = 1; i <= rows_; ++i) {
            // The order matters: both bars share a column, and drawn second the residual would
            // paint over the red depreciation bar.
            if (const int r = bar(ctx, num(i), residual(i), GRAPH_STYLE_THICK, colour)) return r;
            if (const int r = bar(ctx, num(i), fin_depr_schedule_value(i, 2), GRAPH_STYLE_CHECKER,
                                  COLOR_RED)) {
                return r;
            }
        }
        return 0;
    }
    bool axis() override { return false; }
    // The engine's axes are switched on here in place of the black line, which axis turns off.
    uint8_t axes_setting() override { return kAxesOn; }
    int32_t count() override { return rows_; }
    int point(int32_t i, TracePoint& out) override {
        const BcdNumber amount = fin_depr_schedule_value(i, 2);
        out = {num(i), amount, 1255, residual(i), 1256, num(i), method_label_, amount};
        return 0;
    }

  private:
    FinMem record_{};
    int32_t rows_ = 0;
    int32_t method_label_;
};

}  // namespace

int fin_graph_set_window(const BcdNumber& xmin, const BcdNumber& xmax, const BcdNumber& ymin,
                         const BcdNumber& ymax) {
    VWindow record{};
    // If the stored V-Window can't be read it is reset and read once more, and only a second
    // failure is reported. The fields not set below keep their stored values.
    if (graph_vwin_read(record) != 0) {
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(record) != 0) return CALC_ERR_MEMORY;
    }
    const BcdNumber ydot = gnum_clean(gnum_div(gnum_sub(ymax, ymin), num(GRAPH_Y_STEPS)));
    // Catches a window without height, for example when all amounts are 0, before the record is
    // changed.
    if (number_is_error(ydot) || gnum_is_zero(ydot)) return CALC_ERR_RANGE;
    record.value[VWIN_XMIN] = xmin;
    record.value[VWIN_XMAX] = xmax;
    record.value[VWIN_XSCL] = num(0);
    // The dot sizes follow from the range, so they have to be replaced together with it.
    record.value[VWIN_XDOT] = gnum_clean(gnum_div(gnum_sub(xmax, xmin), num(GRAPH_X_STEPS)));
    record.value[VWIN_XDOT_HALF] =
        gnum_clean(gnum_div(gnum_sub(xmax, xmin), num(GRAPH_X_STEPS_SPLIT)));
    record.value[VWIN_YMIN] = ymin;
    record.value[VWIN_YMAX] = ymax;
    record.value[VWIN_YSCL] = num(0);
    // All checks come before the write, so a refused window is not stored. The strict comparisons
    // also reject an empty width, such as a term or row count of 0.
    if (graph_vwin_check(record) != 0 || !gnum_lt(xmin, xmax) || !gnum_lt(ymin, ymax)) {
        return CALC_ERR_RANGE;
    }
    return graph_vwin_write(record) == 0 ? 0 : CALC_ERR_MEMORY;
}

int fin_cash_list_range(int32_t& count, BcdNumber& largest, BcdNumber& smallest,
                        int32_t list_number) {
    FinMem record = fin_mem_defaults();
    // Only the list number matters for reading the flows; the rest of the record stays at its
    // defaults.
    record.list_number = static_cast<int16_t>(list_number);
    count = fin_cash_flow_count(record);
    if (count < 1) return CALC_ERR_NO_DATA;
    for (int32_t k = 1; k <= count; ++k) {
        BcdNumber flow{};
        if (const uint16_t r = fin_cash_flow_read(record, k, flow)) return r;
        // The first flow seeds both results. Comparing with zero instead would give 0 as the
        // largest of -5 and -3, where -3 is right.
        if (k == 1 || gnum_gt(flow, largest)) largest = flow;
        if (k == 1 || gnum_lt(flow, smallest)) smallest = flow;
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    return 0;
}

int fin_simple_graph(const FinMem& record, FinScreenState& state) {
    SimpleGraph graph(record);
    return run_graph(graph, state);
}

int fin_cmpd_graph(const FinMem& record, FinScreenState& state) {
    CmpdGraph graph(record);
    return run_graph(graph, state);
}

int fin_cash_graph(const FinMem& record, FinScreenState& state) {
    CashGraph graph(record);
    return run_graph(graph, state);
}

int fin_amort_graph(FinScreenState& state) {
    // Takes no record from the caller: the graph reads the shared one itself. The object lives on
    // this stack frame for the whole run, as in the other entry points.
    AmortGraph graph;
    return run_graph(graph, state);
}

int fin_bond_graph(const FinMem& record, FinScreenState& state) {
    BondGraph graph(record);
    return run_graph(graph, state);
}

int fin_depr_graph(FinScreenState& state) {
    // The method of the schedule by the calculation's F-key: SL 1, FP 7, SYD 3, DB 4.
    const int32_t label = state.code == 7   ? 1258
                          : state.code == 3 ? 1259
                          : state.code == 4 ? 1260
                                            : 1257;
    DeprGraph graph(label);
    return run_graph(graph, state);
}

// Answers 1 if the key was a picture command that was handled and 0 otherwise. Saving leaves the
// status indicator alone.
int fin_graph_picture_action(int indicator, GraphContext& ctx, int32_t command) {
    if (command != KEY_CMD_PICTURE_SAVE_AS) fin_status_indicator(indicator);
    return graph_picture_command_key(ctx, command) ? 1 : 0;
}

// Uses the same label edge as the left-hand pairs of the trace, so readouts drawn from outside
// line up with them. It does not flush the display.
void fin_graph_readout(int32_t label, const BcdNumber& value, int32_t y) {
    constexpr int32_t kLabelRight = 60;
    readout_pair(label, value, kLabelRight, y);
}
