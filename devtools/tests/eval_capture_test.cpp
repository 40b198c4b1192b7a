// The answer and state captures: the state record's blocks, cursor, states and boundaries, the
// QR block, and the answer as two 22-column texts.
#include "devtools/keylog/eval_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/tests/devtools_fixture.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "sysui/evaltool_notes.h"
#include "sysui/key_wait.h"
#include "sysui/qr_code.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/values.h"

namespace {

// Checks two captures: the state record that evaltool_build_state_record writes into
// shell_capture_buffer, and the two texts that keylog_format_answer makes from the answer slot.
// The record is a chain of blocks, each with a mark byte, 0xFF, a two-byte length that counts the
// whole block, and then its content. Tests set the calculator's global state, build a record and
// compare bytes at fixed offsets. The buffer is shared and rewritten by each build, so it must be
// read before the next one.
const uint8_t* u8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

int16_t be16(size_t at) {
    // The high byte comes first: 0x00 and 0x30 give 48.
    return static_cast<int16_t>(shell_capture_buffer[at] << 8 | shell_capture_buffer[at + 1]);
}

using StateRecord = UserFolderTest;

TEST_F(StateRecord, HiddenCursorAndTheHeadOfEachBlock) {
    text_cursor_hide();
    evaltool_note_done_text(u8("3"));
    // The state block has 48 bytes; the result block has 4 head bytes, the character '3' and a
    // closing zero.
    ASSERT_EQ(evaltool_build_state_record(), 48 + 6);
    EXPECT_EQ(shell_capture_buffer[0], 0x11);
    EXPECT_EQ(shell_capture_buffer[1], 0xFF);
    EXPECT_EQ(be16(2), 48);
    // A hidden cursor is expected as zeros in both position fields and in byte 8.
    EXPECT_EQ(be16(4), 0);
    EXPECT_EQ(be16(6), 0);
    EXPECT_EQ(shell_capture_buffer[8], 0);
    EXPECT_EQ(shell_capture_buffer[48], 0x22);
    EXPECT_EQ(shell_capture_buffer[49], 0xFF);
    EXPECT_EQ(be16(50), 6);
    EXPECT_EQ(shell_capture_buffer[52], '3');
    EXPECT_EQ(shell_capture_buffer[53], 0);
    // The record empties the last result: the next one has a block of 5 bytes, 53 in all.
    EXPECT_EQ(evaltool_last_result(), "");
    ASSERT_EQ(evaltool_build_state_record(), 53);
    EXPECT_EQ(be16(50), 5);
    EXPECT_EQ(shell_capture_buffer[52], 0);
}

TEST_F(StateRecord, GridAndPixelCursors) {
    ASSERT_EQ(text_locate(3, 2), 1);
    (void)text_cursor_set_kind(5);
    lcd_cursor.colour_code.store(4);
    (void)evaltool_build_state_record();
    // The grid position is expected in pixels: column 3 * 18 = 54 and row 2 * 24 = 48.
    EXPECT_EQ(be16(4), 54);
    EXPECT_EQ(be16(6), 48);
    EXPECT_EQ(shell_capture_buffer[8], 22);
    EXPECT_EQ(shell_capture_buffer[46], 4);
    lcd_set_cursor(100, 30, 40, 17);
    (void)evaltool_build_state_record();
    // The first, third and fourth arguments are expected back in the record; the 30 appears in
    // none of these checks.
    EXPECT_EQ(be16(4), 100);
    EXPECT_EQ(be16(6), 40);
    EXPECT_EQ(shell_capture_buffer[8], 17);
}

TEST_F(StateRecord, AngleInsertShiftAlphaAndColourBytes) {
    struct Case {
        uint8_t angle;
        uint8_t insert;
        uint8_t shift;
        uint8_t full_colour;
        // The number in each name is the byte's index in the record. Angle units 0, 1 and 2 are
        // expected as 1, 2 and 3, and unit 3 as 0. Shift, alpha, alpha lock, lower case and
        // lower-case lock each set one byte, at 11, 12, 13, 17 and 18; the none and clip states
        // set none of them.
        uint8_t b9, b10, b11, b12, b13, b17, b18, b47;
    };
    const Case cases[] = {
        {0, 1, KEY_STATE_NONE, 0, 1, 1, 0, 0, 0, 0, 0, 3},
        {1, 2, KEY_STATE_SHIFT, 1, 2, 0, 1, 0, 0, 0, 0, 16},
        {2, 0, KEY_STATE_ALPHA, 0, 3, 1, 0, 1, 0, 0, 0, 3},
        {3, 1, KEY_STATE_ALPHA_LOCK, 2, 0, 1, 0, 0, 1, 0, 0, 0},
        {0, 1, KEY_STATE_ALPHA_LOWER, 0, 1, 1, 0, 0, 0, 1, 0, 3},
        {0, 1, KEY_STATE_ALPHA_LOWER_LOCK, 0, 1, 1, 0, 0, 0, 0, 1, 3},
        {0, 1, KEY_STATE_CLIP, 0, 1, 1, 0, 0, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        system_state.angle_unit = c.angle;
        system_state.insert_mode = c.insert;
        system_state.shift_state = c.shift;
        status_full_colour_mode = c.full_colour;
        (void)evaltool_build_state_record();
        const uint8_t* b = shell_capture_buffer;
        EXPECT_EQ(b[9], c.b9);
        EXPECT_EQ(b[10], c.b10);
        EXPECT_EQ(b[11], c.b11);
        EXPECT_EQ(b[12], c.b12);
        EXPECT_EQ(b[13], c.b13);
        EXPECT_EQ(b[17], c.b17);
        EXPECT_EQ(b[18], c.b18);
        // The shift state is added to the failure text because the line number alone does not tell
        // which case failed.
        EXPECT_EQ(b[47], c.b47) << int(c.shift);
        for (const size_t zero : {14u, 15u, 16u, 19u, 30u, 45u}) EXPECT_EQ(b[zero], 0);
    }
}

// A text of 652 characters still has its block (a record of 705 bytes); 653 leaves it out.
TEST_F(StateRecord, TheResultBlockBoundary) {
    const std::string kept(652, 'a');
    evaltool_note_done_text(u8(kept.c_str()));
    EXPECT_EQ(evaltool_build_state_record(), 48 + 652 + 5);
    EXPECT_EQ(shell_capture_buffer[48], 0x22);
    // The text starts at 48 + 4 = 52, so its closing zero is at 52 + 652 = 704, the record's last
    // byte.
    EXPECT_EQ(shell_capture_buffer[704], 0);
    const std::string dropped(653, 'a');
    evaltool_note_done_text(u8(dropped.c_str()));
    EXPECT_EQ(evaltool_build_state_record(), 48);
}

TEST_F(StateRecord, SyntaxErrorNameAsTheLastResult) {
    evaltool_note_error_text(2);
    const int32_t length = evaltool_build_state_record();
    // The name has 11 characters, and the block adds 4 head bytes and a closing zero.
    EXPECT_EQ(length, 48 + 5 + 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shell_capture_buffer + 52)), "SyntaxERROR");
}

