// The clipboard item: storing replaces, the form byte, and the readers' conversions.
#include "storage/clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/mcs_items.h"

namespace {

const uint8_t* u8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

std::string text_of(const uint8_t* text) {
    return text == nullptr ? std::string("<none>")
                           : std::string(reinterpret_cast<const char*>(text));
}

// Converters that mark what they did, to see which reader converts.
void to_linear(uint8_t* out, const uint8_t* natural) {
    std::strcpy(reinterpret_cast<char*>(out), "L:");
    std::strcat(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(natural));
}
int to_natural(uint8_t* text, int, uint32_t) {
    const std::string t = "N:" + text_of(text);
    std::strcpy(reinterpret_cast<char*>(text), t.c_str());
    return 1;
}

class Clip : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_reset();
        item_clip_set_converters(nullptr);
    }
    void TearDown() override { item_clip_set_converters(nullptr); }
};

TEST_F(Clip, NothingStoredReadsAsNothing) {
    EXPECT_EQ(item_clip_text(), nullptr);
    EXPECT_EQ(item_clip_text_checked(), nullptr);
    EXPECT_EQ(item_clip_text_length(), 0u);
}

TEST_F(Clip, StoringReplacesTheOldClipboard) {
    ASSERT_EQ(item_clip_store(u8("12+3"), 4, CLIP_FORM_LINEAR), MCS_OK);
    ASSERT_EQ(item_clip_store(u8("45"), 2, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), "45");
    EXPECT_EQ(item_clip_text_length(), 2u);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_REV2, "CLIP", size), MCS_OK);
    EXPECT_EQ(size, 4u) << "the form byte, the text and its 0";
}

TEST_F(Clip, ReadersConvertByTheFormByte) {
    const ClipConverters converters = {to_linear, to_natural};
    item_clip_set_converters(&converters);
    ASSERT_EQ(item_clip_store(u8("ab"), 2, CLIP_FORM_NATURAL), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), "L:ab") << "natural text read as linear";
    EXPECT_EQ(item_clip_text_length(), 4u);
    EXPECT_EQ(text_of(item_clip_text_checked()), "ab") << "natural text stays for an editor";
    ASSERT_EQ(item_clip_store(u8("cd"), 2, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), "cd");
    EXPECT_EQ(text_of(item_clip_text_checked()), "N:cd");
}

TEST_F(Clip, ATokenWithAZeroTrailByteIsKept) {
    const uint8_t xmin[] = {'1', 0x7F, 0x00, '2'};
    ASSERT_EQ(item_clip_store(xmin, 4, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(item_clip_text_length(), 4u);
    EXPECT_EQ(std::memcmp(item_clip_text(), xmin, 4), 0);
}

}  // namespace
