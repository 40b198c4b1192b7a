// Text files turned into programs by LOAD's import: the name from the file name, the mode from
// the header or from the program replaced, and protected programs left alone.
#include "apps/program/app/prog_textconv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "apps/program/items/prog_filename.h"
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

// The rename behind the name input of LOAD: a file of the new name in the way is replaced only
// after the overwrite question; every "no" leaves both files and the path as they were.
TEST_F(ProgTextImport, RenamingATextFileAsksBeforeReplacingAnother) {
    put("x_y.txt", "new");
    put("AB.txt", "old");
    FlsChar p[FLS_PATH_BUFFER] = {};
    fls_narrow_to_wstr("\\\\fls0\\x_y.txt", p, FLS_PATH_BUFFER);
    const std::string before = FlsWidePath(p).narrow();
    char old_name[PROG_FILENAME_MAX + 1] = "x_y";
    const auto declined = [&](std::initializer_list<const char*> keys, int result) {
        host_->script_keys(keys_named(keys));
        EXPECT_EQ(prog_textfile_rename("AB", p, old_name), result);
        EXPECT_EQ(FlsWidePath(p).narrow(), before);
        EXPECT_EQ(get("x_y.txt"), "new");
        EXPECT_EQ(get("AB.txt"), "old");
    };
    declined({"F6"}, 1);        // "Change file name?" No
    declined({"F1", "F6"}, 2);  // Yes, then "Overwrite OK?" No
    host_->script_keys(keys_named({"F1", "F1"}));
    EXPECT_EQ(prog_textfile_rename("AB", p, old_name), 0);
    EXPECT_EQ(FlsWidePath(p).narrow(), "\\\\fls0\\AB.txt");
    EXPECT_STREQ(old_name, "AB");
    EXPECT_EQ(get("AB.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(pc("x_y.txt")));
}

}  // namespace
