// Painting the shell's copy of the calculator display (LcdBuffer) into the face picture on the
// view's off-screen surface: where the LCD lies at the face's scale, the two colour rules (the
// bitmap path's rounded conversion and the pixel-by-pixel rule), and the whole, area and
// rectangle paints. Window thread only; draws into a PlatformImage and answers what changed, so
// that the caller can ask the window to show it. The blinking cursor is lcd_blink_step
// (base/host.h).
//
// It does not copy display memory (lcd_copy_vram_to_buffer, sysui/host.h) or draw the face.
#pragma once

#include <cstdint>

#include "base/host.h"
#include "platform/image.h"

constexpr int32_t LCD_WIDTH = 384;
constexpr int32_t LCD_HEIGHT = 216;
// Rows of the status band; the area paint for (0, 24) repaints everything below it.
constexpr int32_t LCD_STATUS_ROWS = 22;

// Where the LCD lies, in window pixels, at one face scale.
struct LcdPlacement {
    int32_t x_origin;  // LCD units (two face-picture pixels each)
    int32_t y_origin;
    double scale;  // FaceScale
    int32_t lcd_height;
    int32_t lcd_top;
    int32_t content_top;
    int32_t content_height;
};

// 2 x trunc(length x scale): an LCD length in window pixels.
int32_t shell_scale_lcd(double scale, int32_t length);
// The placement for the normal (squeeze 0: origin 57, 130) or squeezed (15, 38) display.
LcdPlacement shell_lcd_placement(bool squeezed, double scale);
// The window rectangle the whole LCD covers.
PlatformRect shell_lcd_window_rect(const LcdPlacement& placement);
// true when the LCD is shown smaller than 1:1 (fewer than 384 window pixels across). Every
// paint then shrinks it by area averaging, so that thin strokes of text stay visible; at 1:1
// and above each LCD pixel is shown as whole window pixels.
bool shell_lcd_shrunk(const LcdPlacement& placement);

// The bitmap path's colour of one RGB565 value: 0xFFFF white, else each field widened with
// rounding (0 stays 0, the field's maximum becomes 255).
PlatformRgb shell_lcd_convert_pixel(uint16_t value);
// The whole buffer converted by that rule into a 384 x 216 picture.
PlatformImage shell_lcd_convert_pixels(const LcdBuffer& buffer);
// The pixel-by-pixel rule for the stored bytes hi, lo of a pixel: full colour keeps the top
// bits of each field (with 0xF8, 0xFC, 0xF8 shown as white); 8-colour mode makes each channel
// 0 or 255 from one bit.
PlatformRgb shell_lcd_pixel_colour(uint8_t hi, uint8_t lo, bool full_colour);

// Each paint draws into surface and answers the window rectangle it changed (empty: none).
// Nothing is painted while the buffer's LCD-off flag is set.

// The whole LCD (display message 32868, the paint, the cursor blink).
PlatformRect shell_lcd_paint_all(PlatformImage& surface, const LcdBuffer& buffer,
                                 const LcdPlacement& placement);
// The part of the whole paint that LCD rectangle `changed` (clipped to the display) reaches:
// the window pixels it touches, each exactly as shell_lcd_paint_all paints it, and no others.
// Only that part of the buffer is converted and scaled, so a small change costs little.
PlatformRect shell_lcd_paint_changed(PlatformImage& surface, const LcdBuffer& buffer,
                                     const LcdPlacement& placement, const PlatformRect& changed);
// An area of the LCD (32869 and 32873): x or y -1 the whole LCD; (0, 24) everything below
// the status band; width or height 0 nothing; otherwise the rectangle, clipped to the
// display, through the pixel-by-pixel rule. Shrunk, a rectangle repaints the window pixels
// it touches exactly as a whole paint by that rule would.
PlatformRect shell_lcd_paint_area(PlatformImage& surface, const LcdBuffer& buffer,
                                  const LcdPlacement& placement, int32_t x, int32_t y,
                                  int32_t width, int32_t height, bool full_colour);
// The rectangle step of the area paint: height 0 nothing; otherwise the rectangle, clipped to
// the display, through the pixel-by-pixel rule, each LCD pixel as the window pixels it covers
// (shrunk: by area averaging, as above). The LCD-off flag is the caller's to test.
PlatformRect shell_lcd_paint_rect(PlatformImage& surface, const LcdBuffer& buffer,
                                  const LcdPlacement& placement, int32_t x, int32_t y,
                                  int32_t width, int32_t height, bool full_colour);
