// Display memory and drawing. This module owns Vram (384 x 216 RGB565 pixels, high byte
// first), the 16-colour palette behind ColorCode, the 3-bit pixel codes and the 4-bit images
// made of them, every drawing primitive that writes into Vram, the rectangle of Vram that
// changed since the display transfer last copied it, and three small status words (the status
// flag word, the status text and the state colour). It does not own the window messages, the
// shell's pixel buffer or the rectangle of pixels sent straight to the shell (host.h).
// Calculator thread only.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

// ---- Changed area of Vram, for the display transfer --------------------------------------
//
// Every write into Vram made through this module widens one rectangle (screen coordinates).
// The display transfer reads it, copies that part of Vram, and clears it. Code that writes
// Vram bytes directly must report the area with disp_dirty_add.

struct DispDirtyRect {
    int32_t x;  // left column
    int32_t y;  // top screen row
    int32_t width;
    int32_t height;  // width and height 0: nothing changed
};
static_assert(sizeof(DispDirtyRect) == 16);

// The bounding box of all Vram pixels written since the last clear; {0, 0, 0, 0} when none.
DispDirtyRect disp_dirty_rect();
// Forgets the changed area (the transfer has copied it).
void disp_dirty_clear();
// Adds a rectangle in screen coordinates; the part outside the display is dropped.
void disp_dirty_add(int32_t x, int32_t y, int32_t width, int32_t height);
// Marks the whole display as changed.
void disp_dirty_all();

// ---- Vram ----------------------------------------------------------------------------------

constexpr int32_t DISP_WIDTH = 384;
constexpr int32_t DISP_HEIGHT = 216;          // screen rows, status bar included
constexpr int32_t DISP_STATUS_ROWS = 24;      // screen rows 0..23
constexpr int32_t DISP_CONTENT_HEIGHT = 192;  // content row y is screen row y + 24
constexpr size_t VRAM_ROW_BYTES = 768;
constexpr size_t VRAM_BYTES = 0x28800;

// Pixel (x, screen row y) is bytes [y * 768 + 2x] (high) and [y * 768 + 2x + 1] (low).
extern uint8_t Vram[VRAM_BYTES];
static_assert(sizeof(Vram) == VRAM_BYTES);
static_assert(VRAM_BYTES == VRAM_ROW_BYTES * DISP_HEIGHT);

