// Screen capture into numbered picture and BMP files, and the names of capture and picture files.
#include "sysui/capture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/app_settings.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "number/number_forms.h"
#include "storage/background_link.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "sysui/catalog.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Stores the display as a numbered BMP or picture file, and decodes built-in pictures back onto
// it. A key press runs from capture_on_key through the number dialog to capture_save_numbered,
// where the setting picks one of two writers. Each writer checks the room, then the target, and
// writes through a replacing handle whose close decides whether the old file gives way.
// capture_nesting is raised before the dialog runs, because its key wait can lead back into
// capture_on_key. The drawing functions need the table from capture_set_builtin_pictures first and
// answer CALC_ERR_RANGE without it.
int32_t capture_nesting = 0;

namespace {

// Whether the main menu was on screen at the first press of the running dialog.
int first_press_main_menu = 0;

std::array<uint8_t, CAPTURE_PACKED_BYTES> packed{};

bool in_exam_state() {
    return exam_state.load() == 1;
}

// ---- BMP ----------------------------------------------------------------------------------------

constexpr uint32_t kBmpHead = 54;
// Sixteen entries of 4 bytes, as a 4-bit BMP may have. A pixel index has only three bits, so
// entries 8 to 15 stay zero and no pixel refers to them.
constexpr uint32_t kPaletteBytes = 64;
// About 96 dots per inch: 96 / 0.0254 is roughly 3780.
constexpr uint32_t kPixelsPerMetre = 3780;

// BMP fields are little-endian, so the bytes are stored one by one, whatever the byte order of the
// host or the alignment of p.
void le16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void le32(uint8_t* p, uint32_t v) {
    le16(p, v);
    le16(p + 2, v >> 16);
}

// Collects the file in blocks of 4,096 bytes, each written when full.
class BlockWriter {
  public:
    // The writer only borrows the handle; whoever opened it still has to close it after finish.
    explicit BlockWriter(FlsHandle handle) : handle_(handle) {}
    void put(const uint8_t* bytes, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            block_[used_++] = bytes[i];
            // Flushing as soon as the block fills keeps used_ below 4,096 on entry to the loop, so
            // the store above cannot run past the block.
            if (used_ == block_.size()) flush();
        }
    }
    // False when any write fell short.
    bool finish() {
        // Writes the last, partly filled block. A 4-bit file of 41,590 bytes is ten full blocks
        // and a rest of 630, which would be lost without this call.
        flush();
        return ok_;
    }

  private:
    void flush() {
        if (used_ == 0) return;
        const auto count = static_cast<int32_t>(used_);
        // A short write is remembered, not acted on: later blocks are still tried, and ok_ never
        // returns to true, so finish reports the failure whichever block it hit.
        if (fls_write(handle_, block_.data(), count) != count) ok_ = false;
        used_ = 0;
    }
    FlsHandle handle_;
    std::array<uint8_t, 4096> block_{};
    size_t used_ = 0;
    bool ok_ = true;
};

// The palette index of a pixel: top blue bit x 4 + top green bit x 2 + top red bit.
uint8_t bmp_index(uint16_t v) {
    // Bits 15, 10 and 4 are the top bits of red, green and blue in RGB565. Pure red 0xF800 gives
    // index 1 and pure blue 0x001F gives 4, the reverse of the bit order in
    // capture_pack_vram_4bit; the palette in capture_write_bmp is built to match this one.
    return static_cast<uint8_t>((v >> 4 & 1) << 2 | (v >> 10 & 1) << 1 | (v >> 15 & 1));
}

}  // namespace

void capture_reset() {
    capture_nesting = 0;
    first_press_main_menu = 0;
}

int capture_make_folder(int32_t kind) {
    if (kind != CAPTURE_KIND_CAPTURE && in_exam_state()) {
        exam_stack_check(1);
        return 1;
    }
    FlsChar path[FLS_PATH_BUFFER] = {};
    capture_folder_path(kind, path);
    const int32_t r = fls_create(path, nullptr, FLS_CREATE_FOLDER);
    // A folder that is already there counts as success, so callers can ask for it before each
    // save.
    return r == 0 || r == FLS_ERR_EXISTS ? 1 : 0;
}

