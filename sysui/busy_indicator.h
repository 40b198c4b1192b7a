// The busy indicator's pictures: the four frames of the spinning ring that long work shows at
// the right end of the status bar. Pacing and the break request live in the base layer
// (base/busy.h), which calls busy_draw_frame through its draw hook; busy_indicator_install
// puts that hook in place at the calculator's start.
//
// The indicator is drawn into the shell's copy of the display straight away, not into Vram, so
// applications never read the icon back; the status bar's next redraw takes it away.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks the status bar for redraw; then frame 0 draws nothing and returns 1; 1, 2 and 3 draw
// their picture and any other value the fourth, returning 0. The 22 x 22 picture goes to screen
// (360, 0) of the shell's display copy, yellow (code 6) transparent.
int busy_draw_frame(int frame);
// Draws the first picture and marks the status bar; long work calls it when it starts.
void busy_draw_first_frame();

// The four busy pictures: 22 x 22 pixels of 4-bit colour codes, rows of 11 bytes.
constexpr int32_t BUSY_ICON_SIZE = 22;
constexpr int32_t BUSY_ICON_X = 360;
constexpr size_t BUSY_ICON_ROW_BYTES = 11;
// Picture 1..4 (other values give the fourth).
const uint8_t* busy_picture(int picture);
// Draws a picture of the icon place's size and layout (yellow transparent) there, straight to
// the shell's display copy as the busy pictures are; what the status bar shows is not changed,
// so its next redraw takes the picture away. Applications show their own state pictures so.
void busy_icon_place_draw(const uint8_t* picture);

// Installs busy_draw_frame as the base layer's draw hook (part of sysui_install_hooks); tests
// that look at the indicator call it in their set-up.
void busy_indicator_install();
