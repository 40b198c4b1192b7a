// Python sources dropped on the window, typed into the calculator as key presses: each byte of
// the files becomes a fixed sequence of calculator keys (a lower-case letter one key, an
// upper-case letter ALPHA ALPHA, the key, then the keys that bring the editor back to lower-case
// letters; symbols through the character list), fetched a byte at a time and sent a key at a
// time by the view's two timers, at the pace at which the calculator takes its keys.
//
// Window thread only; no window here, so the typing order is tested alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Timers of the view: the next byte every 100 ms, its keys every 10 ms.
constexpr int32_t PY_DROP_BYTE_TIMER_ID = 32890;
constexpr int32_t PY_DROP_KEY_TIMER_ID = 32891;
constexpr uint32_t PY_DROP_BYTE_INTERVAL_MS = 100;
constexpr uint32_t PY_DROP_KEY_INTERVAL_MS = 10;

// A key position: column << 4 | row (the key names' columns and rows).
using PyDropKey = uint16_t;

// The keys of one byte; empty for bytes that type nothing (carriage return, bytes above 126).
std::vector<PyDropKey> py_drop_keys_of(uint8_t byte);

struct PyDropTyping {
    std::vector<std::filesystem::path> files;
    size_t index = 0;  // the file being read
    std::ifstream file;
    bool file_open = false;
    bool busy = false;  // the keys of a byte are being sent
    uint8_t byte = 0;
    size_t position = 0;  // the next key of the byte
};

// Adds a dropped ".py" file (the end of its name in any case); true when it is one (the caller
// then starts the byte timer).
bool py_drop_add(PyDropTyping* typing, const std::filesystem::path& file);
// The next byte of the files: 1 with a byte, 0 at the end of a file (the list moves on, and is
// emptied after its last file), -1 when the file cannot be opened (it stays the current one).
int py_drop_next_byte(PyDropTyping* typing, uint8_t* byte);
// The next key of the current byte; false when its keys are all sent.
bool py_drop_next_key(PyDropTyping* typing, int32_t* column, int32_t* row);
