// The numbered file calls of script storage on both backends: item handles and their slots, the
// byte image of an item (length word, text, padding), bounded seeks, writes inside a text that
// leave what follows, names folded to lower case, deletion of an open item; and on the storage
// memory the byte-order mark skipped on reading, the handle table, paths and create-new.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "number/number_forms.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"

namespace {

// Everything left to read, a few bytes at a time.
std::string read_all(int32_t handle) {
    std::string out;
    char buffer[3];
    for (;;) {
        const int32_t n = pyport_file_read(handle, buffer, sizeof buffer);
        if (n <= 0) return out;
        out.append(buffer, static_cast<size_t>(n));
    }
}

class ScriptItemHandles : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_reset();
        exam_state.store(1);
        pyport_storage_reset();
    }
    void TearDown() override {
        pyport_file_close_all();
        exam_state.store(0);
        mcs_reset();
    }
    // The item's bytes as main memory holds them.
    static std::vector<uint8_t> image(const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_data_in_folder(FOLDER_PYTHON, name, size, data) != MCS_OK) return {};
        const uint8_t* at = mcs_at(data);
        return std::vector<uint8_t>(at, at + size);
    }
};

TEST_F(ScriptItemHandles, FiveBytesMakeATwelveByteItem) {
    ASSERT_EQ(pyport_file_create("new.py"), 0);
    EXPECT_EQ(image("new.py"), (std::vector<uint8_t>{0, 0, 0, 0}));
    const int32_t h = pyport_file_open(PYPORT_OPEN_WRITE, "new.py");
    ASSERT_GE(h, 0);
    EXPECT_EQ(h & PYPORT_ITEM_HANDLE, PYPORT_ITEM_HANDLE);
    EXPECT_EQ(pyport_file_write(h, "hello", 5), 5);
    EXPECT_EQ(image("new.py"),
              (std::vector<uint8_t>{0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
    EXPECT_EQ(pyport_file_size(h), 5);
    EXPECT_EQ(pyport_file_tell(h), 5);
    ASSERT_EQ(pyport_file_close(h), 0);
    EXPECT_EQ(pyport_file_close(h), PYPORT_FILE_BAD);  // the slot is free again
    std::string text;
    ASSERT_EQ(pyport_script_read("new.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "hello");
}

TEST_F(ScriptItemHandles, NamesFoldToLowerCaseAndAreAtMostEightCharacters) {
    ASSERT_EQ(pyport_script_write("test", "x = 1"), PYPORT_STORAGE_OK);
    const struct {
        const char* name;
        bool opens;
    } cases[] = {{"Test", true}, {"TEST", true}, {"test", true}, {"testtest1", false}, {"", false}};
    for (const auto& c : cases) {
        const int32_t h = pyport_file_open(PYPORT_OPEN_READ, c.name);
        EXPECT_EQ(h >= 0, c.opens) << c.name;
        if (h >= 0) {
            EXPECT_EQ(read_all(h), "x = 1") << c.name;
            EXPECT_EQ(pyport_file_close(h), 0);
        } else {
            EXPECT_EQ(h, PYPORT_FILE_BAD) << c.name;
        }
    }
    char lower[16];
    pyport_item_name_lower(lower, "AbC.Py");
    EXPECT_STREQ(lower, "abc.py");
    pyport_item_name_lower(lower, "thirteen.char");  // 13 characters: empty
    EXPECT_STREQ(lower, "");
}

TEST_F(ScriptItemHandles, SlotsRunOutAtFortyAndAnOpenItemIsNotDeleted) {
    ASSERT_EQ(pyport_file_create("a.py"), 0);
    std::vector<int32_t> open;
    for (int32_t i = 0; i < PYPORT_ITEM_SLOTS; ++i) {
        open.push_back(pyport_file_open(PYPORT_OPEN_READ, "a.py"));
        ASSERT_EQ(open.back(), i | PYPORT_ITEM_HANDLE);
    }
    EXPECT_EQ(pyport_file_open(PYPORT_OPEN_READ, "a.py"), PYPORT_FILE_NO_SLOT);
    EXPECT_EQ(pyport_file_delete("A.PY"), PYPORT_FILE_IN_USE);
    // No slot to try it with: the create then finds the item there.
    EXPECT_EQ(pyport_file_create_new("a.py"), PYPORT_FILE_NOT_MADE);
    pyport_file_close_all();
    // Bad handles: no item bit, an index past the slots, a free slot.
    for (const int32_t bad : {0, 5, PYPORT_ITEM_HANDLE | 40, PYPORT_ITEM_HANDLE | 3, -1}) {
        EXPECT_EQ(pyport_file_close(bad), PYPORT_FILE_BAD) << bad;
        EXPECT_EQ(pyport_file_tell(bad), PYPORT_FILE_BAD) << bad;
        EXPECT_EQ(pyport_file_size(bad), PYPORT_FILE_BAD) << bad;
    }
    EXPECT_EQ(pyport_file_create_new("a.py"), PYPORT_FILE_IN_USE);  // it can be opened
    EXPECT_EQ(pyport_file_delete("a.py"), 0);
    EXPECT_EQ(pyport_file_delete("a.py"), PYPORT_FILE_BAD);
    EXPECT_EQ(pyport_file_create_new("a.py"), 0);
}

TEST_F(ScriptItemHandles, SeeksStayInsideTheTextAndWritesKeepWhatFollows) {
    ASSERT_EQ(pyport_script_write("s.py", "hello world"), PYPORT_STORAGE_OK);
    const int32_t h = pyport_file_open(PYPORT_OPEN_READ_WRITE, "s.py");
    ASSERT_GE(h, 0);
    const struct {
        int32_t position;
        int32_t result;
    } seeks[] = {{0, 0},
                 {11, 0},
                 {12, PYPORT_FILE_BAD_SEEK},
                 {-1, PYPORT_FILE_BAD_SEEK},
                 {0x7FFFFFFF, PYPORT_FILE_BAD_SEEK},
                 {6, 0}};
    for (const auto& s : seeks) EXPECT_EQ(pyport_file_seek(s.position, h), s.result) << s.position;
    EXPECT_EQ(pyport_file_tell(h), 6);  // refused seeks left the position
    // Inside the text: no zero bytes over the characters after it.
    ASSERT_EQ(pyport_file_seek(0, h), 0);
    EXPECT_EQ(pyport_file_write(h, "HE", 2), 2);
    // At the end: the item grows, padded with zeros.
    ASSERT_EQ(pyport_file_seek(11, h), 0);
    EXPECT_EQ(pyport_file_write(h, "!!", 2), 13);
    EXPECT_EQ(image("s.py"),
              (std::vector<uint8_t>{0,   0,   0,   13,  'H', 'E', 'l', 'l', 'o', ' ',
                                    'w', 'o', 'r', 'l', 'd', '!', '!', 0,   0,   0}));
    // Reading at the end: 0 and an empty buffer.
    char c[2] = {'x', 'x'};
    EXPECT_EQ(pyport_file_read(h, c, 2), 0);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(pyport_file_close(h), 0);
}

TEST_F(ScriptItemHandles, AWriteMainMemoryCannotHoldLeavesTheItem) {
    ASSERT_EQ(pyport_script_write("k.py", "kept"), PYPORT_STORAGE_OK);
    const int32_t h = pyport_file_open(PYPORT_OPEN_WRITE, "k.py");
    ASSERT_GE(h, 0);
    ASSERT_EQ(pyport_file_seek(4, h), 0);
    const std::string huge(mcs_free_room() + 64, 'x');
    EXPECT_LT(pyport_file_write(h, huge.data(), static_cast<int32_t>(huge.size())), 0);
    EXPECT_EQ(pyport_file_tell(h), 4);
    EXPECT_EQ(pyport_file_close(h), 0);
    EXPECT_EQ(image("k.py"), (std::vector<uint8_t>{0, 0, 0, 4, 'k', 'e', 'p', 't'}));
}

TEST_F(ScriptItemHandles, AMalformedLengthWordIsNotBelieved) {
    // Length 200 in an item of 8 bytes.
    const uint8_t bad[8] = {0, 0, 0, 200, 'a', 'b', 'c', 'd'};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PYTHON, "bad.py", 8, bad), MCS_OK);
    std::string text;
    EXPECT_EQ(pyport_script_read("bad.py", &text), PYPORT_STORAGE_FAILED);
    const int32_t h = pyport_file_open(PYPORT_OPEN_READ, "bad.py");
    ASSERT_GE(h, 0);
    char buffer[16];
    EXPECT_LT(pyport_file_read(h, buffer, 16), 0);
    EXPECT_LT(pyport_file_size(h), 0);
    EXPECT_EQ(pyport_file_close(h), 0);
}

// A script item of the earlier plain form (the text padded with zeros, no length word) is read
// as its text, through both readers, and takes the length word when it is opened.
TEST_F(ScriptItemHandles, AnItemOfThePlainFormIsStillRead) {
    const uint8_t plain[12] = {'p', 'r', 'i', 'n', 't', '(', '1', ')', 0, 0, 0, 0};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PYTHON, "old.py", sizeof plain, plain), MCS_OK);
    std::string text;
    ASSERT_EQ(pyport_script_read("old.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "print(1)");
    const int32_t h = pyport_file_open(PYPORT_OPEN_READ_WRITE, "old.py");
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_all(h), "print(1)");
    EXPECT_EQ(pyport_file_size(h), 8);
    EXPECT_EQ(image("old.py"),
              (std::vector<uint8_t>{0, 0, 0, 8, 'p', 'r', 'i', 'n', 't', '(', '1', ')'}));
    // Written like any other item from now on.
    ASSERT_EQ(pyport_file_seek(7, h), 0);
    EXPECT_EQ(pyport_file_write(h, "2)", 2), 9);
    EXPECT_EQ(pyport_file_close(h), 0);
    ASSERT_EQ(pyport_script_read("old.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "print(12)");
}

// Every failing call leaves errno at 2 (no such file), on both backends.
TEST_F(ScriptItemHandles, FailuresSetErrnoTwo) {
    char buffer[4];
    const struct {
        const char* name;
        int32_t (*call)(char*);
    } cases[] = {
        {"open of a missing item",
         [](char*) { return pyport_file_open(PYPORT_OPEN_READ, "none.py"); }},
        {"a name too long", [](char*) { return pyport_file_create("toolong12.py"); }},
        {"read of a bad handle",
         [](char* b) { return pyport_file_read(PYPORT_ITEM_HANDLE, b, 4); }},
        {"seek of a bad handle", [](char*) { return pyport_file_seek(0, PYPORT_ITEM_HANDLE + 3); }},
        {"delete of a missing item", [](char*) { return pyport_file_delete("none.py"); }},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_LT(c.call(buffer), 0) << c.name;
        EXPECT_EQ(errno, 2) << c.name;
    }
    exam_state.store(0);
    errno = 0;
    EXPECT_LT(pyport_file_open(PYPORT_OPEN_READ, "none.py"), 0);
    EXPECT_EQ(errno, 2) << "a missing file";
}

class ScriptFileHandles : public FlashFolderTest {
  protected:
    void SetUp() override {
        FlashFolderTest::SetUp();
        exam_state.store(0);
        pyport_storage_reset();
    }
    void TearDown() override {
        pyport_file_close_all();
        pyport_folder_set("");
        FlashFolderTest::TearDown();
    }
};

TEST_F(ScriptFileHandles, ReadingStartsBehindAByteOrderMark) {
    const struct {
        const char* name;
        std::string bytes;
        std::string read;
    } cases[] = {
        {"bom.py", "\xEF\xBB\xBFprint(1)", "print(1)"},
        {"plain.py", "print(2)", "print(2)"},
        {"one.py", "x", "x"},
        {"two.py", "\xEF\xBB", "\xEF\xBB"},
        {"other.py", "\xEF\xBB\xBE", "\xEF\xBB\xBE"},
        {"empty.py", "", ""},
    };
    for (const auto& c : cases) {
        put(c.name, c.bytes);
        const int32_t h = pyport_file_open(PYPORT_OPEN_READ, c.name);
        ASSERT_GE(h, 0) << c.name;
        EXPECT_EQ(read_all(h), c.read) << c.name;
        EXPECT_EQ(pyport_file_close(h), 0);
        std::string text;
        ASSERT_EQ(pyport_script_read(c.name, &text), PYPORT_STORAGE_OK) << c.name;
        EXPECT_EQ(text, c.read) << c.name;
    }
    // Every handle was taken out of the table again.
    for (int32_t i = 0; i < PYPORT_HANDLE_TABLE; ++i) EXPECT_EQ(pyport_handle_table(3, i), -1);
}

TEST_F(ScriptFileHandles, OpenHandlesAreListedAndClosedAllAtOnce) {
    put("a.py", "a");
    put("b.py", "b");
    const int32_t a = pyport_file_open(PYPORT_OPEN_READ, "a.py");
    const int32_t b = pyport_file_open(PYPORT_OPEN_READ, "b.py");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(pyport_handle_table(3, 0), a);
    EXPECT_EQ(pyport_handle_table(3, 1), b);
    EXPECT_EQ(pyport_file_seek(-1, a), FLS_ERR_INVALID);
    EXPECT_EQ(pyport_file_tell(5), FLS_ERR_BAD_DEVICE);  // no device in bits 24 to 27
    pyport_file_close_all();
    EXPECT_EQ(pyport_handle_table(3, 0), -1);
    EXPECT_EQ(pyport_handle_table(3, 1), -1);
    // A folder is not opened; a missing script gives the storage memory's error.
    std::filesystem::create_directories(pc("dir.py"));
    EXPECT_EQ(pyport_file_open(PYPORT_OPEN_READ, "dir.py"), PYPORT_FILE_BAD);
    EXPECT_EQ(pyport_file_open(PYPORT_OPEN_READ, "none.py"), FLS_ERR_NOT_FOUND);
    // create-new refuses a script that exists, and makes a missing one empty.
    EXPECT_EQ(pyport_file_create_new("a.py"), PYPORT_FILE_IN_USE);
    EXPECT_EQ(get("a.py"), "a");
    EXPECT_EQ(pyport_file_create_new("c.py"), 0);
    EXPECT_TRUE(std::filesystem::exists(pc("c.py")));
    EXPECT_EQ(pyport_file_delete("c.py"), 0);
    EXPECT_FALSE(std::filesystem::exists(pc("c.py")));
}

TEST_F(ScriptFileHandles, PathsJoinTheRootTheFolderAndTheName) {
    pyport_folder_set("\\\\fls0\\sub\\");
    EXPECT_EQ(pyport_folder(), "sub");
    const struct {
        std::string name;
        int32_t made;
        std::string path;
    } cases[] = {
        {"a.py", 1, "\\\\fls0\\sub\\a.py"},
        {"\\\\FLS0\\b.py", 1, "\\\\fls0\\sub\\b.py"},
        {"pkg\\m.py", 1, "\\\\fls0\\sub\\pkg\\m.py"},
        {"..\\x.py", 0, ""},
        {std::string(254, 'n'), 1, "\\\\fls0\\sub\\" + std::string(254, 'n')},
        {std::string(255, 'n'), 0, ""},
    };
    for (const auto& c : cases) {
        FlsChar out[FLS_PATH_BUFFER] = {};
        EXPECT_EQ(pyport_file_path(c.name.c_str(), out), c.made) << c.name.size();
        if (c.made == 0) continue;
        std::string narrow;
        for (size_t i = 0; out[i] != 0; ++i) narrow += static_cast<char>(out[i]);
        EXPECT_EQ(narrow, c.path);
    }
}

// The editor's save tells why a script was not written: a script that may not be replaced (a
// read-only file, a folder of its name) is protected, and stays as it was.
TEST_F(ScriptFileHandles, ASaveTellsAProtectedScriptFromAFullStorage) {
    PyEditText text{};
    ASSERT_TRUE(pyedit_load("x = 2\ny", &text));
    put("a.py", "old");
    EXPECT_EQ(pyapp_save_text("a.py", text), 0);
    EXPECT_EQ(get("a.py"), "x = 2\r\ny");
    put("ro.py", "old");
    std::filesystem::permissions(pc("ro.py"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(pyapp_save_text("ro.py", text), CALC_ERR_PROTECTED);
    EXPECT_EQ(get("ro.py"), "old");
    std::filesystem::create_directories(pc("dir.py"));
    EXPECT_EQ(pyapp_save_text("dir.py", text), CALC_ERR_PROTECTED);
    EXPECT_TRUE(std::filesystem::is_directory(pc("dir.py")));
    EXPECT_EQ(pyapp_save_script("ro.py", text, true, true), KEY_CTRL_AC);
    EXPECT_EQ(pyapp_save_script("ro.py", text, false, true), KEY_CTRL_EXIT);
    EXPECT_EQ(pyapp_save_script("b.py", text, false, true), KEY_CTRL_EXE);
    EXPECT_EQ(get("b.py"), "x = 2\r\ny");
}

}  // namespace
