// The layering check: every project include and every library link must point at the same
// layer or one below it. Walks the source tree given as its argument, maps each file and each
// `#include "dir/..."` to its rank, and each `target_link_libraries` of the CMake files to the
// ranks of the folders that define the two targets, and names every include and every link that
// points upward (file:line). Exit status 0 when there is none, 1 when there is, 2 on bad usage.
//
// The folder is the layer: a path's rank is that of its first folder, bottom to top
//   0 platform/   1 base/   2 number/   3 storage/   4 value/   5 statlib/   6 eval/   7 sysui/
//   8 engines/    9 apps/, python/, devtools/    10 appmgr/   11 shell/
// An engine includes no application (that would be upward). The engines have an order of their
// own (the "engines" row of kInnerOrders): an engine includes and links only the engines below
// it, and a source file of an engine missing from that order fails. Within
// rank 9 each application (apps/NAME/, python/, devtools/) includes and links only its own
// folder; what applications share is an engine. Inside any folder, a model/ or kernel/ folder
// never includes a screens/ or ui/ folder: what a model computes does not depend on how it is
// shown.
// Inside an application the sub-folders have an order of their own (kInnerOrders; model <
// screens for an application not in the table). A row may list a sub-folder of a sub-folder
// ("screens/run" after "screens"): a path stands in the longest listed folder that holds it, so
// apps/datalogger/screens/run/x.cpp is in screens/run, not in screens, and a folder the row does
// not list counts as the listed folder above it. An include that runs up that order fails, and
// so does a source file of a listed application outside the folders of its order, since no rule
// could hold it. A model/ or kernel/ file includes none of sysui's interaction headers
// (kInteractionHeaders: key waits, popups, error boxes, F-key menus, the status bar, the line
// editor): it answers a code, and the screen that called it shows the box.
// Folders in tests/ or fuzz/ of a layer may include and link what their layer may and the test
// support (testsupport/), which nothing else includes.
// Build tools (tools/), benchmarks (bench/) and the test support itself are not ranked and not
// checked; nor are the checkers' sample trees (folders named *_sample) below the root.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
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

// The first folders and their ranks; apps/ holds one unit per application.
constexpr std::pair<const char*, int> kRanks[] = {
    {"platform", 0}, {"base", 1},     {"number", 2},  {"storage", 3}, {"value", 4},
    {"statlib", 5},  {"eval", 6},     {"sysui", 7},   {"engines", 8}, {"apps", 9},
    {"python", 9},   {"devtools", 9}, {"appmgr", 10}, {"shell", 11},
};

// The order of an application's sub-folders, bottom to top, and the engines' order (the unit
// "engines", its folders the engines). A listed application keeps every source file in one of
// them (its tests/ and fuzz/ folders aside); every engine is listed.
struct InnerOrder {
    const char* unit;
    std::vector<std::string> folders;
};

const std::vector<InnerOrder>& inner_orders() {
    static const std::vector<InnerOrder> orders = {
        {"apps/geometry", {"kernel", "draw", "model", "document", "select", "screens"}},
        {"apps/datalogger", {"model", "screens", "screens/run", "screens/setup"}},
        {"apps/graph3d", {"model", "screens"}},
        {"apps/periodic", {"model", "screens"}},
        {"apps/probsim", {"model", "screens"}},
        {"engines", {"flist", "graph", "sgraph", "statlist", "linedoc"}},
    };
    return orders;
}

// Any other application that has both keeps this order.
const std::vector<std::string> kDefaultInnerOrder = {"model", "screens"};

// What a person sees and presses: a model or kernel file includes none of these.
constexpr const char* kInteractionHeaders[] = {
    "sysui/key_wait.h",  "sysui/popup.h",      "sysui/choice_popup.h", "sysui/error_box.h",
    "sysui/fkey_menu.h", "sysui/status_bar.h", "sysui/input_line.h",
};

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
    for (const auto& [name, rank] : kRanks) {
        if (top != name) continue;
        if (rank != APP_RANK) return Layer{rank, ""};
        return Layer{rank, top == "apps" ? first_parts(path, 2) : top};
    }
    return std::nullopt;
}

bool in_test_folder(const std::string& path) {
    const std::string p = "/" + path + "/";
    return p.find("/tests/") != std::string::npos || p.find("/fuzz/") != std::string::npos;
}

// True when a folder of the path (not its file name) is one of the names.
bool has_folder(const std::string& path, std::initializer_list<const char*> names) {
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos;
         start = slash + 1, slash = path.find('/', start)) {
        const std::string part = path.substr(start, slash - start);
        for (const char* name : names) {
            if (part == name) return true;
        }
    }
    return false;
}

