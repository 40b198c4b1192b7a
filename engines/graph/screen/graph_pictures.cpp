// Picture files of the graph screens.
#include "engines/graph/screen/graph_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_compose.h"
#include "number/number_forms.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/pict_memory_popup.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Saves the content area of the screen as picture files, reads such files back, changes the
// V-Window and fade stored in them, and installs a picture as the graph background. Saving ends in
// graph_picture_save, which composes the planes, captures the display and writes a replacement
// file. Recall runs through graph_picture_file_show into a caller's buffer and on to
// graph_picture_set_background. The static image_buffer and display_backup are shared by these
// paths, so an image must be used up before the next operation starts.
constexpr int32_t CONTENT_TOP = DISP_STATUS_ROWS;
constexpr uint32_t FULL_COLOUR_BYTES = 384 * 192 * 2;
constexpr uint32_t FULL_SCREEN_BYTES = 384 * 216 * 2;
constexpr const char* MAIN_FOLDER = "main";

// The display while a picture is made, and the image data read or written.
uint8_t display_backup[VRAM_BYTES];
// Holds the largest picture accepted, 384 x 216 pixels of two bytes, 165888 bytes. move_tail uses
// it as its copy chunk too and overwrites any image left in it.
uint8_t image_buffer[FULL_SCREEN_BYTES];

void set_path(const char* text, FlsChar* out) {
    fls_narrow_to_wstr(text, out, FLS_PATH_BUFFER);
}

bool exists(const FlsChar* path) {
    FlsFileInfo info{};
    return fls_info(path, &info) == 0;
}

// The picture data of the content area: RGB565 (high byte first) or 4-bit codes.
uint32_t capture(bool full_colour) {
    if (full_colour) {
        // One copy is enough only because the 192 rows follow each other without padding, 768
        // bytes each; the status rows above are left out.
        std::memcpy(image_buffer, Vram + CONTENT_TOP * VRAM_ROW_BYTES, FULL_COLOUR_BYTES);
        return FULL_COLOUR_BYTES;
    }
    disp_content_to_buf4(reinterpret_cast<CodeImage4*>(image_buffer));
    return CODE_IMAGE4_BYTES;
}

// Writes the whole file through the open handle: 0 or a failure of the storage layer.
int32_t write_picture(FlsHandle handle, bool full_colour) {
    ContainerHeader container{};
    memfile_pict_container_header(0, container);
    PictureHeader header{};
    memfile_pict_header_init(&header);
    // The header announces both sections before anything is written, and the size of section 3
    // goes with its flag because later sections are located from these sizes.
    header.flags = PICTURE_SECTION_IMAGE | PICTURE_SECTION_VWINDOW;
    header.sizes[3] = sizeof(PictureVWindowSection);
    PictureImageRecord record{};
    memfile_pict_section_init(&record, 0,
                              full_colour ? PICTURE_FORMAT_RGB565 : PICTURE_FORMAT_CODES4);
    record.width = 384;
    record.height = 192;
    record.compressed = 1;
    PictureVWindowSection window{};
    memfile_pict_vwin_init(&window);
    VWindow vwin{};
    // A V-Window that cannot be read does not stop the save: the section then keeps the numbers
    // memfile_pict_vwin_init gave it.
    if (graph_vwin_read(vwin) == 0) {
        std::memcpy(window.numbers, vwin.value, sizeof window.numbers);
    }
    // The parts go out in file order, each only while r is still 0, so the first failure skips the
    // rest and is the one answered. memfile_pict_finish comes last and gets both headers and the
    // image record again.
    int32_t r = memfile_container_header_write(handle, &container);
    if (r == 0) r = memfile_pict_header_write(&header, handle);
    if (r == 0) r = memfile_pict_image_head_write(&record, handle);
    if (r == 0) r = memfile_pict_image_data_write(&record, handle, image_buffer);
    if (r == 0) r = memfile_pict_vwin_write(handle, &window);
    if (r == 0) r = memfile_pict_finish(&container, &header, handle, &record);
    return r;
}

