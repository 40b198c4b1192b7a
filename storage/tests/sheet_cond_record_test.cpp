// Conditional-format records: the split into working arrays and the join back, the presets of
// unset and broken conditions, separators inside two-byte tokens, and the condition store's
// columns and rows.
#include "storage/sheet/sheet_cond_record.h"
#include "storage/tests/sheet_test_support.h"

using namespace sheet_test;

namespace {

using CondRecords = SheetFixture;

// Builds sets of three conditions in memory, joins them into record bytes, splits those back and
// files them by column and row in the condition store. A set is preset first and then filled in,
// so whatever a test leaves alone is joined with its preset value. The record tests compare bytes
// and fields directly; the store tests write whole sets and then ask which cells and columns are
// in use after deletes and inserts.
std::string s(const uint8_t* t) {
    return reinterpret_cast<const char*>(t);
}

// Copies the end byte too and checks no length, so the text with its end byte must fit the field.
void put(uint8_t* field, const char* t) {
    std::strcpy(reinterpret_cast<char*>(field), t);
}

// A set with an Expression condition 1 and a Value Of Cell condition 3.
SheetCondSet sample() {
    SheetCondSet set{};
    // The preset has to come before the fields below, which replace parts of it; condition 2 stays
    // purely preset.
    sheet_cond_set_preset(set);
    put(set.cond_text[0], "A1>0");
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    set.format[0][0] = 0x14;
    set.result[0][0] = SHEET_COND_MET;
    // The pieces are 1, B2 and 5 with 0x10 between them. The literal is split because a hex escape
    // takes in every hex digit that follows, so B2 written directly behind \x10 would become part
    // of the escape.
    put(set.cond_text[2],
        "1\x10"
        "B2\x10"
        "5");
    set.cmp_kind[2][0] = 1;
    set.format[2][0] = 0x27;
    put(set.value1[2], "1");
    put(set.value2[2], "5");
    return set;
}

// Returns void because ASSERT_EQ leaves the function it stands in; a failure ends this helper, not
// the calling test.
void write_record(int column, int row, const SheetCondSet& set) {
    ASSERT_EQ(sheet_cond_record_write(set, column, row), 0);
}

}  // namespace

TEST_F(CondRecords, JoinAndSplitRoundTrip) {
    const SheetCondSet set = sample();
    uint8_t record[SHEET_COND_TEXT_MAX] = {};
    const uint32_t length = sheet_cond_join(set, record);
    ASSERT_GT(length, 0u);
    // Each condition is its text, four one-byte fields and two values, each closed by 0xD8, with
    // 0xFF between conditions. The unset condition 2 keeps its place: an empty text, the fields FB
    // 02 02 01 and two empty values.
    const std::string expected = std::string("A1>0\xD8\x14\xD8\x01\xD8\x01\xD8\x01\xD8\xD8\xD8") +
                                 "\xFF" + "\xD8\xFB\xD8\x02\xD8\x02\xD8\x01\xD8\xD8\xD8" + "\xFF" +
                                 "1\x10"
                                 "B2\x10"
                                 "5\xD8\x27\xD8\x02\xD8\x02\xD8\x01\xD8"
                                 "1\xD8"
                                 "5\xD8";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), length), expected);
    SheetCondSet back{};
    ASSERT_EQ(sheet_cond_split(record, back), 1);
    EXPECT_EQ(s(back.cond_text[0]), "A1>0");
    EXPECT_EQ(back.format[0][0], 0x14);
    EXPECT_EQ(back.result[0][0], 1);
    EXPECT_EQ(s(back.value1[0]), "") << "an Expression's values are not read";
    EXPECT_EQ(s(back.cond_text[1]), "");
    EXPECT_EQ(back.format[1][0], SHEET_COND_NO_FORMAT);
    EXPECT_EQ(s(back.cond_text[2]),
              "1\x10"
              "B2\x10"
              "5");
    EXPECT_EQ(s(back.value2[2]), "5");
    // Offsets 0 to 3 hold A1>0, 4 a separator, 5 the format 0x14 and 6 a separator, so the result
    // byte is at 7.
    EXPECT_EQ(sheet_cond_result_offset(record, 0), 7);
    // The sample sets a result only for condition 1, so condition 3 shows the preset 2.
    EXPECT_EQ(record[sheet_cond_result_offset(record, 2)], 2);
}

