// The lexer: characters, indentation, strings, numbers, names and operators, and the memory
// and file readers.
#include "python/core/front/pyvm_lexer.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// The end marker lies outside 0 to 255, so no byte of the input can be taken for it.
constexpr int32_t END = -1;
constexpr int32_t LF = '\n';
constexpr int32_t CR = '\r';

// ---- The memory reader ---------------------------------------------------------------------
// Its record holds the one host address a heap record may hold: the caller's text, which the
// collector never follows (an owned buffer is also kept by its word).
struct MemReader {
    PyVmObj owned;  // word of an owned buffer, null when the text is the caller's
    uint32_t pos;
    uint32_t end;
    // Brings the 8-byte start pointer to offset 16, so the 24 bytes asserted below hold no hidden
    // padding.
    uint32_t pad;
    const uint8_t* start;
};
static_assert(sizeof(MemReader) == 24);

int32_t mem_read_byte(PyVmObj data) {
    auto* r = pyvm_ptr<MemReader>(data);
    // pos stays at end once it gets there, so further calls keep giving END.
    if (r->pos >= r->end) return END;
    return r->start[r->pos++];
}

// The owned buffer goes first because its word is stored in the record that is freed next. A null
// word means the text belongs to the caller and is left alone.
void mem_close(PyVmObj data) {
    auto* r = pyvm_ptr<MemReader>(data);
    if (r->owned != PYVM_NULL) pyvm_gc_free(pyvm_raw(r->owned));
    pyvm_gc_free(r);
}

// ---- The file reader -----------------------------------------------------------------------
constexpr uint32_t FILE_CHUNK = 20;

// A window on the file: pos runs up to len, then file_fill loads the next chunk over the old one.
// Five 4-byte fields and the 20-byte buffer make the 40 bytes asserted below.
struct FileReader {
    int32_t handle;     // -1 once closed
    uint32_t read_fn;   // slot of the PyVmFileReadFn
    uint32_t close_fn;  // slot of the PyVmFileCloseFn
    uint32_t len;       // bytes of the last fill; 0 once the end was read
    uint32_t pos;
    uint8_t buf[FILE_CHUNK];
};
static_assert(sizeof(FileReader) == 40);

// The handle is marked closed before the close call, so a second call does nothing. That happens
// when file_close runs after a failed read has already closed it.
void file_close_handle(FileReader* r) {
    if (r->handle < 0) return;
    int32_t handle = r->handle;
    r->handle = -1;
    (void)pyvm_slot<PyVmFileCloseFn>(r->close_fn)(handle);
}

// Reads the next chunk: its length (0 at the end); a failure closes the handle and raises.
uint32_t file_fill(FileReader* r) {
    // A closed handle counts as the end of the file, so a reader used again after a failed read
    // gives END without touching the handle.
    int32_t n = r->handle < 0 ? 0
                              : pyvm_slot<PyVmFileReadFn>(r->read_fn)(
                                    r->handle, r->buf, static_cast<int32_t>(FILE_CHUNK));
    // The handle is released before the raise, because control does not come back here. The
    // negative count must not reach len, where it would become a huge unsigned length.
    if (n < 0) {
        file_close_handle(r);
        pyvm_raise_oserror(2);
    }
    r->len = static_cast<uint32_t>(n);
    r->pos = 0;
    return r->len;
}

int32_t file_read_byte(PyVmObj data) {
    auto* r = pyvm_ptr<FileReader>(data);
    if (r->pos < r->len) return r->buf[r->pos++];
    // A len of 0 records that the end was seen, and no further read is attempted. Otherwise the
    // chunk is used up and refilled: 45 bytes can arrive as 20, 20 and 5, and the next fill of 0
    // ends the input.
    if (r->len == 0 || file_fill(r) == 0) return END;
    return r->buf[r->pos++];
}

void file_close(PyVmObj data) {
    auto* r = pyvm_ptr<FileReader>(data);
    file_close_handle(r);
    pyvm_gc_free(r);
}

// ---- Characters ----------------------------------------------------------------------------
int32_t read_byte(PyVmLexer* lx) {
    return pyvm_slot<PyVmReadByteFn>(lx->reader.read_byte)(lx->reader.data);
}

