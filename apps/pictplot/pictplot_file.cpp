// Zurevoz Azod's picture files and its PATH item. See pictplot_file.h.
#include "apps/pictplot/pictplot_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/screen/graph_pictures.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t MSG_PRESS_OPTN = 1785;
constexpr uint32_t kPictFormatRgb = PICTURE_FORMAT_RGB565;

// The one pixel buffer of this code: image_check reads into it as a trial, frame_show fills it
// with the picture or frame to draw, and pict_blit.data points at it. Each read replaces what was
// there before.
uint8_t frame_buffer[PICT_FRAME_BYTES];

// The content area before a picture is drawn: white for a full-colour picture, palette code 15
// for a 4-bit one.
void content_clear(const PictPlotState& state) {
    // The choice rests on pict_blit, not on the file, so a full load must run blit_set before it
    // clears the content area.
    if (state.pict_blit.pixel_type == BITMAP_RGB565) {
        disp_fill_content(COLOR_WHITE);
    } else {
        disp_fill_content(COLOR_KEY_WHITE);
    }
}

// pict_blit for a picture of the state's size and the pixel type of the format.
void blit_set(PictPlotState& state, uint16_t format) {
    BitmapRecord& b = state.pict_blit;
    b = BitmapRecord{};
    const int32_t w = state.pict_width;
    const int32_t h = state.pict_height;
    // A picture narrower than the screen is centred: one 40 pixels narrower starts at x 20. One as
    // wide or wider gives (W - W) / 2 = 0 and starts at the left edge.
    b.x = (PICT_SCREEN_W - std::min(w, PICT_SCREEN_W)) / 2;
    b.y = (PICT_SCREEN_H - std::min(h, PICT_SCREEN_H)) / 2;
    b.source_x = 0;
    // A picture taller than the screen shows its bottom rows: with 24 rows too many, drawing
    // starts at source row 24. For a shorter or equal one the maximum is the screen height, so the
    // result is 0.
    b.source_y = std::max(h, PICT_SCREEN_H) - PICT_SCREEN_H;
    b.width = w;
    b.height = h;
    b.pixel_type = format == kPictFormatRgb ? BITMAP_RGB565 : BITMAP_CODES4;
    b.data = frame_buffer;
    b.colour_pair = 0xFF00;
    b.transparent = COLOR_NONE;
    b.effect = BITMAP_EFFECT_NONE;
    b.blend = 0;
}

// The displayed picture into pict_buf (what the screens draw the points over).
void keep_picture(PictPlotState& state) {
    // The copy is of whatever the screen shows now, so the picture must be drawn first. Without a
    // buffer nothing is kept.
    if (state.pict_buf != nullptr) disp_copy_content_rows(state.pict_buf);
}

// Reads frame n (1-based) of a frame series and draws it. True when it was read.
bool frame_show(PictPlotState& state, FlsHandle fd, int n) {
    if (state.pict_kind == PICT_KIND_SERIES) {
        // A failed read returns before shown_frame changes and before anything is drawn, so
        // shown_frame still names the frame on the screen.
        if (memfile_pict_layer_data(fd, n, frame_buffer, sizeof frame_buffer) != 0) return false;
        state.shown_frame = static_cast<uint16_t>(n);
    } else {
        if (memfile_pict_image_data(fd, frame_buffer, sizeof frame_buffer) != 0) return false;
        state.shown_frame = 0;
    }
    // Draws through pict_blit, so its data pointer must be frame_buffer and its size and pixel
    // type must already fit the picture.
    disp_bitmap_draw_content(&state.pict_blit);
    return true;
}

