// CSV transfer of lists and matrices as the calculator starts up: the targets and the number
// texts installed by the start-up hooks, with the calculator's own number formatting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/headless_host.h"
#include "base/host.h"
#include "eval/number_writers.h"
#include "storage/files/csv_transfer.h"
#include "storage/files/fls_wpath.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "testsupport/calc_state.h"
#include "testsupport/numbers.h"

namespace {

// Runs CSV export and import against a real folder, with a headless host attached for each test.
// Setup clears the calculator state and empties a folder named after the process id before the
// host is created on it; teardown detaches the host before destroying it and deletes the folder
// last. Tests turn decimal texts into calculator values, pass them through list or matrix storage,
// and compare the stored bytes as hex.
class CsvItems : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        user_ = std::filesystem::temp_directory_path() /
                ("qel_csv_items_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user_);
        host_ = std::make_unique<HeadlessHost>(user_);
        host_->attach();
    }
    void TearDown() override {
        host_->detach();
        host_.reset();
        std::filesystem::remove_all(user_);
        reset_calculator_state();
    }

    // Only the leading BCD bytes are filled; the rest of the value stays zero from the
    // initialiser.
    static CalcValue value(const char* text) {
        CalcValue v{};
        const BcdNumber n = testnum::stored(text);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        return v;
    }
    // Compares exact stored digits, not a rounded number, and ignores whatever follows the first
    // BCD number in the value.
    static std::string real_part(const CalcValue& v) {
        BcdNumber n{};
        std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
        return testnum::hex(n.bytes, sizeof n.bytes);
    }
    // Binary mode keeps "\r\n" intact for the comparison. A file that can't be opened reads as an
    // empty string.
    std::string file(const char* name) const {
        std::ifstream in(host_storage_root() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path user_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(CsvItems, ListFileThroughTheCalculatorsNumberTexts) {
    const char* texts[] = {"1.5", "-2.5E-20", "123"};
    ASSERT_EQ(item_list_create(1, 2, 3), 0);
    for (uint32_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(item_list_write_element(1, 2, i, value(texts[i - 1])), 0);
    }
    ASSERT_EQ(csv_export_lists(1, FlsWidePath("\\\\fls0\\l.csv").c_str(), fmt_csv_number_text),
              CSV_DONE);
    // The values sit in column 2, so each row starts with an empty field: 1.5 becomes ",1.5".
    EXPECT_EQ(file("l.csv"), ",1.5\r\n,-2.5E-20\r\n,123\r\n");

    ASSERT_EQ(item_list_create(3, 2, 3), 0);
    CsvTarget target{};
    target.kind = CSV_TARGET_LISTS;
    target.code = 3;
    // Starting at column 1 lets the empty first field take its place, so the numbers land in
    // column 2 again.
    target.first_column = 1;
    ASSERT_EQ(csv_import(FlsWidePath("\\\\fls0\\l.csv").c_str(), target), CSV_DONE);
    for (uint32_t i = 1; i <= 3; ++i) {
        CalcValue back{};
        ASSERT_EQ(item_list_read_pair(back, 3, 2, i), 0);
        EXPECT_EQ(real_part(back), real_part(value(texts[i - 1]))) << texts[i - 1];
    }
}

TEST_F(CsvItems, MatrixFromCsvBytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the import. The last row has no line break.
    std::ofstream(host_storage_root() / "m.csv", std::ios::binary) << "1,2\n3,4";
    ASSERT_EQ(item_matrix_create(1, 2, 2, ITEM_MATRIX), 0);
    ASSERT_EQ(csv_import_matrix(FlsWidePath("\\\\fls0\\m.csv").c_str(), 1), CSV_DONE);
    const char* expected[2][2] = {{"1", "2"}, {"3", "4"}};
    for (uint32_t r = 1; r <= 2; ++r) {
        for (uint32_t c = 1; c <= 2; ++c) {
            CalcValue element{};
            ASSERT_EQ(item_matrix_read_element(1, element, r, c, ITEM_MATRIX), 0);
            EXPECT_EQ(real_part(element), real_part(value(expected[r - 1][c - 1])));
        }
    }
}

}  // namespace