// Takes two neighbouring pixels at a time and reduces each to its three top colour bits. A red
// pixel (code 4) followed by a white one (code 7) becomes the byte 0x47. With whole 0 the loop
// starts at row 24, so the result fills only the first CAPTURE_PACKED_CONTENT_BYTES of the buffer.
const uint8_t* capture_pack_vram_4bit(int whole) {
    const int32_t first = whole != 0 ? 0 : 24;
    size_t at = 0;
    for (int32_t y = first; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; x += 2) {
            const auto code = [](uint16_t v) {
                return static_cast<uint8_t>((v >> 15 & 1) << 2 | (v >> 10 & 1) << 1 | (v >> 4 & 1));
            };
            packed[at++] = static_cast<uint8_t>(code(disp_vram_get(x, y)) << 4 |
                                                code(disp_vram_get(x + 1, y)));
        }
    }
    return packed.data();
}

int capture_write_bmp(FlsHandle handle) {
    // Starting at position 0 matters because the offsets in the header count from the beginning of
    // the file.
    if (fls_seek(handle, 0) < 0) return 0;
    const bool full = status_full_colour_mode != 0;
    // A row takes 1,152 or 192 bytes. Both are multiples of 4, which BMP demands of each row, so
    // no padding is written; another display width could need it.
    const uint32_t row_bytes = full ? DISP_WIDTH * 3 : DISP_WIDTH / 2;
    const uint32_t image = row_bytes * DISP_HEIGHT;
    const uint32_t offset = full ? kBmpHead : kBmpHead + kPaletteBytes;

    // Sized for the larger case and zeroed, so the fields not set below, such as the compression
    // field (0, uncompressed), are already right.
    std::array<uint8_t, kBmpHead + kPaletteBytes> head{};
    head[0] = 'B';
    head[1] = 'M';
    le32(&head[2], offset + image);
    le32(&head[10], offset);
    le32(&head[14], 40);
    le32(&head[18], DISP_WIDTH);
    // A positive height means that the rows are stored from the bottom up, which is why the pixel
    // loop below runs from the last row to the first.
    le32(&head[22], DISP_HEIGHT);
    le16(&head[26], 1);
    le16(&head[28], full ? 24 : 4);
    le32(&head[34], image);
    le32(&head[38], kPixelsPerMetre);
    le32(&head[42], kPixelsPerMetre);
    le32(&head[46], full ? 0 : 16);
    if (!full) {
        // Black, red, green, yellow, blue, magenta, cyan, white as blue, green, red, 0.
        for (uint32_t i = 0; i < 8; ++i) {
            uint8_t* entry = &head[kBmpHead + 4 * i];
            entry[0] = (i & 4) != 0 ? 255 : 0;
            entry[1] = (i & 2) != 0 ? 255 : 0;
            entry[2] = (i & 1) != 0 ? 255 : 0;
        }
    }
    BlockWriter out(handle);
    // Only offset bytes go out: 54 in full colour, leaving out the unused palette room, and 118
    // with the palette.
    out.put(head.data(), offset);
    std::array<uint8_t, DISP_WIDTH * 3> row{};
    for (int32_t y = DISP_HEIGHT - 1; y >= 0; --y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const uint16_t v = disp_vram_get(x, y);
            if (full) {
                uint8_t* p = &row[3 * static_cast<size_t>(x)];
                // Shifting alone would turn white into 248, 252, 248, so 0xFFFF is set to full 255
                // by hand. Other colours keep the shifted values; pure green 0x07E0 gives 252.
                const bool white = v == 0xFFFF;
                p[0] = white ? 255 : static_cast<uint8_t>((v & 0x1F) << 3);
                p[1] = white ? 255 : static_cast<uint8_t>((v >> 5 & 0x3F) << 2);
                p[2] = white ? 255 : static_cast<uint8_t>((v >> 11) << 3);
            } else if (x % 2 == 0) {
                // The even pixel assigns the whole byte and so clears what the previous row left
                // in it; the odd pixel then ORs in its low nibble. The left pixel must therefore
                // come first.
                row[static_cast<size_t>(x / 2)] = static_cast<uint8_t>(bmp_index(v) << 4);
            } else {
                row[static_cast<size_t>(x / 2)] |= bmp_index(v);
            }
        }
        out.put(row.data(), row_bytes);
    }
    return out.finish() ? 1 : 0;
}

// Any nonzero answer from fls_info counts as no file to replace, so nothing is asked. With
// ask_overwrite other than 1 an existing file is accepted without a question. Only a refusal sets
// *may_write to 0; the examination state answers 0 and leaves it as it was.
int capture_prepare_target(int* may_write, const FlsChar* path, int32_t /*popup_arg*/,
                           int ask_overwrite) {
    if (in_exam_state()) return 0;
    FlsFileInfo info{};
    if (fls_info(path, &info) != 0) return 1;
    if (ask_overwrite == 1 && popup_confirm_file(path) != 1) {
        if (may_write != nullptr) *may_write = 0;
        return 0;
    }
    // The old file stays until the new one is complete (see open_replacing).
    return 1;
}

