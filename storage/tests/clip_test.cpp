// The clipboard item: storing replaces, the form byte, the stored text as it stands. The readers
// that convert are the evaluator's (eval/tests/clip_text_test.cpp).
#include "storage/clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/strip_room.h"

namespace {

const uint8_t* u8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// The stored text as item_clip_data hands it out, by its length.
std::string stored_text() {
    uint8_t form = 0;
    uint32_t length = 0;
    const uint8_t* text = item_clip_data(&form, &length);
    return text == nullptr ? std::string("<none>")
                           : std::string(reinterpret_cast<const char*>(text), length);
}

uint32_t stored_length() {
    uint8_t form = 0;
    uint32_t length = 0;
    return item_clip_data(&form, &length) != nullptr ? length : 0;
}

class Clip : public ::testing::Test {
  protected:
    void SetUp() override { mcs_reset(); }
    void TearDown() override { strip_room = StripRoom{}; }

    static uint32_t clip_size() {
        uint32_t size = 0;
        return mcs_find_by_kind(MCS_KIND_REV2, "CLIP", size) == MCS_OK ? size : 0;
    }
    static std::string stored_bytes() {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_data_by_kind(MCS_KIND_REV2, "CLIP", size, data) != MCS_OK) return "<none>";
        return std::string(reinterpret_cast<const char*>(mcs_at(data)), size);
    }
};

TEST_F(Clip, NothingStoredReadsAsNothing) {
    uint8_t form = 0;
    uint32_t length = 0;
    EXPECT_EQ(item_clip_data(&form, &length), nullptr);
    EXPECT_EQ(stored_length(), 0u);
}

TEST_F(Clip, StoringReplacesTheOldClipboard) {
    ASSERT_EQ(item_clip_store(u8("12+3"), 4, CLIP_FORM_LINEAR), MCS_OK);
    ASSERT_EQ(item_clip_store(u8("45"), 2, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(stored_text(), "45");
    EXPECT_EQ(stored_length(), 2u);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_REV2, "CLIP", size), MCS_OK);
    EXPECT_EQ(size, 4u) << "the form byte, the text and its 0";
}

TEST_F(Clip, TheFormByteIsHandedOutWithTheText) {
    ASSERT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_NATURAL), MCS_OK);
    uint8_t form = 0;
    uint32_t length = 0;
    ASSERT_NE(item_clip_data(&form, &length), nullptr);
    EXPECT_EQ(form, CLIP_FORM_NATURAL);
    EXPECT_EQ(stored_text(), "ab") << "stored as it was given";
    ASSERT_EQ(item_clip_store(u8("cd"), 2, CLIP_FORM_LINEAR), MCS_OK);
    ASSERT_NE(item_clip_data(&form, &length), nullptr);
    EXPECT_EQ(form, CLIP_FORM_LINEAR);
}

