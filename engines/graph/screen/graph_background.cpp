// The setup's background picture, its brightness and V-Window, and the picture-file commands.
#include "engines/graph/screen/graph_background.h"

#include <cstring>
#include <string_view>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_screen.h"
#include "storage/background_link.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Finds, reads and changes the picture behind a graph and carries out the keys that deal with
// picture files. A background number is first turned into a path by graph_background_path;
// graph_background_read then loads that file into a cached record and makes it the current
// background. GRAPH_BG_OWN_VWIN in graph_background.flags is the sign on which the fade and
// V-Window commands rely. The commands write to the file itself, and the fade level is kept in
// step in the file, the cache and graph_background. graph_picture_command_key leads from a key to
// these commands.
constexpr int32_t MSG_YES_F1 = 3;
constexpr int32_t MSG_NO_F6 = 4;
constexpr int32_t MSG_REFRESH_1 = 1766;
constexpr int32_t MSG_REFRESH_2 = 1767;
constexpr int32_t MSG_REFRESH_3 = 1768;
constexpr PopupSize CONFIRM_POPUP = 5;

// The picture read in as the background, and which one it is: the image stays in memory so
// that a drawing after a reset of the work records marks it loaded again without reading.
uint8_t picture_data[384 * 192 * 2];
// Bit 0 of its flags says that the image is usable; cached_path means something only while that
// bit is set.
GraphPictureRecord cached{picture_data, sizeof picture_data, 0, 0, 0, 0, 0};
FlsChar cached_path[FLS_PATH_BUFFER] = {};

bool is_end(FlsChar c) {
    return c == FLS_END || c == FLS_END_FF;
}

// The copy is always terminated: a path too long for the buffer is cut to FLS_PATH_BUFFER - 1
// characters.
void copy_path(const FlsChar* from, FlsChar* to) {
    int32_t i = 0;
    for (; i < FLS_PATH_BUFFER - 1 && !is_end(from[i]); ++i) to[i] = from[i];
    to[i] = FLS_END;
}

bool exists(const FlsChar* path) {
    FlsFileInfo info{};
    return fls_stat(path, &info) == 0;
}

// The V-Window kept in a picture file: 0, 72 (cannot open) or 43 (no V-Window section).
int picture_vwin_read(const FlsChar* path, VWindow& out) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CALC_ERR_NO_FILE;
    ContainerHeader container{};
    PictureHeader header{};
    PictureVWindowSection section{};
    int result = CALC_ERR_DATA;
    // The headers and the section are read in turn from one handle, and every outcome runs on to
    // the single fls_close. out is filled only when the answer is 0.
    if (memfile_container_header_read(handle, &container, 1) == 0 &&
        memfile_pict_header_read(&header, handle) == 0) {
        // When the flags name both kinds of V-Window section, PICTURE_SECTION_VWINDOW is the one
        // read.
        const int32_t r = (header.flags & PICTURE_SECTION_VWINDOW) != 0
                              ? memfile_pict_vwin_read(handle, &section)
                          : (header.flags & PICTURE_SECTION_VWINDOW2) != 0
                              ? memfile_pict_vwin2_read(handle, &section)
                              : -1;
        if (r == 0) {
            std::memcpy(out.value, section.numbers, sizeof section.numbers);
            result = 0;
        }
    }
    fls_close(handle);
    return result;
}

}  // namespace

bool graph_picture_file_chosen(int32_t key) {
    return key == FILESEL_CMD_OPEN || key == KEY_CTRL_EXE || key == FILESEL_CMD_SAVE ||
           key == FILESEL_CMD_NEW;
}

// Answers 0 only when path holds a name to save under; leaving the file list and a path that is
// too long both give 1.
int graph_picture_ask_save_path(FlsChar* path) {
    const int32_t key = filesel_browse_checked(path, FILE_TYPE_PICTURE);
    if (key != FILESEL_CMD_SAVE && key != FILESEL_CMD_NEW) return 1;
    const char extension[] = ".jq3";
    int32_t n = fls_wstrlen(path);
    // The extension takes four characters and the end mark one more, so n + 4 may be at most
    // FLS_PATH_BUFFER - 1; one more would put the end mark past the buffer.
    if (n + 4 >= FLS_PATH_BUFFER) return 1;
    for (const char c : std::string_view(extension)) path[n++] = static_cast<FlsChar>(c);
    path[n] = FLS_END;
    return 0;
}

