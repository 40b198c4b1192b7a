// The compiled-file loader: reads a ".bpy" file (the import machinery accepts them next to
// ".py" sources) into the module's raw code. Writing such files is not part of this system.
//
// File format, every integer an unsigned var-int (7-bit groups, most significant first):
// 1. header, 4 bytes: "M", version 3, feature flags 0, the small-integer bits the file was made
//    for (at most 31);
// 2. the module's raw-code record: the code block length and bytes (pyvm_bytecode.h) with its
//    string operands left to fill; string records of the simple name and the source file; one
//    string record per instruction with a Q operand, in order; the numbers of constant objects
//    and of raw codes; one string record per parameter; the object records; the nested
//    raw-code records.
// String record: length and bytes (interned by the loader). Object record: a type byte, then
// (except for "e", Ellipsis) a length and bytes: "s" str, "b" bytes, "i" an integer from
// decimal text, "f" a float, "c" a complex number from text (imaginary part allowed).
//
// Files come from outside: the loader never reads past the file or writes past a block, and
// every raw code is checked before it is accepted (pyvm_verify.h). Failures: ValueError
// "incompatible .bpy file" for a wrong header (nothing more is read); ValueError
// "invalid .bpy file: <reason>" for a file that ends early, a var-int that never ends, an
// unknown object type, sizes beyond what the interpreter can hold, or code that fails the
// check; the number parsers' ValueError for number texts they refuse; MemoryError. The reader
// is closed after a successful load only. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_lexer.h"

// The version this loader reads and the widest small integers it accepts.
constexpr uint8_t PYVM_BPY_MAGIC = 'M';
constexpr uint8_t PYVM_BPY_VERSION = 3;
constexpr uint8_t PYVM_BPY_SMALL_INT_BITS = 31;
// Nested raw codes deeper than this are refused (each level is a function inside a function).
constexpr uint32_t PYVM_BPY_MAX_NESTING = 32;

// The module's raw code of the file behind reader.
PyVmObj pyvm_load_bpy(PyVmReader reader);