// The picture's kind, size, fade and capacity from the layer record (a frame series) or else
// the image record. CALC_ERR_DATA when neither can be read.
int picture_fields(PictPlotState& state, FlsHandle fd, uint16_t& format) {
    PictureImageRecord r{};
    // A layer record with a count of 0 is not taken as a series; the image record is tried
    // instead.
    if (memfile_pict_layer_head(fd, &r) == 0 && r.count > 0) {
        state.pict_kind = PICT_KIND_SERIES;
        state.frame_count = r.count;
    } else if (memfile_pict_image_head(fd, &r) == 0) {
        state.pict_kind = PICT_KIND_SINGLE;
        state.frame_count = 0;
    } else {
        return CALC_ERR_DATA;
    }
    // The capacity depends on the kind and the frame count, so both must be set by now.
    state.capacity = pictplot_capacity_for(state.pict_kind, state.frame_count);
    state.pict_width = r.width;
    state.pict_height = r.height;
    // The fade is the second lowest byte of this field, limited to 100: 0x3201 gives 0x32 = 50,
    // and 0xFF00 gives 255, which becomes 100.
    state.fade = std::min<uint32_t>((r.compressed >> 8) & 0xFF, 100);
    format = r.format;
    return 0;
}

// Cuts each point list back to the capacity.
void lists_to_capacity(const PictPlotState& state) {
    for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR}) {
        // Elements go from the end, so the points that stay keep their numbers. The four lists may
        // differ in length, and each is cut on its own.
        while (pictplot_list_length(which) > state.capacity) {
            // A failed removal leaves the list too long, so without this break the loop would not
            // end.
            if (pictplot_list_remove(which, pictplot_list_length(which)) != 0) break;
        }
    }
}

