// Regression and Fourier series of the graph analysis.
#include "apps/datalogger/screens/dlog_regression.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/stat_calc.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_work.h"
#include "storage/stat_conditions.h"
#include "storage/stat_temps.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Computes a regression or a Fourier series from the samples in the logger's time and value lists,
// which must be filled beforehand. The regression lends those lists to the statistics engine
// through a stored graph record, lays the engine's drawing over the picture and then puts the
// record's own lists back. The Fourier series sums its terms directly, turns them into token texts
// and stores them as graph functions, with function 1 as their sum. Both delete the statistics
// temporaries once the calculation is over.
constexpr uint16_t kXyGraph = 2;
constexpr uint16_t kTypeY = 264;
constexpr uint8_t kThinStyle = 18;
constexpr int kFiveDigits = 6;  // the rounding count that keeps 5 significant digits
constexpr uint8_t kTokenSin = 0x81;
constexpr uint8_t kTokenPlus = 0x89;
constexpr uint8_t kTokenX = 0x90;
constexpr uint8_t kFunctionLead = 0x7F;
// The lead byte, this byte and the digits of a number refer to a graph function inside a token
// text.
constexpr uint8_t kFunctionY = 0xF0;
constexpr char kOffset[] = "0.13";
constexpr char kTwoPi[] = "6.2831853071796";

BcdNumber five(const BcdNumber& x) {
    BcdNumber out{};
    number_round_digits_stored(x, kFiveDigits, out);
    return out;
}

// Appends the number's calculator text to a token text.
void append_number(uint8_t* out, const BcdNumber& x) {
    char text[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(text, x, 0);
    std::strcat(reinterpret_cast<char*>(out), text);
}

// Replaces the closing zero and sets a new one behind it, so the byte must not be 0 and the buffer
// needs room for one more.
void append_byte(uint8_t* out, uint8_t b) {
    const size_t n = std::strlen(reinterpret_cast<char*>(out));
    out[n] = b;
    out[n + 1] = 0;
}

// Writes the token text as graph function n, shown thin and not selected: 0 or the error.
int write_function(int n, const uint8_t* text) {
    // The graph table and the old function n go first; then expression, type, flag and style are
    // written, each only if the one before succeeded. After an error the function is deleted, so
    // no half-written one remains.
    graph_table_delete();
    (void)gfunc_delete(n);
    graph_work_reset();
    int r = gfunc_expr_write(text, n);
    if (r == 0) r = gfunc_type_write(n, kTypeY);
    if (r == 0) r = gfunc_flag_set(n, 0, GFUNC_SELECT_STAT);
    if (r == 0) r = gfunc_style_write(n, kThinStyle, 1);
    graph_work_reset();
    if (r != 0) (void)gfunc_delete(n);
    return r;
}

constexpr int kStatGraphs = 5;
constexpr uint8_t kEmptyLayer = 0xFF;
constexpr int kDataSlot = 1;  // StatGraph 2, the data logger's own statistical graph
constexpr uint32_t kRegressionIndicators = 0x037B;

GraphFuncTable regression_functions;

// Fills kStatGraphs records. If the first read fails, the defaults are stored and read once more;
// false means that this failed too.
bool read_graphs(StatGraphListRecord* graphs) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(graphs);
    if (item_statgraph_cond_read(bytes) == ITEM_STAT_COND_OK) return true;
    (void)item_statgraph_cond_default();
    return item_statgraph_cond_read(bytes) == ITEM_STAT_COND_OK;
}

void write_graphs(const StatGraphListRecord* graphs) {
    (void)item_statgraph_cond_write(reinterpret_cast<const uint8_t*>(graphs), nullptr);
}

void percent(int32_t done, int32_t total) {
    char text[8];
    // 30 of 120 gives 25, and a total of 0 gives 0. The longest text, 100 and a blank, fills
    // columns 13 to 16, just before the percent sign at column 17.
    std::snprintf(text, sizeof text, "%d ", static_cast<int>(total > 0 ? done * 100 / total : 0));
    dlog_text_at(13, 3, text);
}

}  // namespace

