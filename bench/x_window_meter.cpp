// The window meters' shared X calls.
#include "bench/x_window_meter.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Longer than two of the window's 500 ms blink periods, so a blinking cursor changes the area at
// least once within the wait.
constexpr auto BLINK_WAIT = std::chrono::milliseconds(1200);
constexpr auto AFTER_BLINK = std::chrono::milliseconds(30);

}  // namespace

Display* x_window_open_display() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return nullptr;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // The display is closed here on failure because the caller gets only null and has nothing left
    // to close.
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

std::vector<char> x_window_picture(Display* display, const XWindowArea& area) {
    XImage* image = XGetImage(display, area.window, area.x, area.y, area.width, area.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    // bytes_per_line counts the padding at the end of each row too, so two pictures compare
    // sensibly only for areas of the same size. The copy must come before XDestroyImage, which
    // frees the data.
    std::vector<char> bytes(
        image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

std::vector<char> x_window_picture_after_blink(Display* display, const XWindowArea& area) {
    const std::vector<char> first = x_window_picture(display, area);
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < BLINK_WAIT) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Each new picture is compared with the first one, so any change in the area ends the
        // wait, whether the cursor appeared or vanished.
        if (x_window_picture(display, area) != first) break;
    }
    std::this_thread::sleep_for(AFTER_BLINK);
    return x_window_picture(display, area);
}

bool x_window_press(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    if (code == 0) return false;
    // Shift is used only when the symbol is missing from the plain level and present on the
    // shifted one: where plus shares a key with equal, level 0 gives equal and level 1 plus, so
    // Shift is held.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != key &&
                         XkbKeycodeToKeysym(display, code, 0, 1) == key;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the key and comes up after it, so that both key events carry the
    // modifier.
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    // The fake events wait in Xlib's buffer until flushed. The flush does not wait for the window
    // to react.
    XFlush(display);
    return true;
}

bool x_window_press_named(Display* display, const std::string& name) {
    const KeySym key = XStringToKeysym(name.c_str());
    return key != NoSymbol && x_window_press(display, key);
}
