// The evaluation tool's last-result text: the error names with and without "ERROR", the "Done"
// line, and the notes of the error and WARNING boxes while they are open and after they end.
#include "sysui/evaltool_notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "base/key_queue.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen_fixture.h"

namespace {

const uint8_t* u8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

TEST(EvaltoolNotes, ErrorTextsByCode) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "ACBREAK"},
        {2, "SyntaxERROR"},
        {3, "MaERROR"},
        {13, "Memory Full"},
        {15, "OverflowERROR"},
        {27, "Can*t Solve!"},
        {39, "invarid Card"},
        {43, "DataERROR"},
        {56, "??? ERROR"},
        {58, "USB ConnectERROR"},
        {61, "??? ERROR"},
        {87, "Data is in use"},
        {88, "??? ERROR"},
        {-5, "??? ERROR"},
    };
    for (const Case& c : cases) {
        evaltool_note_error_text(c.code);
        EXPECT_EQ(evaltool_last_result(), c.text) << c.code;
    }
}

// The append flag stands exactly on the codes 2-12, 15, 17, 22, 23, 28-34, 36, 37, 43, 48, 58;
// the table holds every code from 1 to 87 but 56 and 61, in order.
TEST(EvaltoolNotes, TableRowsAndAppendFlags) {
    const std::set<int32_t> appended = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15, 17, 22,
                                        23, 28, 29, 30, 31, 32, 33, 34, 36, 37, 43, 48, 58};
    const EvalErrorName* rows = evaltool_error_names();
    int32_t expected = 1;
    for (int i = 0; i < EVALTOOL_ERROR_NAME_COUNT; ++i) {
        if (expected == 56 || expected == 61) ++expected;
        EXPECT_EQ(rows[i].code, expected);
        EXPECT_EQ(rows[i].append_error, appended.count(expected) != 0 ? 1 : 0) << expected;
        ++expected;
    }
    EXPECT_EQ(expected, 88);
}

TEST(EvaltoolNotes, DoneTexts) {
    struct Case {
        const char* noted;  // null: no text
        const char* text;
    };
    const Case cases[] = {
        {"                 Done", "Done"},
        {"Done", "Done"},
        {"                Done", "                Done"},
        {"12.5", "12.5"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        evaltool_note_done_text(c.noted != nullptr ? u8(c.noted) : nullptr);
        EXPECT_EQ(evaltool_last_result(), c.text);
    }
    // A text longer than the buffer keeps its first 1,023 bytes.
    const std::string long_text(2000, 'x');
    evaltool_note_done_text(u8(long_text.c_str()));
    EXPECT_EQ(evaltool_last_result(), std::string(1023, 'x'));
    EXPECT_EQ(evaltool_last_result_take(), std::string(1023, 'x'));
    EXPECT_EQ(evaltool_last_result(), "");
}

// While the box waits for its key the note names the error; once the box has ended it is empty.
class BoxNotes : public ScreenKeyTest {
  protected:
    BoxNotes() : ScreenKeyTest({.dump = false}) {}
    void SetUp() override {
        ScreenKeyTest::SetUp();
        // The box is looked at where its key wait finds the queue empty; EXIT ends it.
        host_.set_key_report_observer([this](const HostMessage& message) {
            if (message.id != HOST_MSG_KEY_QUEUE_EMPTY) return;
            seen_.insert(evaltool_last_result());
            exit_key();
        });
    }
    static void exit_key() {
        int32_t column = KEY_INJECT_CODE;
        int32_t row = KEY_INJECT_CODE;
        ASSERT_EQ(key_queue_put(&column, &row, KEY_CTRL_EXIT, 0), 1);
    }
    std::set<std::string> seen_;
};

TEST_F(BoxNotes, ErrorBoxNamesItsCodeWhileOpen) {
    evaltool_note_done_text(u8("3"));
    EXPECT_EQ(err_box(2, 1), 0);
    EXPECT_EQ(seen_, std::set<std::string>{"SyntaxERROR"});
    EXPECT_EQ(evaltool_last_result(), "");
    // Code 0 shows nothing and only clears the note.
    evaltool_note_done_text(u8("3"));
    EXPECT_EQ(err_box(0, 1), 0);
    EXPECT_EQ(evaltool_last_result(), "");
}

TEST_F(BoxNotes, WarningBoxOfACodeNamesItWhileOpen) {
    EXPECT_EQ(err_warning_box_code(47), 0);
    EXPECT_EQ(seen_, std::set<std::string>{"More Solutions may exist"});
    EXPECT_EQ(evaltool_last_result(), "");
}

}  // namespace
