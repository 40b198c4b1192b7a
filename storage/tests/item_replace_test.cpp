// Items replaced whole: the old item goes only when the new one fits in its place, so a replace
// that finds no room leaves main memory as it was. The replace of the item interface at its
// exact room, its refusals, and the stores built on it (strings, function memories, the
// clipboard, the lists of a list file), each on a main memory too full for the new item.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/strings.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

using ItemReplace = ItemFixture;

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

constexpr char kFolder[] = "@APLWORK";

TEST_F(ItemReplace, TheOldItemGoesOnlyWhenTheNewOneFitsInItsPlace) {
    const Bytes old = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const bool by_kind : {true, false}) {
        SCOPED_TRACE(by_kind ? "by kind" : "in folder");
        mcs_reset();
        const auto replace = [by_kind](uint32_t size, const void* source) {
            return by_kind ? mcs_replace_by_kind(MCS_KIND_APPL_WORK, "REPL", size, source)
                           : mcs_replace_in_folder(kFolder, "REPL", size, source);
        };
        ASSERT_EQ(replace(8, old.data()), MCS_OK);  // absent: created
        EXPECT_EQ(item_bytes("REPL", kFolder), old);
        // The old item gives back 8 bytes and its 20-byte entry: with 12 free, 40 in all.
        leave_free_room(12);
        const Bytes larger(21, 0xAB);  // 24 bytes of room and an entry: 44
        EXPECT_EQ(replace(21, larger.data()), MCS_ERR_NO_ROOM_CREATE);
        EXPECT_EQ(item_bytes("REPL", kFolder), old);
        EXPECT_EQ(replace(0, nullptr), MCS_ERR_SIZE);  // no item of no bytes
        EXPECT_EQ(item_bytes("REPL", kFolder), old);
        EXPECT_EQ(mcs_free_room(), 12u);
        const Bytes exact(20, 0xCD);  // 40: it fits exactly
        ASSERT_EQ(replace(20, exact.data()), MCS_OK);
        EXPECT_EQ(item_bytes("REPL", kFolder), exact);
        EXPECT_EQ(mcs_free_room(), 0u);
        char name[9] = {};
        ASSERT_EQ(mcs_current_name(name), MCS_OK);
        EXPECT_STREQ(name, "REPL");
        EXPECT_EQ(mcs_check(nullptr), 0);
    }
}

// By kind, an item of the name of another kind is left alone, as the delete of the kind would
// leave it; in a folder any item of the name is replaced.
TEST_F(ItemReplace, AnItemOfAnotherKindIsNotReplacedByKind) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "SAME", 16, nullptr), MCS_OK);
    const Bytes list(16, 7);
    EXPECT_EQ(mcs_replace_by_kind(MCS_KIND_LIST, "SAME", 16, list.data()), MCS_ERR_KIND_EXISTS);
    EXPECT_EQ(item_bytes("SAME"), Bytes(16, 0));
    EXPECT_EQ(mcs_replace_in_folder("main", "SAME", 16, list.data()), MCS_OK);
    EXPECT_EQ(item_bytes("SAME"), list);
}

// The new bytes may be those of another item: they are taken along before the old item goes
// and the items behind it move.
TEST_F(ItemReplace, TheNewBytesMayLieInMainMemory) {
    const Bytes b = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    ASSERT_EQ(mcs_create_in_folder(kFolder, "A", 40, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder(kFolder, "B", 12, b.data()), MCS_OK);
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_in_folder(kFolder, "B", size, data), MCS_OK);
    ASSERT_EQ(mcs_replace_in_folder(kFolder, "A", 12, mcs_at(data)), MCS_OK);
    EXPECT_EQ(item_bytes("A", kFolder), b);
    EXPECT_EQ(item_bytes("B", kFolder), b);
}

