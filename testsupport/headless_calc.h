// The calculator without a window: runs the whole calculator side on a thread of its own with
// a HeadlessHost, types keys by name, waits until the calculator waits for the user, and reads
// or saves what the display shows. End-to-end tests and scripted runs use it.
//
// Time is the host's simulated clock: the calculator's timed waits (a box that closes after ten
// seconds, a pause between frames) move the clock and end at once. A test about real time asks
// for it with host().real_sleep(true) before start().
//
// One HeadlessCalculator at a time: the calculator side is made of global state, which the
// constructor puts back as at program start (the regional model and the application switches
// to the desktop's start-up values).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>

#include "base/headless_host.h"
#include "testsupport/lcd_png.h"

class HeadlessKeyLog;

class HeadlessCalculator {
  public:
    // user_folder: the folder standing for the per-user folder (empty: none).
    explicit HeadlessCalculator(std::filesystem::path user_folder = {});
    ~HeadlessCalculator();  // stops the calculator
    HeadlessCalculator(const HeadlessCalculator&) = delete;
    HeadlessCalculator& operator=(const HeadlessCalculator&) = delete;

    // Starts the calculator thread (app_system_load, app_system_start) and waits until it waits
    // for a key. False when it does not get there within timeout_ms.
    bool start(uint32_t timeout_ms = 30000);
    // Asks the calculator to stop and joins its thread. Stopping writes the main-memory image
    // into the user folder (when there is one) and start() reads it again, so start()
    // afterwards is a restart with main memory as it was.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Types keys named as in key_names.h, separated by blanks ("MENU RIGHT EXE"), one key per
    // key wait, then waits until the calculator waits for the user again. False for an unknown
    // name (nothing is typed) or when the calculator does not become idle within timeout_ms.
    bool type(std::string_view keys, uint32_t timeout_ms = 30000);
    // Waits until the calculator has found its key queue empty with nothing left to type.
    bool wait_idle(uint32_t timeout_ms = 30000);

    // The display as the host received it (read it while the calculator is idle).
    uint16_t pixel(int32_t x, int32_t y) const { return host_.pixel(x, y); }
    const LcdBuffer& display() const { return host_.display(); }
    // Writes the display as a 384 x 216 RGB PNG; false when the file cannot be written.
    bool save_png(const std::filesystem::path& file) const;

    HeadlessHost& host() { return host_; }

    // -- Key logs (testsupport/headless_keylog.h) --
    // Plays a key log (".log") or a list of key logs (".lst") inside the user folder through
    // the evaluation tool, as a log dropped on the window plays, and waits for the run's end;
    // the verdicts stand in the result log beside each log (".txt"). key_names: the key-name
    // file; empty takes the calculator's own (keylog_names.h). Call while the calculator waits
    // for a key. Answers 2 when every checkpoint was equal, 3 when one was not or a log had a
    // fault, 0 when the run was abandoned during its set-up or did not end within timeout_ms.
    int play_key_log(const std::filesystem::path& log, const std::filesystem::path& key_names = {},
                     uint32_t timeout_ms = 120000);
    // As play_key_log, for a log dropped right after the user pressed key (a name as for
    // type), while the calculator is still on it. The log starts as the window starts it, once
    // the calculator's report of the key has passed; and the tool's pause before its first key
    // lasts until that report is served, the worst moment a busy machine can give it.
    int drop_key_log_after_key(std::string_view key, const std::filesystem::path& log,
                               uint32_t timeout_ms = 120000);
    // Records what is typed from now on as a key log at log (inside the user folder), with the
    // checkpoints of capture() beside it, as the window's record mode does; false when the log
    // cannot be made. stop_recording() ends it.
    bool record_key_log(const std::filesystem::path& log,
                        const std::filesystem::path& key_names = {});
    // A capture request while recording (the window's F12): answer, other data and screen,
    // taken while the calculator waits for a key. False when not recording.
    bool capture();
    // Ends the recording and puts the log and its checkpoint files in place: false when one of
    // them could not be written (the window tells the person then).
    bool stop_recording();

  private:
    HeadlessKeyLog& key_log();

    HeadlessHost host_;
    std::unique_ptr<HeadlessKeyLog> key_log_;
    std::thread thread_;
    uint64_t idle_seen_ = 0;
};

// Puts every global state block of the calculator side back as at program start.
void calc_reset_all_state();
