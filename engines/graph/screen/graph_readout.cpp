// Coordinate and derivative readouts and the band they cover.
#include "engines/graph/screen/graph_readout.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_draw.h"

#include <array>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/calc_numbers.h"
#include "value/value.h"

namespace {

// Display rows count from the top of the screen, while the text calls take content rows, which
// start below the status bar; clear_band subtracts DISP_STATUS_ROWS to convert. The band is rows
// 192..215.
constexpr int32_t BAND_FIRST_ROW = 192;  // display row
constexpr int32_t BAND_ROWS = 24;
// Size with the terminating zero. Every buffer handed to cell_text needs this much room, since it
// may write 39 characters and the zero.
constexpr int32_t TEXT_SIZE = 40;
constexpr int32_t MSG_LOWER = 1111;
constexpr int32_t MSG_UPPER = 1112;
constexpr int32_t AREA_VALUE_X = 216;

// A text in the mini font with a white halo at content (x, y), in black or the given ink.
void draw_at(int32_t x, int32_t y, const char* text, uint16_t black = RGB565_BLACK) {
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const uint16_t white = RGB565_WHITE;
    // The text is drawn first in white, shifted one pixel left, right, up and down, then once in
    // ink at its true place. The ink pass must come last, or the white copies would eat into the
    // strokes.
    static constexpr int32_t around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : around) {
        // The position is passed by pointer, so each pass gets fresh copies and starts from x and
        // y whatever the previous call left in them.
        int32_t px = x + d[0];
        int32_t py = y + d[1];
        (void)text_draw_mini(&px, &py, t, SMALL_TRANSPARENT, -1, white, white, 1, nullptr);
    }
    int32_t px = x;
    int32_t py = y;
    (void)text_draw_mini(&px, &py, t, SMALL_TRANSPARENT, -1, black, white, 1, nullptr);
}

// Joins label and value into one string so that the value follows the label without its width
// having to be measured. Only the first 8 bytes of the label are used.
void labelled(int32_t x, int32_t y, const char* label, const char* value) {
    // 8 label bytes, 39 value bytes and the zero fill this exactly. The zero fill matters: strncpy
    // leaves an 8-byte label unterminated, and strncat needs the zero at text[8] to find its end.
    char text[TEXT_SIZE + 8] = {};
    std::strncpy(text, label, 8);
    std::strncat(text, value, TEXT_SIZE - 1);
    draw_at(x, y, text);
}

template <typename Format>
void cell_text(const BcdNumber& value, char* out, Format format) {
    // An error value is caught before formatting, so the formatters see numbers only and the
    // readout says ERROR in the value's place.
    if (number_is_error(value)) {
        std::strcpy(out, "ERROR");
        return;
    }
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    std::array<char, FMT_CELL_SIZE> cell{};
    // The result is read through the returned pointer, not from the start of cell. Leading blanks
    // are skipped so that the digits stand directly after the label.
    const char* s = format(v, cell);
    while (*s == ' ') ++s;
    std::strncpy(out, s, TEXT_SIZE - 1);
    // strncpy writes no zero when the source has 39 characters or more.
    out[TEXT_SIZE - 1] = 0;
}

// The strict inequalities (Y<, Y>, X<, X>) read with ":".
bool strict(uint16_t type) {
    // Bit 7 must be set and bits 4 and 5 must read 0x00 or 0x10: 0x80 and 0x90 are strict, 0xA0
    // and 0xB0 are not, nor is 0x10 without bit 7.
    return (type & 0x80) != 0 && ((type & 0x30) == 0x00 || (type & 0x30) == 0x10);
}

}  // namespace

// out needs TEXT_SIZE (40) bytes; the same holds for graph_readout_short_text, which differs only
// in its narrower cell format.
void graph_readout_value_text(const BcdNumber& value, char* out) {
    cell_text(value, out,
              [](const CalcValue& v, std::span<char> c) { return fmt_real_cell13(v, c); });
}

void graph_readout_short_text(const BcdNumber& value, char* out) {
    cell_text(value, out,
              [](const CalcValue& v, std::span<char> c) { return fmt_value_cell6(v, c); });
}

