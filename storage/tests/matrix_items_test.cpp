// Matrix and vector items: byte images after element writes, row and column inserts and
// deletes of real and complex items, the answer items and the simultaneous-equation backup.
#include "storage/matrix_items.h"

#include <gtest/gtest.h>

#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

// Fixture whose matrices are built through the item calls themselves, so that the byte images
// compared in the tests come from the code under test and not from a hand-made header.
class MatrixItemsTest : public ItemFixture {
  protected:
    // Mat code of rows × columns holding 1, 2, 3 ... row after row (numbers mod 11).
    static void make_matrix(int code, uint16_t rows, uint16_t columns, int matrix = ITEM_MATRIX) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on. The create call also refuses a code that already exists, so a test must delete an
        // item before it makes the same one again.
        ASSERT_EQ(item_matrix_create(code, rows, columns, matrix), ITEM_MATRIX_OK);
        uint16_t n = 1;
        for (uint16_t i = 1; i <= rows; ++i) {
            for (uint16_t j = 1; j <= columns; ++j, ++n) {
                // The remainder makes the values repeat: the 10th element is 10, the 11th is 0 and
                // the 12th is 1 again. Rows and columns count from 1.
                ASSERT_EQ(item_matrix_write_element(code, i, j, real(n % 11), matrix),
                          ITEM_MATRIX_OK);
            }
        }
    }
};

}  // namespace

TEST_F(MatrixItemsTest, LayoutOfARealMatrix) {
    make_matrix(3, 2, 3);
    const Bytes b = item_bytes("MAT_C");
    ASSERT_EQ(b.size(), 16u + 72u);
    EXPECT_EQ(u16_at(b, 8), 2);
    EXPECT_EQ(u16_at(b, 10), 3);
    // Three elements of row 1 come first, so (2, 1) starts at 16 + 3 x 12 = 52.
    EXPECT_EQ(at(b, 52), bytes_of(number(4)));  // element (2, 1)
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), Bytes(8, 0));
    CalcValue v{};
    ASSERT_EQ(item_matrix_read_element(3, v, 2, 1, ITEM_MATRIX), ITEM_MATRIX_OK);
    // An element takes 12 bytes in a real item, but the value read back is compared over 24, so
    // its second half has to match that of a real 4 too.
    EXPECT_EQ(std::memcmp(v.bytes, real(4).bytes, 24), 0);
    // Row 3 of 2 here and column 4 of 3 in the next line: one step past the end in either
    // direction is refused.
    EXPECT_EQ(item_matrix_read_element(3, v, 3, 1, ITEM_MATRIX), ITEM_MATRIX_OUTSIDE);
    EXPECT_EQ(item_matrix_write_element(3, 1, 4, real(1), ITEM_MATRIX), ITEM_MATRIX_OUTSIDE);
    // Creating never replaces an existing item, even with a smaller size; item_matrix_recreate
    // does that.
    EXPECT_EQ(item_matrix_create(3, 1, 1, ITEM_MATRIX), ITEM_MATRIX_EXISTS);
}

