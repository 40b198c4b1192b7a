// List items and their attribute companions: byte images after the operations the list editor,
// the evaluator and statistics make, the room tests that refuse a change without making it, and
// the companion kept in step with its list.
#include "storage/list_items.h"

#include <gtest/gtest.h>

#include "storage/list_attrs.h"
#include "storage/storage_hooks.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

class ListItemsTest : public ItemFixture {
  protected:
    // The base fixture resets the system state, so the list file can only be chosen after it.
    void SetUp() override {
        ItemFixture::SetUp();
        system_state.list_file = 1;
    }

    // List n of file 1 holding the values 1 .. count.
    static void make_list(int number, uint16_t count) {
        ASSERT_EQ(item_list_create(1, number, count), ITEM_LIST_OK);
        // The value equals the index up to 10; element 11 would hold 0. The tests here make lists
        // of at most four this way.
        for (uint16_t i = 1; i <= count; ++i) {
            ASSERT_EQ(item_list_write_element(1, number, i, real(i % 11)), ITEM_LIST_OK);
        }
    }
};

}  // namespace

// Follows a list of three through both changes of form. The real parts lie at 16, 28 and 40, and
// the imaginary parts, while there are any, at 52, 64 and 76.
TEST_F(ListItemsTest, ComplexElementMakesTheListComplexAndARealOneMakesItRealAgain) {
    make_list(1, 3);
    ASSERT_EQ(item_exists("1LIST1"), true);
    EXPECT_EQ(item_bytes("1LIST1").size(), 16u + 36u);

    ASSERT_EQ(item_list_write_element(1, 1, 2, complex(2, 3)), ITEM_LIST_OK);
    Bytes b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 72u);
    EXPECT_EQ(u16_at(b, 8), 3);
    EXPECT_EQ(at(b, 16), bytes_of(number(1)));
    Bytes two = bytes_of(number(2));
    // The complex mark sits in the real part, so the stored bytes differ from the plain number 2
    // in that one bit.
    two[0] |= 0x80;
    EXPECT_EQ(at(b, 28), two);
    EXPECT_EQ(at(b, 40), bytes_of(number(3)));
    // The real neighbours get zero imaginary parts, since the block covers each element.
    EXPECT_EQ(at(b, 52), zero12());
    EXPECT_EQ(at(b, 64), bytes_of(number(3)));
    EXPECT_EQ(at(b, 76), zero12());
    EXPECT_EQ(item_list_is_real(1, 1), 0);

    // Element 2 was the only complex one, so the imaginary block goes and the size falls from 88
    // back to 52.
    ASSERT_EQ(item_list_write_element(1, 1, 2, real(5)), ITEM_LIST_OK);
    b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 36u);
    EXPECT_EQ(at(b, 28), bytes_of(number(5)));
    EXPECT_EQ(item_list_is_real(1, 1), 1);
}

TEST_F(ListItemsTest, ElementsPastTheEndAppend) {
    make_list(1, 3);
    // Index 5 on a list of three leaves no gap: the value becomes element 4, at offset 16 + 36.
    ASSERT_EQ(item_list_write_element(1, 1, 5, real(9)), ITEM_LIST_OK);
    EXPECT_EQ(item_list_length(1, 1), 4);
    EXPECT_EQ(at(item_bytes("1LIST1"), 16 + 36), bytes_of(number(9)));
    // Appending a complex value to a real list: the imaginary block follows the new real part.
    ASSERT_EQ(item_list_write_element(1, 1, 0, complex(1, 2)), ITEM_LIST_OK);
    const Bytes b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 24u * 5);
    // Five real parts end at 76, and the fifth imaginary part lies 48 bytes further on, at 124.
    EXPECT_EQ(at(b, 16 + 12 * 5 + 12 * 4), bytes_of(number(2)));
    EXPECT_EQ(at(b, 16 + 12 * 5), zero12());
}

