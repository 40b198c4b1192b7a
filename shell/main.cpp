// The simulator's entry point: the command line (usage and refusals work without a display),
// a look for the display, then the application on the window thread.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/desktop.h"
#include "shell/command_line.h"
#include "shell/qel_app.h"
#include "shell/qel_view.h"

namespace {

constexpr int EXIT_BAD_COMMAND_LINE = 2;

CCommandLineInfoEx parse(int argc, char** argv) {
    CCommandLineInfoEx line;
    line.Parse(std::vector<std::string>(argv + 1, argv + argc));
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // The name as typed, without its folder, as in other programs' messages.
    const std::string typed = argc > 0 && argv[0][0] != '\0' ? argv[0] : "qel";
    const std::string program = typed.substr(typed.find_last_of('/') + 1);
    const CCommandLineInfoEx command_line = parse(argc, argv);
    if (command_line.options().help) {
        std::fputs(shell_usage_text(program).c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (!command_line.options().error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                     command_line.options().error.c_str(), program.c_str());
        return EXIT_BAD_COMMAND_LINE;
    }
    // A switch changes what the main menu offers without a word on the screen: the terminal
    // says so.
    if (const std::string notice = shell_switches_notice(command_line); !notice.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), notice.c_str());
    }
    if (!platform_display_reachable()) {
        std::fprintf(stderr, "%s: cannot open a display: no graphical desktop is reachable\n",
                     program.c_str());
        return EXIT_FAILURE;
    }

    CqelApp app(command_line);
    const int status = platform_run_app(app, argc, argv);
    if (shell_restart_args) {
        // The examination-mode restart: this copy has closed and written its settings; the new
        // one takes its place (the single-instance lock closes with the old image).
        std::fflush(nullptr);
        platform_exec_self(*shell_restart_args);
        std::fprintf(stderr, "%s: the new copy could not be started\n", program.c_str());
    }
    if (shell_calculator_abandoned.load()) {
        // A calculator thread still runs: no static destructors under its feet.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
