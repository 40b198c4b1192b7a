// The display path measured in the simulator's real window: an X client that presses keys with
// the XTEST extension, as a keyboard would, and times each measured key to the first changed
// picture of the display area and to the moment the window reports the calculator ready for the
// next key with its display shown (the window's _QEL_KEY_READY property). It also times the
// start of the program to its painted main menu. bench/window_latency.sh runs it in a virtual
// display beside the same work through the headless calculator (window_latency_headless).
//
//   window_latency keys WINDOW_ID X Y WIDTH HEIGHT SAMPLES LABEL "SETUP KEYS" KEY
//       Per sample: the setup keys (X key names, blank-separated, each handed over once the
//       calculator is ready and waited for), then KEY, timed.
//   window_latency type WINDOW_ID "KEYS"
//       Hands the keys over one at a time, each once the calculator is ready, untimed.
//   window_latency start SAMPLES LABEL COMMAND [ARGUMENTS...]
//       Per sample: starts COMMAND, times it to the first report of a calculator ready with its
//       display shown, then ends it (SIGTERM to the process it started) and waits for it.
//
// Prints one line a label: the median and the 95th percentile in milliseconds. Exits 1 when the
// window does not answer within the limits (which only bound a hang).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/x_window_meter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto KEY_LIMIT = std::chrono::seconds(20);
constexpr auto START_LIMIT = std::chrono::seconds(60);
constexpr auto SETTLE = std::chrono::milliseconds(200);

struct Readiness {
    unsigned long keys = 0;
    bool ready = false;
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<Readiness> readiness(Display* display, Window window) {
    static const Atom property = XInternAtom(display, "_QEL_KEY_READY", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 2, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data);
    std::optional<Readiness> answer;
    if (status == Success && data != nullptr && format == 32 && count == 2) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        answer = Readiness{values[0], values[1] == 1};
    }
    if (data != nullptr) XFree(data);
    return answer;
}

