// Screen capture: the CAPTURE key's numbered captures of the whole display (384 x 216, status bar
// included) into "\\fls0\Capt" as picture files (".jq3") or BMP files, the names and folders of
// capture and picture files, the 4-bit packed form of the display, and the check that a name is
// one of the twenty numbered pictures.
//
// It does not own the picture-file format (storage/files/picture_file.h), the storage files, nor
// the capture-format setting (app_settings.link_capture, base/app_settings.h: 1 BMP, any
// other value the picture file). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/key_codes.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_types.h"

// The numbers of captures and pictures.
constexpr int32_t CAPTURE_FIRST = 1;
constexpr int32_t CAPTURE_LAST = 20;

// BMP files of the display.
constexpr uint32_t CAPTURE_BMP_SIZE_4BIT = 41590;
constexpr uint32_t CAPTURE_BMP_SIZE_24BIT = 248886;

// The 4-bit packed display: two pixels a byte, the left one in the high nibble.
constexpr size_t CAPTURE_PACKED_BYTES = 384 * 216 / 2;          // all 216 rows
constexpr size_t CAPTURE_PACKED_CONTENT_BYTES = 384 * 192 / 2;  // rows 24..215

// The number of capture dialogs running (0, 1 or 2); the examination boxes set it to 99 while
// they are shown, so that no capture starts.
extern int32_t capture_nesting;

// 1 when the folder of the kind exists or was made. In the examination state the picture folder
// is left alone: the "Examination Mode" box is shown and 1 answered.
int capture_make_folder(int32_t kind);

// The 4-bit packed form of the display (whole 1: all 216 rows, 0: the content rows 24..215)
// into the module's buffer, which it answers (valid until the next call). A pixel's code is the
// top red bit as bit 2, the top green bit as bit 1 and the top blue bit as bit 0.
const uint8_t* capture_pack_vram_4bit(int whole);

// Writes the BMP file of the display into an open storage file from its start: 4 bits a pixel,
// or 24 in full-colour mode. 1 on success, 0 on a failed write.
[[nodiscard]] int capture_write_bmp(FlsHandle handle);

// 1 when the file may be written: 0 in the examination state; an existing file may be replaced
// after the overwrite question when ask_overwrite is 1 (refused: *may_write = 0 and 0
// answered). The old file is left alone: the writers below put the new one in its place only
// once it is complete. popup_arg is unused (kept for the callers' shape).
int capture_prepare_target(int* may_write, const FlsChar* path, int32_t popup_arg,
                           int ask_overwrite);

// Stores capture n as CaptNN.bmp: 0, or CALC_ERR_STORAGE_FULL (no room, the file may not be
// replaced or a write failed: an old file is kept as it was). A refused overwrite answers 0,
// nothing written.
int32_t capture_save_bmp(int* may_write, int32_t n);
// Writes the whole display as a one-image picture file at path: the container header, the
// picture header, the image record (the count field image_count) and the compressed pixels, 16
// bits a pixel in full-colour mode, else the 4-bit packed display. 0 (also when the overwrite
// check refused: *may_write 0, nothing written), CALC_ERR_MEMORY (the compression failed or
// memory ran out) or CALC_ERR_STORAGE_FULL; after a failure an old file is kept as it was.
int32_t capture_write_display_jq3(const FlsChar* path, uint16_t image_count, int ask_overwrite,
                                  int* may_write);
// Stores capture n as the picture file CaptNN.jq3: 0, CALC_ERR_MEMORY or CALC_ERR_STORAGE_FULL;
// after a failure an old file is kept as it was.
int32_t capture_save_jq3(int32_t n, int ask_overwrite, int* may_write);
// Capture n (1..20) in the format of the setting; CALC_ERR_DOMAIN for any other n.
int32_t capture_save_numbered(int32_t n);

