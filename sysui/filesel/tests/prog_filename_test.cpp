// File names made from names by the program-name rules, for names longer than a program's: the
// CSV transfer turns a typed name of up to twelve characters into its file name this way. The
// expected names follow the escape table and the device-name list of the rules by hand; the
// overwrite question shows the name as its line allows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sysui/filesel/prog_filename.h"
#include "sysui/filesel/prog_overwrite.h"

namespace {

TEST(ProgFilenameEscape, TwelveCharacterNamesFollowTheProgramNameRules) {
    const struct {
        const char* text;
        int result;
        const char* file;
    } cases[] = {
        {"ABCDEFGHIJKL", PROG_FILENAME_PLAIN, "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLMN", PROG_FILENAME_PLAIN, "ABCDEFGHIJKL"},  // twelve at most
        {".ABCDEFGHIJK", PROG_FILENAME_ESCAPED, "_p_ABCDEFGHIJK"},
        {"ABCDEFGHIJK.", PROG_FILENAME_ESCAPED, "ABCDEFGHIJK_p_"},
        {"ABCDEFGHIJK ", PROG_FILENAME_ESCAPED, "ABCDEFGHIJK_s_"},
        {"ABCDEF.GHIJK", PROG_FILENAME_PLAIN, "ABCDEF.GHIJK"},  // inside the name a point stays
        {"ABCDEFGHIJK\xB9", PROG_FILENAME_ESCAPED, "ABCDEFGHIJK_d_"},
        {"\xCD\xCE\x89\x99\xA9\xB9\x22\xCD\xCE\x89\x99\xA9", PROG_FILENAME_ESCAPED,
         "_r__t__+__-__x__d__q__r__t__+__-__x_"},
        {"CON", PROG_FILENAME_RESERVED, "_CON_"},
        {"COM9", PROG_FILENAME_RESERVED, "_COM9_"},
        {"NUL", PROG_FILENAME_RESERVED, "_NUL_"},
        {"con", PROG_FILENAME_PLAIN, "con"},          // device names compare case-sensitively
        {"CONSOLE", PROG_FILENAME_PLAIN, "CONSOLE"},  // only the whole name
        {"COM10", PROG_FILENAME_PLAIN, "COM10"},
    };
    for (const auto& c : cases) {
        char file[3 * 12 + 1];
        std::memset(file, 'z', sizeof file);
        EXPECT_EQ(prog_filename_escape(c.text, 12, file), c.result) << c.text;
        EXPECT_STREQ(file, c.file) << c.text;
    }
}

// A program name fills its eight bytes without an end mark: only those eight count, also for
// the device-name test.
TEST(ProgFilenameEscape, AProgramNameIsEightBytesAtMost) {
    const char eight_then_more[] = "ABCDEFGHIJ";
    char file[PROG_FILENAME_MAX + 1] = {};
    EXPECT_EQ(prog_name_to_filename(eight_then_more, file), PROG_FILENAME_PLAIN);
    EXPECT_STREQ(file, "ABCDEFGH");
    // Three bytes of "AUXZ" are the name "AUX".
    EXPECT_EQ(prog_filename_escape("AUXZ", 3, file), PROG_FILENAME_RESERVED);
    EXPECT_STREQ(file, "_AUX_");
}

// The name line of the overwrite question: the extension after a name of up to 11 characters,
// none after 12 to 15, longer names cut to 15; always 17 characters at most.
TEST(ProgOverwriteName, ExtensionOnlyWhereTheLineHasRoom) {
    const struct {
        const char* name;
        int kind;
        const char* line;
    } cases[] = {
        {"Mat_A", PROG_TEXTCONV_EXT_CSV, "[Mat_A.csv]"},
        {"PRIME", PROG_TEXTCONV_EXT_TXT, "[PRIME.txt]"},
        {"ABCDEFGHIJK", PROG_TEXTCONV_EXT_CSV, "[ABCDEFGHIJK.csv]"},
        {"ABCDEFGHIJKL", PROG_TEXTCONV_EXT_CSV, "[ABCDEFGHIJKL]"},
        {"ABCDEFGHIJKLMNO", PROG_TEXTCONV_EXT_TXT, "[ABCDEFGHIJKLMNO]"},
        {"ABCDEFGHIJKLMNOPQRS", PROG_TEXTCONV_EXT_TXT, "[ABCDEFGHIJKLMNO]"},
        {"_CON_", PROG_TEXTCONV_EXT_CSV, "[_CON_.csv]"},
    };
    for (const auto& c : cases) {
        char line[PROG_OVERWRITE_NAME_BYTES];
        prog_overwrite_name(c.name, c.kind, line);
        EXPECT_STREQ(line, c.line) << c.name;
    }
}

}  // namespace
