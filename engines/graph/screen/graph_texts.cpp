// Status-bar prompts, command titles and application status texts of the graph screens.
#include "engines/graph/screen/graph_texts.h"

#include <array>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "eval/format_cells.h"
#include "storage/graph/graph_work.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

// The profile's default indicator word names it by number (the profile comes before the texts).
static_assert(GraphProfile{}.status_indicators == GRAPH_INDICATORS_GRAPH);

namespace {

constexpr int STATUS_FLAGS_SET = 3;  // status_flags_op: the word := value
constexpr int32_t MSG_PRESS_EXE = 2146;
constexpr int32_t MSG_SHOW_COORDINATES = 1913;  // "[EXE]:Show coordinates"

struct Entry {
    int32_t first;
    int32_t last;
    int32_t value;
};

// The ranges do not overlap and are not in order, so the lookup has to walk the list and a new row
// must stay clear of the others.
constexpr Entry kPrompts[] = {
    {300, 300, 1915},     {301, 301, 1923},     {302, 302, 1926},     {303, 303, 2145},
    {346, 346, 1927},     {355, 355, 1925},     {30200, 30200, 1914}, {30202, 30203, 1916},
    {30208, 30208, 1916}, {30210, 30210, 1913}, {30248, 30248, 1913}, {30251, 30251, 1913},
    {30254, 30256, 1913}, {30211, 30211, 2146}, {30221, 30222, 1917}, {30227, 30228, 1917},
    {30224, 30225, 1918}, {30226, 30226, 1924}, {30231, 30231, 1919}, {30232, 30232, 1920},
    {30233, 30233, 1921}, {30234, 30234, 1922}, {30240, 30246, 1913}, {30262, 30264, 1926},
};

struct Title {
    int32_t first;
    int32_t last;
    const char* text;
};

// Rows that share a title, such as 300 and 30200, stand together, so the codes are unsorted. A
// command without a row has no title.
constexpr Title kTitles[] = {
    {300, 300, "BOX"},
    {30200, 30200, "BOX"},
    {301, 301, "Free Line"},
    {30234, 30234, "Free Line"},
    {355, 355, "Circle"},
    {30226, 30226, "Circle"},
    {356, 356, "Tangent"},
    {30221, 30221, "Tangent"},
    {357, 357, "Normal"},
    {30222, 30222, "Normal"},
    {30101, 30101, "FORMAT SETTING"},
    {30202, 30202, "IN"},
    {30203, 30203, "OUT"},
    {30208, 30208, "INTEGER"},
    {30223, 30223, "Inverse"},
    {30224, 30225, "Plot"},
    {30227, 30227, "Vertical"},
    {30228, 30228, "Horizontal"},
    {30229, 30229, "PEN"},
    {30230, 30230, "Text"},
    {30231, 30231, "Plot On"},
    {30232, 30232, "Plot Off"},
    {30233, 30233, "Plot Change"},
    {30240, 30240, "ROOT"},
    {30241, 30241, "MAX"},
    {30242, 30242, "MIN"},
    {30243, 30243, "Y-ICEPT"},
    {30244, 30244, "INTSECT"},
    {30245, 30245, "Y-CAL"},
    {30246, 30246, "X-CAL"},
    {30248, 30248, "FOCUS"},
    {30249, 30249, "SYMMETRY"},
    {30250, 30250, "DIRECTRIX"},
    {30251, 30251, "VERTEX"},
    {30252, 30252, "LENGTH"},
    {30253, 30253, "ECCENTRICITY"},
    {30254, 30254, "X-ICEPT"},
    {30255, 30255, "Y-ICEPT"},
    {30256, 30256, "CENTER"},
    {30257, 30257, "RADIUS"},
    {30258, 30258, "ASYMPTOTES"},
    {30259, 30259, "MODIFY"},
    {30265, 30265, "PAN"},
};

}  // namespace

