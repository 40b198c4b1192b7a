// The key-log link: the states and the ready flag, the packets of keys and captures (their
// bytes, lengths and order), the capture end answered by the tool, the built-in key script and
// the checkpoint lines written into the calculator's key log.
#include "devtools/evaltool/keylog_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_queue.h"
#include "devtools/tests/devtools_fixture.h"
#include "storage/alpha.h"
#include "sysui/status_bar.h"
#include "testsupport/values.h"

namespace {

class Host final : public KeyLogHost {
  public:
    void keylog_post_packet(std::vector<uint8_t> packet) override {
        posted.push_back(std::move(packet));
    }
    void keylog_deliver_packet(const uint8_t* bytes, size_t length) override {
        delivered.emplace_back(bytes, bytes + length);
    }
    // Sends what was posted, as the event loop does.
    void flush(KeyLogTool& link) {
        std::vector<std::vector<uint8_t>> now;
        now.swap(posted);
        for (const auto& p : now) link.SendPacket(p.data(), p.size());
    }
    std::vector<std::vector<uint8_t>> posted;
    std::vector<std::vector<uint8_t>> delivered;
};

std::string text_of(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::string(bytes.begin() + static_cast<long>(from),
                       bytes.begin() + static_cast<long>(from + count));
}

class KeyLogLink : public UserFolderTest {
  protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        key_queue_reset();
    }
    Host host;
    KeyLogTool link{&host};
};

TEST_F(KeyLogLink, OffStateQueuesEveryKeyWithoutPackets) {
    link.SendKey(3, 2, 0, 0);
    link.SendKey(7, 12, 0, 0);  // a capture key too, with no packet
    // Both are queued (the capture key as the queue's own pseudo key).
    EXPECT_EQ(key_queue_count(), 2);
    EXPECT_TRUE(host.delivered.empty());
    EXPECT_TRUE(host.posted.empty());
}

// F12 while recording: key packets 7C, 5C, 6C, then the answer, other and screen packets; no
// key gets through until the tool answers FF (or ff); FE keeps the capture pending.
TEST_F(KeyLogLink, ACaptureRequestWhileRecording) {
    link.state = KEYLOG_STATE_RECORD;
    link.ready = 1;
    mcs_alpha_slot_set(28, valuetest::num("2"));
    status_full_colour_mode = 1;
    link.OnCaptureRequest();
    ASSERT_EQ(host.delivered.size(), 3u);
    EXPECT_EQ(host.delivered[0], (std::vector<uint8_t>{2, '7', 'C', '8', '6'}));
    EXPECT_EQ(text_of(host.delivered[1], 1, 2), "5C");
    EXPECT_EQ(text_of(host.delivered[2], 1, 2), "6C");
    ASSERT_EQ(host.posted.size(), 3u);
    // The answer of 2: kind 10, 0016, C, two 22-character texts, the checksum: 52 bytes.
    const std::vector<uint8_t>& answer = host.posted[0];
    ASSERT_EQ(answer.size(), 52u);
    EXPECT_EQ(answer[0], 10);
    EXPECT_EQ(text_of(answer, 1, 5), "0016C");
    EXPECT_EQ(text_of(answer, 6, 22), "+2.00000000000000E+000");
    EXPECT_EQ(text_of(answer, 28, 22), "+0.00000000000000E+000");
    EXPECT_EQ(host.posted[1][0], 12);
    EXPECT_EQ(text_of(host.posted[1], 1, 4), "0035");  // the 53-byte state record
    EXPECT_EQ(host.posted[1].size(), 53u + 7);
    // The screen in full colour: "G" and 165888 bytes, 165897 in all.
    EXPECT_EQ(host.posted[2].size(), 165897u);
    EXPECT_EQ(text_of(host.posted[2], 1, 6), "28800G");
    EXPECT_EQ(link.capture_pending, 1);
    // No key while the capture is pending.
    link.ready = 1;
    link.SendKey(3, 2, 0, 0);
    EXPECT_EQ(key_queue_count(), 0);
    const uint8_t fe[] = {2, 'F', 'E', 0};
    link.OnEvalToolKey(fe, sizeof fe);
    EXPECT_EQ(link.capture_pending, 1);
    EXPECT_EQ(link.wrong_capture_answer, 1);
    const uint8_t ff[] = {2, 'f', 'f', 0};
    link.OnEvalToolKey(ff, sizeof ff);
    EXPECT_EQ(link.capture_pending, 0);
}

TEST_F(KeyLogLink, ScreenPacketInEightColours) {
    link.state = KEYLOG_STATE_PLAYBACK;
    status_full_colour_mode = 0;
    // Pixels (0, 0) red and (1, 0) blue: the byte 0x41.
    disp_vram_put_raw(0, 0, 0xF800);
    disp_vram_put_raw(1, 0, 0x001F);
    link.OnKeyTaken(6, 12);
    ASSERT_EQ(host.posted.size(), 1u);
    const std::vector<uint8_t>& screen = host.posted[0];
    EXPECT_EQ(screen.size(), 41481u);
    EXPECT_EQ(text_of(screen, 1, 6), "0A2003");
    EXPECT_EQ(screen[7], 0x41);
    EXPECT_EQ(link.capture_pending, 0);  // only recording waits for the capture's end
}

