// Picture files (".jq3") for tests: one uncompressed image in section 0, written through the
// storage memory's picture writers. Calculator thread, or while the headless calculator waits.
#pragma once

#include <cstdint>
#include <string>

#include "storage/files/fls_wpath.h"

// The RGB565 colour of picture row r in the 16-bit test pictures.
uint16_t test_picture_row_colour(int32_t r);

// Writes "\\fls0\<name>" (a path below the storage root) with a width x height image of the
// format: 16-bit rows of test_picture_row_colour, or the byte 0x44 throughout for the other
// formats. Answers the file's path; false in *ok (when given) when a step failed.
FlsWidePath write_test_picture(const std::string& name, uint16_t format, uint16_t width,
                               uint16_t height, bool* ok = nullptr);

// The RGB565 colour of frame n (1-based) of the frame series test pictures.
uint16_t test_series_frame_colour(int32_t n);

// Writes "\\fls0\<name>" as a frame series of `frames` uncompressed width x height RGB565
// images, frame n filled with test_series_frame_colour(n) (the first frame also as section 0's
// image unless screen_image is false: then the file holds the frames alone). Answers the file's
// path; false in *ok (when given) when a step failed.
FlsWidePath write_test_series(const std::string& name, uint16_t frames, uint16_t width,
                              uint16_t height, bool* ok = nullptr, bool screen_image = true);