// Number 0 means no background, 1 to GRAPH_PICTURE_MEMORIES a picture memory, and every higher
// number the linked file. out is emptied first, so it is a valid empty path after a failure.
int graph_background_path(uint8_t number, FlsChar* out) {
    out[0] = FLS_END;
    if (number == 0) return CALC_ERR_NO_FILE;
    if (number <= GRAPH_PICTURE_MEMORIES) {
        graph_picture_memory_path(number, out);
        return 0;
    }
    // One element longer than the longest path and zeroed, so the text has an end even at full
    // length.
    uint16_t link[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    if (item_background_read(link) == 0) return CALC_ERR_NO_FILE;
    static_assert(sizeof(FlsChar) == sizeof(uint16_t));
    copy_path(reinterpret_cast<const FlsChar*>(link), out);
    return 0;
}

// An n outside the picture memories stands for the linked file. When no path is found the answer
// is CALC_ERR_MEMORY, whatever the cause.
int graph_picture_number_show(int n, GraphPictureRecord& record) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const uint8_t number =
        n >= 1 && n <= GRAPH_PICTURE_MEMORIES ? static_cast<uint8_t>(n) : GRAPH_BACKGROUND_LINKED;
    if (graph_background_path(number, path) != 0) return CALC_ERR_MEMORY;
    return graph_picture_file_show(path, record);
}

// Answers 0 even when there is no picture: a failure shows only in the cleared flags, so a missing
// file does not stop the graph from being drawn.
int graph_background_read(uint8_t number) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (graph_background_path(number, path) != 0) {
        graph_background.flags &= ~(GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN);
        return 0;
    }
    const bool same = (cached.flags & 1u) != 0 && graph_path_equal_nocase(path, cached_path) != 0;
    if (!same) {
        // The read overwrites the buffer the record points to, so the old image is given up first.
        // The path is noted only after success; a failed read can therefore never pass for a
        // cached picture.
        cached.flags = 0;
        if (graph_picture_file_show(path, cached) != 0) {
            cached.flags = 0;
            graph_background.flags &= ~(GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN);
            return 0;
        }
        copy_path(path, cached_path);
    }
    // The fade level the file keeps (cached.fade follows every store of it) comes back after a
    // reset of the work records set it to 0.
    graph_picture_set_background(cached);
    graph_background.number = number;
    graph_background.flags |= GRAPH_BG_OWN_VWIN;
    return 0;
}

bool graph_background_fades() {
    return (graph_background.flags & GRAPH_BG_OWN_VWIN) != 0 && graph_background_picture.kind == 2;
}

// Reads only as far as the head of the image, not the pixels. out_kind may be null, and it is
// written only on success.
int graph_background_file_load(int32_t* out_kind) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (graph_background_path(GRAPH_BACKGROUND_LINKED, path) != 0) return CALC_ERR_MEMORY;
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CALC_ERR_MEMORY;
    ContainerHeader container{};
    PictureHeader header{};
    PictureImageRecord image{};
    int result = CALC_ERR_DATA;
    if (memfile_container_header_read(handle, &container, 1) == 0 &&
        memfile_pict_header_read(&header, handle) == 0) {
        const int32_t r =
            (header.flags & PICTURE_SECTION_IMAGE) != 0    ? memfile_pict_image_head(handle, &image)
            : (header.flags & PICTURE_SECTION_LAYERS) != 0 ? memfile_pict_layer_head(handle, &image)
            : (header.flags & PICTURE_SECTION_PLOT) != 0   ? memfile_pict_plot_head(handle, &image)
                                                           : -1;
        if (r == 0) {
            if (out_kind != nullptr) {
                *out_kind = image.format == PICTURE_FORMAT_RGB565 ? 2
                            : image.format == PICTURE_FORMAT_MONO ? 3
                                                                  : 1;
            }
            result = 0;
        }
    }
    fls_close(handle);
    return result;
}