// Unchecked access for drawers that have clipped already (screen coordinates; a point off the
// screen is a drawer's fault, asserted in debug builds).
inline uint16_t disp_vram_get(int32_t x, int32_t screen_y) {
    assert(x >= 0 && x < DISP_WIDTH && screen_y >= 0 && screen_y < DISP_HEIGHT);
    const uint8_t* p = Vram + static_cast<size_t>(screen_y) * VRAM_ROW_BYTES + 2 * x;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
// Does not widen the changed area: the caller reports what it wrote with disp_dirty_add.
inline void disp_vram_put_raw(int32_t x, int32_t screen_y, uint16_t colour) {
    assert(x >= 0 && x < DISP_WIDTH && screen_y >= 0 && screen_y < DISP_HEIGHT);
    uint8_t* p = Vram + static_cast<size_t>(screen_y) * VRAM_ROW_BYTES + 2 * x;
    p[0] = static_cast<uint8_t>(colour >> 8);
    p[1] = static_cast<uint8_t>(colour);
}
// Writes one pixel and widens the changed area by it.
void disp_vram_put(int32_t x, int32_t screen_y, uint16_t colour);

// ---- Colours -------------------------------------------------------------------------------

// Index into the palette; routines use only its low four bits.
using ColorCode = uint8_t;
constexpr ColorCode COLOR_NONE = 255;  // "no colour" where a record allows it

enum : ColorCode {
    COLOR_BLACK = 0,
    COLOR_BLUE = 1,
    COLOR_GREEN = 2,
    COLOR_CYAN = 3,
    COLOR_RED = 4,
    COLOR_MAGENTA = 5,
    COLOR_YELLOW = 6,
    COLOR_WHITE = 7,
    COLOR_LIGHT_BLUE = 8,
    COLOR_ORANGE = 14,
    COLOR_KEY_WHITE = 15,  // near-white, the transparent key of plain bitmaps
};

constexpr uint16_t RGB565_BLACK = 0x0000;
constexpr uint16_t RGB565_WHITE = 0xFFFF;

extern const uint16_t disp_palette[16];

// palette[code & 15].
uint16_t disp_palette_color(int code);
// The 3-bit pixel code of an RGB565 colour: top bits of red, green and blue (R << 2 | G << 1 |
// B). Equals the ColorCode of the eight pure colours.
uint8_t disp_pixel_code(uint16_t colour);

// ---- 4-bit code images ---------------------------------------------------------------------
//
// Pixel codes (or ColorCodes), two pixels a byte, even x in the high nibble. Row form covers
// the content area: 192 bytes a row, 192 rows. Stream form packs a rectangle's pixels in row
// order without gaps at row ends ((w * h + 1) / 2 bytes). Bitmap form pads rows to an even
// width.

constexpr size_t CODE_IMAGE4_ROW_BYTES = 192;
constexpr size_t CODE_IMAGE4_BYTES = 0x9000;

struct CodeImage4 {
    uint8_t bytes[CODE_IMAGE4_BYTES];
};
static_assert(sizeof(CodeImage4) == 0x9000);

// ---- Records ---------------------------------------------------------------------------------

enum : uint8_t {
    PLOT_TO_VRAM = 1,  // bit 0 of PlotCursor::target; clear sends pixels straight to the shell
};

// Work record of the shape drawers.
struct PlotCursor {
    uint8_t target;  // bit 0: Vram; clear: straight to the shell
    uint8_t reserved[3];
    int32_t x;  // content coordinates
    int32_t y;
    uint32_t step;  // points plotted on the current line; drives the dash pattern
};
static_assert(sizeof(PlotCursor) == 16);

enum ShapeKind : uint8_t {
    SHAPE_POINT = 1,
    SHAPE_LINE = 2,
    SHAPE_DASH_INK_FIRST = 3,
    SHAPE_DASH_GAP_FIRST = 4,
    SHAPE_BOX = 5,
    SHAPE_CIRCLE = 6,
};

enum ShapeStyle : uint8_t {
    STYLE_PLAIN = 1,
    STYLE_WHITE = 2,   // drawn in white whatever the colour: erases
    STYLE_DOTTED = 3,  // pixels with odd x + y are white
};

enum Combine : uint8_t {
    COMBINE_SET = 1,
    COMBINE_OR = 2,
    COMBINE_AND = 3,
    COMBINE_XOR = 4,
};

struct ShapeRecord {
    int32_t x1;  // content coordinates; a circle's centre
    int32_t y1;
    int32_t x2;  // a circle's radius
    int32_t y2;
    uint8_t reserved;  // callers put 2; not read
    uint8_t kind;      // ShapeKind; others draw nothing
    uint8_t style;     // ShapeStyle
    uint8_t combine;   // Combine
    int32_t dash_on;
    int32_t dash_off;
};
static_assert(sizeof(ShapeRecord) == 28);

enum FillMode : uint8_t {
    FILL_COLOR = 1,
    FILL_CHECKER = 2,  // only pixels with even x + y take the colour
    FILL_WHITE = 3,    // and every mode not listed
    FILL_INVERT = 4,
};

// Corners in any order, both included.
struct FillRect {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    uint8_t mode;  // FillMode
    uint8_t reserved[3];
};
static_assert(sizeof(FillRect) == 20);

// A rectangle without a mode, corners both included.
struct DispArea {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
static_assert(sizeof(DispArea) == 16);

enum BitmapPixelType : uint8_t {
    BITMAP_CODES4 = 1,  // 4-bit ColorCodes, rows padded to an even width
    BITMAP_RGB565 = 2,  // 2 bytes a pixel, high byte first, rows of exactly the width
    BITMAP_MONO = 3,    // 1 bit a pixel, MSB first, rows padded to a multiple of 8
};

enum BitmapEffect : uint8_t {
    BITMAP_EFFECT_NONE = 1,
    BITMAP_EFFECT_INVERT = 2,
    BITMAP_EFFECT_CHECKER = 3,  // odd x + y show the transparent colour
};

enum BitmapTarget : int {
    BITMAP_TO_VRAM = 1,
    BITMAP_TO_SHELL = 2,
};

// Work record built by callers to draw a picture; it points at the caller's bitmap data and is
// never stored, so it keeps a host pointer.
struct BitmapRecord {
    int32_t x;  // screen coordinates of the top-left corner
    int32_t y;
    int32_t source_x;  // first bitmap pixel to show
    int32_t source_y;
    int32_t width;  // of the whole bitmap
    int32_t height;
    uint8_t pixel_type;  // BitmapPixelType; others read as black
    uint8_t reserved1[7];
    const uint8_t* data;
    uint16_t colour_pair;  // 1-bit bitmaps: set bit code & 0x0F, clear bit (>> 8) & 0x0F
    uint8_t transparent;   // ColorCode, COLOR_NONE for none
    uint8_t effect;        // BitmapEffect
    uint8_t combine;       // Combine
    uint8_t reserved2[3];
    int32_t blend;  // 0..100, share of the background
    uint32_t reserved3;
};
static_assert(sizeof(BitmapRecord) == 56);

// ---- Pixels --------------------------------------------------------------------------------
// Single-pixel writes outside the display are ignored; reads outside it answer 0.

// Content pixel (x, y) := palette[code].
void disp_set_pixel(int32_t y, int code, int32_t x);
// As disp_set_pixel, and sends the pixel to the shell at once (screen row y + 24).
void disp_set_pixel_now(int code, int32_t y, int32_t x);
// Flag of disp_put_pixel_rgb: (x, y) are screen coordinates, else content coordinates.
constexpr uint32_t DISP_PIXEL_SCREEN = 0x40;
// Null buffer: writes the colour into Vram (content row y is screen row y + 24 even when y is
// negative). With a buffer: writes the colour's pixel code into nibble (x, y) of the row-form
// image (ignored outside it).
void disp_put_pixel_rgb(uint16_t colour, int32_t y, CodeImage4* buffer, int32_t x, uint32_t flags);
// Nibble (x, y) of a row-form image := value & 15; ignored when y * 192 + x / 2 lies outside
// the image.
void dlog_layer_set_pixel(int32_t y, int value, CodeImage4* buffer, int32_t x);
uint16_t disp_get_pixel(int32_t y, int32_t x);         // content coordinates
uint16_t disp_get_pixel_screen(int32_t y, int32_t x);  // screen coordinates
uint8_t disp_get_pixel_code(int32_t y, int32_t x);     // content coordinates, 0..7

// ---- Shapes (content coordinates, clipped to the content area) --------------------------------
// size: side of the square plotted at each point and step between points (values below 1
// count as 1). monochrome 1: ink or white by the combine rule on "not white"; 0: the combine
// rule on the 16-bit colours. blend 0..100: share of the background (0 none).

void disp_draw_shape(uint16_t colour, int monochrome, PlotCursor* cursor, const ShapeRecord* shape,
                     int32_t size, int32_t blend);
// One size x size square with its top-left corner at the cursor.
void disp_plot_point(const PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour,
                     int32_t size, int monochrome, int32_t blend);
// Kinds 2..4 from (x1, y1) to (x2, y2); resets the step counter.
void disp_line_bresenham(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour,
                         int32_t size, int monochrome, int32_t blend);
void disp_box_outline(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour, int32_t size,
                      int monochrome, int32_t blend);
// Centre (x1, y1), radius x2; the step counter is left as it is.
void disp_circle(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour, int32_t size,
                 int monochrome, int32_t blend);

// Size-1 lines into Vram with combine set.
void disp_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int code);
void disp_line_solid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code);
void disp_line_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code);  // blend 50
void disp_line_erase(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- Fills ---------------------------------------------------------------------------------
// A rectangle that leaves its allowed area draws nothing at all.

// Screen coordinates, the whole display allowed.
void disp_area_fill(const FillRect* rect, uint16_t colour);
// Content coordinates, the content area allowed.
void disp_area_fill_code(const FillRect* rect, int code);
// Fills content rows y1..y2, columns x1..x2 (both included) with palette[code], clipped to the
// content area first (disp_area_fill_code refuses rectangles that leave it).
void disp_fill_content_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code);
void disp_area_clear_content(const DispArea* rect);
// Corners in units of 3 pixels: (3 x1, 3 y1)..(3 x2, 3 y2) in content coordinates, white.
void disp_area_fill_x3(const DispArea* rect);
// Content coordinates in 3 x 3 blocks from (x1, y1): mode 1 black, 2 black on even x + y and
// white on odd, 4 complement of each block's top-left pixel, others white.
void disp_area_fill_3x3(const FillRect* rect);
// Whole rows: mode 0 rows 24..215, 1 rows 24..190, others 0..215.
void disp_vram_fill(int mode, uint16_t colour);
void disp_fill_content(int code);
// Complements every content pixel of the rectangle; pixels outside the content area are
// skipped.
void disp_invert_rect(const DispArea* rect);

