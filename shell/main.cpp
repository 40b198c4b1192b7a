// The simulator's entry point: runs the application on the window thread.
#include <cstdio>
#include <cstdlib>

#include "platform/app.h"
#include "platform/desktop.h"
#include "shell/qel_app.h"
#include "shell/qel_view.h"

int main(int argc, char** argv) {
    CqelApp app;
    const int status = platform_run_app(app, argc, argv);
    if (shell_restart_args) {
        // The examination-mode restart: this copy has closed and written its settings; the new
        // one takes its place (the single-instance lock closes with the old image).
        std::fflush(nullptr);
        platform_exec_self(*shell_restart_args);
        std::fprintf(stderr, "qel: the new copy could not be started\n");
    }
    if (shell_calculator_abandoned.load()) {
        // A calculator thread still runs: no static destructors under its feet.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