// Keeps the top bit of red, green and blue (bits 15, 10 and 4 of RGB565) as bits 2, 1 and 0. Pure
// red 0xF800 gives 4, green 0x07E0 gives 2, white 0xFFFF gives 7; a grey such as 0x7BEF has no top
// bit set and gives 0.
uint8_t graph_band_colour3(uint16_t pixel) {
    return static_cast<uint8_t>(((pixel >> 15) & 1) << 2 | ((pixel >> 10) & 1) << 1 |
                                ((pixel >> 4) & 1));
}

void graph_band_save(GraphReadoutBand& band, const GraphProfile& profile) {
    // With a background picture three bits a pixel would lose its colours, so whole pixels are
    // kept. The choice is stored in the band, so graph_band_restore reads the right array even if
    // the system state has changed since.
    band.plain = system_state.background_picture != 0 || profile.picture_in_second_plane;
    for (int32_t r = 0; r < BAND_ROWS; ++r) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const uint16_t pixel = disp_vram_get(x, BAND_FIRST_ROW + r);
            const int32_t i = r * DISP_WIDTH + x;
            if (band.plain) {
                band.pixels[i] = pixel;
            } else if ((x & 1) == 0) {
                // An even column assigns the whole byte and so clears what an earlier save left;
                // the odd column after it only ORs in its low half. The columns must therefore run
                // upwards. Column 5 of row 0 goes to the low half of byte 2.
                band.packed[i / 2] = static_cast<uint8_t>(graph_band_colour3(pixel) << 4);
            } else {
                band.packed[i / 2] |= graph_band_colour3(pixel);
            }
        }
    }
}

// Needs a band filled by graph_band_save. A packed band comes back in the palette's colours for
// codes 0..7, not in the exact pixel values that were read.
void graph_band_restore(const GraphReadoutBand& band) {
    for (int32_t r = 0; r < BAND_ROWS; ++r) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const int32_t i = r * DISP_WIDTH + x;
            const uint8_t code = (x & 1) == 0 ? band.packed[i / 2] >> 4 : band.packed[i / 2] & 7;
            disp_vram_put_raw(x, BAND_FIRST_ROW + r,
                              band.plain ? band.pixels[i] : disp_palette_color(code));
        }
    }
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

