// The editor's text: loading script bytes, writing them back, the editing operations with
// indentation and templates, the status line, and the colour classes of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "python/port/pyapp_catalog.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyapp_editor_text.h"

namespace {

TEST(EditorText, LoadingScriptBytes) {
    struct Case {
        std::string bytes;
        bool loads;
        std::vector<std::string> lines;
        bool modified;
    };
    const std::string wide(255, 'w');
    std::string three_hundred;
    for (int i = 0; i < 299; ++i) three_hundred += "a\n";
    const Case cases[] = {
        {"a\r\nb", true, {"a", "b"}, false},
        {"a\n\rb", true, {"a", "b"}, false},      // LF CR counts once
        {"a\r\rb", true, {"a", "", "b"}, false},  // two equal breaks: two lines
        {"a\nb\n", true, {"a", "b", ""}, false},
        {"\tx", true, {"  x"}, true},        // a tab becomes two spaces
        {"a\x01\xe9", true, {"a  "}, true},  // other bytes one space each
        {wide, true, {wide}, false},
        {wide + "w", false, {""}, false},
        {three_hundred, true, std::vector<std::string>(299, "a"), false},
        // The break that ends line 300 ends the file: nothing follows for a line 301.
        {three_hundred + "a\n", true, std::vector<std::string>(300, "a"), false},
        {three_hundred + "a\r\n", true, std::vector<std::string>(300, "a"), false},
        {three_hundred + "a\n\n", false, {""}, false},
        {three_hundred + "a\nb", false, {""}, false},
    };
    for (const Case& c : cases) {
        PyEditText t{};
        EXPECT_EQ(pyedit_load(c.bytes, &t), c.loads) << c.bytes.size();
        std::vector<std::string> expected = c.lines;
        if (c.bytes == three_hundred) expected.emplace_back();
        EXPECT_EQ(t.lines, expected) << c.bytes.size();
        EXPECT_EQ(t.modified, c.modified) << c.bytes.size();
    }
}

TEST(EditorText, TypingABlockSavesIndentedWithCrLf) {
    PyEditText t = pyedit_empty();
    ASSERT_TRUE(pyedit_insert(&t, "if x:", ""));
    ASSERT_TRUE(pyedit_new_line(&t, true));
    ASSERT_TRUE(pyedit_insert(&t, "pass", ""));
    EXPECT_EQ(pyedit_bytes(t), "if x:\r\n  pass");
    EXPECT_EQ(pyapp_editor_status("a.py", t).substr(16), "002/002");
    EXPECT_TRUE(t.modified);

    PyEditText four{};
    ASSERT_TRUE(pyedit_load("    while y:", &four));
    four.line = 1;
    four.column = 13;
    ASSERT_TRUE(pyedit_new_line(&four, true));
    EXPECT_EQ(four.lines[1], std::string(6, ' '));
    EXPECT_EQ(four.column, 7);

    PyEditText cr{};
    ASSERT_TRUE(pyedit_load("a\rb", &cr));
    EXPECT_EQ(pyedit_bytes(cr), "a\r\nb");
}

TEST(EditorText, DeletingJoinsLinesAndMovesWrap) {
    PyEditText t{};
    ASSERT_TRUE(pyedit_load("ab\ncd", &t));
    t.line = 2;
    t.column = 1;
    pyedit_delete(&t);
    EXPECT_EQ(t.lines, std::vector<std::string>{"abcd"});
    EXPECT_EQ(t.column, 3);
    pyedit_delete(&t);
    EXPECT_EQ(t.lines, std::vector<std::string>{"acd"});
    ASSERT_TRUE(pyedit_load("ab\ncd", &t));
    t.line = 1;
    t.column = 3;
    pyedit_move(&t, 0, 1);  // right at the end of a line: the next line's start
    EXPECT_EQ(t.line, 2);
    EXPECT_EQ(t.column, 1);
    pyedit_move(&t, 0, -1);
    EXPECT_EQ(t.line, 1);
    EXPECT_EQ(t.column, 3);
}

TEST(EditorText, Templates) {
    struct Case {
        int32_t command;
        std::vector<std::string> lines;
        int32_t line;
        int32_t column;
    };
    const Case cases[] = {
        {10, {"if :", "  "}, 1, 4},
        {11, {"if :", "  ", "else:", "  "}, 1, 4},
        {12, {"if :", "  ", "elif:", "  ", "else:", "  "}, 1, 4},
        {13, {"for i in :", "  "}, 1, 10},
        {14, {"for i in range():", "  "}, 1, 16},
        {15, {"while :", "  "}, 1, 7},
    };
    for (const Case& c : cases) {
        PyEditText t = pyedit_empty();
        ASSERT_TRUE(pyedit_template(&t, c.command));
        EXPECT_EQ(t.lines, c.lines) << c.command;
        EXPECT_EQ(t.line, c.line) << c.command;
        EXPECT_EQ(t.column, c.column) << c.command;
    }
}

// Catalogue templates go in as the block templates do: the rest of the line moves below them,
// and a template that does not fit changes nothing.
TEST(EditorText, CatalogueTemplates) {
    struct Case {
        std::string start;  // the line, the cursor after its first three characters
        std::string before;
        std::string after;
        bool fits;
        std::vector<std::string> lines;
        int32_t column;
    };
    const Case cases[] = {
        {"abcdef", "for i in ", ":\r", true, {"abcfor i in :", "  ", "def"}, 13},
        {"abc", "if ", " and :\r\r\b\belse:\r", true, {"abcif  and :", "  ", "else:", "  "}, 7},
    };
    for (const Case& c : cases) {
        PyEditText t{};
        ASSERT_TRUE(pyedit_load(c.start, &t));
        t.column = 4;
        const std::vector<std::string> old_lines = t.lines;
        EXPECT_EQ(pyedit_insert_template(&t, c.before, c.after, pyapp_catalog_lines(c.after)),
                  c.fits)
            << c.before;
        EXPECT_EQ(t.lines, c.fits ? c.lines : old_lines) << c.before;
        EXPECT_EQ(t.line, 1);
        EXPECT_EQ(t.column, c.column) << c.before;
    }
    // Near the end of a long line the text before the cursor would pass 255 characters.
    PyEditText wide{};
    ASSERT_TRUE(pyedit_load(std::string(253, 'x'), &wide));
    wide.column = 250;
    EXPECT_FALSE(pyedit_insert_template(&wide, "for i in range(", ",,):\r", 1));
    EXPECT_EQ(wide.lines, std::vector<std::string>{std::string(253, 'x')});
    // 297 lines and a template of three: 300 would be reached.
    PyEditText full{};
    ASSERT_TRUE(pyedit_load(std::string(296, '\n'), &full));
    ASSERT_EQ(full.lines.size(), 297u);
    EXPECT_FALSE(pyedit_insert_template(&full, "if ", ":\r\r\b\belse:\r", 3));
    EXPECT_EQ(full.lines.size(), 297u);
    EXPECT_TRUE(pyedit_insert_template(&full, "if ", ":\r", 1));
    EXPECT_EQ(full.lines.size(), 298u);
}

TEST(EditorText, ColourClasses) {
    struct Case {
        std::string line;
        std::string classes;  // one digit per character (class 10 as 'A')
    };
    const Case cases[] = {
        {"if x:", "55504"},
        {"def f(a):", "555594044"},
        {"class C:", "55555574"},
        {"n = 0x1F # c", "004033330111"},
        {"s = 'a\\'b'", "0040222222"},
        {"12ab", "33AA"},
        {"print(b\"x\")", "55555422224"},
    };
    for (const Case& c : cases) {
        PyEditText t{};
        ASSERT_TRUE(pyedit_load(c.line, &t));
        const std::vector<uint8_t> got = pyedit_colours(t)[0];
        std::string text;
        for (const uint8_t k : got) text += k == 10 ? 'A' : static_cast<char>('0' + k);
        EXPECT_EQ(text, c.classes) << c.line;
    }
}

}  // namespace

