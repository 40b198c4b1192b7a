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
// could hold it.
// A model answers a code, and the screen that called it shows the box: a model library never
// links the interactive system interface. A model library is a library whose folder (the folder
// of its CMake file, or the deepest folder below it that holds every source it lists) is a model/
// or kernel/ folder, or a folder below model/ in its application's order (Geometry's draw/). It
// links of sysui/'s libraries only the text library, sysui_text (text, messages, glyphs, the busy
// indicator): a link to any other library of sysui/ fails, whether the model library makes it or
// a library it reaches through its links makes it (a library of the layers up to sysui/, or a
// model library of its own application; an engine is not walked through, since the engines keep
// their screens beside what they compute and are held by their own order). A source of a model/
// or kernel/ folder is listed only in a model library, and a file of a model library (or of a
// model/ or kernel/ folder) includes of sysui/ only the headers of sysui_text: the header of
// each source it lists, and the headers it lists. With --libraries it names instead the model
// libraries, the text library and the interactive libraries of sysui/ ("model NAME", "text NAME",
// "interactive NAME", a line each), for the check of the symbols the built model libraries call
// (tools/model_symbols_check.sh), which sees a declaration a model file makes itself.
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

// The one library of sysui/ that a model library may link: the system's text. Every other
// library defined in sysui/ is interactive.
constexpr const char* kTextLibrary = "sysui_text";
constexpr int SYSUI_RANK = 7;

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

// True when the folder of a target (relative to the root, no trailing slash) makes it a model
// library: a model/ or kernel/ folder, or a folder below model/ in its application's order.
bool is_model_folder(const std::string& folder) {
    if (in_test_folder(folder) || !layer_of(folder)) return false;
    if (has_folder(folder + "/", {"model", "kernel"})) return true;
    const auto [unit, sub] = app_and_folder(folder + "/");
    if (unit.empty() || unit == "engines" || sub.empty()) return false;
    const std::optional<size_t> at = inner_rank(unit, sub);
    const std::optional<size_t> model = inner_rank(unit, "model");
    return at && model && *at < *model;
}

// What the CMake files say that the include rules need: the folders of the model libraries and
// the headers of the text library.
struct ModelRules {
    std::vector<std::string> model_folders;
    std::vector<std::string> text_headers;
};

// True when a file is held to a model's includes: it lies in a model/ or kernel/ folder or in
// the folder of a model library (its tests/ and fuzz/ aside).
bool is_model_file(const std::string& file, const ModelRules& rules) {
    if (in_test_folder(file) || !layer_of(file)) return false;
    if (has_folder(file, {"model", "kernel"})) return true;
    for (const std::string& folder : rules.model_folders) {
        if (starts_with(file, folder + "/")) return true;
    }
    return false;
}

std::string include_violation(const std::string& file, const std::string& included,
                              const ModelRules& rules) {
    if (has_folder(file, {"model", "kernel"}) && has_folder(included, {"screens", "ui"})) {
        return "a model or kernel folder includes a screens or ui folder";
    }
    if (starts_with(included, "sysui/") && is_model_file(file, rules) &&
        std::find(rules.text_headers.begin(), rules.text_headers.end(), included) ==
            rules.text_headers.end()) {
        return "a model file includes a header of sysui outside " + std::string(kTextLibrary);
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

// The sources an add_library, add_executable or target_sources command lists, relative to the
// root: every argument with a file extension and no variable (keywords and made sources are not
// ours to place).
std::vector<std::string> listed_sources(const std::string& folder,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> sources;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.find('$') != std::string::npos || fs::path(a).extension().empty()) continue;
        sources.push_back((fs::path(folder) / a).lexically_normal().generic_string());
    }
    return sources;
}

// The folder a target stands in: the deepest folder below its CMake file's that holds every
// source it lists (the CMake file's own when it lists none). So a test program defined beside
// the library it tests stands in its tests/ folder, and a model library defined in its
// application's CMake file over model/ sources in model/.
std::string target_folder(const std::string& folder, const std::vector<std::string>& sources) {
    std::string common;
    bool first = true;
    for (const std::string& source : sources) {
        const std::string parent = fs::path(source).parent_path().generic_string();
        if (first) {
            common = parent;
            first = false;
            continue;
        }
        while (!common.empty() && parent != common && !starts_with(parent, common + "/")) {
            common = fs::path(common).parent_path().generic_string();
        }
    }
    if (first) return folder;
    if (!folder.empty() && common != folder && !starts_with(common, folder + "/")) return folder;
    return common;
}

// The header a listed source stands for: the source itself when it is a header, else the header
// of its name beside it.
std::string header_of(const std::string& source) {
    const std::string ext = fs::path(source).extension().string();
    if (ext == ".h" || ext == ".hpp") return source;
    return fs::path(source).replace_extension(".h").generic_string();
}

}  // namespace

