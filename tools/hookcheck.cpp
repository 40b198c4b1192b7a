// The hook-list check (ctest "hook_list"): every hook of the product is listed in
// appmgr/layer_hooks.h, and every hook listed there as installed at start-up is installed by
// app_install_hooks.
//
// A hook is a function through which one module stores functions that it calls later: a
// function declared in a product header whose name contains "set" or "install" and one of whose
// parameters is a function pointer, a function-pointer type, or a table of function pointers (a
// struct whose members are all function pointers); or an extern variable of a function-pointer
// type, named by an alias or written out ("extern int (*name)(int);"). Product
// headers are the .h files of the source tree outside tools/, bench/, testsupport/ and every
// tests/ or fuzz/ folder.
//
// appmgr/layer_hooks.h names each hook on a line "//  - NAME: ...", under the marker line
// "// [installed by app_install_hooks]" or "// [set elsewhere]". The check walks the calls of
// app_install_hooks (appmgr/layer_hooks.cpp) into every installer it calls (a function whose
// name contains "install"), and on into theirs, and reports, by name: a hook that is not listed, a
// listed name that is no hook, a hook listed as installed that the walk does not reach, and a hook
// listed as set elsewhere that the walk does reach. Exit status 0 when there is none, 1 when there
// is, 2 on bad usage.
//
// With --count it prints the numbers of hooks instead (setters, variables, tables and slots).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "source_text.h"

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    std::string path;  // relative to the source root
    std::string code;  // comments removed
};

bool product_path(const std::string& path) {
    std::string folder;
    std::stringstream parts(path);
    bool first = true;
    while (std::getline(parts, folder, '/')) {
        if (first && (folder == "tools" || folder == "bench" || folder == "testsupport")) {
            return false;
        }
        if (folder == "tests" || folder == "fuzz") return false;
        first = false;
    }
    return true;
}

std::vector<SourceFile> read_tree(const fs::path& root) {
    std::vector<SourceFile> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == ".git" || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string path = fs::relative(it->path(), root).generic_string();
        if (!product_path(path)) continue;
        files.push_back({path, strip_comments(read_file(it->path()))});
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

bool is_header(const SourceFile& f) {
    return f.path.size() > 2 && f.path.compare(f.path.size() - 2, 2, ".h") == 0;
}

// A token of the code: an identifier or one punctuation character, with its offset.
struct Token {
    std::string text;
    size_t at;
};

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<Token> tokenize(const std::string& code) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ++i;
        } else if (is_word_char(c)) {
            const size_t begin = i;
            while (i < code.size() && is_word_char(code[i])) ++i;
            tokens.push_back({code.substr(begin, i - begin), begin});
        } else {
            tokens.push_back({std::string(1, c), i});
            ++i;
        }
    }
    return tokens;
}

bool is_identifier(const Token& t) {
    return !t.text.empty() && is_word_char(t.text[0]) && !(t.text[0] >= '0' && t.text[0] <= '9');
}

// The index of the token that closes the bracket at open; the end when unbalanced.
size_t closing(const std::vector<Token>& tokens, size_t open) {
    const std::string left = tokens[open].text;
    const std::string right = left == "(" ? ")" : left == "{" ? "}" : left == "<" ? ">" : "]";
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].text == left) ++depth;
        if (tokens[i].text == right && --depth == 0) return i;
    }
    return tokens.size();
}