// Commands whose prompt changes with alternate are answered first, since the table knows one
// prompt per range. FORMAT tells 1 and 2 apart; the others test for nonzero.
int32_t graph_command_prompt_message(int alternate, int32_t command) {
    if (command == KEY_CTRL_FORMAT) return alternate == 1 ? 1928 : alternate == 2 ? 1929 : 1912;
    if (command == KEY_CMD_PEN) return alternate != 0 ? 1923 : 1922;
    if (command == KEY_CMD_MODIFY) return alternate != 0 ? 1806 : 1805;
    if (command == KEY_CMD_PAN) return alternate != 0 ? 1960 : 1959;
    if (alternate != 0 && command >= KEY_CMD_SOLVE_ROOT && command <= KEY_CMD_X_CAL) return 2145;
    if (alternate != 0 && command >= KEY_CMD_SOLVE_INTEGRAL_ROOT &&
        command <= KEY_CMD_SOLVE_INTEGRAL_MIXED)
        return 1927;
    for (const Entry& e : kPrompts) {
        if (command >= e.first && command <= e.last) return e.value;
    }
    return 0;
}

int graph_status_command_text(const GraphContext& ctx, int alternate, int32_t command) {
    const int32_t message = graph_command_prompt_message(alternate, command);
    if (message == 0) return 0;
    // A profile with its own screen does not get the coordinates prompt: the status bar stays as
    // it was, and 0 tells the caller that nothing was set.
    if (message == MSG_SHOW_COORDINATES && graph_profile(ctx).own_screen) return 0;
    status_set_text_style(message, STATUS_ALIGN_AFTER, 15, 0);
    (void)status_flags_op(GRAPH_INDICATORS_PROMPT, nullptr, nullptr, STATUS_FLAGS_SET);
    status_redraw();
    return 1;
}

const char* graph_command_title(int32_t command) {
    for (const Title& t : kTitles) {
        if (command >= t.first && command <= t.last) return t.text;
    }
    return nullptr;
}

// The title ends at column 379: a text 40 pixels wide starts at 339. Answers 0, with nothing
// drawn, for a command without a title.
int graph_command_title_draw(int32_t command) {
    const char* title = graph_command_title(command);
    if (title == nullptr) return 0;
    const auto* text = reinterpret_cast<const uint8_t*>(title);
    const int32_t x = 379 - text_width_mini(text);
    // White copies shifted by one pixel form an outline that keeps the black title readable over
    // graph lines. They must be drawn first, or they would cover the black text.
    static constexpr int32_t around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : around) {
        int32_t px = x + d[0];
        int32_t py = d[1];
        (void)text_draw_mini(&px, &py, text, SMALL_TRANSPARENT, -1, RGB565_WHITE, RGB565_WHITE, 1,
                             nullptr);
    }
    int32_t px = x;
    int32_t py = 0;
    (void)text_draw_mini(&px, &py, text, SMALL_TRANSPARENT, -1, RGB565_BLACK, RGB565_WHITE, 1,
                         nullptr);
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, 20);
    return 1;
}

// A profile with no indicators leaves the bar untouched. Unlike graph_status_command_text, this
// asks for no redraw.
void graph_status_app_text(const GraphProfile& profile) {
    if (profile.status_indicators == 0) return;
    status_clear_text(1);
    // The indicators of the application (the launcher clears the word when an application
    // starts, which left the graph screens' status bar empty).
    int32_t word = profile.status_indicators;
    // The stored graph mode is read for recursion profiles alone; in web mode the EXE prompt also
    // needs the prompt's indicator word.
    if (profile.recursion_graphs && graph_grpmode_read() == GRPMODE_WEB) {
        status_set_text_style(MSG_PRESS_EXE, STATUS_ALIGN_AFTER, 15, 0);
        word = GRAPH_INDICATORS_PROMPT;
    }
    (void)status_flags_op(static_cast<uint32_t>(word), nullptr, nullptr, STATUS_FLAGS_SET);
}

