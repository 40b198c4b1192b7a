// The application object and the window thread's loop. A program derives from PlatformApp,
// builds its windows in init_instance and is run by platform_run_app, which owns the toolkit's
// own application object and its event loop. Work from other threads reaches the window
// thread through PlatformView::post (window.h). Nothing here knows about the calculator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlatformApp {
  public:
    virtual ~PlatformApp() = default;
    // Window thread, once, before the loop. args are the command-line arguments after the
    // program name. false ends the program at once (exit_instance still runs).
    virtual bool init_instance(const std::vector<std::string>& args) = 0;
    // Window thread, after the last window closed or after init_instance refused. Its answer
    // is the process's exit status.
    virtual int exit_instance() = 0;
    // Window thread: the process was asked to end (SIGTERM, SIGINT, SIGHUP). The default
    // does nothing; a program closes its main window the usual way.
    virtual void on_end_request() {}
};

// false when there is no display to show windows on (none named by the environment, or it
// cannot be reached); nothing is printed. Call it once, before platform_run_app, which needs
// the display and uses the connection made here.
bool platform_display_reachable();

// Makes the toolkit's assertions harmless: from now on a failed assertion of the toolkit is
// written to the error stream as one line and the program goes on; no debug box is shown.
// platform_run_app installs it before the toolkit starts.
void platform_assert_handler_install();

// Runs the application: toolkit start-up, init_instance, the event loop, exit_instance.
// Answers the exit status: exit_instance's, or 1 when the toolkit could not start. One call
// per process.
int platform_run_app(PlatformApp& app, int argc, char** argv);

// Window thread, for tests that drive the loop themselves: runs the loop's work until done()
// answers true or timeout_ms have passed, and answers done()'s last answer. The window
// system's answers to what was sent before come in first.
bool platform_run_loop_until(const std::function<bool()>& done, uint32_t timeout_ms);

// The full path of the running program (for starting another copy of it).
std::string platform_executable_path();