// Lists made anew together: a list named twice is made once, with its last count; a count of 0
// makes a list of no elements, ITEM_LIST_GONE none; the old lists' companions go.
TEST_F(ItemReplace, ListsMadeAnewTogether) {
    char names[5][ITEM_NAME_ROOM] = {};
    for (const int number : {1, 2, 4}) {
        ASSERT_EQ(item_list_create(0, number, 5), ITEM_LIST_OK);
        item_list_name(0, number, names[number]);
    }
    ASSERT_EQ(item_list_attr_create(names[4], 5), ITEM_LIST_OK);
    char companion[ITEM_NAME_ROOM] = {};
    ASSERT_EQ(item_attr_name(companion, names[4]), ITEM_LIST_OK);
    const int numbers[] = {4, 1, 4, 2};
    const uint16_t counts[] = {2, 0, 3, ITEM_LIST_GONE};
    ASSERT_EQ(item_lists_recreate(0, numbers, counts, 4), ITEM_LIST_OK);
    EXPECT_EQ(item_list_length(0, 4), 3);
    EXPECT_FALSE(item_exists(companion));
    EXPECT_EQ(item_bytes(names[1]).size(), 16u);  // no elements: the header alone
    EXPECT_FALSE(item_exists(names[2]));
}

struct FullStore {
    const char* name;
    std::function<void()> make_old;
    std::function<uint8_t()> store;  // the store of a larger item
    uint8_t refused;                 // its answer on the full main memory
    std::function<std::string()> old_text;
    std::string old_expected;
};

std::string str1() {
    uint32_t length = 0;
    const uint8_t* text = item_str_text(1, length);
    return text == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(text), length);
}

std::string fmem1() {
    const uint8_t* text = item_fmem_text(1);
    return text == nullptr ? "<none>" : reinterpret_cast<const char*>(text);
}

std::string clip_text() {
    uint8_t form = 0;
    uint32_t length = 0;
    const uint8_t* text = item_clip_data(&form, &length);
    return text == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(text), length);
}

// The elements of List 3 of File 2 and the length of its List 1, as text.
std::string file2_lists() {
    std::string out = std::to_string(item_list_length(2, 3)) + " in List 3, ";
    return out + std::to_string(item_list_length(2, 1)) + " in List 1";
}

// Each old item takes 24 bytes with its entry (48 for the list); the new one takes more than
// that and the 4 (8) bytes left free together.
TEST_F(ItemReplace, AStoreThatDoesNotFitKeepsTheOldItem) {
    const int numbers[] = {1, 2, 3};
    const uint16_t three_in_list_1[] = {3, ITEM_LIST_GONE, ITEM_LIST_GONE};
    const FullStore cases[] = {
        {"string", [] { ASSERT_EQ(item_str_write(u8("AB"), 1), MCS_OK); },
         [] { return item_str_write(u8("ABCDEFGHIJ"), 1); }, MCS_ERR_NO_ROOM_CREATE, str1, "AB"},
        {"function memory", [] { ASSERT_EQ(item_fmem_write(u8("X+1"), 1), MCS_OK); },
         [] { return item_fmem_write(u8("X+1+2+3+4+5"), 1); }, MCS_ERR_NO_ROOM_CREATE, fmem1,
         "X+1"},
        {"clipboard", [] { ASSERT_EQ(item_clip_store(u8("AB"), 2, 0), MCS_OK); },
         [] { return item_clip_store(u8("ABCDEFGHIJ"), 10, 0); }, MCS_ERR_NO_ROOM_CREATE, clip_text,
         "AB"},
        {"lists of a list file", [] { ASSERT_EQ(item_list_create(2, 3, 1), ITEM_LIST_OK); },
         [&] { return item_lists_recreate(2, numbers, three_in_list_1, 3); },
         ITEM_LIST_NO_ROOM_COPY, file2_lists, "1 in List 3, 0 in List 1"},
    };
    for (const FullStore& c : cases) {
        SCOPED_TRACE(c.name);
        mcs_reset();
        c.make_old();
        leave_free_room(c.refused == ITEM_LIST_NO_ROOM_COPY ? 8 : 4);
        EXPECT_EQ(c.store(), c.refused);
        EXPECT_EQ(c.old_text(), c.old_expected);
        // With room again the same store replaces the old item.
        ASSERT_EQ(mcs_delete_in_folder(kFolder, "FILLER"), MCS_OK);
        EXPECT_EQ(c.store(), 0);
        EXPECT_NE(c.old_text(), c.old_expected);
        EXPECT_EQ(mcs_check(nullptr), 0);
    }
}

}  // namespace