int from_create_error(int32_t code) {
    // Too many open files is reported as full storage as well; a code not named here becomes the
    // memory error.
    if (code == FLS_ERR_NO_SPACE || code == FLS_ERR_TOO_MANY_OPEN) return CALC_ERR_STORAGE_FULL;
    if (code == FLS_ERR_BAD_PATH) return CALC_ERR_BAD_NAME;
    return CALC_ERR_MEMORY;
}

bool read_headers(FlsHandle handle, ContainerHeader& container, PictureHeader& header) {
    // The container header is read first, and the picture header is not tried when that fails.
    return memfile_container_header_read(handle, &container, 1) == 0 &&
           memfile_pict_header_read(&header, handle) == 0;
}

// The first image section the file holds: the screen (0), a further layer (1) or a plot (2);
// -1 when it holds none.
int first_image_section(const PictureHeader& header) {
    return (header.flags & PICTURE_SECTION_IMAGE) != 0    ? 0
           : (header.flags & PICTURE_SECTION_LAYERS) != 0 ? 1
           : (header.flags & PICTURE_SECTION_PLOT) != 0   ? 2
                                                          : -1;
}

// The image record of that section: 0, or a failure of the storage layer.
int32_t image_head_read(FlsHandle handle, int section, PictureImageRecord& image) {
    // Section -1 answers -1 without touching the file, so the result of first_image_section can be
    // passed on unchecked.
    return section == 0   ? memfile_pict_image_head(handle, &image)
           : section == 1 ? memfile_pict_layer_head(handle, &image)
           : section == 2 ? memfile_pict_plot_head(handle, &image)
                          : -1;
}

// Moves the file's bytes from `from` to its end `by` bytes further on, the last ones first, so
// that a section can go in before them. The write handle works on a copy of the file: a failure
// leaves the file as it was. false when a read or a write fails.
bool move_tail(FlsHandle handle, int32_t from, int32_t end, int32_t by) {
    constexpr int32_t CHUNK = static_cast<int32_t>(sizeof image_buffer);
    // Source and target overlap when the tail is longer than `by`; a copy from the front would
    // overwrite bytes not yet read. A tail of CHUNK + 100 bytes moves its last CHUNK bytes first,
    // then the remaining 100. With end equal to from nothing is moved.
    for (int32_t at = end; at > from;) {
        const int32_t count = std::min(CHUNK, at - from);
        at -= count;
        if (fls_read(handle, at, image_buffer, count) != count || fls_seek(handle, at + by) < 0 ||
            fls_write(handle, image_buffer, count) != count) {
            return false;
        }
    }
    return true;
}

}  // namespace

void graph_picture_memory_path(int n, FlsChar* out) {
    char text[32] = {};
    // The clamp keeps the name at two digits: 7 gives Pict07, 120 gives Pict99. It does not refuse
    // a number, so graph_picture_memory_save checks the range before it comes here.
    const int k = std::clamp(n, 0, 99);
    std::snprintf(text, sizeof text, "\\\\fls0\\Pict\\Pict%02d.jq3", k);
    set_path(text, out);
}

