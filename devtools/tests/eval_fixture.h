// The evaluation tool's tests: an owner that remembers what the tool asks of it, a key-name file
// with the checkpoint and AC names, packet builders, and a driver that answers the tool's keys
// the way the key-log link does (a taken key for a key, the capture packet for a checkpoint).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/tests/devtools_fixture.h"

class FakeOwner final : public EvalToolOwner {
  public:
    void eval_send_key(const uint8_t* packet, size_t length) override {
        packets.emplace_back(packet, packet + length);
        keys.emplace_back(reinterpret_cast<const char*>(packet) + 1, 2);
        pending.emplace_back(reinterpret_cast<const char*>(packet) + 1, 2);
    }
    void eval_next_log(const std::filesystem::path& log) override { next_logs.push_back(log); }
    void eval_open_report(const std::filesystem::path& page) override { reports.push_back(page); }
    void eval_sleep_ms(uint32_t ms) override { sleeps.push_back(ms); }
    std::filesystem::path eval_user_folder() override { return folder; }
    void eval_run_ended(int answer) override { ended = answer; }

    std::filesystem::path folder;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<std::string> keys;    // every key position sent, as its two hex digits
    std::deque<std::string> pending;  // those not answered yet
    std::vector<std::filesystem::path> next_logs;
    std::vector<std::filesystem::path> reports;
    std::vector<uint32_t> sleeps;
    int ended = 0;
};

// A packet with its checksum over the bytes after the kind.
inline std::vector<uint8_t> packet_of(std::vector<uint8_t> bytes) {
    const std::string sum = evaltool_packet_checksum(bytes.data() + 1, bytes.size() - 1);
    bytes.insert(bytes.end(), sum.begin(), sum.end());
    return bytes;
}

inline void append(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline std::string hex_digits(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// An answer packet: letter and texts of equal length (one text for a letter other than C).
inline std::vector<uint8_t> answer_packet(const std::string& first, const std::string& second,
                                          char letter = 'C') {
    std::vector<uint8_t> p = {10};
    append(p, hex_digits(static_cast<uint32_t>(first.size()), 4));
    p.push_back(static_cast<uint8_t>(letter));
    append(p, first);
    if (letter == 'C' || letter == 'c') append(p, second);
    return packet_of(p);
}

inline std::vector<uint8_t> other_packet(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> p = {12};
    append(p, hex_digits(static_cast<uint32_t>(data.size()), 4));
    p.insert(p.end(), data.begin(), data.end());
    return packet_of(p);
}

// A 4-bit screen packet: every pixel colour code fill, or the given pixels.
inline std::vector<uint8_t> screen_packet(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> p = {13};
    append(p, hex_digits(static_cast<uint32_t>(pixels.size()), 5));
    p.push_back(pixels.size() == CAPTURE_BYTES_16 ? 'G' : '3');
    p.insert(p.end(), pixels.begin(), pixels.end());
    return packet_of(p);
}

inline std::vector<uint8_t> screen4(uint8_t code) {
    return std::vector<uint8_t>(CAPTURE_BYTES_4, static_cast<uint8_t>(code << 4 | code));
}

inline std::vector<uint8_t> taken_packet(const std::string& position) {
    std::vector<uint8_t> p = {6};
    append(p, position);
    return packet_of(p);
}

class EvalToolTest : public UserFolderTest {
  protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        owner.folder = folder_;
        names = folder_ / "names.keys";
        write_file(names,
                   "7c\t[Cap.Ans]\r\n6C\t[Cap.Screen]\r\n5C\t[Cap.Other]\r\n11\t[AC]\r\n"
                   "32\tEXE\r\n73\t1\r\n43\t+\r\n63\t2\r\n1F\t[@RUNMAT]\r\n");
        logs = folder_ / "logs";
        std::filesystem::create_directories(logs);
    }
    void TearDown() override {
        if (tool) evaltool_destroy(*tool);
        tool.reset();
        UserFolderTest::TearDown();
    }

    // Runs the set-up and first step on this thread; answers evaltool_run_playback's answer.
    int start(const std::filesystem::path& entry, int keep_record = 1) {
        tool = evaltool_create(&owner);
        KeyLogFileSet files;
        files.key_names = names;
        files.entry = entry;
        files.keep_record = keep_record;
        evaltool_set_settings(KeyLogConvertSettings{}, files, *tool);
        return evaltool_run_playback(*tool);
    }

    // Answers the keys sent until the run ends: a taken key for a key, the next packet of its
    // kind for a checkpoint. Answers the run's end (0 when it did not end).
    int drive(int limit = 1000) {
        if (owner.ended != 0) return owner.ended;
        for (int i = 0; i < limit && !owner.pending.empty(); ++i) {
            const std::string key = owner.pending.front();
            owner.pending.pop_front();
            std::vector<uint8_t> reply = taken_packet(key);
            if (key == "7C" && !answers.empty()) {
                reply = answers.front();
                answers.pop_front();
            } else if (key == "6C" && !screens.empty()) {
                reply = screens.front();
                screens.pop_front();
            } else if (key == "5C" && !others.empty()) {
                reply = others.front();
                others.pop_front();
            }
            const int answer = evaltool_on_checkpoint(reply.size(), *tool, reply.data());
            if (answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED) return answer;
        }
        return 0;
    }

    static std::vector<std::string> verdicts(const std::filesystem::path& result) {
        return result_verdicts(result);
    }

    FakeOwner owner;
    std::unique_ptr<EvaluationTool> tool;
    std::filesystem::path names;
    std::filesystem::path logs;
    std::deque<std::vector<uint8_t>> answers;
    std::deque<std::vector<uint8_t>> screens;
    std::deque<std::vector<uint8_t>> others;
};