namespace {

// A handle whose bytes take the place of the file at path only when it closes after complete
// writes, so that a failed save keeps the old file: the handle, or -1 with *error set (a file
// that may not be replaced, read-only or open, answers as a full storage memory).
FlsHandle open_replacing(const FlsChar* path, int32_t* error) {
    const FlsHandle handle = fls_open_replacing(path);
    if (handle < 0) *error = CALC_ERR_STORAGE_FULL;
    return handle;
}

// Closes a replacing handle: true when the new file is in place. A failed write discards it.
bool close_replacing(FlsHandle handle, bool written) {
    // The discard has to be marked before the close, because the close is what puts the new bytes
    // in place. The handle is closed after a failed write too, so it is not left open.
    if (!written) fls_discard_on_close(handle);
    return fls_close(handle) == 0 && written;
}

}  // namespace

int32_t capture_save_bmp(int* may_write, int32_t n) {
    (void)capture_make_folder(CAPTURE_KIND_CAPTURE);
    FlsChar path[FLS_PATH_BUFFER] = {};
    capture_file_path(n, CAPTURE_KIND_CAPTURE, path, 0);
    const int32_t size = static_cast<int32_t>(
        (status_full_colour_mode != 0 ? CAPTURE_BMP_SIZE_24BIT : CAPTURE_BMP_SIZE_4BIT) - 2);
    // The room is checked before the target, so the user is not asked about overwriting a file
    // that could not be stored anyway.
    if (fls_free_space_ok(path, size) == 0) return CALC_ERR_STORAGE_FULL;
    if (capture_prepare_target(may_write, path, 0, 1) == 0) return 0;
    int32_t error = 0;
    const FlsHandle handle = open_replacing(path, &error);
    if (handle < 0) return error;
    const int written = capture_write_bmp(handle);
    return close_replacing(handle, written != 0) ? 0 : CALC_ERR_STORAGE_FULL;
}

int32_t capture_write_display_jq3(const FlsChar* path, uint16_t image_count, int ask_overwrite,
                                  int* may_write) {
    const bool full = status_full_colour_mode != 0;
    PictureImageRecord record{};
    memfile_pict_section_init(&record, image_count,
                              full ? PICTURE_FORMAT_RGB565 : PICTURE_FORMAT_CODES4);
    record.width = DISP_WIDTH;
    record.height = DISP_HEIGHT;
    record.compressed = 1;
    // Full colour takes the Vram bytes as they are; otherwise the data are the shared packed
    // buffer, so nothing may call capture_pack_vram_4bit again before the image data are written.
    const uint8_t* data = full ? Vram : capture_pack_vram_4bit(1);
    const uint32_t length =
        full ? static_cast<uint32_t>(VRAM_BYTES) : static_cast<uint32_t>(CAPTURE_PACKED_BYTES);
    // The compressed length is needed up front because the headers, written before the pixels,
    // carry sizes derived from it.
    const uint32_t compressed = zip_deflate_size_level(length, data, 6);
    // Without the compressed size the records would describe data that is not written.
    if (compressed == 0) return CALC_ERR_MEMORY;
    // The sizes build on one another: 1,000 compressed bytes give size 1,004, a section of 1,024
    // and a file of 1,208. A change to one of the added constants has to be carried through to the
    // headers and the room check.
    const uint32_t size = compressed + 4;

    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = PICTURE_SECTION_IMAGE;
    header.sizes[0] = size + 20;
    header.total = size + 20 + static_cast<uint32_t>(PICTURE_HEADER_SIZE);
    ContainerHeader container{};
    const uint32_t file_size = size + 204;
    memfile_pict_container_header(file_size, container);

    if (fls_free_space_ok(path, static_cast<int32_t>(file_size)) == 0) {
        return CALC_ERR_STORAGE_FULL;
    }
    if (capture_prepare_target(may_write, path, 0, ask_overwrite) == 0) return 0;
    int32_t error = 0;
    const FlsHandle handle = open_replacing(path, &error);
    if (handle < 0) return error;
    // The parts are written in file order, and each step runs only while r is still 0, so the
    // first failure is the one reported.
    int32_t r = memfile_container_header_write(handle, &container);
    if (r == 0) r = memfile_pict_header_write(&header, handle);
    if (r == 0) r = memfile_pict_image_head_write(&record, handle);
    if (r == 0) r = memfile_pict_image_data_write(&record, handle, data);
    // When all writes went well but the close did not put the file in place, r is still 0; -4
    // makes the result CALC_ERR_STORAGE_FULL through the line below.
    if (!close_replacing(handle, r == 0) && r == 0) r = -4;
    if (r != 0) return r == -6 ? CALC_ERR_MEMORY : CALC_ERR_STORAGE_FULL;
    return 0;
}

