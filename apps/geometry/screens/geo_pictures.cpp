/*
 * Moves pictures between picture files and the geometry document: it loads a file as the
 * background, stores the screen or the background with the document as a picture, and takes a
 * document back out of one. Reading goes through geo_pict_open, which checks the name and the
 * container header. Writing goes through write_replacing and write_picture, which lay the sections
 * down in one fixed order. The document is exchanged as the raw bytes of the work item, and the
 * view window travels beside it as three numbers and as a V-Window. Loading a background may renew
 * the whole document, so view pointers must be fetched again after it.
 */
#include "apps/geometry/screens/geo_pictures.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_settings.h"
#include "base/display.h"
#include "base/heap.h"
#include "engines/graph/screen/graph_pictures.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/status_bar.h"

namespace {

// geo_pict_open answers this for a name without the picture extension. A failed open may give a
// negative code too, so callers also look at its valid flag to tell a wrong name from a file
// error.
constexpr int32_t kReadFailed = -1;
// As a result of reading a background this is worth a second attempt after the document is
// renewed; as a result of writing an image it becomes the memory error instead of the storage
// error.
constexpr int32_t kNoMemory = -6;
constexpr int32_t kDecompressFailed = -3;
constexpr int32_t kStorageRefused = -5;
// Bytes an import demands beyond the document itself before it tries to store the item.
constexpr uint32_t kItemSlack = 20;
// The scratch item a picture's document is checked in before it replaces the work item.
constexpr char kImportItem[] = "@IMPORT";
// The V-Window numbers of a window conversion.
enum VwinIndex : int { XMIN = 0, XMAX, XSCALE, YMIN, YMAX, YSCALE, TMIN, TMAX, TPITCH, XDOT, YDOT };

// The window arithmetic below runs entirely on work numbers; BCD values are converted on entry
// here and on exit by stored.
GeoNum work(const BcdNumber& n) {
    GeoNum w{};
    number_to_work_a(n, w);
    return w;
}

BcdNumber stored(const GeoNum& w) {
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

// Every intermediate result with its round-off tail removed.
GeoNum clean(GeoNum x) {
    // A value that is not finite passes through unchanged, so a caller can still detect it after
    // cleaning.
    if (geo_num_is_finite(x)) (void)number_clean_tail(x);
    return x;
}

// Any failure of the query counts as "not there", not just a missing file.
bool exists(const FlsChar* path) {
    FlsFileInfo info{};
    return fls_info(path, &info) == FLS_OK;
}

bool is_picture_name(const FlsChar* path) {
    // Compares the last four characters, folding only A to Z: for "A.JQ3" the length is 5, so
    // positions 1 to 4 are checked against ".jq3" and the name is accepted.
    const int32_t n = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    if (n < 4) return false;
    static constexpr char kExtension[] = ".jq3";
    for (int32_t i = 0; i < 4; ++i) {
        FlsChar c = path[n - 4 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<FlsChar>(c - 'A' + 'a');
        if (c != static_cast<FlsChar>(kExtension[i])) return false;
    }
    return true;
}

// Null while the application state or its holder is missing. Call it again after geo_doc_renew
// rather than keeping the pointer, because the state is rebuilt there.
SimpleGeometryView* view() {
    GeometryAppState* s = geo_app_state;
    return s != nullptr && s->holder != nullptr ? s->holder->view : nullptr;
}

// The content area, the window and the picture's bytes: everything a written picture needs.
struct Image {
    PictureImageRecord record;
    // Not owned: it points into a static buffer or a heap block that the caller keeps alive until
    // the file is written.
    const uint8_t* data;
};

// Writes the picture sections into a copy that takes the place of the file at path only when
// complete (an old one stays whole until then). write fills the open file.
template <typename Write>
int write_replacing(const FlsChar* path, Write write) {
    const FlsHandle handle = fls_open_replacing(path);
    // Only a refused access is reported as protection; every other failure to open counts as full
    // storage.
    if (handle < 0) return handle == FLS_ERR_ACCESS ? CALC_ERR_PROTECTED : CALC_ERR_STORAGE_FULL;
    int code = write(handle);
    // The discard mark must be set before the close, since the close is what puts the copy in the
    // old file's place. A close error is reported only when no earlier error is known.
    if (code != 0) fls_discard_on_close(handle);
    if (fls_close(handle) != 0 && code == 0) code = CALC_ERR_STORAGE_FULL;
    return code;
}

int image_error(int32_t written) {
    if (written == 0) return 0;
    return written == kNoMemory ? CALC_ERR_MEMORY : CALC_ERR_STORAGE_FULL;
}

// The picture header, the image, the V-Window of the window, and (with a document) section 9
// and the document's bytes.
int write_picture(FlsHandle handle, Image& image, const BcdNumber window[3],
                  const uint8_t* document, uint32_t document_size) {
    // The sections follow in ascending order: image, V-Window (3), numbers (9), document (11). Any
    // early return leaves a partial file, which is acceptable only because write_replacing then
    // discards it.
    ContainerHeader container{};
    memfile_pict_container_header(0, container);
    if (memfile_container_header_write(handle, &container) != 0) return CALC_ERR_STORAGE_FULL;
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = document != nullptr
                       ? GEO_PICTURE_DOCUMENT_FLAGS
                       : static_cast<uint16_t>(PICTURE_SECTION_IMAGE | PICTURE_SECTION_VWINDOW);
    // sizes is indexed by section number. The reader computes the document's offset from this
    // table, so each entry must match the bytes written below. The image's size is not known yet
    // and is filled in at the end.
    header.sizes[3] = sizeof(PictureVWindowSection);
    if (document != nullptr) {
        header.sizes[9] = sizeof(PictureNumbersSection);
        header.sizes[11] = document_size;
    }
    if (memfile_pict_header_write(&header, handle) != 0) return CALC_ERR_STORAGE_FULL;
    if (memfile_pict_image_head_write(&image.record, handle) != 0) return CALC_ERR_STORAGE_FULL;
    if (const int code =
            image_error(memfile_pict_image_data_write(&image.record, handle, image.data));
        code != 0) {
        return code;
    }
    PictureVWindowSection vwin{};
    memfile_pict_vwin_init(&vwin);
    // A window that cannot be converted stops the writing here, with the image already in the
    // file; the range error makes the caller drop the copy.
    if (geo_pict_vwin_from_window(vwin.numbers, window) != 0) return CALC_ERR_RANGE;
    if (memfile_pict_vwin_write(handle, &vwin) != 0) return CALC_ERR_STORAGE_FULL;
    if (document != nullptr) {
        PictureNumbersSection numbers{};
        memfile_pict_small_init(&numbers);
        // The window is also kept as its three original numbers, so that reading it back needs no
        // conversion from the V-Window and meets no pitch check.
        for (int i = 0; i < 3; ++i) numbers.numbers[i] = window[i];
        if (memfile_pict_section9_write(handle, &numbers) != 0) return CALC_ERR_STORAGE_FULL;
        const auto size = static_cast<int32_t>(document_size);
        if (fls_write(handle, document, size) != size) return CALC_ERR_STORAGE_FULL;
    }
    // The record's image size (compressed length + 4) into the headers and the totals.
    if (memfile_pict_finish(&container, &header, handle, &image.record) != 0) {
        return CALC_ERR_STORAGE_FULL;
    }
    return 0;
}

// The background file's image as loaded into a buffer of the calculator heap (freed by the
// caller): its record and kind (1 layer image, 2 picture image).
int read_image(const FlsChar* path, PictureImageRecord& record, uint8_t*& data, int& kind) {
    data = nullptr;
    // On success the caller owns data; on every failure data is null and nothing needs freeing.
    int valid = 1;
    const FlsHandle handle = geo_pict_open(path, &valid);
    if (handle < 0)
        return handle == kReadFailed && valid == 0 ? CALC_ERR_INVALID_TYPE : CALC_ERR_DATA;
    // The layer image is tried first and the plain picture image only when there is none. kind
    // remembers which head was found, because the matching data function must be used below.
    int32_t result = memfile_pict_layer_head(handle, &record);
    kind = result == 0 ? GEO_BACKGROUND_PICTURE : GEO_BACKGROUND_IMAGE;
    if (result != 0) result = memfile_pict_image_head(handle, &record);
    if (result != 0) {
        (void)fls_close(handle);
        return CALC_ERR_INVALID_TYPE;
    }
    const uint32_t size = memfile_pict_image_size(record);
    // At least one byte is asked for, so that a null result means lack of memory and not an empty
    // image.
    data = static_cast<uint8_t*>(heap_alloc(size == 0 ? 1 : size));
    if (data == nullptr) {
        (void)fls_close(handle);
        return CALC_ERR_MEMORY;
    }
    result = kind == GEO_BACKGROUND_PICTURE ? memfile_pict_layer_data(handle, 1, data, size)
                                            : memfile_pict_image_data(handle, data, size);
    (void)fls_close(handle);
    if (result != 0) {
        heap_free(data);
        data = nullptr;
        return result == kDecompressFailed ? CALC_ERR_MEMORY : CALC_ERR_INVALID_TYPE;
    }
    return 0;
}

// A nonzero code is an error; code 0 with go_on false means the user declined. Protection is
// tested before the question, so nobody is asked about a file that cannot be replaced.
int confirm_overwrite(const FlsChar* path, bool& go_on) {
    go_on = true;
    if (!exists(path)) return 0;
    if (graph_picture_writable(path) != 0) return CALC_ERR_PROTECTED;
    go_on = popup_confirm_file(path) != 0;
    return 0;
}

}  // namespace

// ---- Window conversions
// --------------------------------------------------------------------------

int geo_pict_vwin_from_window(BcdNumber vwin[11], const BcdNumber window[3]) {
    const GeoNum left = work(window[0]);
    const GeoNum right = work(window[1]);
    const GeoNum middle = work(window[2]);
    if (!geo_num_is_finite(left) || !geo_num_is_finite(right) || !geo_num_is_finite(middle)) {
        return CALC_ERR_RANGE;
    }
    // The pitch is the width over 383, the steps between 384 columns. The V-Window spans only 378
    // by 186 steps around the same centre. Example: left -19.15, right 19.15, middle 0 give width
    // 38.3 and pitch 0.1, so x runs from -18.9 to 18.9 and y from -9.3 to 9.3.
    const GeoNum mid = clean(geo_num_div(geo_num_add(left, right), GEO_TWO));
    // The absolute value keeps the pitch from turning negative when left and right are exchanged;
    // XMIN then still comes out below XMAX.
    const GeoNum width = clean(geo_num_abs(geo_num_sub(right, left)));
    const GeoNum xdot = clean(geo_num_div(width, geo_num_from_int(383)));
    const GeoNum half_x = clean(geo_num_mul(geo_num_from_int(189), xdot));
    const GeoNum half_y = clean(geo_num_mul(geo_num_from_int(93), xdot));
    vwin[XMIN] = stored(clean(geo_num_sub(mid, half_x)));
    vwin[XMAX] = stored(clean(geo_num_add(mid, half_x)));
    vwin[XSCALE] = stored(GEO_ONE);
    vwin[YMIN] = stored(clean(geo_num_sub(middle, half_y)));
    vwin[YMAX] = stored(clean(geo_num_add(middle, half_y)));
    vwin[YSCALE] = stored(GEO_ONE);
    vwin[TMIN] = stored(GEO_ZERO);
    vwin[TMAX] = stored(GEO_TWO_PI);
    vwin[TPITCH] = stored(clean(geo_num_div(GEO_TWO_PI, geo_num_from_int(100))));
    vwin[XDOT] = stored(xdot);
    vwin[YDOT] = stored(clean(geo_num_div(width, geo_num_from_int(192))));
    return 0;
}

int geo_pict_window_from_vwin(BcdNumber window[3], const BcdNumber vwin[11]) {
    const GeoNum xmin = work(vwin[XMIN]);
    const GeoNum xmax = work(vwin[XMAX]);
    const GeoNum ymin = work(vwin[YMIN]);
    const GeoNum ymax = work(vwin[YMAX]);
    const GeoNum xdot = work(vwin[XDOT]);
    // The vertical pitch is derived from the y range over 186 steps; the stored YDOT is not
    // consulted. With y from -9.3 to 9.3 it is 18.6 / 186 = 0.1.
    const GeoNum ydot =
        clean(geo_num_div(geo_num_abs(geo_num_sub(ymax, ymin)), geo_num_from_int(186)));
    // A geometry window has one scale for both axes, so a V-Window with different pitches is
    // refused. Both sides are cleaned first, otherwise a round-off tail could make equal pitches
    // differ.
    if (!geo_num_is_finite(ydot) || !geo_num_equal(ydot, clean(xdot))) return CALC_ERR_RANGE;
    const GeoNum mid = clean(geo_num_div(geo_num_add(xmin, xmax), GEO_TWO));
    // Half of 383 steps restores the full width: at pitch 0.1 this is 19.15, so a centre of 0
    // gives back -19.15 and 19.15. XMIN and XMAX supply only the centre.
    const GeoNum half = clean(geo_num_mul(geo_num_div(geo_num_from_int(383), GEO_TWO), xdot));
    window[0] = stored(clean(geo_num_sub(mid, half)));
    window[1] = stored(clean(geo_num_add(mid, half)));
    window[2] = stored(clean(geo_num_div(geo_num_add(ymin, ymax), GEO_TWO)));
    return 0;
}

// ---- The background
// --------------------------------------------------------------------------------

void geo_background_path_wide(FlsChar* out) {
    // out must have room for FLS_PATH_BUFFER characters; without a document it is left as an empty
    // path.
    std::memset(out, 0, sizeof(FlsChar) * FLS_PATH_BUFFER);
    if (geo_document == nullptr) return;
    fls_narrow_to_wstr(geo_document->background_path, out, FLS_PATH_BUFFER);
}

int geo_background_is_colour() {
    const SimpleGeometryView* v = view();
    if (geo_document == nullptr || v == nullptr || geo_document->background_path[0] == 0) return 0;
    // The answer depends on the picture that is loaded, not on the file: after a failed load the
    // buffer is null and the answer is 0 although the document still names a path.
    return v->picture_buffer != nullptr && v->picture_record.pixel_kind == GEO_PIXELS_FULL_COLOUR
               ? 1
               : 0;
}

FlsHandle geo_pict_open(const FlsChar* path, int* valid) {
    if (valid != nullptr) *valid = 1;
    // The wrong-name case has already shown its error box when it returns. valid 0 tells the
    // caller so, which lets geo_background_read stay silent instead of showing a second box.
    if (!is_picture_name(path)) {
        (void)geo_error_box(CALC_ERR_INVALID_TYPE);
        if (valid != nullptr) *valid = 0;
        return kReadFailed;
    }
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return handle;
    ContainerHeader header{};
    // A file whose container header does not read is closed here, so a caller has a handle to
    // close only when the answer is not negative.
    if (memfile_container_header_read(handle, &header, 1) != 0) {
        (void)fls_close(handle);
        return kStorageRefused;
    }
    return handle;
}

int geo_background_read(const FlsChar* path) {
    SimpleGeometryView* v = view();
    // A missing file answers 0 without a box; failures further down do show one.
    if (path == nullptr || !exists(path) || v == nullptr) return 0;
    int valid = 1;
    int code = 0;
    // The second attempt exists for a failed open and for lack of memory: the document is renewed
    // in between, and v must be fetched again because the old view may be gone. Other read errors
    // end the loop at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FlsHandle handle = geo_pict_open(path, &valid);
        if (handle < 0) {
            if (valid == 0) return 0;
            code = handle;
            if (attempt == 0) {
                geo_doc_renew(0);
                v = view();
                continue;
            }
            break;
        }
        PictureImageRecord record{};
        int kind = GEO_BACKGROUND_PICTURE;
        int32_t result = memfile_pict_layer_head(handle, &record);
        if (result != 0) {
            kind = GEO_BACKGROUND_IMAGE;
            result = memfile_pict_image_head(handle, &record);
        }
        if (result == 0) {
            // The pixels go straight into the shared full-size picture buffer, so its former
            // contents cannot be relied on after a failed read.
            result =
                kind == GEO_BACKGROUND_PICTURE
                    ? memfile_pict_layer_data(handle, 1, geo_full_picture, sizeof geo_full_picture)
                    : memfile_pict_image_data(handle, geo_full_picture, sizeof geo_full_picture);
        }
        (void)fls_close(handle);
        if (result == 0) {
            // Only the high byte of the record's compressed field is passed on; 0x0301, for
            // instance, gives 3.
            const GeoImageRecord image{record.data_size, record.width, record.height, record.format,
                                       static_cast<uint8_t>((record.compressed >> 8) & 0xFF)};
            const int colour = record.format == GEO_PIXELS_FULL_COLOUR ? 1 : 0;
            if (kind == GEO_BACKGROUND_PICTURE) {
                geo_view_set_background_picture(image, *v, colour, geo_full_picture);
            } else {
                geo_view_set_background_image(image, *v, colour, geo_full_picture);
            }
            // The path enters the document only after the picture is in the view, so a failed load
            // does not change which background the document names.
            if (geo_document != nullptr) geo_doc_set_background_path(*geo_document, path);
            return 1;
        }
        code = result == kDecompressFailed ? CALC_ERR_INVALID_TYPE : CALC_ERR_DATA;
        if (result == kNoMemory && attempt == 0) {
            geo_doc_renew(0);
            v = view();
            continue;
        }
        break;
    }
    // Failed opens leave a negative file code here, which the error box does not take; they are
    // all shown as a data error.
    const int shown = code == kStorageRefused ? CALC_ERR_DATA : (code < 0 ? CALC_ERR_DATA : code);
    (void)geo_error_box(shown);
    return 0;
}

int geo_background_load(int capture) {
    SimpleGeometryView* v = view();
    if (geo_document == nullptr || v == nullptr || geo_document->background_path[0] == 0) return 0;
    // The path is copied out of the document first, since reading may renew the document that
    // holds it.
    FlsChar path[FLS_PATH_BUFFER];
    geo_background_path_wide(path);
    if (geo_background_read(path) == 0) {
        v = view();
        // Without this the view would go on pointing at a picture that was not loaded, and
        // geo_background_is_colour could answer for it.
        if (v != nullptr) v->picture_buffer = nullptr;
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        return 0;
    }
    v = view();
    if (capture != 0 && v != nullptr) geo_view_capture_background(*v);
    return 1;
}

int geo_background_fade_store() {
    const SimpleGeometryView* v = view();
    if (geo_document == nullptr || v == nullptr || geo_document->background_path[0] == 0) return 0;
    FlsChar path[FLS_PATH_BUFFER];
    geo_background_path_wide(path);
    // 0 is also the answer above when there is no background to store the fade into.
    return graph_picture_fade_write(path, v->fade);
}

// ---- Picture files
// ---------------------------------------------------------------------------------

int geo_pict_read_window(const FlsChar* path, BcdNumber window[3]) {
    int valid = 1;
    const FlsHandle handle = geo_pict_open(path, &valid);
    if (handle < 0) return CALC_ERR_DATA;
    PictureHeader header{};
    if (memfile_pict_header_read(&header, handle) != 0) {
        (void)fls_close(handle);
        return CALC_ERR_DATA;
    }
    // The window is read even when the picture holds no document, but the result is then a range
    // error: success promises both a window and a document.
    const bool document = (header.flags & PICTURE_SECTION_DOCUMENT) != 0;
    int code = 0;
    // The three saved numbers come first because they are the window itself; a V-Window has to
    // pass the equal-pitch check. With none of these sections the caller's window keeps its former
    // values.
    if ((header.flags & PICTURE_SECTION_NUMBERS3) != 0) {
        PictureNumbersSection numbers{};
        if (memfile_pict_section9_read(handle, &numbers) != 0) {
            code = CALC_ERR_DATA;
        } else {
            for (int i = 0; i < 3; ++i) window[i] = numbers.numbers[i];
        }
    } else if ((header.flags & (PICTURE_SECTION_VWINDOW | PICTURE_SECTION_VWINDOW2)) != 0) {
        PictureVWindowSection vwin{};
        const int32_t read = (header.flags & PICTURE_SECTION_VWINDOW) != 0
                                 ? memfile_pict_vwin_read(handle, &vwin)
                                 : memfile_pict_vwin2_read(handle, &vwin);
        code = read != 0 ? CALC_ERR_DATA : geo_pict_window_from_vwin(window, vwin.numbers);
    }
    (void)fls_close(handle);
    if (code != 0) return code;
    return document ? 0 : CALC_ERR_RANGE;
}

int geo_pict_import_document(const FlsChar* path) {
    int valid = 1;
    const FlsHandle handle = geo_pict_open(path, &valid);
    if (handle < 0) return CALC_ERR_DATA;
    PictureHeader header{};
    if (memfile_pict_header_read(&header, handle) != 0) {
        (void)fls_close(handle);
        return CALC_ERR_DATA;
    }
    // A picture without a document is not an error: the answer is 0 and the work item stays as it
    // was.
    if ((header.flags & PICTURE_SECTION_DOCUMENT) == 0) {
        (void)fls_close(handle);
        return 0;
    }
    const uint32_t size = header.sizes[11];
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t free_room = 0;
    mcs_usage(total, used, free_room);
    uint32_t old_size = 0;
    // A missing work item counts as size 0, whatever the failed search left in old_size.
    if (mcs_item_find(FOLDER_GEOM, GEO_WORK_ITEM, &old_size, nullptr, nullptr, nullptr) != 0) {
        old_size = 0;
    }
    // The old work item's room counts as available because the import replaces it. A document of
    // 1000 bytes needs 1020: 300 free plus an old item of 720 is just enough, 719 is not. The size
    // must also be a nonzero multiple of 4.
    if (size == 0 || size % 4 != 0 || free_room + old_size < size + kItemSlack) {
        (void)fls_close(handle);
        return CALC_ERR_MEMORY;
    }
    auto* bytes = static_cast<uint8_t*>(heap_alloc(size));
    if (bytes == nullptr) {
        (void)fls_close(handle);
        return CALC_ERR_MEMORY;
    }
    const auto offset = static_cast<int32_t>(memfile_pict_section_offset(11, header));
    const int32_t read = fls_read(handle, offset, bytes, static_cast<int32_t>(size));
    (void)fls_close(handle);
    if (read != static_cast<int32_t>(size)) {
        heap_free(bytes);
        return CALC_ERR_DATA;
    }
    // The bytes must read as a document before they take the work item's place.
    (void)mcs_item_delete(FOLDER_GEOM, kImportItem);
    // The scratch copy is written while the old work item still exists, so this can run out of
    // room although the check above passed; the work item is untouched then.
    int code = mcs_item_write(FOLDER_GEOM, kImportItem, GEOM_ITEM_TYPE, size, bytes) != 0
                   ? CALC_ERR_MEMORY
                   : 0;
    if (code == 0) {
        // The reader lives only inside this block and is gone before the scratch item is deleted.
        ZRReadMCSFile reader(kImportItem);
        GeometryDocument* checked = geo_doc_read_body(reader, geo_app_state);
        if (checked == nullptr) {
            code = CALC_ERR_DATA;
        } else {
            // The document was built only to prove that the bytes can be read; the raw bytes are
            // what is stored.
            delete checked;
        }
    }
    (void)mcs_item_delete(FOLDER_GEOM, kImportItem);
    // The work item is replaced last, after the checks, so bytes that fail them cannot cost the
    // user the current document.
    if (code == 0 && geo_doc_put_item(GEO_WORK_ITEM, bytes, size) != 0) code = CALC_ERR_MEMORY;
    heap_free(bytes);
    return code;
}

int geo_pict_store_screen(const FlsChar* path) {
    bool go_on = true;
    // A declined overwrite also answers 0, so the caller cannot tell it from a written file by the
    // result.
    if (const int code = confirm_overwrite(path, go_on); code != 0 || !go_on) return code;
    if (capture_make_folder(CAPTURE_KIND_PICTURE) == 0) return CALC_ERR_STORAGE_FULL;
    static uint8_t display[VRAM_BYTES];
    // The whole display is kept because the redraw below changes it; it is put back after the file
    // is written, even when writing failed. The static buffers make this function non-reentrant.
    std::memcpy(display, Vram, VRAM_BYTES);
    GeometryAppState* s = geo_app_state;
    const int box = geo_box_shown;
    // With the measurement box up, the drawing area is extended over its place for the picture,
    // and shortened again after writing.
    if (box != 0) geo_drawing_area_bottom(0);
    if (s != nullptr) {
        geo_hover_clear();
        // The hovered pair is dropped so that the redraw has nothing to highlight; it is not put
        // back afterwards.
        s->hovered = nullptr;
        s->hovered_second = nullptr;
        if (s->holder != nullptr && s->holder->plane != nullptr) {
            // The figure without highlights, the whole drawing area, and not the box: its
            // guard keeps the redraw from drawing it.
            const uint16_t mode = s->holder->plane->mode;
            const uint8_t busy = s->box_busy;
            s->holder->plane->mode = GEO_MODE_PICTURE;
            s->box_busy = 1;
            geo_view_redraw_all(*s);
            s->box_busy = busy;
            s->holder->plane->mode = mode;
        }
    }
    Image image{};
    const bool colour = geo_background_is_colour() != 0;
    memfile_pict_section_init(&image.record, 1,
                              colour ? PICTURE_FORMAT_RGB565 : PICTURE_FORMAT_CODES4);
    // The content area without the status rows: 384 by 192 pixels. The colour copy below therefore
    // starts after DISP_STATUS_ROWS rows of Vram.
    image.record.width = 384;
    image.record.height = 192;
    image.record.compressed = 1;
    static uint8_t pixels[GEO_CONTENT_BYTES];
    // Only a loaded full-colour background needs 16-bit pixels; otherwise the screen is packed to
    // 4-bit colour codes, which takes a quarter of the room.
    if (colour) {
        std::memcpy(pixels, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, GEO_CONTENT_BYTES);
    } else {
        std::memcpy(pixels, capture_pack_vram_4bit(0), CAPTURE_PACKED_CONTENT_BYTES);
    }
    image.data = pixels;
    BcdNumber window[3];
    geo_vwin_read(window);
    const int code = write_replacing(
        path, [&](FlsHandle handle) { return write_picture(handle, image, window, nullptr, 0); });
    if (box != 0) geo_drawing_area_bottom(1);
    std::memcpy(Vram, display, VRAM_BYTES);
    disp_dirty_all();
    return code;
}

int geo_pict_save_with_document(const FlsChar* path) {
    // Protection is checked here as well as in confirm_overwrite, so that a protected target is
    // refused before the document is saved.
    if (exists(path) && graph_picture_writable(path) != 0) return CALC_ERR_PROTECTED;
    // The file receives the bytes of the work item, so edits still in memory must be saved into it
    // first.
    if (geo_app_save() == 0) return CALC_ERR_MEMORY;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_GEOM, GEO_WORK_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size == 0) {
        return CALC_ERR_MEMORY;
    }
    bool go_on = true;
    if (const int code = confirm_overwrite(path, go_on); code != 0 || !go_on) return code;
    FlsChar background[FLS_PATH_BUFFER];
    geo_background_path_wide(background);
    Image image{};
    uint8_t* pixels = nullptr;
    int kind = 0;
    // The background is read completely before the target is opened, so path may name the
    // background file itself. A document without a background ends here with an error, because its
    // empty path fails the name check.
    if (const int code = read_image(background, image.record, pixels, kind); code != 0) return code;
    // The document's bytes are copied: writing the file may move main memory.
    auto* document = static_cast<uint8_t*>(heap_alloc(size));
    if (document == nullptr) {
        heap_free(pixels);
        return CALC_ERR_MEMORY;
    }
    std::memcpy(document, mcs_at(data), size);
    // One image is written, whichever section it was read from. The low byte of compressed is set
    // to 1 and the high byte kept: 0x0300 becomes 0x0301.
    image.record.count = 1;
    image.record.compressed = (image.record.compressed & 0xFF00u) | 1u;
    image.data = pixels;
    BcdNumber window[3];
    geo_vwin_read(window);
    const int code = write_replacing(path, [&](FlsHandle handle) {
        return write_picture(handle, image, window, document, size);
    });
    heap_free(document);
    heap_free(pixels);
    // Every failure but protection is reported as full storage, including a memory or range error
    // from write_picture.
    return code == 0 ? 0 : (code == CALC_ERR_PROTECTED ? code : CALC_ERR_STORAGE_FULL);
}
