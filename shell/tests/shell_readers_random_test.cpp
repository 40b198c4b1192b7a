// The shell's readers of outside bytes (shell/fuzz/shell_fuzz.h) on their seed corpus and on
// random edits of it: every input is answered and nothing crashes. The libFuzzer targets search
// further in ./test.sh's fuzz tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appmgr/fuzz/outside_fuzz.h"
#include "shell/fuzz/shell_fuzz.h"
#include "testsupport/fuzz_corpus.h"

namespace {

void run(const std::string& reader, FuzzEntry entry, int edits) {
    fuzz_corpus_run(std::filesystem::path(QEL_SHELL_FUZZ_CORPUS) / reader, entry, edits);
}

class ShellReaders : public ::testing::Test {
  protected:
    void TearDown() override { fuzz_outside_release(); }
};

TEST_F(ShellReaders, SettingsFiles) {
    run("settings", fuzz_settings_files, 60);
}
TEST_F(ShellReaders, CommandLine) {
    run("command_line", fuzz_command_line, 60);
}
TEST_F(ShellReaders, DroppedPictures) {
    run("dropped_picture", fuzz_dropped_picture, 20);
}
TEST_F(ShellReaders, MessageCheckTable) {
    run("message_check", fuzz_message_check, 40);
}
TEST_F(ShellReaders, DroppedPythonFiles) {
    run("python_drop", fuzz_python_drop, 40);
}
TEST_F(ShellReaders, KeyLogComparison) {
    run("keylog_compare", fuzz_keylog_compare, 40);
}
TEST_F(ShellReaders, InstancePaths) {
    run("instance_paths", fuzz_instance_paths, 12);
}

}  // namespace
