// The notebook document's open strip as notebook packing reaches it: the strip's data word found
// behind its title, and a strip's state packed into the document and back through the record the
// start-up installs, with the lines behind the strip still found where their entries point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/runmat/tests/linedoc_test_support.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"
#include "testsupport/calc_state.h"

using linedoc_test::item_bytes;
using linedoc_test::text_record;

namespace {

uint32_t word(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

class NotebookStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        nbpack_create_app_folders();
        ASSERT_EQ(linedoc_open("FOLV1"), LINEDOC_OPEN_CREATED);  // title, empty text line
        LineHeader strip{line_type_word(LINE_STRIP), 378, 33};
        MathEditRecord title = text_record("GRAPHS");
        ASSERT_EQ(linedoc_line_insert(&strip, nullptr, &title, nullptr, 1, 0), 1);
        LineHeader text{line_type_word(LINE_TEXT), 90, 24};
        MathEditRecord after = text_record("AFTER");
        ASSERT_EQ(linedoc_line_insert(&text, nullptr, &after, nullptr, 3, 0), 1);
        linedoc_state.strip_line = 1;
    }
};

}  // namespace

TEST_F(NotebookStrip, DataWordLiesBehindThePaddedTitle) {
    const std::vector<uint8_t> doc = item_bytes("@FOLV", "FOLV1");
    const uint32_t record = word(doc, 8) & LINE_OFFSET_MASK;
    EXPECT_EQ(notebook_strip_data_offset(), static_cast<int32_t>(record + 16 + 8));
    EXPECT_EQ(word(doc, record + 16 + 8), 0u) << "a new strip's word";
    linedoc_state.strip_line = 2;  // a text line
    EXPECT_EQ(notebook_strip_data_offset(), -1);
    linedoc_state.strip_line = 9;  // past the end
    EXPECT_EQ(notebook_strip_data_offset(), -1);
}

TEST_F(NotebookStrip, StripStatePacksIntoTheDocumentAndBack) {
    ASSERT_EQ(mcs_item_write("main", "KEEPME", 0xD4, 8, "12345678"), 0);
    ASSERT_EQ(nbpack_restore_strip(notebook_nbpack_strip()), NBPACK_OK);  // first opening
    ASSERT_EQ(mcs_item_write("main", "STRIPV", 0xD4, 8, "abcdefgh"), 0);
    const std::vector<uint8_t> before = item_bytes("@FOLV", "FOLV1");

    ASSERT_EQ(nbpack_store_strip(notebook_nbpack_strip()), NBPACK_OK);
    EXPECT_GT(item_bytes("@FOLV", "FOLV1").size(), before.size());
    EXPECT_TRUE(item_bytes("main", "STRIPV").empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(linedoc_line_text(3))), "AFTER");

    ASSERT_EQ(nbpack_restore_strip(notebook_nbpack_strip()), NBPACK_OK);
    EXPECT_EQ(item_bytes("@FOLV", "FOLV1"), before);
    EXPECT_EQ(item_bytes("main", "STRIPV"),
              std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(linedoc_line_text(3))), "AFTER");
}