// While a QR code is on display, its link follows the result block.
TEST_F(StateRecord, TheQrBlockWhileTheCodeShows) {
    const std::string link = "https://help.example/qr";
    std::vector<uint8_t> record;
    host_->set_key_sink(key_queue_host_put);
    // The key is scripted beforehand because qr_show_help_code returns only after its display
    // ends; EXIT ends it.
    host_->script_keys({ScriptedKey{KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_EXIT}});
    host_->set_key_report_observer([&record](const HostMessage& message) {
        if (message.id != HOST_MSG_KEY_QUEUE_EMPTY) return;
        // Keeps only the first record, and only one built while a code is showing.
        if (!record.empty() || qr_current_text().empty()) return;
        const int32_t length = evaltool_build_state_record();
        record.assign(shell_capture_buffer, shell_capture_buffer + length);
    });
    KeyCode key = 0;
    EXPECT_EQ(qr_show_help_code(link.c_str(), 0, 0, &key), 0);
    // The observer holds a reference to the local record, so it is removed before the assertion
    // below, which can leave the test early.
    host_->set_key_report_observer(nullptr);
    // The 53 bytes are the state block and an empty result block of 5; the link's block adds 4
    // head bytes and a closing zero.
    ASSERT_EQ(record.size(), 53 + link.size() + 5);
    EXPECT_EQ(record[53], 0x33);
    EXPECT_EQ(record[54], 0xFF);
    // This is the low byte of the length, enough for a link this short.
    EXPECT_EQ(record[56], link.size() + 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 57)), link);
}