int graph_picture_save(const FlsChar* path, uint8_t* planes, int* kept, int options) {
    // Cleared at once, so each error leaves it at 0; it becomes 1 only when the user declines to
    // overwrite.
    if (kept != nullptr) *kept = 0;
    FlsChar folder[FLS_PATH_BUFFER] = {};
    set_path("\\\\fls0\\Pict", folder);
    if (!exists(folder) && fls_create(folder, nullptr, FLS_CREATE_FOLDER) != 0) {
        return CALC_ERR_STORAGE_FULL;
    }
    // Taken before the planes are composed. From here on each return must be preceded by restore,
    // or the composed picture would stay on the display.
    std::memcpy(display_backup, Vram, VRAM_BYTES);
    auto restore = [] {
        std::memcpy(Vram, display_backup, VRAM_BYTES);
        disp_dirty_all();
    };
    if ((options & GRAPH_PICTURE_COMPOSED) == 0 && planes != nullptr) {
        graph_planes_compose(0, planes);
    }
    // An explicit choice in the options wins: GRAPH_PICTURE_COLOUR_GIVEN without
    // GRAPH_PICTURE_FULL_COLOUR forces 4-bit codes. Otherwise full colour is taken only when a
    // background is present whose kind is 2, since codes could not hold its colours.
    const bool full_colour = (options & GRAPH_PICTURE_COLOUR_GIVEN) != 0
                                 ? (options & GRAPH_PICTURE_FULL_COLOUR) != 0
                                 : (graph_background.flags & GRAPH_BG_PRESENT) != 0 &&
                                       graph_background_picture.kind == 2;
    (void)capture(full_colour);

    if (exists(path)) {
        // A file that may not be written is refused before anything is asked or written.
        if (graph_picture_writable(path) != 0) {
            restore();
            return CALC_ERR_PROTECTED;
        }
        if ((options & GRAPH_PICTURE_OVERWRITE) == 0) {
            // The image is already in image_buffer, so the display can be given back before the
            // question is drawn over it.
            restore();
            if (popup_confirm_file(path) == 0) {
                if (kept != nullptr) *kept = 1;
                return 0;
            }
        }
    }
    // The new picture is written whole into a copy that takes the place of the old file only
    // when complete.
    const FlsHandle handle = fls_open_replacing(path);
    if (handle < 0) {
        restore();
        return handle == FLS_ERR_ACCESS ? CALC_ERR_PROTECTED : from_create_error(handle);
    }
    int32_t code = write_picture(handle, full_colour);
    // The discard has to be marked before the close, which would otherwise put the incomplete copy
    // in place of the old file. A failing close counts as an error of its own only when writing
    // went well.
    if (code != 0) fls_discard_on_close(handle);
    if (fls_close(handle) != 0 && code == 0) code = FLS_ERR_NO_SPACE;
    restore();
    return code != 0 ? CALC_ERR_STORAGE_FULL : 0;
}

int graph_picture_writable(const FlsChar* path) {
    // An open for writing works on a copy and would not tell; the access word does.
    return (fls_access_rights(path) & FLS_ACCESS_NO_WRITE) != 0 ? CALC_ERR_PROTECTED : 0;
}

int graph_picture_options(const GraphContext& ctx) {
    // The colour is marked as given but not as full, so these screens save 4-bit codes even over a
    // full-colour background.
    return graph_profile(ctx).picture_in_second_plane ? GRAPH_PICTURE_COLOUR_GIVEN : 0;
}

int graph_picture_memory_save(int n, int* kept, uint8_t* planes, int options) {
    // Refused here because the path builder would clamp: 0 would quietly become Pict00.
    if (n < 1 || n > GRAPH_PICTURE_MEMORIES) return CALC_ERR_DOMAIN;
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(n, path);
    return graph_picture_save(path, planes, kept, options);
}

int graph_picture_memory_store(int n, uint8_t* planes, int options) {
    int kept = 0;
    const int code = graph_picture_memory_save(n, &kept, planes, options);
    if (code != 0) return code;
    // Folds the declined overwrite into the result for callers that have no use for a separate
    // flag.
    return kept != 0 ? GRAPH_PICTURE_NOT_WRITTEN : 0;
}

