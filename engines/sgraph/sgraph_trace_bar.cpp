// Trace over a Bar chart (see sgraph_trace_bar.h).
#include "engines/sgraph/sgraph_trace_bar.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_select.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/sgraph_trace.h"
#include "statlib/stat_lists.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int32_t MSG_DATA = 1468;
constexpr int32_t MSG_FREQUENCY_LABEL = 1428;  // "f="
constexpr int32_t MSG_ERROR_VALUE = 1426;      // "ERROR"
// A bar whose anchor lies below this row or off the graph area still gets its readout, but no
// cursor.
constexpr int32_t LAST_VISIBLE_ROW = 189;
// Shorter category labels are filled up with spaces to this many characters, and the label buffer
// is made larger by the same amount.
constexpr size_t LABEL_COLUMNS = 17;
// A sheet's category text: read up to 48 bytes, shown no wider than 180 pixels.
constexpr size_t kCategoryBytes = 49;
constexpr int32_t kCategoryPixels = 180;

// Sets count from 1 while bar_data is indexed from 0. A list size of zero or less comes back as 0,
// so callers need only test for n > 0.
int32_t bars_of(const StatGraphListExt& ext, int set) {
    const int32_t n = stat_list_size(ext.bar_data[set - 1]);
    return n > 0 ? n : 0;
}

// The bar's place: the anchor of the data set moved to bar k.
int bar_point(const StatGraphListExt& ext, int set, int32_t k, const GraphContext& ctx,
              BcdNumber& value, int32_t& column, int32_t& row) {
    // Whatever the read error, the caller sees CALC_ERR_NO_DATA, and column and row keep the
    // values it gave them.
    if (stat_list_element_read(static_cast<uint32_t>(k), value, ext.bar_data[set - 1]) != 0) {
        return CALC_ERR_NO_DATA;
    }
    return sgraph_bar_point(column, row, set, k, ext, ctx);
}

}  // namespace

// Fills the lower readout line from left to right: category, the "f=" label, then the bar's value,
// which alone takes the set's colour.
void sgraph_bar_trace_readout(int32_t k, int category_source, const StatGraphListExt& /*ext*/,
                              const BcdNumber& value, uint8_t colour) {
    // The category: its number, or the sheet's category text no wider than 180 pixels.
    char label[kCategoryBytes + LABEL_COLUMNS] = {};
    // A category_source of 0 gives slot -1, so the sheet is not asked and the bar number k is
    // shown. The number also stands in when no slot is found or the text cannot be fetched.
    const int sheet_slot = category_source != 0 ? sgraph_sheet_drawn_slot(SGRAPH_BAR) : -1;
    if (sheet_slot < 0 || !sgraph_pie_category_text(sheet_slot, static_cast<int>(k),
                                                    std::span<char>(label, kCategoryBytes))) {
        std::snprintf(label, kCategoryBytes, "%d", static_cast<int>(k));
    }
    size_t length = std::strlen(label);
    // The width is measured again after each byte dropped from the end, since it depends on the
    // characters and not on their count.
    while (length > 0 &&
           text_width_mini(reinterpret_cast<const uint8_t*>(label)) > kCategoryPixels) {
        label[--length] = 0;
    }
    while (length < LABEL_COLUMNS) label[length++] = ' ';
    // The padding comes after the pixel cut and so is not measured by it: "12" ends as 2 digits
    // and 15 spaces, while a text already 17 bytes or longer gets none.
    label[length] = 0;
    graph_readout_text_at(0, GRAPH_READOUT_LOWER_ROW, label, "");
    char f[MSG_TEXT_SIZE] = {};
    if (msg_copy_text(reinterpret_cast<uint8_t*>(f), MSG_FREQUENCY_LABEL) == nullptr) f[0] = 0;
    graph_readout_text_at(GRAPH_READOUT_RIGHT_X, GRAPH_READOUT_LOWER_ROW, f, "");
    char text[MSG_TEXT_SIZE + 40] = {};
    if (number_is_error(value)) {
        if (msg_copy_text(reinterpret_cast<uint8_t*>(text), MSG_ERROR_VALUE) == nullptr) {
            text[0] = 0;
        }
    } else {
        graph_readout_value_text(value, text);
    }
    // The value starts where the label ends, so it follows the width of the message text; with an
    // empty label it starts at GRAPH_READOUT_RIGHT_X itself.
    graph_readout_text_coloured(
        GRAPH_READOUT_RIGHT_X + text_width_mini(reinterpret_cast<const uint8_t*>(f)),
        GRAPH_READOUT_LOWER_ROW, text, colour);
}