int main(int argc, char** argv) {
    const bool list_libraries = argc == 3 && std::string(argv[1]) == "--libraries";
    if (argc != 2 && !list_libraries) {
        std::fprintf(stderr, "usage: layercheck [--libraries] SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[list_libraries ? 2 : 1];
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

    // Where each target is defined (its folder, target_folder), what it lists and links, and
    // from that the folders of the model libraries and the headers of the text library.
    struct Listing {
        std::string file;  // the CMake file
        int line;
        std::string target;
        std::string source;
    };
    std::map<std::string, std::string> folder_of;
    std::vector<Link> links;
    std::vector<Listing> listings;
    std::vector<std::string> libraries;
    ModelRules rules;
    for (const std::string& file : cmake_files) {
        const std::string folder = fs::path(file).parent_path().generic_string();
        for (const Command& c : read_commands(root / file)) {
            if (c.args.empty()) continue;
            const bool defines = c.name == "add_library" || c.name == "add_executable";
            if (defines || c.name == "target_sources") {
                const std::vector<std::string> sources = listed_sources(folder, c.args);
                if (defines) folder_of.emplace(c.args[0], target_folder(folder, sources));
                if (c.name == "add_library") libraries.push_back(c.args[0]);
                for (const std::string& source : sources) {
                    listings.push_back({file, c.line, c.args[0], source});
                    if (c.args[0] == kTextLibrary) rules.text_headers.push_back(header_of(source));
                }
            } else if (c.name == "target_link_libraries") {
                for (size_t i = 1; i < c.args.size(); ++i) {
                    if (!is_keyword(c.args[i]))
                        links.push_back({file, c.line, c.args[0], c.args[i]});
                }
            }
        }
    }
    auto is_model_library = [&](const std::string& target) {
        const auto at = folder_of.find(target);
        return at != folder_of.end() && is_model_folder(at->second);
    };
    for (const auto& [target, folder] : folder_of) {
        if (is_model_folder(folder)) rules.model_folders.push_back(folder);
    }

    auto interactive = [&](const std::string& target) {
        const auto at = folder_of.find(target);
        return at != folder_of.end() && target != kTextLibrary &&
               (at->second == "sysui" || starts_with(at->second, "sysui/"));
    };

    // The libraries' kinds, for the check of the symbols that the built model libraries call
    // (tools/model_symbols_check.sh): every model library, the text library and every
    // interactive library of sysui/, one a line.
    if (list_libraries) {
        std::sort(libraries.begin(), libraries.end());
        for (const std::string& library : libraries) {
            const char* kind = is_model_library(library) ? "model"
                               : library == kTextLibrary ? "text"
                               : interactive(library)    ? "interactive"
                                                         : nullptr;
            if (kind) std::printf("%s %s\n", kind, library.c_str());
        }
        return 0;
    }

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
            const std::string why = include_violation(file, m[1].str(), rules);
            if (why.empty()) continue;
            std::printf("%s:%d: includes \"%s\": %s\n", file.c_str(), number, m[1].str().c_str(),
                        why.c_str());
            ++found;
        }
    }

    // Every link between two targets of ours, by the same ranks as the includes.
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

    // A model/ or kernel/ source listed in a library that is no model library escapes the rules
    // below.
    for (const Listing& listing : listings) {
        if (!has_folder(listing.source, {"model", "kernel"}) || in_test_folder(listing.source) ||
            !layer_of(listing.source) || is_model_library(listing.target)) {
            continue;
        }
        std::printf("%s:%d: %s lists %s: a model or kernel source outside a model library\n",
                    listing.file.c_str(), listing.line, listing.target.c_str(),
                    listing.source.c_str());
        ++found;
    }

    // Every model library, and what it reaches through its links: the libraries of the layers up
    // to sysui/ and the model libraries of its own application. The first link of each path that
    // ends in an interactive library of sysui/ is named, with the path.
    for (const auto& [target, folder] : folder_of) {
        if (!is_model_folder(folder)) continue;
        const std::optional<Layer> own = layer_of(folder);
        auto walked_through = [&](const std::string& library) {
            const auto at = folder_of.find(library);
            if (at == folder_of.end() || in_test_folder(at->second)) return false;
            const std::optional<Layer> layer = layer_of(at->second);
            if (!layer) return false;
            if (layer->rank <= SYSUI_RANK) return true;
            return own && layer->rank == APP_RANK && layer->unit == own->unit &&
                   is_model_folder(at->second);
        };
        for (const Link& first : links) {
            if (first.target != target) continue;
            // Breadth first from this link: the shortest path to an interactive library.
            std::vector<std::vector<std::string>> paths = {{first.library}};
            std::vector<std::string> seen = {target, first.library};
            std::vector<std::string> reached;
            for (size_t i = 0; i < paths.size() && reached.empty(); ++i) {
                const std::string last = paths[i].back();
                if (interactive(last)) {
                    reached = paths[i];
                    break;
                }
                if (!walked_through(last)) continue;
                for (const Link& next : links) {
                    if (next.target != last ||
                        std::find(seen.begin(), seen.end(), next.library) != seen.end()) {
                        continue;
                    }
                    seen.push_back(next.library);
                    std::vector<std::string> longer = paths[i];
                    longer.push_back(next.library);
                    paths.push_back(std::move(longer));
                }
            }
            if (reached.empty()) continue;
            std::string through;
            for (size_t i = 0; i + 1 < reached.size(); ++i) {
                through += (i == 0 ? " through " : ", ") + reached[i];
            }
            std::printf(
                "%s:%d: %s links %s%s (%s/): a model library links nothing of sysui but "
                "%s\n",
                first.file.c_str(), first.line, target.c_str(), reached.back().c_str(),
                through.c_str(), folder_of[reached.back()].c_str(), kTextLibrary);
            ++found;
        }
    }
    if (found != 0) std::printf("%d include(s) and link(s) against the layering\n", found);
    return found == 0 ? 0 : 1;
}
