// Storage paths and names: 16-bit string operations, wildcard matching, the validity test,
// file types by name and the collation key of file lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/files/fls_path.h"
#include "storage/files/fls_wpath.h"

namespace {

using Wide = std::vector<FlsChar>;

Wide wide(const std::string& text, FlsChar end = FLS_END) {
    Wide w(text.begin(), text.end());
    for (FlsChar& c : w) c = static_cast<uint8_t>(c);
    w.push_back(end);
    return w;
}

TEST(FlsStrings, CopyFillKeepsOrOmitsTheEndMark) {
    // Ten characters into six positions: no end mark at all.
    const Wide ten = wide("\\\\fls0\\abc");
    Wide target(8, 0x1234);
    fls_wstr_copy_fill(ten.data(), target.data(), 6);
    EXPECT_EQ(Wide(target.begin(), target.begin() + 6), Wide(ten.begin(), ten.begin() + 6));
    EXPECT_EQ(target[6], 0x1234);
    // Three characters ended by 0xFFFF into six: positions 3 to 5 take 0xFFFF.
    const Wide three = wide("abc", FLS_END_FF);
    fls_wstr_copy_fill(three.data(), target.data(), 6);
    EXPECT_EQ(target, (Wide{'a', 'b', 'c', 0xFFFF, 0xFFFF, 0xFFFF, 0x1234, 0x1234}));

    Wide copy(5, 7);
    fls_wstr_copy(three.data(), copy.data());
    EXPECT_EQ(copy, (Wide{'a', 'b', 'c', 0xFFFF, 7}));
    EXPECT_EQ(fls_wstrlen(three.data()), 3);
    EXPECT_EQ(fls_wstr_equal(three.data(), wide("abc").data()), 1);
    EXPECT_EQ(fls_wstr_equal(three.data(), wide("abd").data()), 0);
    EXPECT_EQ(fls_wstr_equal(three.data(), wide("ab").data()), 0);
}

TEST(FlsStrings, NarrowAndWideConversionsFillByTheEndMark) {
    const Wide path = wide("ab", FLS_END_FF);
    char narrow[5];
    fls_wstr_to_narrow(5, narrow, path.data());
    EXPECT_EQ(std::string(narrow, 5), std::string("ab\xFF\xFF\xFF", 5));
    fls_wstr_to_narrow(5, narrow, wide("\xC1z").data());
    EXPECT_EQ(std::string(narrow, 5), std::string("\xC1z\0\0\0", 5));

    Wide back(5, 1);
    fls_narrow_to_wstr("\xC1z\xFF", back.data(), 5);
    EXPECT_EQ(back, (Wide{0xC1, 'z', 0xFFFF, 0xFFFF, 0xFFFF}));
    fls_narrow_to_wstr("q", back.data(), 5);
    EXPECT_EQ(back, (Wide{'q', 0, 0, 0, 0}));
}

TEST(FlsStrings, ClearTailAndFindChar) {
    Wide buffer = wide("ab", FLS_END_FF);
    buffer.push_back(0xFFFF);
    EXPECT_EQ(fls_wstr_clear_tail(buffer.data(), 4), 0);
    EXPECT_EQ(buffer, (Wide{'a', 'b', 0, 0}));
    Wide full = {'a', 'b', 'c'};
    EXPECT_EQ(fls_wstr_clear_tail(full.data(), 3), 3);

    const Wide p = wide("\\\\fls0\\Pict\\a.jq3");
    EXPECT_EQ(fls_wstr_find_char(p.data(), '\\'), 11);  // the last backslash
    EXPECT_EQ(fls_wstr_find_char(p.data(), '.'), 13);
    EXPECT_EQ(fls_wstr_find_char(p.data(), '*'), -1);
    EXPECT_EQ(fls_wstr_find_char(wide("x").data(), 'x'), 0);
}

TEST(FlsNames, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        int plain;
        int folded;
    };
    const Case cases[] = {
        {"*.*", "README", 1, 1},  // "*.*" takes names without a point too
        {"*.*", "", 0, 0},        // but not the empty name
        {"*.jm1", ".jm1", 1, 1},  // the star may match nothing
        {"*.jm1", "A.JM1", 0, 1},
        {"A?C", "ABC", 1, 1},
        {"A?C", "AC", 0, 0},
        {"A?", "A", 0, 0},  // "?" fails at the end of the name
        {"abc", "ABC", 0, 1},
        {"*X*", "aXb", 1, 1},
        {"a*b*c", "aXbYc", 1, 1},
        {"a*b*c", "aXbY", 0, 0},
        {"x*.*", "x", 0, 0},  // the tail "*.*" needs at least one more
                              // character
        {"x*.*", "xy", 1, 1},
        {"", "", 1, 1},
        {"*", "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(fls_wildcard_match(wide(c.pattern).data(), wide(c.name).data()), c.plain);
        EXPECT_EQ(fls_wildcard_match_type(wide(c.pattern).data(), wide(c.name).data()), c.folded);
    }
    // 0xFFFF is an ordinary character to the matchers.
    Wide name = wide("ab");
    name.insert(name.end() - 1, 0xFFFF);
    EXPECT_EQ(fls_wildcard_match(wide("ab?").data(), name.data()), 1);
}

TEST(FlsNames, ManyStarsStayQuick) {
    std::string pattern;
    for (int i = 0; i < 60; ++i) pattern += "*a";
    pattern += "*b";
    const std::string name(200, 'a');
    EXPECT_EQ(fls_wildcard_match(wide(pattern).data(), wide(name).data()), 0);
    EXPECT_EQ(fls_wildcard_match(wide(pattern).data(), wide(name + "b").data()), 1);
}

TEST(FlsNames, DosDeviceNamesAreRefused) {
    const char* refused[] = {"CON", "CON.txt", "CON.",   "AUX",  "NUL.jm3",
                             "PRN", "COM1",    "COM9.x", "LPT1", "LPT9.dat"};
    const char* accepted[] = {"con", "CONX", "LPT10", "COM0", "ACON", "README", "Con.txt"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fls_path_is_valid(wide(std::string("\\\\fls0\\Dir\\") + name).data()), 0);
        EXPECT_EQ(fls_path_is_valid(wide(name).data()), 0);
    }
    for (const char* name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_NE(fls_path_is_valid(wide(std::string("\\\\fls0\\") + name).data()), 0);
    }
    // Only the last part is a name.
    EXPECT_NE(fls_path_is_valid(wide("\\\\fls0\\CON\\x.txt").data()), 0);
    // Too long: non-zero (FLS_ERR_BAD_PATH) so that the length limits catch it.
    EXPECT_EQ(fls_path_is_valid(wide("\\\\fls0\\" + std::string(300, 'a')).data()),
              FLS_ERR_BAD_PATH);
}

