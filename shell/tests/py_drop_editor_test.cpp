// A dropped Python source typed into the script editor of the headless calculator: the key
// sequences of every byte, sent one key at a time as the view's timers send them, give back the
// source when the script is saved (line ends as CR LF).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "appmgr/app_table.h"
#include "base/key_queue.h"
#include "shell/py_drop_typing.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

TEST(PyDropEditor, ADroppedSourceIsTypedIntoTheEditor) {
    const fs::path user = fs::temp_directory_path() / ("qel_pydrop_" + std::to_string(::getpid()));
    fs::remove_all(user);
    fs::create_directories(user / "FLASH_Folder");
    auto calc = std::make_unique<HeadlessCalculator>(user);
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE F3"));  // Python, NEW
    ASSERT_TRUE(queue_char_key('d'));
    ASSERT_TRUE(calc->type("EXE"));  // the editor of d.py

    const std::string source = "x = 7*(2+3)\nif x>9:\n  print('Ab', x, [1])\n";
    for (const char c : source) {
        for (const PyDropKey key : py_drop_keys_of(static_cast<uint8_t>(c))) {
            ASSERT_EQ(key_queue_host_put(key >> 4, key & 0x0F, 0), 1);
            ASSERT_TRUE(calc->wait_idle());  // the next key once the calculator took this one
        }
    }
    calc->save_png(test_output_path("python_dropped_source.png"));
    ASSERT_TRUE(calc->type("EXIT F1"));  // leave, saving
    std::ifstream in(user / "FLASH_Folder" / "d.py", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "x = 7*(2+3)\r\nif x>9:\r\n  print('Ab', x, [1])\r\n");
    calc.reset();
    fs::remove_all(user);
}

}  // namespace