// Element writes keep what they found of a list while nothing in main memory moves; each change
// below moves or ends the list between two writes, and the second write must reach the list as
// it stands then and no other item's bytes.
TEST_F(ListItemsTest, AnElementWriteAfterTheListMovedOrWentReachesTheListAsItIsNow) {
    // Where the item's bytes now begin, to tell whether a change has moved them.
    const auto data_of = [](const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        EXPECT_EQ(mcs_data_by_kind(MCS_KIND_LIST, name, size, data), MCS_OK) << name;
        return data;
    };
    const struct {
        const char* change;
        // A plain function pointer, so the lambdas capture nothing and each builds the values it
        // needs.
        void (*run)();
        bool moves;  // the list's bytes lie elsewhere afterwards
    } cases[] = {
        // "0LIST0" sorts before "1LIST1": its bytes go in front of List 1's.
        {"a list made in front", [] { ASSERT_EQ(item_list_create(0, 0, 40), ITEM_LIST_OK); }, true},
        {"a list in front grows",
         [] {
             ASSERT_EQ(item_list_create(0, 0, 2), ITEM_LIST_OK);
             uint16_t count = 0;
             // This write comes after List 0 was made and before it grows, so the growth itself is
             // what moves List 1 away from where it was last written.
             ASSERT_EQ(item_list_write_element_upto(1, 1, 2, real(5), count), ITEM_LIST_OK);
             const CalcValue seven = real(7);
             for (int i = 0; i < 30; ++i) {
                 // Position 0 appends. Thirty elements add 360 bytes in front of List 1.
                 ASSERT_EQ(item_list_write_value(&seven, 0, 0, 0), ITEM_LIST_OK);
             }
         },
         true},
        {"the list resized", [] { ASSERT_EQ(item_list_ensure(6, 1, 1), ITEM_LIST_OK); }, false},
    };
    for (const auto& c : cases) {
        // The cases share one test body, so memory is reset by hand before each.
        SetUp();
        make_list(1, 3);
        uint16_t count = 0;
        // The first write gives the list code something to keep, which the change then has to make
        // void.
        ASSERT_EQ(item_list_write_element_upto(1, 1, 2, real(5), count), ITEM_LIST_OK) << c.change;
        const uint32_t before = data_of("1LIST1");
        c.run();
        // Taken after the change and before the second write, so that only bytes altered by that
        // write can differ.
        const Bytes front_after = item_exists("0LIST0") ? item_bytes("0LIST0") : Bytes{};
        // The resized list may stay where it is, so a new place is asked for only where the case
        // promises one.
        if (c.moves) {
            EXPECT_NE(data_of("1LIST1"), before) << c.change;
        }
        // Index 3 lies within the list in each case, so the write must report the length
        // unchanged: 3 in the first two and 6 after the resize.
        const uint16_t length = item_list_length(1, 1);
        ASSERT_EQ(item_list_write_element_upto(1, 1, 3, real(9), count), ITEM_LIST_OK) << c.change;
        EXPECT_EQ(count, length) << c.change;
        const Bytes b = item_bytes("1LIST1");
        EXPECT_EQ(at(b, 16 + 24), bytes_of(number(9))) << c.change;
        // The list in front keeps every byte it had after the change.
        if (item_exists("0LIST0")) {
            EXPECT_EQ(item_bytes("0LIST0"), front_after) << c.change;
        }
    }
    // A list deleted after a write: the next write finds nothing and writes nothing.
    SetUp();
    make_list(1, 3);
    // List 2 sorts behind List 1, so it is the neighbour that a write to the old place could hit.
    make_list(2, 3);
    uint16_t count = 0;
    ASSERT_EQ(item_list_write_element_upto(1, 1, 2, real(5), count), ITEM_LIST_OK);
    const Bytes two = item_bytes("1LIST2");
    ASSERT_EQ(item_list_delete(1, 1), ITEM_LIST_OK);
    EXPECT_EQ(item_list_write_element_upto(1, 1, 2, real(9), count), MCS_NOT_FOUND);
    // The count is set to 0 on failure and does not keep the 3 of the write before.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(item_list_write_element(1, 1, 2, real(9)), MCS_NOT_FOUND);
    EXPECT_EQ(item_bytes("1LIST2"), two);
    EXPECT_FALSE(item_exists("1LIST1"));
}

