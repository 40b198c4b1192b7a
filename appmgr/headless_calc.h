// The calculator without a window: runs the whole calculator side on a thread of its own with
// a HeadlessHost, types keys by name, waits until the calculator waits for the user, and reads
// or saves what the display shows. End-to-end tests and scripted runs use it.
//
// One HeadlessCalculator at a time: the calculator side is made of global state, which the
// constructor puts back as at program start (the regional model and the application switches
// to the desktop's start-up values).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <thread>

#include "sysui/base/headless_host.h"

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

  private:
    HeadlessHost host_;
    std::thread thread_;
    uint64_t idle_seen_ = 0;
};

// Puts every global state block of the calculator side back as at program start.
void calc_reset_all_state();

// Writes an LcdBuffer as a 384 x 216 RGB PNG; false on failure.
[[nodiscard]] bool lcd_buffer_save_png(const LcdBuffer& buffer, const std::filesystem::path& file);