// Playback: a key of the tool that comes before the calculator asked for one is dropped; each
// key taken is reported as a kind-6 packet.
TEST_F(KeyLogLink, PlaybackWaitsForTheCalculator) {
    link.state = KEYLOG_STATE_PLAYBACK;
    link.ready = 0;
    const uint8_t exe[] = {2, '3', '2', 0};
    link.OnEvalToolKey(exe, sizeof exe);
    EXPECT_EQ(key_queue_count(), 0);
    link.OnKeyQueueEmpty();
    link.OnEvalToolKey(exe, sizeof exe);
    EXPECT_EQ(key_queue_count(), 1);
    EXPECT_EQ(link.ready, 0);
    link.OnKeyTaken(3, 2);
    ASSERT_EQ(host.delivered.size(), 1u);
    EXPECT_EQ(host.delivered[0][0], 6);
    EXPECT_EQ(text_of(host.delivered[0], 1, 2), "32");
    // A capture key of the tool makes its packet and needs no taken report.
    link.OnKeyQueueEmpty();
    const uint8_t answer[] = {2, '7', 'C', 0};
    link.OnEvalToolKey(answer, sizeof answer);
    EXPECT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(link.ready, 1);
}

// Record: each accepted key is a kind-2 packet; a refused one (full queue) makes none.
TEST_F(KeyLogLink, RecordReportsAcceptedKeys) {
    link.state = KEYLOG_STATE_RECORD;
    link.ready = 1;
    link.SendKey(7, 3, 0, 0);
    ASSERT_EQ(host.delivered.size(), 1u);
    // The checksum of "73": the negated 0x37 + 0x33, 0x96.
    EXPECT_EQ(host.delivered[0], (std::vector<uint8_t>{2, '7', '3', '9', '6'}));
    // Not ready again until the calculator has asked: the next key is dropped.
    link.SendKey(6, 3, 0, 0);
    EXPECT_EQ(host.delivered.size(), 1u);
    for (int i = 0; i < KEY_QUEUE_SIZE; ++i) {
        int32_t c = -2;
        int32_t r = -2;
        (void)key_queue_put(&c, &r, 1, 0);
    }
    link.OnKeyQueueEmpty();
    link.SendKey(6, 3, 0, 0);
    EXPECT_EQ(host.delivered.size(), 1u);
    EXPECT_EQ(link.ready, 1);
}

// The hex digit of a column or row: 0-9, then the value + 55 (the character position -1
// arrives as 255 and gives 0x36).
TEST_F(KeyLogLink, PositionDigits) {
    link.state = KEYLOG_STATE_PLAYBACK;
    link.OnKeyTaken(-1, -1);
    link.OnKeyTaken(14, 15);
    ASSERT_EQ(host.delivered.size(), 2u);
    EXPECT_EQ(host.delivered[0][1], 0x36);
    EXPECT_EQ(host.delivered[0][2], 0x36);
    EXPECT_EQ(text_of(host.delivered[1], 1, 2), "EF");
}

// The script feeds its next entry only when the key taken is the one it fed last.
TEST_F(KeyLogLink, TheBuiltInScript) {
    link.state = KEYLOG_STATE_RECORD;
    link.ready = 1;
    link.OnStartKeyScript();
    EXPECT_EQ(link.script_index, 0);
    ASSERT_EQ(key_queue_count(), 1);
    const KeyQueue q = key_queue_snapshot();
    EXPECT_EQ(q.column[0], 4);  // MENU
    EXPECT_EQ(q.row[0], 9);
    key_queue_reset();
    link.OnKeyQueueEmpty();
    link.OnKeyTaken(4, 9);
    EXPECT_EQ(link.script_index, 1);
    ASSERT_EQ(key_queue_count(), 1);
    EXPECT_EQ(key_queue_snapshot().code[0], 0x0047);
    // Another key taken: the index moves on without feeding.
    key_queue_reset();
    link.OnKeyQueueEmpty();
    link.OnKeyTaken(3, 2);
    EXPECT_EQ(link.script_index, 2);
    EXPECT_EQ(key_queue_count(), 0);
    int32_t c = 0;
    int32_t r = 0;
    EXPECT_TRUE(KeyLogTool::FindScriptKey(611, &c, &r));
    EXPECT_EQ(c, 6);
    EXPECT_EQ(r, 12);
    EXPECT_FALSE(KeyLogTool::FindScriptKey(12, &c, &r));
}

// While the calculator's key log is open, each capture writes its checkpoint line.
TEST_F(KeyLogLink, CapturesWriteCheckpointLines) {
    std::string log = (folder_ / "r.log").string();
    ASSERT_EQ(keylog_control(log.data(), KEYLOG_OPEN), 0);
    link.state = KEYLOG_STATE_RECORD;
    link.ready = 1;
    link.OnCaptureRequest();
    (void)keylog_control(nullptr, KEYLOG_CLOSE);
    EXPECT_EQ(lines_of(log), (std::vector<std::string>{"[Cap.Ans.0001]", "[Cap.Other.0001]",
                                                       "[Cap.Screen.0001]"}));
}

}  // namespace