// The pieces of tokens [begin, end) split at top-level separators.
std::vector<std::vector<Token>> split_top(const std::vector<Token>& tokens, size_t begin,
                                          size_t end, const std::string& separator) {
    std::vector<std::vector<Token>> parts(1);
    int depth = 0;
    for (size_t i = begin; i < end; ++i) {
        const std::string& t = tokens[i].text;
        if (t == "(" || t == "{" || t == "<" || t == "[") ++depth;
        if (t == ")" || t == "}" || t == ">" || t == "]") --depth;
        if (t == separator && depth == 0) {
            parts.emplace_back();
        } else {
            parts.back().push_back(tokens[i]);
        }
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

bool is_function_pointer(const std::vector<Token>& declaration,
                         const std::set<std::string>& aliases) {
    for (size_t i = 0; i + 1 < declaration.size(); ++i) {
        if (declaration[i].text == "(" && declaration[i + 1].text == "*") return true;
    }
    size_t first = 0;
    if (first < declaration.size() && declaration[first].text == "const") ++first;
    return first < declaration.size() && aliases.count(declaration[first].text) != 0;
}

bool setter_name(const std::string& name) {
    return name.find("set") != std::string::npos || name.find("install") != std::string::npos;
}

// The name of a function pointer written out in the declaration from begin to its ';'
// ("RESULT (*NAME)(...)" or "RESULT (*const NAME)(...)"); empty when it declares none.
std::string raw_pointer_name(const std::vector<Token>& t, size_t begin) {
    for (size_t j = begin; j + 3 < t.size() && t[j].text != ";" && t[j].text != "{"; ++j) {
        if (t[j].text != "(") continue;
        // The first bracket decides: a function's parameters are no pointer's name.
        if (t[j + 1].text != "*") return "";
        size_t name = j + 2;
        if (t[name].text == "const" && name + 1 < t.size()) ++name;
        if (is_identifier(t[name]) && name + 2 < t.size() && t[name + 1].text == ")" &&
            t[name + 2].text == "(") {
            return t[name].text;
        }
        return "";
    }
    return "";
}

struct Hook {
    std::string name;
    std::string file;
    int slots = 0;      // function pointers it stores
    std::string table;  // the table of function pointers it takes, if any
};

struct Inventory {
    std::set<std::string> aliases;
    std::map<std::string, int> tables;  // name -> members
    std::vector<Hook> setters;
    std::vector<Hook> variables;
};

Inventory take_inventory(const std::vector<SourceFile>& files) {
    Inventory inv;
    std::vector<std::pair<const SourceFile*, std::vector<Token>>> headers;
    for (const SourceFile& f : files) {
        if (is_header(f)) headers.emplace_back(&f, tokenize(f.code));
    }
    // Function-pointer types: "using NAME = ... (*) ...;" and "typedef ... (*NAME) ...;".
    for (const auto& [file, t] : headers) {
        for (size_t i = 0; i + 3 < t.size(); ++i) {
            if (t[i].text == "using" && is_identifier(t[i + 1]) && t[i + 2].text == "=") {
                for (size_t j = i + 3; j + 1 < t.size() && t[j].text != ";"; ++j) {
                    if (t[j].text == "(" && t[j + 1].text == "*" && j + 2 < t.size() &&
                        t[j + 2].text == ")") {
                        inv.aliases.insert(t[i + 1].text);
                        break;
                    }
                }
            }
            if (t[i].text == "typedef") {
                for (size_t j = i + 1; j + 2 < t.size() && t[j].text != ";"; ++j) {
                    if (t[j].text == "(" && t[j + 1].text == "*" && is_identifier(t[j + 2])) {
                        inv.aliases.insert(t[j + 2].text);
                        break;
                    }
                }
            }
        }
    }
    // Tables: structs whose members are all function pointers.
    for (const auto& [file, t] : headers) {
        for (size_t i = 0; i + 2 < t.size(); ++i) {
            if (t[i].text != "struct" || !is_identifier(t[i + 1]) || t[i + 2].text != "{") continue;
            const size_t close = closing(t, i + 2);
            const auto members = split_top(t, i + 3, close, ";");
            if (members.empty()) continue;
            bool all = true;
            for (const auto& m : members) all = all && is_function_pointer(m, inv.aliases);
            if (all) inv.tables[t[i + 1].text] = static_cast<int>(members.size());
        }
    }
    // Setters: "void NAME(...);" with "set" or "install" in the name and a function pointer or a
    // table among the parameters; variables: "extern TYPE NAME;" of a function-pointer type and
    // "extern RESULT (*NAME)(...);".
    for (const auto& [file, t] : headers) {
        for (size_t i = 0; i + 2 < t.size(); ++i) {
            if (t[i].text == "void" && is_identifier(t[i + 1]) && setter_name(t[i + 1].text) &&
                t[i + 2].text == "(") {
                const size_t close = closing(t, i + 2);
                if (close + 1 >= t.size()) continue;
                const std::string& next = t[close + 1].text;
                if (next != ";" && next != "override") continue;
                Hook hook{t[i + 1].text, file->path, 0, ""};
                for (const auto& p : split_top(t, i + 3, close, ",")) {
                    bool table = false;
                    for (const Token& w : p) {
                        if (inv.tables.count(w.text) != 0) {
                            hook.table = w.text;
                            hook.slots += inv.tables[w.text];
                            table = true;
                            break;
                        }
                    }
                    if (!table && is_function_pointer(p, inv.aliases)) ++hook.slots;
                }
                if (hook.slots != 0) inv.setters.push_back(hook);
            }
            if (t[i].text == "extern" && i + 3 < t.size() &&
                inv.aliases.count(t[i + 1].text) != 0 && is_identifier(t[i + 2]) &&
                t[i + 3].text == ";") {
                inv.variables.push_back({t[i + 2].text, file->path, 1, ""});
            }
            if (t[i].text == "extern") {
                const std::string raw = raw_pointer_name(t, i + 1);
                if (!raw.empty()) inv.variables.push_back({raw, file->path, 1, ""});
            }
        }
    }
    return inv;
}

// The installers of the tree's .cpp files (functions whose name contains "install") with the
// names their bodies call or assign.
std::map<std::string, std::vector<std::string>> installer_calls(
    const std::vector<SourceFile>& files) {
    std::map<std::string, std::vector<std::string>> calls;
    for (const SourceFile& f : files) {
        if (is_header(f) || f.code.find("install") == std::string::npos) continue;
        const std::vector<Token> t = tokenize(f.code);
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (!is_identifier(t[i]) || t[i].text.find("install") == std::string::npos ||
                t[i + 1].text != "(") {
                continue;
            }
            size_t open = closing(t, i + 1) + 1;
            if (open < t.size() && t[open].text == "const") ++open;
            if (open >= t.size() || t[open].text != "{") continue;
            const size_t close = closing(t, open);
            std::vector<std::string>& names = calls[t[i].text];
            for (size_t j = open + 1; j + 1 < close; ++j) {
                if (!is_identifier(t[j])) continue;
                const std::string& next = t[j + 1].text;
                const bool assigned = next == "=" && j + 2 < close && t[j + 2].text != "=";
                if (next == "(" || assigned) names.push_back(t[j].text);
            }
        }
    }
    return calls;
}

// Every name that a walk of the calls from app_install_hooks through the installers reaches
// (called or assigned).
std::set<std::string> installed_names(const std::vector<SourceFile>& files) {
    const auto calls = installer_calls(files);
    std::set<std::string> reached;
    std::vector<std::string> pending = {"app_install_hooks"};
    std::set<std::string> walked;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!walked.insert(name).second) continue;
        const auto found = calls.find(name);
        if (found == calls.end()) continue;
        for (const std::string& callee : found->second) {
            reached.insert(callee);
            if (callee.find("install") != std::string::npos) pending.push_back(callee);
        }
    }
    return reached;
}

