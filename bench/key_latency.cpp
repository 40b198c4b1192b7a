// Key to changed display through a real window: an X client that presses keys in the
// simulator's window with the XTEST extension, as a keyboard would, and watches the display
// area of the window until its pixels change. Each key is pressed once the display is still;
// the time from the press to the first changed picture is one sample. Keys alternate between
// one that adds a character and one that takes it away, so that every key changes the display.
//
//   key_latency WINDOW_ID X Y WIDTH HEIGHT [SAMPLES]
//
// X, Y, WIDTH and HEIGHT give the display area inside the window. Prints every sample and the
// median and largest in milliseconds; one 60 Hz frame is 16.7 ms. Exits 1 when a key changes
// nothing within a second. Run by bench/key_latency.sh inside a virtual X display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
    Window window;
    int x;
    int y;
    unsigned width;
    unsigned height;
};

std::vector<char> picture(Display* display, const Area& area) {
    XImage* image = XGetImage(display, area.window, area.x, area.y, area.width, area.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> bytes(
        image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

void press(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// The picture just after the cursor's blink (every 500 ms in the window) has changed the
// display, so that no blink falls into the next measurement; without a blink within 1.2 s the
// picture as it is.
std::vector<char> picture_after_blink(Display* display, const Area& area) {
    const std::vector<char> first = picture(display, area);
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(1200)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (picture(display, area) != first) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return picture(display, area);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: key_latency WINDOW_ID X Y WIDTH HEIGHT [SAMPLES]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        return 2;
    }
    const Area area{static_cast<Window>(std::strtoul(argv[1], nullptr, 0)), std::atoi(argv[2]),
                    std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                    static_cast<unsigned>(std::atoi(argv[5]))};
    const int samples = argc > 6 ? std::atoi(argv[6]) : 40;
    XSetInputFocus(display, area.window, RevertToParent, CurrentTime);
    XSync(display, False);

    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last key settles
        const std::vector<char> before = picture_after_blink(display, area);
        const KeySym key = i % 2 == 0 ? XK_1 : XK_BackSpace;
        const Clock::time_point start = Clock::now();
        press(display, key);
        bool changed = false;
        int looks = 0;
        while (Clock::now() - start < std::chrono::seconds(1)) {
            ++looks;
            if (picture(display, area) != before) {
                changed = true;
                break;
            }
        }
        const double elapsed =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!changed) {
            std::fprintf(stderr, "sample %d: the display did not change within a second\n", i);
            return 1;
        }
        std::printf("sample %2d (%s): %.2f ms, %d looks at the display\n", i,
                    i % 2 == 0 ? "1" : "BackSpace", elapsed, looks);
        ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("key to changed display: median %.2f ms, largest %.2f ms over %d keys\n",
                ms[ms.size() / 2], ms.back(), samples);
    XCloseDisplay(display);
    return 0;
}