// The capture dialog: "Store In" / "Capture Memory" and the number input "Capture[1~20]:"; EXE
// stores the capture and shows the box of a failure, EXIT and QUIT end it.
void capture_ask_number_and_save();
// Draws the dialog's popup (into the popup that is open).
void capture_draw_number_dialog();
// The CAPTURE key as the key-wait loop hands it on outside the examination state: runs the
// dialog, nested at most once. When the last dialog ends, the function-key suspend bit
// CAPTURE_FKEY_SUSPEND is resumed.
constexpr uint16_t CAPTURE_FKEY_SUSPEND = 0x80;
void capture_on_key();

// 1..20 when the 16-bit name (up to its 0 or 0xFFFF end, at most 532 characters) holds
// "PictNN." for one of the numbers (the first of them in order 1..20), else 0.
int32_t capture_picture_number_from_name(const FlsChar* name);

// A built-in or captured picture as the decoder reads it. Never stored: it keeps a host pointer
// to its data. bits 16: RGB565, high byte first; 3: the 4-bit packed form. compressed 1: the
// data are one zlib stream.
struct PictureRecord {
    uint16_t width;
    uint16_t height;
    uint16_t bits;
    uint8_t compressed;
    uint32_t size;  // bytes of data
    const uint8_t* data;
};

// The decoder's target: 192 rows of 384 RGB565 pixels.
constexpr uint32_t CAPTURE_DECODE_BYTES = 147456;

// Decodes a picture into target (CAPTURE_DECODE_BYTES). A picture wider or taller than 384:
// CALC_ERR_RANGE, target untouched. With fill_below, the rows from the picture's height to 191
// become white first. 16-bit data are copied (at most the target's size); compressed 16-bit
// data 384 wide are inflated into it; anything else (3-bit pictures, narrower compressed
// ones, a stream that does not inflate) leaves the whole target white and answers
// CALC_ERR_DATA. 0 on success.
[[nodiscard]] int32_t capture_decode_picture(const PictureRecord* record, uint8_t* target,
                                             int fill_below);

// The table of built-in pictures (icons, backgrounds, menu pictures) belongs to the screens
// that draw them; they install it at start-up. count entries; null removes it.
void capture_set_builtin_pictures(const PictureRecord* table, int32_t count);
// Decodes entry i of that table into the content area of the display (as
// capture_decode_picture does into its target) and marks it changed; a 16-bit picture switches
// the display to full-colour mode. CALC_ERR_RANGE for an index outside the table (nothing
// drawn), else the decoder's answer.
int32_t capture_draw_picture_by_index(int32_t i, int fill_below);
// Puts back the part of entry i that lies in the content rectangle (x0, y0)-(x1, y1), corners
// included and clipped to the content area, leaving the rest of the display as it is: a screen
// drawn over a built-in picture clears a band this way. A picture that does not decode gives
// white there. CALC_ERR_RANGE for an index outside the table, else the decoder's answer.
int32_t capture_draw_picture_area(int32_t i, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The SETUP line's text of the background-picture link: its file name without the extension,
// measured in the mini font. Wider than 126 pixels: cut to the characters whose widths stay
// below 127, then a blank; otherwise blanks appended until the width reaches 127. out takes
// CAPTURE_BACKGROUND_TEXT_BYTES. Answers the text's length.
constexpr size_t CAPTURE_BACKGROUND_TEXT_BYTES = 600;
int32_t capture_background_name_text(uint8_t* out);

// The picture chooser of the background link: the file browser over picture files (".jq3"),
// opened on the picture folder "\\fls0\Pict" for command KEY_CMD_PICTURE_OPEN_FOLDER and on
// the storage root for any other command (filesel_choose_picture). path_out (FLS_PATH_BUFFER
// characters) is cleared first and takes the chosen file's path. Answers the key that ended the
// browser: CAPTURE_PICTURE_OPEN (the browser's Open command) or KEY_CTRL_EXE when a file was
// chosen, another code when none was.
constexpr int32_t CAPTURE_PICTURE_OPEN = 945;
int32_t capture_choose_picture_file(FlsChar* path_out, int32_t command);

// Puts the module's state back as at program start.
void capture_reset();
