// The interpreter's readers of outside bytes, each driven by one input: Python source through
// the lexer, parser and compiler, and compiled files through the loader and its code check. The
// libFuzzer targets beside this file call one each; the random-input test of the test build
// calls both. Every input must end in a result or a Python exception (SyntaxError, ValueError,
// MemoryError, ...): any crash, sanitizer report, hang or internal consistency failure is a
// finding.
#pragma once

#include <cstddef>
#include <cstdint>

// Parses the bytes as a file, a shell line and an expression, compiles what parses and checks
// the compiled code as code from outside would be. Aborts on an AssertionError (a broken
// internal consistency check) and when the check refuses what the compiler made.
void fuzz_python_source(const uint8_t* data, size_t size);
// Loads the bytes as a compiled file and disassembles what loads. Aborts on an AssertionError.
void fuzz_python_bpy(const uint8_t* data, size_t size);