// Writes the current V-Window into the file of the background chosen in the setup. A protected
// file is refused before anything is written.
int graph_background_vwin_save() {
    VWindow window{};
    const int code = graph_vwin_read(window);
    if (code != 0) return code;
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (graph_background_path(system_state.background_picture, path) != 0) return CALC_ERR_MEMORY;
    if (graph_picture_writable(path) != 0) return CALC_ERR_PROTECTED;
    return graph_picture_vwin_write(path, window);
}

int graph_background_fade_save() {
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (graph_background_path(system_state.background_picture, path) != 0) return CALC_ERR_MEMORY;
    const int code = graph_picture_fade_write(path, graph_background.fade);
    // graph_background_read takes the level from the cache when it sets the picture again, so the
    // cache must follow a successful write; otherwise the old level would come back.
    if (code == 0) cached.fade = graph_background.fade;
    return code;
}

int graph_file_copy(const FlsChar* source, const FlsChar* target) {
    // Tested apart from the copy so that a missing source is not reported as full storage.
    if (!exists(source)) return CALC_ERR_NO_FILE;
    // The storage layer writes the copy beside the target and puts it in place when complete.
    return fls_copy_file(source, target) == 0 ? 0 : CALC_ERR_STORAGE_FULL;
}

// The level takes effect while the slider moves. From 30 to 50, each change is redrawn at the top
// of the loop; leaving the slider brings back 30, and confirming writes 50 to the file. A write
// error has been shown by the time its code is returned, so callers need not raise it.
int graph_background_fade_adjust(GraphContext& ctx) {
    if ((graph_background.flags & GRAPH_BG_OWN_VWIN) == 0) return GRAPH_EXIT;
    const uint8_t old = graph_background.fade;
    int32_t level = old;
    for (;;) {
        graph_redraw(ctx);
        const int r = popup_percent_slider(&level);
        if (r == POPUP_CHANGED) {
            graph_background.fade = static_cast<uint8_t>(level);
            continue;
        }
        if (r != 0) {
            graph_background.fade = old;
            graph_redraw(ctx);
            return GRAPH_EXIT;
        }
        graph_background.fade = static_cast<uint8_t>(level);
        const int code = graph_background_fade_save();
        graph_redraw(ctx);
        if (code != 0) err_raise(code);
        return code;
    }
}

// The text state is put back after the popup has closed, and only if it did open is it closed. Any
// answer but 1 counts as no.
int graph_refresh_bg_confirm() {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, CONFIRM_POPUP, nullptr);
    (void)popup_print_msg(MSG_REFRESH_1, CONFIRM_POPUP, 1, 1);
    (void)popup_print_msg(MSG_REFRESH_2, CONFIRM_POPUP, 1, 2);
    (void)popup_print_msg(MSG_REFRESH_3, CONFIRM_POPUP, 1, 3);
    (void)popup_print_msg(MSG_YES_F1, CONFIRM_POPUP, 1, 4);
    (void)popup_print_msg(MSG_NO_F6, CONFIRM_POPUP, 1, 5);
    const int yes = popup_wait_yes_no();
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return yes == 1 ? 1 : 0;
}

// Makes a copy of the background under a chosen name, puts the current V-Window into it and links
// it as the new background. The setup changes only after the file is written, so an earlier error
// leaves the old background in place. Leaving the file list or declining to overwrite gives 0, not
// an error.
int graph_background_vwin_store() {
    const uint8_t number = system_state.background_picture;
    if (number == 0) return 0;
    FlsChar current[FLS_PATH_BUFFER] = {};
    if (graph_background_path(number, current) != 0) return CALC_ERR_NO_FILE;
    FlsChar target[FLS_PATH_BUFFER] = {};
    if (graph_picture_ask_save_path(target) != 0) return 0;
    if (exists(target)) {
        // Checked before the question, so that the user is not asked about a file that cannot be
        // replaced.
        if (graph_picture_writable(target) != 0) return CALC_ERR_PROTECTED;
        if (popup_confirm_file(target) != 1) return 0;
    }
    // Zero means that the paths differ. When the user picks the background's own file the copy is
    // skipped and only the V-Window is written.
    if (graph_path_equal_nocase(current, target) == 0) {
        const int copied = graph_file_copy(current, target);
        if (copied != 0) return copied;
    }
    VWindow window{};
    int code = graph_vwin_read(window);
    if (code == 0) code = graph_picture_vwin_write(target, window);
    if (code != 0) return code;
    // The new file is not one of the picture memories, so it can be reached only through the
    // linked path.
    system_state.background_picture = GRAPH_BACKGROUND_LINKED;
    if (item_background_write(target) != 0) return CALC_ERR_MEMORY;
    return 0;
}

