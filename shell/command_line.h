// The shell's command line. Every argument that begins with "/" or "-" is a switch (kept
// without that character), every other one a parameter. Of the switches, only whether any was
// given matters: with one, the Python and Distribution applications start off.
//
// Arguments that begin with "--" are the program's own options instead, and count as no
// switch: the settings that no menu offers (model, optional applications, display position,
// the PC keyboard's letter handling) and --help. An unknown option or a bad value refuses the
// command line. "-h" is the short form of --help, and no switch either: the shortest way a
// person asks for the help must not quietly start a calculator without two applications.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the options ask for; the defaults are the program's start values.
struct ShellOptions {
    bool help = false;             // --help or -h
    std::string error;             // not empty: the command line is refused, for this reason
    std::optional<int32_t> model;  // --model=NAME: a ModelRegion value
    // --enable=LIST and --disable=LIST, in the order given: a switch command id
    // (CMD_SWITCH_..., view_commands.h) and whether it is to be on.
    std::vector<std::pair<int32_t, bool>> app_switches;
    bool squeezed = false;           // --squeezed
    bool display_off = false;        // --display-off
    bool always_upper = false;       // --always-upper-case
    bool direct_input = true;        // --no-direct-input clears it
    bool developer = false;          // --developer: the context menu's developer commands
    bool key_log_record = false;     // --key-log-record: records a key log from the start
    std::string key_log_play;        // --key-log-play=FILE: plays a key log or list at start
    std::vector<std::string> given;  // the options as typed, for a restart of the program
};

class CCommandLineInfoEx {
  public:
    // One argument as the parser hands them over in order: text without its first character
    // when is_switch is set.
    void ParseParam(const std::string& text, bool is_switch, bool is_last);
    // Splits args and hands each to ParseParam.
    void Parse(const std::vector<std::string>& args);

    const std::vector<std::string>& switches() const { return switches_; }
    // The switches as they were typed, with their first character.
    const std::vector<std::string>& switches_typed() const { return switches_typed_; }
    const std::vector<std::string>& params() const { return params_; }
    const ShellOptions& options() const { return options_; }

  private:
    void ParseOption(const std::string& option);

    std::vector<std::string> switches_;
    std::vector<std::string> switches_typed_;
    std::vector<std::string> params_;
    ShellOptions options_;
};

// The text --help prints, for the program called program.
std::string shell_usage_text(const std::string& program);

// The line the terminal is told when the command line's switches leave applications off:
// "Python and Distribution are off: argument -x" (the switches as typed; "arguments -x, /y"
// for several), naming only those that --enable does not switch on again. Empty when no switch
// was given or nothing stays off.
std::string shell_switches_notice(const CCommandLineInfoEx& command_line);
