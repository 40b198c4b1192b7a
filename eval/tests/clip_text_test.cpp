// The clipboard's readers: the text handed out in the form each editor wants, converted by the
// form byte stored with it.
#include "eval/clip_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/natural_convert.h"
#include "storage/clip.h"
#include "storage/mcs_items.h"

namespace {

std::string text_of(const uint8_t* text) {
    return text == nullptr ? std::string("<none>")
                           : std::string(reinterpret_cast<const char*>(text));
}

// 5/6 as the math input editor keeps it: the fraction template with its two slots.
const uint8_t FIVE_SIXTHS[] = {0xBB, 0x1D, 0x1A, '5', 0x1B, 0x1A, '6', 0x1B, 0x1E, 0};

class ClipText : public ::testing::Test {
  protected:
    void SetUp() override { mcs_reset(); }
    void TearDown() override { mcs_reset(); }

    // The conversions themselves, for the texts the readers must hand out.
    static std::string linear_of(const uint8_t* natural) {
        uint8_t in[CLIP_BUFFER_BYTES] = {};
        std::memcpy(in, natural, std::strlen(reinterpret_cast<const char*>(natural)));
        uint8_t out[CLIP_BUFFER_BYTES] = {};
        mathed_to_linear_text(out, in);
        return text_of(out);
    }
    static std::string natural_of(const std::string& linear) {
        uint8_t text[CLIP_BUFFER_BYTES] = {};
        std::memcpy(text, linear.data(), linear.size());
        return eval_expr_to_natural(text, 1, 0) != 0 ? text_of(text) : linear;
    }
};

TEST_F(ClipText, NothingStoredReadsAsNothing) {
    EXPECT_EQ(item_clip_text(), nullptr);
    EXPECT_EQ(item_clip_text_checked(), nullptr);
    EXPECT_EQ(item_clip_text_length(), 0u);
}

TEST_F(ClipText, ReadersConvertByTheFormByte) {
    const std::string natural = text_of(FIVE_SIXTHS);
    const std::string linear = linear_of(FIVE_SIXTHS);
    const std::string back = natural_of(linear);
    ASSERT_NE(linear, natural) << "the two forms differ";
    ASSERT_NE(back, linear) << "the linear form converts to natural";

    const auto stored = [](const std::string& text, uint8_t form) {
        return item_clip_store(reinterpret_cast<const uint8_t*>(text.data()),
                               static_cast<uint32_t>(text.size()), form);
    };
    ASSERT_EQ(stored(natural, CLIP_FORM_NATURAL), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), linear) << "natural text read as linear";
    EXPECT_EQ(item_clip_text_length(), linear.size());
    EXPECT_EQ(text_of(item_clip_text_checked()), natural) << "natural text stays for an editor";
    ASSERT_EQ(stored(linear, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), linear) << "linear text stays for a linear reader";
    EXPECT_EQ(item_clip_text_length(), linear.size());
    EXPECT_EQ(text_of(item_clip_text_checked()), back) << "linear text made natural";
}

TEST_F(ClipText, ATokenWithAZeroTrailByteIsKept) {
    const uint8_t xmin[] = {'1', 0x7F, 0x00, '2'};
    ASSERT_EQ(item_clip_store(xmin, 4, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(item_clip_text_length(), 4u);
    EXPECT_EQ(std::memcmp(item_clip_text(), xmin, 4), 0);
}

TEST_F(ClipText, StoringReplacesWhatTheReadersHandOut) {
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>("12+3"), 4, CLIP_FORM_LINEAR),
              MCS_OK);
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>("45"), 2, CLIP_FORM_LINEAR), MCS_OK);
    EXPECT_EQ(text_of(item_clip_text()), "45");
    EXPECT_EQ(item_clip_text_length(), 2u);
}

// The length the linear readers are given is always that of the text they are given, whatever
// bits the form byte holds (a form byte with both bits reads as natural text, converted).
TEST_F(ClipText, TheLengthIsThatOfTheTextHandedOut) {
    const std::string natural = text_of(FIVE_SIXTHS);
    for (const uint8_t form : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        ASSERT_EQ(item_clip_store(FIVE_SIXTHS, static_cast<uint32_t>(natural.size()), form),
                  MCS_OK);
        const std::string read = text_of(item_clip_text());
        EXPECT_EQ(item_clip_text_length(), read.size()) << int{form};
        EXPECT_EQ(read, (form & CLIP_FORM_NATURAL) != 0 ? linear_of(FIVE_SIXTHS) : natural)
            << int{form};
    }
}

}  // namespace
