// The text items of folder main: function memories and strings replaced whole, the
// background-picture link with its 16-bit path that a failed write keeps.
#include <gtest/gtest.h>

#include <string>

#include "storage/background_link.h"
#include "storage/fmem.h"
#include "storage/strings.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

using TextItemsTest = ItemFixture;

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

}  // namespace

TEST_F(TextItemsTest, FunctionMemoriesAreReplacedWhole) {
    ASSERT_EQ(item_fmem_write(text("X+1"), 3), MCS_OK);
    ASSERT_EQ(item_fmem_write(text("2X"), 3), MCS_OK);
    EXPECT_EQ(item_bytes("FMEM\x03"), Bytes({'2', 'X', 0, 0}));
    EXPECT_EQ(item_fmem_length(3), 2u);
    ASSERT_EQ(item_fmem_write(text(""), 4), MCS_OK);
    EXPECT_EQ(item_bytes("FMEM\x04"), Bytes(4, 0));  // an empty text: one zero byte, padded
    EXPECT_EQ(item_fmem_text(4), nullptr);
    EXPECT_EQ(item_fmem_write(text("1"), 21), MCS_NOT_FOUND);
}

TEST_F(TextItemsTest, StringNamesAndReplacement) {
    ASSERT_EQ(item_str_write(text("AB"), 20), MCS_OK);
    ASSERT_EQ(item_str_write(text("C"), 7), MCS_OK);
    EXPECT_TRUE(item_exists("STR20"));
    EXPECT_TRUE(item_exists("STR7"));
    ASSERT_EQ(item_str_write(text("X"), 2), MCS_OK);
    EXPECT_TRUE(item_exists("STR20"));  // writing Str 2 leaves Str 20 alone
    uint32_t length = 0;
    ASSERT_NE(item_str_text(20, length), nullptr);
    EXPECT_EQ(length, 2u);
    ASSERT_EQ(item_str_write(text("XYZ"), 20), MCS_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_str_text(20, length))), "XYZ");
    EXPECT_EQ(item_str_text(21, length), nullptr);
    EXPECT_EQ(item_str_text(5, length), nullptr);
}

// An empty string is a string of length 0, not a missing one; an empty function memory still
// offers nothing to recall.
TEST_F(TextItemsTest, AnEmptyStringReadsBackEmpty) {
    ASSERT_EQ(item_str_write(text(""), 3), MCS_OK);
    uint32_t length = 99;
    const uint8_t* stored = item_str_text(3, length);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(stored[0], 0);
    ASSERT_EQ(item_fmem_write(text(""), 3), MCS_OK);
    EXPECT_EQ(item_fmem_text(3), nullptr);
    EXPECT_EQ(item_fmem_length(3), 0u);
}

TEST_F(TextItemsTest, BackgroundLink) {
    uint16_t path[20] = {'\\', 'f', 'l', 's', '0', '\\', 'P', 'i', 'c', 't', 0xFFFF};
    ASSERT_EQ(item_background_write(path), MCS_OK);
    EXPECT_EQ(item_bytes("BACKGROU").size(), 24u);
    uint16_t out[ITEM_BACKGROUND_PATH_MAX + 1];
    EXPECT_EQ(item_background_read(out), 10u);
    EXPECT_EQ(out[9], 't');
    EXPECT_EQ(out[10], 0);

    // A write that finds no room keeps the old link.
    leave_free_room(40);
    uint16_t long_path[100];
    for (int i = 0; i < 99; ++i) long_path[i] = 'a';
    long_path[99] = 0;
    EXPECT_EQ(item_background_write(long_path), MCS_ERR_NO_ROOM_CREATE);
    EXPECT_EQ(item_background_read(out), 10u);

    uint16_t too_long[300];
    for (uint16_t& c : too_long) c = 'b';
    too_long[299] = 0;
    EXPECT_EQ(item_background_write(too_long), MCS_ERR_SIZE);
    EXPECT_EQ(item_background_read(out), 10u);
}

// A token whose second byte is 0 (Xmin, 0x7F00) does not end the text: the memory and the
// string keep what follows it, and their lengths count it.
TEST_F(TextItemsTest, ATokenWithAZeroTrailByteDoesNotEndTheText) {
    const uint8_t xmin_plus_1[] = {'2', 0x7F, 0x00, '+', '1', 0};
    const Bytes stored = {'2', 0x7F, 0x00, '+', '1', 0, 0, 0};  // padded to 4
    ASSERT_EQ(item_fmem_write(xmin_plus_1, 5), MCS_OK);
    EXPECT_EQ(item_bytes("FMEM\x05"), stored);
    EXPECT_EQ(item_fmem_length(5), 5u);
    ASSERT_EQ(item_str_write(xmin_plus_1, 5), MCS_OK);
    EXPECT_EQ(item_bytes("STR5"), stored);
    uint32_t length = 0;
    const uint8_t* text = item_str_text(5, length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Bytes(text, text + length), Bytes(xmin_plus_1, xmin_plus_1 + 5));
    // Xmin alone is a text of two bytes, not an empty one.
    const uint8_t xmin[] = {0x7F, 0x00, 0};
    ASSERT_EQ(item_fmem_write(xmin, 6), MCS_OK);
    EXPECT_EQ(item_fmem_length(6), 2u);
    EXPECT_NE(item_fmem_text(6), nullptr);
}
