// Program text files: file names, the writer's bytes, the reader's longest match, and export,
// probe and import through the storage memory.
#include "apps/program/items/prog_textfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "eval/token_names.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/filesel/prog_filename.h"
#include "testsupport/file_size_limit.h"

namespace {

using ProgFileNames = ProgTest;

// The number of bytes the writer counts for tokens without a file.
uint32_t measured(const std::string& tokens, int mode = PROG_TEXT_MODE_NONE) {
    uint32_t length = 0;
    const auto* t = reinterpret_cast<const uint8_t*>(tokens.data());
    EXPECT_EQ(prog_tokens_to_text(nullptr, &length, t, uint32_t(tokens.size()), mode, nullptr),
              PROG_TEXT_DONE);
    return length;
}

TEST_F(ProgFileNames, NamesToFileNamesAndBack) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"A.B", "A.B"},
        {".AB", "_p_AB"},
        {"AB.", "AB_p_"},
        {"A B", "A B"},
        {" A", "_s_A"},
        {"\xCD\xCE\x89", "_r__t__+_"},
        {"\x22\x99\xA9\xB9", "_q__-__x__d_"},
        {"AUX", "_AUX_"},
        {"COM1", "_COM1_"},
        {"LPT9", "_LPT9_"},
        {"ABCDEFGH", "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        char file[PROG_FILENAME_MAX + 1] = {};
        prog_name_to_filename(c.name, file);
        EXPECT_STREQ(file, c.file) << c.name;
        char back[32] = {};
        EXPECT_EQ(prog_filename_to_name(file, back, 0), 0) << file;
        EXPECT_STREQ(back, c.name) << file;
    }
}

TEST_F(ProgFileNames, FileNamesRefusedOrFolded) {
    const struct {
        const char* file;
        int result;
        const char* name;
    } cases[] = {
        {"abc", 0, "ABC"}, {"_p_AB", 0, ".AB"},           {"A_p_B", 1, "A_p_B"},
        {"A_Z", 1, "A_Z"}, {"ABCDEFGHI", 1, "ABCDEFGHI"}, {"A(B", 1, "A(B"},
        {"A=B", 1, "A=B"}, {"_AUX_", 0, "AUX"},           {"a_r_", 0, "A\xCD"},
    };
    for (const auto& c : cases) {
        char out[32] = {};
        EXPECT_EQ(prog_filename_to_name(c.file, out, 0), c.result) << c.file;
        EXPECT_STREQ(out, c.name) << c.file;
    }
}

class ProgTextFiles : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
    }
    // Reads the file at relative through probe and import.
    std::string import(const std::string& relative, int* mode = nullptr, int* code = nullptr) {
        const FlsWidePath p = path("\\\\fls0\\" + relative);
        ProgTextProbe probe{};
        const int probed = prog_textfile_probe(p.c_str(), &probe, 0);
        if (code != nullptr) *code = probed;
        if (probed != PROG_TEXT_DONE) return {};
        std::vector<uint8_t> buffer(probe.count + 1, 0);
        int m = PROG_TEXT_MODE_RUN;
        uint32_t count = 0;
        EXPECT_EQ(prog_textfile_import(p.c_str(), &m, &count, buffer.data(),
                                       uint32_t(buffer.size()), nullptr, 0),
                  PROG_TEXT_DONE);
        EXPECT_EQ(count, probe.count);
        EXPECT_EQ(m, probe.mode);
        if (mode != nullptr) *mode = m;
        return std::string(buffer.begin(), buffer.begin() + count);
    }
    // The text file tokens are exported as (mode 2: no header).
    std::string to_text(const std::string& tokens, int mode = PROG_TEXT_MODE_NONE) {
        const FlsWidePath p = path("\\\\fls0\\w.txt");
        (void)fls_delete(p.c_str());
        uint32_t length = 0;
        EXPECT_EQ(prog_textfile_export(reinterpret_cast<const uint8_t*>(tokens.data()), &length,
                                       p.c_str(), uint32_t(tokens.size()), mode),
                  PROG_TEXT_DONE);
        const std::string text = get("w.txt");
        EXPECT_EQ(measured(tokens, mode), text.size());
        return text;
    }
    std::string read_text(const std::string& text, int* mode = nullptr, int* code = nullptr) {
        put("in.txt", text);
        return import("in.txt", mode, code);
    }
};

