// The memory-file reader's overwrite question as the application manager passes it: the
// Memory Manager's "Already Exists" popup with AC allowed, and what each key answers.
#include <gtest/gtest.h>

#include "appmgr/app_memfile_ui.h"
#include "appmgr/layer_hooks.h"
#include "storage/memfile/memfile_read.h"
#include "testsupport/screen_fixture.h"

namespace {

class MemfileQuestion : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        app_install_hooks();
    }
};

TEST_F(MemfileQuestion, EachKeyGivesItsAnswer) {
    const struct {
        int32_t key;
        int answer;
    } cases[] = {
        {KEY_CTRL_F1, MEMFILE_STORE}, {KEY_CTRL_AC, MEMFILE_STOP},   {KEY_CTRL_EXIT, MEMFILE_KEEP},
        {KEY_CTRL_F6, MEMFILE_KEEP},  {KEY_CTRL_QUIT, MEMFILE_KEEP},
    };
    for (const auto& c : cases) {
        script({c.key});
        EXPECT_EQ(memfile_overwrite_ask("LIST 1", &app_memfile_ui()), c.answer) << "key " << c.key;
    }
}

// Keys the popup does not take are passed over until one it takes comes.
TEST_F(MemfileQuestion, OtherKeysAreIgnored) {
    script({KEY_CTRL_EXE, '1', 30010 /* F2 */, KEY_CTRL_AC});
    EXPECT_EQ(memfile_overwrite_ask("GMEM3", &app_memfile_ui()), MEMFILE_STOP);
}

}  // namespace
