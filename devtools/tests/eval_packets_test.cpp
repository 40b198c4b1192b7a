// Key packets and the packets that come back: the key packet's bytes and checksum, the
// checkpoint tokens with their numbers, marks and area suffix, several packets in one message,
// the answer's lower-case letter, bad packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/tests/eval_fixture.h"

namespace {

using EvalPackets = EvalToolTest;

TEST(EvalChecksum, NegatedSumAsTwoUpperCaseDigits) {
    struct Case {
        std::string bytes;
        const char* sum;
    };
    for (const Case& c : {Case{"7C", "86"}, Case{"00", "A0"}, Case{"", "00"}, Case{"\x01", "FF"},
                          Case{"FF", "74"}}) {
        EXPECT_EQ(evaltool_packet_checksum(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                           c.bytes.size()),
                  c.sum)
            << c.bytes;
    }
    const uint8_t good[] = {'8', '6'};
    const uint8_t bad[] = {'8', '7'};
    EXPECT_EQ(evaltool_check_packet(reinterpret_cast<const uint8_t*>("7C"), 2, good), 1);
    EXPECT_EQ(evaltool_check_packet(reinterpret_cast<const uint8_t*>("7C"), 2, bad), 0);
}

// The key packet for position 0x7C: the byte 2, the characters 7, C, 8, 6 and a NUL.
TEST_F(EvalPackets, TheKeyPacketOf7C) {
    write_file(logs / "a.log", "[Cap.Ans.0001]\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    ASSERT_EQ(owner.packets.size(), 1u);
    EXPECT_EQ(owner.packets[0], (std::vector<uint8_t>{2, '7', 'C', '8', '6', 0}));
    EXPECT_EQ(tool->answer_number, 1);
    EXPECT_TRUE(tool->awaiting_key);
    EXPECT_TRUE(tool->awaiting_checkpoint);
}

TEST_F(EvalPackets, CheckpointMarksAndTheAreaSuffix) {
    write_file(logs / "a.log",
               "[Cap.Ans.0012]**\r\n[Cap.Screen.0004]*\r\n[Cap.Screen.0005](0,menu)\r\n"
               "[Cap.Other.0007]*\r\n[Cap.Ans.0013]\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(tool->answer_number, 12);
    EXPECT_EQ(tool->disable_answer, 1);
    auto reply = [&](const std::vector<uint8_t>& p) {
        owner.pending.clear();
        return evaltool_on_checkpoint(p.size(), *tool, p.data());
    };
    EXPECT_EQ(reply(answer_packet("12", "00")), 1);
    EXPECT_EQ(tool->screen_number, 4);
    EXPECT_TRUE(tool->single_screen);
    EXPECT_EQ(reply(screen_packet(screen4(7))), 1);
    EXPECT_EQ(tool->screen_number, 5);
    EXPECT_EQ(tool->area_suffix, "(0,menu)");
    EXPECT_FALSE(tool->single_screen);
    EXPECT_EQ(reply(screen_packet(screen4(7))), 1);
    EXPECT_EQ(tool->other_number, 7);
    EXPECT_TRUE(tool->single_other);
    EXPECT_EQ(reply(other_packet({1})), 1);
    // The double mark disables every later answer checkpoint of the log.
    EXPECT_EQ(tool->answer_number, 13);
    EXPECT_EQ(reply(answer_packet("13", "00")), EVALTOOL_RUN_FAILED);
    const std::vector<std::string> v = verdicts(logs / "a.txt");
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], "Ans0012\tDisabled");
    EXPECT_EQ(v[1], "Capture0004\tDisabled");
    EXPECT_EQ(v[2], "Capture0005\tNot Found(ERROR)");
    // Other data is compared whatever its marks say.
    EXPECT_EQ(v[3], "Other0007\tNot Found(ERROR)");
    EXPECT_EQ(v[4], "Ans0013\tDisabled");
}

// A message holding a taken key and an answer handles both, then takes one step.
TEST_F(EvalPackets, TwoPacketsInOneMessageThenOneStep) {
    write_file(logs / "a.log", "1\r\n[Cap.Ans.0001]\r\n2\r\n+\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    std::vector<uint8_t> message = taken_packet("73");
    ASSERT_EQ(evaltool_on_checkpoint(message.size(), *tool, message.data()), 1);
    ASSERT_EQ(owner.keys.size(), 2u);
    message = taken_packet("7C");  // a report of the capture key is just a taken key
    const std::vector<uint8_t> answer = answer_packet("3", "0");
    message.insert(message.end(), answer.begin(), answer.end());
    EXPECT_EQ(evaltool_on_checkpoint(message.size(), *tool, message.data()), 1);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "7C", "63"}));
}

// The lower-case letter c carries two texts of n bytes too; another letter carries one.
TEST_F(EvalPackets, AnswerLetters) {
    EXPECT_EQ(evaltool_answer_line(3, answer_packet("12.5", "+0.0", 'c').data(),
                                   answer_packet("12.5", "+0.0", 'c').size()),
              "Ans0003\tc\t12.5\t+0.0");
    const std::vector<uint8_t> r = answer_packet("12.5", "", 'R');
    EXPECT_EQ(evaltool_answer_line(3, r.data(), r.size()), "Ans0003\tR\t12.5");
}

// A wrong checksum: the packet counts as handled without a verdict line; a length that does
// not read drops the message after a pause.
TEST_F(EvalPackets, BadPackets) {
    write_file(logs / "a.log", "[Cap.Ans.0001]\r\n1\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    std::vector<uint8_t> broken = answer_packet("3", "0");
    broken.back() = 'Z';
    EXPECT_EQ(evaltool_on_checkpoint(broken.size(), *tool, broken.data()), 1);
    // The answer packet with a bad sum clears the checkpoint; the key is still awaited.
    EXPECT_EQ(owner.keys.size(), 1u);
    const uint8_t unreadable[] = {10, 'x', 'y', 'z', 'w', 'C', '1'};
    EXPECT_EQ(evaltool_on_checkpoint(sizeof unreadable, *tool, unreadable), 1);
    EXPECT_EQ(owner.sleeps.back(), 1000u);
    EXPECT_TRUE(verdicts(logs / "a.txt").empty());
    // A message cut short in its header is left: the run goes on with the next message.
    const uint8_t short_header[] = {13, '0', '0'};
    EXPECT_EQ(evaltool_on_checkpoint(sizeof short_header, *tool, short_header), 1);
    const std::vector<uint8_t> taken = taken_packet("7C");
    EXPECT_EQ(evaltool_on_checkpoint(taken.size(), *tool, taken.data()), 1);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"7C", "73"}));
}

}  // namespace