int32_t capture_save_jq3(int32_t n, int ask_overwrite, int* may_write) {
    (void)capture_make_folder(CAPTURE_KIND_CAPTURE);
    FlsChar path[FLS_PATH_BUFFER] = {};
    capture_file_path(n, CAPTURE_KIND_CAPTURE, path, 1);
    return capture_write_display_jq3(path, 1, ask_overwrite, may_write);
}

int32_t capture_save_numbered(int32_t n) {
    if (n < CAPTURE_FIRST || n > CAPTURE_LAST) return CALC_ERR_DOMAIN;
    // The flag is dropped here: a refused overwrite comes back as 0, so the dialog closes without
    // an error box.
    int may_write = 1;
    const bool bmp = app_settings.link_capture == 1;
    return bmp ? capture_save_bmp(&may_write, n) : capture_save_jq3(n, 1, &may_write);
}

namespace {

constexpr int32_t kDialogSize = 4;
constexpr int32_t kMsgStoreIn = 5;
constexpr int32_t kMsgCaptureMemory = 321;
constexpr int32_t kMsgBlank = 322;
constexpr int32_t kMsgPrompt = 954;
constexpr int32_t kPromptRight = 288;
constexpr int32_t kPromptY = 96;
constexpr int32_t kInputColumn = 17;
constexpr int32_t kNestedPopupLevels = 3;

}  // namespace

void capture_draw_number_dialog() {
    popup_print_msg(kMsgStoreIn, kDialogSize, 1, 1);
    popup_print_msg(kMsgCaptureMemory, kDialogSize, 1, 2);
    popup_print_msg(kMsgBlank, kDialogSize, 1, 3);
    MessageText prompt{};
    if (msg_get_text(kMsgPrompt, &prompt) != nullptr) {
        // The prompt is right-aligned to x 288: a text 100 pixels wide starts at 188. A
        // translation of another length therefore still ends at the same place.
        const int32_t width = text_width_normal(prompt.text);
        (void)text_draw(kPromptRight - width, kPromptY, prompt.text, 0, -1, RGB565_BLACK,
                        RGB565_WHITE, 1);
    }
}

// Timers, text state and shift state are put aside before the dialog and put back on every path,
// also when no popup could be opened. Only what was active before is restarted or set again.
void capture_ask_number_and_save() {
    const int timers_were_running = timer_stop_all();
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t shift_alpha = system_state.shift_state;
    if (shift_alpha != 0) (void)status_set_shift_state(0);
    // A nested dialog opens only while fewer than three popup levels are in use; the first one
    // whenever a level is left.
    const int32_t levels_in_use = popup_stack.level + 1;
    // capture_on_key has already counted this dialog, so 1 means the first and 2 a nested one.
    // popup_stack.level is -1 with no popup open: at level 1 two levels are in use and a nested
    // dialog may open, at level 2 it may not.
    const bool room = capture_nesting < 2 || levels_in_use < kNestedPopupLevels;
    if (room && popup_open(kDialogSize) != 0) {
        capture_draw_number_dialog();
        int32_t n = 0;
        const int r = input_integer_range_b(CAPTURE_FIRST, &n, CAPTURE_LAST, kInputColumn);
        (void)popup_close();
        // The popup is closed before this point because the writers read Vram as it stands when
        // they run. n is used only after an accepted input.
        if (r == INPUT_ACCEPTED) {
            const int32_t error = capture_save_numbered(n);
            if (error != 0) err_raise(error);
        }
    }
    text_state_restore(&print);
    if (shift_alpha != 0) (void)status_set_shift_state(shift_alpha);
    if (timers_were_running != 0) timer_start_all();
}

