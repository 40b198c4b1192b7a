// Key logs on the headless calculator: playing a recorded log (or a list of logs) back through
// the evaluation tool and the key-log link exactly as the window does after a log is dropped on
// it, and recording typed keys as a key log with capture checkpoints as the window's record mode
// does. The test thread plays the window thread: it handles the calculator's key-wait reports,
// the tool's keys and the capture packets in the order they come. HeadlessCalculator owns one
// (headless_calc.h); nothing else uses it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/key_recorder.h"
#include "devtools/evaltool/keylog_tool.h"

class HeadlessKeyLog final : public KeyLogHost, public EvalToolOwner {
  public:
    explicit HeadlessKeyLog(HeadlessHost& host) : host_(host) {}
    ~HeadlessKeyLog() override;

    // See HeadlessCalculator::play_key_log. Call while the calculator waits for a key.
    // typed: a key the user pressed just before (HeadlessCalculator::drop_key_log_after_key).
    int Play(const std::filesystem::path& log, const std::filesystem::path& key_names,
             uint32_t timeout_ms, const ScriptedKey* typed = nullptr);
    // See HeadlessCalculator::record_key_log, capture and stop_recording.
    bool Record(const std::filesystem::path& log, const std::filesystem::path& key_names);
    bool Capture();
    bool StopRecording();

    // -- KeyLogHost --
    void keylog_post_packet(std::vector<uint8_t> packet) override;
    void keylog_deliver_packet(const uint8_t* bytes, size_t length) override;
    // -- EvalToolOwner --
    void eval_send_key(const uint8_t* packet, size_t length) override;
    void eval_next_log(const std::filesystem::path&) override {}
    void eval_open_report(const std::filesystem::path&) override {}
    // The handshake orders every key: the tool's pauses need no real time here.
    void eval_sleep_ms(uint32_t) override;
    std::filesystem::path eval_user_folder() override { return host_.user_folder(); }
    void eval_run_ended(int answer) override;

  private:
    struct Event {
        enum Kind { EMPTY, TAKEN, KEY, PACKET, ENDED } kind;
        int32_t column;
        int32_t row;
        std::vector<uint8_t> bytes;
    };
    void Push(Event event);
    // Handles the events that are queued; false when none came within wait_ms.
    bool HandleEvents(uint32_t wait_ms);
    void Handle(const Event& event);
    // The key-name file to use: the given one, or the calculator's own in the user folder.
    std::filesystem::path KeyNames(const std::filesystem::path& given);

    HeadlessHost& host_;
    KeyLogTool link_{this};
    std::unique_ptr<EvaluationTool> tool_;
    KeyLogRecorder recorder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;  // guarded by mutex_
    // Taken reports heard, and those the link has begun to hand on, in this run; guarded by
    // mutex_.
    uint64_t taken_heard_ = 0;
    uint64_t taken_begun_ = 0;
    void NoteTakenBegun();
    std::thread::id loop_thread_;
    int ended_ = 0;
    // A typed key's report, until the tool's first pause has waited for it: the idle count
    // before the key.
    std::atomic<bool> hold_first_pause_{false};
    uint64_t idle_before_typed_ = 0;
    uint32_t hold_timeout_ms_ = 0;
};