// The result stays CALC_ERR_DATA until the pixels have been copied. Unreadable headers, no image
// section, a picture that is too large, a monochrome one or too little room in the record
// therefore all give the same answer, with the record left untouched. Only a failed open answers
// CALC_ERR_MEMORY, and graph_picture_memory_popup relies on that difference.
int graph_picture_file_show(const FlsChar* path, GraphPictureRecord& record) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CALC_ERR_MEMORY;
    ContainerHeader container{};
    PictureHeader header{};
    int result = CALC_ERR_DATA;
    PictureImageRecord image{};
    const int section = read_headers(handle, container, header) ? first_image_section(header) : -1;
    const int32_t head = image_head_read(handle, section, image);
    // Every section is read through the buffer of a full screen: larger pictures are refused.
    const int32_t data =
        head != 0 || image.width > 384 || image.height > 216 ? -1
        : section == 0 ? memfile_pict_image_data(handle, image_buffer, sizeof image_buffer)
        : section == 1 ? memfile_pict_layer_data(handle, 1, image_buffer, sizeof image_buffer)
                       : memfile_pict_plot_data(handle, image_buffer, sizeof image_buffer);
    if (data == 0) {
        const int32_t kind = image.format == PICTURE_FORMAT_RGB565 ? 2
                             : image.format == PICTURE_FORMAT_MONO ? 3
                                                                   : 1;
        // Bytes of a row; a taller screen picture keeps its bottom 192 rows.
        const uint32_t row_bytes = kind == 2 ? image.width * 2u : (image.width + 1u) / 2u;
        const int32_t rows = section == 0 ? std::min<int32_t>(image.height, 192) : image.height;
        // A 216-row screen picture gives rows = 192 and first = 24, so the copy skips its top 24
        // rows. For the other sections first is 0.
        const int32_t first = image.height - rows;
        const uint32_t bytes = row_bytes * static_cast<uint32_t>(rows);
        if (kind != 3 && record.data != nullptr && bytes <= record.room) {
            std::memcpy(record.data, image_buffer + row_bytes * static_cast<uint32_t>(first),
                        bytes);
            record.kind = kind;
            record.width = image.width;
            record.height = rows;
            // The fade lies in bits 8 to 15 of this field, where graph_picture_fade_write puts it;
            // the low byte is left out.
            record.fade = static_cast<uint8_t>((image.compressed >> 8) & 0xFF);
            record.flags = (record.flags & ~2u) | 1u;
            result = 0;
        }
    }
    fls_close(handle);
    return result;
}

// Writes the window into each V-Window section the file holds, 3 and 4. Only when it has neither
// is section 3 inserted, which moves the bytes behind it and enlarges both headers before the
// numbers are written.
int graph_picture_vwin_write(const FlsChar* path, const VWindow& window) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ_WRITE);
    if (handle < 0) return CALC_ERR_NO_FILE;
    ContainerHeader container{};
    PictureHeader header{};
    if (!read_headers(handle, container, header)) {
        fls_close(handle);
        return CALC_ERR_DATA;
    }
    const bool added = (header.flags & (PICTURE_SECTION_VWINDOW | PICTURE_SECTION_VWINDOW2)) == 0;
    if (added) {
        // Section 3 lies after the images: the sections a file holds beyond it (lists, settings,
        // a geometry document) move on to make room, and nothing of them is written over.
        const int32_t at = static_cast<int32_t>(memfile_pict_section_offset(3, header));
        const int32_t end = fls_size(handle);
        // An end before the insertion point means the header describes more than the file
        // contains; moving a tail would make no sense then.
        if (end < 0 || end < at) {
            fls_close(handle);
            return CALC_ERR_DATA;
        }
        if (!move_tail(handle, at, end, sizeof(PictureVWindowSection))) {
            fls_discard_on_close(handle);
            fls_close(handle);
            return CALC_ERR_STORAGE_FULL;
        }
        // Flag, section size, picture total and container size must grow together by one section,
        // since the offsets of the moved sections are derived from them. Both headers are then
        // rewritten one after the other from offset 0.
        header.flags |= PICTURE_SECTION_VWINDOW;
        header.sizes[3] = sizeof(PictureVWindowSection);
        header.total += sizeof(PictureVWindowSection);
        fls_header_set_size(fls_header_size(container) + sizeof(PictureVWindowSection), container);
        if (fls_seek(handle, 0) < 0 || memfile_container_header_write(handle, &container) != 0 ||
            memfile_pict_header_write(&header, handle) != 0) {
            fls_close(handle);
            return CALC_ERR_STORAGE_FULL;
        }
    }
    int result = 0;
    for (int section = 3; section <= 4 && result == 0; ++section) {
        const uint16_t bit = section == 3 ? PICTURE_SECTION_VWINDOW : PICTURE_SECTION_VWINDOW2;
        if ((header.flags & bit) == 0) continue;
        PictureVWindowSection s{};
        memfile_pict_vwin_init(&s);
        // A section just inserted still holds old bytes of the moved tail, not a V-Window record,
        // so it is not read but starts from the initial values. An existing one is read first to
        // keep its fields other than the numbers.
        const bool fresh = added && section == 3;
        if (!fresh) {
            const int32_t r = section == 3 ? memfile_pict_vwin_read(handle, &s)
                                           : memfile_pict_vwin2_read(handle, &s);
            if (r != 0) {
                result = CALC_ERR_DATA;
                break;
            }
        }
        std::memcpy(s.numbers, window.value, sizeof s.numbers);
        const uint64_t at = memfile_pict_section_offset(section, header);
        // The read may have moved the file position, so the write seeks to the start of the
        // section again.
        if (fls_seek(handle, static_cast<int32_t>(at)) < 0 ||
            memfile_pict_vwin_write(handle, &s) != 0) {
            result = section == 3 ? CALC_ERR_STORAGE_FULL : CALC_ERR_DATA;
        }
    }
    if (fls_close(handle) != 0 && result == 0) result = CALC_ERR_STORAGE_FULL;
    return result;
}

