// Picture lines of a notebook document: the line keeps the storage path of a picture file
// (".jq3") with its size and depth; the pixels are read from the file each time the line is
// drawn, without scaling, from x 0, cut to the content area, with an optional frame. Here: the
// reading, the drawing and the insertion of a picture line (command 28).
// Not here: the picture file format (storage/files/picture_file.h), the record's bytes and the
// picture store of the line document (linedoc_item.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/linedoc/linedoc_item.h"
#include "storage/files/fls_types.h"

// Results of notebook_picture_read.
constexpr int NOTEBOOK_PICTURE_READ = 0;
constexpr int NOTEBOOK_PICTURE_NO_IMAGE = 1;
constexpr int NOTEBOOK_PICTURE_NO_BUFFER = -1;
constexpr int NOTEBOOK_PICTURE_BAD = -2;  // unreadable header or record, size or depth refused
constexpr int NOTEBOOK_PICTURE_DAMAGED = -3;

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
int notebook_picture_read(LinePictureRecord* record, FlsHandle handle, uint8_t* pixels,
                          uint32_t room, int32_t n);
// The frame of a picture line drawn at content row y (its visible rows as drawing cut them).
void notebook_picture_frame(const LinePictureRecord& record, int32_t y, int selected);
