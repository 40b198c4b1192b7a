// The image viewer's logic: how a 384 x 216 calculator picture is read in its two layouts,
// where it stands in the viewer at a zoom, which pixel lies under a point, and the read-out
// line. The dialog itself (DispViewerDialog, disp_viewer_dialog.h) draws and takes the input.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

constexpr int32_t VIEWER_WIDTH = 384;
constexpr int32_t VIEWER_HEIGHT = 216;
constexpr int32_t VIEWER_ZOOM_MIN = 1;
constexpr int32_t VIEWER_ZOOM_MAX = 10;
// Where the picture stands in the dialog's client area.
constexpr int32_t VIEWER_PICTURE_X = 10;
constexpr int32_t VIEWER_PICTURE_Y = 80;
// The room the shell hands over with a picture (the largest layout with room to spare).
constexpr size_t VIEWER_PICTURE_BYTES = 884736;

// The two layouts the data may be in (the data carries no sign of which):
// 16-bit: RGB565, high byte first, rows of 768 bytes. 3-bit: two pixels a byte (even x in the
// high four bits), rows of 192 bytes, bit 2 red, bit 1 green, bit 0 blue.
enum class ViewerLayout { BITS3, BITS16 };

// The colour of pixel (column, row). 16-bit: the top bits of each field, with 0xF8, 0xFC, 0xF8
// (and a high byte of at least 0xF8) shown as white; 3-bit: each channel 0 or 255. A pixel
// outside the picture or beyond the data is black.
PlatformRgb disp_viewer_pixel_channels(const std::vector<uint8_t>& picture, ViewerLayout layout,
                                       int32_t row, int32_t column);

// The whole picture at 1:1 in that layout.
PlatformImage disp_viewer_picture(const std::vector<uint8_t>& picture, ViewerLayout layout);

// The client size the dialog takes at a zoom: (zoom x 384 + 20) by (zoom x 216 + 90).
PlatformSize disp_viewer_client_size(int32_t zoom);

// The zoom after "+" (step 1) or "-" (step -1): within 1..10, unchanged at the ends.
int32_t disp_viewer_zoom_step(int32_t zoom, int32_t step);

// The picture enlarged to zoom (zoom x 384 by zoom x 216 pixels), as the dialog shows it at
// (10, 80), with the pixel grid when asked: black lines between the rows (at i x zoom for
// i = 1..215) and between the columns (i = 1..383).
PlatformImage disp_viewer_zoomed(const PlatformImage& picture, int32_t zoom, bool grid);

// The picture pixel under a client point: X = (x - 10) / zoom taken without sign (points left of
// x 10 fall outside), Y = (y - 80) / zoom truncated toward zero (so at zoom 2 and more the
// zoom - 1 points above the picture report row 0). Nothing outside 0..383, 0..215.
std::optional<PlatformPoint> disp_viewer_pixel_at(PlatformPoint point, int32_t zoom);

// The read-out line: "(X,Y,color[R,G,B]) = (x,y,vvvv[r,g,b])" with the 16-bit value
// (r / 8) x 2048 + (g / 4) x 32 + b / 8 in four lower-case hexadecimal digits.
std::string disp_viewer_readout(PlatformPoint pixel, PlatformRgb colour);

// A decoded capture picture (384 x 216, as a BMP capture file holds it) as the viewer's bytes
// (VIEWER_PICTURE_BYTES, zero after the picture) with the layout that holds it: 3-bit when
// every channel is 0 or 255 (the eight colours of a 4-bit capture), else 16-bit. Nothing for a
// picture of any other size.
struct ViewerPicture {
    std::vector<uint8_t> bytes;
    ViewerLayout layout;
};
std::optional<ViewerPicture> disp_viewer_from_rgb(const PlatformImage& image);

// Whether the view opens a dropped file in the viewer: a BMP capture (".bmp", any case).
bool disp_viewer_takes_file(const std::filesystem::path& file);
