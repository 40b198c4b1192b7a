// What the two meters of the real window (key_latency, window_latency) share: the picture of
// an area of a window as the X server holds it, that picture once the cursor's blink has
// passed, and a key pressed through the X test extension as a keyboard would press it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

struct XWindowArea {
    Window window;
    int x;
    int y;
    unsigned width;
    unsigned height;
};

// The display of $DISPLAY with the X test extension; null, after a line on the standard error
// stream, when there is none or it lacks the extension.
Display* x_window_open_display();
// The bytes of the area's picture; empty when the server gives none.
std::vector<char> x_window_picture(Display* display, const XWindowArea& area);
// The picture just after the cursor's blink (every 500 ms in the window) has changed the area,
// so that no blink falls into the next measurement; without a blink within 1.2 s the picture
// as it is.
std::vector<char> x_window_picture_after_blink(Display* display, const XWindowArea& area);
// Presses and releases the key of an X key symbol, with Shift when the keyboard map puts the
// symbol there; false when no key of the map carries it.
bool x_window_press(Display* display, KeySym key);
// The same by the symbol's X name ("Return", "plus"); false for an unknown name.
bool x_window_press_named(Display* display, const std::string& name);