// GRAPH_NOTHING stands for no background or a refusal and is kept apart from 0 and the error
// codes, so that the caller shows no box.
int graph_background_command(int32_t command) {
    if ((graph_background.flags & GRAPH_BG_OWN_VWIN) == 0) return GRAPH_NOTHING;
    fkey_back_to_level_root();
    if (graph_refresh_bg_confirm() != 1) return GRAPH_NOTHING;
    if (command == KEY_CMD_BACKGROUND_VWIN_STORE) return graph_background_vwin_store();
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (graph_background_path(system_state.background_picture, path) != 0) {
        return CALC_ERR_NO_FILE;
    }
    VWindow window{};
    int code = picture_vwin_read(path, window);
    // The numbers come from a file, so they are checked before they become the current V-Window.
    if (code == 0) code = graph_vwin_check(window);
    if (code == 0) code = graph_vwin_write(window);
    return code;
}

// Errors are shown here and the answer is 0 in any case. Leaving the file list counts as success:
// nothing is loaded or saved, and the graph is redrawn.
int graph_picture_file_command(GraphContext& ctx, int32_t key) {
    fkey_back_to_level_root();
    FlsChar path[FLS_PATH_BUFFER] = {};
    int code = 0;
    if (key == KEY_CMD_PICTURE_SAVE_AS) {
        if (graph_picture_ask_save_path(path) == 0) {
            int kept = 0;
            code = graph_picture_save(path, ctx.plane, &kept, graph_picture_options(ctx));
        }
    } else if (graph_picture_file_chosen(capture_choose_picture_file(path, key))) {
        // The record given to graph_picture_set_background points to this array, so it must
        // outlive the call. It is separate from the cache, whose image and path go on belonging
        // together.
        static uint8_t data[384 * 192 * 2];
        GraphPictureRecord record{data, sizeof data, 0, 0, 0, 0, 0};
        code = graph_picture_file_show(path, record);
        if (code == 0) graph_picture_set_background(record);
    }
    if (code != 0) err_raise(code);
    graph_redraw(ctx);
    return 0;
}

// True means that the key was dealt with, even if the command failed or was declined; false leaves
// it to the caller.
bool graph_picture_command_key(GraphContext& ctx, int32_t key) {
    switch (key) {
        case KEY_CMD_BACKGROUND_FADE:
            (void)graph_background_fade_adjust(ctx);
            graph_redraw(ctx);
            return true;
        case KEY_CMD_PICTURE_OPEN:
        case KEY_CMD_PICTURE_OPEN_FOLDER:
        case KEY_CMD_PICTURE_SAVE_AS:
            (void)graph_picture_file_command(ctx, static_cast<KeyCode>(key));
            // Asked for after both open commands, even when no file was chosen; saving leaves the
            // status display as it is.
            if (key != KEY_CMD_PICTURE_SAVE_AS) status_display_mode = STATUS_DISPLAY_MODE_PENDING;
            return true;
        case KEY_CMD_PICTURE_STORE_MEMORY:
            (void)graph_picture_memory_popup(KEY_CMD_PICTURE_STORE, ctx);
            graph_redraw(ctx);
            return true;
        case KEY_CMD_BACKGROUND_VWIN_STORE:
        case KEY_CMD_BACKGROUND_VWIN_LOAD: {
            fkey_back_to_level_root();
            const int code = graph_background_command(static_cast<KeyCode>(key));
            graph_redraw(ctx);
            // The graph is redrawn before the box is raised, and a declined or pointless command
            // raises none.
            if (code != 0 && code != GRAPH_NOTHING) (void)err_raise(code);
            return true;
        }
        case KEY_CMD_EXAM_REFUSED:
            (void)err_raise(CALC_ERR_EXAM_MODE);
            graph_redraw(ctx);
            return true;
        default:
            return false;
    }
}