// 999 elements is the limit. Appending and inserting are both refused there, while overwriting
// element 999 still works because the list does not grow.
TEST_F(ListItemsTest, AFullListRefusesToGrow) {
    ASSERT_EQ(item_list_create_filled(real(1), 1, 1, 999), ITEM_LIST_OK);
    EXPECT_EQ(item_bytes("1LIST1").size(), 16u + 12u * 999);
    EXPECT_EQ(item_list_write_element(1, 1, 0, real(2)), ITEM_LIST_FULL);
    EXPECT_EQ(item_list_write_value(nullptr, 1, 1, 1), ITEM_LIST_FULL);
    EXPECT_EQ(item_list_length(1, 1), 999);
    EXPECT_EQ(item_list_write_element(1, 1, 999, real(2)), ITEM_LIST_OK);
}

TEST_F(ListItemsTest, InsertingMovesLaterElementsUp) {
    make_list(1, 3);
    // A null value inserts a zero element.
    ASSERT_EQ(item_list_write_value(nullptr, 1, 1, 2), ITEM_LIST_OK);
    Bytes b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 48u);
    EXPECT_EQ(at(b, 16), bytes_of(number(1)));
    EXPECT_EQ(at(b, 28), zero12());
    EXPECT_EQ(at(b, 40), bytes_of(number(2)));
    EXPECT_EQ(at(b, 52), bytes_of(number(3)));

    const CalcValue c = complex(4, 7);
    // A complex value goes into a real list of four, so one call both shifts the elements and adds
    // the imaginary block. With five real parts that block starts at 16 + 60.
    ASSERT_EQ(item_list_write_value(&c, 1, 1, 1), ITEM_LIST_OK);
    b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 24u * 5);
    EXPECT_EQ(at(b, 16 + 60), bytes_of(number(7)));  // imaginary part of element 1
    EXPECT_EQ(at(b, 28), bytes_of(number(1)));

    // An absent list is created with the value alone.
    const CalcValue three = real(3);
    // The position 7 does not matter for an absent list, which ends up with one element.
    ASSERT_EQ(item_list_write_value(&three, 1, 2, 7), ITEM_LIST_OK);
    EXPECT_EQ(item_list_length(1, 2), 1);
}

TEST_F(ListItemsTest, ReadsGiveValuesAdjustedAsRead) {
    make_list(1, 2);
    ASSERT_EQ(item_list_write_element(1, 1, 2, complex(2, 6)), ITEM_LIST_OK);
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, 1, 1, 2), ITEM_LIST_OK);
    EXPECT_EQ(std::memcmp(v.bytes, complex(2, 6).bytes, 24), 0);
    // Element 1 is real in a complex list, so its imaginary half must be read back as zero.
    ASSERT_EQ(item_list_read_pair(v, 1, 1, 1), ITEM_LIST_OK);
    EXPECT_EQ(std::memcmp(v.bytes + 12, zero12().data(), 12), 0);
    // Reading is stricter than writing: an index of 0 or past the end is an error here, not an
    // append.
    EXPECT_EQ(item_list_read_pair(v, 1, 1, 3), ITEM_LIST_BAD_ELEMENT);
    EXPECT_EQ(item_list_read_pair(v, 1, 1, 0), ITEM_LIST_BAD_ELEMENT);
    EXPECT_EQ(item_list_read_pair(v, 1, 9, 1), MCS_NOT_FOUND);

    // Static, so that the lambda can count without a capture.
    static int adjusted = 0;
    item_set_element_read_adjust([](CalcValue&) { ++adjusted; });
    CalcValue range[4] = {};
    // There is room for four values but the list holds two. The result is the number read, and the
    // hook runs once for each.
    EXPECT_EQ(item_list_read_range(range, 4, 1, 1, 1), 2);
    EXPECT_EQ(adjusted, 2);
    // A start past the end gives -1 instead of a count of 0.
    EXPECT_EQ(item_list_read_range(range, 4, 1, 1, 3), -1);
    // Taken out again so that reads in later tests do not run this counter.
    item_set_element_read_adjust(nullptr);
}

