// The simulator's entry point: runs the application on the window thread.
#include <cstdio>
#include <cstdlib>

#include "platform/app.h"
#include "shell/qel_app.h"
#include "shell/qel_view.h"

int main(int argc, char** argv) {
    CqelApp app;
    const int status = platform_run_app(app, argc, argv);
    if (shell_calculator_abandoned.load()) {
        // A calculator thread still runs: no static destructors under its feet.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