void capture_on_key() {
    // A nested press comes from the dialog's own key wait; a third is ignored, and so is a
    // second over the catalogue opened on the notebook document.
    if (capture_nesting >= 2 || (capture_nesting == 1 && catalog_over_notebook != 0)) return;
    const auto in_main_menu = key_queue_hooks().in_main_menu;
    const int main_menu = in_main_menu != nullptr ? in_main_menu() : 0;
    if (capture_nesting == 0) {
        // Over the main menu with a popup open, no dialog.
        if (main_menu != 0 && popup_stack.level >= 0) return;
        first_press_main_menu = main_menu;
    } else if (main_menu != first_press_main_menu) {
        // A nested press counts only while the main-menu state is the same as at the first press.
        return;
    }
    // Raised before the dialog and lowered after it, so that a press arriving from the dialog's
    // own key wait sees the right depth.
    ++capture_nesting;
    capture_ask_number_and_save();
    --capture_nesting;
    // The last dialog gone, the function keys go back to the screen beneath.
    if (capture_nesting == 0) fkey_resume(CAPTURE_FKEY_SUSPEND);
}

// Narrows the name to its low bytes and searches it for each number in turn. The number has two
// digits, so 7 matches "Pict07." and not "Pict7."; the point keeps "Pict071.jq3" from matching.
// The search is case-sensitive and finds the text anywhere, so a full path works too.
int32_t capture_picture_number_from_name(const FlsChar* name) {
    constexpr int32_t kLimit = 532;
    char narrow[kLimit + 1] = {};
    int32_t length = 0;
    while (length < kLimit && name[length] != FLS_END && name[length] != FLS_END_FF) {
        narrow[length] = static_cast<char>(name[length] & 0xFF);
        ++length;
    }
    for (int32_t n = CAPTURE_FIRST; n <= CAPTURE_LAST; ++n) {
        char wanted[8];
        wanted[0] = 'P';
        wanted[1] = 'i';
        wanted[2] = 'c';
        wanted[3] = 't';
        wanted[4] = static_cast<char>('0' + n / 10);
        wanted[5] = static_cast<char>('0' + n % 10);
        wanted[6] = '.';
        wanted[7] = 0;
        if (std::strstr(narrow, wanted) != nullptr) return n;
    }
    return 0;
}

int32_t capture_choose_picture_file(FlsChar* path_out, int32_t command) {
    // Cleared beforehand, so the path does not keep old characters when the browser ends without a
    // choice.
    std::fill_n(path_out, FLS_PATH_BUFFER, FLS_END);
    return filesel_choose_picture(path_out, command);
}

// ---- Stored pictures --------------------------------------------------------------------------

int32_t capture_decode_picture(const PictureRecord* record, uint8_t* target, int fill_below) {
    constexpr uint32_t kWidest = 384;
    constexpr uint32_t kRows = 192;
    if (record->width > kWidest || record->height > kWidest) return CALC_ERR_RANGE;
    if (fill_below != 0 && record->height < kRows) {
        // Rows are 768 bytes, so a picture 100 rows high is filled from byte 76,800 to the end.
        // This comes before the decoding, which then writes over the rows above.
        const size_t from = static_cast<size_t>(record->height) * VRAM_ROW_BYTES;
        std::memset(target + from, 0xFF, CAPTURE_DECODE_BYTES - from);
    }
    if (record->bits == 16 && record->compressed == 0 && record->data != nullptr) {
        // The copy is capped at the target's size, since heights up to 384 pass the check above
        // while the target holds 192 rows. Shorter data leave the remaining bytes as they were.
        std::memcpy(target, record->data, std::min(record->size, CAPTURE_DECODE_BYTES));
        return 0;
    }
    if (record->bits == 16 && record->compressed == 1 && record->width == kWidest &&
        record->data != nullptr) {
        uint32_t length = CAPTURE_DECODE_BYTES;
        if (zip_uncompress_buffer(target, &length, record->data, record->size) == ZIP_OK) return 0;
    }
    // Reached by unsupported forms and by a stream that failed; the whole target is whitened so
    // that no partly inflated rows remain.
    std::memset(target, 0xFF, CAPTURE_DECODE_BYTES);
    return CALC_ERR_DATA;
}

namespace {

const PictureRecord* builtin_pictures = nullptr;
int32_t builtin_picture_count = 0;

}  // namespace

// Keeps the pointer and does not copy the table, so the table and the data it points to must stay
// valid until another is installed or null removes it.
void capture_set_builtin_pictures(const PictureRecord* table, int32_t count) {
    builtin_pictures = table;
    builtin_picture_count = table != nullptr ? count : 0;
}

