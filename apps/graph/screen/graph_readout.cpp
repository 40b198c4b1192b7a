// Coordinate and derivative readouts and the band they cover.
#include "apps/graph/screen/graph_readout.h"

#include <array>
#include <cstring>
#include <span>

#include "eval/format_cells.h"
#include "sysui/base/display.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Counted from the top of the display. The fill and text calls take content rows, which begin
// below the status bar, so DISP_STATUS_ROWS is subtracted where the band is cleared.
constexpr int32_t BAND_FIRST_ROW = 192;  // display row
constexpr int32_t BAND_ROWS = 24;
constexpr int32_t TEXT_SIZE = 40;

// A text in the mini font with a white halo at content (x, y).
void draw_at(int32_t x, int32_t y, const char* text) {
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const uint16_t white = RGB565_WHITE;
    const uint16_t black = RGB565_BLACK;
    static constexpr int32_t around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The four white copies, each shifted by one pixel, must come before the black one, or they
    // would paint over its strokes. Each pass gets fresh px and py because the draw call takes the
    // position by pointer.
    for (const auto& d : around) {
        int32_t px = x + d[0];
        int32_t py = y + d[1];
        (void)text_draw_mini(&px, &py, t, SMALL_TRANSPARENT, -1, white, white, 1, nullptr);
    }
    int32_t px = x;
    int32_t py = y;
    (void)text_draw_mini(&px, &py, t, SMALL_TRANSPARENT, -1, black, white, 1, nullptr);
}

void labelled(int32_t x, int32_t y, const char* label, const char* value) {
    // Holds 8 label bytes, 39 value bytes and the terminator, 48 in all. The zeroed buffer keeps a
    // label of a full 8 bytes terminated, which strncat relies on.
    char text[TEXT_SIZE + 8] = {};
    std::strncpy(text, label, 8);
    std::strncat(text, value, TEXT_SIZE - 1);
    draw_at(x, y, text);
}

template <typename Format>
void cell_text(const BcdNumber& value, char* out, Format format) {
    if (number_is_error(value)) {
        std::strcpy(out, "ERROR");
        return;
    }
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    std::array<char, FMT_CELL_SIZE> cell{};
    const char* s = format(v, cell);
    while (*s == ' ') ++s;
    std::strncpy(out, s, TEXT_SIZE - 1);
    out[TEXT_SIZE - 1] = 0;
}

// The strict inequalities (Y<, Y>, X<, X>) read with ":".
bool strict(uint16_t type) {
    // Bit 0x80 must be set and bit 0x20 clear: 0x80 and 0x90 are strict, 0xA0 and 0xB0 are not.
    return (type & 0x80) != 0 && ((type & 0x30) == 0x00 || (type & 0x30) == 0x10);
}

}  // namespace

void graph_readout_value_text(const BcdNumber& value, char* out) {
    cell_text(value, out,
              [](const CalcValue& v, std::span<char> c) { return fmt_real_cell13(v, c); });
}

void graph_readout_short_text(const BcdNumber& value, char* out) {
    cell_text(value, out,
              [](const CalcValue& v, std::span<char> c) { return fmt_value_cell6(v, c); });
}

void graph_band_save(GraphReadoutBand& band) {
    for (int32_t r = 0; r < BAND_ROWS; ++r) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            band.pixels[r * DISP_WIDTH + x] = disp_vram_get(x, BAND_FIRST_ROW + r);
        }
    }
}

void graph_band_restore(const GraphReadoutBand& band) {
    for (int32_t r = 0; r < BAND_ROWS; ++r) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            disp_vram_put_raw(x, BAND_FIRST_ROW + r, band.pixels[r * DISP_WIDTH + x]);
        }
    }
    // The pixels are written back first and then reported as one dirty rectangle, display rows 192
    // to 215.
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

void graph_coord_readout_xy(const BcdNumber& x, const BcdNumber& y) {
    char text[TEXT_SIZE] = {};
    graph_readout_value_text(x, text);
    labelled(0, GRAPH_READOUT_LOWER_ROW, "X=", text);
    graph_readout_value_text(y, text);
    labelled(GRAPH_READOUT_RIGHT_X, GRAPH_READOUT_LOWER_ROW, "Y=", text);
}

void graph_coord_readout(int show_t, const GraphReadout& record) {
    disp_fill_content_clipped(0, BAND_FIRST_ROW - DISP_STATUS_ROWS, DISP_WIDTH - 1,
                              DISP_HEIGHT - DISP_STATUS_ROWS - 1, 7);
    char text[TEXT_SIZE] = {};
    const bool roots = record.command >= 30240 && record.command <= 30242;
    // For a Y= graph, commands 30240 to 30242 move dY/dX from column 192 to column 0.
    const int32_t deriv_x = roots ? 0 : GRAPH_READOUT_RIGHT_X;
    const int32_t upper = GRAPH_READOUT_UPPER_ROW;
    const int32_t lower = GRAPH_READOUT_LOWER_ROW;
    const int32_t right = GRAPH_READOUT_RIGHT_X;
    auto number = [&](int32_t x, int32_t y, const char* label, const BcdNumber* value) {
        // A record may leave out a coordinate by a null pointer. Both lambdas share the one text
        // buffer, so each value is drawn before the next is formatted.
        if (value == nullptr) return;
        graph_readout_value_text(*value, text);
        labelled(x, y, label, text);
    };
    auto derivative = [&](int32_t x, int32_t y, const char* label, const BcdNumber& value) {
        graph_readout_short_text(value, text);
        labelled(x, y, label, text);
    };
    // The character is the two bytes E6 47. The equals sign is not a hex digit, so it ends the
    // second escape.
    static constexpr char THETA_EQ[] = "\xE6\x47=";
    if (record.kind == 2) {  // polar
        if (record.deriv != 0) {
            derivative(0, upper, "dr/d\xE6\x47=", record.d2);
            derivative(deriv_x, upper, "dY/dX=", record.d1);
        }
        number(0, lower, "r=", record.pr);
        number(right, lower, THETA_EQ, record.pt);
    } else if (record.kind == 3) {  // parametric
        // With derivatives the four places hold dX/dT, dY/dT, T and dY/dX, which leaves no room
        // for X and Y.
        if (record.deriv != 0) {
            derivative(0, upper, "dX/dT=", record.d2);
            derivative(right, upper, "dY/dT=", record.d3);
            number(0, lower, "T=", record.pt);
            derivative(right, lower, "dY/dX=", record.d1);
        } else {
            if (record.px != nullptr && record.py != nullptr) {
                graph_coord_readout_xy(*record.px, *record.py);
            }
            if (show_t == 1) number(0, upper, "T=", record.pt);
        }
    } else {
        // Kinds other than 2 and 3 all end up here.
        if (record.deriv != 0) derivative(deriv_x, upper, "dY/dX=", record.d1);
        const char* sep = strict(record.type) ? ":" : "=";
        char label[4] = {'X', sep[0], 0, 0};
        number(0, lower, label, record.px);
        label[0] = 'Y';
        number(right, lower, label, record.py);
    }
    // Starts 24 rows above the band, at display row 168, and spans 48 rows so that the upper line
    // is included. That line is not part of a GraphReadoutBand, so restoring the band does not
    // remove it; the caller has to redraw the graph.
    disp_dirty_add(0, BAND_FIRST_ROW - BAND_ROWS, DISP_WIDTH, 2 * BAND_ROWS);
}
