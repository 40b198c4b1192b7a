// The shell's command-line parser.
#include "shell/command_line.h"

void CCommandLineInfoEx::ParseParam(const std::string& text, bool is_switch, bool) {
    (is_switch ? switches_ : params_).push_back(text);
}

void CCommandLineInfoEx::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool is_switch = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        ParseParam(is_switch ? arg.substr(1) : arg, is_switch, i + 1 == args.size());
    }
}
