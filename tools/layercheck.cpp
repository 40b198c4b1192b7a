// The layering check: every project include must point at the same layer or one below it.
// Walks the source tree given as its argument, maps each file and each `#include "dir/..."` to
// its rank, and names every include that points upward (file:line). Exit status 0 when there is
// none, 1 when there is, 2 on bad usage.
//
// Ranks, bottom to top, by the first folder of a path:
//   0 platform/   1 base/   2 number/   3 storage/   4 value/   5 statlib/   6 eval/   7 sysui/
//   8 engines/ (the graph engine, the function list, the statistical-graph and line-document
//     engines that several applications share)
//   9 apps/*, python/, devtools/
//   10 appmgr/   11 shell/
// An engine includes no application (that would be upward); engines may use one another. Within
// rank 9 an application includes only its own folder; what applications share is an engine.
// Folders in tests/ or fuzz/ of a layer may include what their layer may and the test support
// (testsupport/), which nothing else includes.
// Build tools (tools/), benchmarks (bench/) and the test support itself are not ranked and not
// checked.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    int rank;
    std::string unit;  // the folder an application keeps to; empty below rank 9
};

constexpr int ENGINE_RANK = 8;
constexpr int APP_RANK = 9;

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string first_parts(const std::string& path, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = path.find('/', at);
        if (at == std::string::npos) return path;
        ++at;
    }
    return path.substr(0, at - 1);
}

// The layer of a path relative to the source root; none for unranked folders.
std::optional<Layer> layer_of(const std::string& path) {
    const std::string top = first_parts(path, 1);
    static const std::pair<const char*, int> kRanks[] = {
        {"platform", 0}, {"base", 1},    {"number", 2}, {"storage", 3}, {"value", 4},
        {"statlib", 5},  {"eval", 6},    {"sysui", 7},  {"engines", 8}, {"python", 9},
        {"devtools", 9}, {"appmgr", 10}, {"shell", 11},
    };
    for (const auto& [name, rank] : kRanks) {
        if (top != name) continue;
        return Layer{rank, rank == APP_RANK ? top : ""};
    }
    if (top == "apps") return Layer{APP_RANK, first_parts(path, 2)};
    return std::nullopt;
}

bool in_test_folder(const std::string& path) {
    return path.find("/tests/") != std::string::npos || path.find("/fuzz/") != std::string::npos;
}

// Why the include breaks the layering; empty when it does not.
std::string violation(const std::string& file, const std::string& included) {
    const std::optional<Layer> from = layer_of(file);
    if (!from) return "";
    if (starts_with(included, "testsupport/")) {
        return in_test_folder(file) ? "" : "product code includes the test support";
    }
    const std::optional<Layer> to = layer_of(included);
    if (!to) return "";
    if (from->rank == ENGINE_RANK && to->rank == APP_RANK) {
        return "an engine includes the application " + to->unit;
    }
    if (to->rank > from->rank) {
        return "rank " + std::to_string(from->rank) + " includes rank " + std::to_string(to->rank) +
               " (upward)";
    }
    if (from->rank == APP_RANK && to->rank == APP_RANK && from->unit != to->unit) {
        return from->unit + " reaches into " + to->unit;
    }
    return "";
}

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layercheck SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == ".git" || starts_with(name, "build"))) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && is_source(it->path())) {
            files.push_back(fs::relative(it->path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());

    int found = 0;
    for (const std::string& file : files) {
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string why = violation(file, m[1].str());
            if (why.empty()) continue;
            std::printf("%s:%d: includes \"%s\": %s\n", file.c_str(), number, m[1].str().c_str(),
                        why.c_str());
            ++found;
        }
    }
    if (found != 0) std::printf("%d include(s) against the layering\n", found);
    return found == 0 ? 0 : 1;
}