TEST_F(Clip, ATokenWithAZeroTrailByteIsKept) {
    const uint8_t xmin[] = {'1', 0x7F, 0x00, '2'};
    ASSERT_EQ(item_clip_store(xmin, 4, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(stored_length(), 4u);
    EXPECT_EQ(stored_text(), std::string(reinterpret_cast<const char*>(xmin), 4));
}

TEST_F(Clip, ItemSizeIsTheTextWithFormByteAndZeroRoundedUp) {
    ASSERT_EQ(item_clip_store(u8("12345"), 5, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(clip_size(), 8u) << "form byte, 5 bytes, zero, one spare byte";
    EXPECT_EQ(stored_bytes(), std::string("\x01"
                                          "12345\0\0",
                                          8));
}

// A clipboard of several lines: stored at its full length without text, then filled.
TEST_F(Clip, ReplaceAndAppendFillAStoredItem) {
    ASSERT_EQ(item_clip_store(nullptr, 9, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(stored_text(), "") << "no text written yet";
    ASSERT_EQ(item_clip_replace(u8("1+2")), MCS_OK);
    ASSERT_EQ(item_clip_append(u8("34")), MCS_OK);
    EXPECT_EQ(stored_text(), "1+2\r34");
    EXPECT_EQ(stored_length(), 6u);
    ASSERT_EQ(item_clip_append(u8("5")), MCS_OK) << "the last byte of room";
    EXPECT_EQ(stored_bytes(), std::string("\x01"
                                          "1+2\r34\r5\0\0\0",
                                          12));
    ASSERT_EQ(item_clip_replace(u8("7")), MCS_OK);
    EXPECT_EQ(stored_text(), "7");
    EXPECT_EQ(stored_bytes()[0], CLIP_FORM_LINEAR) << "the form byte stays";
}

TEST_F(Clip, ReplaceAndAppendRefuseWhatDoesNotFit) {
    EXPECT_EQ(item_clip_replace(u8("1")), MCS_NOT_FOUND) << "no clipboard";
    EXPECT_EQ(item_clip_append(u8("1")), MCS_NOT_FOUND);
    ASSERT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_LINEAR), MCS_OK);  // a 4-byte item
    const std::string before = stored_bytes();
    EXPECT_EQ(item_clip_append(u8("c")), MCS_ERR_WRITE_RANGE);
    EXPECT_EQ(item_clip_replace(u8("abcd")), MCS_ERR_WRITE_RANGE);
    EXPECT_EQ(stored_bytes(), before) << "a refused write changes nothing";
    EXPECT_EQ(clip_size(), 4u) << "and never grows the item";
}

TEST_F(Clip, HostedInANotebookStripTheFolderStaysBelowTheRecordedRoom) {
    ASSERT_EQ(item_clip_store(u8("12345678"), 8, CLIP_FORM_LINEAR), MCS_OK);  // 12 bytes
    const uint32_t extent = mcs_folder_extent("@REV2");
    ASSERT_GT(extent, 0u);
    // The room an application hosted in a notebook strip may use.
    strip_room = StripRoom{1, UINT32_MAX};

    struct Case {
        uint32_t room;
        uint32_t length;  // text bytes of the new clipboard
        uint8_t code;
    };
    // The folder after the change: its extent, less the old 12-byte item, plus the new item
    // rounded up to 4, the directory entry counted with the item both times.
    const Case cases[] = {
        {extent + 1, 10, MCS_OK},              // 12 bytes: the extent stays
        {extent, 10, MCS_ERR_NO_ROOM_CREATE},  // reaching the room is refused
        {extent + 5, 14, MCS_OK},              // 16 bytes: 4 more
        {extent + 4, 14, MCS_ERR_NO_ROOM_CREATE},
        {extent - 7, 2, MCS_OK},  // 4 bytes: 8 fewer
        {extent - 8, 2, MCS_ERR_NO_ROOM_CREATE},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(item_clip_store(u8("12345678"), 8, CLIP_FORM_LINEAR), MCS_OK) << c.room;
        strip_room.room = c.room;
        const std::string text(c.length, 'x');
        EXPECT_EQ(item_clip_store(u8(text.c_str()), c.length, CLIP_FORM_LINEAR), c.code)
            << "room " << c.room << ", " << c.length << " bytes";
        EXPECT_EQ(stored_text(), c.code == MCS_OK ? text : "12345678")
            << "a refused store keeps the old clipboard";
        strip_room.room = UINT32_MAX;
    }

    // No clipboard yet: the new item and its directory entry are added to the extent.
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_REV2, "CLIP"), MCS_OK);
    const uint32_t empty = mcs_folder_extent("@REV2");
    strip_room.room = empty + 4 + 20;
    EXPECT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_LINEAR), MCS_ERR_NO_ROOM_CREATE);
    strip_room.room = empty + 4 + 21;
    EXPECT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_LINEAR), MCS_OK);

    strip_room.hosted = 0;  // the strip has ended: no limit but main memory
    strip_room.room = 0;
    EXPECT_EQ(item_clip_store(u8("abc"), 3, CLIP_FORM_LINEAR), MCS_OK);
}

TEST_F(Clip, ATextLargerThanMainMemoryIsRefusedUnchanged) {
    ASSERT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(item_clip_store(nullptr, UINT32_MAX - 1, CLIP_FORM_LINEAR), MCS_ERR_NO_ROOM_CREATE);
    EXPECT_EQ(stored_text(), "ab");
}

}  // namespace
