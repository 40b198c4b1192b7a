// The toolkit's application object around a PlatformApp, and the event loop.
#include "platform/app.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

PlatformApp* running_app = nullptr;
// Whether the toolkit came as far as the program's own start-up.
bool init_reached = false;

class WxApp final : public wxApp {
  public:
    explicit WxApp(PlatformApp& app) : app_(app) {}

    bool OnInit() override {
        // No wxApp::OnInit: the toolkit's own command-line parser would reject the
        // program's switches ("/exam_ib").
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.push_back(argv[i].ToStdString());
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) SetSignalHandler(sig, on_signal);
        init_reached = true;
        return app_.init_instance(args);
    }

  private:
    // Runs on the window thread (the toolkit defers the signal to its loop).
    static void on_signal(int) {
        if (running_app != nullptr) running_app->on_end_request();
    }

    PlatformApp& app_;
};

// A failed assertion of the toolkit is its own fault, not the user's: a line for whoever
// reads the error stream, and the program carries on.
void report_assertion(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message) {
    std::fprintf(stderr, "qel: toolkit assertion failed at %s:%d in %s: %s%s%s\n",
                 file.utf8_str().data(), line, function.utf8_str().data(),
                 condition.utf8_str().data(), message.empty() ? "" : ": ",
                 message.utf8_str().data());
    std::fflush(stderr);
}

}  // namespace

void platform_assert_handler_install() {
    (void)wxSetAssertHandler(report_assertion);
}

bool platform_display_reachable() {
    // The toolkit would report a missing display in a message box, which needs the display.
    // The connection stays open: it is the default one, which the toolkit's own start-up
    // (later, so that it still sets up its locale itself) takes over instead of connecting
    // again. A display server that has just started, or is busy on a loaded machine, can
    // refuse a first connection for a moment, so a refusal is tried again for about 2 s before
    // the display counts as missing.
    constexpr int kTries = 20;
    constexpr auto kPause = std::chrono::milliseconds(100);
    for (int i = 0; i < kTries; ++i) {
        if (gdk_display_open(nullptr) != nullptr) return true;
        if (g_getenv("DISPLAY") == nullptr && g_getenv("WAYLAND_DISPLAY") == nullptr) return false;
        std::this_thread::sleep_for(kPause);
    }
    return false;
}

int platform_run_app(PlatformApp& app, int argc, char** argv) {
    running_app = &app;
    platform_assert_handler_install();
    // The toolkit's messages go to the error stream: a message box needs a display that may
    // be the very thing missing. The toolkit deletes the active target at clean-up.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The toolkit owns its application object and deletes it at clean-up.
    wxApp::SetInstance(new WxApp(app));
    wxEntry(argc, argv);
    // The toolkit is gone by now: exit_instance only writes files and frees memory.
    const int status = app.exit_instance();
    running_app = nullptr;
    return init_reached ? status : 1;
}

namespace {

gboolean note_timeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

bool platform_run_loop_until(const std::function<bool()>& done, uint32_t timeout_ms) {
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr) gdk_display_sync(display);
    bool timed_out = false;
    const guint timeout = g_timeout_add(timeout_ms, note_timeout, &timed_out);
    bool answer = done();
    while (!answer && !timed_out) {
        g_main_context_iteration(nullptr, TRUE);
        answer = done();
    }
    if (!timed_out) g_source_remove(timeout);
    return answer;
}

std::string platform_executable_path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return wxStandardPaths::Get().GetExecutablePath().ToStdString();
}
