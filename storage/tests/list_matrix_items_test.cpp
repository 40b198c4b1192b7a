// List, matrix and vector items: their names by code, counts and dimensions, sub-names, the
// copy of the element data into a block, and items whose header does not fit their size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/tests/item_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

using ListMatrixItemsTest = item_test::ItemFixture;

// Twelve bytes that stand for element i (byte 0 tells the element, not a real number).
void put_element(Bytes& b, size_t at, uint8_t i) {
    // The vector has to be sized for these 12 bytes beforehand, since memset does not grow it.
    std::memset(b.data() + at, i, 12);
}

// Builds a list item's image: the sub-name from byte 0, the count at byte 8 and the elements from
// byte 16, 12 bytes apiece. A complex list has a second run of count elements behind the first, so
// 3 real elements give 16 + 36 = 52 bytes and 2 complex ones 16 + 48 = 64. The zero fill pads a
// sub-name shorter than 8 characters, because strlen leaves out its terminator.
Bytes list_item(const char* subname, uint16_t count, bool complex) {
    Bytes b(16 + 12 * count * (complex ? 2 : 1), 0);
    std::memcpy(b.data(), subname, std::strlen(subname));
    std::memcpy(b.data() + 8, &count, 2);
    // Numbering starts at 1 and runs on into the second half, so a copy that begins in the zeroed
    // header or mixes up the halves compares unequal. Two complex elements are filled with 1, 2, 3
    // and 4.
    for (uint16_t i = 0; i < count * (complex ? 2 : 1); ++i) {
        put_element(b, 16 + 12 * i, static_cast<uint8_t>(i + 1));
    }
    return b;
}

// Same layout as a list, but with rows at byte 8 and columns at byte 10, and nothing in the first
// 8 bytes. A real 2 x 3 has 6 elements in 88 bytes; a complex 1 x 2 has 4 in 64.
Bytes matrix_item(uint16_t rows, uint16_t columns, bool complex) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    const size_t n = static_cast<size_t>(rows) * columns * (complex ? 2 : 1);
    Bytes b(16 + 12 * n, 0);
    std::memcpy(b.data() + 8, &rows, 2);
    std::memcpy(b.data() + 10, &columns, 2);
    for (size_t i = 0; i < n; ++i) put_element(b, 16 + 12 * i, static_cast<uint8_t>(i + 1));
    return b;
}

// Returns a std::string so that EXPECT_EQ compares characters and not pointers, and so that the
// text outlives the local buffer.
std::string list_name(int code, int number) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    return name;
}

std::string matrix_name(int code, int matrix) {
    char name[ITEM_NAME_ROOM] = {};
    item_matrix_or_vector_name(code, matrix, name);
    return name;
}

}  // namespace

TEST_F(ListMatrixItemsTest, NamesByCode) {
    // Code 0 takes its file number from here; codes 1 and 2 carry their own.
    system_state.list_file = 2;
    EXPECT_EQ(list_name(1, 3), "1LIST3");
    EXPECT_EQ(list_name(2, 1), "2LIST1");
    EXPECT_EQ(list_name(0, 26), "2LIST26");  // the current list file
    // Number 0 does not use the current file: the answer is 0LIST0 although list_file is 2.
    EXPECT_EQ(list_name(0, 0), "0LIST0");
    EXPECT_EQ(list_name(-1, 2), "STAT2");
    EXPECT_EQ(list_name(-2, 1), "STATV1");
    // This name pads its number to two digits, 4 becoming 04, while STAT2 and DIST1 do not pad.
    EXPECT_EQ(list_name(-3, 4), "SSHEET04");
    EXPECT_EQ(list_name(-4, 77), "DCLIST77");
    EXPECT_EQ(list_name(-7, 1), "DIST1");
    EXPECT_EQ(matrix_name(0, 1), "MAT_ANS");
    EXPECT_EQ(matrix_name(3, 1), "MAT_C");
    EXPECT_EQ(matrix_name(80, 1), "MAT_X");
    EXPECT_EQ(matrix_name(33, 1), "SIMLRSLT");
    EXPECT_EQ(matrix_name(37, 1), "SIMLRBAK");
    // 45 - 40 = 5: codes without a name of their own show the code less 40.
    EXPECT_EQ(matrix_name(45, 1), "MAT_5");
    EXPECT_EQ(matrix_name(0, 0), "VCT_ANS");
    EXPECT_EQ(matrix_name(26, 0), "VCT_Z");
    // 'P' is 80 in ASCII, the code that gave MAT_X above.
    EXPECT_EQ(matrix_name('P', 0), "VCT_X");
    // 30 - 40 = -10, which is 246 modulo 256.
    EXPECT_EQ(matrix_name(30, 0), "VCT_246");
}

