// The Python lexer: turns source bytes into the token stream the parser consumes one token at a
// time, with the indentation tokens of the block structure. It reads through a reader (three
// words: its record and two operation slots), so a text in memory (a shell line, exec's
// argument) and a script file serve alike. Strings are bytes: nothing decodes UTF-8, and bytes
// of 128 and above are identifier characters.
//
// Bad input raises nothing here (except the \N escape: NotImplementedError "unicode name
// escapes"): it shows as the token kinds BAD_TOKEN, BAD_DEDENT, UNTERMINATED_STRING, and as an
// INDENT first token when the first token is not in column 1; the parser turns them into
// SyntaxError or IndentationError. Allocation failures raise MemoryError.
//
// Who calls: the parser (pyvm_parse.h) takes the next token after consuming one and releases
// the lexer after a successful parse; after a syntax error the collector reclaims it. The shell
// asks pyvm_repl_continue. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/pyvm_grammar_tables.h"

// A reader: read_byte(data) gives the next byte (0..255) or -1 at the end (and again -1 after
// that); close(data) releases the record and what is behind it. Both are operation slots
// (pyvm_fn_register).
using PyVmReadByteFn = int32_t (*)(PyVmObj data);
using PyVmReaderCloseFn = void (*)(PyVmObj data);
struct PyVmReader {
    PyVmObj data;
    uint32_t read_byte;
    uint32_t close;
};
static_assert(sizeof(PyVmReader) == 12);

// The lexer: one heap block.
struct PyVmLexer {
    uint32_t source_name;  // interned id of the file or pseudo-file name
    PyVmReader reader;
    int32_t ch0, ch1, ch2;  // look-ahead; ch0 is the current character; -1 the end
    uint32_t line;          // of ch0, from 1
    int32_t column;         // of ch0, from 1
    int32_t pending_dents;  // > 0 INDENT tokens still to give, < 0 DEDENT tokens
    int32_t bracket_depth;  // nesting of ( [ {
    uint32_t indent_capacity;
    uint32_t indent_count;
    PyVmObj indent_stack;  // word of 16-bit column counts; the bottom entry is 0
    uint32_t tok_line;     // position of the current token's first character
    uint32_t tok_column;
    uint32_t tok_kind;  // PyVmTokenKind
    PyVmVstr tok_text;  // identifier, number text or decoded string contents
};
static_assert(sizeof(PyVmLexer) == 84);

constexpr uint32_t PYVM_INDENT_INITIAL = 10;
constexpr uint32_t PYVM_INDENT_GROWTH = 8;
constexpr uint32_t PYVM_TOKEN_TEXT_INITIAL = 32;

// A lexer over the reader, positioned on the first token.
PyVmLexer* pyvm_lexer_new(uint32_t source_name, PyVmReader reader);
// A lexer over len bytes at text; the text is not copied and must outlive the lexer.
PyVmLexer* pyvm_lexer_from_memory(uint32_t source_name, const char* text, uint32_t len);
// Replaces the current token (kind, text, position) by the next one.
void pyvm_lexer_next_token(PyVmLexer* lexer);
// Releases the lexer: the reader's close, the token text, the indentation stack, the block.
void pyvm_lexer_free(PyVmLexer* lexer);

// A memory reader over len bytes at text (not owned: the caller keeps the text alive).
PyVmReader pyvm_reader_mem_new(const char* text, uint32_t len);

// The script file layer's calls on an open handle that a file reader uses: read gives the
// number of bytes read (0 at the end, below 0 on a failure); close releases the handle.
using PyVmFileReadFn = int32_t (*)(int32_t handle, void* buffer, int32_t count);
using PyVmFileCloseFn = int32_t (*)(int32_t handle);
// A file reader over an open handle: it reads 20 bytes at a time, so a script of any size
// streams through the lexer. Closing the reader closes the handle. A failed read closes the
// handle and raises OSError 2 (the first fill here, or any later one: a script is never cut
// short in silence); a failed allocation here closes the handle too.
PyVmReader pyvm_reader_file_new(int32_t handle, PyVmFileReadFn read, PyVmFileCloseFn close);

// The shell's continuation test: always 0 (every line is complete).
int pyvm_repl_continue(const char* line);
