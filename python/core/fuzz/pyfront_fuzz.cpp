// The fuzz entries of the interpreter's readers: a fresh interpreter per input.
#include "python/core/fuzz/pyfront_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "base/heap.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_bpy.h"
#include "python/core/front/pyvm_compile.h"
#include "python/core/front/pyvm_disasm.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_parse.h"
#include "python/core/front/pyvm_verify.h"
#include "python/core/objects/pyvm_exception.h"

namespace {

void discard(void*, const char*, uint32_t) {}

// Runs body under a catching frame; an AssertionError is a finding.
template <class Body>
void run(Body&& body) {
    PyVmObj raised = pyvm_nlr_run(body);
    if (raised != PYVM_NULL && pyvm_exception_matches(raised, pyvm_exc.AssertionError)) {
        std::fprintf(stderr, "fuzz: internal consistency check failed\n");
        std::abort();
    }
}

// A fresh interpreter for each input. The calculator heap is emptied only for the first one
// (emptying it is slow); each interpreter gives its blocks back when it stops.
struct Interpreter {
    Interpreter() {
        static bool emptied = false;
        if (!emptied) heap_reset();
        emptied = true;
        int top = 0;
        if (!pyvm_interp_start(&top)) std::abort();
    }
    ~Interpreter() { pyvm_interp_stop(); }
};

}  // namespace

void fuzz_python_source(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    auto len = static_cast<uint32_t>(size);
    Interpreter interpreter;
    for (uint32_t kind : {PYVM_INPUT_FILE, PYVM_INPUT_SINGLE, PYVM_INPUT_EVAL}) {
        PyVmObj raw = PYVM_NULL;
        run([&] {
            PyVmLexer* lx = pyvm_lexer_from_memory(PYQ_stdin_name, text, len);
            PyVmParseTree tree = pyvm_parse(lx, kind);
            raw = pyvm_compile_raw_code(&tree, PYQ_stdin_name, kind == PYVM_INPUT_SINGLE);
        });
        if (raw == PYVM_NULL) continue;
        // What the compiler makes must pass the check of code from outside.
        PyVmObj raised = pyvm_nlr_run([&] { pyvm_verify_raw_code(raw); });
        if (raised != PYVM_NULL && pyvm_exception_matches(raised, pyvm_exc.ValueError)) {
            std::fprintf(stderr, "fuzz: the code check refuses compiled code\n");
            std::abort();
        }
    }
}

void fuzz_python_bpy(const uint8_t* data, size_t size) {
    Interpreter interpreter;
    run([&] {
        PyVmObj module = pyvm_load_bpy(
            pyvm_reader_mem_new(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)));
        PyVmPrint sink{nullptr, discard};
        pyvm_disasm_raw_code(&sink, module);
    });
}