// Writes the points read from the file into the four lists. 0 or CALC_ERR_MEMORY.
int points_store(PictPlotState& state, const PictPlotPoint* points) {
    for (uint32_t n = 1; n <= state.point_count; ++n) {
        // List elements count from 1 and the array from 0, so element 1 takes points[0].
        const PictPlotPoint& p = points[n - 1];
        // X, Y and colour come from the file's points, but T is calculated from the point number
        // by pictplot_point_time.
        if (pictplot_list_put(PICT_LIST_X, n, p.x) != 0 ||
            pictplot_list_put(PICT_LIST_Y, n, p.y) != 0 ||
            pictplot_list_put(PICT_LIST_COLOUR, n, p.colour) != 0 ||
            pictplot_list_put(PICT_LIST_T, n, pictplot_point_time(state, n)) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    // The lengths are set after the last point is in, so a failure halfway does not announce a
    // full set of points.
    state.len_x = state.len_y = state.len_t = state.point_count;
    return 0;
}

// Every T value rewritten from t_start and t_step. 0 or CALC_ERR_MEMORY.
int times_regenerate(const PictPlotState& state) {
    const uint16_t n = pictplot_list_length(PICT_LIST_T);
    for (uint32_t i = 1; i <= n; ++i) {
        if (pictplot_list_put(PICT_LIST_T, i, pictplot_point_time(state, i)) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// The stored V-Window of the file (section 4 for a frame series, 3 for a single picture) into
// VWIN with both dot values made from its X range, and the views rebuilt from it.
void stored_view_take(PictPlotState& state, FlsHandle fd) {
    PictureVWindowSection section{};
    const int32_t rc = state.pict_kind == PICT_KIND_SERIES ? memfile_pict_vwin2_read(fd, &section)
                                                           : memfile_pict_vwin_read(fd, &section);
    // A file without a readable window section leaves VWIN and the views as they are.
    if (rc != 0) return;
    VWindow w{};
    std::memcpy(w.value, section.numbers, sizeof w.value);
    BcdNumber range{};
    // The X range is worked out once and then used for both dot values, which replace whatever the
    // copied section held in those two places.
    number_binop(w.value[VWIN_XMIN], range, NUMOP_SUB, w.value[VWIN_XMAX]);
    number_unop(range, NUMOP_CLEAN_TAIL, range);
    const BcdNumber d378 = number_stored_from_text("378");
    const BcdNumber d186 = number_stored_from_text("186");
    number_binop(d378, w.value[VWIN_XDOT], NUMOP_DIV, range);
    number_unop(w.value[VWIN_XDOT], NUMOP_CLEAN_TAIL, w.value[VWIN_XDOT]);
    number_binop(d186, w.value[VWIN_XDOT_HALF], NUMOP_DIV, range);
    number_unop(w.value[VWIN_XDOT_HALF], NUMOP_CLEAN_TAIL, w.value[VWIN_XDOT_HALF]);
    // The window is checked before it is written, so one that fails the check does not reach VWIN.
    // The views are rebuilt after a successful write, because they are made from VWIN.
    if (graph_vwin_check(w) != 0 || graph_vwin_write(w) != 0) return;
    (void)pictplot_views_from_vwin(state);
}

// The file can be taken before anything changes: its settings block, when it has one, is of
// version "01" (else PICTPLOT_ERR_VERSION), and its first image (frame 1 of a series) can be
// read (else CALC_ERR_DATA).
int image_check(FlsHandle fd) {
    PictureHeader header{};
    if (memfile_pict_header_read(&header, fd) != 0) return CALC_ERR_DATA;
    PictureSettingsSection settings{};
    // The three conditions run in this order on purpose: the block is read if the header flags it,
    // and the version is compared if the read worked. A file with no settings block, or one that
    // cannot be read, passes this test.
    if ((header.flags & PICTURE_SECTION_SETTINGS) != 0 &&
        memfile_pict_section10_read(&settings, fd) == 0 &&
        (settings.version[0] != '0' || settings.version[1] != '1')) {
        return PICTPLOT_ERR_VERSION;
    }
    PictureImageRecord r{};
    if (memfile_pict_layer_head(fd, &r) == 0 && r.count > 0) {
        // The pixels are read just to learn whether they can be. For a series this proves frame 1;
        // frame_show reads the frame it needs again later.
        return memfile_pict_layer_data(fd, 1, frame_buffer, sizeof frame_buffer) == 0
                   ? 0
                   : CALC_ERR_DATA;
    }
    if (memfile_pict_image_head(fd, &r) != 0) return CALC_ERR_DATA;
    return memfile_pict_image_data(fd, frame_buffer, sizeof frame_buffer) == 0 ? 0 : CALC_ERR_DATA;
}

// Common error exit of pictplot_file_load: closes the file if one is open, shows the error box and
// hands the code back, so that a caller can return the result directly. A negative fd means there
// is nothing to close.
int fail(int code, FlsHandle fd) {
    if (fd >= 0) (void)fls_close(fd);
    (void)err_box(code, 1);
    return code;
}

}  // namespace

// Gives out the shared buffer itself, not a copy, so the contents last until the next load or
// frame change.
uint8_t* pictplot_frame_buffer() {
    return frame_buffer;
}

// Plot mode shows the frame for the point about to be plotted: with 3 points and 10 frames it is
// frame 4, and with 10 points it starts again at frame 1. Edit and playback follow the current
// point, other modes the last point. With no point the result is 1, since frames count from 1.
int pictplot_frame_for_mode(const PictPlotState& state) {
    switch (state.mode) {
        case PICT_MODE_PLOT:
            return state.point_count < state.frame_count ? state.point_count + 1 : 1;
        case PICT_MODE_EDIT:
        case PICT_MODE_PLAYBACK:
            return std::max<int>(state.cur_point, 1);
        default:
            return std::max<int>(state.point_count, 1);
    }
}

// Has two paths. With frame_only and a series already loaded, it just draws the frame for the
// present mode. Otherwise it checks the file, takes its fields, fills or trims the point lists,
// draws the picture and rebuilds the views. Failures are shown to the user here, so callers need
// no error box of their own.
int pictplot_file_load(PictPlotState& state, int frame_only, int with_points) {
    const FlsHandle fd = fls_open(state.file_path, FLS_OPEN_READ);
    if (fd < 0) return fail(CALC_ERR_NO_FILE, -1);
    ContainerHeader container{};
    if (memfile_container_header_read(fd, &container, 1) != 0) return fail(CALC_ERR_DATA, fd);

    // This path relies on the kind, size and pixel type left by an earlier full load. A single
    // picture has no frames to change, so the request goes on to the full load below.
    if (frame_only != 0 && state.pict_kind == PICT_KIND_SERIES) {
        content_clear(state);
        state.pict_blit.y = 0;
        state.pict_blit.blend = 0;
        state.pict_blit.data = frame_buffer;
        (void)frame_show(state, fd, pictplot_frame_for_mode(state));
        keep_picture(state);
        (void)fls_close(fd);
        return 0;
    }

    // A picture whose image cannot be read changes nothing.
    if (const int rc = image_check(fd)) return fail(rc, fd);
    // The defaults come before picture_fields and the data block, so that values read from the
    // file are the ones that stand.
    if (with_points != 0) pictplot_defaults(state);
    uint16_t format = 0;
    if (const int rc = picture_fields(state, fd, format)) return fail(rc, fd);
    status_display_mode = format == kPictFormatRgb
                              ? (STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR)
                              : STATUS_DISPLAY_MODE_PENDING;
    // content_clear below picks its colour from the pixel type set here, so these two steps cannot
    // change places.
    blit_set(state, format);
    content_clear(state);

    // With points, the lists are emptied and filled from the file. Without them, the existing
    // lists are kept and fitted to the new picture.
    if (with_points != 0) {
        pictplot_list_delete(PICT_LIST_T);
        for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_COLOUR})
            pictplot_list_delete(which);
        state.len_x = state.len_y = state.len_t = 0;
        state.point_count = 0;
        state.has_points = 0;
        // Static, so the array takes no stack space. Points of an earlier load may remain in it,
        // and points_store therefore reads no further than point_count.
        static std::array<PictPlotPoint, PICTPLOT_FILE_POINTS> points{};
        const int read = pictplot_file_read_data(state, fd, points.data());
        // A file with no points and a file whose points cannot be read both still open as
        // pictures; the second has its counts put back to 0. Running out of memory while storing
        // the points does end the load.
        if (read == 0 && state.point_count > 0) {
            if (points_store(state, points.data()) != 0) {
                disp_fill_content(COLOR_WHITE);
                return fail(CALC_ERR_MEMORY, fd);
            }
        } else if (read != 0) {
            state.point_count = state.len_x = state.len_y = 0;
            state.has_points = 0;
        }
    } else {
        (void)pictplot_file_read_data(state, fd, nullptr);
        (void)pictplot_setup_item_read(state);
        // The order matters: the lists are cut first, then the lengths are taken, then point_count
        // is limited by len_t. If 12 points meet a capacity of 10, T is cut to 10 and point_count
        // follows.
        lists_to_capacity(state);
        pictplot_lengths_update(state);
        state.point_count = std::min(state.point_count, state.len_t);
        state.has_points = state.point_count > 0 ? 1 : 0;
        // The T values kept from before are recalculated, so they agree with the start and step
        // now in the state.
        if (state.has_points != 0) (void)times_regenerate(state);
    }

    (void)frame_show(state, fd, std::max<int>(state.point_count, 1));
    stored_view_take(state, fd);
    // Taken after frame_show has drawn the picture and before pictplot_draw_background runs, so
    // that the copy is a base to draw the points over.
    keep_picture(state);
    state.flags |= PICT_FLAG_LOADED;
    vwin_set_app_picture(state.file_path);
    (void)pictplot_settings_apply(state);
    pictplot_graph_reset(state);
    (void)fls_close(fd);
    pictplot_draw_background(state);
    return 0;
}

// The item holds one byte for each path character plus a closing zero: a path of 20 characters
// makes an item of 21 bytes. The zero comes from the cleared array, which is one longer than the
// longest path.
int pictplot_path_item_write(const FlsChar* path) {
    std::array<char, FLS_PATH_BUFFER + 1> text{};
    const int32_t n = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    for (int32_t i = 0; i < n; ++i)
        text[static_cast<size_t>(i)] = static_cast<char>(path[i] & 0xFF);
    // The old item is removed first and the outcome is ignored, because there may be none yet.
    pictplot_path_item_delete();
    return mcs_create_in_folder(FOLDER_PICTPLT, PICTPLOT_PATH_ITEM, static_cast<uint32_t>(n + 1),
                                text.data());
}

int pictplot_path_item_read(FlsChar* path) {
    uint32_t size = 0;
    // The find has to come first, since mcs_read_current names no item and reads the one found
    // here. An empty item counts as missing.
    if (mcs_find_in_folder(FOLDER_PICTPLT, PICTPLOT_PATH_ITEM, size) != 0 || size == 0) return 1;
    std::array<char, FLS_PATH_BUFFER + 1> text{};
    const uint32_t n = std::min<uint32_t>(size, FLS_PATH_BUFFER);
    if (mcs_read_current(1, n, text.data()) != 0) return 1;
    // Ends the text even if the stored item fills the buffer without a closing zero.
    text[FLS_PATH_BUFFER] = 0;
    fls_narrow_to_wstr(text.data(), path, FLS_PATH_BUFFER);
    path[FLS_PATH_BUFFER - 1] = FLS_END;
    return 0;
}

void pictplot_path_item_delete() {
    (void)mcs_delete_in_folder(FOLDER_PICTPLT, PICTPLOT_PATH_ITEM);
}

// Shows the file selection until there is an answer to return: KEY_CTRL_EXE for a loaded picture,
// CALC_ERR_MEMORY, or KEY_CTRL_EXIT after another load error or when the user leaves a selection
// called from the menu.
int pictplot_file_open(PictPlotState& state, int from_menu) {
    for (;;) {
        std::array<FlsChar, FLS_PATH_BUFFER> chosen{};
        const int result = filesel_browse(nullptr, nullptr, chosen.data(), FILE_TYPE_PICTURES,
                                          BROWSE_CHOOSE, 0, nullptr, 0);
        int answer = result;
        if (result == KEY_CTRL_EXE || result == FILESEL_CMD_OPEN) {
            std::array<FlsChar, FLS_PATH_BUFFER> previous{};
            // pictplot_file_load takes its path from the state, so the choice must be put there
            // before it is known to load. The old path is kept for the case that it does not.
            std::memcpy(previous.data(), state.file_path, sizeof previous);
            std::fill(std::begin(state.file_path), std::end(state.file_path), FLS_END);
            fls_wstr_copy_fill(chosen.data(), state.file_path, PICT_PATH_UNITS);
            state.file_path[PICT_PATH_UNITS] = FLS_END;
            const int loaded = pictplot_file_load(state, 0, 1);
            if (loaded == 0) {
                status_set_text_style(MSG_PRESS_OPTN, STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
                (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
                // Written after a successful load, so PATH does not come to name a picture that
                // failed to open.
                if (pictplot_path_item_write(state.file_path) != 0) {
                    (void)err_box(CALC_ERR_MEMORY, 1);
                    return CALC_ERR_MEMORY;
                }
                return KEY_CTRL_EXE;
            }
            // After a failed load the path goes back to the picture named by PATH, or to the one
            // held before the selection if that item cannot be read.
            if (pictplot_path_item_read(state.file_path) != 0) {
                std::memcpy(state.file_path, previous.data(), sizeof previous);
            }
            answer = loaded == CALC_ERR_MEMORY ? static_cast<int>(CALC_ERR_MEMORY)
                                               : static_cast<int>(KEY_CTRL_EXIT);
        } else if (result != KEY_CTRL_EXIT) {
            continue;  // other results show the selection again
        } else if (from_menu == 0) {
            // EXIT before any picture is open leaves the application as MENU does (to the main
            // menu); coming back to it shows the selection again.
            key_open_main_menu();
            continue;
        }
        // The picture from before stays in use, so the status bar is set up for it again, with the
        // OPTN message if it has points.
        if (from_menu != 0) {
            status_clear_text(1);
            for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
            if (state.has_points != 0) {
                status_set_text_style(MSG_PRESS_OPTN, STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
            }
            (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
        }
        return answer;
    }
}

namespace {

// The points of the lists as the file blocks take them (at most the file's number of points).
int points_collect(const PictPlotState& state, PictPlotPoint* points) {
    const int count = std::min<int>(state.point_count, PICTPLOT_FILE_POINTS);
    for (int i = 0; i < count; ++i) {
        const uint32_t n = static_cast<uint32_t>(i + 1);
        PictPlotPoint& p = points[i];
        if (pictplot_list_get(PICT_LIST_X, n, p.x) != 0 ||
            pictplot_list_get(PICT_LIST_Y, n, p.y) != 0) {
            // The first point without a readable X or Y ends the collection: if point 5 fails, i
            // is 4 and points 1 to 4 are used.
            return i;
        }
        // A missing colour does not cost the point; it takes the present plot colour.
        if (pictplot_list_get(PICT_LIST_COLOUR, n, p.colour) != 0) {
            p.colour = number_stored_small_int(state.plot_colour);
        }
    }
    return count;
}

// A path with no file yet is not protected, which lets a save create it. The same answer is given
// when the rights cannot be read.
bool protected_file(const FlsChar* path) {
    FlsFileInfo info{};
    if (fls_info(path, &info) < 0) return false;
    const int32_t rights = fls_access_rights(path);
    return rights >= 0 && (rights & FLS_ACCESS_NO_WRITE) != 0;
}

}  // namespace

int pictplot_file_write_points(PictPlotState& state, FlsHandle src_fd, const FlsChar* dst_path,
                               const VWindow& vwin, int same_file) {
    // A copy that takes the place of the destination only when complete: the source (which may
    // be the destination itself) stays readable until then, and a failure leaves it as it was.
    const FlsHandle out = fls_open_replacing(dst_path);
    if (out < 0) {
        (void)fls_close(src_fd);
        return out == FLS_ERR_ACCESS ? CALC_ERR_PROTECTED : CALC_ERR_STORAGE_FULL;
    }
    static std::array<PictPlotPoint, PICTPLOT_FILE_POINTS> points{};
    const uint16_t count = state.point_count;
    // The writer takes the number of points from the state, so point_count holds the collected
    // number during the call. With 8 points of which 4 could be collected, 4 are written and the
    // state then gets its 8 back, also after a failure.
    state.point_count = static_cast<uint16_t>(points_collect(state, points.data()));
    int rc = pictplot_file_write_data(vwin, state, src_fd, out, points.data());
    state.point_count = count;
    // Must be marked before the close below, because closing is what puts the copy in the
    // destination's place.
    if (rc != 0) fls_discard_on_close(out);
    // When source and destination are one file, the source is closed before the copy replaces it.
    if (same_file != 0) (void)fls_close(src_fd);
    // Closing can still fail while the copy is put in place. That counts as full storage, unless
    // an earlier error is already there to report.
    if (fls_close(out) != FLS_OK && rc == 0) rc = CALC_ERR_STORAGE_FULL;
    if (rc != 0) {
        if (same_file == 0) (void)fls_close(src_fd);
        return rc;
    }
    return 0;
}

int pictplot_file_save_to(const FlsChar* src_path, const FlsChar* dst_path, PictPlotState& state,
                          const VWindow& vwin) {
    if (protected_file(dst_path)) return CALC_ERR_PROTECTED;
    const FlsHandle src = fls_open(src_path, FLS_OPEN_READ);
    if (src < 0) return CALC_ERR_MEMORY;
    ContainerHeader container{};
    if (memfile_container_header_read(src, &container, 1) != 0) {
        (void)fls_close(src);
        return CALC_ERR_DATA;
    }
    // The comparison is of the path texts, and it decides when the source handle is closed.
    const int same = fls_wstr_equal(src_path, dst_path);
    const int rc = pictplot_file_write_points(state, src, dst_path, vwin, same);
    if (same == 0) (void)fls_close(src);
    // The fade is written into the finished file as a separate step, and its result does not
    // change the outcome of the save.
    if (rc != 0) return rc;
    (void)graph_picture_fade_write(dst_path, static_cast<uint8_t>(state.fade));
    return 0;
}

// Saves the picture onto itself: the same path is source and destination, and the present V-Window
// goes into the file with the points.
int pictplot_file_save(PictPlotState& state) {
    VWindow vwin{};
    (void)graph_vwin_read(vwin);
    const int rc = pictplot_file_save_to(state.file_path, state.file_path, state, vwin);
    if (rc != 0) (void)err_box(rc, 1);
    return rc;
}

int pictplot_file_save_as(PictPlotState& state) {
    std::array<FlsChar, FLS_PATH_BUFFER> chosen{};
    const int r = filesel_browse(nullptr, nullptr, chosen.data(), FILE_TYPE_PICTURE,
                                 BROWSE_SAVE_FOLDER, 0, nullptr, 0);
    if (r != FILESEL_CMD_SAVE) return KEY_CTRL_EXIT;
    FlsWidePath target(chosen.data());
    // The name chosen has no extension for the picture kind yet; a series gets .jb3 and a single
    // picture .jq3. The checks below need the complete name.
    target.append(state.pict_kind == PICT_KIND_SERIES ? ".jb3" : ".jq3");
    if (protected_file(target.c_str())) {
        (void)err_box(CALC_ERR_PROTECTED, 1);
        return KEY_CTRL_EXIT;
    }
    FlsFileInfo info{};
    // The question appears when the file already exists, and an answer other than 1 gives up the
    // save.
    if (fls_info(target.c_str(), &info) >= 0 && popup_confirm_file(target.c_str()) != 1) {
        return KEY_CTRL_EXIT;
    }
    VWindow vwin{};
    (void)graph_vwin_read(vwin);
    const int rc = pictplot_file_save_to(state.file_path, target.c_str(), state, vwin);
    if (rc != 0) {
        (void)err_raise(rc);
        return KEY_CTRL_EXIT;
    }
    // The state moves to the new file after the save has worked, because until then file_path is
    // the source to copy from. Clearing it first removes the rest of a longer old path.
    std::fill(std::begin(state.file_path), std::end(state.file_path), FLS_END);
    fls_wstr_copy_fill(target.c_str(), state.file_path, PICT_PATH_UNITS);
    // The picture is already saved here, so a failure to store PATH is shown but the save still
    // counts as done.
    if (pictplot_path_item_write(state.file_path) != 0) (void)err_box(CALC_ERR_MEMORY, 1);
    vwin_set_app_picture(state.file_path);
    (void)pictplot_vwin_store_picture_view(state);
    (void)graph_origvwin_store();
    return FILESEL_CMD_SAVE;
}

void pictplot_picture_store_memory(PictPlotState& state) {
    // The popup works on the graph context, so without one there is nothing to store.
    if (state.gctx == nullptr) return;
    (void)graph_picture_memory_popup(KEY_CMD_PICTURE_STORE_MEMORY, *state.gctx);
}

void pictplot_picture_save_file(PictPlotState& state) {
    // The screen as it is shown, in full colour when the picture is.
    const int screen_as_shown =
        GRAPH_PICTURE_COMPOSED |
        (state.pict_blit.pixel_type == BITMAP_RGB565 ? GRAPH_PICTURE_FULL_COLOUR : 0);
    fkey_reset_level_to_base();
    // Runs until a save works or the user leaves the selection. After an error the selection comes
    // back, so another name or folder can be tried.
    for (;;) {
        std::array<FlsChar, FLS_PATH_BUFFER> chosen{};
        const int r = filesel_browse(nullptr, nullptr, chosen.data(), FILE_TYPE_PICTURE,
                                     BROWSE_SAVE_FOLDER, 0, nullptr, 0);
        if (r != FILESEL_CMD_SAVE) break;
        FlsWidePath target(chosen.data());
        target.append(".jq3");
        // The file selection has covered the screen, and the save takes the screen as shown, so
        // the picture must be drawn again first.
        pictplot_screen_redraw(state);
        int kept = 0;
        const int rc =
            graph_picture_save(target.c_str(), state.gctx != nullptr ? state.gctx->plane : nullptr,
                               &kept, screen_as_shown | GRAPH_PICTURE_COLOUR_GIVEN);
        if (rc == 0) break;
        (void)err_raise(rc);
    }
    // Reached after a save and after leaving the selection alike, so the picture screen is back in
    // both cases.
    pictplot_screen_redraw(state);
}
