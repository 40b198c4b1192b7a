// PNG pictures of a display copy for review, written by the screen tests. A file of its own, so
// that a test program below the application manager links it without the headless calculator.
#pragma once

#include <filesystem>

#include "base/host.h"

// Writes an LcdBuffer as a 384 x 216 RGB PNG; false on failure.
[[nodiscard]] bool lcd_buffer_save_png(const LcdBuffer& buffer, const std::filesystem::path& file);
