// Text files turned into programs by LOAD's import: the name from the file name, the mode from
// the header or from the program replaced, and protected programs left alone.
#include "apps/program/app/prog_textconv.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"

namespace {

class ProgTextImport : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        msg_init_default_language();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
    }
    // Imports the file (its bytes put first), answering the closing box with EXIT.
    int import(const std::string& name, const std::string& bytes) {
        put(name, bytes);
        host_->script_keys(keys_named({"EXIT", "EXIT", "EXIT"}));
        ProgramListWindow window{};
        const FlsWidePath p = path("\\\\fls0\\" + name);
        const int result = prog_import_textfile_path(&window, p.c_str());
        prog_list_free(&window);
        return result;
    }
    static std::string item(const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data) != MCS_OK) return "<none>";
        const uint8_t* p = mcs_at(data);
        return std::string(p, p + size);
    }
};

TEST_F(ProgTextImport, NameAndModeFromTheFile) {
    EXPECT_EQ(import("_p_AB.txt", "'ProgramMode:BASE\r\n1+2"), 1);
    EXPECT_EQ(item(".AB"), std::string("\0\0\0\0\0\0\0\0\1\0"
                                       "1\x89"
                                       "2\0",
                                       14) +
                               std::string(2, '\0'));
    EXPECT_EQ(import("_AUX_.txt", "If "), 1);
    EXPECT_EQ(item("AUX"),
              std::string(10, '\0') + std::string("\xF7\x00", 2) + std::string(4, '\0'));
}

TEST_F(ProgTextImport, WithoutAHeaderTheReplacedProgramKeepsItsMode) {
    ASSERT_TRUE(store_program("B", "9", true));
    EXPECT_EQ(import("b.txt", "5"), 1);
    EXPECT_EQ(item("B").substr(8, 3), std::string("\1\0"
                                                  "5",
                                                  3));
}

TEST_F(ProgTextImport, AProtectedProgramIsNeverReplaced) {
    const uint8_t password[8] = {'K', 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(prog_item_create(password, "C", 0, nullptr), 0);
    const std::string before = item("C");
    EXPECT_EQ(import("C.txt", "'ProgramMode:RUN\r\n1"), 0);
    EXPECT_EQ(item("C"), before);
}

}  // namespace