TEST(FlsNames, FileTypeFromName) {
    struct Case {
        const char* text;
        int path_mode;
        int root_kinds;
        FlsFileType type;
    };
    const Case cases[] = {
        {"\\\\fls0\\A.JQ3", 1, 0, FLS_TYPE_PICTURE},
        {"\\\\fls0\\Pict\\a.jq3", 1, 0, FLS_TYPE_PICTURE},
        {"\\\\fls0\\abc.jm4", 1, 0, FLS_TYPE_OTHER},
        {"\\\\fls0\\x.jl3", 1, 0, FLS_TYPE_LANGUAGE},
        {"\\\\fls0\\sub\\x.jl3", 1, 0, FLS_TYPE_OTHER},
        {"\\\\fls0\\FOLVWORK.tmp", 1, 0, FLS_TYPE_WORKFILE},
        {"\\\\fls0\\z.ja3", 1, 0, FLS_TYPE_ADDIN},
        {"\\\\fls0\\m.JR2", 1, 0, FLS_TYPE_MEMORY},
        {"\\\\fls0\\n.jn1", 1, 0, FLS_TYPE_NOTEBOOK},
        {"\\\\fls0\\b.jb3", 1, 0, FLS_TYPE_OTHER_PICTURE},
        {"z.ja3", 0, 1, FLS_TYPE_ADDIN},  // a search lists add-ins as such in any folder
        {"z.ja3", 0, 0, FLS_TYPE_OTHER},
        {".", 0, 1, FLS_TYPE_CURRENT},
        {"..", 0, 1, FLS_TYPE_PARENT},
        {".jm3", 0, 0, FLS_TYPE_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fls_type_from_name(wide(c.text).data(), c.path_mode, c.root_kinds), c.type);
    }
}

TEST(FlsNames, CollationOrdersFileLists) {
    EXPECT_EQ(fls_name_collate("B", "a1"), 1);  // so a1 sorts first
    EXPECT_EQ(fls_name_collate("a1", "B"), -1);
    EXPECT_EQ(fls_name_collate("ABC", "abc"), 0);
    EXPECT_EQ(fls_name_collate("ABCDEFGHIJKLmore", "abcdefghijklELSE"), 0);
    EXPECT_EQ(fls_name_collate("A", "A "), 0);         // padded with blanks
    EXPECT_EQ(fls_name_collate("9", "="), -1);         // digits before the equals sign
    EXPECT_EQ(fls_name_collate("z", "["), -1);         // letters before brackets
    EXPECT_EQ(fls_name_collate("\xCE", "\xCD"), 1);    // theta after r
    EXPECT_EQ(fls_name_collate("-", "\x01"), -1);      // any other byte comes last
    EXPECT_EQ(fls_name_collate("AAAAB", "AAAAA"), 1);  // the second key decides
}

}  // namespace
