// Round trips over a corpus of small scripts: source -> bytecode -> disassembly, compared with
// the expected disassembly kept beside each script (written once and checked by hand against
// the code sequences the compiler is built to emit); every raw code passes the code check; the
// bytes written as a compiled file load back to the same disassembly.
//
// PYFRONT_WRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing
// (for a deliberate change of the compiler's output, to be reviewed in the diff).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pyfront_bpy_writer.h"
#include "pyfront_driver.h"
#include "python/core/front/pyvm_bpy.h"
#include "python/core/front/pyvm_verify.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<fs::path> corpus() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(PYFRONT_CORPUS_DIR)) {
        if (entry.path().extension() == ".py") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void verify_all(PyVmObj raw) {
    pyvm_verify_raw_code(raw);
}

class Corpus : public pytest::Interp {};

TEST_F(Corpus, CompilesToTheExpectedCodeAndLoadsBack) {
    bool write = std::getenv("PYFRONT_WRITE_EXPECTED") != nullptr;
    std::vector<fs::path> files = corpus();
    ASSERT_GE(files.size(), 40u);
    for (const fs::path& py : files) {
        std::string source = read_file(py);
        std::string name = py.filename().string();
        std::string direct, loaded;
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmLexer* lx =
                pyvm_lexer_from_memory(pyvm_istr_intern_cstr(name.c_str()), source.data(),
                                       static_cast<uint32_t>(source.size()));
            PyVmParseTree tree = pyvm_parse(lx, PYVM_INPUT_FILE);
            PyVmObj raw = pyvm_compile_raw_code(&tree, pyvm_istr_intern_cstr(name.c_str()), false);
            direct = pytest::disasm(raw);
            verify_all(raw);
            std::string file = pytest::bpy_file(raw);
            loaded = pytest::disasm(pyvm_load_bpy(
                pyvm_reader_mem_new(file.data(), static_cast<uint32_t>(file.size()))));
        });
        ASSERT_EQ(pytest::exc_text(raised), "") << name;
        EXPECT_EQ(loaded, direct) << name;
        fs::path expected_path = py;
        expected_path.replace_extension(".dis");
        if (write) {
            std::ofstream(expected_path, std::ios::binary) << direct;
            continue;
        }
        EXPECT_EQ(direct, read_file(expected_path)) << name;
    }
}

}  // namespace
