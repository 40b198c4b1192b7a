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
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/x_window_meter.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: key_latency WINDOW_ID X Y WIDTH HEIGHT [SAMPLES]\n");
        return 2;
    }
    Display* display = x_window_open_display();
    if (display == nullptr) return 2;
    const XWindowArea area{static_cast<Window>(std::strtoul(argv[1], nullptr, 0)),
                           std::atoi(argv[2]), std::atoi(argv[3]),
                           static_cast<unsigned>(std::atoi(argv[4])),
                           static_cast<unsigned>(std::atoi(argv[5]))};
    const int samples = argc > 6 ? std::atoi(argv[6]) : 40;
    XSetInputFocus(display, area.window, RevertToParent, CurrentTime);
    XSync(display, False);

    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last key settles
        const std::vector<char> before = x_window_picture_after_blink(display, area);
        const KeySym key = i % 2 == 0 ? XK_1 : XK_BackSpace;
        const Clock::time_point start = Clock::now();
        x_window_press(display, key);
        bool changed = false;
        int looks = 0;
        while (Clock::now() - start < std::chrono::seconds(1)) {
            ++looks;
            if (x_window_picture(display, area) != before) {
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