void graph_labels_redraw(GraphContext& ctx, int index, int second) {
    // Labels are redrawn only when the label field of the mode is exactly 1. A negative index
    // means that there is no such graph.
    if (((ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT) != 1) return;
    if (index >= 0) (void)graph_draw_labels(index, ctx, 1, 0);
    if (second >= 0) (void)graph_draw_labels(second, ctx, 2, 0);
}

void graph_area_icon_draw(int32_t x, int32_t y) {
    // A hump over a flat base, hatched inside: outline black, hatch green on white, the corners
    // above the hump in the near-white key colour (drawn, not transparent).
    constexpr uint8_t OUTLINE = 0;
    constexpr uint8_t HATCH = 2;
    constexpr uint8_t FILL = 7;
    constexpr uint8_t OUTSIDE = 15;
    for (int32_t c = 0; c < GRAPH_AREA_ICON_WIDTH; ++c) {
        // Twice the distance from the middle column, so that an even width, whose middle falls
        // between two columns, still gives a symmetric curve in integers.
        const int32_t d = 2 * c - (GRAPH_AREA_ICON_WIDTH - 1);
        // A parabola with its peak at row 1: d = 0 gives 1, d = 10 or -10 gives 1 + 100 / 40 = 3.
        // Rows count downwards, so a larger top is a lower point of the curve.
        const int32_t top = 1 + d * d / 40;
        for (int32_t r = 0; r < GRAPH_AREA_ICON_HEIGHT; ++r) {
            uint8_t code = OUTSIDE;
            // The outline is the curve itself, the two side columns below it and the whole bottom
            // row. It is tested before the hatch, which would otherwise break the lines.
            if (r == top || (r > top && (c == 0 || c == GRAPH_AREA_ICON_WIDTH - 1)) ||
                r == GRAPH_AREA_ICON_HEIGHT - 1) {
                code = OUTLINE;
            } else if (r > top) {
                // One diagonal in four, falling to the right. c - r may be negative, but the
                // remainder is still 0 on multiples of 4, as for c = 1, r = 5.
                code = (c - r) % 4 == 0 ? HATCH : FILL;
            }
            // The row comes first here and the column last, with the colour between them.
            disp_set_pixel(y + r, code, x + c);
        }
    }
}

void graph_readout_text_at(int32_t x, int32_t y, const char* label, const char* value) {
    labelled(x, y, label, value);
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

void graph_readout_text_coloured(int32_t x, int32_t y, const char* text, uint8_t colour) {
    // A colour code above COLOR_WHITE is drawn in black instead of being looked up in the palette.
    draw_at(x, y, text, disp_palette_color(colour <= COLOR_WHITE ? int{colour} : int{COLOR_BLACK}));
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

// Limits go on the upper line, the integral and the optional area on the lower one. A null area
// leaves out both its icon and its value. Nothing is cleared here.
void gsolve_integral_readout(const BcdNumber& value, const BcdNumber* area, const BcdNumber& a,
                             const BcdNumber& b, int ab_labels, int show_value) {
    char label[MSG_TEXT_SIZE] = {};
    char text[TEXT_SIZE] = {};
    // Returns the shared label buffer, so a message text holds only until the next call; each is
    // drawn before the next is fetched. A message that cannot be copied becomes an empty label.
    auto message = [&](int32_t n) {
        if (msg_copy_text(reinterpret_cast<uint8_t*>(label), n) == nullptr) label[0] = 0;
        return label;
    };
    graph_readout_value_text(a, text);
    labelled(1, GRAPH_READOUT_UPPER_ROW, ab_labels != 0 ? "a=" : message(MSG_LOWER), text);
    graph_readout_value_text(b, text);
    labelled(GRAPH_READOUT_RIGHT_X + 1, GRAPH_READOUT_UPPER_ROW,
             ab_labels != 0 ? "b=" : message(MSG_UPPER), text);
    // The integral sign, "d", the x variable and "=".
    static constexpr char INTEGRAL_LABEL[] =
        "\xE6\xBB"
        "d\x90=";
    // text still holds the upper limit here; without this, a call with show_value 0 would print
    // that limit as the integral.
    text[0] = 0;
    if (show_value != 0) graph_readout_value_text(value, text);
    labelled(0, GRAPH_READOUT_LOWER_ROW, INTEGRAL_LABEL, text);
    if (area != nullptr) {
        graph_area_icon_draw(GRAPH_READOUT_RIGHT_X + 1, GRAPH_READOUT_LOWER_ROW);
        graph_readout_value_text(*area, text);
        labelled(AREA_VALUE_X, GRAPH_READOUT_LOWER_ROW, "=", text);
    }
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

void gsolve_integral_error_show(const BcdNumber& a, const BcdNumber& b) {
    // The error number makes the value read ERROR, while the limits are shown as usual under "a="
    // and "b=".
    gsolve_integral_readout(gnum_error(CALC_ERR_MATH), nullptr, a, b, 1, 1);
}

namespace {

// Draws the lower line only and does not clear it first; what was there shows through around the
// halo.
void readout_named(const BcdNumber& x, const BcdNumber& y, const char* x_name, const char* y_name) {
    char text[TEXT_SIZE] = {};
    graph_readout_value_text(x, text);
    labelled(0, GRAPH_READOUT_LOWER_ROW, x_name, text);
    graph_readout_value_text(y, text);
    labelled(GRAPH_READOUT_RIGHT_X, GRAPH_READOUT_LOWER_ROW, y_name, text);
    disp_dirty_add(0, BAND_FIRST_ROW, DISP_WIDTH, BAND_ROWS);
}

}  // namespace

void graph_coord_readout_xy(const BcdNumber& x, const BcdNumber& y) {
    readout_named(x, y, "X=", "Y=");
}

// The first number goes to the left column whatever its name. With a time axis it is T, and for
// GRAPH_TIME_AXIS_X the second number, y, is the one labelled "X=".
void graph_coord_readout_axes(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y) {
    switch (ctx.time_axis) {
        case GRAPH_TIME_AXIS_Y:
            readout_named(x, y, "T=", "Y=");
            return;
        case GRAPH_TIME_AXIS_X:
            readout_named(x, y, "T=", "X=");
            return;
        default:
            readout_named(x, y, "X=", "Y=");
            return;
    }
}

namespace {

// The readouts of one record, by kind, over a band already cleared.
struct ReadoutWriter {
    // Held by reference: the record must outlive the writer.
    const GraphReadout& record;
    int show_t;
    // Scratch for one value at a time, overwritten by each number or derivative call.
    char text[TEXT_SIZE] = {};

    static constexpr int32_t UPPER = GRAPH_READOUT_UPPER_ROW;
    static constexpr int32_t LOWER = GRAPH_READOUT_LOWER_ROW;
    static constexpr int32_t RIGHT = GRAPH_READOUT_RIGHT_X;

    // The derivative's column: the left one for ROOT, MAX and MIN, else the right one.
    int32_t deriv_x() const {
        // The range test relies on the key codes of ROOT, MAX and MIN lying together, from
        // KEY_CMD_SOLVE_ROOT to KEY_CMD_SOLVE_MIN.
        return record.command >= KEY_CMD_SOLVE_ROOT && record.command <= KEY_CMD_SOLVE_MIN ? 0
                                                                                           : RIGHT;
    }
    void number(int32_t x, int32_t y, const char* label, const BcdNumber* value) {
        // A missing value drops its label too, so callers pass the record's pointers unchecked.
        if (value == nullptr) return;
        graph_readout_value_text(*value, text);
        labelled(x, y, label, text);
    }
    void derivative(int32_t x, int32_t y, const char* label, const BcdNumber& value) {
        graph_readout_short_text(value, text);
        labelled(x, y, label, text);
    }
    // Lower line of a point: X and Y ("X:" and "Y:" for the strict inequalities).
    void point() {
        const char sep = strict(record.type) ? ':' : '=';
        const char x_label[3] = {'X', sep, 0};
        const char y_label[3] = {'Y', sep, 0};
        number(0, LOWER, x_label, record.px);
        number(RIGHT, LOWER, y_label, record.py);
    }
    void polar_point() {
        number(0, LOWER, "r=", record.pr);
        number(RIGHT, LOWER, "\xE6\x47=", record.pt);
    }
    // Kind 6: the point x + iy in polar form, r its modulus and θ its argument in the angle
    // unit, a negative argument taken one full turn further.
    void point_as_polar() {
        if (record.px == nullptr || record.py == nullptr) return;
        const BcdNumber& x = *record.px;
        const BcdNumber& y = *record.py;
        BcdNumber r{};
        number_unop(r, NUMOP_SQRT, gnum_add(gnum_mul(x, x), gnum_mul(y, y)));
        BcdNumber theta{};
        // This unit is used for the arctangent, while conics_angle_constant reads the unit itself
        // from state byte 19. Both must name the same unit, or the full turn added below would not
        // match theta.
        const int32_t unit = system_state.angle_unit;
        number_atan2_stored(y, theta, x, unit);
        // The origin has no argument: it reads as the angle constant 0.
        if (number_is_error(theta)) (void)conics_angle_constant(&theta, 0);
        if (gnum_is_negative(theta)) {
            BcdNumber full_turn{};
            // Constant 4 is four quarter turns. In degrees the point (0, -2) has r = 2 and the
            // argument -90, which reads as 270.
            theta = gnum_clean(gnum_add(theta, *conics_angle_constant(&full_turn, 4)));
        }
        number(0, LOWER, "r=", &r);
        number(RIGHT, LOWER, "\xE6\x47=", &theta);
    }
    void parametric_point() {
        if (record.px != nullptr && record.py != nullptr) {
            graph_coord_readout_xy(*record.px, *record.py);
        }
        if (show_t == 1) number(0, UPPER, "T=", record.pt);
    }
    // Kinds 8..13: "n=" and the term's letter a, b or c (with the subscript mark for 11..13).
    void term(int kind) {
        number(0, LOWER, "n=", record.px);
        // Zero-filled, so the label is terminated wherever it ends. Kind 9 gives "b="; kind 11
        // gives the two mark bytes and "a=".
        char label[6] = {};
        int k = 0;
        if (kind >= 11) {
            label[k++] = '\xE5';
            label[k++] = '\x51';
        }
        label[k++] = static_cast<char>('a' + (kind - 8) % 3);
        label[k] = '=';
        number(RIGHT, LOWER, label, record.py);
    }
    // Kind 14: the term number above, the two terms' letters by the item number.
    void term_pair() {
        number(0, UPPER, "n=", &record.d1);
        // The first four bytes of d3 carry a plain int32_t here, not a decimal number, so they are
        // copied out rather than converted.
        int32_t item = 0;
        std::memcpy(&item, record.d3.bytes, sizeof item);
        // Item numbers start at 1; 0 would give a character before 'a'. i splits into a block of
        // nine for the marks, then the left and the right letter. Item 15 gives i = 14: block 1
        // marks both sides, (14 / 3) % 3 = 1 is b on the left and 14 % 3 = 2 is c on the right.
        const int32_t i = item - 1;
        char left[6] = {};
        char right[6] = {};
        int k = 0;
        if ((i / 9) % 2 == 1) {
            left[k++] = '\xE5';
            left[k++] = '\x51';
        }
        left[k++] = static_cast<char>('a' + (i / 3) % 3);
        left[k] = '=';
        k = 0;
        if (i / 9 == 1 || i / 9 == 2) {
            right[k++] = '\xE5';
            right[k++] = '\x51';
        }
        right[k++] = static_cast<char>('a' + i % 3);
        right[k] = '=';
        number(0, LOWER, left, record.px);
        number(RIGHT, LOWER, right, record.py);
    }

    void draw() {
        const bool deriv = record.deriv != 0;
        switch (record.kind) {
            case 2:  // polar
                if (deriv) {
                    derivative(0, UPPER, "dr/d\xE6\x47=", record.d2);
                    derivative(deriv_x(), UPPER, "dY/dX=", record.d1);
                }
                polar_point();
                break;
            case 3:  // parametric
                // With derivatives on, all four places are taken, so T and dY/dX replace the X and
                // Y of the point.
                if (deriv) {
                    derivative(0, UPPER, "dX/dT=", record.d2);
                    derivative(RIGHT, UPPER, "dY/dT=", record.d3);
                    number(0, LOWER, "T=", record.pt);
                    derivative(RIGHT, LOWER, "dY/dX=", record.d1);
                } else {
                    parametric_point();
                }
                break;
            case 4:
            case 5:
            case 6:
            case 7:  // a slope over a point of the forms Y=, polar, point as polar, parametric
                if (deriv) derivative(deriv_x(), UPPER, "m=", record.d1);
                if (record.kind == 4) point();
                if (record.kind == 5) polar_point();
                if (record.kind == 6) point_as_polar();
                if (record.kind == 7) parametric_point();
                break;
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
            case 13:
                term(record.kind);
                break;
            case 14:
                term_pair();
                break;
            default:  // 1: Y=, X= and inequalities
                if (deriv) derivative(deriv_x(), UPPER, "dY/dX=", record.d1);
                point();
                break;
        }
    }
};

void clear_band() {
    // The fill takes content rows and inclusive corners, hence the status rows subtracted and the
    // -1 at the right and bottom. 7 is white.
    disp_fill_content_clipped(0, BAND_FIRST_ROW - DISP_STATUS_ROWS, DISP_WIDTH - 1,
                              DISP_HEIGHT - DISP_STATUS_ROWS - 1, 7);
}

}  // namespace

void graph_coord_readout(int show_t, const GraphReadout& record) {
    clear_band();
    ReadoutWriter writer{record, show_t};
    writer.draw();
    // The marked area starts one band height higher than the cleared one: display rows 168..215.
    disp_dirty_add(0, BAND_FIRST_ROW - BAND_ROWS, DISP_WIDTH, 2 * BAND_ROWS);
}

// Builds "X=b" for a vertical line, "Y=b" for a level one, else "Y=mX+b" with a coefficient of 1
// and an intercept of 0 left out: slope 2 and intercept -3 read Y=2X-3. out may take 83 bytes: two
// values of 39, "Y=", "X", the sign and the zero.
void graph_line_equation_text(const BcdNumber& slope, const BcdNumber& intercept, char* out) {
    char b[TEXT_SIZE] = {};
    // The absolute value, because the sign is written separately as the operator after X. The
    // forms without X format the intercept again with its own sign.
    graph_readout_short_text(gnum_abs(intercept), b);
    // An error as slope stands for a vertical line, and the intercept is then its x. This is
    // tested first, so the comparisons below get a real number.
    if (number_is_error(slope)) {  // a vertical line
        graph_readout_short_text(intercept, b);
        std::strcpy(out, "X=");
        std::strcat(out, b);
        return;
    }
    if (gnum_is_zero(slope)) {
        graph_readout_short_text(intercept, b);
        std::strcpy(out, "Y=");
        std::strcat(out, b);
        return;
    }
    std::strcpy(out, "Y=");
    if (gnum_eq(slope, gnum_int(-1))) {
        // The one-byte minus sign alone, so that a slope of -1 shows no digit 1.
        std::strcat(out, "\x87");
    } else if (!gnum_eq(slope, gnum_int(1))) {
        char m[TEXT_SIZE] = {};
        graph_readout_short_text(slope, m);
        std::strcat(out, m);
    }
    std::strcat(out, "X");
    if (!gnum_is_zero(intercept)) {
        std::strcat(out, gnum_is_negative(intercept) ? "-" : "+");
        std::strcat(out, b);
    }
}

void graph_line_equation_readout(const BcdNumber& slope, const BcdNumber& intercept,
                                 const GraphReadout& record, int show_t) {
    GraphReadout plain = record;
    // Cleared in a copy, so the point is drawn without its derivative and the equation can take
    // the upper line. The caller's record still decides below whether the equation is shown.
    plain.deriv = 0;
    graph_coord_readout(show_t, plain);
    if (record.deriv == 0) return;
    char text[2 * TEXT_SIZE + 8] = {};
    graph_line_equation_text(slope, intercept, text);
    draw_at(0, GRAPH_READOUT_UPPER_ROW, text);
}

namespace {

bool is_lead_byte(uint8_t c) {
    return c == 0x7F || c == 0xE5 || c == 0xE6 || c == 0xE7 || c == 0xF7 || c == 0xF9;
}

}  // namespace

// Pads with blanks up to width characters, not bytes; longer text is left as it is. E6 47 41 is
// two characters in three bytes, so width 4 appends two blanks. The buffer must have room for them
// and the zero.
void graph_pad_text(int width, uint8_t* text) {
    int characters = 0;
    size_t at = 0;
    while (text[at] != 0) {
        // A lead byte directly before the terminator counts as one character; taking two bytes
        // there would step over the zero and read on past the text.
        at += is_lead_byte(text[at]) && text[at + 1] != 0 ? 2 : 1;
        ++characters;
    }
    while (characters < width) {
        text[at++] = ' ';
        ++characters;
    }
    text[at] = 0;
}

// Removes leading blanks only, in place, and returns the address of the new terminator: "  AB"
// becomes "AB" and the result is text + 2. Copying upwards works because the target never lies
// after the source.
uint8_t* graph_text_strip_blanks(uint8_t* text) {
    size_t skip = 0;
    while (text[skip] == ' ') ++skip;
    size_t at = 0;
    while (text[skip + at] != 0) {
        text[at] = text[skip + at];
        ++at;
    }
    text[at] = 0;
    return text + at;
}

BcdNumber* conics_angle_constant(BcdNumber* out, unsigned k) {
    // k counts quarter turns, 0..4. Above that, out keeps its old content and is still returned,
    // so the result does not tell the two cases apart.
    if (k > 4) return out;
    const int unit = system_state_byte(19);
    // Unit 1 is radians, 2 is grads, and any other value is taken as degrees: k = 3 gives 3π/2,
    // 300 or 270.
    if (unit == 1) {
        // k·π ÷ 2, π the exact π while exact results are on.
        BcdWorkNumber w{};
        number_b_pi(w);
        BcdNumber pi{};
        number_from_work(w, pi);
        *out = k == 0 ? cn_zero()
                      : cn_clean(cn_div(cn_clean(cn_mul(pi, cn_from_int(static_cast<int>(k)))),
                                        cn_from_int(2)));
        return out;
    }
    *out = cn_from_int(static_cast<int>(k) * (unit == 2 ? 100 : 90));
    return out;
}

void graph_fkey_bar_refresh() {
    const int32_t top = fkey_current_menu();
    // Redraws the bar only while a menu other than the base menu is current; a negative number
    // means that there is none.
    if (top >= 0 && top != fkey_current_base_menu()) fkey_draw_bar();
}