int32_t capture_draw_picture_by_index(int32_t i, int fill_below) {
    if (builtin_pictures == nullptr || i < 0 || i >= builtin_picture_count) return CALC_ERR_RANGE;
    const PictureRecord& record = builtin_pictures[i];
    // The content rows of Vram are exactly the decoder's 192 rows of 384 pixels.
    uint8_t* content = Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
    const int32_t answer = capture_decode_picture(&record, content, fill_below);
    // A range error leaves the target untouched, so nothing is marked as changed. CALC_ERR_DATA
    // goes on, because the content area has turned white and must be shown.
    if (answer == CALC_ERR_RANGE) return answer;
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, DISP_CONTENT_HEIGHT);
    if (answer == 0 && record.bits == 16) {
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    }
    return answer;
}

// Decodes the whole picture into a temporary buffer and copies only the clipped rectangle from it,
// row by row. Coordinates count from the top of the content area. Unlike
// capture_draw_picture_by_index it does not touch status_display_mode.
int32_t capture_draw_picture_area(int32_t i, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (builtin_pictures == nullptr || i < 0 || i >= builtin_picture_count) return CALC_ERR_RANGE;
    x0 = std::max<int32_t>(x0, 0);
    y0 = std::max<int32_t>(y0, 0);
    x1 = std::min<int32_t>(x1, DISP_WIDTH - 1);
    y1 = std::min<int32_t>(y1, DISP_CONTENT_HEIGHT - 1);
    // A rectangle wholly outside the content area is empty after clipping; that is no error and
    // nothing is decoded.
    if (x0 > x1 || y0 > y1) return 0;
    std::vector<uint8_t> picture(CAPTURE_DECODE_BYTES);
    // The fill makes the rows below a short picture white; without it they would keep the zeros of
    // the new buffer, which are black.
    const int32_t answer = capture_decode_picture(&builtin_pictures[i], picture.data(), 1);
    if (answer == CALC_ERR_RANGE) return answer;
    uint8_t* content = Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
    const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * 2;
    for (int32_t y = y0; y <= y1; ++y) {
        // Buffer and content area share one layout, so one offset serves both: x0 10 and y 5 give
        // 5 * 768 + 20 = 3,860.
        const size_t at = static_cast<size_t>(y) * VRAM_ROW_BYTES + static_cast<size_t>(x0) * 2;
        std::memcpy(content + at, picture.data() + at, bytes);
    }
    // The changed area is given in display coordinates, so the status rows are added to y0 here.
    disp_dirty_add(x0, DISP_STATUS_ROWS + y0, x1 - x0 + 1, y1 - y0 + 1);
    return answer;
}

int32_t capture_background_name_text(uint8_t* out) {
    constexpr int32_t kWidth = 127;
    uint16_t path[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    const uint32_t length = item_background_read(path);
    // The file name: after the last separator, up to its first point.
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    uint8_t name[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    size_t n = 0;
    // Stops at the first point, not the last: "My.Pic.jq3" gives "My".
    for (uint32_t i = start; i < length && path[i] != '.'; ++i) {
        name[n++] = static_cast<uint8_t>(path[i]);
    }
    size_t used = 0;
    if (text_width_mini(name) > kWidth - 1) {
        // Whole characters while the widths stay below 127, then one blank.
        int32_t width = 0;
        while (name[used] != 0) {
            // A two-byte character is measured and copied as a unit, so the cut cannot split it. A
            // lead byte with nothing after it counts as one byte, which keeps the loop from
            // stepping over the terminator.
            const size_t step = str_is_lead_byte(name[used]) != 0 && name[used + 1] != 0 ? 2 : 1;
            uint8_t one[3] = {name[used], step == 2 ? name[used + 1] : uint8_t{0}, 0};
            const int32_t w = text_width_mini(one);
            // With 120 pixels used, a character 6 wide still fits (126), while one 7 wide reaches
            // 127 and ends the text.
            if (width + w >= kWidth) break;
            width += w;
            used += step;
        }
        std::memcpy(out, name, used);
        out[used++] = ' ';
        out[used] = 0;
        return static_cast<int32_t>(used);
    }
    std::memcpy(out, name, n + 1);
    used = n;
    // An empty link gives a text of blanks only. The second condition keeps one byte free for the
    // terminator, should the width not be reached before the buffer is full.
    while (text_width_mini(out) < kWidth && used + 1 < CAPTURE_BACKGROUND_TEXT_BYTES) {
        out[used++] = ' ';
        out[used] = 0;
    }
    return static_cast<int32_t>(used);
}
