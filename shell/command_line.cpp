// The shell's command-line parser and its options.
#include "shell/command_line.h"

#include <string_view>

#include "appmgr/app_table.h"
#include "shell/key_legend.h"
#include "shell/product.h"
#include "shell/view_commands.h"

namespace {

struct Named {
    std::string_view name;
    int32_t value;
};

// These names and those in APPS are written out again in shell_usage_text, so a new row here needs
// a change there too.
constexpr Named MODELS[] = {
    {"general", MODEL_GENERAL},
    {"north-america", MODEL_NORTH_AMERICA},
    {"france", MODEL_FRANCE},
    {"china", MODEL_CHINA},
};

constexpr Named APPS[] = {
    {"python", CMD_SWITCH_PYTHON},
    {"distribution", CMD_SWITCH_DISTRIBUTION},
    {"periodic-table", CMD_SWITCH_PERIODIC},
    {"3d-graph", CMD_SWITCH_3DGRAPH},
    {"probability-simulation", CMD_SWITCH_PROBSIM},
    {"conversion", CMD_SWITCH_CONVERSION},
};

template <size_t N>
std::optional<int32_t> find_name(const Named (&table)[N], std::string_view name) {
    // The match is exact and case counts, so "France" is not found. An empty name matches no row,
    // which is how a missing value comes to be refused.
    for (const Named& entry : table) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

}  // namespace

void CCommandLineInfoEx::ParseParam(const std::string& text, bool is_switch, bool) {
    // The first character is already gone, so a dash still in front marks an option:
    // "--model=china" arrives as "-model=china" and goes on as "model=china". A lone "-" arrives
    // empty, hence the test before text[0].
    if (is_switch && !text.empty() && text[0] == '-') {
        ParseOption(text.substr(1));
        return;
    }
    (is_switch ? switches_ : params_).push_back(text);
}

void CCommandLineInfoEx::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This must be caught before the switch test below, or "-h" would be stored as the switch
        // "h" and turn two applications off. Parsing goes on afterwards, so later arguments are
        // still read.
        if (arg == "-h") {
            options_.help = true;
            continue;
        }
        const bool is_switch = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        // Kept whole for shell_switches_notice, which shows the person what they typed; ParseParam
        // gets the text without its first character.
        if (is_switch && arg.compare(0, 2, "--") != 0) switches_typed_.push_back(arg);
        ParseParam(is_switch ? arg.substr(1) : arg, is_switch, i + 1 == args.size());
    }
}

void CCommandLineInfoEx::ParseOption(const std::string& option) {
    // Only the first '=' splits, so "key-log-play=a=b.log" has the value "a=b.log". Without one,
    // equals is npos and the name is the whole option. Both views point into option, so anything
    // kept past this call must be copied.
    const size_t equals = option.find('=');
    const std::string_view name = std::string_view(option).substr(0, equals);
    const bool has_value = equals != std::string::npos;
    const std::string_view value =
        has_value ? std::string_view(option).substr(equals + 1) : std::string_view();
    // The first fault is the one reported.
    const auto refuse = [this](std::string reason) {
        if (options_.error.empty()) options_.error = std::move(reason);
    };
    // Any '=' counts as a value, even with nothing after it: "--squeezed=" is refused and the
    // field keeps its default.
    const auto flag = [&](bool& field, bool set) {
        if (has_value) {
            refuse("option '--" + std::string(name) + "' takes no value");
        } else {
            field = set;
        }
    };
    if (name == "help") {
        // The return skips the list of given options, so a restart does not carry the help request
        // along.
        options_.help = true;
        return;
    }
    if (name == "model") {
        const std::optional<int32_t> model = find_name(MODELS, value);
        if (!model) {
            refuse("unknown model '" + std::string(value) + "'");
            return;
        }
        // A repeated --model replaces the earlier one.
        options_.model = model;
    } else if (name == "enable" || name == "disable") {
        if (value.empty()) refuse("option '--" + std::string(name) + "' needs a list");
        size_t start = 0;
        // With "python,conversion" (17 characters) the first comma is at 6 and start becomes 7;
        // then no comma is found, min gives 17, and start becomes 18, which ends the loop. The
        // test is <= so that a trailing comma yields one more, empty name, which is refused as
        // unknown.
        while (start <= value.size() && !value.empty()) {
            const size_t comma = std::min(value.find(',', start), value.size());
            const std::string_view app = value.substr(start, comma - start);
            const std::optional<int32_t> id = find_name(APPS, app);
            if (!id) {
                refuse("unknown application '" + std::string(app) + "'");
                return;
            }
            // Entries are appended and not merged, because a later entry for the same application
            // overrides an earlier one.
            options_.app_switches.emplace_back(*id, name == "enable");
            start = comma + 1;
        }
    } else if (name == "squeezed") {
        flag(options_.squeezed, true);
    } else if (name == "display-off") {
        flag(options_.display_off, true);
    } else if (name == "always-upper-case") {
        flag(options_.always_upper, true);
    } else if (name == "no-direct-input") {
        flag(options_.direct_input, false);
    } else if (name == "developer") {
        flag(options_.developer, true);
    } else if (name == "key-log-record") {
        flag(options_.key_log_record, true);
    } else if (name == "key-log-play") {
        if (value.empty()) {
            refuse("option '--key-log-play' needs a file");
            return;
        }
        options_.key_log_play = std::string(value);
    } else {
        refuse("unknown option '--" + std::string(name) + "'");
        return;
    }
    // The dashes are put back because both were cut off on the way here. Branches that returned
    // earlier leave no entry.
    options_.given.push_back("--" + option);
}