TEST_F(ListItemsTest, RemovingElements) {
    make_list(1, 3);
    // Element 3 becomes the only complex one. It is followed through the first removal and is
    // itself taken by the second.
    ASSERT_EQ(item_list_write_element(1, 1, 3, complex(3, 1)), ITEM_LIST_OK);
    ASSERT_EQ(item_list_remove_element(1, 1, 1), ITEM_LIST_OK);
    Bytes b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 48u);  // still complex: element 2 (was 3) is complex
    EXPECT_EQ(at(b, 16), bytes_of(number(2)));
    // Two real parts end at 40, so the imaginary part of element 2 is at 52.
    EXPECT_EQ(at(b, 16 + 36), bytes_of(number(1)));
    ASSERT_EQ(item_list_remove_element(1, 1, 0), ITEM_LIST_OK);  // the last: the only complex one
    b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 12u);
    EXPECT_EQ(item_list_attr_create("1LIST1", 1), ITEM_LIST_OK);
    ASSERT_EQ(item_dclist_attr_create(5, 3), ITEM_LIST_OK);
    // Taking the only element deletes the list, and with it both its companion and the DCLIST
    // item, although the number 5 of the latter is not the list's.
    ASSERT_EQ(item_list_remove_element(1, 1, 1), ITEM_LIST_OK);
    EXPECT_FALSE(item_exists("1LIST1"));
    EXPECT_FALSE(item_exists("C1LIST1"));
    EXPECT_FALSE(item_exists("DCLIST5"));
}

TEST_F(ListItemsTest, ARefusedWriteChangesNothing) {
    make_list(1, 4);
    const Bytes before = item_bytes("1LIST1");
    leave_free_room(40);  // not the 48 that a complex block of four needs
    EXPECT_EQ(item_list_write_element(1, 1, 2, complex(1, 1)), ITEM_LIST_NO_MEMORY);
    EXPECT_EQ(item_bytes("1LIST1"), before);
    const CalcValue c = complex(1, 1);
    // Inserting needs even more: five complex elements take 120 bytes against the 48 in use, so 72
    // are missing and only 40 are free.
    EXPECT_EQ(item_list_write_value(&c, 1, 1, 1), ITEM_LIST_NO_MEMORY);
    EXPECT_EQ(item_bytes("1LIST1"), before);
    // A remake may count the room of the list it replaces. The new one needs 16 + 60 + 20 = 96
    // bytes, and 40 free plus the old 84 make 124.
    EXPECT_EQ(item_list_create_filled(real(1), 1, 1, 5), ITEM_LIST_OK);  // the old one frees 84
    // A hundred elements need over 1200 bytes, so the remake is refused and the five elements
    // stay.
    EXPECT_EQ(item_list_create_filled(real(1), 1, 1, 100), ITEM_LIST_NO_ROOM_REMAKE);
    EXPECT_EQ(item_list_length(1, 1), 5);
    EXPECT_EQ(item_list_ensure(100, 1, 1), ITEM_LIST_NO_ROOM_COPY);
}

