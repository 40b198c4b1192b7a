// The shell's command line: every argument that begins with "/" or "-" is a switch (kept
// without that character), every other one a parameter. Only whether any switch was given
// matters to the program: with one, the Python and Distribution applications start off.
#pragma once

#include <string>
#include <vector>

class CCommandLineInfoEx {
  public:
    // One argument, as the parser hands them over in order.
    void ParseParam(const std::string& text, bool is_switch, bool is_last);
    // Splits args and hands each to ParseParam.
    void Parse(const std::vector<std::string>& args);

    const std::vector<std::string>& switches() const { return switches_; }
    const std::vector<std::string>& params() const { return params_; }

  private:
    std::vector<std::string> switches_;
    std::vector<std::string> params_;
};
