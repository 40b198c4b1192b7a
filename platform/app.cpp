// The toolkit's application object around a PlatformApp, the event loop and the hand-over of
// work from other threads to the window thread.
#include "platform/app.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <system_error>

namespace {

PlatformApp* running_app = nullptr;
std::atomic<bool> loop_running{false};
int exit_status = 0;

class WxApp final : public wxApp {
  public:
    explicit WxApp(PlatformApp& app) : app_(app) {}

    bool OnInit() override {
        // No wxApp::OnInit: the toolkit's own command-line parser would reject the
        // program's switches ("/exam_ib").
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.push_back(argv[i].ToStdString());
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) SetSignalHandler(sig, on_signal);
        loop_running.store(true);
        if (app_.init_instance(args)) return true;
        loop_running.store(false);
        return false;
    }

    int OnExit() override {
        loop_running.store(false);
        return wxApp::OnExit();
    }

  private:
    // Runs on the window thread (the toolkit defers the signal to its loop).
    static void on_signal(int) {
        if (running_app != nullptr) running_app->on_end_request();
    }

    PlatformApp& app_;
};

}  // namespace

int platform_run_app(PlatformApp& app, int argc, char** argv) {
    running_app = &app;
    // The toolkit owns its application object and deletes it at clean-up.
    wxApp::SetInstance(new WxApp(app));
    wxEntry(argc, argv);
    loop_running.store(false);
    exit_status = app.exit_instance();
    running_app = nullptr;
    return exit_status;
}

void platform_post(std::function<void()> fn) {
    if (!loop_running.load() || wxTheApp == nullptr) return;
    wxTheApp->CallAfter(std::move(fn));
}

void platform_quit() {
    if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
}

std::string platform_executable_path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return wxStandardPaths::Get().GetExecutablePath().ToStdString();
}
