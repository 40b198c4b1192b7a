// Build-time generator of the Python parser's tables. Reads the token list and the grammar of
// python/core/front (pyvm_tokens.txt, pyvm_grammar.txt; their formats are described at their
// tops) and writes a header and a source with:
// - the token kinds (PYVM_TOK_<IDENT>), their texts, the keyword texts in byte order and the
//   operator texts longest first;
// - the rule ids (PYVM_RULE_<name>) and names;
// - the three packed tables of the grammar: the rule-kind byte of each rule (bits 4-5 the kind:
//   1 choice, 2 sequence, 3 list; bits 0-3 the argument count, or for lists 1 separated, 2 one
//   or more, 3 separated with an optional trailing separator; bit 6 collapses; bit 7 blank),
//   the argument-offset byte of each rule (256 is added for rules 103 and up), and the 16-bit
//   argument entries (bits 12-15: 1 token, 2 rule, 3 optional rule; bits 0-11 the kind or id).
// Refuses anything the packing cannot hold (unknown names, keywords out of order, a rule with
// more than 15 arguments, an offset out of its byte).
//
// Usage: pygramgen TOKENS.txt GRAMMAR.txt OUT.h OUT.cpp
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token {
    int kind;
    std::string ident;
    std::string text;  // empty for named kinds
};

struct Rule {
    int id;
    std::string name;
    std::string kind;  // choice, seq, list, list_trailing, plus, none
    bool collapse = false;
    bool blank = false;
    std::vector<std::string> args;
};

// The rules from this id on store their argument offset less 256.
constexpr int kHighOffsetsFrom = 103;

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "pygramgen: " << what << "\n";
    std::exit(1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

std::vector<Token> read_tokens(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string(path) + ": cannot read");
    std::vector<Token> tokens;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line, '\t');
        if (f.size() < 2) fail("bad token line: " + line);
        Token t{std::stoi(f[0]), f[1], f.size() > 2 ? f[2] : ""};
        if (t.kind != static_cast<int>(tokens.size())) fail("token kinds out of order: " + line);
        tokens.push_back(t);
    }
    return tokens;
}

// Splits the argument text: "quoted" tokens, [optional] rules, plain words.
std::vector<std::string> split_args(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        size_t end;
        if (s[i] == '"') {
            end = s.find('"', i + 1);
            if (end == std::string::npos) fail("unclosed quote: " + s);
            ++end;
        } else {
            end = s.find(' ', i);
            if (end == std::string::npos) end = s.size();
        }
        out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

std::vector<Rule> read_grammar(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string(path) + ": cannot read");
    std::vector<Rule> rules;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(" :");
        if (colon == std::string::npos) fail("bad rule line: " + line);
        std::istringstream head(line.substr(0, colon));
        Rule r;
        std::string kind;
        head >> r.id >> r.name >> kind;
        std::vector<std::string> parts = split(kind, ',');
        r.kind = parts[0];
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "collapse") {
                r.collapse = true;
            } else if (parts[i] == "blank") {
                r.blank = true;
            } else {
                fail("unknown flag: " + line);
            }
        }
        r.args = split_args(line.substr(colon + 2));
        if (r.id != static_cast<int>(rules.size())) fail("rule ids out of order: " + line);
        rules.push_back(r);
    }
    return rules;
}

