// Python scripts kept as main-memory items (python/port/fuzz/pyitems_fuzz.h) on their seed corpus
// and on random edits of it: every item is read, streamed, written into and written back within
// its bounds, main memory stays whole, and nothing crashes. The libFuzzer target searches further
// in ./test.sh's fuzz tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "python/port/fuzz/pyitems_fuzz.h"
#include "storage/mcs_items.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(PythonScriptItems, SeedsAndTheirEdits) {
    fuzz_corpus_run(std::filesystem::path(QEL_PYPORT_FUZZ_CORPUS) / "python_items",
                    fuzz_python_items, 200);
    mcs_reset();
}

}  // namespace
