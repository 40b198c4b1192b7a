// Reference rewriting: formula texts under copy, move and row and column insertion and
// deletion, condition texts under copy and insertion and deletion, strings, "?" parts, the
// 255-byte limit, and the cell that keeps its text because it holds a Syntax ERROR.
#include "eval/sheet/sheet_refs.h"
#include "eval/tests/sheet_test_support.h"

using namespace sheet_eval_test;

namespace {

using SheetRefs = SheetTest;

// Feeds token texts to the reference rewriter and compares the bytes it writes with the bytes
// expected. Readable strings pass through bytes_of into tokens, a helper runs one rewriting call
// on a zeroed buffer, and a failure comes back as a marker string, so one string comparison covers
// both result and status. The formula helpers put "=" in front, while condition texts go in
// without it. A1 stands throughout for the cell that owns the text, and the fixture's fresh sheet
// leaves it empty unless a test stores a value there.
constexpr SheetCell ORIGIN{1, 1};

std::string text_of(const uint8_t* t) {
    return reinterpret_cast<const char*>(t);
}

// The shift call reports success as nonzero, the opposite of the row and column calls below, which
// return 0 on success and otherwise an error code.
std::string copy(const std::string& readable, int dcol, int drow) {
    const std::string source = "=" + bytes_of(readable);
    // Zeroed so that a call which writes nothing reads back as an empty string, not as leftover
    // stack bytes.
    uint8_t out[SHEET_TEXT_BUFFER] = {};
    const int ok = sheet_refs_shift_formula(reinterpret_cast<const uint8_t*>(source.c_str()), out,
                                            ORIGIN, ORIGIN, SHEET_SHIFT_COPY, dcol, drow, ORIGIN);
    return ok != 0 ? text_of(out) : "<too long>";
}

std::string rows(const std::string& readable, int first, int mode, int count) {
    const std::string source = "=" + bytes_of(readable);
    uint8_t out[SHEET_TEXT_BUFFER] = {};
    const int code = sheet_refs_shift_rows(reinterpret_cast<const uint8_t*>(source.c_str()), out,
                                           first, mode, count, 1, 1);
    // A failure code becomes part of the text, so code 4 reads "E4" and cannot equal an expected
    // formula, which starts with "=".
    return code == 0 ? text_of(out) : "E" + std::to_string(code);
}

std::string columns(const std::string& readable, int first, int mode, int count) {
    const std::string source = "=" + bytes_of(readable);
    uint8_t out[SHEET_TEXT_BUFFER] = {};
    const int code = sheet_refs_shift_columns(reinterpret_cast<const uint8_t*>(source.c_str()), out,
                                              first, mode, count, 1, 1);
    return code == 0 ? text_of(out) : "E" + std::to_string(code);
}

// The cells first to last bound the region handed to the rewriter. A nonzero fill_new asks for the
// treatment of a condition carried into an inserted row.
std::string condition(const std::string& readable, SheetCell first, SheetCell last, int mode,
                      int dcol, int drow, int fill_new = 0) {
    const std::string source = bytes_of(readable);
    uint8_t out[SHEET_TEXT_BUFFER] = {};
    const int ok = sheet_refs_shift_text(reinterpret_cast<const uint8_t*>(source.c_str()), out,
                                         first, last, mode, dcol, drow, ORIGIN, fill_new);
    return ok != 0 ? text_of(out) : "<too long>";
}

std::string f(const std::string& readable) {
    return "=" + bytes_of(readable);
}

}  // namespace

TEST_F(SheetRefs, CopiesMoveRelativeParts) {
    // Parts behind "$" stay, and each relative part is judged alone against columns A to Z and
    // rows 1 to 999. Z5 one column right would need column 27, so only its letter turns into "?"
    // and the 5 survives.
    struct Case {
        const char* source;
        int dcol, drow;
        const char* expected;
    } cases[] = {
        {"A1+$B$2", 1, 1, "B2+$B$2"},
        {"A1", 0, 2, "A3"},
        {"$A$1", 0, 2, "$A$1"},
        {"A9", 0, 1, "A10"},
        {"A99", 0, 1, "A100"},
        {"A1", 0, -1, "A?"},
        {"A1", -1, 0, "?1"},
        {"$A1+A$1", 1, 1, "$A2+B$1"},
        {"Z5", 1, 0, "?5"},
        {"A999", 0, 1, "A?"},
        {"CellSum(A1:B2)", 2, 3, "CellSum(C4:D5)"},
        {"\"A1\"+A1", 1, 0, "\"A1\"+B1"},  // nothing between quotes is a reference
        {"AB1", 1, 0, "AC1"},              // a letter followed by digits is a reference
        {"A?+B1", 0, 1, "A?+B2"},          // a "?" part stays
        {"sin A1", 0, 1, "sin A2"},        // two-byte and one-byte tokens copied whole
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copy(c.source, c.dcol, c.drow), f(c.expected)) << c.source;
    }
}

