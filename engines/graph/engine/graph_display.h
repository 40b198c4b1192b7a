// Showing what a drawing pass wrote into the display memory: the plane primitives write pixels
// into Vram without telling the shell, and the passes call these at each sample step and once at
// the end, so that a graph grows on screen frame by frame with one transfer per frame instead of
// one per pixel. Calculator thread only.
#pragma once

// Sends the changed part of the display to the shell when a frame's time (16 ms) has passed
// since the last transfer; otherwise nothing.
void graph_display_frame();
// Sends the changed part of the display now (nothing when nothing changed).
void graph_display_flush();
