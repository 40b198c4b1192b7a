// The key-code check (ctest "key_codes"): every key code and command code from 30000 on has one
// name, in base/key_codes.h, and product code uses the name. Walks the source tree given as its
// argument and reports (file:line), in every product file but the key table itself:
//   - a name declared or set with a code by its number ("NAME = 30002", "#define NAME 30002",
//     enumerators included): when the number is a code of the key table (but 30000, the first
//     code, which is also a plain round number), or when the name says it is a key or a command
//     (it holds "key" or "cmd", any case), so that a new code is refused too;
//   - a comparison with a code of the key table by its number ("case 30002:", "k == 30002",
//     "k >= 30000").
// Numbers from 30000 to 32767 only: above them lie the window's own command and message ids.
// Comments and string literals are not read. Product files are the .h and .cpp files of the
// layers' folders (those of the layering check) outside tests/ and fuzz/ folders; build tools,
// benchmarks, the test support and the checkers' sample trees are not checked.
// Exit status 0 when there is nothing to report, 1 when there is, 2 on bad usage.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source_text.h"

namespace fs = std::filesystem;

namespace {

constexpr long kFirstCode = 30000;
constexpr long kLastCode = 32767;
constexpr const char* kTablePath = "base/key_codes.h";

constexpr const char* kProductFolders[] = {
    "platform", "base",    "number", "storage", "value",    "statlib", "eval",
    "sysui",    "engines", "apps",   "python",  "devtools", "appmgr",  "shell",
};

bool product_path(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    if (std::find(std::begin(kProductFolders), std::end(kProductFolders), top) ==
        std::end(kProductFolders)) {
        return false;
    }
    const std::string p = "/" + path + "/";
    if (p.find("/tests/") != std::string::npos || p.find("/fuzz/") != std::string::npos) {
        return false;
    }
    return p.find("_sample/") == std::string::npos;
}

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp";
}

bool names_a_key(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("key") != std::string::npos || name.find("cmd") != std::string::npos;
}

// The codes of the key table with their names.
std::map<long, std::string> table_codes(const fs::path& root) {
    std::map<long, std::string> codes;
    const std::string code = strip_comments(read_file(root / kTablePath));
    static const std::regex entry(R"(\b([A-Za-z_]\w*)\s*=\s*(\d+)\b)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const long value = std::stol((*it)[2]);
        if (value >= kFirstCode && value <= kLastCode) codes.emplace(value, (*it)[1]);
    }
    return codes;
}

// True when the line holds a number from 30000 to 32767 (the quick test before the patterns).
bool holds_a_code(const std::string& line) {
    for (size_t i = 0; i < line.size();) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        if (end - i == 5) {
            const long value = std::stol(line.substr(i, 5));
            if (value >= kFirstCode && value <= kLastCode) return true;
        }
        i = end;
    }
    return false;
}

void check_line(const std::string& where, const std::string& line,
                const std::map<long, std::string>& codes, std::vector<std::string>& faults) {
    // A name set to a number: "NAME = N" (not "==", "<=", ">=", "!="), or "#define NAME N".
    static const std::regex named(
        R"((?:#\s*define\s+([A-Za-z_]\w*)\s+\(?|\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*=\s*\(?)\s*(\d+)\b)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), named);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const std::string name = m[1].matched ? m[1].str() : m[2].str();
        const long value = std::stol(m[3]);
        if (value < kFirstCode || value > kLastCode) continue;
        const auto known = codes.find(value);
        // The first code is the bound below which codes are characters; as a round number it
        // is also a rate, a limit or a count, so its declarations count only by their names.
        if (known != codes.end() && value != kFirstCode) {
            faults.push_back(where + name + " is key code " + std::to_string(value) +
                             " by its number: use " + known->second + " of " + kTablePath);
        } else if (names_a_key(name)) {
            faults.push_back(where + name + " declares key code " + std::to_string(value) +
                             " by its number: name it in " + kTablePath);
        }
    }
    // A comparison with a code of the table by its number.
    static const std::regex compared(R"((\bcase\s+|==\s*|!=\s*|<=?\s*|>=?\s*)(\d+)\b)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), compared);
         it != std::sregex_iterator(); ++it) {
        const auto known = codes.find(std::stol((*it)[2]));
        if (known == codes.end()) continue;
        faults.push_back(where + "compares with key code " + std::to_string(known->first) +
                         " by its number: use " + known->second + " of " + kTablePath);
    }
}

void check_file(const std::string& path, const std::string& text,
                const std::map<long, std::string>& codes, std::vector<std::string>& faults) {
    std::stringstream lines(strip_comments(text));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (holds_a_code(line)) {
            check_line(path + ":" + std::to_string(number) + ": ", line, codes, faults);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keycodecheck SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    if (!fs::is_regular_file(root / kTablePath)) {
        std::fprintf(stderr, "keycodecheck: no %s under %s\n", kTablePath, argv[1]);
        return 2;
    }
    const std::map<long, std::string> codes = table_codes(root);
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_directory()) {
            const std::string name = it->path().filename().string();
            if (name == "build" || (!name.empty() && name[0] == '.'))
                it.disable_recursion_pending();
            continue;
        }
        if (is_source(it->path()) && product_path(rel) && rel != kTablePath) paths.push_back(rel);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> faults;
    for (const std::string& rel : paths) check_file(rel, read_file(root / rel), codes, faults);
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    std::printf("%zu key code(s) by number in %zu product file(s)\n", faults.size(), paths.size());
    return faults.empty() ? 0 : 1;
}