TEST_F(SheetRefs, MovesRewriteReferencesIntoTheBlockOnly) {
    // A1, $A$1 and C2 lie inside the block and follow it, the absolute one too, unlike in a copy.
    // B5 is below row 3 and stays.
    const std::string source = f("A1+$A$1+B5+C2");
    uint8_t out[SHEET_TEXT_BUFFER] = {};
    // The block A1:C3 moves two rows down.
    ASSERT_EQ(sheet_refs_move_formula(reinterpret_cast<const uint8_t*>(source.c_str()), out,
                                      SheetCell{3, 3}, SheetCell{1, 1}, 0, 2, ORIGIN),
              1);
    EXPECT_EQ(text_of(out), f("A3+$A$3+B5+C4"));
}

TEST_F(SheetRefs, RowsAndColumnsInsertedAndDeleted) {
    struct Case {
        const char* source;
        bool rows;
        int first, mode, count;
        const char* expected;
    } cases[] = {
        {"A5", true, 3, SHEET_REFS_INSERT, 1, "A6"},
        {"$A$5", true, 3, SHEET_REFS_INSERT, 1, "$A$6"},
        {"A2", true, 3, SHEET_REFS_INSERT, 1, "A2"},
        {"A9", true, 1, SHEET_REFS_INSERT, 1, "A10"},
        {"A998", true, 1, SHEET_REFS_INSERT, 2, "??"},
        {"A2+A3+A4+A5", true, 3, SHEET_REFS_DELETE, 2, "A2+??+??+A3"},
        {"A7", true, 3, SHEET_REFS_DELETE, 2, "A5"},
        {"C1+$D$1", false, 3, SHEET_REFS_INSERT, 2, "E1+$F$1"},
        {"Y1", false, 1, SHEET_REFS_INSERT, 2, "??"},
        {"B1+C1+D1", false, 2, SHEET_REFS_DELETE, 1, "??+B1+C1"},
        {"\"A5\"", true, 1, SHEET_REFS_INSERT, 1, "\"A5\""},
    };
    for (const auto& c : cases) {
        const std::string got = c.rows ? rows(c.source, c.first, c.mode, c.count)
                                       : columns(c.source, c.first, c.mode, c.count);
        EXPECT_EQ(got, f(c.expected)) << c.source;
    }
}

TEST_F(SheetRefs, TextsThatWouldPass255BytesAreRefused) {
    // n references of one digit that all grow to two: 3n bytes with the "=", n bytes more.
    auto chain = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += i == 0 ? "A9" : "+A9";
        return s;
    };
    // Confirms one byte per character before the limit is tested: 64 times "A9", 63 plus signs and
    // the "=" make 128 + 63 + 1 = 192. Each A9 then grows to A10, adding 64.
    ASSERT_EQ(bytes_of(chain(64)).size() + 1, 192u);
    EXPECT_EQ(rows(chain(64), 1, SHEET_REFS_INSERT, 1), "E4") << "256 bytes";
    EXPECT_EQ(copy(chain(64), 0, 1), "<too long>");
    // With 63 references the text grows from 189 to 252 bytes. The size also proves success, since
    // the failure markers are far shorter.
    EXPECT_EQ(rows(chain(63), 1, SHEET_REFS_INSERT, 1).size(), 252u) << "252 bytes fit";
    EXPECT_EQ(copy(chain(63), 0, 1).size(), 252u);
}