// Returns 1 once the engine has run and 0 if the preparation failed. result_out is set only in the
// first case, so the caller must look at the return value first.
int dlog_regression(DlogAnalysisState& state, const DlogSetupRecord& setup, int reg_type,
                    DlogLayer& picture, const DlogHeaders& headers, int flags,
                    int32_t& result_out) {
    (void)flags;
    StatusTextAttr attr{{1, 0, 0x700}};
    (void)status_area_state(2, reinterpret_cast<const uint8_t*>("REGRESSION..."), &attr);
    if (dlog_vwin_from_graph(setup, headers, state, 0) != 1) return 0;
    // The statistics layer, empty, is the plane the engine draws the regression into.
    GraphContext ctx{};
    if (!dlog_stat_graph_context(ctx, kEmptyLayer)) return 0;
    ctx.funcs = &regression_functions;

    StatGraphListRecord graphs[kStatGraphs] = {};
    if (!read_graphs(graphs)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    // The lists of the user's record are noted before it is overwritten; restore_lists needs them
    // on each way out from here on.
    const uint16_t kept_x = graphs[kDataSlot].x_list;
    const uint16_t kept_y = graphs[kDataSlot].y_list;
    // With the draw flags cleared, the data graph set up next is the only one switched on.
    for (int g = 0; g < kStatGraphs; ++g) graphs[g].draw = 0;
    StatGraphListRecord& data = graphs[kDataSlot];
    // The new record is built in full before it is assigned, so the old colour can still be taken
    // from data.
    data = StatGraphListRecord{1, kXyGraph, DLOG_LIST_TIMES, DLOG_LIST_VALUES, 0, 0, data.colour};
    (void)write_graphs(graphs);
    // Only the list words of the data graph go back; what the engine stored stays.
    auto restore_lists = [&] {
        StatGraphListRecord now[kStatGraphs] = {};
        // The records are read afresh to keep what the engine wrote; the copy from before the run
        // serves only if that read fails.
        if (!read_graphs(now)) std::memcpy(now, graphs, sizeof now);
        now[kDataSlot].x_list = kept_x;
        now[kDataSlot].y_list = kept_y;
        (void)write_graphs(now);
    };

    StatCalcRecord record{};
    if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)) != ITEM_STAT_COND_OK) {
        const StatCalcRecord defaults{STAT_CALC_ONE_VARIABLE, 1, 0, 1, 2, 0};
        (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&defaults));
        if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)) != ITEM_STAT_COND_OK) {
            // The stored record already points at the logger's lists, so leaving here must undo
            // that as well.
            restore_lists();
            (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&defaults));
            sgraph_stat_temps_delete();
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
        }
    }
    // Only the type changes; the other settings of the calculation record stay as they were read.
    record.type = static_cast<int16_t>(reg_type);
    (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record));

    (void)busy_arm_break();
    busy_draw_first_frame();
    fkey_set_bar_hidden(1);
    status_clear_text(1);
    status_set_indicators(kRegressionIndicators);
    status_redraw();
    StatGraphListExt ext[kStatGraphs] = {};
    if (item_statgraph_condex_read(nullptr, reinterpret_cast<uint8_t*>(ext)) != ITEM_STAT_COND_OK)
        item_statgraph_records_init(reinterpret_cast<uint8_t*>(ext));
    result_out = sgraph_calc_from_graph(ctx, kDataSlot, 0, reg_type, graphs, ext, 0, 0);
    // Only with this result is there a curve in the planes to lay over the picture; other results
    // go to the caller through result_out.
    if (result_out == SGRAPH_CALC_DRAW) {
        dlog_layer_overlay(picture, *reinterpret_cast<const DlogLayer*>(graph_planes));
    }
    // The lists go back after the engine has finished with them, and the calculation record is
    // written again so that it holds reg_type and the settings read before the run.
    restore_lists();
    (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record));
    sgraph_stat_temps_delete();
    return 1;
}