bool is_keyword_text(const std::string& text) {
    return !text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pygramgen TOKENS.txt GRAMMAR.txt OUT.h OUT.cpp\n";
        return 2;
    }
    std::vector<Token> tokens = read_tokens(argv[1]);
    std::vector<Rule> rules = read_grammar(argv[2]);

    std::map<std::string, int> token_by_text, token_by_ident, rule_by_name;
    std::vector<const Token*> keywords, operators;
    for (const Token& t : tokens) {
        token_by_ident[t.ident] = t.kind;
        if (t.text.empty()) continue;
        token_by_text[t.text] = t.kind;
        (is_keyword_text(t.text) ? keywords : operators).push_back(&t);
    }
    for (size_t i = 1; i < keywords.size(); ++i) {
        if (!(keywords[i - 1]->text < keywords[i]->text)) fail("keywords not in byte order");
        if (keywords[i]->kind != keywords[i - 1]->kind + 1) fail("keyword kinds not contiguous");
    }
    for (const Rule& r : rules) rule_by_name[r.name] = r.id;

    // Pack the tables.
    std::vector<int> kind_bytes, offsets, args;
    for (const Rule& r : rules) {
        int offset = static_cast<int>(args.size());
        int byte = 0;
        if (r.kind == "choice" || r.kind == "seq") {
            if (r.args.empty() || r.args.size() > 15) fail("argument count of " + r.name);
            byte = (r.kind == "choice" ? 0x10 : 0x20) | static_cast<int>(r.args.size());
        } else if (r.kind == "list" || r.kind == "list_trailing" || r.kind == "plus") {
            size_t want = r.kind == "plus" ? 1 : 2;
            if (r.args.size() != want) fail("list arguments of " + r.name);
            byte = 0x30 | (r.kind == "list" ? 1 : r.kind == "plus" ? 2 : 3);
        } else if (r.kind == "none") {
            if (!r.args.empty()) fail("arguments of " + r.name);
        } else {
            fail("unknown kind of " + r.name);
        }
        if (r.collapse) byte |= 0x40;
        if (r.blank) byte |= 0x80;
        for (const std::string& a : r.args) {
            int entry;
            if (a.front() == '"') {
                auto it = token_by_text.find(a.substr(1, a.size() - 2));
                if (it == token_by_text.end()) fail("unknown token " + a + " in " + r.name);
                entry = 0x1000 | it->second;
            } else if (a.front() == '[') {
                auto it = rule_by_name.find(a.substr(1, a.size() - 2));
                if (it == rule_by_name.end()) fail("unknown rule " + a + " in " + r.name);
                entry = 0x3000 | it->second;
            } else if (token_by_ident.count(a) != 0) {
                entry = 0x1000 | token_by_ident[a];
            } else if (rule_by_name.count(a) != 0) {
                entry = 0x2000 | rule_by_name[a];
            } else {
                fail("unknown name " + a + " in " + r.name);
            }
            args.push_back(entry);
        }
        int stored = offset - (r.id >= kHighOffsetsFrom ? 256 : 0);
        if (stored < 0 || stored > 255) fail("argument offset of " + r.name + " out of its byte");
        kind_bytes.push_back(byte);
        offsets.push_back(stored);
    }

    std::ofstream h(argv[3]);
    h << "// Generated by tools/pygramgen from python/core/front/pyvm_tokens.txt and\n"
         "// pyvm_grammar.txt. Do not edit.\n#pragma once\n\n#include <cstdint>\n\n";
    h << "enum PyVmTokenKind : uint32_t {\n";
    for (const Token& t : tokens) h << "    PYVM_TOK_" << t.ident << " = " << t.kind << ",\n";
    h << "};\nconstexpr uint32_t PYVM_TOK_COUNT = " << tokens.size() << ";\n";
    h << "constexpr uint32_t PYVM_TOK_FIRST_KEYWORD = " << keywords.front()->kind << ";\n";
    h << "constexpr uint32_t PYVM_TOK_KEYWORD_COUNT = " << keywords.size() << ";\n";
    h << "constexpr uint32_t PYVM_OPERATOR_COUNT = " << operators.size() << ";\n\n";
    h << "// The source text of a token kind, or its name for the kinds without one.\n"
         "extern const char* const pyvm_token_texts[PYVM_TOK_COUNT];\n"
         "// The operators and delimiters, longest first.\n"
         "struct PyVmOperatorText {\n    char text[4];\n    uint8_t kind;\n};\n"
         "extern const PyVmOperatorText pyvm_operator_texts[PYVM_OPERATOR_COUNT];\n\n";
    h << "enum PyVmRule : uint32_t {\n";
    for (const Rule& r : rules) h << "    PYVM_RULE_" << r.name << " = " << r.id << ",\n";
    h << "};\nconstexpr uint32_t PYVM_RULE_COUNT = " << rules.size() << ";\n";
    h << "constexpr uint32_t PYVM_RULE_ARG_COUNT = " << args.size() << ";\n";
    h << "// The rules from this id on store their argument offset less 256.\n"
         "constexpr uint32_t PYVM_RULE_HIGH_OFFSETS_FROM = "
      << kHighOffsetsFrom << ";\n\n";
    h << "extern const char* const pyvm_rule_names[PYVM_RULE_COUNT];\n"
         "extern const uint8_t pyvm_rule_kind[PYVM_RULE_COUNT];\n"
         "extern const uint8_t pyvm_rule_arg_offset[PYVM_RULE_COUNT];\n"
         "extern const uint16_t pyvm_rule_args[PYVM_RULE_ARG_COUNT];\n";

    std::ofstream c(argv[4]);
    c << "// Generated by tools/pygramgen. Do not edit.\n"
         "#include \"python/core/pyvm_grammar_tables.h\"\n\n";
    c << "const char* const pyvm_token_texts[PYVM_TOK_COUNT] = {\n";
    for (const Token& t : tokens) {
        c << "    \"" << (t.text.empty() ? t.ident : t.text) << "\",\n";
    }
    c << "};\n\nconst PyVmOperatorText pyvm_operator_texts[PYVM_OPERATOR_COUNT] = {\n";
    for (size_t len = 3; len >= 1; --len) {
        for (const Token* t : operators) {
            if (t->text.size() == len) c << "    {\"" << t->text << "\", " << t->kind << "},\n";
        }
    }
    c << "};\n\nconst char* const pyvm_rule_names[PYVM_RULE_COUNT] = {\n";
    for (const Rule& r : rules) c << "    \"" << r.name << "\",\n";
    c << "};\n\nconst uint8_t pyvm_rule_kind[PYVM_RULE_COUNT] = {\n";
    for (size_t i = 0; i < kind_bytes.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%02x,", kind_bytes[i]);
        c << (i % 12 == 0 ? "    " : " ") << buf << (i % 12 == 11 ? "\n" : "");
    }
    c << "\n};\n\nconst uint8_t pyvm_rule_arg_offset[PYVM_RULE_COUNT] = {\n";
    for (size_t i = 0; i < offsets.size(); ++i) {
        c << (i % 16 == 0 ? "    " : " ") << offsets[i] << "," << (i % 16 == 15 ? "\n" : "");
    }
    c << "\n};\n\nconst uint16_t pyvm_rule_args[PYVM_RULE_ARG_COUNT] = {\n";
    for (size_t i = 0; i < args.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04x,", args[i]);
        c << (i % 10 == 0 ? "    " : " ") << buf << (i % 10 == 9 ? "\n" : "");
    }
    c << "\n};\n";
    return h && c ? 0 : 1;
}