namespace {

PyEditText loaded(const std::string& bytes) {
    PyEditText t = pyedit_empty();
    EXPECT_TRUE(pyedit_load(bytes, &t));
    return t;
}

TEST(EditorText, OverwriteReplacesAndGrowsTheLine) {
    struct Case {
        std::string line;
        int32_t column;
        std::string before;
        std::string after;
        std::string result;
        int32_t cursor;
    };
    const Case cases[] = {
        {"abcdef", 2, "XY", "", "aXYdef", 4},
        {"abc", 3, "XYZ", "", "abXYZ", 6},     // runs past the end: the line grows
        {"abc", 4, "(", ")", "abc()", 5},      // at the end: like an insert
        {"abcdef", 1, "[", "]", "[]cdef", 2},  // the after text overwrites too
        {std::string(254, 'a'), 254, "XYZ", "", std::string(253, 'a') + "XY", 256},  // cut at 255
    };
    for (const Case& c : cases) {
        PyEditText t = loaded(c.line);
        t.column = c.column;
        EXPECT_TRUE(pyedit_overwrite(&t, c.before, c.after)) << c.line;
        EXPECT_EQ(t.lines[0], c.result) << c.line;
        EXPECT_EQ(t.column, c.cursor) << c.line;
        EXPECT_TRUE(t.modified);
    }
}

TEST(EditorText, PasteTypesLinesWithoutIndentation) {
    PyEditText t = loaded("  if x:\r\n  end");
    t.column = 8;  // behind the colon
    EXPECT_TRUE(pyedit_paste(&t, "\rab\rc"));
    EXPECT_EQ(pyedit_bytes(t), "  if x:\r\nab\r\nc\r\n  end");
    EXPECT_EQ(t.line, 3);
    EXPECT_EQ(t.column, 2);
    // A character that does not fit stops the paste: the rest is not typed.
    PyEditText full = loaded(std::string(254, 'a'));
    full.column = 255;
    EXPECT_FALSE(pyedit_paste(&full, "xy\rz"));
    EXPECT_EQ(full.lines, std::vector<std::string>{std::string(254, 'a') + "x"});
}

TEST(EditorText, FindMovesBehindTheMatchAndShowsIt) {
    std::string bytes;
    for (int i = 1; i <= 20; ++i)
        bytes += "line" + std::to_string(i) + (i == 15 ? " key" : "") + "\n";
    bytes += "x = key + key";
    PyEditText t = loaded(bytes);
    struct Case {
        int32_t line;
        int32_t index;
        bool found;
        int32_t at_line;
        int32_t at_column;
    };
    const Case cases[] = {
        {1, 0, true, 15, 11},   // "line15 key": behind the match
        {15, 10, true, 21, 8},  // from behind the first match: the next line with one
        {21, 7, true, 21, 14},  // the second match on the same line
        {21, 13, false, 0, 0},  // none after it
        {21, 99, false, 0, 0},  // past the line's end: the next line (there is none)
    };
    for (const Case& c : cases) {
        PyEditText u = t;
        const bool found = pyedit_find(&u, "key", c.line, c.index);
        EXPECT_EQ(found, c.found) << c.line << " " << c.index;
        if (!found) {
            EXPECT_EQ(u.line, t.line);
            continue;
        }
        EXPECT_EQ(u.line, c.at_line);
        EXPECT_EQ(u.column, c.at_column);
        EXPECT_GE(u.line, u.first_line);
        EXPECT_LE(u.line, u.first_line + 6);
    }
    EXPECT_FALSE(pyedit_find(&t, "nothere", 1, 0));
}

TEST(EditorText, GoToLineKeepsTheLineInView) {
    std::string bytes;
    for (int i = 0; i < 29; ++i) bytes += "x\n";
    PyEditText t = loaded(bytes + "last");  // 30 lines
    struct Case {
        int32_t n;
        int32_t line;
        int32_t first_line;
    };
    const Case cases[] = {{30, 30, 24}, {1, 1, 1}, {999, 30, 24}, {12, 12, 12}, {0, 1, 1}};
    for (const Case& c : cases) {
        pyedit_go_to_line(&t, c.n);
        EXPECT_EQ(t.line, c.line) << c.n;
        EXPECT_EQ(t.column, 1);
        EXPECT_EQ(t.first_line, c.first_line) << c.n;
    }
}

TEST(EditorText, SelectionTextAndItsDeletion) {
    const PyEditText t = loaded("abc\r\ndefg\r\nhi");
    struct Case {
        int32_t la, ca, lb, cb;
        std::string text;
        std::string after;
    };
    const Case cases[] = {
        {1, 2, 1, 4, "bc", "a\r\ndefg\r\nhi"},
        {2, 3, 1, 2, "bc\rde", "afg\r\nhi"},  // either order
        {1, 1, 3, 3, "abc\rdefg\rhi", ""},
        {2, 5, 3, 1, "\r", "abc\r\ndefghi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pyedit_range_text(t, c.la, c.ca, c.lb, c.cb), c.text);
        PyEditText u = t;
        pyedit_delete_range(&u, c.la, c.ca, c.lb, c.cb);
        EXPECT_EQ(pyedit_bytes(u), c.after);
        EXPECT_EQ(u.line, std::min(c.la, c.lb));
    }
    // A join that would pass 255 characters is refused, as DEL refuses it.
    PyEditText wide = loaded(std::string(200, 'a') + "\r\n" + std::string(200, 'b'));
    pyedit_delete_range(&wide, 1, 201, 2, 1);
    EXPECT_EQ(wide.lines.size(), 2u);
}

}  // namespace

namespace {

// The status line's scroll marks: 0xE6 0x9A with text left of the view, 0xE6 0x9B with text
// beyond its right edge.
TEST(EditorText, StatusShowsHorizontalScrollMarks) {
    PyEditText t = pyedit_empty();
    ASSERT_TRUE(pyedit_load(std::string(30, 'a') + "\nb", &t));
    EXPECT_EQ(pyapp_editor_status("a.py", t).substr(16), "001/002 \xE6\x9B");
    t.column = 31;
    pyedit_follow(&t);  // the view's first column moves to 11
    EXPECT_EQ(pyapp_editor_status("a.py", t).substr(16), "001/002 \xE6\x9A");
    t.column = 22;
    t.first_column = 2;
    EXPECT_EQ(pyapp_editor_status("a.py", t).substr(16), "001/002 \xE6\x9A\xE6\x9B");
    PyEditText narrow = pyedit_empty();
    EXPECT_EQ(pyapp_editor_status("a.py", narrow).substr(16), "001/001");
}

}  // namespace