TEST_F(SheetRefs, ASyntaxErrorCellKeepsItsText) {
    // An error value holds its code in the second byte. It is stored in A1, the cell the helpers
    // name as owner; without it the results would be B2+C3 and A6.
    BcdNumber syntax{};
    syntax.bytes[0] = 0xF0;
    syntax.bytes[1] = CALC_ERR_SYNTAX;
    ASSERT_EQ(sheet_cell_store_value(1, "", 1, syntax), 0);
    EXPECT_EQ(copy("A1+B2", 1, 1), f("A1+B2"));
    EXPECT_EQ(rows("A5", 1, SHEET_REFS_INSERT, 1), f("A5"));
}

TEST_F(SheetRefs, ConditionTextsFollowInsertionAndDeletion) {
    // The region starts at the first row that shifts, as numbered before the change. For a
    // deletion that is the row after the deleted ones: start 5 with drow -2 means rows 3 and 4
    // vanish.
    const SheetCell all_rows_from_5{1, 5};
    const SheetCell end{26, 999};
    struct Case {
        const char* source;
        SheetCell first;
        int dcol, drow, fill_new;
        const char* expected;
    } cases[] = {
        // Two rows inserted before row 5.
        {"A4>0", all_rows_from_5, 0, 2, 0, "A4>0"},
        {"A5>0", all_rows_from_5, 0, 2, 0, "A7>0"},
        {"$A$5>0", all_rows_from_5, 0, 2, 0, "$A$7>0"},
        // Rows 3 and 4 deleted: the region from row 5 moved up by two.
        {"A3>0", all_rows_from_5, 0, -2, 0, "?\?>0"},
        {"A2+A5>0", all_rows_from_5, 0, -2, 0, "A2+A3>0"},
        // A condition carried into an inserted row: every part that is not absolute moves.
        {"A1+$A$1>0", all_rows_from_5, 0, 1, 1, "A2+$A$1>0"},
        // Columns: two inserted before C.
        {"B1+C1>0", SheetCell{3, 1}, 2, 0, 0, "B1+E1>0"},
        {"?\?>0", all_rows_from_5, 0, -2, 0, "?\?>0"},
        {"A1=\"A5\"", all_rows_from_5, 0, 2, 0, "A1=\"A5\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition(c.source, c.first, end, SHEET_SHIFT_INSDEL, c.dcol, c.drow, c.fill_new),
                  bytes_of(c.expected))
            << c.source;
    }
    // In copy mode "$" holds a part in place again, whereas the insertions above moved $A$5 to
    // $A$7.
    EXPECT_EQ(condition("A1>0", ORIGIN, ORIGIN, SHEET_SHIFT_COPY, 1, 1), bytes_of("B2>0"));
    EXPECT_EQ(condition("$A$1>0", ORIGIN, ORIGIN, SHEET_SHIFT_COPY, 1, 1), bytes_of("$A$1>0"));
}

TEST_F(SheetRefs, CellNamesAndReferences) {
    char name[6];
    // The row comes first and the column last, around the buffer. The longest name, Z999, needs
    // five bytes with its terminator.
    EXPECT_STREQ(sheet_cell_name(1, name, 1), "A1");
    EXPECT_STREQ(sheet_cell_name(999, name, 26), "Z999");
    EXPECT_STREQ(sheet_cell_name(40, name, 3), "C40");
    struct Case {
        const char* text;
        // In flags, 1 marks "$" before the column and 2 marks it before the row, so $B$22 gives 3.
        int read, column, row, flags;
    } cases[] = {
        {"A1", 1, 1, 1, 0},  {"$B$22", 1, 2, 22, 3}, {"C$3", 1, 3, 3, 2},
        {"$D4", 1, 4, 4, 1}, {"A", 0, 0, 0, 0},      {"$1", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(c.text);
        const uint8_t* start = p;
        // Starts at a value no case expects, so a successful read that leaves flags unset is
        // caught.
        int flags = -1;
        SheetCell cell{};
        EXPECT_EQ(sheet_ref_read(flags, p, cell), c.read) << c.text;
        if (c.read == 0) {
            // A failed read must leave the cursor where it was, even for "$1", where a "$" comes
            // before the mismatch.
            EXPECT_EQ(p, start);
            continue;
        }
        EXPECT_EQ(cell.column, c.column) << c.text;
        EXPECT_EQ(cell.row, c.row) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}
