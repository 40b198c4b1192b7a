// The questions, notices and error screens of the data logger, and the help viewer, answered
// by scripted keys; what they drew is read back from the texts drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

class DlogNotices : public DlogTest {
  protected:
    static bool shows(const char* text) { return rows_drawn().find(text) != std::string::npos; }
};

TEST_F(DlogNotices, QuestionsAnswerByTheirKeys) {
    struct Case {
        const char* what;
        int (*ask)();
        std::vector<int32_t> keys;
        int answer;
    };
    const Case cases[] = {
        {"Are you sure? F1", [] { return dlog_confirm(13); }, {KEY_CTRL_F1}, -12},
        {"Are you sure? F6", [] { return dlog_confirm(13); }, {KEY_CTRL_F6}, -2},
        {"Are you sure? QUIT", [] { return dlog_confirm(13); }, {KEY_CTRL_QUIT}, -1},
        {"Try Again? EXIT", [] { return dlog_confirm(11); }, {KEY_CTRL_EXIT}, -2},
        {"progress: View", dlog_sampling_progress, {KEY_CTRL_F1}, -12},
        {"progress: Stop, No, View",
         dlog_sampling_progress,
         {KEY_CTRL_F6, KEY_CTRL_F6, KEY_CTRL_F1},
         -12},
        {"progress: Stop, Yes", dlog_sampling_progress, {KEY_CTRL_F6, KEY_CTRL_F1}, -2},
        {"progress: QUIT, Yes", dlog_sampling_progress, {KEY_CTRL_QUIT, KEY_CTRL_F1}, -1},
        {"alert: EXIT only", [] { return dlog_alert(1); }, {KEY_CTRL_EXE, KEY_CTRL_EXIT}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys(c.keys);
        EXPECT_EQ(c.ask(), c.answer);
    }
}

// The end question of the progress popup has the Yes and No lines of every question.
TEST_F(DlogNotices, ProgressEndQuestionLinesUpWithTheOtherQuestions) {
    auto yes_x = [] {
        for (int32_t i = text_audit_count() - 1; i >= 0; --i) {
            const TextAuditNote* note = text_audit_note(i);
            if (std::string(reinterpret_cast<const char*>(note->text)).rfind("Y", 0) == 0 &&
                note->y == 24 * 4)
                return static_cast<int>(note->x);
        }
        return -1;
    };
    forget();
    keys({KEY_CTRL_F6});
    (void)dlog_confirm(14);
    const int question = yes_x();
    forget();
    keys({KEY_CTRL_F6, KEY_CTRL_F1});
    (void)dlog_sampling_progress();
    EXPECT_EQ(yes_x(), question);
    EXPECT_EQ(question, 18 * 6) << "column 7";
}

// An alert that finds no room for its popup gives the text print state back as it found it.
TEST_F(DlogNotices, AlertWithoutRoomKeepsThePrintState) {
    int pushed = 0;
    while (pushed < 10 && popup_push(27, 9, 357, 153) != 0) ++pushed;
    text_cursor_goto(3, 4);
    (void)text_cursor_set_kind(5);  // a visible cursor
    TextPrintState before{};
    text_state_save_full(&before);
    EXPECT_EQ(dlog_alert(0), -2);
    TextPrintState after{};
    text_state_save_full(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    for (int i = 0; i < pushed; ++i) (void)popup_close();
}

// The notice of a finished list store reads "Complete!" above "Press:[EXIT]", as the file
// screens' notice does.
TEST_F(DlogNotices, TheCompleteNoticeShowsItsKeyBelow) {
    keys({KEY_CTRL_EXIT});
    forget();
    dlog_complete_notice();
    int16_t complete = -1;
    int16_t press = -1;
    for (int16_t y = 0; y < 8 * 24; y += 24) {
        const std::string row = row_drawn(y);
        if (row.find("Complete!") != std::string::npos) complete = y;
        if (row.find("Press:[EXIT]") != std::string::npos) press = y;
    }
    ASSERT_GE(complete, 0) << rows_drawn();
    ASSERT_GE(press, 0) << rows_drawn();
    EXPECT_LT(complete, press) << rows_drawn();
}

TEST_F(DlogNotices, SetupErrorsShowTheirTexts) {
    forget();
    keys({KEY_CTRL_EXE});
    EXPECT_EQ(dlog_setup_error(18), 0);
    EXPECT_TRUE(shows("Trax Setup ERROR"));
    EXPECT_TRUE(shows("[Channel-Sensor]"));
    forget();
    EXPECT_EQ(dlog_setup_error(23), 23);  // no such notice: nothing shown, no key taken
    EXPECT_EQ(rows_drawn(), "");
}

// The range of a custom probe recomputed from its calibration stands smaller end first, each
// end in the plain display text of a value (a small end in exponent form).
TEST_F(DlogNotices, SensorPropertiesRecomputeTheRange) {
    struct Case {
        int32_t type;
        const char* slope;
        const char* shown;
    };
    const Case cases[] = {
        {2, "-1",
         "RANGE:\x87"
         "10 - 10"},  // 0x87: the negative sign
        {1, "0.001",
         "RANGE:0 - 5\x0F\x87"
         "03"},  // 5E-03
    };
    for (const Case& c : cases) {
        DlogProbeRecord probe{};
        std::strcpy(probe.name, "Pressure");
        probe.type = c.type;
        probe.slope = gnum_text(c.slope);
        probe.intercept = gnum_int(0);
        forget();
        keys({KEY_CTRL_EXE, KEY_CTRL_EXIT});  // only EXIT ends it
        EXPECT_EQ(dlog_sensor_properties(probe, 1), -20);
        EXPECT_TRUE(shows(c.shown)) << rows_drawn();
        EXPECT_TRUE(shows("None")) << "no unit";
    }
}

// The communication-error screen shows itself for the device's errors only and gives the
// screen back as it was; other codes are ordinary error boxes.
TEST_F(DlogNotices, CommunicationErrorGivesTheScreenBack) {
    disp_fill_content(2);
    const uint16_t before = disp_vram_get(200, 100);
    forget();
    keys({KEY_CTRL_EXE});
    EXPECT_EQ(dlog_comm_error(10, 1), 0);
    EXPECT_TRUE(shows("Communication ERROR"));
    EXPECT_TRUE(shows("*QENT CAN USE ONLY CH1~CH3."));
    EXPECT_EQ(disp_vram_get(200, 100), before);
    forget();
    keys({KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_comm_error(3, 1), 0);
    EXPECT_FALSE(shows("Communication ERROR"));
    EXPECT_EQ(disp_vram_get(200, 100), before);
}

TEST_F(DlogNotices, StatusWaitBreaksOnAc) {
    forget();
    keys({KEY_CTRL_F1, KEY_CTRL_AC, KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_status_wait(DLOG_STATUS_SAMPLING), 0);
    EXPECT_TRUE(shows("Break"));
    keys({KEY_CTRL_EXE});
    EXPECT_EQ(dlog_status_wait(DLOG_STATUS_START), 1);
}

TEST_F(DlogNotices, ClearLinesKeepsToTheContentLines) {
    disp_fill_content(0);
    dlog_clear_lines(7, 12);
    EXPECT_EQ(disp_vram_get(10, 24 + 24 * 6 - 1), 0x0000) << "line 6 kept";
    EXPECT_EQ(disp_vram_get(10, 24 + 24 * 6), 0xFFFF) << "line 7 cleared";
    EXPECT_EQ(disp_vram_get(10, 215), 0xFFFF) << "line 8 cleared";
}

// The help viewer breaks a line after 30 characters and scrolls while the text goes on below.
TEST_F(DlogNotices, HelpViewerBreaksAndScrolls) {
    forget();
    keys({KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_help_viewer("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), 0);
    EXPECT_EQ(row_drawn(3), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123  ");
    EXPECT_EQ(row_drawn(24).substr(0, 1), "4");
    std::string twelve;
    for (char c = 'a'; c < 'a' + 12; ++c) twelve += std::string(1, c) + (c < 'a' + 11 ? "|" : "");
    // Three DOWNs show lines 4 to 12 (d at the top, l at the bottom); a fourth does nothing.
    for (int downs : {3, 4}) {
        SCOPED_TRACE(downs);
        std::vector<int32_t> script(static_cast<size_t>(downs), KEY_CTRL_DOWN);
        script.push_back(KEY_CTRL_QUIT);
        keys(script);
        forget();
        EXPECT_EQ(dlog_help_viewer(twelve.c_str()), KEY_CTRL_QUIT);
        // The last drawing: its first row and its ninth.
        const std::string rows = rows_drawn();
        EXPECT_EQ(row_drawn(3).substr(0, 1), "d") << rows;
        EXPECT_EQ(row_drawn(21 * 9 - 18).substr(0, 1), "l") << rows;
    }
}

}  // namespace