TEST_F(CondRecords, BrokenRecordsKeepThePresets) {
    struct Case {
        const char* record;
        const char* first_text;
        const char* third_text;
    } cases[] = {
        {"A1>0", "", ""},              // no separator at all
        {"A1>0\xD8\x14\xD8", "", ""},  // fields missing
        {"\xD8"
         "junk"
         "\xFF"
         "B1\xD8\x05\xD8\x01\xD8\x01\xD8\x01\xD8\xFF"
         "C1\xD8\x05\xD8\x01\xD8\x01\xD8\x01\xD8",
         "", "C1"},  // unset first condition
    };
    // The set is handed over without a preset call. In the last case the empty first text makes
    // the split skip junk up to 0xFF and go on, and C1 is accepted although its record stops after
    // the four fields.
    for (const auto& c : cases) {
        SheetCondSet set{};
        sheet_cond_split(reinterpret_cast<const uint8_t*>(c.record), set);
        EXPECT_EQ(s(set.cond_text[0]), c.first_text) << c.record;
        EXPECT_EQ(s(set.cond_text[2]), c.third_text) << c.record;
        EXPECT_EQ(set.cond_type[0][0], SHEET_COND_VALUE_OF_CELL) << c.record;
    }
}

TEST_F(CondRecords, SeparatorBytesInsideTokensAreText) {
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    // The two-byte token 0x7F 0xD8 in an Expression text.
    put(set.cond_text[0], "\x7F\xD8>1");
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    uint8_t record[SHEET_COND_TEXT_MAX] = {};
    // 0x7F takes the next byte with it, so this 0xD8 closes nothing. A plain search for 0xD8 would
    // cut the text off after 0x7F.
    ASSERT_GT(sheet_cond_join(set, record), 0u);
    SheetCondSet back{};
    ASSERT_EQ(sheet_cond_split(record, back), 1);
    EXPECT_EQ(s(back.cond_text[0]), "\x7F\xD8>1");
}

TEST_F(CondRecords, ARecordPastItsRoomIsNotWritten) {
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    // The texts and first values alone come to 3 * (255 + 200) = 1365 bytes. memset adds no end
    // byte, so each text relies on a zero already standing behind the filled bytes.
    for (int i = 0; i < 3; ++i) {
        std::memset(set.cond_text[i], 'A', 255);
        set.cond_type[i][0] = SHEET_COND_VALUE_OF_CELL;
        std::memset(set.value1[i], '1', 200);
    }
    EXPECT_EQ(sheet_cond_record_write(set, 1, 1), SHEET_ERR_MEMORY);
    // The refused write must leave no trace of the record in the store.
    EXPECT_EQ(sheet_cond_cell_used(1, 1, ""), 0);
}

TEST_F(CondRecords, StoreQuestionsAndColumns) {
    write_record(3, 4, sample());
    write_record(25, 1, sample());
    write_record(26, 2, sample());
    EXPECT_EQ(sheet_cond_cell_used(3, 4, ""), 1);
    EXPECT_EQ(sheet_cond_cell_used(3, 5, ""), 0);
    EXPECT_EQ(sheet_cond_column_used(3), 1);
    EXPECT_EQ(sheet_cond_column_used(4), 0);
    // Column 27 lies past Z and row 1000 past the last row; both are answered with 0 like an empty
    // place.
    EXPECT_EQ(sheet_cond_column_used(27), 0);
    SheetCondSet set{};
    EXPECT_EQ(sheet_cond_read(set, "", 3, 4), 1);
    EXPECT_EQ(sheet_cond_read(set, "", 3, 1000), 0);
    // Columns 25 to 30: only Y and Z exist.
    sheet_cond_columns_delete(6, 25);
    EXPECT_EQ(sheet_cond_column_used(25), 0);
    EXPECT_EQ(sheet_cond_column_used(26), 0);
    // The delete takes the count first and then the column, and leaves column 3 alone.
    EXPECT_EQ(sheet_cond_cell_used(3, 4, ""), 1);
}

TEST_F(CondRecords, TheStoreDropsWhatIsPushedOut) {
    write_record(20, 998, sample());
    write_record(20, 2, sample());
    write_record(24, 1, sample());
    // Rows: the condition of row 998 would pass 999 and is dropped.
    ASSERT_EQ(sheet_column_texts_insert_rows("", 20, 1, 2, &sheet_cond_store()), 0);
    // Two rows inserted at row 1 move row 2 to 4, while 998 + 2 = 1000 is past the end.
    EXPECT_EQ(sheet_cond_cell_used(20, 4, ""), 1);
    EXPECT_EQ(sheet_cond_cell_used(20, 999, ""), 0);
    // Columns: inserting 4 at column A pushes X past Z.
    ASSERT_EQ(sheet_columns_insert(4, 1, "", &sheet_cond_store()), 0);
    // Four new columns move 20 to 24, still at row 4, while the old column 24 would become 28 and
    // is dropped.
    EXPECT_EQ(sheet_cond_cell_used(24, 4, ""), 1) << "T moved to X";
    EXPECT_EQ(sheet_cond_column_used(26), 0);
}
