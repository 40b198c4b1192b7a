// The readouts at the bottom of a graph screen while a cursor stands on a graph: the coordinates
// of the point ("X=" x at the left of the lower line, "Y=" y at the right) and, when the setup
// asks for them, the derivatives on the upper line; the band of the function-key bar that the
// readouts cover, saved before and put back after each key.
//
// Not here: computing the values (engine/graph_eval.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_eval.h"

// Content rows of the two readout lines and the column of the right-hand readout.
constexpr int32_t GRAPH_READOUT_LOWER_ROW = 174;
constexpr int32_t GRAPH_READOUT_UPPER_ROW = 150;
constexpr int32_t GRAPH_READOUT_RIGHT_X = 192;

// The function-key labels drawn again over the band when the menu on top of the stack is not
// the base menu (a menu opened over the screen's own); otherwise the band keeps what the readouts
// wrote there.
void graph_fkey_bar_refresh();

// The band of the function-key bar (display rows 192..215). Kept packed, two pixels a byte, each
// reduced to its 3-bit colour (red from bit 15, green from bit 10, blue from bit 4; the first
// pixel in bits 6..4, the second in bits 2..0) and put back through the palette; kept as plain
// RGB565 pixels while a background picture is set up or where the profile keeps a picture in the
// second plane (Zurevoz Azod), whose colours the eight would not keep.
constexpr int32_t GRAPH_BAND_PACKED_BYTES = 24 * 384 / 2;
struct GraphReadoutBand {
    bool plain;
    uint8_t packed[GRAPH_BAND_PACKED_BYTES];
    uint16_t pixels[24 * 384];
};
void graph_band_save(GraphReadoutBand& band, const GraphProfile& profile = kGraphProfileNone);
void graph_band_restore(const GraphReadoutBand& band);
// The 3-bit colour of an RGB565 pixel.
uint8_t graph_band_colour3(uint16_t pixel);

// A value as the readouts write it: the 13-character cell without leading blanks ("ERROR" for an
// error value). out holds at least 40 bytes.
void graph_readout_value_text(const BcdNumber& value, char* out);
// The same in the 6-character cell (derivatives, slopes).
void graph_readout_short_text(const BcdNumber& value, char* out);

// "X=" x at (0, 174) and "Y=" y at (192, 174).
void graph_coord_readout_xy(const BcdNumber& x, const BcdNumber& y);
// The same with the labels of the context's axes: "X=" and "Y=", or on a time graph
// (GraphContext::time_axis) "T=" with "Y=" or "X=". The free cursor and the redraw after a
// command call this form.
void graph_coord_readout_axes(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y);
// Clears the band to white and draws the readouts of the record by its kind: 1 Y=, X= and
// inequalities (the strict kinds use ":" instead of "="); 2 polar ("r=", "θ=", with derivatives
// "dr/dθ=" and "dY/dX=" above); 3 parametric (X and Y, and "T=" above when show_t is 1; with
// derivatives "T=" and "dY/dX=" below, "dX/dT=" and "dY/dT=" above); 4, 5, 7 the point of kind
// 1, 2 or 3 with the slope "m=" above, 6 the point (x, y) read as r and θ with the slope (θ 0 at
// the origin); 8..13
// "n=" and the term a, b or c (11..13 with the subscript mark); 14 "n=" d1 above and the two terms
// named by the item number in d3. The derivatives go to the left column for ROOT, MAX and MIN, else
// to the right one.
void graph_coord_readout(int show_t, const GraphReadout& record);

// The equation of a drawn tangent or normal: "X=" b for a vertical line (slope an error value),
// "Y=" b for slope 0, else "Y=", the slope (nothing for 1, the negative sign 0x87 for -1), "X" and
// "+" b or "-" |b| unless b is 0. out holds at least 88 bytes.
void graph_line_equation_text(const BcdNumber& slope, const BcdNumber& intercept, char* out);
// The readouts of the record without its derivatives, then, when the record asks for them, the
// line's equation on the upper line.
void graph_line_equation_readout(const BcdNumber& slope, const BcdNumber& intercept,
                                 const GraphReadout& record, int show_t);
// label followed by value in the mini font with a white halo at content (x, y).
void graph_readout_text_at(int32_t x, int32_t y, const char* label, const char* value);
// A text in the mini font with a white halo at content (x, y) in the colour (a ColorCode; codes
// beyond the palette show black).
void graph_readout_text_coloured(int32_t x, int32_t y, const char* text, uint8_t colour);
// The readout of an integral between a and b: the bounds on the upper line ("LOWER=" and
// "UPPER=", or "a=" and "b=" with ab_labels) and "∫dx=" with the value (only its label without
// show_value) on the lower line; with area (null for none) the sum of the sector areas at its
// right.
void gsolve_integral_readout(const BcdNumber& value, const BcdNumber* area, const BcdNumber& a,
                             const BcdNumber& b, int ab_labels, int show_value);
// With the label band on (the context's label bits at 1), the label of entry `index` on the top
// line of the graph area and, when second is not -1, that entry's label on the line below.
void graph_labels_redraw(GraphContext& ctx, int index, int second);
// The picture of a hatched area beside the sum of the sector areas: 20 x 16 pixels with its top
// left corner at content (x, y).
constexpr int32_t GRAPH_AREA_ICON_WIDTH = 20;
constexpr int32_t GRAPH_AREA_ICON_HEIGHT = 16;
void graph_area_icon_draw(int32_t x, int32_t y);
// The readout of an integral that could not be computed: the bounds as "a=" and "b=" and
// "∫dx=ERROR".
void gsolve_integral_error_show(const BcdNumber& a, const BcdNumber& b);
// Pads a calculator text with blanks to width characters (a two-byte character counts as one)
// and ends it; a longer text stays as it is. The buffer has room for the padding.
void graph_pad_text(int width, uint8_t* text);
// Removes the leading blanks of a text in place; answers the new end (its 0).
uint8_t* graph_text_strip_blanks(uint8_t* text);

// k quarter turns in the current angle unit (0; 90, π/2 or 100; ...; 4 a full turn), π being the
// exact π while exact results are on (else 3.1415926535898); other k leave out unchanged.
// Answers out. The polar readout of a point turns a negative angle by a full turn with it; the
// Conics analysis takes its angles from it.
BcdNumber* conics_angle_constant(BcdNumber* out, unsigned k);
