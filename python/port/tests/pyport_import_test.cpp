// Modules imported from script storage stream through a file reader: a script larger than the
// editor's limit runs whole, and the handle of a module is closed again whether it ran, failed
// to parse or could not be read (on both backends).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_shell.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"

namespace {

// The last history line after running the shell line.
std::string run(const std::string& line) {
    pyport_shell_reset();
    (void)pyport_exec_line(line);
    return pyport_history.count == 0 ? std::string()
                                     : pyport_history.lines[pyport_history.count - 1].text;
}

// A script of more than size bytes: comment lines, a list built line by line, a function whose
// loop returns early, and a last line that prints what they made.
std::string big_script(size_t size) {
    std::string text = "values = []\n";
    int i = 0;
    while (text.size() < size) {
        text += "# line " + std::to_string(i) + " of a long script that students keep adding to\n";
        text += "values.append(" + std::to_string(i % 7) + ")\n";
        ++i;
    }
    text +=
        "def first(v, x):\n    for i, y in zip(range(len(v)), v):\n        if y == x:\n"
        "            return i\n";
    text += "print('end', len(values), sum(values), first(values, 6))\n";
    return text;
}

// An interpreter over script storage, in examination mode (items) or not (files).
void start_interpreter(int exam) {
    exam_state.store(exam);
    pyport_storage_reset();
    heap_reset();
    int top = 0;
    ASSERT_TRUE(pyport_interp_init(&top));
}

void stop_interpreter() {
    pyport_interp_stop();
    pyport_file_close_all();
    exam_state.store(0);
}

class ScriptFileImport : public FlashFolderTest {
  protected:
    void SetUp() override {
        FlashFolderTest::SetUp();
        start_interpreter(0);
    }
    void TearDown() override {
        stop_interpreter();
        FlashFolderTest::TearDown();
    }
    static bool no_handle_open() {
        for (int32_t i = 0; i < PYPORT_HANDLE_TABLE; ++i) {
            if (pyport_handle_table(3, i) != -1) return false;
        }
        return true;
    }
};

TEST_F(ScriptFileImport, AScriptOfAnySizeRunsWhole) {
    const std::string text = big_script(PYPORT_SCRIPT_MAX + 50000);
    ASSERT_GT(text.size(), PYPORT_SCRIPT_MAX);
    put("big.py", text);
    EXPECT_EQ(run("from big import *"), "end 2738 8211 6");
    EXPECT_TRUE(no_handle_open());
}

TEST_F(ScriptFileImport, TheModuleIsClosedAfterASyntaxError) {
    put("broken.py", "x = 1\nif x\n");
    EXPECT_EQ(run("import broken"), "SyntaxError: invalid syntax");
    EXPECT_TRUE(no_handle_open());
    put("fine.py", "\xEF\xBB\xBFprint('fine')\n");
    EXPECT_EQ(run("import fine"), "fine");
    EXPECT_TRUE(no_handle_open());
}

class ScriptItemImport : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_reset();
        start_interpreter(1);
    }
    void TearDown() override {
        stop_interpreter();
        mcs_reset();
    }
};

TEST_F(ScriptItemImport, ItemsStreamAndAnUnreadableOneIsAnOSError) {
    const std::string text = "print('from', 'item')\n";
    ASSERT_EQ(pyport_script_write("ab.py", text), PYPORT_STORAGE_OK);
    // The hook's reader gives the item's text byte by byte, then the end.
    PyVmReader reader{};
    ASSERT_TRUE(pyport_import_open("ab.py", &reader));
    std::string got;
    for (int32_t c; (c = pyvm_slot<PyVmReadByteFn>(reader.read_byte)(reader.data)) >= 0;) {
        got += static_cast<char>(c);
    }
    pyvm_slot<PyVmReaderCloseFn>(reader.close)(reader.data);
    EXPECT_EQ(got, text);
    EXPECT_EQ(run("import ab"), "from item");
    // Length 200 in an item of 8 bytes: the first read fails.
    const uint8_t bad[8] = {0, 0, 0, 200, 'a', 'b', 'c', 'd'};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PYTHON, "bad.py", 8, bad), MCS_OK);
    EXPECT_EQ(run("import bad"), "OSError: 2");
    // No slot holds either item open any more: both can be deleted.
    EXPECT_EQ(pyport_file_delete("ab.py"), 0);
    EXPECT_EQ(pyport_file_delete("bad.py"), 0);
}

}  // namespace