struct Listed {
    std::map<std::string, bool> installed;  // name -> listed as installed by app_install_hooks
};

Listed read_list(const fs::path& header) {
    Listed listed;
    std::ifstream in(header);
    std::string line;
    int section = 0;  // 1 installed, 2 set elsewhere
    const std::string entry = "//  - ";
    while (std::getline(in, line)) {
        if (line.rfind("// [installed by app_install_hooks]", 0) == 0) section = 1;
        if (line.rfind("// [set elsewhere]", 0) == 0) section = 2;
        if (section == 0 || line.rfind(entry, 0) != 0) continue;
        size_t end = entry.size();
        while (end < line.size() && is_word_char(line[end])) ++end;
        if (end > entry.size() && end < line.size() && line[end] == ':') {
            listed.installed[line.substr(entry.size(), end - entry.size())] = section == 1;
        }
    }
    return listed;
}

int count(const Inventory& inv) {
    std::set<std::string> tables_used;
    int plain = 0;
    for (const Hook& h : inv.setters) {
        if (!h.table.empty()) {
            tables_used.insert(h.table);
            plain += h.slots - inv.tables.at(h.table);
        } else {
            plain += h.slots;
        }
    }
    int table_slots = 0;
    int named = 0;
    int named_slots = 0;
    for (const std::string& t : tables_used) {
        table_slots += inv.tables.at(t);
        if (t.size() > 5 && t.compare(t.size() - 5, 5, "Hooks") == 0) {
            ++named;
            named_slots += inv.tables.at(t);
        }
    }
    std::printf("hook setters: %zu\n", inv.setters.size());
    std::printf("hook variables: %zu\n", inv.variables.size());
    std::printf("hook tables: %zu with %d slots (%d named *Hooks with %d slots)\n",
                tables_used.size(), table_slots, named, named_slots);
    std::printf("function-pointer parameters of setters: %d\n", plain);
    std::printf("slots in all: %d\n", table_slots + plain + static_cast<int>(inv.variables.size()));
    for (const Hook& h : inv.setters) {
        std::printf("  %s %s (%d)\n", h.file.c_str(), h.name.c_str(), h.slots);
    }
    for (const Hook& h : inv.variables)
        std::printf("  %s %s (1)\n", h.file.c_str(), h.name.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool counting = argc == 3 && std::string(argv[2]) == "--count";
    if (argc != 2 && !counting) {
        std::fprintf(stderr, "usage: hookcheck SOURCE_ROOT [--count]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<SourceFile> files = read_tree(root);
    const Inventory inv = take_inventory(files);
    if (counting) return count(inv);

    const Listed listed = read_list(root / "appmgr/layer_hooks.h");
    const std::set<std::string> installed = installed_names(files);
    int found = 0;
    std::set<std::string> hooks;
    std::vector<Hook> all = inv.setters;
    all.insert(all.end(), inv.variables.begin(), inv.variables.end());
    for (const Hook& h : all) {
        hooks.insert(h.name);
        const auto entry = listed.installed.find(h.name);
        if (entry == listed.installed.end()) {
            std::printf("%s: hook %s is not listed in appmgr/layer_hooks.h\n", h.file.c_str(),
                        h.name.c_str());
            ++found;
        } else if (entry->second && installed.count(h.name) == 0) {
            std::printf(
                "%s: hook %s is listed as installed, but app_install_hooks does not "
                "install it\n",
                h.file.c_str(), h.name.c_str());
            ++found;
        } else if (!entry->second && installed.count(h.name) != 0) {
            std::printf(
                "%s: hook %s is installed by app_install_hooks, but listed as set "
                "elsewhere\n",
                h.file.c_str(), h.name.c_str());
            ++found;
        }
    }
    for (const auto& [name, in_start_up] : listed.installed) {
        if (hooks.count(name) == 0) {
            std::printf("appmgr/layer_hooks.h: %s is listed, but no hook has that name\n",
                        name.c_str());
            ++found;
        }
    }
    if (found != 0) std::printf("%d fault(s) in the list of hooks\n", found);
    return found == 0 ? 0 : 1;
}
