// The lexer: token tables for line ends, indentation, strings and escapes, numbers, operators and
// keywords; the file reader.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pyfront_driver.h"

namespace {

using Tokens = std::vector<std::string>;

class Lexer : public pytest::Interp {
  protected:
    Tokens lex(const std::string& source) {
        Tokens out;
        PyVmObj raised = pyvm_nlr_run([&] { out = pytest::tokens_of(source); });
        if (raised != PYVM_NULL) return {"raised " + pytest::exc_text(raised)};
        return out;
    }
};

struct LexCase {
    const char* source;
    Tokens tokens;
};

TEST_F(Lexer, TokenTables) {
    const LexCase cases[] = {
        {"", {"NEWLINE", "END_OF_INPUT"}},
        {"x", {"NAME:x", "NEWLINE", "END_OF_INPUT"}},
        {"x = 1\n", {"NAME:x", "=", "INT_NUMBER:1", "NEWLINE", "END_OF_INPUT"}},
        // Numbers: prefixes force an integer, e and j make a real; the text is kept for the
        // number parser, which refuses 1..2 and 1x later.
        {"0x1e5", {"INT_NUMBER:0x1e5", "NEWLINE", "END_OF_INPUT"}},
        {"1e5 1.5j .5 1..2 1E+3 1x",
         {"REAL_NUMBER:1e5", "REAL_NUMBER:1.5j", "REAL_NUMBER:.5", "REAL_NUMBER:1..2",
          "REAL_NUMBER:1e+3", "INT_NUMBER:1x", "NEWLINE", "END_OF_INPUT"}},
        {"0b101 0O17 7",
         {"INT_NUMBER:0b101", "INT_NUMBER:0O17", "INT_NUMBER:7", "NEWLINE", "END_OF_INPUT"}},
        // Operators: the longest text wins.
        {"a<<=b->c", {"NAME:a", "<<=", "NAME:b", "->", "NAME:c", "NEWLINE", "END_OF_INPUT"}},
        {"x..y...z", {"NAME:x", ".", ".", "NAME:y", "...", "NAME:z", "NEWLINE", "END_OF_INPUT"}},
        {"a**=b//c!=d",
         {"NAME:a", "**=", "NAME:b", "//", "NAME:c", "!=", "NAME:d", "NEWLINE", "END_OF_INPUT"}},
        {"a ! b $", {"NAME:a", "BAD_TOKEN", "NAME:b", "BAD_TOKEN", "NEWLINE", "END_OF_INPUT"}},
        // Keywords are found by byte order; a longer name is a name.
        {"if iff import in is nonlocal None Nonex",
         {"if", "NAME:iff", "import", "in", "is", "nonlocal", "None", "NAME:Nonex", "NEWLINE",
          "END_OF_INPUT"}},
        {"__debug__", {"True", "NEWLINE", "END_OF_INPUT"}},
        // Bytes of 128 and more are identifier characters, never decoded.
        {"caf\xc3\xa9 = 1", {"NAME:caf\xc3\xa9", "=", "INT_NUMBER:1", "NEWLINE", "END_OF_INPUT"}},
        // Comments and backslash joins.
        {"a # note\nb\\\n+ c",
         {"NAME:a", "NEWLINE", "NAME:b", "+", "NAME:c", "NEWLINE", "END_OF_INPUT"}},
        // Inside brackets newlines and indentation mean nothing.
        {"f(1,\n        2)\ny",
         {"NAME:f", "(", "INT_NUMBER:1", ",", "INT_NUMBER:2", ")", "NEWLINE", "NAME:y", "NEWLINE",
          "END_OF_INPUT"}},
    };
    for (const LexCase& c : cases) EXPECT_EQ(lex(c.source), c.tokens) << c.source;
}

TEST_F(Lexer, LineEndsAndTheFinalNewline) {
    const Tokens lf = lex("if a:\n    b\nc\n");
    EXPECT_EQ(lex("if a:\r\n    b\r\nc\r\n"), lf);
    EXPECT_EQ(lex("if a:\r    b\rc\r"), lf);
    EXPECT_EQ(lex("if a:\n    b\nc"), lf);
    EXPECT_EQ(lf, (Tokens{"if", "NAME:a", ":", "NEWLINE", "INDENT", "NAME:b", "NEWLINE", "DEDENT",
                          "NAME:c", "NEWLINE", "END_OF_INPUT"}));
}

TEST_F(Lexer, Indentation) {
    // A tab at column 1 and three spaces and a tab both indent by 8.
    EXPECT_EQ(lex("if a:\n\tb\n        c\n"), lex("if a:\n   \tb\n        c\n"));
    EXPECT_EQ(lex("if a:\n\tb\n        c\n"),
              (Tokens{"if", "NAME:a", ":", "NEWLINE", "INDENT", "NAME:b", "NEWLINE", "NAME:c",
                      "NEWLINE", "DEDENT", "END_OF_INPUT"}));
    // Several levels at once: one DEDENT per level, each from its own call.
    EXPECT_EQ(lex("a\n b\n  c\nd\n"),
              (Tokens{"NAME:a", "NEWLINE", "INDENT", "NAME:b", "NEWLINE", "INDENT", "NAME:c",
                      "NEWLINE", "DEDENT", "DEDENT", "NAME:d", "NEWLINE", "END_OF_INPUT"}));
    // A column that was never pushed.
    EXPECT_EQ(lex("a\n    b\n  c\n"), (Tokens{"NAME:a", "NEWLINE", "INDENT", "NAME:b", "BAD_DEDENT",
                                              "DEDENT", "NAME:c", "NEWLINE", "END_OF_INPUT"}));
    // An indented first token becomes INDENT.
    EXPECT_EQ(lex("  x\n")[0], "INDENT");
    // Blank and comment lines do not count.
    EXPECT_EQ(lex("a\n\n   # c\nb\n"),
              (Tokens{"NAME:a", "NEWLINE", "NAME:b", "NEWLINE", "END_OF_INPUT"}));
}

TEST_F(Lexer, Strings) {
    const LexCase cases[] = {
        {"'ab' \"cd\"", {"STRING:abcd", "NEWLINE", "END_OF_INPUT"}},
        {"'ab' b'cd'", {"STRING:ab", "BYTES_STRING:cd", "NEWLINE", "END_OF_INPUT"}},
        {"('a'\n 'b')", {"(", "STRING:ab", ")", "NEWLINE", "END_OF_INPUT"}},
        {"'a'\n'b'", {"STRING:a", "NEWLINE", "STRING:b", "NEWLINE", "END_OF_INPUT"}},
        {"'''a\nb''' \"\"\"c\"d\"\"\"", {"STRING:a\nbc\"d", "NEWLINE", "END_OF_INPUT"}},
        {"''", {"STRING", "NEWLINE", "END_OF_INPUT"}},
        {"r'\\n' u'x' rb'\\n' br'y'",
         {"STRING:\\nx", "BYTES_STRING:\\ny", "NEWLINE", "END_OF_INPUT"}},
        {"'\\x41\\101\\1011\\q\\''", {"STRING:AAA1\\q'", "NEWLINE", "END_OF_INPUT"}},
        {"'\\u0041\\U00000042'", {"STRING:AB", "NEWLINE", "END_OF_INPUT"}},
        {"b'\\u0041'", {"BYTES_STRING:\\u0041", "NEWLINE", "END_OF_INPUT"}},
        {"'\\a\\b\\f\\n\\r\\t\\v\\\\'", {"STRING:\a\b\f\n\r\t\v\\", "NEWLINE", "END_OF_INPUT"}},
        {"'a\\\nb'", {"STRING:ab", "NEWLINE", "END_OF_INPUT"}},
        {"'\\x4'", {"BAD_TOKEN:\\0", "NEWLINE", "END_OF_INPUT"}},
        {"'\\u0100'", {"BAD_TOKEN", "NEWLINE", "END_OF_INPUT"}},
        {"'abc", {"UNTERMINATED_STRING:abc", "NEWLINE", "END_OF_INPUT"}},
        {"'ab\ncd'",
         {"UNTERMINATED_STRING:ab", "NEWLINE", "NAME:cd", "UNTERMINATED_STRING", "NEWLINE",
          "END_OF_INPUT"}},
        {"'''ab\n", {"UNTERMINATED_STRING:ab\n", "END_OF_INPUT"}},
    };
    for (const LexCase& c : cases) {
        Tokens want = c.tokens;
        for (std::string& t : want) {
            if (t == "BAD_TOKEN:\\0") t = std::string("BAD_TOKEN:") + '\0';
        }
        EXPECT_EQ(lex(c.source), want) << c.source;
    }
    EXPECT_EQ(lex("'\\N{DASH}'"), Tokens{"raised NotImplementedError: unicode name escapes"});
}

TEST_F(Lexer, DebugFollowsTheOptimisationLevel) {
    pyvm_state->opt_level = 1;
    EXPECT_EQ(lex("__debug__")[0], "False");
    pyvm_state->opt_level = 0;
}

TEST_F(Lexer, ContinuationTestSaysComplete) {
    EXPECT_EQ(pyvm_repl_continue("if x:"), 0);
    EXPECT_EQ(pyvm_repl_continue("x = 1"), 0);
}

// The file reader over a handle: a fake file of 50 bytes read in chunks of at most 20, with a
// read that can fail from a given offset on, and a count of closes.
struct FakeHandle {
    std::string bytes;
    size_t at = 0;
    size_t fail_from = std::string::npos;
    int closes = 0;
};
FakeHandle fake;

int32_t fake_read(int32_t /*handle*/, void* buffer, int32_t count) {
    if (fake.at >= fake.fail_from) return -1;
    size_t n = std::min(static_cast<size_t>(count), fake.bytes.size() - fake.at);
    std::memcpy(buffer, fake.bytes.data() + fake.at, n);
    fake.at += n;
    return static_cast<int32_t>(n);
}

int32_t fake_close(int32_t /*handle*/) {
    ++fake.closes;
    return 0;
}

TEST_F(Lexer, AFileReaderStreamsInChunksAndClosesItsHandleOnce) {
    for (size_t fail_from : {std::string::npos, size_t{0}, size_t{40}}) {
        fake = FakeHandle{};
        for (int i = 0; i < 10; ++i) fake.bytes += "x = " + std::to_string(i % 10) + "\n";
        fake.fail_from = fail_from;
        std::string got;
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmReader r = pyvm_reader_file_new(7, fake_read, fake_close);
            for (int32_t c; (c = pyvm_slot<PyVmReadByteFn>(r.read_byte)(r.data)) >= 0;) {
                got += static_cast<char>(c);
            }
            EXPECT_EQ(pyvm_slot<PyVmReadByteFn>(r.read_byte)(r.data), -1);  // and again
            pyvm_slot<PyVmReaderCloseFn>(r.close)(r.data);
        });
        if (fail_from == std::string::npos) {
            EXPECT_EQ(pytest::exc_text(raised), "");
            EXPECT_EQ(got, fake.bytes);
        } else {
            // The failure is an OSError, never a script cut short; the handle is closed.
            EXPECT_EQ(pytest::exc_text(raised), "OSError: 2");
            EXPECT_EQ(got, fake.bytes.substr(0, fail_from));
        }
        EXPECT_EQ(fake.closes, 1) << fail_from;
    }
}

}  // namespace