int graph_picture_fade_write(const FlsChar* path, uint8_t fade) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ_WRITE);
    if (handle < 0) return handle == FLS_ERR_ACCESS ? CALC_ERR_PROTECTED : CALC_ERR_NO_FILE;
    ContainerHeader container{};
    PictureHeader header{};
    PictureImageRecord image{};
    int result = CALC_ERR_DATA;
    // The record of the image that a reader of the picture shows (graph_picture_file_show).
    const int section = read_headers(handle, container, header) ? first_image_section(header) : -1;
    // With unreadable headers or no image the section is -1, the read fails and CALC_ERR_DATA is
    // answered with nothing written.
    if (image_head_read(handle, section, image) == 0) {
        // Only bits 8 to 15 change: 0x0001 with fade 0x20 becomes 0x2001, so the compression value
        // in the low byte survives.
        image.compressed = (image.compressed & ~0xFF00u) | static_cast<uint32_t>(fade) << 8;
        const int32_t at = static_cast<int32_t>(memfile_pict_section_offset(section, header));
        result = fls_seek(handle, at) >= 0 && memfile_pict_image_head_write(&image, handle) == 0
                     ? 0
                     : CALC_ERR_DATA;
    }
    if (fls_close(handle) != 0 && result == 0) result = CALC_ERR_DATA;
    return result;
}

// Only the letters A to Z are folded; other characters must match exactly. Both end marks count as
// the same end, and a path that is merely the beginning of the other is not equal. Without an end
// mark the comparison stops after FLS_PATH_BUFFER characters and answers equal.
int graph_path_equal_nocase(const FlsChar* a, const FlsChar* b) {
    auto is_end = [](FlsChar c) { return c == FLS_END || c == FLS_END_FF; };
    auto lower = [](FlsChar c) {
        return c >= 'A' && c <= 'Z' ? static_cast<FlsChar>(c - 'A' + 'a') : c;
    };
    for (int32_t i = 0; i < FLS_PATH_BUFFER; ++i) {
        if (is_end(a[i]) || is_end(b[i])) return is_end(a[i]) && is_end(b[i]) ? 1 : 0;
        if (lower(a[i]) != lower(b[i])) return 0;
    }
    return 1;
}

namespace {

// The popup asks for every memory the graph screens keep.
static_assert(PICT_MEMORY_FIRST == 1 && PICT_MEMORY_LAST == GRAPH_PICTURE_MEMORIES);

// The background picture's pixels while it is shown.
uint16_t background_pixels[384 * 192];
// Room for 384 x 192 pixels of two bytes, 147456 bytes, the limit graph_picture_file_show checks
// against. It is separate from image_buffer because that function copies out of image_buffer into
// it.
uint8_t recall_buffer[FULL_COLOUR_BYTES];

}  // namespace

