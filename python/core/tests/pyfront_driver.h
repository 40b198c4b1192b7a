// The front end through a small driver: tokens of a source as texts, parse trees as texts, and
// the interpreter fixture of pycore_driver.h.
#pragma once

#include <string>
#include <vector>

#include "pycore_driver.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_parse.h"

namespace pytest {

// "KIND" or "KIND:text" (names, numbers, strings, bad tokens) for each token up to and including
// END_OF_INPUT (at most 500).
inline std::vector<std::string> tokens_of(const std::string& source) {
    std::vector<std::string> out;
    PyVmLexer* lx =
        pyvm_lexer_from_memory(PYQ_stdin_name, source.data(), static_cast<uint32_t>(source.size()));
    for (int i = 0; i < 500; ++i) {
        std::string t = pyvm_token_texts[lx->tok_kind];
        bool has_text = lx->tok_kind == PYVM_TOK_NAME || lx->tok_kind == PYVM_TOK_INT_NUMBER ||
                        lx->tok_kind == PYVM_TOK_REAL_NUMBER || lx->tok_kind == PYVM_TOK_STRING ||
                        lx->tok_kind == PYVM_TOK_BYTES_STRING ||
                        lx->tok_kind == PYVM_TOK_BAD_TOKEN ||
                        lx->tok_kind == PYVM_TOK_UNTERMINATED_STRING;
        if (has_text && lx->tok_text.length != 0) {
            t += ":";
            t.append(reinterpret_cast<const char*>(pyvm_vstr_bytes(&lx->tok_text)),
                     lx->tok_text.length);
        }
        out.push_back(t);
        if (lx->tok_kind == PYVM_TOK_END_OF_INPUT) break;
        pyvm_lexer_next_token(lx);
    }
    pyvm_lexer_free(lx);
    return out;
}

// The text of a parse node: "-" null, small ints as numbers, identifiers bare, strings and
// bytes quoted ('x', b'x'), tokens in angle brackets (<True>), constant objects as #repr,
// structured nodes as rule(children, ...).
inline std::string node_text(PyVmParseNode n) {
    if (n == PYVM_PN_NULL) return "-";
    if (pyvm_pn_is_small_int(n)) return std::to_string(pyvm_small_value(n));
    if (pyvm_pn_is_leaf(n)) {
        uint32_t arg = pyvm_pn_leaf_arg(n);
        switch (n & 0xF) {
            case PYVM_PN_ID:
                return pyvm_istr_str(arg);
            case PYVM_PN_STRING:
                return text(pyvm_istr_word(arg));
            case PYVM_PN_BYTES:
                return "b" + text(pyvm_istr_word(arg));
            default:
                return std::string("<") + pyvm_token_texts[arg] + ">";
        }
    }
    uint32_t rule = pyvm_pn_rule(n);
    if (rule == PYVM_RULE_constant_object) return "#" + text(pyvm_pn_child(n, 0));
    std::string out = std::string(pyvm_rule_names[rule]) + "(";
    for (uint32_t i = 0; i < pyvm_pn_count(n); ++i) {
        if (i != 0) out += ", ";
        out += node_text(pyvm_pn_child(n, i));
    }
    return out + ")";
}

// The tree of a source as text, or "Type: message" when parsing raises.
inline std::string tree_of(const std::string& source, uint32_t input_kind = PYVM_INPUT_FILE) {
    std::string out;
    PyVmObj raised = pyvm_nlr_run([&] {
        PyVmLexer* lx = pyvm_lexer_from_memory(PYQ_stdin_name, source.data(),
                                               static_cast<uint32_t>(source.size()));
        PyVmParseTree tree = pyvm_parse(lx, input_kind);
        out = node_text(tree.root);
        pyvm_parse_tree_free(&tree);
    });
    if (raised != PYVM_NULL) return exc_text(raised);
    return out;
}

// The line of the innermost traceback entry of an exception (0 when it has none).
inline uint32_t traceback_line(PyVmObj exc) {
    uint32_t n;
    const PyVmObj* words;
    pyvm_exception_get_traceback(exc, &n, &words);
    return n >= 3 ? words[1] : 0;
}

}  // namespace pytest

#include "python/core/front/pyvm_compile.h"
#include "python/core/front/pyvm_disasm.h"
#include "python/core/front/pyvm_rawcode.h"

namespace pytest {

// The module raw code of a source (raises what parsing and compiling raise).
inline PyVmObj compile_source(const std::string& source, uint32_t input_kind = PYVM_INPUT_FILE) {
    PyVmLexer* lx =
        pyvm_lexer_from_memory(PYQ_stdin_name, source.data(), static_cast<uint32_t>(source.size()));
    PyVmParseTree tree = pyvm_parse(lx, input_kind);
    return pyvm_compile_raw_code(&tree, PYQ_stdin_name, input_kind == PYVM_INPUT_SINGLE);
}

inline std::string disasm(PyVmObj raw_code) {
    std::string out;
    PyVmPrint p{&out, write_string};
    pyvm_disasm_raw_code(&p, raw_code);
    return out;
}

// The disassembly of a source, or "Type: message" when it does not compile.
inline std::string disasm_of(const std::string& source, uint32_t input_kind = PYVM_INPUT_FILE) {
    std::string out;
    PyVmObj raised = pyvm_nlr_run([&] { out = disasm(compile_source(source, input_kind)); });
    if (raised != PYVM_NULL) return exc_text(raised);
    return out;
}

}  // namespace pytest