// The answer slot as the calculator keeps it.
using AnswerCapture = UserFolderTest;

TEST_F(AnswerCapture, RealComplexAndErrorAnswers) {
    struct Case {
        CalcValue answer;
        const char* real;
        const char* imaginary;
    };
    // Each text has 22 characters: sign, digit, point, 14 decimals, E, exponent sign and three
    // digits. 12.5 becomes 1.25 with exponent 1.
    const Case cases[] = {
        {valuetest::num("2"), "+2.00000000000000E+000", "+0.00000000000000E+000"},
        {valuetest::num("12.5"), "+1.25000000000000E+001", "+0.00000000000000E+000"},
        {valuetest::cplx("3", "-4"), "+3.00000000000000E+000", "-4.00000000000000E+000"},
    };
    for (const Case& c : cases) {
        mcs_alpha_slot_set(28, c.answer);
        char real[23] = {};
        char imaginary[23] = {};
        // The result is 'C' for the real answers as well as for the complex one.
        EXPECT_EQ(keylog_format_answer(real, imaginary), 'C');
        EXPECT_STREQ(real, c.real);
        EXPECT_STREQ(imaginary, c.imaginary);
    }
    // An error value: its text, and 0 for the imaginary part.
    mcs_alpha_slot_set(28, valuetest::err(2));
    char real[23] = {};
    char imaginary[23] = {};
    (void)keylog_format_answer(real, imaginary);
    EXPECT_EQ(std::string(real).substr(0, 5), "ERROR");
    EXPECT_STREQ(imaginary, "+0.00000000000000E+000");
}

// The capture makes Ans the current item of the main folder, as a read of Ans does: on the
// calculator's side, at its key wait, before the next key is taken.
TEST_F(AnswerCapture, TheAnswerBecomesTheCurrentItem) {
    mcs_alpha_slot_set(28, valuetest::num("7"));
    // Starts without a current item, so one found later must come from the capture.
    mcs_current_clear();
    char real[23] = {};
    char imaginary[23] = {};
    (void)keylog_format_answer(real, imaginary);
    EXPECT_STREQ(real, "+7.00000000000000E+000");
    char name[9] = {};
    // The window thread's capture changes nothing of the calculator's items itself.
    EXPECT_EQ(mcs_current_name(name), MCS_ERR_NO_CURRENT);
    const int32_t column = 7;
    const int32_t row = 3;
    // With a key already queued, the read below has one to take.
    ASSERT_EQ(key_queue_put(&column, &row, 0, 1), 1);
    int32_t taken_column = 0;
    int32_t taken_row = 0;
    int16_t code = 0;
    (void)key_queue_get(&taken_column, &taken_row, &code);
    // The waiting key must still arrive unchanged.
    EXPECT_EQ(taken_column, column);
    ASSERT_EQ(mcs_current_name(name), MCS_OK);
    EXPECT_EQ(static_cast<uint8_t>(name[0]), ALPHA_CODE_ANS);
    EXPECT_EQ(name[1], 0);
    McsKind kind{};
    uint32_t size = 0;
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(kind, MCS_KIND_ALPHA);
    // The item has room for both the real and the imaginary part, although the answer here is
    // real.
    EXPECT_EQ(size, 24u);
    EXPECT_STREQ(mcs_current.folder, "main");
}

}  // namespace
