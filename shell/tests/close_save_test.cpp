// The close path of a failed main-memory save: the person is asked while the save fails, Retry
// saves again, Close anyway gives up with the failure; a good save asks nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/close_save.h"
#include "storage/files/fls_types.h"

namespace {

struct CloseCase {
    const char* what;
    int32_t first;               // the save made as the calculator stopped
    std::vector<bool> answers;   // Retry (true) or Close anyway (false), in order
    std::vector<int32_t> saves;  // what each further save answers
    int32_t expected;
    size_t asked;
};

TEST(CloseSave, AsksWhileTheSaveFails) {
    const CloseCase cases[] = {
        {"saved at once", 0, {}, {}, 0, 0},
        {"close anyway", -4, {false}, {}, -4, 1},
        {"retry, then saved", -4, {true}, {0}, 0, 1},
        {"retry fails, close anyway", -4, {true, false}, {-12}, -12, 2},
        {"two retries", -4, {true, true}, {-4, 0}, 0, 2},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        size_t asked = 0;
        size_t saved = 0;
        const int32_t result = shell_close_save(
            c.first,
            [&] {
                EXPECT_LT(asked, c.answers.size()) << "asked once too often";
                return asked < c.answers.size() ? static_cast<bool>(c.answers[asked++]) : false;
            },
            [&] {
                EXPECT_LT(saved, c.saves.size()) << "saved once too often";
                return saved < c.saves.size() ? c.saves[saved++] : 0;
            });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(saved, c.saves.size());
    }
}

// A read-only or missing user folder keeps nothing: the close is a failed save as on a full
// disk, even where the save had no file to write to and answered 0.
TEST(CloseSave, AFolderThatCannotBeWrittenIsAFailedSave) {
    EXPECT_EQ(shell_kept_result(0, true), 0);
    EXPECT_EQ(shell_kept_result(0, false), FLS_ERR_ACCESS);
    EXPECT_EQ(shell_kept_result(FLS_ERR_NO_SPACE, true), FLS_ERR_NO_SPACE);
    EXPECT_EQ(shell_kept_result(FLS_ERR_NO_SPACE, false), FLS_ERR_NO_SPACE);
}

TEST(CloseSave, TextsNameTheFolderAndTheChoices) {
    for (int language : {0, 1}) {
        const std::string text = shell_memory_not_saved_text(language, "/data/Qel/BackupUserData");
        EXPECT_NE(text.find("/data/Qel/BackupUserData"), std::string::npos);
        EXPECT_FALSE(shell_memory_retry_label(language).empty());
        EXPECT_FALSE(shell_memory_close_label(language).empty());
    }
    EXPECT_EQ(shell_memory_retry_label(0), "Retry");
    EXPECT_EQ(shell_memory_close_label(0), "Close anyway");
    EXPECT_NE(SHELL_EXIT_MEMORY_NOT_SAVED, 0);
}

}  // namespace