// Why a use (an include or a link, as verb) of to_path from from_path breaks the layering;
// empty when it does not.
std::string violation(const std::string& from_path, const std::string& to_path,
                      const std::string& verb) {
    const std::optional<Layer> from = layer_of(from_path);
    if (!from) return "";
    if (starts_with(to_path, "testsupport/") || to_path == "testsupport") {
        return in_test_folder(from_path) ? "" : "product code " + verb + " the test support";
    }
    const std::optional<Layer> to = layer_of(to_path);
    if (!to) return "";
    if (from->rank == ENGINE_RANK && to->rank == APP_RANK) {
        return "an engine " + verb + " the application " + to->unit;
    }
    if (to->rank > from->rank) {
        return "rank " + std::to_string(from->rank) + " " + verb + " rank " +
               std::to_string(to->rank) + " (upward)";
    }
    if (from->rank == APP_RANK && to->rank == APP_RANK && from->unit != to->unit) {
        return from->unit + " reaches into " + to->unit;
    }
    return "";
}

const InnerOrder* listed_order(const std::string& unit) {
    for (const InnerOrder& order : inner_orders()) {
        if (unit == order.unit) return &order;
    }
    return nullptr;
}

const std::vector<std::string>& order_of(const std::string& unit) {
    const InnerOrder* listed = listed_order(unit);
    return listed ? listed->folders : kDefaultInnerOrder;
}

// The unit of an inner order (an application, apps/NAME, or "engines") and the folder of a path
// inside it: the longest folder of the unit's order that holds the path, else its first folder
// below the unit; empty outside apps/ and engines/, or for a file at the unit's top.
std::pair<std::string, std::string> app_and_folder(const std::string& path) {
    const bool engine = starts_with(path, "engines/");
    if (!starts_with(path, "apps/") && !engine) return {"", ""};
    const std::string unit = first_parts(path, engine ? 1 : 2);
    const std::string rest = path.size() > unit.size() ? path.substr(unit.size() + 1) : "";
    const size_t slash = rest.find('/');
    std::string folder = slash == std::string::npos ? "" : rest.substr(0, slash);
    for (const std::string& listed : order_of(unit)) {
        if (listed.size() > folder.size() && starts_with(rest, listed + "/")) folder = listed;
    }
    return {unit, folder};
}

// The rank of a sub-folder in its application's order; none when it has none.
std::optional<size_t> inner_rank(const std::string& unit, const std::string& folder) {
    const std::vector<std::string>& order = order_of(unit);
    const auto at = std::find(order.begin(), order.end(), folder);
    if (at == order.end()) return std::nullopt;
    return static_cast<size_t>(at - order.begin());
}

// Why a use (an include or a link, as verb) inside one application runs up its sub-folders'
// order, or from one engine up the engines' order; empty when it does not.
std::string inner_violation(const std::string& file, const std::string& included,
                            const std::string& verb) {
    const auto [from_unit, from_folder] = app_and_folder(file);
    const auto [to_unit, to_folder] = app_and_folder(included);
    if (from_unit.empty() || from_unit != to_unit || from_folder == to_folder) return "";
    const std::optional<size_t> from = inner_rank(from_unit, from_folder);
    const std::optional<size_t> to = inner_rank(to_unit, to_folder);
    if (!from || !to || *to <= *from) return "";
    return from_unit + ": " + from_folder + "/ " + verb + " " + to_folder +
           (from_unit == "engines" ? "/ (upward among the engines)"
                                   : "/ (upward inside the application)");
}

// Why a source file stands where no order of its application holds it; empty when it does not.
std::string placement_violation(const std::string& file) {
    const auto [unit, folder] = app_and_folder(file);
    if (unit.empty() || !listed_order(unit) || in_test_folder(file)) return "";
    if (inner_rank(unit, folder)) return "";
    if (unit == "engines") return "an engine missing from the engines' order";
    return "outside the folders of " + unit + "'s order";
}

std::string include_violation(const std::string& file, const std::string& included) {
    if (has_folder(file, {"model", "kernel"}) && has_folder(included, {"screens", "ui"})) {
        return "a model or kernel folder includes a screens or ui folder";
    }
    if (has_folder(file, {"model", "kernel"}) && !in_test_folder(file)) {
        for (const char* header : kInteractionHeaders) {
            if (included == header) return "a model or kernel file includes an interaction header";
        }
    }
    const std::string inner = inner_violation(file, included, "includes");
    if (!inner.empty()) return inner;
    return violation(file, included, "includes");
}

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

bool is_cmake(const fs::path& p) {
    return p.filename() == "CMakeLists.txt" || p.extension() == ".cmake";
}

// ---- CMake files ----------------------------------------------------------------------------

// One command of a CMake file: its name (lower case), the line it starts on and its arguments.
struct Command {
    std::string name;
    int line;
    std::vector<std::string> args;
};

