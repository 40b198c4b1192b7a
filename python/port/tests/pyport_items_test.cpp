// Scripts as main-memory items in examination mode: whole texts written and read back (longer,
// shorter, empty), names that cannot be items, a failed write that keeps the old text, and
// import finding the items.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/system_state.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

class ScriptItems : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_reset();
        exam_state.store(1);
    }
    void TearDown() override {
        exam_state.store(0);
        mcs_reset();
    }
    static std::string read(const std::string& name) {
        std::string text;
        EXPECT_EQ(pyport_script_read(name, &text), PYPORT_STORAGE_OK) << name;
        return text;
    }
};

TEST_F(ScriptItems, TextsAreWrittenWholeAndReadBack) {
    EXPECT_TRUE(pyport_items_in_use());
    const char* texts[] = {"print(6*7)", "x", "", "a longer text\r\nof two lines", "yz"};
    for (const char* t : texts) {
        ASSERT_EQ(pyport_script_write("ab.py", t), PYPORT_STORAGE_OK) << t;
        EXPECT_EQ(read("ab.py"), t);
    }
    EXPECT_TRUE(pyport_script_exists("ab.py"));
    EXPECT_FALSE(pyport_script_exists("cd.py"));
    // An item of "@PYTHON", not a file: the import hooks find it there.
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder(FOLDER_PYTHON, "ab.py", size), MCS_OK);
    EXPECT_EQ(pyport_import_stat("ab.py"), 2u);
    EXPECT_EQ(pyport_import_stat("cd.py"), 0u);
    // The import's reading of the item is pyport_import_test.cpp's.
}

TEST_F(ScriptItems, RefusalsLeaveTheOldText) {
    std::string text;
    EXPECT_EQ(pyport_script_read("none.py", &text), PYPORT_STORAGE_NOT_FOUND);
    for (const char* bad : {"", "abcdefg.py", "a\\b.py", "a/b.py"}) {
        EXPECT_EQ(pyport_script_write(bad, "z"), PYPORT_STORAGE_BAD_NAME) << bad;
    }
    ASSERT_EQ(pyport_script_write("ab.py", "kept"), PYPORT_STORAGE_OK);
    // A text larger than main memory holds: refused, the item as it was.
    const std::string huge(mcs_free_room() + 64, 'x');
    EXPECT_EQ(pyport_script_write("ab.py", huge), PYPORT_STORAGE_FAILED);
    EXPECT_EQ(read("ab.py"), "kept");
    EXPECT_EQ(pyport_script_write("cd.py", huge), PYPORT_STORAGE_FAILED);
    EXPECT_FALSE(pyport_script_exists("cd.py"));
}

// The export hands each item over whole, as main memory keeps it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> exported;

TEST_F(ScriptItems, TheExportHandsOverEveryItem) {
    exported.clear();
    const auto collect = [](const char* name, const uint8_t* bytes, uint32_t count) {
        exported.emplace_back(name, std::vector<uint8_t>(bytes, bytes + count));
    };
    EXPECT_EQ(pyapp_export_mcs_scripts(collect), 0);  // no folder yet
    ASSERT_EQ(pyport_script_write("ab.py", "x=1"), PYPORT_STORAGE_OK);
    ASSERT_EQ(pyport_script_write("cd.py", ""), PYPORT_STORAGE_OK);
    EXPECT_EQ(pyapp_export_mcs_scripts(collect), 2);
    using Bytes = std::vector<uint8_t>;
    const std::vector<std::pair<std::string, Bytes>> expected = {
        {"ab.py", Bytes{0, 0, 0, 3, 'x', '=', '1', 0}},
        {"cd.py", Bytes{0, 0, 0, 0}},
    };
    EXPECT_EQ(exported, expected);
}

}  // namespace