TEST_F(MatrixItemsTest, AComplexElementAndBack) {
    make_matrix(1, 2, 2);
    // The first complex element turns the whole matrix complex: a block of four imaginary parts is
    // added behind the four real ones, and the data grows from 48 to 96 bytes.
    ASSERT_EQ(item_matrix_write_element(1, 1, 1, complex(1, 1), ITEM_MATRIX), ITEM_MATRIX_OK);
    Bytes b = item_bytes("MAT_A");
    ASSERT_EQ(b.size(), 16u + 96u);
    // The imaginary block starts behind the 48 bytes of real parts, so this is the imaginary part
    // of (1, 1).
    EXPECT_EQ(at(b, 16 + 48), bytes_of(number(1)));
    // The elements that stayed real get zero as their imaginary part.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(at(b, 16 + 48 + 12 * k), zero12());
    uint16_t row = 0;
    uint16_t column = 0;
    // Row and column start at 0, which is no valid index, so the two ones must come from the call.
    EXPECT_TRUE(item_find_single_complex(row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    // Overwriting the only complex element with a real one drops the imaginary block again, and
    // the item shrinks to its old size.
    ASSERT_EQ(item_matrix_write_element(1, 1, 1, real(1), ITEM_MATRIX), ITEM_MATRIX_OK);
    b = item_bytes("MAT_A");
    ASSERT_EQ(b.size(), 16u + 48u);
    EXPECT_EQ(at(b, 16), bytes_of(number(1)));
    EXPECT_FALSE(item_find_single_complex(row, column));
}

TEST_F(MatrixItemsTest, NoRoomForTheImaginaryBlock) {
    make_matrix(1, 2, 2);
    const Bytes before = item_bytes("MAT_A");
    // The imaginary block of a 2 x 2 matrix needs 48 bytes, 4 more than are left here.
    leave_free_room(44);
    // Element (1, 1) exists, so this answer also stands for a lack of room, not just for an index
    // out of range.
    EXPECT_EQ(item_matrix_write_element(1, 1, 1, complex(1, 1), ITEM_MATRIX), ITEM_MATRIX_OUTSIDE);
    EXPECT_EQ(item_bytes("MAT_A"), before);
    EXPECT_EQ(item_matrix_insert_row(1, 0, ITEM_MATRIX), ITEM_MATRIX_OK);  // 24 bytes
    // The first row took 24 of the 44 bytes; the 20 that remain do not hold a second one.
    EXPECT_EQ(item_matrix_insert_row(1, 0, ITEM_MATRIX), ITEM_MATRIX_NO_ROOM_LINE);
}

TEST_F(MatrixItemsTest, RowsAndColumns) {
    make_matrix(2, 2, 2);
    // Position 0 means behind the last line for an insert, and the last line itself for a delete.
    ASSERT_EQ(item_matrix_insert_row(2, 0, ITEM_MATRIX), ITEM_MATRIX_OK);  // appends
    Bytes b = item_bytes("MAT_B");
    ASSERT_EQ(b.size(), 16u + 72u);
    EXPECT_EQ(u16_at(b, 8), 3);
    // The new third row begins behind four elements of 12 bytes and is filled with zeros.
    EXPECT_EQ(at(b, 16 + 48), zero12());
    EXPECT_EQ(at(b, 16 + 36), bytes_of(number(4)));
    // Inserts in front of column 1. The elements lie row after row, so all three rows have to be
    // spread apart, not just the end of the data moved.
    ASSERT_EQ(item_matrix_insert_column(2, 1, ITEM_MATRIX), ITEM_MATRIX_OK);
    b = item_bytes("MAT_B");
    ASSERT_EQ(b.size(), 16u + 108u);
    EXPECT_EQ(u16_at(b, 10), 3);
    // Rows (0 1 2) (0 3 4) (0 0 0).
    EXPECT_EQ(at(b, 16), zero12());
    EXPECT_EQ(at(b, 28), bytes_of(number(1)));
    EXPECT_EQ(at(b, 52), zero12());
    // Offset 64 is 16 + 4 x 12, element (2, 2): the old (2, 1) moved one place to the right.
    EXPECT_EQ(at(b, 64), bytes_of(number(3)));
    EXPECT_EQ(at(b, 76), bytes_of(number(4)));
    ASSERT_EQ(item_matrix_delete_column(2, 0, ITEM_MATRIX), ITEM_MATRIX_OK);  // the last
    // The last column is gone by now, leaving (0 1) (0 3) (0 0). Without row 1 that is (0 3) (0
    // 0), so 3 stands at offset 28.
    ASSERT_EQ(item_matrix_delete_row(2, 1, ITEM_MATRIX), ITEM_MATRIX_OK);
    b = item_bytes("MAT_B");
    ASSERT_EQ(b.size(), 16u + 48u);
    EXPECT_EQ(at(b, 16), zero12());
    EXPECT_EQ(at(b, 28), bytes_of(number(3)));
    // Two rows are left, so row 3 is past the end.
    EXPECT_EQ(item_matrix_delete_row(2, 3, ITEM_MATRIX), ITEM_MATRIX_PAST_END);
    make_matrix(4, 1, 3);
    // A matrix keeps at least one row: its only one cannot be deleted, and the answer differs from
    // that for a row past the end.
    EXPECT_EQ(item_matrix_delete_row(4, 1, ITEM_MATRIX), ITEM_MATRIX_LAST_LINE);
    EXPECT_EQ(item_matrix_delete_column(4, 4, ITEM_MATRIX), ITEM_MATRIX_PAST_END);
}

TEST_F(MatrixItemsTest, RowsAndColumnsOfAComplexMatrix) {
    make_matrix(1, 2, 2);
    ASSERT_EQ(item_matrix_write_element(1, 2, 2, complex(4, 9), ITEM_MATRIX), ITEM_MATRIX_OK);
    // Both blocks get the new column. The real parts become (1 0 2) (3 0 4), and 6 elements x 2 x
    // 12 bytes make 144.
    ASSERT_EQ(item_matrix_insert_column(1, 2, ITEM_MATRIX), ITEM_MATRIX_OK);
    Bytes b = item_bytes("MAT_A");
    ASSERT_EQ(b.size(), 16u + 144u);
    // Imaginary block from 16 + 72: (0 0 0) (0 0 9).
    EXPECT_EQ(at(b, 16 + 72 + 60), bytes_of(number(9)));
    EXPECT_EQ(at(b, 16 + 24), bytes_of(number(2)));
    ASSERT_EQ(item_matrix_insert_row(1, 1, ITEM_MATRIX), ITEM_MATRIX_OK);
    b = item_bytes("MAT_A");
    ASSERT_EQ(b.size(), 16u + 216u);
    // With 3 x 3 elements the imaginary block starts at 16 + 108, and its ninth element, (3, 3),
    // lies 96 bytes further on.
    EXPECT_EQ(at(b, 16 + 108 + 96), bytes_of(number(9)));
    // Deleting the row of the only complex element makes the matrix real.
    ASSERT_EQ(item_matrix_delete_row(1, 3, ITEM_MATRIX), ITEM_MATRIX_OK);
    b = item_bytes("MAT_A");
    ASSERT_EQ(b.size(), 16u + 72u);
    // The rows left are (0 0 0) (1 0 2), so the 1 is at (2, 1), behind three elements.
    EXPECT_EQ(at(b, 16 + 36), bytes_of(number(1)));
}

TEST_F(MatrixItemsTest, NamesVectorsAndAnswers) {
    char name[ITEM_NAME_ROOM];
    item_matrix_or_vector_name(3, ITEM_MATRIX, name);
    EXPECT_STREQ(name, "MAT_C");
    item_matrix_or_vector_name(0, ITEM_VECTOR, name);
    EXPECT_STREQ(name, "VCT_ANS");
    // One of the two dimensions has to be 1; 2 x 2 is refused, 1 x 3 is taken.
    EXPECT_EQ(item_vector_create(2, 2, 1), ITEM_MATRIX_NOT_VECTOR);
    EXPECT_EQ(item_vector_create(1, 3, 1), ITEM_MATRIX_OK);
    EXPECT_TRUE(item_exists("VCT_A"));

    // A result with one dimension of 1 gets both answer items, the matrix and the vector.
    ASSERT_EQ(item_ans_matrix_prepare(3, 1), ITEM_MATRIX_OK);
    EXPECT_TRUE(item_exists("MAT_ANS"));
    EXPECT_TRUE(item_exists("VCT_ANS"));
    // The count includes the item's 20-byte directory entry besides the 16-byte header and three
    // elements.
    EXPECT_EQ(item_ans_matrix_bytes(ITEM_MATRIX), 16u + 36u + 20u);
    item_ans_matrices_delete();
    EXPECT_EQ(item_ans_matrix_bytes(ITEM_VECTOR), 0u);
    ASSERT_EQ(item_ans_matrix_prepare(2, 2), ITEM_MATRIX_OK);
    // The vector was deleted above, and a 2 x 2 result does not make it again.
    EXPECT_FALSE(item_exists("VCT_ANS"));
    EXPECT_EQ(item_ans_to_vector(), ITEM_MATRIX_NOT_VECTOR);
    // Replaces the 2 x 2 answer by a 2 x 1 one, a shape that can be turned into a vector.
    ASSERT_EQ(item_matrix_recreate(ITEM_MATRIX_ANS, 2, 1, ITEM_MATRIX), ITEM_MATRIX_OK);
    ASSERT_EQ(item_matrix_write_element(0, 2, 1, real(7), ITEM_MATRIX), ITEM_MATRIX_OK);
    ASSERT_EQ(item_ans_to_vector(), ITEM_MATRIX_OK);
    EXPECT_EQ(item_bytes("VCT_ANS"), item_bytes("MAT_ANS"));
    ASSERT_EQ(item_matrix_vector_convert(1, 5, ITEM_VECTOR, ITEM_MATRIX), ITEM_MATRIX_OK);
    EXPECT_EQ(item_bytes("MAT_E"), item_bytes("VCT_A"));
    // There is no vector with code 9. Converting a missing source still answers OK and removes the
    // target MAT_E made just before.
    ASSERT_EQ(item_matrix_vector_convert(9, 5, ITEM_VECTOR, ITEM_MATRIX), ITEM_MATRIX_OK);
    EXPECT_FALSE(item_exists("MAT_E"));
}

TEST_F(MatrixItemsTest, SimultaneousResultBackupCarriesSixRowsAndSevenColumns) {
    // 8 x 8 is larger than the 6 x 7 that the backup carries, so that there are elements it has to
    // leave behind.
    make_matrix(ITEM_MATRIX_SIMLRSLT, 8, 8);
    // The item's name alone is not enough; the folder has to match as well.
    EXPECT_EQ(item_is_simul_result("main", "SIMLRSLT"), 0);
    EXPECT_EQ(item_is_simul_result("@EQUA", "SIMLRSLT"), 1);
    // Argument 1 moves the result into the backup, and 0 brings it back. Either way the source
    // item is gone afterwards.
    ASSERT_EQ(item_simul_result_backup(1), 0);
    EXPECT_FALSE(item_exists("SIMLRSLT"));
    const Bytes b = item_bytes("SIMLRBAK");
    ASSERT_EQ(b.size(), 16u + 12u * 64);
    // Five full rows of 8 and six more elements lie before it, so it is the 47th and holds 47 % 11
    // = 3.
    EXPECT_EQ(at(b, 16 + 12 * (8 * 5 + 6)), bytes_of(number(47 % 11)));  // (6, 7)
    // The result held 48 % 11 = 4 here, so the zero shows that column 8 was not carried. The
    // backup still keeps the full 8 x 8 size.
    EXPECT_EQ(at(b, 16 + 12 * (8 * 5 + 7)), zero12());                   // (6, 8)
    EXPECT_EQ(at(b, 16 + 12 * (8 * 6)), zero12());                       // (7, 1)
    ASSERT_EQ(item_simul_result_backup(0), 0);
    EXPECT_TRUE(item_exists("SIMLRSLT"));
    EXPECT_FALSE(item_exists("SIMLRBAK"));
    make_matrix(ITEM_MATRIX_SIMLRBAK, 2, 2);
    EXPECT_EQ(item_simul_result_backup(0), 1);  // a result exists: the backup goes
    EXPECT_FALSE(item_exists("SIMLRBAK"));
}

TEST_F(MatrixItemsTest, NamesOfEveryKindOfCode) {
    struct Case {
        int code;
        int matrix;
        const char* name;
    };
    // The numbered names are the code less 40, modulo 256: 41 gives 1, 27 gives -13 and so 243,
    // and 300 gives 260 and so 4. Codes 30 to 37 have fixed names as matrices only; as a vector,
    // code 30 follows the rule and becomes VCT_246.
    const Case cases[] = {
        {0, ITEM_MATRIX, "MAT_ANS"},   {1, ITEM_MATRIX, "MAT_A"},     {26, ITEM_MATRIX, "MAT_Z"},
        {80, ITEM_MATRIX, "MAT_X"},    {30, ITEM_MATRIX, "POLYCOEF"}, {31, ITEM_MATRIX, "POLYRSLT"},
        {32, ITEM_MATRIX, "SIMLCOEF"}, {33, ITEM_MATRIX, "SIMLRSLT"}, {34, ITEM_MATRIX, "POLYMULT"},
        {35, ITEM_MATRIX, "GRAPHTBL"}, {36, ITEM_MATRIX, "RECURTBL"}, {37, ITEM_MATRIX, "SIMLRBAK"},
        {41, ITEM_MATRIX, "MAT_1"},    {27, ITEM_MATRIX, "MAT_243"},  {300, ITEM_MATRIX, "MAT_4"},
        {0, ITEM_VECTOR, "VCT_ANS"},   {3, ITEM_VECTOR, "VCT_C"},     {80, ITEM_VECTOR, "VCT_X"},
        {30, ITEM_VECTOR, "VCT_246"},  {45, ITEM_VECTOR, "VCT_5"},
    };
    for (const Case& c : cases) {
        char name[ITEM_NAME_ROOM] = {};
        item_matrix_or_vector_name(c.code, c.matrix, name);
        EXPECT_STREQ(name, c.name) << c.code << " " << c.matrix;
    }
    // Code 80 and code 24 are the same item.
    make_matrix(80, 1, 2);
    uint16_t rows = 0;
    uint16_t columns = 0;
    // The item was made through code 80 and is found through 24, X being the 24th letter.
    EXPECT_EQ(item_matrix_dims(24, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(item_matrix_dims(25, rows, columns, ITEM_MATRIX), 1);
    // The call before left 1 and 2 in these, so the zeros show that a failed lookup clears them.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
}

// Every operation that needs room checks it before it changes anything.
TEST_F(MatrixItemsTest, OperationsWithoutRoomChangeNothing) {
    // With its 20-byte directory entry this item takes 84 bytes and the next one 108, the figures
    // used below.
    make_matrix(1, 2, 2);  // 16 + 48 bytes
    make_matrix(2, 2, 3);  // 16 + 72 bytes
    const Bytes a = item_bytes("MAT_A");
    const Bytes b = item_bytes("MAT_B");
    leave_free_room(20);
    // Re-creating A as 3 x 3 needs 16 + 108 bytes and an entry: 20 free + A's 84 do not cover it.
    EXPECT_EQ(item_matrix_recreate(1, 3, 3, ITEM_MATRIX), ITEM_MATRIX_NO_ROOM);
    // Copying B over A: 20 free + A's 84 do not cover B's 108.
    EXPECT_EQ(item_matrix_vector_convert(2, 1, ITEM_MATRIX, ITEM_MATRIX), ITEM_MATRIX_NO_ROOM);
    // A column of a 2-row matrix is 24 bytes.
    EXPECT_EQ(item_matrix_insert_column(1, 1, ITEM_MATRIX), ITEM_MATRIX_NO_ROOM_LINE);
    // The answer items of a 1 x 5 result need 5 x 24 + 36 bytes.
    EXPECT_EQ(item_ans_matrix_prepare(5, 1), ITEM_MATRIX_NO_ROOM);
    // Preparing the answer can make two items; a refusal must not leave the first of them behind.
    EXPECT_FALSE(item_exists("MAT_ANS"));
    EXPECT_EQ(item_bytes("MAT_A"), a);
    EXPECT_EQ(item_bytes("MAT_B"), b);
    // Re-creating A no larger than it was fits in its own room.
    EXPECT_EQ(item_matrix_recreate(1, 1, 4, ITEM_MATRIX), ITEM_MATRIX_OK);
    // 1 x 4 has as many elements as the old 2 x 2, so the size is unchanged. The old numbers are
    // not kept: beyond the dimensions the image is zero.
    Bytes zero(16 + 48, 0);
    zero[8] = 1;
    zero[10] = 4;
    EXPECT_EQ(item_bytes("MAT_A"), zero);
}

// The backup moves only results of at least 2 x 2; anything smaller is left where it is.
TEST_F(MatrixItemsTest, SimultaneousResultBackupLeavesSmallResults) {
    struct Case {
        uint16_t rows;
        uint16_t columns;
        int answer;
    };
    // One dimension below 2 is enough for the result to be left alone, whichever of the two it is.
    const Case cases[] = {{1, 3, 1}, {3, 1, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        (void)item_matrix_delete(ITEM_MATRIX_SIMLRBAK);
        (void)item_matrix_delete(ITEM_MATRIX_SIMLRSLT);
        // The deletes above clear what the previous round left; otherwise the create inside this
        // helper would be refused as existing.
        make_matrix(ITEM_MATRIX_SIMLRSLT, c.rows, c.columns);
        const Bytes before = item_bytes("SIMLRSLT");
        EXPECT_EQ(item_simul_result_backup(1), c.answer) << c.rows << "x" << c.columns;
        EXPECT_EQ(item_exists("SIMLRSLT"), c.answer != 0);
        EXPECT_EQ(item_exists("SIMLRBAK"), c.answer == 0);
        if (c.answer == 0) {
            EXPECT_EQ(item_bytes("SIMLRBAK"), before);  // 2 x 2 fits the carried 6 x 7 whole
            EXPECT_EQ(item_simul_result_backup(0), 0);
            // Bringing the backup back restores the same bytes, so a small result survives the
            // round trip unchanged.
            EXPECT_EQ(item_bytes("SIMLRSLT"), before);
        } else {
            EXPECT_EQ(item_bytes("SIMLRSLT"), before);
        }
    }
    // Nothing to restore: no backup and no result.
    (void)item_matrix_delete(ITEM_MATRIX_SIMLRSLT);
    // The last round moved its backup back into the result, and the line above deleted that. The
    // answer 1 is the same as when a result stands in the way of the backup.
    EXPECT_EQ(item_simul_result_backup(0), 1);
}