// Waits until the window reports more than `after` keys taken and the calculator ready.
bool wait_ready(Display* display, Window window, unsigned long after) {
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < KEY_LIMIT) {
        const std::optional<Readiness> r = readiness(display, window);
        if (r && r->ready && r->keys > after) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Waits until the calculator is ready, whatever the count.
bool wait_ready_now(Display* display, Window window) {
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < KEY_LIMIT) {
        const std::optional<Readiness> r = readiness(display, window);
        if (r && r->ready) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

unsigned long keys_now(Display* display, Window window) {
    const std::optional<Readiness> r = readiness(display, window);
    return r ? r->keys : 0;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void report(const char* label, const char* what, const std::vector<double>& ms) {
    // A caller that gathers samples over several runs asks for them one a line.
    if (std::getenv("WINDOW_LATENCY_RAW") != nullptr) {
        for (const double v : ms) std::printf("%s\t%s\t%.3f\n", label, what, v);
        return;
    }
    std::printf("%-28s %-22s median %8.2f ms   95th %8.2f ms   (%zu samples)\n", label, what,
                percentile(ms, 0.5), percentile(ms, 0.95), ms.size());
}

// Watches the readiness property on a connection of its own and notes when the window reports
// the calculator ready with more than `after` keys taken: the moment the report arrives, not
// the next time the picture loop looks.
class ReadyWatch {
  public:
    explicit ReadyWatch(Window window) : window_(window), thread_([this] { run(); }) {}
    ~ReadyWatch() {
        stop_.store(true);
        thread_.join();
    }
    // Starts watching for a report with more than `after` keys, timed from start.
    void arm(unsigned long after, Clock::time_point start) {
        std::lock_guard<std::mutex> lock(mutex_);
        after_ = after;
        start_ = start;
        ready_ms_.reset();
        armed_ = true;
    }
    std::optional<double> ready_ms() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ready_ms_;
    }

  private:
    void run() {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        const Atom property = XInternAtom(display, "_QEL_KEY_READY", False);
        XSelectInput(display, window_, PropertyChangeMask);
        XFlush(display);
        const int fd = ConnectionNumber(display);
        while (!stop_.load()) {
            if (XPending(display) == 0) {
                pollfd p{fd, POLLIN, 0};
                (void)poll(&p, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != property) continue;
            const Clock::time_point now = Clock::now();
            const std::optional<Readiness> r = readiness(display, window_);
            std::lock_guard<std::mutex> lock(mutex_);
            if (armed_ && r && r->ready && r->keys > after_) {
                ready_ms_ = std::chrono::duration<double, std::milli>(now - start_).count();
                armed_ = false;
            }
        }
        XCloseDisplay(display);
    }

    Window window_;
    std::mutex mutex_;
    bool armed_ = false;
    unsigned long after_ = 0;
    Clock::time_point start_;
    std::optional<double> ready_ms_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

int run_keys(Display* display, char** argv) {
    const XWindowArea area{static_cast<Window>(std::strtoul(argv[0], nullptr, 0)),
                           std::atoi(argv[1]), std::atoi(argv[2]),
                           static_cast<unsigned>(std::atoi(argv[3])),
                           static_cast<unsigned>(std::atoi(argv[4]))};
    const int samples = std::atoi(argv[5]);
    const char* label = argv[6];
    const std::vector<std::string> setup = words(argv[7]);
    const std::string key = argv[8];
    XSetInputFocus(display, area.window, RevertToParent, CurrentTime);
    XSync(display, False);
    if (!wait_ready_now(display, area.window)) return 1;
    std::vector<double> changed_ms;
    std::vector<double> ready_ms;
    ReadyWatch watch(area.window);
    for (int i = 0; i < samples; ++i) {
        for (const std::string& k : setup) {
            const unsigned long before = keys_now(display, area.window);
            if (!x_window_press_named(display, k) || !wait_ready(display, area.window, before)) {
                std::fprintf(stderr, "%s: the setup key %s was not taken\n", label, k.c_str());
                return 1;
            }
        }
        std::this_thread::sleep_for(SETTLE);
        const std::vector<char> before = x_window_picture_after_blink(display, area);
        const unsigned long keys = keys_now(display, area.window);
        const Clock::time_point start = Clock::now();
        watch.arm(keys, start);
        if (!x_window_press_named(display, key)) {
            std::fprintf(stderr, "%s: no key named %s\n", label, key.c_str());
            return 1;
        }
        std::optional<double> changed;
        std::optional<double> ready;
        while ((!changed || !ready) && Clock::now() - start < KEY_LIMIT) {
            if (!changed && x_window_picture(display, area) != before) changed = ms_since(start);
            if (!ready) ready = watch.ready_ms();
            if (changed && !ready) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (!ready) {
            std::fprintf(stderr, "%s: sample %d: the calculator did not become ready\n", label, i);
            return 1;
        }
        // A key whose picture equals the one before (none here) counts its ready time.
        changed_ms.push_back(changed.value_or(*ready));
        ready_ms.push_back(*ready);
    }
    report(label, "first changed picture", changed_ms);
    report(label, "display ready", ready_ms);
    return 0;
}

int run_type(Display* display, char** argv) {
    const Window window = static_cast<Window>(std::strtoul(argv[0], nullptr, 0));
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    for (const std::string& k : words(argv[1])) {
        if (!wait_ready_now(display, window)) return 1;
        const unsigned long before = keys_now(display, window);
        if (!x_window_press_named(display, k) || !wait_ready(display, window, before)) {
            std::fprintf(stderr, "the key %s was not taken\n", k.c_str());
            return 1;
        }
    }
    return 0;
}

// The top-level window of process pid that carries the readiness property, or None.
Window window_of(Display* display, pid_t pid) {
    static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &n, &after, &data) == Success &&
            data != nullptr && n == 1 &&
            static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data)) == pid &&
            readiness(display, children[i])) {
            found = children[i];
        }
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

int run_start(Display* display, char** argv, int argc) {
    const int samples = std::atoi(argv[0]);
    const char* label = argv[1];
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        if (child < 0) return 1;
        std::optional<double> ready;
        while (!ready && Clock::now() - start < START_LIMIT) {
            const Window w = window_of(display, child);
            const std::optional<Readiness> r =
                w != None ? readiness(display, w) : std::optional<Readiness>{};
            if (r && r->ready) {
                ready = ms_since(start);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        if (!ready) {
            std::fprintf(stderr, "%s: no ready window within the limit\n", label);
            return 1;
        }
        ms.push_back(*ready);
    }
    (void)argc;
    report(label, "painted and ready", ms);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool keys = argc == 11 && std::strcmp(argv[1], "keys") == 0;
    const bool start = argc >= 5 && std::strcmp(argv[1], "start") == 0;
    const bool type = argc == 4 && std::strcmp(argv[1], "type") == 0;
    if (!keys && !start && !type) {
        std::fprintf(stderr,
                     "usage: window_latency keys WINDOW_ID X Y WIDTH HEIGHT SAMPLES LABEL "
                     "\"SETUP KEYS\" KEY\n"
                     "       window_latency type WINDOW_ID \"KEYS\"\n"
                     "       window_latency start SAMPLES LABEL COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    // The readiness watch has a connection of its own on a thread of its own.
    XInitThreads();
    Display* display = x_window_open_display();
    if (display == nullptr) return 2;
    const int status = keys   ? run_keys(display, argv + 2)
                       : type ? run_type(display, argv + 2)
                              : run_start(display, argv + 2, argc - 2);
    XCloseDisplay(display);
    return status;
}