// ---- Bitmaps -------------------------------------------------------------------------------

// Target 1 Vram, 2 straight to the shell. Resets the shell's rectangle of sent pixels first
// and flushes it at the end, also when nothing was drawn.
void disp_bitmap_draw(const BitmapRecord* record, int target);
// The record's y in content coordinates; into Vram.
void disp_bitmap_draw_content(const BitmapRecord* record);
// A 4-bit bitmap at screen (x, y), ColorCode 15 transparent, into Vram; null data draws
// nothing.
void disp_bitmap_draw_simple(const uint8_t* data, int32_t x, int32_t y, int32_t width,
                             int32_t height);
// RGB565 of pixel (column, row) of a bitmap whose rows are stride pixels wide.
uint16_t disp_bitmap_pixel(int32_t stride, int type, const uint8_t* data, uint16_t colour_pair,
                           int32_t column, int32_t row);

// ---- Read-back and recolouring (content coordinates) ---------------------------------------
// A rectangle that leaves the content area copies nothing.

// RGB565 words high byte first, row by row: 2 * w * h bytes.
void disp_area_read(uint8_t* buffer, const DispArea* rect);
// Pixel codes in stream form: (w * h + 1) / 2 bytes.
void disp_area_read_codes(uint8_t* buffer, const DispArea* rect);
// The whole content area as pixel codes in row form.
void disp_content_to_buf4(CodeImage4* buffer);
// The 192 content rows (screen rows 24..215, 768 bytes each: DISP_CONTENT_BYTES) into buffer,
// as Vram holds them. For screens that keep their background to draw it again.
constexpr size_t DISP_CONTENT_BYTES = VRAM_ROW_BYTES * DISP_CONTENT_HEIGHT;
void disp_copy_content_rows(uint8_t* buffer);
// Each pixel whose code equals old_codes[j] for the first such j < count becomes
// palette[new_codes[j]].
void disp_recolor_area(int32_t last_row, int32_t first_row, int32_t first_column,
                       int32_t last_column, const uint8_t* old_codes, const uint8_t* new_codes,
                       int count);