TEST_F(ProgTextFiles, WriterBytes) {
    // sin X-variable "Sin" new line: the variable X is written as the letter.
    EXPECT_EQ(to_text("\x81\x90\"Sin\"\x0D"), "sin X\"Sin\"\r\n");
    EXPECT_EQ(to_text("", PROG_TEXT_MODE_RUN), "'ProgramMode:RUN\r\n");
    EXPECT_EQ(to_text("", PROG_TEXT_MODE_RUN).size(), 18u);
    EXPECT_EQ(to_text("1", PROG_TEXT_MODE_BASE), "'ProgramMode:BASE\r\n1");
    // Keywords inside a string or comment take their twins; a quote in a comment starts nothing.
    EXPECT_EQ(to_text("\"\xEC\"\xEC"), "\"_Goto _\"Goto ");
    EXPECT_EQ(to_text("'\"\xEC\x0D\xEC"), "'\"_Goto _\r\nGoto ");
    EXPECT_EQ(to_text("\"'\"\xEC"), "\"'\"Goto ");
    // A lead byte at the very end writes nothing; the end byte ends the text.
    EXPECT_EQ(to_text("A\xF7"), "A");
    EXPECT_EQ(to_text(std::string("A\0B", 3)), "A");
    EXPECT_EQ(to_text("Xmin"), "Xmin");
}