// The pixels go into the one static background_pixels, so a new background overwrites the previous
// one and the record's own buffer is free again on return.
void graph_picture_set_background(const GraphPictureRecord& record) {
    int32_t w = std::min(record.width, 384);
    int32_t h = std::min(record.height, 192);
    if (record.kind == 2) {
        for (int32_t r = 0; r < h; ++r) {
            for (int32_t c = 0; c < w; ++c) {
                // The source row is record.width pixels long, the target row only w, so a wider
                // picture loses its right side and the result is packed. The high byte comes
                // first: F8 00 gives 0xF800.
                const uint8_t* p = record.data + (r * record.width + c) * 2;
                background_pixels[r * w + c] = static_cast<uint16_t>(p[0] << 8 | p[1]);
            }
        }
    } else {
        // A 4-bit picture becomes full colour: drawn centred over white in the content area,
        // which is taken whole; the display is as before afterwards.
        std::memcpy(display_backup, Vram, VRAM_BYTES);
        disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
        graph_picture_blit_centered(record.width, record.height, record.data, record.kind, 0);
        for (int32_t r = 0; r < 192; ++r) {
            for (int32_t c = 0; c < 384; ++c) background_pixels[r * 384 + c] = disp_get_pixel(r, c);
        }
        std::memcpy(Vram, display_backup, VRAM_BYTES);
        w = 384;
        h = 192;
    }
    // The kind stays that of the source although the pixels are now 16-bit. graph_picture_save
    // tests it, so a background made from a 4-bit picture does not turn later saves into full
    // colour.
    graph_background_picture = GraphBackgroundPicture{background_pixels, record.kind, w, h};
    graph_background.fade = record.kind == 2 ? record.fade : 0;
    graph_background.flags |= GRAPH_BG_PRESENT;
}

void graph_picture_blit_centered(int32_t width, int32_t height, const uint8_t* data, int32_t kind,
                                 int32_t fade) {
    if (data == nullptr || width <= 0 || height <= 0) return;
    BitmapRecord bitmap{};
    // A width of 200 starts at x = 92; a picture as wide as the screen or wider starts at 0.
    bitmap.x = (384 - std::min(width, 384)) / 2;
    bitmap.y = (192 - std::min(height, 192)) / 2 + CONTENT_TOP;
    bitmap.source_x = 0;
    // A height of 216 gives 24, which starts at the bottom 192 rows as graph_picture_file_show
    // does; up to 192 rows it is 0.
    bitmap.source_y = std::max(height, 192) - 192;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixel_type = static_cast<uint8_t>(kind);
    bitmap.data = data;
    bitmap.colour_pair = 0x0101;
    bitmap.transparent = COLOR_NONE;
    bitmap.effect = BITMAP_EFFECT_NONE;
    bitmap.combine = COMBINE_SET;
    bitmap.blend = fade;
    disp_bitmap_draw(&bitmap, BITMAP_TO_VRAM);
}

// The pointer leads into the item's own storage and is not a copy; nullptr when the main folder
// has no such item. The size is not handed out.
const uint8_t* graph_pict_item_find(int n) {
    char name[12] = {};
    std::snprintf(name, sizeof name, "PICT%d", n);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(MAIN_FOLDER, name, size, data) != MCS_OK) return nullptr;
    return mcs_at(data);
}

// Answers 0 when the picture was stored or recalled and also when the number popup is left; -6 on
// a split screen or after an error box. The loop repeats only after a declined overwrite.
int graph_picture_memory_popup(int32_t command, GraphContext& ctx) {
    fkey_back_to_level_root();
    if ((ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0) return -6;
    const bool store = command != KEY_CMD_PICTURE_RECALL;
    for (;;) {
        int32_t n = 0;
        const int32_t title = store ? PICT_MEMORY_MSG_STORE_IN : PICT_MEMORY_MSG_RECALL_FROM;
        if (pict_memory_ask(title, &n) != INPUT_ACCEPTED) return 0;
        if (store) {
            int kept = 0;
            const int code =
                graph_picture_memory_save(n, &kept, ctx.plane, graph_picture_options(ctx));
            if (code != 0) {
                err_raise(code);
                return -6;
            }
            if (kept != 0) continue;  // declined: choose another number
            return 0;
        }
        FlsChar path[FLS_PATH_BUFFER] = {};
        graph_picture_memory_path(n, path);
        GraphPictureRecord record{recall_buffer, sizeof recall_buffer, 0, 0, 0, 0, 0};
        const int code = graph_picture_file_show(path, record);
        if (code != 0) {
            // graph_picture_file_show gives the memory error only when the file cannot be opened,
            // which for a numbered memory is shown as a missing file.
            err_raise(code == CALC_ERR_MEMORY ? CALC_ERR_NO_FILE : code);
            return -6;
        }
        // Reached only with a complete picture, so a failed recall leaves the current background
        // as it was.
        graph_picture_set_background(record);
        return 0;
    }
}
