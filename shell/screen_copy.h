// The screen copy to the clipboard (context-menu command "Capture Screen"): the shell's copy of
// the display (LcdBuffer) as a picture enlarged by the capture zoom, optionally inside a black
// frame, handed to the desktop clipboard as a bitmap. It shows the display as last refreshed,
// with the text cursor when the blink has drawn it at that moment.
//
// Window thread only. Does not keep the zoom and frame settings (the view does, in the
// settings file's "CaptZoom" and "CaptOuter") or paint the window.
#pragma once

#include <cstdint>

#include "base/host.h"
#include "platform/image.h"

// The menu offers the zooms 1 to 3; a stored "CaptZoom" beyond them (a hand-edited settings
// file) is used as it stands, up to the largest zoom whose picture is still made: 3840 x 2160,
// a screen's worth. A zoom below 1 or above that gives no picture, and the copy then does
// nothing, without a message, as a picture too large for the desktop would.
constexpr int32_t SHELL_CAPTURE_ZOOM_LARGEST = 10;

// Whether a copy is made at this zoom: 1 to SHELL_CAPTURE_ZOOM_LARGEST.
bool shell_capture_zoom_usable(int32_t zoom);

// The picture's size: (f + 384 x zoom) by (f + 216 x zoom), f = 2 with the outer frame (outer
// 1), else 0. zoom is used as given.
PlatformSize shell_capture_size(int32_t zoom, int32_t outer);

// Draws all 384 x 216 pixels (LcdBuffer's bytes, high byte first) into picture, each as a
// zoom x zoom block from (offset + x x zoom, offset + y x zoom), by the display's
// pixel-by-pixel colour rule (full colour, or 8 colours).
void shell_capture_draw_pixels(const uint8_t* pixels, PlatformImage& picture, int32_t zoom,
                               int32_t offset, bool full_colour);

// The whole picture of the copy: black, the display's area white, then the display's pixels
// when there is a buffer (before the calculator thread exists the copy is the white area).
// An empty picture at a zoom that shell_capture_zoom_usable refuses.
PlatformImage shell_capture_picture(const LcdBuffer* buffer, int32_t zoom, int32_t outer,
                                    bool full_colour);

// Puts the picture on the desktop clipboard. false, with nothing copied and no message, when
// the clipboard cannot be opened (busy) or the picture cannot be made.
bool shell_copy_bitmap_to_clipboard(const PlatformImage& picture);
