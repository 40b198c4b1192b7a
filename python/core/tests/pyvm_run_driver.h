// Runs whole scripts through the interpreter for tests: a fresh interpreter, the standard output
// captured into a string, and the run's result (0, or 1 after an uncaught exception whose
// traceback is part of the output).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pycore_driver.h"
#include "python/core/objects/pyvm_builtins.h"

namespace pytest {

struct RunResult {
    std::string out;
    int result;
};

// Runs source in the current interpreter (the fixture starts one per test).
inline RunResult run_script(const std::string& source) {
    RunResult r{"", 0};
    PyVmPrint p{&r.out, write_string};
    pyvm_set_stdout(&p);
    r.result = pyvm_run_source(source.data(), static_cast<uint32_t>(source.size()), false);
    pyvm_set_stdout(nullptr);
    return r;
}

// A script, the output it must print and the run's result.
struct ScriptCase {
    const char* source;
    const char* output;
    int result;
};

// A fresh interpreter per test that runs tables of script cases.
class ScriptTest : public Interp {
  protected:
    template <size_t N>
    void check(const ScriptCase (&cases)[N]) {
        for (const ScriptCase& c : cases) {
            RunResult r = run_script(c.source);
            EXPECT_EQ(r.out, c.output) << c.source;
            EXPECT_EQ(r.result, c.result) << c.source;
        }
    }
};

// The whole content of a file (empty when it cannot be read): the python3 oracle's outputs.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace pytest
