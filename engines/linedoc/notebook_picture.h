// Picture lines of a notebook document: the line keeps the storage path of a picture file
// (".jq3") with its size and depth; the pixels are read from the file each time the line is
// drawn, without scaling, from x 0, cut to the content area, with an optional frame. Here: the
// reading, the drawing and the insertion of a picture line (command 28).
// Not here: the picture file format (storage/files/picture_file.h), the record's bytes and the
// picture store of the line document (linedoc_item.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/linedoc_item.h"
#include "storage/files/fls_types.h"

// Results of linedoc_picture_read and linedoc_picture_inflate.
constexpr int LINEDOC_PICTURE_READ = 0;
constexpr int LINEDOC_PICTURE_NO_IMAGE = 1;
constexpr int LINEDOC_PICTURE_NO_BUFFER = -1;
constexpr int LINEDOC_PICTURE_BAD = -2;  // unreadable header or record, size or depth refused
constexpr int LINEDOC_PICTURE_DAMAGED = -3;
constexpr int LINEDOC_PICTURE_FULL = -5;  // the buffer filled before the stream ended

// Command 28: lets the user choose a picture file and inserts a picture line at the current
// line. 0 done; 4 memory short or file not found; 43 unreadable file or unsupported size or
// depth; -1 nothing chosen.
int linedoc_picture_insert(LineHeader* header);
// Draws picture line n with its top at content row y (negative when it starts above the area);
// selected draws the selection frame. Answers the depth flag when the pixels were read, else 0.
int linedoc_draw_picture_line(int32_t n, int32_t y, int selected);
// Reads the ".jq3" file open as handle into pixels (room bytes) and updates line n's record
// when its size or depth changed; see the results above. Depths other than 16 and 3 are
// refused.
int linedoc_picture_read(LinePictureRecord* record, FlsHandle handle, uint8_t* pixels,
                         uint32_t room, int32_t n);
// Inflates a zlib stream of the open file from *start (negative: the file's current position;
// advanced by every byte read) into pixels, which takes expected bytes. 0 done; -3 damaged or
// cut short; -5 the buffer filled before the stream ended; another mapped zlib code (-2, -4)
// when inflation cannot start.
int linedoc_picture_inflate(uint32_t expected, FlsHandle handle, int32_t* start, uint8_t* pixels);
// The pixels of a picture carried by the open document's notebook file (record byte 544 set)
// into pixels (width x height x 2 bytes): only 384 x 216 or 384 x 192. 0 done, else no pixels.
int linedoc_picture_read_carried(const LinePictureRecord* record, uint8_t* pixels);
// One straight line of a picture frame from (x1, y1) to (x2, y2) in content coordinates (one of
// them horizontal or vertical), in ColorCode colour, clipped to the content rows 0-167.
void linedoc_picture_frame_line(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int colour);
// One rectangle outline of a picture frame, clipped likewise.
void linedoc_picture_frame_box(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int colour);
// The frame of a picture line drawn at content row y (its visible rows as drawing cut them).
void notebook_picture_frame(const LinePictureRecord& record, int32_t y, int selected);