TEST_F(ProgTextFiles, HeadersAndLineEnds) {
    const struct {
        std::string text;
        int mode;
        std::string tokens;
    } cases[] = {
        {"", PROG_TEXT_MODE_NONE, ""},
        {"'ProgramMode:BASE\r\n", PROG_TEXT_MODE_BASE, ""},
        {"'ProgramMode:RUN\n1", PROG_TEXT_MODE_RUN, "1"},
        {"'ProgramMode:RUN", PROG_TEXT_MODE_RUN, "'ProgramMode:RUN"},
        {"A\r\nB", PROG_TEXT_MODE_NONE,
         "A\x0D"
         "B"},
        {"A\nB", PROG_TEXT_MODE_NONE,
         "A\x0D"
         "B"},
        {"A\rB", PROG_TEXT_MODE_NONE,
         "A\x0D"
         "B"},
        {"A\r\r\nB", PROG_TEXT_MODE_NONE,
         "A\x0D\x0D"
         "B"},
        {"Xmin", PROG_TEXT_MODE_NONE, std::string("\x7F\x00", 2)},
        {"++ + Char! !", PROG_TEXT_MODE_NONE, "\x2B \x89 \x21 \xAB"},
        {"\"Goto\"\"_Goto _\"", PROG_TEXT_MODE_NONE, "\"Goto\"\"\xEC\""},
        {"@9D#E541", PROG_TEXT_MODE_NONE, "\x9D\xE5\x41"},
        {"\"Char!\"", PROG_TEXT_MODE_NONE, "\"\x21\""},
        {"\"A\r\nsin ", PROG_TEXT_MODE_NONE, "\"A\x0D\x81"},
    };
    for (const auto& c : cases) {
        int mode = -1;
        int code = -1;
        const std::string tokens = read_text(c.text, &mode, &code);
        EXPECT_EQ(code, PROG_TEXT_DONE) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
    int code = 0;
    read_text(std::string("A\0B", 3), nullptr, &code);
    EXPECT_EQ(code, PROG_TEXT_ZERO_BYTE);
}

// A byte that no name spells would be lost on reading, so that the program read back differs
// from the text: such a text is refused (Invalid Type), in code, strings and comments alike.
TEST_F(ProgTextFiles, BytesThatNoNameSpellsMakeTheTextUnreadable) {
    const char* texts[] = {
        // (A hex escape ends where the literal does: the B is a letter of its own.)
        ("A\xB0"
         "B"),
        "A\tB",
        "\xFF",
        "'ProgramMode:RUN\r\nA\r\n\xFF\r\n",
        "\"AB\xFF\"",
        "'note \x01",
        "A\x7F",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        int code = -1;
        read_text(text, nullptr, &code);
        EXPECT_EQ(code, PROG_TEXT_UNREADABLE);
        put("bad.txt", text);
        ProgTextProbe probe{};
        EXPECT_EQ(prog_textfile_probe(path("\\\\fls0\\bad.txt").c_str(), &probe, 0),
                  PROG_TEXT_UNREADABLE);
        EXPECT_EQ(probe.code, PROG_TEXT_UNREADABLE);
    }
    EXPECT_EQ(prog_textfile_error_code(PROG_TEXT_UNREADABLE), CALC_ERR_INVALID_TYPE);
}

TEST_F(ProgTextFiles, EveryTokenRoundTripsPlainAndInAString) {
    constexpr uint8_t leads[TOKEN_NAME_GROUPS] = {0, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7};
    std::vector<std::string> lines;
    for (int g = 0; g < TOKEN_NAME_GROUPS; ++g) {
        for (int code = 0; code < 256; ++code) {
            if (tok_name_table(g, false)[code][0] == 0) continue;  // written as nothing
            std::string token;
            if (g != 0) token.push_back(static_cast<char>(leads[g]));
            token.push_back(static_cast<char>(code));
            // Alone on a line, and inside a string (its twin); the line end closes both.
            lines.push_back(token + "\x0D");
            lines.push_back("\"" + token + "\x0D");
        }
    }
    EXPECT_GT(lines.size(), 3400u);
    std::string tokens;
    for (const std::string& line : lines) tokens += line;
    put("all.txt", to_text(tokens));
    const std::string back = import("all.txt");
    if (back != tokens) {
        size_t at = 0;
        for (const std::string& line : lines) {
            if (back.compare(at, line.size(), line) != 0) {
                ADD_FAILURE() << "first difference at the line of token bytes "
                              << ::testing::PrintToString(line);
                break;
            }
            at += line.size();
        }
    }
}

TEST_F(ProgTextFiles, OperatorsInsideStringsAndCommentsAreWrittenAndReadAsTyped) {
    // "A+B-C*D/E^F"->Str 1 and "2X+1"->GraphY1, and a comment line with operators and a factorial.
    const std::string tokens =
        "\"A\x89"
        "B\x99"
        "C\xA9"
        "D\xB9"
        "E\xA8"
        "F\"\x0E\xF9\x3F"
        "1\x0D"
        "\"2X\x89"
        "1\"\x0E\x7F\xF0"
        "1\x0D"
        "'N\xAB\xB9"
        "2\x89"
        "1";
    const std::string text =
        "\"A+B-C*D/E^F\"->Str 1\r\n"
        "\"2X+1\"->GraphY1\r\n"
        "'N!/2+1";
    EXPECT_EQ(to_text(tokens), text);
    EXPECT_EQ(read_text(text), tokens);
    // The twins an earlier writer used for the operators still read as the operators.
    EXPECT_EQ(read_text("\"A_+_B_-_C_*_D_/_E_^_F\"->Str 1\r\n"
                        "\"2X_+_1\"->GraphY1\r\n"
                        "'N_!_/2_+_1"),
              tokens);
}

TEST_F(ProgTextFiles, EveryOneByteTokenBetweenLettersInStringsAndComments) {
    // Each token between two letters in a string and in a comment reads back as written; a token
    // with a one-character name is spelled by that character there, as a person types it.
    std::string tokens;
    std::string one_char_tokens;
    std::string one_char_text;
    for (int code = 1; code < 256; ++code) {
        const std::string name = tok_name_table(0, false)[code];
        if (name.empty() || code == 0x0D || code == '"' || code == '\'') continue;
        const std::string t(1, static_cast<char>(code));
        const std::string lines = "\"Q" + t + "Q\"\x0D'Q" + t + "Q\x0D";
        tokens += lines;
        if (name.size() == 1) {
            one_char_tokens += lines;
            one_char_text += "\"Q" + name + "Q\"\r\n'Q" + name + "Q\r\n";
        }
    }
    put("one.txt", to_text(tokens));
    EXPECT_EQ(import("one.txt"), tokens);
    EXPECT_EQ(to_text(one_char_tokens), one_char_text);
    EXPECT_EQ(read_text(one_char_text), one_char_tokens);
}

TEST_F(ProgTextFiles, ExportWritesTheFileOnceAndLeavesNoneOnEmptyText) {
    const std::string tokens("\x81\x90\x0D\xF7\x00", 5);
    const FlsWidePath p = path("\\\\fls0\\P.txt");
    uint32_t length = 0;
    ASSERT_EQ(prog_textfile_export(reinterpret_cast<const uint8_t*>(tokens.data()), &length,
                                   p.c_str(), uint32_t(tokens.size()), PROG_TEXT_MODE_RUN),
              PROG_TEXT_DONE);
    EXPECT_EQ(get("P.txt"), "'ProgramMode:RUN\r\nsin X\r\nIf ");
    // An existing file is replaced whole (the callers ask first): no tail of a longer old text.
    put("P.txt", std::string(100, 'x'));
    length = 0;
    EXPECT_EQ(prog_textfile_export(reinterpret_cast<const uint8_t*>(tokens.data()), &length,
                                   p.c_str(), uint32_t(tokens.size()), PROG_TEXT_MODE_RUN),
              PROG_TEXT_DONE);
    EXPECT_EQ(get("P.txt"), "'ProgramMode:RUN\r\nsin X\r\nIf ");
    // A failed write over it keeps the old file byte for byte.
    const std::string old_text = get("P.txt");
    {
        const FileSizeLimit full(8);
        ASSERT_TRUE(full.ok());
        length = 0;
        EXPECT_EQ(prog_textfile_export(reinterpret_cast<const uint8_t*>(tokens.data()), &length,
                                       p.c_str(), uint32_t(tokens.size()), PROG_TEXT_MODE_RUN),
                  PROG_TEXT_STORAGE_FULL);
    }
    EXPECT_EQ(get("P.txt"), old_text);
    const FlsWidePath q = path("\\\\fls0\\Q.txt");
    length = 0;
    EXPECT_EQ(prog_textfile_export(reinterpret_cast<const uint8_t*>(""), &length, q.c_str(), 0,
                                   PROG_TEXT_MODE_NONE),
              PROG_TEXT_DONE);
    EXPECT_FALSE(std::filesystem::exists(pc("Q.txt")));
}

TEST_F(ProgTextFiles, ImportIntoAShortBufferAndMissingFile) {
    put("in.txt", "ABC");
    const FlsWidePath p = path("\\\\fls0\\in.txt");
    uint8_t buffer[2] = {};
    int mode = 0;
    uint32_t count = 0;
    EXPECT_EQ(prog_textfile_import(p.c_str(), &mode, &count, buffer, 2, nullptr, 0),
              PROG_TEXT_BUFFER_FULL);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "AB");
    const FlsWidePath missing = path("\\\\fls0\\none.txt");
    ProgTextProbe probe{};
    EXPECT_EQ(prog_textfile_probe(missing.c_str(), &probe, 0), PROG_TEXT_OPEN_FAILED);
    EXPECT_EQ(prog_textfile_import(p.c_str(), &mode, &count, buffer, 0, nullptr, 0),
              PROG_TEXT_MISSING);
}

}  // namespace