// exts is the whole array indexed by slot, since the recolouring and format helpers need it for
// drawing again. Returns 0 when the chart has no data set, otherwise a key or one of the
// SGRAPH_TRACE results.
int32_t sgraph_trace_bar(const StatGraphListExt* exts, const StatGraphListRecord* graph, int slot,
                         GraphContext& ctx) {
    const StatGraphListExt& ext = exts[slot];
    int set = 0;
    // Starts on the lowest data set that has a list: with bar_data of 0, 5, 7 the trace begins on
    // set 2.
    for (int d = 1; d <= 3 && set == 0; ++d) {
        if (ext.bar_data[d - 1] != 0) set = d;
    }
    if (set == 0) return 0;
    BcdNumber first{};
    // Bar 1 is read before the menu and settings are touched, so a chart without data ends here
    // with only the error box.
    if (stat_list_element_read(1, first, ext.bar_data[set - 1]) != 0) {
        err_raise(CALC_ERR_NO_DATA);
        return SGRAPH_TRACE_QUIT;
    }
    fkey_back_to_level_root();
    if (const int32_t r = sgraph_trace_settings_read(ctx)) return r;
    const bool lying = ext.stick_style == 1;
    int32_t k = 1;
    auto band = std::make_unique<GraphReadoutBand>();
    // Starting from the end marker makes the first pass draw the function key bar if a menu is
    // open; later passes draw it only when the menu has changed.
    int32_t bar_menu = FKEY_STACK_END;
    for (;;) {
        graph_redraw(ctx);
        BcdNumber value{};
        int32_t column = -1;
        int32_t row = -1;
        if (const int code = bar_point(ext, set, k, ctx, value, column, row)) {
            err_raise(code);
            return SGRAPH_TRACE_QUIT;
        }
        // The data set's caption and readout value in the set's one colour.
        uint8_t colour = COLOR_BLACK;
        (void)sgraph_bar_set_colour(ext.bar_data[set - 1], colour, set - 1, ext);
        sgraph_draw_message_number(MSG_DATA, set, colour);
        const int32_t menu = fkey_current_menu();
        if (menu != bar_menu && menu != FKEY_STACK_END) fkey_draw_bar();
        bar_menu = menu;
        // Saved before the readout is written, so that restoring it after the key removes the
        // readout. The cursor, shown last, is hidden first.
        graph_band_save(*band, graph_profile(ctx));
        sgraph_bar_trace_readout(k, ext.sheet_marker, ext, value, colour);
        const bool shown = column >= 0 && row >= 0 && row <= LAST_VISIBLE_ROW;
        if (shown) graph_cursor_show(column, row, 5, KEY_CMD_TRACE);
        graph_display_flush();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&code, 0, &repeat);
        if (shown) graph_cursor_hide(KEY_CMD_TRACE);
        graph_band_restore(*band);
        const int32_t key = static_cast<int32_t>(code);
        // Such a key leaves the trace at once, after the cursor and readout have been taken off.
        if (kind == 1) return key;
        // Along the bars and across the data sets; for lying bars the keys turn by a quarter.
        const bool bar_back = lying ? key == KEY_CTRL_DOWN : key == KEY_CTRL_LEFT;
        const bool bar_on = lying ? key == KEY_CTRL_UP : key == KEY_CTRL_RIGHT;
        const bool set_back = lying ? key == KEY_CTRL_LEFT : key == KEY_CTRL_UP;
        const bool set_on = lying ? key == KEY_CTRL_RIGHT : key == KEY_CTRL_DOWN;
        if (bar_back || bar_on) {
            // The bar number stops at both ends without wrapping: on bar 5 of 5 a further step
            // leaves k at 5.
            const int32_t n = bars_of(ext, set);
            if (bar_back && k > 1) --k;
            if (bar_on && k < n) ++k;
            continue;
        }
        if (set_back || set_on) {
            set = sgraph_bar_set_step(set, set_on, ext);
            const int32_t n = bars_of(ext, set);
            // The bar number is kept across sets where possible: from bar 7 to a set of 4 bars k
            // becomes 4. It never drops below 1, even for an empty set.
            if (k > n) k = n > 0 ? n : 1;
            continue;
        }
        // Linked charts must be caught before the plain FORMAT case below, because their colour is
        // stored with the list element and not with the bar.
        if (key == KEY_CTRL_FORMAT && sgraph_link_on(ext)) {
            const int32_t r = sgraph_trace_recolour(ext.bar_data[set - 1], static_cast<uint32_t>(k),
                                                    slot, graph, exts, ctx);
            if (r != 0) return r;
            continue;
        }
        if (key == KEY_CTRL_FORMAT) {
            // The traced bar's own colours; the chart drawn again with them.
            const int32_t r =
                sgraph_trace_own_format_done(sgraph_bar_format_one(ext, set, k), graph, exts, ctx);
            if (r != 0) return r;
            continue;
        }
        int32_t result = 0;
        // Comes last because the shared handler keeps the loop going for control codes it does not
        // act on, and would swallow the arrows and FORMAT.
        if (sgraph_trace_common_key(ctx, key, result)) return result;
    }
}
