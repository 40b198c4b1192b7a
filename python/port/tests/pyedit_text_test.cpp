// The editor's text: loading script bytes, writing them back, the editing operations with
// indentation and templates, the status line, and the colour classes of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {three_hundred + "a\n", false, {""}, false},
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