namespace {

// The reader's name order: byte by byte as unsigned bytes, a prefix before the longer name.
// Entries are {group << 8 | code}; group 1 is the 7F page, where code 00 is Xmin.
TEST(ProgTextNames, NamesCompareByteWiseWithPrefixesFirst) {
    constexpr uint16_t LETTER_A = 0x0041;
    constexpr uint16_t LETTER_B = 0x0042;
    constexpr uint16_t LETTER_X = 0x0058;
    constexpr uint16_t XMIN = 0x0100;
    const struct {
        const char* text;
        uint16_t entry;
        int order;
    } texts[] = {
        {"Xmin", XMIN, 0},   {"X", XMIN, -1},    {"Xz", XMIN, 1},       {"Xmin ", XMIN, 1},
        {"A", LETTER_A, 0},  {"", LETTER_A, -1}, {"\xB0", LETTER_A, 1},  // unsigned bytes
        {"@", LETTER_A, -1},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(prog_textname_compare(t.text, t.entry, false), t.order) << t.text;
    }
    const struct {
        uint16_t a;
        uint16_t b;
        int order;
    } pairs[] = {
        {LETTER_A, LETTER_B, -1}, {LETTER_B, LETTER_A, 1}, {LETTER_X, XMIN, -1},
        {XMIN, LETTER_X, 1},      {XMIN, XMIN, 0},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(prog_textname_compare_index(p.a, p.b, false), p.order) << p.a << " " << p.b;
    }
    // Inside strings a keyword's twin is its name wrapped in underscores.
    EXPECT_EQ(prog_textname_compare("_Xmin_", XMIN, true), 0);
    EXPECT_EQ(prog_textname_compare("Xmin", XMIN, true), -1);  // 'X' before '_'
}

// The look-ahead tops up to what is asked, never beyond its 19 bytes, and notes the file's end.
TEST_F(ProgTextFiles, LookAheadFillsToTheAskedLengthOrTheEnd) {
    put("alphabet.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const FlsWidePath p = path("\\\\fls0\\alphabet.txt");
    const FlsHandle handle = fls_open(p.c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    static BufferedFile file;
    std::memset(&file, 0, sizeof file);
    csv_file_init(&file, handle, 0);
    ProgTextLookahead ahead{&file, {}, 0, false};
    const struct {
        int want;
        const char* held;
        bool at_end;
    } steps[] = {
        {5, "ABCDE", false},
        {3, "ABCDE", false},  // already holds more
        {40, "ABCDEFGHIJKLMNOPQRS", false},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(prog_text_fill_buffer(ahead, s.want), PROG_TEXT_DONE);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ahead.bytes), ahead.count), s.held);
        EXPECT_EQ(ahead.at_end, s.at_end);
    }
    ahead.count = 0;  // as if all were consumed: seven letters are left
    EXPECT_EQ(prog_text_fill_buffer(ahead, PROG_TEXT_LOOKAHEAD_MAX), PROG_TEXT_DONE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ahead.bytes), ahead.count), "TUVWXYZ");
    EXPECT_TRUE(ahead.at_end);
    (void)csv_file_close(&file);
}

}  // namespace