TEST_F(ListItemsTest, CreateFilledEnsureAndCopy) {
    EXPECT_EQ(item_list_create(1, 1, 2), ITEM_LIST_OK);
    EXPECT_EQ(item_list_create(1, 1, 2), ITEM_LIST_EXISTS);
    ASSERT_EQ(item_list_create_filled(complex(1, 2), 1, 2, 3), ITEM_LIST_OK);
    Bytes b = item_bytes("1LIST2");
    ASSERT_EQ(b.size(), 16u + 72u);
    EXPECT_EQ(at(b, 16 + 24), at(b, 16));
    // The imaginary block starts at 16 + 36, and its third entry is 24 further on. Each copy
    // carries the full complex value.
    EXPECT_EQ(at(b, 16 + 36 + 24), bytes_of(number(2)));

    ASSERT_EQ(item_list_attr_create("1LIST2", 3), ITEM_LIST_OK);
    // The copy takes the companion along with the list's bytes.
    ASSERT_EQ(item_list_copy(1, 2, 5, 1), ITEM_LIST_OK);
    EXPECT_EQ(item_bytes("1LIST5"), b);
    EXPECT_TRUE(item_exists("C1LIST5"));
    ASSERT_EQ(item_list_copy(1, 9, 5, 0), ITEM_LIST_OK);  // an absent source deletes
    EXPECT_FALSE(item_exists("1LIST5"));
    EXPECT_FALSE(item_exists("C1LIST5"));

    // The earlier contents are not kept: what is left is four real zeros without a companion,
    // though the list was complex before.
    ASSERT_EQ(item_list_ensure(4, 1, 2), ITEM_LIST_OK);
    Bytes zero_list(16 + 48, 0);
    // The low byte of the count at offset 8.
    zero_list[8] = 4;
    EXPECT_EQ(item_bytes("1LIST2"), zero_list);
    EXPECT_FALSE(item_exists("C1LIST2"));
}

TEST_F(ListItemsTest, SubNames) {
    make_list(1, 2);
    // Seven letters leave one byte of the eight-byte field, and the two-byte character does not
    // fit in it. It is dropped whole, so the eighth byte reads back as zero.
    const uint8_t name[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0x7F, 0x50, 0};  // ends mid-char
    ASSERT_EQ(item_list_subname_set(1, 1, name), ITEM_LIST_OK);
    uint8_t out[8];
    EXPECT_EQ(item_list_subname_get(out, 1, 1), 2);
    EXPECT_EQ(std::memcmp(out, "ABCDEFG\0", 8), 0);
    // This call only says whether a list has the name, and the next one gives its number. Both are
    // 1 here; List 5 below tells them apart.
    EXPECT_EQ(item_list_find_by_subname(out), 1);
    EXPECT_EQ(item_list_number_by_subname(out), 1);
    // Naming an absent list creates it with one element.
    ASSERT_EQ(item_list_subname_set(1, 3, reinterpret_cast<const uint8_t*>("X")), ITEM_LIST_OK);
    EXPECT_EQ(item_list_length(1, 3), 1);
    ASSERT_EQ(item_list_clear_header(1), MCS_OK);
    EXPECT_EQ(item_list_find_by_subname(out), 0);
    // A list of no elements is found by its sub-name like any other.
    ASSERT_EQ(item_list_create(1, 5, 0), ITEM_LIST_OK);
    ASSERT_EQ(item_list_subname_set(1, 5, reinterpret_cast<const uint8_t*>("NONE")), ITEM_LIST_OK);
    // Naming an existing empty list does not add an element, unlike naming an absent one.
    EXPECT_EQ(item_list_length(1, 5), 0);
    const uint8_t none[8] = {'N', 'O', 'N', 'E', 0, 0, 0, 0};
    EXPECT_EQ(item_list_find_by_subname(none), 1);
    EXPECT_EQ(item_list_number_by_subname(none), 5);
}