bool is_ident_start(int32_t c) {
    // END is -1, so it fails each of these tests, and the c >= 0 check keeps it from being cast to
    // a large unsigned value.
    return c >= 128 || c == '_' || (c >= 0 && pyvm_char_is_alpha(static_cast<uint32_t>(c)));
}
bool is_ident_char(int32_t c) {
    return is_ident_start(c) || (c >= 0 && pyvm_char_is_digit(static_cast<uint32_t>(c)));
}
bool is_digit(int32_t c) {
    return c >= '0' && c <= '9';
}
bool is_hex(int32_t c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The range 9 to 13 includes LF, so a caller that cares about line ends must test for LF first, as
// skip_space does.
bool is_space(int32_t c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
// The caller must have checked is_hex. Setting bit 0x20 folds upper case to lower: 'F' (0x46)
// becomes 'f' (0x66), and 102 - 97 + 10 gives 15.
int32_t hex_value(int32_t c) {
    return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Leaves ch0: the position follows the character left; CR LF and lone CR become LF; every input
// ends with a LF.
void next_char(PyVmLexer* lx) {
    // The position is worked out from the character being left, so this has to come before the
    // window shifts.
    if (lx->ch0 == LF) {
        ++lx->line;
        lx->column = 1;
    } else if (lx->ch0 == '\t') {
        // A tab moves to the next column of the form 8k + 1: from column 3, (2 / 8 + 1) * 8 + 1
        // gives 9, and from column 9 it gives 17.
        lx->column = ((lx->column - 1) / 8 + 1) * 8 + 1;
    } else {
        ++lx->column;
    }
    lx->ch0 = lx->ch1;
    lx->ch1 = lx->ch2;
    lx->ch2 = read_byte(lx);
    // A CR is translated when it reaches ch1, so ch0 and ch1 never hold one, while ch2 may still
    // do so. For CR LF the LF in ch2 is replaced by the byte after it, which makes the pair count
    // as one line end.
    if (lx->ch1 == CR) {
        lx->ch1 = LF;
        if (lx->ch2 == LF) lx->ch2 = read_byte(lx);
    }
    // Supplies the missing final LF. With the text "x", the window becomes x, LF, END; when ch1 is
    // already LF or END nothing is added, so only one LF is made up.
    if (lx->ch2 == END && lx->ch1 != END && lx->ch1 != LF) lx->ch2 = LF;
}

void add_char(PyVmLexer* lx, int32_t c) {
    pyvm_vstr_add_byte(&lx->tok_text, static_cast<uint8_t>(c));
}

// Skips whitespace, comments and backslash-newline joins; stops at a LF when stop_at_newline is
// set and no bracket is open. True when a physical newline was passed.
bool skip_space(PyVmLexer* lx, bool stop_at_newline) {
    // Records real line ends only. pyvm_lexer_next_token turns a true result into a NEWLINE token
    // when no bracket is open.
    bool passed = false;
    for (;;) {
        if (lx->ch0 == LF) {
            if (stop_at_newline && lx->bracket_depth == 0) break;
            passed = true;
            next_char(lx);
        } else if (is_space(lx->ch0)) {
            next_char(lx);
        } else if (lx->ch0 == '#') {
            while (lx->ch0 != LF && lx->ch0 != END) next_char(lx);
        } else if (lx->ch0 == '\\' && lx->ch1 == LF) {
            // The backslash and the LF are both stepped over without setting passed, so a joined
            // line gives no NEWLINE token, though the line number still advances.
            next_char(lx);
            next_char(lx);
        } else {
            break;
        }
    }
    return passed;
}

uint16_t* indent_stack(PyVmLexer* lx) {
    return pyvm_ptr<uint16_t>(lx->indent_stack);
}

// The stack grows by a fixed step when full, for example from 10 to 18 entries. Each entry takes 2
// bytes, hence the doubled size. The word is stored again because the block may have moved.
void indent_push(PyVmLexer* lx, uint32_t n) {
    if (lx->indent_count == lx->indent_capacity) {
        uint32_t grown = lx->indent_capacity + PYVM_INDENT_GROWTH;
        lx->indent_stack = pyvm_heap_word(pyvm_realloc(pyvm_raw(lx->indent_stack), 2 * grown));
        lx->indent_capacity = grown;
    }
    // Columns count in 16 bits; a deeper indentation than that is refused as a bad dedent
    // elsewhere, never stored wrapped.
    indent_stack(lx)[lx->indent_count++] = static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

// A string starts here: a quote, or b r u then a quote, or rb br then a quote. The prefix
// length (0..2) through *prefix.
bool string_start(const PyVmLexer* lx, uint32_t* prefix) {
    // Prefix letters are matched in lower case only. When the result is false, *prefix is left
    // unset and must not be read.
    auto quote = [](int32_t c) { return c == '\'' || c == '"'; };
    if (quote(lx->ch0)) {
        *prefix = 0;
        return true;
    }
    if ((lx->ch0 == 'b' || lx->ch0 == 'r' || lx->ch0 == 'u') && quote(lx->ch1)) {
        *prefix = 1;
        return true;
    }
    if (((lx->ch0 == 'r' && lx->ch1 == 'b') || (lx->ch0 == 'b' && lx->ch1 == 'r')) &&
        quote(lx->ch2)) {
        *prefix = 2;
        return true;
    }
    return false;
}

uint32_t string_kind(const PyVmLexer* lx, uint32_t prefix) {
    // The prefix length is tested first, because ch0 and ch1 are prefix letters only up to that
    // length. In rb the b is in ch1, in br it is in ch0.
    bool bytes = (prefix >= 1 && lx->ch0 == 'b') || (prefix == 2 && lx->ch1 == 'b');
    return bytes ? PYVM_TOK_BYTES_STRING : PYVM_TOK_STRING;
}

// The value of \x, \u or \U with exactly digits hex digits, or -1 when one is missing (the
// digits read so far are consumed).
int32_t read_hex_escape(PyVmLexer* lx, uint32_t digits) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < digits; ++i) {
        // Looks at ch1 and advances only when it is a digit, so ch0 ends on the last digit used.
        // That is what string_escape promises to string_literal, which then steps past it.
        if (!is_hex(lx->ch1)) return -1;
        next_char(lx);
        value = value * 16 + static_cast<uint32_t>(hex_value(lx->ch0));
        // Eight digits of \U could overflow 32 bits. Capped here, the next step gives at most
        // 0xFFFFFFF, and the result cannot turn negative and look like the -1 of a missing digit.
        if (value > 0xFFFFFF) value = 0xFFFFFF;  // stays above 255 without wrapping
    }
    return static_cast<int32_t>(value);
}

// One escape; ch0 is the character after the backslash, and stays on the last character used.
void string_escape(PyVmLexer* lx, bool raw, bool bytes) {
    int32_t c = lx->ch0;
    // A raw string keeps the backslash and the character. Since a quote after a backslash is taken
    // here, it does not close the literal, even in a raw string.
    if (raw) {
        add_char(lx, '\\');
        add_char(lx, c);
        return;
    }
    int32_t value;
    switch (c) {
        // A backslash before a line end adds nothing, so a one-line literal can go on over the
        // next line.
        case LF:
            return;
        case '\\':
        case '\'':
        case '"':
            value = c;
            break;
        case 'a':
            value = 7;
            break;
        case 'b':
            value = 8;
            break;
        case 'f':
            value = 12;
            break;
        case 'n':
            value = 10;
            break;
        case 'r':
            value = 13;
            break;
        case 't':
            value = 9;
            break;
        case 'v':
            value = 11;
            break;
        case 'x':
        case 'u':
        case 'U':
            if (c != 'x' && bytes) {
                add_char(lx, '\\');
                add_char(lx, c);
                return;
            }
            value = read_hex_escape(lx, c == 'x' ? 2 : c == 'u' ? 4 : 8);
            if (value < 0) {
                // The bad kind is only noted and the scan goes on to the closing quote.
                // string_token then stops because the kind is no longer a string kind.
                lx->tok_kind = PYVM_TOK_BAD_TOKEN;
                value = 0;
            }
            break;
        case 'N':
            // This call must not return, since there is no break before the default case.
            pyvm_raise_msg(pyvm_exc.NotImplementedError, "unicode name escapes");
        default:
            if (c >= '0' && c <= '7') {
                value = c - '0';
                // Takes up to two more octal digits, leaving ch0 on the last one: \101 goes 1, 8,
                // 65, which is 'A'.
                for (int i = 0; i < 2 && lx->ch1 >= '0' && lx->ch1 <= '7'; ++i) {
                    next_char(lx);
                    value = value * 8 + (lx->ch0 - '0');
                }
                break;
            }
            add_char(lx, '\\');
            if (c != END) add_char(lx, c);
            return;
    }
    if (value > 255) {
        lx->tok_kind = PYVM_TOK_BAD_TOKEN;
        return;
    }
    add_char(lx, value);
}

// One literal; ch0 is the opening quote.
void string_literal(PyVmLexer* lx, bool raw, bool bytes) {
    int32_t quote = lx->ch0;
    next_char(lx);
    uint32_t needed = 1;
    // Two more quotes after the opening one start a triple-quoted literal. For an empty '' only
    // ch0 matches, so needed stays 1 and the loop reads the closing quote.
    if (lx->ch0 == quote && lx->ch1 == quote) {
        next_char(lx);
        next_char(lx);
        needed = 3;
    }
    uint32_t seen = 0;
    while (lx->ch0 != END && (needed == 3 || lx->ch0 != LF) && seen < needed) {
        // Quotes are added to the text as they come, since one or two of them inside a
        // triple-quoted literal are contents. Any other character sets seen back to 0.
        if (lx->ch0 == quote) {
            ++seen;
            add_char(lx, quote);
        } else {
            seen = 0;
            if (lx->ch0 == '\\') {
                next_char(lx);
                string_escape(lx, raw, bytes);
            } else {
                add_char(lx, lx->ch0);
            }
        }
        // Steps past the character just handled, or past the last character of an escape.
        if (lx->ch0 != END) next_char(lx);
    }
    if (seen < needed) lx->tok_kind = PYVM_TOK_UNTERMINATED_STRING;
    // Takes the closing quotes off again. Only the seen quotes of this literal go, so the text of
    // earlier adjacent literals stays.
    lx->tok_text.length -= seen;
}

// Adjacent literals of the same kind form one token.
void string_token(PyVmLexer* lx, uint32_t prefix) {
    lx->tok_kind = string_kind(lx, prefix);
    do {
        // Rawness is worked out for each literal, before its prefix is skipped, so r"\d" "\n"
        // keeps the first backslash and decodes the second escape.
        bool raw = prefix >= 1 && (lx->ch0 == 'r' || (prefix == 2 && lx->ch1 == 'r'));
        bool bytes = lx->tok_kind == PYVM_TOK_BYTES_STRING;
        for (uint32_t i = 0; i < prefix; ++i) next_char(lx);
        string_literal(lx, raw, bytes);
        if (lx->tok_kind != PYVM_TOK_STRING && lx->tok_kind != PYVM_TOK_BYTES_STRING) return;
        // Outside brackets this stops at the line end, so a string on the next line is not joined;
        // inside brackets it is.
        skip_space(lx, true);
    } while (string_start(lx, &prefix) && string_kind(lx, prefix) == lx->tok_kind);
}

// Collects the text greedily and settles only the int or real kind. Malformed text such as 12ab
// stays one token and is left to the number parser that token_leaf calls.
void number_token(PyVmLexer* lx) {
    lx->tok_kind = lx->ch0 == '.' ? PYVM_TOK_REAL_NUMBER : PYVM_TOK_INT_NUMBER;
    // After such a prefix an e is no exponent: 0x1e+2 ends the number at 0x1e and leaves the + as
    // an operator.
    bool forced_int = lx->ch0 == '0' && (lx->ch1 == 'b' || lx->ch1 == 'B' || lx->ch1 == 'o' ||
                                         lx->ch1 == 'O' || lx->ch1 == 'x' || lx->ch1 == 'X');
    add_char(lx, lx->ch0);
    next_char(lx);
    for (;;) {
        int32_t c = lx->ch0;
        if (!forced_int && (c == 'e' || c == 'E')) {
            lx->tok_kind = PYVM_TOK_REAL_NUMBER;
            add_char(lx, 'e');
            next_char(lx);
            // A sign belongs to the number only directly after the exponent letter, so 1e-5 is one
            // token and 1-5 is three.
            if (lx->ch0 == '+' || lx->ch0 == '-') {
                add_char(lx, lx->ch0);
                next_char(lx);
            }
        } else if (c >= 0 &&
                   (pyvm_char_is_alpha(static_cast<uint32_t>(c)) || is_digit(c) || c == '.')) {
            if (c == '.' || c == 'j' || c == 'J') lx->tok_kind = PYVM_TOK_REAL_NUMBER;
            add_char(lx, c);
            next_char(lx);
        } else {
            break;
        }
    }
}

// The keyword kind of the text, or NAME. The texts are in byte order, so the search stops as
// soon as the text sorts before an entry.
uint32_t keyword_kind(const PyVmLexer* lx) {
    const char* text = reinterpret_cast<const char*>(pyvm_vstr_bytes(&lx->tok_text));
    uint32_t len = lx->tok_text.length;
    for (uint32_t i = 0; i < PYVM_TOK_KEYWORD_COUNT; ++i) {
        uint32_t kind = PYVM_TOK_FIRST_KEYWORD + i;
        const char* kw = pyvm_token_texts[kind];
        uint32_t kw_len = static_cast<uint32_t>(std::strlen(kw));
        int cmp = std::memcmp(text, kw, len < kw_len ? len : kw_len);
        // When one text is the start of the other, the shorter sorts first, so a name like "i" is
        // not taken for "if".
        if (cmp == 0) cmp = len < kw_len ? -1 : len > kw_len ? 1 : 0;
        if (cmp == 0) {
            // This keyword never reaches the parser: it becomes True at optimisation level 0 and
            // False at other levels.
            if (kind == PYVM_TOK_KW_DEBUG) {
                return pyvm_state->opt_level == 0 ? PYVM_TOK_KW_TRUE : PYVM_TOK_KW_FALSE;
            }
            return kind;
        }
        if (cmp < 0) break;
    }
    return PYVM_TOK_NAME;
}

void operator_token(PyVmLexer* lx) {
    const int32_t look[3] = {lx->ch0, lx->ch1, lx->ch2};
    // The first match wins, so the table must list a longer operator before any operator it starts
    // with, such as >>= before >> and >. No text may be longer than the three characters of look.
    for (const PyVmOperatorText& op : pyvm_operator_texts) {
        uint32_t len = static_cast<uint32_t>(std::strlen(op.text));
        bool match = true;
        for (uint32_t i = 0; i < len && match; ++i) match = look[i] == op.text[i];
        if (!match) continue;
        for (uint32_t i = 0; i < len; ++i) next_char(lx);
        lx->tok_kind = op.kind;
        if (op.kind == PYVM_TOK_DEL_PAREN_OPEN || op.kind == PYVM_TOK_DEL_BRACKET_OPEN ||
            op.kind == PYVM_TOK_DEL_BRACE_OPEN) {
            // While the depth is not 0, line ends are plain space and no NEWLINE or indentation
            // tokens arise.
            ++lx->bracket_depth;
        } else if (op.kind == PYVM_TOK_DEL_PAREN_CLOSE || op.kind == PYVM_TOK_DEL_BRACKET_CLOSE ||
                   op.kind == PYVM_TOK_DEL_BRACE_CLOSE) {
            --lx->bracket_depth;
        }
        return;
    }
    lx->tok_kind = PYVM_TOK_BAD_TOKEN;
    // The bad character is consumed too, so the lexer moves on at each call.
    next_char(lx);
}

}  // namespace

PyVmReader pyvm_reader_mem_new(const char* text, uint32_t len) {
    auto* r = static_cast<MemReader*>(pyvm_alloc(sizeof(MemReader)));
    r->owned = PYVM_NULL;
    r->pos = 0;
    r->end = len;
    r->start = reinterpret_cast<const uint8_t*>(text);
    static const uint32_t read_slot = pyvm_fn(mem_read_byte);
    static const uint32_t close_slot = pyvm_fn(mem_close);
    return PyVmReader{pyvm_heap_word(r), read_slot, close_slot};
}

PyVmReader pyvm_reader_file_new(int32_t handle, PyVmFileReadFn read, PyVmFileCloseFn close) {
    FileReader* r = nullptr;
    // The handle already belongs to this function, so a failed allocation is caught, the handle
    // closed, and the same exception sent on.
    PyVmObj raised =
        pyvm_nlr_run([&] { r = static_cast<FileReader*>(pyvm_alloc(sizeof(FileReader))); });
    if (raised != PYVM_NULL) {
        (void)close(handle);
        pyvm_nlr_jump(raised);
    }
    r->handle = handle;
    r->read_fn = pyvm_fn(read);
    r->close_fn = pyvm_fn(close);
    // The first fill is required here: file_read_byte takes a len of 0 for the end, so an unfilled
    // record would look like an empty file. The handle and both slots must be set before it.
    file_fill(r);
    static const uint32_t read_slot = pyvm_fn(file_read_byte);
    static const uint32_t close_slot = pyvm_fn(file_close);
    return PyVmReader{pyvm_heap_word(r), read_slot, close_slot};
}

PyVmLexer* pyvm_lexer_new(uint32_t source_name, PyVmReader reader) {
    auto* lx = static_cast<PyVmLexer*>(pyvm_alloc(sizeof(PyVmLexer)));
    lx->source_name = source_name;
    lx->reader = reader;
    lx->line = 1;
    // Each of the three priming calls below adds 1, which puts the first character in column 1.
    // This and the other fields not set here need zeroed memory from pyvm_alloc.
    lx->column = -2;
    lx->indent_stack = pyvm_heap_word(pyvm_alloc(2 * PYVM_INDENT_INITIAL));
    lx->indent_capacity = PYVM_INDENT_INITIAL;
    lx->indent_count = 1;  // the bottom entry, 0
    pyvm_vstr_init(&lx->tok_text, PYVM_TOKEN_TEXT_INITIAL);
    for (int i = 0; i < 3; ++i) next_char(lx);
    pyvm_lexer_next_token(lx);
    // The kind is overwritten after the token was read, so indented code at the start shows up as
    // an unexpected INDENT.
    if (lx->tok_column != 1) lx->tok_kind = PYVM_TOK_INDENT;
    return lx;
}

PyVmLexer* pyvm_lexer_from_memory(uint32_t source_name, const char* text, uint32_t len) {
    return pyvm_lexer_new(source_name, pyvm_reader_mem_new(text, len));
}

void pyvm_lexer_next_token(PyVmLexer* lx) {
    lx->tok_text.length = 0;
    // Spaces are skipped before the position is noted, so a NEWLINE, INDENT or DEDENT token
    // carries the position of the token that follows it.
    bool newline = skip_space(lx, false);
    lx->tok_line = lx->line;
    lx->tok_column = static_cast<uint32_t>(lx->column);

    // Owed indentation tokens are given out before anything else is looked at, one per call and
    // without consuming characters. They follow the NEWLINE token that set the count.
    if (lx->pending_dents < 0) {
        lx->tok_kind = PYVM_TOK_DEDENT;
        ++lx->pending_dents;
    } else if (lx->pending_dents > 0) {
        lx->tok_kind = PYVM_TOK_INDENT;
        --lx->pending_dents;
    } else if (newline && lx->bracket_depth == 0) {
        lx->tok_kind = PYVM_TOK_NEWLINE;
        uint32_t n = static_cast<uint32_t>(lx->column - 1);
        uint16_t top = indent_stack(lx)[lx->indent_count - 1];
        if (n > top) {
            indent_push(lx, n);
            lx->pending_dents = 1;
        } else if (n < top) {
            // Each closed level adds one DEDENT: with levels 0, 4, 8 and a line at 0, two are
            // owed. A line at 6 closes 8 and then meets 4, which is a bad dedent. The bottom entry
            // is never removed.
            while (lx->indent_count > 1 && n < indent_stack(lx)[lx->indent_count - 1]) {
                --lx->indent_count;
                --lx->pending_dents;
            }
            if (n != indent_stack(lx)[lx->indent_count - 1]) lx->tok_kind = PYVM_TOK_BAD_DEDENT;
        }
    } else if (lx->ch0 == END) {
        lx->tok_kind = PYVM_TOK_END_OF_INPUT;
    } else if (uint32_t prefix; string_start(lx, &prefix)) {
        string_token(lx, prefix);
    } else if (is_ident_start(lx->ch0)) {
        while (is_ident_char(lx->ch0)) {
            add_char(lx, lx->ch0);
            next_char(lx);
        }
        lx->tok_kind = keyword_kind(lx);
    } else if (is_digit(lx->ch0) || (lx->ch0 == '.' && is_digit(lx->ch1))) {
        number_token(lx);
    } else {
        operator_token(lx);
    }
}

void pyvm_lexer_free(PyVmLexer* lx) {
    // The reader and the two buffers are reached through fields of the lexer, so its own block is
    // freed last.
    pyvm_slot<PyVmReaderCloseFn>(lx->reader.close)(lx->reader.data);
    pyvm_vstr_free(&lx->tok_text);
    pyvm_gc_free(pyvm_raw(lx->indent_stack));
    pyvm_gc_free(lx);
}

int pyvm_repl_continue(const char* /*line*/) {
    return 0;
}