std::string shell_usage_text(const std::string& program) {
    return "Usage: " + program + " [OPTION]...\n" + "The " + SHELL_PRODUCT_TITLE +
           " calculator simulator.\n"
           "\n"
           "  --model=NAME           regional model: general, north-america, france (the\n"
           "                         default) or china\n"
           "  --enable=APPS          switch optional applications on, or\n"
           "  --disable=APPS         off; APPS is a comma-separated list of python,\n"
           "                         distribution, periodic-table, 3d-graph,\n"
           "                         probability-simulation and conversion\n"
           "  --squeezed             show the display at its squeezed place on the face\n"
           "  --display-off          start with the display switched off\n"
           "  --always-upper-case    type the PC keyboard's letters as capitals\n"
           "  --no-direct-input      send letters as the calculator keys that carry them\n"
           "  --developer            offer the developer commands in the window's menu\n"
           "  --key-log-record       record a key log from the start (F12 captures a\n"
           "                         checkpoint); it is kept in the user folder's KeyLogs\n"
           "  --key-log-play=FILE    play a key log (.log) or list of key logs (.lst) from\n"
           "                         the user folder, as if it were dropped on the window\n"
           "  -h, --help             show this help and exit\n"
           "\n"
           "Any other argument beginning with '/' or '-' (such as /exam_ib) starts the\n"
           "calculator with the Python and Distribution applications off.\n"
           "\n" +
           shell_keyboard_page(0);
}

// Works from the parsed command line alone and does not ask the running calculator, so Parse must
// have run first.
std::string shell_switches_notice(const CCommandLineInfoEx& command_line) {
    const std::vector<std::string>& typed = command_line.switches_typed();
    if (typed.empty()) return {};
    // What --enable switches on again stays on (the options apply after the switches).
    bool python_off = true;
    bool distribution_off = true;
    // The last entry for an application decides: --enable=python followed by --disable=python
    // leaves python_off true. Entries for the other applications do not matter here, since
    // switches turn off only these two.
    for (const auto& [id, on] : command_line.options().app_switches) {
        if (id == CMD_SWITCH_PYTHON) python_off = !on;
        if (id == CMD_SWITCH_DISTRIBUTION) distribution_off = !on;
    }
    std::string off;
    if (python_off && distribution_off) {
        off = "Python and Distribution are off";
    } else if (python_off) {
        off = "Python is off";
    } else if (distribution_off) {
        off = "Distribution is off";
    } else {
        return {};
    }
    // With "-x" and "/y" typed and Distribution enabled again, the line reads "Python is off:
    // arguments -x, /y".
    std::string line = off + (typed.size() == 1 ? ": argument " : ": arguments ");
    for (size_t i = 0; i < typed.size(); ++i) line += (i == 0 ? "" : ", ") + typed[i];
    return line;
}
