// The random-input test of the interpreter's readers: the fuzz entries (pyfront_fuzz.h) over the
// corpus scripts, damaged copies of them and of their compiled files, and random bytes. Each
// input must end in a result or a Python exception; the entries abort on anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pyfront_bpy_writer.h"
#include "pyfront_driver.h"
#include "python/core/fuzz/pyfront_fuzz.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpus_sources() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(PYFRONT_CORPUS_DIR)) {
        if (entry.path().extension() == ".py") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> out;
    for (const fs::path& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

// A damaged copy: a few byte changes, insertions, deletions or a splice of another input.
std::string damage(const std::string& in, const std::string& other, std::mt19937& rng) {
    std::string s = in;
    static const char pieces[] = "()[]{}:,.=+-*/%<>!@\\'\"#\n\t lambda yield def class 0x1e 1.5j";
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        size_t pos = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 5) {
            case 0:
                if (!s.empty()) s[pos] = static_cast<char>(rng() % 256);
                break;
            case 1:
                s.insert(pos, 1, pieces[rng() % (sizeof pieces - 1)]);
                break;
            case 2:
                if (!s.empty()) s.erase(pos, 1 + rng() % 8);
                break;
            case 3:
                s.insert(pos, other.substr(0, rng() % (other.size() + 1)));
                break;
            default:
                s.insert(pos, std::string(1 + rng() % 40, pieces[rng() % 6]));
                break;
        }
    }
    return s;
}

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(FuzzInputs, SourcesEndInResultsOrPythonExceptions) {
    std::vector<std::string> sources = corpus_sources();
    ASSERT_FALSE(sources.empty());
    std::mt19937 rng(2024);
    for (const std::string& s : sources) fuzz_python_source(bytes(s), s.size());
    for (int round = 0; round < 300; ++round) {
        const std::string& a = sources[rng() % sources.size()];
        const std::string& b = sources[rng() % sources.size()];
        std::string input = damage(a, b, rng);
        fuzz_python_source(bytes(input), input.size());
    }
    for (int round = 0; round < 60; ++round) {
        std::string noise(rng() % 200, '\0');
        for (char& c : noise) c = static_cast<char>(rng() % 256);
        fuzz_python_source(bytes(noise), noise.size());
    }
}

class FuzzFiles : public pytest::Interp {};

TEST_F(FuzzFiles, CompiledFilesEndInResultsOrPythonExceptions) {
    std::vector<std::string> files;
    for (const std::string& s : corpus_sources()) {
        ASSERT_EQ(raises([&] { files.push_back(pytest::bpy_file(pytest::compile_source(s))); }),
                  "");
    }
    pyvm_interp_stop();  // the fuzz entry starts its own interpreter for each input
    std::mt19937 rng(64);
    for (const std::string& f : files) fuzz_python_bpy(bytes(f), f.size());
    for (int round = 0; round < 250; ++round) {
        std::string f = files[rng() % files.size()];
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && f.size() > 4; ++e) {
            f[4 + rng() % (f.size() - 4)] = static_cast<char>(rng() % 256);
        }
        if (rng() % 4 == 0) f.resize(rng() % (f.size() + 1));
        fuzz_python_bpy(bytes(f), f.size());
    }
    heap_reset();
    int top = 0;
    ASSERT_TRUE(pyvm_interp_start(&top));  // for the fixture's tear-down
}

}  // namespace
