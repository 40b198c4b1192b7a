// The script corpus: every NAME.py in the scripts folder runs in a fresh interpreter and its
// output must equal NAME.out, which python3 recorded once (README.md in the folder lists the
// cases whose expected output follows the interpreter's own rules instead).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "pyvm_run_driver.h"

namespace pytest {
namespace {

class CorpusTest : public Interp {};

TEST_F(CorpusTest, EveryScriptPrintsItsRecordedOutput) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& e : std::filesystem::directory_iterator(PYVM_SCRIPTS_DIR)) {
        // PYVM_SCRIPT=NAME runs that one script alone (for a closer look at one failure).
        const char* only = std::getenv("PYVM_SCRIPT");
        if (only != nullptr && e.path().stem() != only) continue;
        if (e.path().extension() == ".py") {
            scripts.push_back(e.path());
        }
    }
    std::sort(scripts.begin(), scripts.end());
    if (std::getenv("PYVM_SCRIPT") == nullptr) {
        EXPECT_GE(scripts.size(), 100u);
    }
    for (const auto& p : scripts) {
        // A fresh interpreter for each script.
        pyvm_interp_stop();
        heap_reset();
        int top = 0;
        ASSERT_TRUE(pyvm_interp_start(&top));
        std::filesystem::path expected = p;
        expected.replace_extension(".out");
        RunResult r = run_script(read_file(p));
        EXPECT_EQ(r.out, read_file(expected)) << p.filename();
    }
}

}  // namespace
}  // namespace pytest
