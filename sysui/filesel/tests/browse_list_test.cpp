// The list mechanics without a screen: entry words and size texts, short names, the name
// filter, level navigation, group selection marks and the list allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/heap.h"
#include "sysui/filesel/browse_list.h"
#include "sysui/filesel/filesel.h"

namespace {

// The size text is six characters wide and right-aligned, so 999999 is the largest size that fits.
// One more byte shows as "######" and reads back as -1 instead of a wrong number.
TEST(EntryWord, MainMemorySizes) {
    struct Case {
        uint32_t size;
        const char* text;
        int32_t back;
    };
    const Case cases[] = {
        {0, "     0", 0},        {7, "     7", 7},       {999999, "999999", 999999},
        {1000000, "######", -1}, {4096, "  4096", 4096},
    };
    for (const Case& c : cases) {
        const EntryWord word = memmgr_entry_size_set(0, c.size);
        char text[7];
        memmgr_entry_size_text(word, text);
        EXPECT_STREQ(text, c.text) << c.size;
        EXPECT_EQ(memmgr_entry_size_get(word), c.back) << c.size;
    }
}

// Up to 9999 the bytes are shown as they are; larger sizes are divided by 1024 per unit and
// rounded down. 10000 / 1024 is 9.77 and shows 9K, 1048575 stays at 1023K, and the largest 32-bit
// size shows 3G.
TEST(EntryWord, FileSizes) {
    struct Case {
        uint32_t size;
        const char* text;
    };
    const Case cases[] = {
        {0, "    0"},        {9999, " 9999"},    {10000, "   9K"},       {50000, "  48K"},
        {1048575, " 1023K"}, {1048576, "   1M"}, {1073741824u, "   1G"}, {4294967295u, "   3G"},
    };
    for (const Case& c : cases) {
        char text[6];
        memmgr_file_size_text(filesel_size_to_word(0, c.size), text);
        // The text is five characters wide, so only the last five of the expected string are
        // compared; " 1023K" is written with six and is checked as "1023K".
        EXPECT_STREQ(text, std::string(c.text).substr(std::string(c.text).size() - 5).c_str())
            << c.size;
    }
}

TEST(EntryWord, SelectingClearsThePartialMark) {
    EntryWord word = memmgr_entry_field_set(0, ENTRY_PARTIAL, 1);
    EXPECT_EQ(memmgr_entry_field_get(word, ENTRY_PARTIAL), 1u);
    word = memmgr_entry_field_set(word, ENTRY_SELECTED, 1);
    EXPECT_EQ(memmgr_entry_field_get(word, ENTRY_PARTIAL), 0u);
    EXPECT_EQ(memmgr_entry_field_get(word, ENTRY_SELECTED), 1u);
    // Field number 14 is not accepted: reading it gives 0 and setting it returns the word
    // unchanged.
    EXPECT_EQ(memmgr_entry_field_get(word, 14), 0u);
    EXPECT_EQ(memmgr_entry_field_set(word, 14, 1), word);
}

// Each short name is stored in its entry before the next call, which gets the list and the number
// of entries already named. The loop must therefore run upwards, or the second "PROGRA" name would
// have no "~1" to step past.
TEST(ShortNames, LongNamesGetNumberedTails) {
    std::vector<FileListEntry> named(3);
    const char* longs[] = {"PROGRAMMING1.txt", "PROGRAMMING2.txt", "SHORT.txt"};
    const char* expected[] = {"PROGRA~1.txt", "PROGRA~2.txt", "SHORT.txt"};
    for (int i = 0; i < 3; ++i) {
        filesel_short_name(longs[i], named.data(), i, named[i].short_name);
        EXPECT_STREQ(named[i].short_name, expected[i]);
    }
    // Past nine the tail takes two digits and the base one character less.
    std::vector<FileListEntry> many(12);
    for (int i = 0; i < 12; ++i)
        filesel_short_name("ABCDEFGHIJ.csv", many.data(), i, many[i].short_name);
    // Index 8 is the ninth name. Base and tail together stay at eight characters: six and "~9",
    // then five and "~10".
    EXPECT_STREQ(many[8].short_name, "ABCDEF~9.csv");
    EXPECT_STREQ(many[9].short_name, "ABCDE~10.csv");
}

// Matching ignores case, and "*.*" also accepts a name without a dot. A pattern has to cover the
// whole name, so "A?C" refuses "A1C.txt".
TEST(NameFilter, SearchPatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        int match;
    };
    const Case cases[] = {
        {"ABC", "AB*.*", 1},   {"AB", "AB*.*", 1},       {"XAB", "AB*.*", 0},
        {"abc", "AB*.*", 1},   {"ABC.txt", "AB*.*", 1},  {"A1C", "A?C", 1},
        {"A1C.txt", "A?C", 0}, {"FILE.CSV", "*.csv", 1}, {"FILE.TXT", "*.csv", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memmgr_name_filter(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

// A folder is told by the fourth argument and answers 0; with that argument empty the extension
// decides, in either case of letters. A missing extension and an unknown one share message 1653.
TEST(ExtensionTable, KindsAndFolders) {
    int32_t message = -1;
    int icon = -1;
    EXPECT_EQ(filesel_extension_index(&message, &icon, "x", "FOLDER"), 0);
    EXPECT_EQ(icon, FILE_ICON_FOLDER);
    struct Case {
        const char* name;
        int32_t message;
    };
    const Case cases[] = {{"A.JM3", 1646}, {"a.jn2", 1647}, {"X.JA3", 1648}, {"L.jl3", 2165},
                          {"P.jq3", 1649}, {"P.jb3", 1878}, {"B.bmp", 1650}, {"T.txt", 1651},
                          {"C.csv", 1652}, {"s.py", 3131},  {"noext", 1653}, {"a.doc", 1653}};
    for (const Case& c : cases) {
        EXPECT_EQ(filesel_extension_index(&message, &icon, c.name, ""), 1);
        EXPECT_EQ(message, c.message) << c.name;
    }
}

// A main-memory list: SETUP, ALPHA MEM, group G with three children, group H with one.
class MainList : public ::testing::Test {
  protected:
    // The heap is reset before the list takes its entries from it. The tests below use the row
    // numbers set here: G is 2 with children 3 to 5, H is 6 with child 7.
    void SetUp() override {
        heap_reset();
        memmgr_list_reset(&list);
        ASSERT_EQ(list.count, MEMMGR_LIST_CAPACITY);
        const struct {
            const char* group;
            const char* name;
            bool header, child;
        } rows[] = {{"SETUP", "SETUP", false, false}, {"ALPHA MEM", "ALPHA MEM", false, false},
                    {"G", "G", true, false},          {"G", "A1", false, true},
                    {"G", "A2", false, true},         {"G", "A3", false, true},
                    {"H", "H", true, false},          {"H", "B1", false, true}};
        int n = 0;
        for (const auto& r : rows) {
            MemListEntry& e = memmgr_entries(&list)[n++];
            // Zero-padded names, as the list keeps them.
            std::memset(e.group, 0, sizeof e.group);
            std::memset(e.name, 0, sizeof e.name);
            std::memcpy(e.group, r.group, std::strlen(r.group));
            std::memcpy(e.name, r.name, std::strlen(r.name));
            e.word = memmgr_entry_field_set(e.word, ENTRY_GROUP, r.header);
            e.word = memmgr_entry_field_set(e.word, ENTRY_CHILD, r.child);
        }
        // After the reset the count stands at the full capacity; it is lowered to the eight rows
        // filled before the build, so that unused entries are not taken for rows.
        list.count = static_cast<uint16_t>(n);
        list.visible_rows = 6;
        memmgr_list_build("SETUP", &list, nullptr);
    }
    void TearDown() override { memmgr_list_release(&list); }
    uint32_t flag(int index, int field) {
        return memmgr_entry_field_get(memmgr_entries(&list)[index].word, field);
    }
    BrowseList list{};
};

TEST_F(MainList, LevelNavigation) {
    EXPECT_EQ(memmgr_row_state(0, &list, ROW_NEXT), 1);
    // From a header the next row at the same level is the next header, so 2 leads to 6 past the
    // children 3 to 5.
    EXPECT_EQ(memmgr_row_state(2, &list, ROW_NEXT), 6);
    EXPECT_EQ(memmgr_row_state(6, &list, ROW_NEXT), BROWSE_NONE);
    EXPECT_EQ(memmgr_row_state(6, &list, ROW_LAST), 6);
    EXPECT_EQ(memmgr_row_state(4, &list, ROW_FIRST), 3);
    EXPECT_EQ(memmgr_row_state(4, &list, ROW_LAST), 5);
    // A child's level ends with its own group: row 5 has no next although row 6 exists.
    EXPECT_EQ(memmgr_row_state(5, &list, ROW_NEXT), BROWSE_NONE);
    EXPECT_EQ(memmgr_row_state(3, &list, ROW_PREVIOUS), BROWSE_NONE);
    // An index beyond the list answers 0, not BROWSE_NONE.
    EXPECT_EQ(memmgr_row_state(99, &list, ROW_NEXT), 0);
    // The top level shows four rows, the rest empty.
    EXPECT_EQ(list.rows[0], 0);
    // The visible rows hold entry indexes, not positions: 0, 1, 2, 6.
    EXPECT_EQ(list.rows[3], 6);
    EXPECT_EQ(list.rows[4], BROWSE_ROW_EMPTY);
}

TEST_F(MainList, CursorWrapsWithinItsLevel) {
    memmgr_list_page_prev(&list);  // from the first to the last: H
    EXPECT_EQ(list.cursor, 6);
    memmgr_list_page_next(&list);
    EXPECT_EQ(list.cursor, 0);
    list.cursor = 2;
    memmgr_group_open(&list);
    EXPECT_STREQ(list.open_name, "G");
    // Opening a group moves the cursor to its first child, and paging back from there wraps to the
    // last child, 5, without leaving the group. Closing returns the cursor to the header.
    EXPECT_EQ(list.cursor, 3);
    EXPECT_EQ(list.rows[2], 5);
    EXPECT_EQ(list.rows[3], BROWSE_ROW_EMPTY);
    memmgr_list_page_prev(&list);
    EXPECT_EQ(list.cursor, 5);
    memmgr_group_close(&list);
    EXPECT_EQ(list.cursor, 2);
    EXPECT_EQ(list.open_name[0], 0);
}

TEST_F(MainList, GroupMarksFollowTheChildren) {
    for (uint16_t child : {3, 4, 5}) {
        list.cursor = child;
        memmgr_toggle_selection(&list);
    }
    EXPECT_EQ(flag(2, ENTRY_SELECTED), 1u);
    EXPECT_EQ(flag(2, ENTRY_PARTIAL), 0u);
    // With one of three children deselected the header stays selected but also carries the partial
    // mark.
    list.cursor = 4;
    memmgr_toggle_selection(&list);
    EXPECT_EQ(flag(2, ENTRY_SELECTED), 1u);
    EXPECT_EQ(flag(2, ENTRY_PARTIAL), 1u);
    // The header takes all its children with it.
    list.cursor = 6;
    memmgr_toggle_selection(&list);
    EXPECT_EQ(flag(7, ENTRY_SELECTED), 1u);
    memmgr_toggle_selection(&list);
    EXPECT_EQ(flag(7, ENTRY_SELECTED), 0u);
}

// Selecting all reaches only the open group: H and its child are marked, while the top-level row 0
// and G's child 3 stay clear.
TEST_F(MainList, SelectAllInAnOpenGroup) {
    list.cursor = 6;
    memmgr_group_open(&list);
    memmgr_select_all(&list);
    EXPECT_EQ(flag(6, ENTRY_SELECTED), 1u);
    EXPECT_EQ(flag(7, ENTRY_SELECTED), 1u);
    EXPECT_EQ(flag(0, ENTRY_SELECTED), 0u);
    EXPECT_EQ(flag(3, ENTRY_SELECTED), 0u);
}

// Large blocks are taken first, then 16-byte ones, to use up remainders too small for 4096 bytes.
// The list allocation must then answer 0 and leave the entries null.
TEST(ListAlloc, NothingLeftGivesAnEmptyList) {
    heap_reset();
    std::vector<void*> taken;
    while (void* block = heap_alloc(4096)) taken.push_back(block);
    while (void* block = heap_alloc(16)) taken.push_back(block);
    BrowseList list{};
    memmgr_list_clear(&list, BROWSE_KIND_MAIN_MEMORY);
    EXPECT_EQ(memmgr_list_alloc(&list), 0);
    EXPECT_EQ(list.entries, nullptr);
    // The taken blocks are not freed one by one; this reset gives the whole heap back for whatever
    // runs next.
    heap_reset();
}

}  // namespace
