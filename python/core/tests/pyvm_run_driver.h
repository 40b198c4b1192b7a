// Runs whole scripts through the interpreter for tests: a fresh interpreter, the standard output
// captured into a string, and the run's result (0, or 1 after an uncaught exception whose
// traceback is part of the output).
#pragma once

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

}  // namespace pytest