// The block has room for four elements but the value counts two, so the list must follow the count
// and not the block's size.
TEST_F(ListItemsTest, StoredFromABlockKeepingTheSubName) {
    make_list(1, 1);
    ASSERT_EQ(item_list_subname_set(1, 1, reinterpret_cast<const uint8_t*>("KEEP")), ITEM_LIST_OK);
    const McsHandle block = mcs_block_alloc(48);
    ASSERT_NE(block, MCS_HANDLE_NONE);
    std::memset(mcs_handle_data(block), 0, 48);
    std::memcpy(mcs_handle_data(block), number(7).bytes, 12);
    CalcValue list{};
    list.bytes[0] = 0x20;
    // The value holds its element count at byte 2 and the handle of its block at byte 8.
    const uint16_t count = 2;
    std::memcpy(list.bytes + 2, &count, 2);
    std::memcpy(list.bytes + 8, &block, 4);
    ASSERT_EQ(item_list_from_block(list, 1, 1), ITEM_LIST_OK);  // a block larger than the list
    const Bytes b = item_bytes("1LIST1");
    ASSERT_EQ(b.size(), 16u + 24u);
    EXPECT_EQ(std::memcmp(b.data(), "KEEP", 4), 0);
    EXPECT_EQ(u16_at(b, 8), 2);
    EXPECT_EQ(at(b, 16), bytes_of(number(7)));
    // The call has taken the block over and released it, so the caller must not use the handle
    // after success.
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(ListItemsTest, DeleteCheckedShowsTheMemoryErrorForTheAnswerList) {
    // Static, because the hook is a plain function and cannot capture a local.
    static int32_t shown = 0;
    const StorageUiHooks hooks{[](int32_t code) {
                                   shown = code;
                                   return 0;
                               },
                               nullptr};
    storage_set_ui_hooks(&hooks);
    make_list(1, 1);
    // Number 0 is refused with the memory error, and code 4 goes to the hook. List 1 is then
    // deleted as usual.
    EXPECT_EQ(item_list_delete_checked(0), ITEM_LIST_NO_MEMORY);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(item_list_delete_checked(1), MCS_OK);
    EXPECT_FALSE(item_exists("1LIST1"));
    // The hooks are a local of this test, so they are taken out before it ends.
    storage_set_ui_hooks(nullptr);
}

TEST_F(ListItemsTest, MemorySizeCountsTheCompanion) {
    make_list(2, 3);
    // 16 bytes of header and three elements of 12 make 52, and each item counts 20 more.
    EXPECT_EQ(item_list_memory_size(2), 52u + 20u);
    ASSERT_EQ(item_list_attr_create("1LIST2", 3), ITEM_LIST_OK);
    // Three nibbles take 2 bytes and the header 4; the 6 are rounded up to 8.
    EXPECT_EQ(item_list_attr_size(2), 8u);
    EXPECT_EQ(item_list_memory_size(2), 52u + 20u + 8u + 20u);
    EXPECT_EQ(item_list_memory_size(3), 0u);
}

// ---- Companions ---------------------------------------------------------------------------------

TEST_F(ListItemsTest, CompanionNamesAndNibbles) {
    system_state.list_file = 2;
    char name[ITEM_NAME_ROOM];
    // File 0 stands for the current list file, here 2.
    item_list_name(0, 1, name);
    EXPECT_STREQ(name, "2LIST1");
    char attr[ITEM_NAME_ROOM];
    EXPECT_EQ(item_attr_name(attr, name), ITEM_LIST_OK);
    EXPECT_STREQ(attr, "C2LIST1");
    EXPECT_EQ(item_attr_name(attr, "SSHEET01"), ITEM_LIST_BAD_ELEMENT);
    EXPECT_EQ(item_attr_name(attr, ""), ITEM_LIST_MISSING);
    EXPECT_EQ(item_list_attr_drop(253, 1), ITEM_LIST_BAD_ELEMENT);

    // No list is made in this test: a companion can be created from the name alone.
    ASSERT_EQ(item_list_attr_create("2LIST1", 5), ITEM_LIST_OK);
    EXPECT_EQ(item_list_attr_create("2LIST1", 5), ITEM_LIST_EXISTS);
    EXPECT_EQ(item_bytes("C2LIST1").size(), 8u);  // 3 bytes of nibbles + 4, rounded up
    ASSERT_EQ(item_list_attr_set("2LIST1", 1, 0xA), ITEM_LIST_OK);
    ASSERT_EQ(item_list_attr_set("2LIST1", 2, 0x3), ITEM_LIST_OK);
    // The nibbles start at byte 4, and the odd element takes the high half, so A and 3 share one
    // byte.
    EXPECT_EQ(item_bytes("C2LIST1")[4], 0xA3);
    EXPECT_EQ(item_list_attr_set("2LIST1", 6, 1), ITEM_LIST_BAD_ELEMENT);
    uint8_t a = 0;
    EXPECT_EQ(item_list_attr_get("2LIST1", 2, a), ITEM_LIST_OK);
    EXPECT_EQ(a, 3);
    ASSERT_EQ(item_list_attr_fill(1, 7), ITEM_LIST_OK);
    // The fifth attribute is alone in byte 6, and the low half, which belongs to no element, stays
    // zero.
    EXPECT_EQ(item_bytes("C2LIST1")[6], 0x70);
    ASSERT_EQ(item_list_attr_reset(1, 9), ITEM_LIST_OK);
    EXPECT_EQ(item_bytes("C2LIST1")[0], 9);
    EXPECT_EQ(item_list_attr_reset(2, 9), ITEM_LIST_ATTR_UNREACHABLE);
    int found = 0;
    EXPECT_EQ(item_list_attr_find(found, "2LIST1"), ITEM_LIST_OK);
    EXPECT_EQ(found, 1);
    // A missing companion is not an error for this call: it answers OK and reports 0 through the
    // reference.
    EXPECT_EQ(item_list_attr_find(found, "2LIST2"), ITEM_LIST_OK);
    EXPECT_EQ(found, 0);
}

TEST_F(ListItemsTest, CompanionFollowsInsertsAppendsAndRemovals) {
    make_list(1, 3);
    ASSERT_EQ(item_list_attr_create("1LIST1", 3), ITEM_LIST_OK);
    // Attributes equal to their index show where each one has gone.
    for (uint8_t k = 1; k <= 3; ++k) ASSERT_EQ(item_list_attr_set("1LIST1", k, k), ITEM_LIST_OK);
    // Insert before element 2: attributes 1, (1), 2, 3.
    ASSERT_EQ(item_list_write_value(nullptr, 1, 1, 2), ITEM_LIST_OK);
    Bytes c = item_bytes("C1LIST1");
    EXPECT_EQ(u16_at(c, 2), 4);
    // The inserted element takes the attribute of the one before it, so the nibbles read 1, 1, 2,
    // 3.
    EXPECT_EQ(c[4], 0x11);
    EXPECT_EQ(c[5], 0x23);
    // Appending two: the companion grows to 4 bytes of nibbles, the new ones zero.
    ASSERT_EQ(item_list_write_element(1, 1, 0, real(1)), ITEM_LIST_OK);
    ASSERT_EQ(item_list_write_element(1, 1, 0, real(1)), ITEM_LIST_OK);
    c = item_bytes("C1LIST1");
    // Six nibbles fill 3 bytes, which with the 4 of the header make 7, rounded up to 8.
    EXPECT_EQ(c.size(), 8u);
    EXPECT_EQ(u16_at(c, 2), 6);
    EXPECT_EQ(c[6], 0x00);
    ASSERT_EQ(item_list_write_element(1, 1, 0, real(1)), ITEM_LIST_OK);
    c = item_bytes("C1LIST1");
    EXPECT_EQ(c.size(), 8u);
    EXPECT_EQ(u16_at(c, 2), 7);
    ASSERT_EQ(item_list_write_element(1, 1, 0, real(1)), ITEM_LIST_OK);
    EXPECT_EQ(item_bytes("C1LIST1").size(), 8u);  // eight covered in four bytes
    ASSERT_EQ(item_list_write_element(1, 1, 0, real(1)), ITEM_LIST_OK);
    // Nine nibbles need a fifth byte, and 4 + 5 = 9 is rounded up to 12.
    EXPECT_EQ(item_bytes("C1LIST1").size(), 12u);
    // Removing element 1: 1, 2, 3, 0, 0, 0, 0, 0; the last four bytes are given back.
    ASSERT_EQ(item_list_remove_element(1, 1, 1), ITEM_LIST_OK);
    c = item_bytes("C1LIST1");
    EXPECT_EQ(u16_at(c, 2), 8);
    EXPECT_EQ(c[4], 0x12);
    EXPECT_EQ(c[5], 0x30);
    EXPECT_EQ(c.size(), 8u);
}

TEST_F(ListItemsTest, CompanionCopiesAndDclists) {
    ASSERT_EQ(item_list_attr_create("1LIST1", 2), ITEM_LIST_OK);
    ASSERT_EQ(item_list_attr_set("1LIST1", 2, 5), ITEM_LIST_OK);
    ASSERT_EQ(item_list_copy_attrs(1, 1, 1, 4), ITEM_LIST_OK);
    EXPECT_EQ(item_bytes("C1LIST4"), item_bytes("C1LIST1"));
    // List 2 has no companion, so copying its attributes deletes the one List 4 had just received.
    ASSERT_EQ(item_list_copy_attrs(1, 2, 1, 4), ITEM_LIST_OK);
    EXPECT_FALSE(item_exists("C1LIST4"));
    EXPECT_EQ(item_list_copy_attrs(1, 1, 253, 1), ITEM_LIST_BAD_ELEMENT);

    ASSERT_EQ(item_dclist_attr_create(77, 3), ITEM_LIST_OK);
    ASSERT_EQ(item_dclist_attr_set(77, 3, 0xF), ITEM_LIST_OK);
    uint8_t a = 0;
    ASSERT_EQ(item_dclist_attr_get(77, 3, a), ITEM_LIST_OK);
    EXPECT_EQ(a, 0xF);
    // Element 3 is the high half of the second nibble byte, at offset 5.
    EXPECT_EQ(item_bytes("DCLIST77")[5], 0xF0);
    int found = 0;
    EXPECT_EQ(item_dclist_attr_find(found, 77), ITEM_LIST_OK);
    EXPECT_EQ(found, 1);
    item_dclist_delete_all();
    EXPECT_FALSE(item_exists("DCLIST77"));
}

// Works on a bare array without the fixture, since these helpers need nothing but the bytes and
// their size.
TEST(ListAttrBytes, ShiftAndLocateStayInsideTheBytes) {
    // Bytes 2 and 3 hold the covered count of 5, and the attributes 1 to 5 follow from byte 4, the
    // last one alone in its byte.
    uint8_t c[8] = {0, 0, 5, 0, 0x12, 0x34, 0x50, 0};
    uint32_t position = 0;
    bool high = false;
    uint8_t a = 0;
    // Element 3 lies at 4 + (3 - 1) / 2 = 5, in the high half.
    ASSERT_TRUE(item_attr_locate(c, sizeof c, 3, position, high, a));
    EXPECT_EQ(position, 5u);
    EXPECT_TRUE(high);
    EXPECT_EQ(a, 3);
    EXPECT_FALSE(item_attr_locate(c, sizeof c, 6, position, high, a));  // past the covered count
    // The count still covers element 3, but five bytes end at offset 4, so the size has to be
    // checked as well.
    EXPECT_FALSE(item_attr_locate(c, 5, 3, position, high, a));         // past the bytes
    // Moves up by one what follows element 2, whose own attribute is repeated: 1, 2, 3, 4, 5
    // becomes 1, 2, 2, 3, 4, 5.
    item_attr_shift(2, c, sizeof c, 1, 0);
    EXPECT_EQ(c[4], 0x12);
    EXPECT_EQ(c[5], 0x23);
    EXPECT_EQ(c[6], 0x45);
    // With 1 as the last argument the shift goes down: from element 3 on, each takes its
    // successor's attribute, which undoes the step above.
    item_attr_shift(3, c, sizeof c, 1, 1);
    EXPECT_EQ(c[4], 0x12);
    EXPECT_EQ(c[5], 0x34);
    EXPECT_TRUE(item_attr_put(c, sizeof c, 0xE, 5));
    // Only the high half is replaced; the 5 left in the low half by the shifts stays.
    EXPECT_EQ(c[6], 0xE5);
}
