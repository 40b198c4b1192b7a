// Captures in programs: the RclCapt statement, which names the capture that the next Disps or the
// end of the program shows, and the full-screen capture display itself with its wait for a key.
// The capture files belong to the screen capture (sysui/capture.h) and are read by the picture
// files' loader (storage/files/picture_file.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

constexpr int32_t PROG_CAPTURE_LAST = 20;

// RclCapt n (the token in the buffer): n a real 0..20, then the statement end. Output kind 7 and
// the number in screen.capture. 1, or 0 with the error in value.
int prog_exec_rclcapt(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);

// Shows capture n on the whole display and waits for EXIT, EXE, AC, QUIT or 30039, which goes
// to key_out. The key mask, function-key families and the bar are restored afterwards. 0, or
// the loader's error code (nothing shown, no wait).
[[nodiscard]] int32_t prog_recall_capture_screen(int32_t n, int32_t* key_out);
