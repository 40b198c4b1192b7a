// The Python editor's loader (python/port/fuzz/pyedit_fuzz.h) on its seed corpus and on random
// edits of it: every input loads within the editor's bounds or is refused, and nothing crashes.
// The libFuzzer target searches further in ./test.sh's fuzz tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "python/port/fuzz/pyedit_fuzz.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(PythonEditorLoader, SeedsAndTheirEdits) {
    fuzz_corpus_run(std::filesystem::path(QEL_PYPORT_FUZZ_CORPUS) / "python_editor",
                    fuzz_python_editor, 200);
}

}  // namespace