// ---- Colour --------------------------------------------------------------------------------

// p <= 0 gives b, p >= 100 gives a; otherwise a channel-wise mix with p percent of a.
uint16_t disp_blend_rgb565(uint16_t a, uint16_t b, int32_t percent);

// ---- State colour --------------------------------------------------------------------------

// The state-colour setting: 0..7 choose a palette colour, larger values mean none is set.
// Set by the developer colour menu.
extern uint8_t disp_state_color_setting;
// The state colour word (RGB565).
extern uint16_t disp_state_color;

// palette[setting] when the setting is 0..7; else in examination mode (state 1) the
// examination type's colour (1 magenta, 2 yellow, 3 cyan, others green); else palette[code].
void disp_set_state_color(int code);
// palette[setting] when the setting is 0..7, else the colour.
void disp_set_state_color_from_setting(uint16_t colour);

// ---- Status-bar words (their meaning belongs to the status bar) -------------------------

constexpr uint32_t STATUS_FLAGS_DEFAULT = 0x0303;

// Mode 0: clear (colours 7), answers 0. 1: default 0x0303 (colours 7), answers 0x0303.
// 2: copies the two colour bytes out through the non-null pointers, answers the word.
// 3: copies the colour bytes in from the non-null pointers, word := value, answers value.
// 4: word |= value; 5: word &= ~value; both answer the word. Other modes answer the word.
uint32_t status_flags_op(uint32_t value, uint8_t* first_colour, uint8_t* second_colour, int mode);

// Pending display-mode request that the status bar carries out: bit 15 pending, bit 4 the new
// full-colour mode, bit 0 state colour 0 (else the normal one). Whoever changes what the screen
// shows (a picture loaded onto it, a screen that ends) sets it.
extern uint16_t status_display_mode;
constexpr uint16_t STATUS_DISPLAY_MODE_PENDING = 0x8000;
constexpr uint16_t STATUS_DISPLAY_MODE_FULL_COLOUR = 0x0010;
constexpr uint16_t STATUS_DISPLAY_MODE_STATE_COLOUR0 = 0x0001;
// 1 while the screen shows full-colour pictures.
extern uint8_t status_full_colour_mode;

constexpr size_t STATUS_TEXT_BYTES = 85;  // 84 bytes of text and a terminating zero

struct StatusTextAttr {
    uint32_t words[3];  // defaults 1, 0, 0x0700
};
static_assert(sizeof(StatusTextAttr) == 12);

// Op 0: text zeroed, attributes to their defaults. 1: attributes copied out. 2: text copied in
// (null empties it; at most 84 bytes, two-byte characters kept whole, always terminated) and
// the attributes copied in. A null attribute pointer skips the copy. Answers the text buffer.
uint8_t* status_area_state(int op, const uint8_t* text, StatusTextAttr* attributes);

// ---- Tests ---------------------------------------------------------------------------------

// Vram black, changed area empty, status words and state colour to their start values.
void disp_reset();