// The commands of a CMake file, comments dropped. Quoted arguments keep their text; generator
// expressions and variable references stay whole (they name no target of ours).
std::vector<Command> read_commands(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<Command> commands;
    int line = 1;
    size_t i = 0;
    auto skip_space = [&] {
        while (i < text.size()) {
            if (text[i] == '\n') {
                ++line;
                ++i;
            } else if (text[i] == '#') {
                while (i < text.size() && text[i] != '\n') ++i;
            } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            } else {
                break;
            }
        }
    };
    while (true) {
        skip_space();
        if (i >= text.size()) break;
        const size_t start = i;
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
            ++i;
        }
        std::string name = text.substr(start, i - start);
        if (name.empty()) {  // not a command: step over the character
            if (text[i] == '\n') ++line;
            ++i;
            continue;
        }
        skip_space();
        if (i >= text.size() || text[i] != '(') continue;
        Command command{name, line, {}};
        std::transform(command.name.begin(), command.name.end(), command.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        ++i;
        int depth = 1;
        std::string arg;
        auto finish = [&] {
            if (!arg.empty()) command.args.push_back(arg);
            arg.clear();
        };
        while (i < text.size() && depth > 0) {
            const char c = text[i];
            if (c == '"') {
                ++i;
                while (i < text.size() && text[i] != '"') {
                    if (text[i] == '\\' && i + 1 < text.size()) arg += text[i++];
                    if (text[i] == '\n') ++line;
                    arg += text[i++];
                }
                ++i;
            } else if (c == '#' && arg.empty()) {
                while (i < text.size() && text[i] != '\n') ++i;
            } else if (c == '(') {
                ++depth;
                arg += c;
                ++i;
            } else if (c == ')') {
                if (--depth > 0) arg += c;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (c == '\n') ++line;
                finish();
                ++i;
            } else {
                arg += c;
                ++i;
            }
        }
        finish();
        commands.push_back(std::move(command));
    }
    return commands;
}

struct Link {
    std::string file;  // the CMake file
    int line;
    std::string target;
    std::string library;
};

bool is_keyword(const std::string& word) {
    return word == "PUBLIC" || word == "PRIVATE" || word == "INTERFACE" || word == "LINK_PUBLIC" ||
           word == "LINK_PRIVATE" || word == "LINK_INTERFACE_LIBRARIES" || word == "debug" ||
           word == "optimized" || word == "general";
}

// The folder a target stands in: its CMake file's, or the tests/ or fuzz/ folder below it that
// holds every source it lists (a test program defined beside the library it tests).
std::string target_folder(const std::string& folder, const std::vector<std::string>& args) {
    std::string test_folder;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.find('/') == std::string::npos || a.find('$') != std::string::npos) {
            if (a.find('.') != std::string::npos && a.find('$') == std::string::npos) return folder;
            continue;  // a keyword (STATIC, EXCLUDE_FROM_ALL) or a made source
        }
        const std::string path = folder + "/" + fs::path(a).parent_path().generic_string();
        if (!in_test_folder(path)) return folder;
        if (test_folder.empty()) test_folder = path;
    }
    return test_folder.empty() ? folder : test_folder;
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
    std::vector<std::string> cmake_files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == ".git" || starts_with(name, "build") ||
                                   (name.size() > 7 && name.ends_with("_sample")))) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (is_source(it->path())) files.push_back(relative);
        if (is_cmake(it->path())) cmake_files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    std::sort(cmake_files.begin(), cmake_files.end());

    int found = 0;
    for (const std::string& file : files) {
        const std::string misplaced = placement_violation(file);
        if (!misplaced.empty()) {
            std::printf("%s: %s\n", file.c_str(), misplaced.c_str());
            ++found;
        }
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string why = include_violation(file, m[1].str());
            if (why.empty()) continue;
            std::printf("%s:%d: includes \"%s\": %s\n", file.c_str(), number, m[1].str().c_str(),
                        why.c_str());
            ++found;
        }
    }

    // Where each target is defined (the folder of its CMake file), then every link between two
    // targets of ours, by the same ranks as the includes.
    std::map<std::string, std::string> folder_of;
    std::vector<Link> links;
    for (const std::string& file : cmake_files) {
        const std::string folder = fs::path(file).parent_path().generic_string();
        for (const Command& c : read_commands(root / file)) {
            if (c.args.empty()) continue;
            if (c.name == "add_library" || c.name == "add_executable") {
                folder_of.emplace(c.args[0], target_folder(folder, c.args));
            } else if (c.name == "target_link_libraries") {
                for (size_t i = 1; i < c.args.size(); ++i) {
                    if (!is_keyword(c.args[i]))
                        links.push_back({file, c.line, c.args[0], c.args[i]});
                }
            }
        }
    }
    for (const Link& link : links) {
        const auto from = folder_of.find(link.target);
        const auto to = folder_of.find(link.library);
        if (from == folder_of.end() || to == folder_of.end()) continue;
        // A target's folder ends in a slash, so that its first folder below the unit counts.
        std::string why = inner_violation(from->second + "/", to->second + "/", "links");
        if (why.empty()) why = violation(from->second, to->second, "links");
        if (why.empty()) continue;
        std::printf("%s:%d: %s links %s (%s/): %s\n", link.file.c_str(), link.line,
                    link.target.c_str(), link.library.c_str(), to->second.c_str(), why.c_str());
        ++found;
    }
    if (found != 0) std::printf("%d include(s) and link(s) against the layering\n", found);
    return found == 0 ? 0 : 1;
}