TEST_F(ListMatrixItemsTest, ListsAreCopiedIntoBlocks) {
    // Makes code 0 look for 1LIST1 and 1LIST2 below.
    system_state.list_file = 1;
    const Bytes real = list_item("DATA", 3, false);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST1", real.size(), real.data()), MCS_OK);
    const Bytes complex = list_item("", 2, true);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST2", complex.size(), complex.data()), MCS_OK);
    EXPECT_EQ(item_list_length(0, 1), 3);
    EXPECT_EQ(item_list_length(0, 2), 2);
    // A list that does not exist has length 0; there is no separate error answer.
    EXPECT_EQ(item_list_length(0, 3), 0);
    uint8_t subname[8];
    EXPECT_EQ(item_list_subname_get(subname, 1, 1), 3);
    // The buffer was never initialised, so the four zero bytes behind DATA must have been written
    // by the call.
    EXPECT_EQ(std::memcmp(subname, "DATA\0\0\0\0", 8), 0);

    uint16_t count = 0;
    // Starts as true so that the false expected below can only come from the call.
    bool is_complex = true;
    McsHandle handle = MCS_HANDLE_NONE;
    ASSERT_EQ(item_list_copy_to_block(0, 1, count, is_complex, handle), ITEM_COPIED);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(is_complex);
    // 3 x 12 bytes: the block holds the elements alone, without the 16-byte header.
    EXPECT_EQ(mcs_handle_size(handle), 36u);
    EXPECT_EQ(std::memcmp(mcs_handle_data(handle), real.data() + 16, 36), 0);
    ASSERT_EQ(item_list_copy_to_block(1, 2, count, is_complex, handle), ITEM_COPIED);
    EXPECT_TRUE(is_complex);
    // 2 elements x 2 halves x 12 bytes, in the item's own order.
    EXPECT_EQ(std::memcmp(mcs_handle_data(handle), complex.data() + 16, 48), 0);
    EXPECT_EQ(item_list_copy_to_block(0, 4, count, is_complex, handle), ITEM_ABSENT);
}

TEST_F(ListMatrixItemsTest, MatricesAndVectorsAreCopiedIntoBlocks) {
    const Bytes m = matrix_item(2, 3, false);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "MAT_A", m.size(), m.data()), MCS_OK);
    const Bytes v = matrix_item(1, 2, true);
    // A vector is stored under the same kind as a matrix; the prefix of its name tells them apart.
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "VCT_B", v.size(), v.data()), MCS_OK);
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_EQ(item_matrix_dims(1, rows, columns, 1), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    // The last argument picks the prefix, so 0 looks for VCT_A. The dimensions are cleared on
    // failure, not left at 2 and 3.
    EXPECT_EQ(item_matrix_dims(1, rows, columns, 0), 1);  // no Vct A
    EXPECT_EQ(rows, 0);
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    ASSERT_EQ(item_matrix_copy_to_block(1, 1, rows, columns, complex, handle), ITEM_COPIED);
    EXPECT_EQ(std::memcmp(mcs_handle_data(handle), m.data() + 16, 72), 0);
    ASSERT_EQ(item_matrix_copy_to_block(2, 0, rows, columns, complex, handle), ITEM_COPIED);
    EXPECT_TRUE(complex);
    EXPECT_EQ(mcs_handle_size(handle), 48u);
    // Code 2 exists only as VCT_B.
    EXPECT_EQ(item_matrix_copy_to_block(2, 1, rows, columns, complex, handle), ITEM_ABSENT);
}

TEST_F(ListMatrixItemsTest, HeadersThatDoNotFitTheirSizeAreNotTrusted) {
    Bytes m = matrix_item(2, 2, false);
    const uint16_t big = 500;
    std::memcpy(m.data() + 8, &big, 2);  // claims 500 x 2 in 64 bytes
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "MAT_C", m.size(), m.data()), MCS_OK);
    uint16_t rows = 0;
    uint16_t columns = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    // 500 x 2 elements would need 12000 bytes behind the header, but the item has 48 there, so the
    // copy is refused.
    EXPECT_EQ(item_matrix_copy_to_block(3, 1, rows, columns, complex, handle), ITEM_DAMAGED);
    Bytes l = list_item("", 4, false);
    // Four elements need 16 + 48 = 64 bytes; 30 leave room for just one whole element.
    l.resize(30);  // shorter than its count says
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST5", l.size(), l.data()), MCS_OK);
    uint16_t count = 0;
    EXPECT_EQ(item_list_copy_to_block(1, 5, count, complex, handle), ITEM_DAMAGED);
    // A damaged list answers 0 here, as an absent one does; only the copy tells the two apart.
    EXPECT_EQ(item_list_length(1, 5), 0);
}

TEST_F(ListMatrixItemsTest, NoBlockForTheCopy) {
    const Bytes m = matrix_item(1, 1, false);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "MAT_D", m.size(), m.data()), MCS_OK);
    // Uses up the blocks until the allocator refuses even 4 bytes. The item is made before this,
    // so that the copy fails for want of a block and not for want of the item.
    while (mcs_block_alloc(4) != MCS_HANDLE_NONE) {
    }
    uint16_t rows = 0;
    uint16_t columns = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    EXPECT_EQ(item_matrix_copy_to_block(4, 1, rows, columns, complex, handle), ITEM_NO_BLOCK);
}