namespace {

constexpr uint32_t FONT_MINI = 0x200;
constexpr int32_t LAST_TEXT_ROW = 184;
constexpr uint32_t LAYER_STYLE = 0x8021;

// The text to draw: the caller's without its first carriage return, or the number's cell
// without its leading blanks.
void text_to_draw(const uint8_t* text, const BcdNumber* number, uint8_t (&out)[256]) {
    // Set first so that the caller gets an empty string when both text and number are null. A text
    // wins over a number.
    out[0] = 0;
    if (text == nullptr) {
        if (number == nullptr) return;
        CalcValue value{};
        std::memcpy(value.bytes, number->bytes, sizeof number->bytes);
        std::array<char, FMT_CELL_SIZE> cell{};
        const char* s = fmt_real_cell13(value, cell);
        while (*s == ' ') ++s;
        std::strncpy(reinterpret_cast<char*>(out), s, sizeof out - 1);
        return;
    }
    size_t n = 0;
    bool removed = false;
    // Drops the first carriage return and keeps later ones: CR A CR B becomes A CR B. Longer texts
    // are cut at 255 bytes.
    for (size_t i = 0; text[i] != 0 && n < sizeof out - 1; ++i) {
        if (text[i] == 0x0D && !removed) {
            removed = true;
            continue;
        }
        out[n++] = text[i];
    }
    out[n] = 0;
}

}  // namespace

// Draws on one row and stops at the limit; nothing is carried to a next row. The answer is the
// column after the last character, split shift included, so that more text can follow.
int32_t graph_text_draw_wrapped(const uint8_t* text, const BcdNumber* number, int32_t column,
                                int32_t row, uint8_t* planes, uint32_t screen_flags, uint8_t colour,
                                uint32_t style) {
    const bool split = (screen_flags & GRAPH_SCREEN_SPLIT) != 0;
    const bool right = split && (screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0;
    // The right half also ends at 381 because its column is moved by the split shift below.
    const int32_t limit = split && !right ? 189 : 381;
    if (right) column += GRAPH_SPLIT_SHIFT;
    if (row > LAST_TEXT_ROW) return std::min(column, limit);
    uint8_t drawn[256];
    text_to_draw(text, number, drawn);
    int32_t x = column;
    for (size_t i = 0; drawn[i] != 0;) {
        // A lead byte that ends the text counts as one byte, so the loop never steps past the
        // terminator.
        const size_t length = str_is_lead_byte(drawn[i]) != 0 && drawn[i + 1] != 0 ? 2 : 1;
        uint8_t ch[3] = {drawn[i], length == 2 ? drawn[i + 1] : uint8_t{0}, 0};
        const int32_t measured = text_char_width(ch, FONT_MINI);
        // A width of 0 or less is replaced so that x still advances and the limit can stop the
        // row.
        const int32_t width = measured > 0 ? measured : 4;
        // Touching the limit is allowed: in the left half a width of 6 fits at column 183 but ends
        // the row at 184.
        if (x + width > limit) break;
        (void)text_draw_font(0, x, row, ch, colour, COLOR_WHITE, 0, 0, style, nullptr);
        // With no planes the text is drawn by the call above alone; otherwise it is repeated in
        // two planes stored one after the other.
        for (int p = 0; p < 2 && planes != nullptr; ++p) {
            auto* plane = reinterpret_cast<CodeImage4*>(planes + p * GRAPH_PLANE_BYTES);
            (void)text_draw_font(0, x, row, ch, colour, COLOR_WHITE, 0, 0, style, plane);
        }
        x += width;
        i += length;
    }
    return std::min(x, limit);
}

// Passes no screen flags, so the limit is that of the full screen even on a split one. A message
// without text gives back the column, at most 381.
int32_t graph_text_draw_layers(int32_t message, int32_t column, int32_t row, uint8_t* planes) {
    MessageText record{};
    const uint8_t* text = msg_get_text(message, &record);
    if (text == nullptr) return std::min(column, int32_t{381});
    return graph_text_draw_wrapped(text, nullptr, column, row, planes, 0, COLOR_BLACK, LAYER_STYLE);
}