// Fills terms[0] to terms[m - 1] with harmonics h0 to h0 + m - 1. The period is the whole range:
// 100 samples, step 2 and an interval of 0.01 give 2 s, so harmonic 3 has an omega of about 9.42.
// After an error the terms from the failing one on are not set.
int dlog_fourier_terms(DlogFourierTerm* terms, int h0, int m, int32_t n, int32_t step,
                       const BcdNumber& interval) {
    const BcdNumber period = gnum_mul(gnum_mul(gnum_int(n), gnum_int(step)), interval);
    // Both omega and the factor below divide by the period.
    if (gnum_is_zero(period)) return CALC_ERR_MATH;
    const BcdNumber offset = gnum_text(kOffset);
    for (int h = h0; h < h0 + m; ++h) {
        const BcdNumber omega = gnum_div(gnum_mul(gnum_text(kTwoPi), gnum_int(h)), period);
        BcdNumber s = gnum_int(0);
        BcdNumber c = gnum_int(0);
        for (int32_t k = 1; k <= n; ++k) {
            percent((h - h0) * n + k, n * m);
            // Checked for each sample, so a long sum can be stopped midway.
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            // List elements count from 1 but time from 0: the first sample has t = 0, the second
            // step times interval.
            const BcdNumber t = gnum_mul(gnum_mul(gnum_int(k - 1), gnum_int(step)), interval);
            BcdNumber x{};
            if (!dlog_list_element(DLOG_LIST_VALUES, static_cast<uint32_t>(k), x))
                return CALC_ERR_MEMORY;
            x = gnum_add(x, offset);
            const BcdNumber angle = gnum_mul(omega, t);
            // The angle is in radians whatever the angle unit: omega is an angular frequency.
            BcdNumber sine{};
            BcdNumber cosine{};
            number_op_int(1, sine, NUMOP_SIN, angle);
            number_op_int(1, cosine, NUMOP_COS, angle);
            s = gnum_add(s, gnum_mul(x, sine));
            c = gnum_add(c, gnum_mul(x, cosine));
        }
        const BcdNumber factor = gnum_div(gnum_mul(interval, gnum_int(2)), period);
        const BcdNumber b = gnum_mul(s, factor);
        const BcdNumber a = gnum_mul(c, factor);
        BcdNumber amplitude{};
        // A sin(wt + p) equals A sin p cos wt + A cos p sin wt, so a is A sin p and b is A cos p.
        // The amplitude is the root of the squares and the phase the arc tangent of a over b: a =
        // 3 and b = 4 give 5 and about 0.6435.
        number_unop(amplitude, NUMOP_SQRT, gnum_add(gnum_mul(a, a), gnum_mul(b, b)));
        BcdNumber phase{};
        number_atan2_stored(a, phase, b, 1);
        DlogFourierTerm& term = terms[h - h0];
        // Rounding comes last, so the sums and the phase are worked out from the full numbers.
        term.amplitude = five(gnum_decimal(amplitude));
        term.omega = five(omega);
        term.phase = five(phase);
    }
    return 0;
}

// An amplitude of 5, an omega of 3.1416 and a phase of 0.6435 become 5sin(3.1416X+0.6435), with
// single token bytes for sin, X and plus.
void dlog_fourier_text(uint8_t* out, const DlogFourierTerm& term) {
    out[0] = 0;
    append_number(out, term.amplitude);
    append_byte(out, kTokenSin);
    append_byte(out, '(');
    append_number(out, term.omega);
    append_byte(out, kTokenX);
    append_byte(out, kTokenPlus);
    append_number(out, term.phase);
    append_byte(out, ')');
}

// Asks for the first harmonic and the number of terms, and returns 1 only if every term and the
// sum were stored. Leaving either question returns 0 before anything is changed.
int dlog_fourier_series(DlogAnalysisState& state, const DlogSampleHeader& header) {
    int32_t h0 = 0;
    int32_t m = 0;
    if (dlog_number_popup(8, h0) != 0) return 0;
    if (dlog_number_popup(6, m) != 0) return 0;
    (void)busy_arm_break();
    busy_draw_first_frame();
    const DlogThin thin = dlog_range_thin(state);
    // Tested before the progress popup opens, so there is nothing to close on this way out.
    if (thin.count < 1) return 0;
    (void)popup_open(3);
    dlog_text_at(3, 3, "Progress:");
    dlog_text_at(17, 3, "%");
    // Room for ten terms; m is also the number of entries written, so it must not exceed 10.
    DlogFourierTerm terms[10]{};
    const int code = dlog_fourier_terms(terms, h0, m, thin.count, thin.step, header.interval);
    int result = 0;
    if (code != 0) {
        (void)err_box(code, 1);
    } else {
        result = 1;
        for (int i = 0; i < m && result != 0; ++i) {
            uint8_t text[96];
            dlog_fourier_text(text, terms[i]);
            // Function 1 is kept for the sum, so term 0 goes to function 2. The first failure ends
            // the loop, and functions stored before it stay.
            const int r = write_function(i + 2, text);
            if (r != 0) {
                (void)err_raise(r);
                result = 0;
            }
        }
        if (result != 0) {
            // Three terms give Y2+Y3+Y4. Ten terms need 41 bytes and the closing zero, well within
            // the buffer.
            uint8_t sum[96] = {};
            for (int i = 0; i < m; ++i) {
                if (i > 0) append_byte(sum, kTokenPlus);
                append_byte(sum, kFunctionLead);
                append_byte(sum, kFunctionY);
                char digits[12];
                std::snprintf(digits, sizeof digits, "%d", i + 2);
                std::strcat(reinterpret_cast<char*>(sum), digits);
            }
            const int r = write_function(1, sum);
            if (r != 0) {
                (void)err_raise(r);
                result = 0;
            }
        }
    }
    // Reached after success and failure alike, so the popup is closed and the temporaries are
    // deleted in both cases.
    dlog_popup_close();
    sgraph_stat_temps_delete();
    return result;
}
