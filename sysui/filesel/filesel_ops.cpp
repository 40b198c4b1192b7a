// The browser's file operations (see filesel_ops.h).
#include "sysui/filesel/filesel_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_mirror_paths.h"
#include "storage/memfile/memfile_older.h"
#include "storage/memfile/memfile_read.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/filesel/filesel_session.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/language_choice.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Carries out the commands chosen in the file browser: naming a save, searching, making and
// renaming folders, deleting, loading files into main memory and showing a file's details. The
// name screens share input_run, which edits the text and passes EXE to an accept function that
// does the work and decides whether the screen closes. The other operations take the entry at the
// list's cursor or the entries marked as selected and build each path from the folder and the
// entry's long name. Changes to the storage end in filesel_rescan. filesel_output_mode outlives
// the File Name screen, so the format chosen last also applies to the next save.
uint8_t filesel_output_mode = FILESEL_OUTPUT_NORMAL;

namespace {

constexpr KeyMask INPUT_KEY_MASK = 0xF7;
// Least free_bytes with which a new folder is attempted: at 4095 the storage-full message comes at
// once, at 4096 fls_create is tried.
constexpr uint32_t FOLDER_ROOM = 4096;
// New Folder and Rename refuse a folder path of this length or longer before they try to join a
// name to it.
constexpr int32_t FOLDER_PATH_LIMIT = 258;

// Message numbers passed to the text and popup functions. The two MSG_KIND values are also
// compared with the kind that filesel_extension_index answers, so they must stay equal to its
// numbers or a picture would be shown as an ordinary file.
enum : int32_t {
    MSG_FILE_NAME = 318,
    MSG_FOLDER_NAME = 330,
    MSG_RENAME = 246,
    MSG_FOLV_NAME = 544,
    MSG_SEARCH = 545,
    MSG_DELETE_FOLV = 546,
    MSG_FOLV_QUESTION = 547,
    MSG_OUTPUT_MODE = 1664,
    MSG_NORMAL = 1665,
    MSG_COMPATIBLE = 1877,
    MSG_SIZE = 1654,
    MSG_KIND_PICTURE = 1649,
    MSG_KIND_PICTURE_OTHER = 1878,
    MSG_PYTHON_FILE_NAME = 3137,
    MSG_DELETE_PY = 3134,
    MSG_PY_QUESTION = 3135,
};

// Stands for more than forbidden characters: it is also shown when a path cannot be built and when
// a rename meets a name that already exists.
void invalid_name() {
    memmgr_message_popup(MEMMGR_MSG_INVALID_NAME_1, MEMMGR_MSG_INVALID_NAME_2,
                         MEMMGR_MSG_INVALID_NAME_3, MEMMGR_MSG_PRESS_EXIT);
}

void storage_full() {
    memmgr_message_popup(MEMMGR_MSG_STORAGE_FULL_1, MEMMGR_MSG_STORAGE_FULL_2,
                         MEMMGR_MSG_STORAGE_FULL_3, MEMMGR_MSG_PRESS_EXIT);
}

void protected_popup() {
    memmgr_message_popup(MEMMGR_MSG_PROTECTED_1, MEMMGR_MSG_PROTECTED_2, MEMMGR_MSG_PROTECTED_3,
                         MEMMGR_MSG_PRESS_EXIT);
}

// Decides which typed characters reach the name; input_run silently drops the others. Ordinary
// names take digits, capitals and four marks, while Python names take digits and both cases but
// none of the marks. So 'a' is accepted only with python set, and '~' only without it.
bool name_char_allowed(KeyCode code, bool python) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return true;
    if (python) return code >= 'a' && code <= 'z';
    return code == '\'' || code == '{' || code == '}' || code == '~';
}

// ---- The input screens' common part ------------------------------------------------------------

struct InputScreen {
    int32_t title;
    char text[FILESEL_NAME_CHARS + 1];
    int32_t cursor = 0;      // byte of the text the editor's cursor stands on
    InputProposal proposal;  // text holds a proposed name, which the first character replaces
    bool python = false;
    int32_t picture = -1;  // the screen's background picture, or -1 for white
    FkeyMenu menu;
    // When set, it replaces the drawing of picture and title altogether, so it must paint the
    // whole background itself before input_draw puts the name line over it.
    void (*redraw_extra)(void* context);  // the File Name screen's fixed lines
    void* context;
};

// White, the screen's picture over it when it has one, and the title on line 0 highlighted.
void input_background(int32_t picture, int32_t title_message) {
    disp_fill_content(COLOR_WHITE);
    if (picture >= 0) (void)capture_draw_picture_by_index(picture, 1);
    MessageText title{};
    (void)msg_get_text(title_message, &title);
    (void)text_draw_msg_record_field(0, 0, DISP_WIDTH - 1, &title, 0, COLOR_BLACK, 1);
}

// Redraws the whole screen on each pass of the input loop, so a popup that an accept function has
// shown leaves nothing behind.
void input_draw(const InputScreen& in) {
    if (in.redraw_extra != nullptr) {
        in.redraw_extra(in.context);
    } else {
        input_background(in.picture, in.title);
    }
    // Eight name characters, two brackets and the final zero. The padding to eight keeps the
    // closing bracket in place: "AB" is drawn as "[AB      ]".
    char line[FILESEL_NAME_CHARS + 3];
    std::snprintf(line, sizeof line, "[%-8s]", in.text);
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>(line), COLOR_BLACK, TEXT_CELL_HEIGHT, 0);
    // Columns count from 1 here and the bracket takes the first, so cursor 0 stands on column 2,
    // the first character of the name.
    text_cursor_goto(2 + in.cursor, 2);
    key_set_cursor_for_state();
}

// Runs the line until EXE with a name (30004, name in in.text), EXIT (30002) or QUIT (30029).
// accept is called on EXE; answering false keeps the screen open.
int32_t input_run(InputScreen& in, bool (*accept)(InputScreen&, void*), void* context,
                  bool (*control)(InputScreen&, KeyCode, void*) = nullptr) {
    FkeyScreenKeep screen_keep;
    FkeyMenusKept menus_kept(0, 0);
    // The mask and the menu are changed only once the two keepers above exist, because they hold
    // what give_back later returns to the caller.
    key_mask = INPUT_KEY_MASK;
    fkey_register_menu(0, &in.menu);
    fkey_open_level(0);
    const uint8_t lock = in.python ? KEY_STATE_ALPHA_LOWER_LOCK : KEY_STATE_ALPHA_LOCK;
    (void)status_set_shift_state(lock);
    uint8_t* text = reinterpret_cast<uint8_t*>(in.text);
    // The cursor starts behind a proposed name, so DEL shortens it at the end. For an empty text
    // it starts at 0.
    in.cursor = static_cast<int32_t>(std::strlen(in.text));
    int32_t scroll = 0;  // the line holds its eight characters without scrolling
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        input_draw(in);
        fkey_draw_bar();
        KeyCode code = 0;
        const int kind = key_wait_ex(&code, 0, nullptr, 0, 1);
        // Measured before the key is handled, which is enough for the EXE test below since EXE
        // itself does not alter the text.
        const size_t length = std::strlen(in.text);
        if (kind == 1) {
            if (name_char_allowed(code, in.python)) {
                // This must run before the insertion: a standing proposal is replaced by the first
                // character typed, and the cursor has to be corrected before it is used as the
                // insert position. With "PICT01" proposed, typing A leaves "A".
                in.proposal.before_char(text, &in.cursor);
                in.cursor = input_insert_char(in.cursor, text, FILESEL_NAME_CHARS, code);
            }
            continue;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            result = code;
            break;
        }
        if (code == KEY_CTRL_AC || code == KEY_CTRL_LEFT || code == KEY_CTRL_RIGHT ||
            code == KEY_CTRL_DEL) {
            // Editing keys keep a proposed name for editing. AC puts the lock back before it
            // clears the line.
            in.proposal.edited();
            if (code == KEY_CTRL_AC) (void)status_set_shift_state(lock);
            input_cursor_key(code, FILESEL_NAME_CHARS, text, &in.cursor, &scroll, 0);
        } else if (code == KEY_CTRL_EXE) {
            // An empty name never reaches accept, so the accept functions can rely on at least one
            // character. EXE then only puts the alpha lock back.
            if (length == 0) {
                (void)status_set_shift_state(lock);
                continue;
            }
            // accept does the actual work, such as creating the folder, while the screen is still
            // open. On false the typed text stays as it is, so that the user can correct it.
            if (accept(in, context)) {
                result = KEY_CTRL_EXE;
                break;
            }
        } else if (control != nullptr) {
            (void)control(in, code, context);
        }
    }
    text_cursor_hide();
    fkey_close_level();
    // The caller's menus and mask are back before the shift state is cleared.
    menus_kept.give_back();
    screen_keep.give_back();
    (void)status_set_shift_state(KEY_STATE_NONE);
    return result;
}

// Both marks on the first two function keys are sent as characters, so they pass through
// name_char_allowed like typed ones. The Python name screen replaces this menu, since its filter
// would drop them.
FkeyMenu quote_tilde_menu() {
    FkeyMenu menu{};
    menu.items[0] = FkeyMenuItem{0, FKEY_KIND_CHAR, '\''};
    menu.items[1] = FkeyMenuItem{0, FKEY_KIND_CHAR, '~'};
    return menu;
}

// ---- File Name ----------------------------------------------------------------------------------

struct SaveContext {
    FlsChar* out;
    const FlsChar* folder;
    BrowseList* items;
    int type;
    int mode;
};

// The File Name screen's picture and title, and the output mode of a save of memory files.
void save_fixed_lines(void* context) {
    const SaveContext* c = static_cast<const SaveContext*>(context);
    if (c->mode != BROWSE_SAVE_FOLDER) {
        input_background(FILESEL_PICTURE_FILE_NAME,
                         c->type == FILE_TYPE_PYTHON ? MSG_PYTHON_FILE_NAME : MSG_FOLV_NAME);
        return;
    }
    // The text is not needed here; the buffer only satisfies filesel_output_mode_draw, which
    // always writes an extension of four characters and a zero.
    char extension[5];
    filesel_output_mode_draw(extension, filesel_output_mode, c->type);
}

// Builds the target path in c->out. The path is written before the format check, so after a
// refusal out already holds a path while the screen is still open; only an accepted EXE makes it
// valid.
bool save_accept(InputScreen& in, void* context) {
    SaveContext* c = static_cast<SaveContext*>(context);
    const int32_t folder_length = fls_wstrlen(c->folder);
    // The 4 keeps room for ".jm2" or ".jm3", which is appended further down without a check of its
    // own. The reserve is applied to the other types too, although no extension is added to them
    // here.
    if (folder_length + static_cast<int32_t>(std::strlen(in.text)) + 4 > FLS_PATH_MAX ||
        !filesel_wpath_in_folder(c->out, c->folder, in.text)) {
        invalid_name();
        return false;
    }
    if (c->type == FILE_TYPE_STORAGE) {
        // Checked only after EXE, because the output mode can still change while the screen is
        // open. Switching back to normal and pressing EXE again gets past this message.
        if (filesel_compat_check(c->items, c->type) != 0) {
            memmgr_message_popup(MEMMGR_MSG_INVALID_TYPE_1, MEMMGR_MSG_INVALID_TYPE_2,
                                 MEMMGR_MSG_INVALID_TYPE_3, MEMMGR_MSG_PRESS_EXIT);
            return false;
        }
        (void)filesel_wpath_append(
            c->out, filesel_output_mode == FILESEL_OUTPUT_COMPATIBLE ? ".jm2" : ".jm3");
    }
    return true;
}

bool save_control(InputScreen& in, KeyCode code, void*) {
    if (code == FILESEL_CMD_NORMAL) filesel_output_mode = FILESEL_OUTPUT_NORMAL;
    if (code == FILESEL_CMD_COMPATIBLE) filesel_output_mode = FILESEL_OUTPUT_COMPATIBLE;
    // Code 1 is what the single key of the Python menu sends. It switches between the capital and
    // small letter locks; any state other than the small letter lock leads to the small letter
    // lock.
    if (code == 1 && in.python) {
        const uint8_t state = system_state.shift_state == KEY_STATE_ALPHA_LOWER_LOCK
                                  ? KEY_STATE_ALPHA_LOCK
                                  : KEY_STATE_ALPHA_LOWER_LOCK;
        (void)status_set_shift_state(state);
    }
    return true;
}

// The default name of a save with items: the mirror name of the first selected item.
bool default_from_items(const BrowseList* items, char* out) {
    out[0] = 0;
    if (items == nullptr) return true;
    for (uint16_t i = 0; i < items->count; ++i) {
        const MemListEntry& e = memmgr_entries(items)[i];
        if (memmgr_entry_field_get(e.word, ENTRY_GROUP) != 0 ||
            memmgr_entry_field_get(e.word, ENTRY_SELECTED) == 0)
            continue;
        std::string path;
        if (memfile_mirror_path("", path, e, 0) != 0 || path.empty()) return false;
        // Takes the text between the last backslash and the first dot, cut to eight characters. A
        // path ending in "\LONGNAME12.X" gives "LONGNAME". Without a backslash find_last_of
        // answers npos, and adding 1 wraps to 0, so the whole text is used.
        std::string name = path.substr(path.find_last_of('\\') + 1);
        name = name.substr(0, name.find('.'));
        std::snprintf(out, FILESEL_NAME_CHARS + 1, "%.8s", name.c_str());
        return true;
    }
    return true;
}

}  // namespace

void filesel_output_mode_draw(char* extension, int output_mode, int type) {
    // extension must have room for 5 bytes: the dot, three characters and the final zero.
    std::snprintf(extension, 5, "%s", output_mode == FILESEL_OUTPUT_COMPATIBLE ? ".jm2" : ".jm3");
    // Drawn before the mode lines, since it clears the content area. Types other than the storage
    // screen get only the picture and the title, because no output mode is chosen for them.
    input_background(FILESEL_PICTURE_FILE_NAME, MSG_FILE_NAME);
    if (type != FILE_TYPE_STORAGE) return;
    // Over the picture, which shows around the letters.
    (void)text_draw_msg(-1, MSG_OUTPUT_MODE, 0, 96, TEXT_TRANSPARENT, COLOR_BLACK);
    (void)text_draw_msg(-1, output_mode == FILESEL_OUTPUT_COMPATIBLE ? MSG_COMPATIBLE : MSG_NORMAL,
                        0, 120, TEXT_TRANSPARENT, COLOR_BLACK);
}

// Answers 0 when the save may go on and -1 when nothing selected can be written in the compatible
// format. One suitable item is enough, so a mixed selection passes. In normal mode, for other
// types or without an item list it passes at once.
int filesel_compat_check(const BrowseList* items, int type) {
    if (type != FILE_TYPE_STORAGE || items == nullptr ||
        filesel_output_mode != FILESEL_OUTPUT_COMPATIBLE)
        return 0;
    for (uint16_t i = 0; i < items->count; ++i) {
        const MemListEntry& e = memmgr_entries(items)[i];
        if (memmgr_entry_field_get(e.word, ENTRY_GROUP) != 0 ||
            memmgr_entry_field_get(e.word, ENTRY_SELECTED) == 0)
            continue;
        char group[13] = {}, name[13] = {};
        memfile_entry_group(e, group);
        memfile_entry_name(e, name);
        // SETUP does not count as a suitable item, so a selection holding nothing else answers -1
        // in the compatible mode.
        if (std::strcmp(name, "SETUP") == 0) continue;
        MemGroupItem item{};
        if (memfile_group_first_item(name, group, &item) < 0) continue;
        // Called without a target, the copy only shows by its positive result whether the item has
        // a compatible form. The first such item settles the answer for the whole selection.
        if (memfile_copy_item(item, nullptr, 1) > 0) return 0;
    }
    return -1;
}

// Prepares and runs the File Name screen: 1 with the path in out, 0 when it was left or no default
// name could be formed. In save mode the list is released before anything else can fail, so the
// caller must not use its entries afterwards, whatever the answer.
int filesel_save_items(FlsChar* out, const char* default_name, const FlsChar* folder_path,
                       BrowseList* list, BrowseList* items, int type, int mode) {
    SaveContext context{out, folder_path, items, type, mode};
    InputScreen in{};
    in.python = type == FILE_TYPE_PYTHON;
    in.menu = quote_tilde_menu();
    if (type == FILE_TYPE_STORAGE) {
        in.menu.items[4] = FkeyMenuItem{FILESEL_CMD_NORMAL, FKEY_KIND_CONTROL, FILESEL_CMD_NORMAL};
        in.menu.items[5] =
            FkeyMenuItem{FILESEL_CMD_COMPATIBLE, FKEY_KIND_CONTROL, FILESEL_CMD_COMPATIBLE};
    } else if (in.python) {
        // The menu is emptied first, so the quote and tilde keys do not remain. Its one key sends
        // control code 1, which save_control reads as the change of letter case.
        in.menu = FkeyMenu{};
        in.menu.items[4] = FkeyMenuItem{775, FKEY_KIND_CONTROL, 1};
    }
    in.picture = FILESEL_PICTURE_FILE_NAME;
    if (mode == BROWSE_SAVE_FOLDER) {
        memmgr_list_release(list);
        in.title = MSG_FILE_NAME;
        // A save of memory items takes its proposal from the selection and ignores default_name;
        // only the other cases use the caller's name, cut to eight characters.
        if (type == FILE_TYPE_STORAGE && items != nullptr) {
            if (!default_from_items(items, in.text)) return 0;
        } else if (default_name != nullptr) {
            std::snprintf(in.text, sizeof in.text, "%.8s", default_name);
        }
        // Only a non-empty name counts as a proposal that the first typed character replaces.
        in.proposal.standing = in.text[0] != 0;
    } else {
        in.title = in.python ? MSG_PYTHON_FILE_NAME : MSG_FOLV_NAME;
    }
    in.redraw_extra = save_fixed_lines;
    in.context = &context;
    return input_run(in, save_accept, &context, save_control) == KEY_CTRL_EXE ? 1 : 0;
}

// ---- Search -------------------------------------------------------------------------------------

namespace {

// Looks for the first row whose name fits the typed beginning: "AB" becomes the pattern "AB*.*".
// On a hit it moves the list's own cursor and rebuilds the visible rows from there, so the caller
// finds the result in the list and not in the return value.
bool search_accept(InputScreen& in, void* context) {
    BrowseList* list = static_cast<BrowseList*>(context);
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%s*.*", in.text);
    for (uint16_t at = memmgr_row_state(list->cursor, list, ROW_FIRST); at < list->count;
         at = memmgr_row_state(at, list, ROW_NEXT)) {
        if (memmgr_name_filter(browse_name(list, at), pattern) != 0) {
            list->cursor = at;
            memmgr_rows_from(list, at);
            return true;
        }
    }
    memmgr_message_popup(MEMMGR_MSG_NOT_FOUND_1, MEMMGR_MSG_NOT_FOUND_2, MEMMGR_MSG_NOT_FOUND_3,
                         MEMMGR_MSG_PRESS_EXIT);
    return false;
}

// X,θ,T outside the alpha lock gives its control code: it stands for the letter X.
bool search_xtt_types_x(InputScreen& in, KeyCode code, void* context) {
    (void)context;
    // The search screen starts with an empty line and no proposed name, so the letter goes
    // straight in without the proposal step that typed characters take in input_run.
    if (code != KEY_CTRL_XTT) return false;
    in.cursor =
        input_insert_char(in.cursor, reinterpret_cast<uint8_t*>(in.text), FILESEL_NAME_CHARS, 'X');
    return true;
}

}  // namespace

// The answer is only the key that ended the screen: EXE means that list->cursor stands on a match,
// while after EXIT or QUIT the cursor is where it was.
int filesel_search_screen(BrowseList* list, int xtt_types_x) {
    InputScreen in{};
    in.title = MSG_SEARCH;
    in.picture = FILESEL_PICTURE_SEARCH;
    in.menu = quote_tilde_menu();
    return input_run(in, search_accept, list, xtt_types_x != 0 ? search_xtt_types_x : nullptr);
}

// ---- Folder Name and Rename
// ------------------------------------------------------------------------

namespace {

// Shared by the accept functions of New Folder and Rename. ended separates the two ways in which
// accept can answer true: work done, or a failure already shown after which the screen should
// close as well.
struct FolderContext {
    const FlsChar* folder;
    BrowseList* list;
    FileselSession* session;
    bool ended;  // the screen ends after a failure shown
};

bool new_folder_accept(InputScreen& in, void* context) {
    FolderContext* c = static_cast<FolderContext*>(context);
    FlsChar path[FLS_PATH_BUFFER];
    if (fls_wstrlen(c->folder) >= FOLDER_PATH_LIMIT ||
        !filesel_wpath_in_folder(path, c->folder, in.text)) {
        invalid_name();
        return false;
    }
    // With too little room the screen is closed instead of being kept open, since no other name
    // would help. ended then turns the EXE into EXIT for the caller.
    if (c->list->free_bytes < FOLDER_ROOM) {
        storage_full();
        c->ended = true;
        return true;
    }
    const int32_t r = fls_create(path, nullptr, FLS_CREATE_FOLDER);
    if (r == 0) {
        // The rescan has to follow the creation, because the list still shows the folder's earlier
        // content. Position 0 is passed since the row of the new folder is not known here.
        filesel_rescan(c->session, 0);
        return true;
    }
    if (r == FLS_ERR_NO_SPACE || r == -12) {
        storage_full();
        c->ended = true;
        return true;
    }
    (void)memmgr_file_error(r);
    return false;
}

// The shadow file ("._" + name) of a path beside it.
bool shadow_of(const FlsChar* path, FlsChar* out) {
    char narrow[FLS_PATH_BUFFER];
    filesel_wpath_narrow(narrow, path, sizeof narrow);
    std::string shadow;
    if (memfile_shadow_name(shadow, narrow) == 0 || shadow.empty()) return false;
    if (shadow.size() > static_cast<size_t>(FLS_PATH_MAX)) return false;
    filesel_wpath_set(out, shadow.c_str());
    FlsFileInfo info{};
    return fls_info(out, &info) == 0;
}

// Renames the entry under the cursor and, when there is one, its shadow file. The old path is
// built from long_name, as the short name shown in the editor may differ from the name in the
// storage.
bool rename_accept(InputScreen& in, void* context) {
    FolderContext* c = static_cast<FolderContext*>(context);
    const FileListEntry& e = filesel_entries(c->list)[c->list->cursor];
    FlsChar new_path[FLS_PATH_BUFFER];
    FlsChar old_path[FLS_PATH_BUFFER];
    if (fls_wstrlen(c->folder) >= FOLDER_PATH_LIMIT ||
        !filesel_wpath_in_folder(new_path, c->folder, in.text) ||
        !filesel_wpath_in_folder(old_path, c->folder, e.long_name)) {
        invalid_name();
        return false;
    }
    FlsChar old_shadow[FLS_PATH_BUFFER];
    // Looked up before the rename, but the shadow is touched only after the main rename has
    // succeeded. A refused rename therefore leaves the pair together under the old name.
    const bool has_shadow = shadow_of(old_path, old_shadow);
    const int32_t r = fls_rename(old_path, new_path);
    if (r == 0) {
        FlsChar new_shadow[FLS_PATH_BUFFER];
        char narrow[FLS_PATH_BUFFER];
        filesel_wpath_narrow(narrow, new_path, sizeof narrow);
        std::string shadow;
        if (has_shadow && memfile_shadow_name(shadow, narrow) != 0 &&
            shadow.size() <= static_cast<size_t>(FLS_PATH_MAX)) {
            filesel_wpath_set(new_shadow, shadow.c_str());
            (void)fls_rename(old_shadow, new_shadow);
        }
        // The rescan comes first, so that memmgr_list_build receives the typed name together with
        // a list that already contains it.
        filesel_rescan(c->session, 0);
        memmgr_list_build(in.text, c->list, nullptr);
        return true;
    }
    // These two failures keep the screen open for another name. A lack of space, below, closes it,
    // because a different name would not cure it.
    if (r == FLS_ERR_EXISTS || r == FLS_ERR_TOO_MANY_OPEN) {
        invalid_name();
        return false;
    }
    if (r == FLS_ERR_NO_SPACE) {
        storage_full();
        c->ended = true;
        return true;
    }
    // Every other failure is shown, so that a rename that did not happen never looks done.
    (void)memmgr_file_error(r);
    return false;
}

}  // namespace

int filesel_new_folder(FkeyMenu* menus, const FlsChar* folder_path, BrowseList* list, int type,
                       int depth, int mode, FileselSession* session) {
    (void)menus;
    (void)type;
    (void)depth;
    (void)mode;
    FolderContext context{folder_path, list, session, false};
    InputScreen in{};
    in.title = MSG_FOLDER_NAME;
    in.picture = -1;
    in.menu = quote_tilde_menu();
    const int32_t key = input_run(in, new_folder_accept, &context);
    // input_run reports EXE for any accepted screen, even one closed by a failure; ended corrects
    // that, so EXE reaches the caller only when the folder was really created.
    return context.ended ? KEY_CTRL_EXIT : key;
}

int filesel_rename(BrowseList* list, const FlsChar* folder_path, int type, int depth, int mode,
                   FileselSession* session) {
    (void)type;
    (void)depth;
    (void)mode;
    FolderContext context{folder_path, list, session, false};
    InputScreen in{};
    in.title = MSG_RENAME;
    in.picture = -1;
    in.menu = quote_tilde_menu();
    const FileListEntry& e = filesel_entries(list)[list->cursor];
    bool printable = true;
    // One byte outside 32 to 126 anywhere in the long name, for example 0xE6, is enough to open
    // the screen with an empty line instead of a proposal.
    for (const char* p = e.long_name; *p != 0; ++p)
        printable = printable && static_cast<uint8_t>(*p) >= 32 && static_cast<uint8_t>(*p) <= 126;
    if (printable) std::snprintf(in.text, sizeof in.text, "%.8s", e.short_name);
    in.proposal.standing = in.text[0] != 0;
    const int32_t key = input_run(in, rename_accept, &context);
    return context.ended ? KEY_CTRL_EXIT : key;
}

// ---- Delete
// -------------------------------------------------------------------------------------------

namespace {

// After a deletion: the shadow file, and the language file in use selected again.
void after_delete(const FlsChar* path, const FlsChar* shadow, bool has_shadow) {
    if (has_shadow) (void)fls_delete(shadow);
    char narrow[FLS_PATH_BUFFER];
    filesel_wpath_narrow(narrow, path, sizeof narrow);
    // The order matters, because the index is handed to app_language_set: 0 for the language file,
    // 1 for the label file.
    const MsgFileChoice* choices[2] = {&msg_language_file_choice(), &msg_label_file_choice()};
    for (int flag = 0; flag < 2; ++flag) {
        if (choices[flag]->name[0] == 0) continue;
        char expected[32];
        std::snprintf(expected, sizeof expected, "\\\\fls0\\%.9s.jl3", choices[flag]->name);
        // Compared without regard to case and from the start of the path, so only a file directly
        // in the storage root can match: the name "ABC" gives "\\fls0\ABC.jl3". An empty name is
        // skipped above, as no file is then in use.
        if (strncasecmp(narrow, expected, std::strlen(expected)) == 0) app_language_set(flag);
    }
}

// Deletes one path and what goes with it: 0, or the storage error.
int32_t delete_one(const FlsChar* path) {
    FlsChar shadow[FLS_PATH_BUFFER];
    const bool has_shadow = shadow_of(path, shadow);
    const int32_t r = fls_delete(path);
    if (r == 0) after_delete(path, shadow, has_shadow);
    return r;
}

}  // namespace

// On the storage screen it deletes the marked entries after one question; for the other types it
// deletes the entry under the cursor. The list is read again only if something was deleted, so a
// refusal or an early failure leaves the cursor and the marks as they were.
void filesel_delete(BrowseList* list, const FlsChar* folder_path, int type, int depth, int mode,
                    FileselSession* session) {
    (void)depth;
    (void)mode;
    if (list->count == 0) return;
    int position = list->cursor;
    if (type == FILE_TYPE_STORAGE) {
        if (!memmgr_any_selected(list)) return;
        if (memmgr_confirm_yes_no(MEMMGR_MSG_SELECTED_DATA, MEMMGR_MSG_DELETE_ALL) != MEMMGR_YES)
            return;
        (void)busy_arm_break();
        int deleted = 0;
        // The list is not rescanned inside the loop, so i keeps indexing the entries as they were
        // when the question was answered.
        for (uint16_t i = 0; i < list->count; ++i) {
            const FileListEntry& e = filesel_entries(list)[i];
            if (memmgr_entry_field_get(e.word, ENTRY_SELECTED) == 0) continue;
            FlsChar path[FLS_PATH_BUFFER];
            if (!filesel_wpath_in_folder(path, folder_path, e.long_name)) {
                invalid_name();
                continue;
            }
            // Tested before each deletion, so a break never stops halfway through a file. It
            // leaves the loop and not the function, because entries already deleted still require
            // the rescan below.
            if (busy_tick_check_break() != 0) {
                (void)err_box(MEMMGR_ERR_BREAK, 1);
                break;
            }
            const int32_t r = delete_one(path);
            if (r == FLS_ERR_ACCESS) {
                protected_popup();
                break;
            }
            if (r != 0) {
                // A file that stays is reported, never counted as deleted.
                (void)memmgr_file_error(r);
                break;
            }
            // Turns the old index into a place in the shortened list, before the counter rises.
            // With entries 2, 4 and 5 deleted it becomes 2, then 4 - 1 = 3, then 5 - 2 = 3, which
            // is the new index of old entry 6, the one after the last deletion.
            position = i - deleted;
            ++deleted;
        }
        if (deleted == 0) return;
    } else {
        const FileListEntry& e = filesel_entries(list)[list->cursor];
        int32_t line1 = MEMMGR_MSG_DELETE, line2 = MEMMGR_MSG_SELECTED_DATA;
        if (type == FILE_TYPE_NOTEBOOK) {
            line1 = MSG_DELETE_FOLV;
            line2 = MSG_FOLV_QUESTION;
        } else if (type == FILE_TYPE_PYTHON) {
            line1 = MSG_DELETE_PY;
            line2 = MSG_PY_QUESTION;
        }
        // The question's second line is the first argument, in the same order as in the call for
        // marked entries above.
        if (memmgr_confirm_yes_no(line2, line1) != MEMMGR_YES) return;
        FlsChar path[FLS_PATH_BUFFER];
        if (!filesel_wpath_in_folder(path, folder_path, e.long_name)) {
            invalid_name();
            return;
        }
        const int32_t r = delete_one(path);
        if (r == FLS_ERR_ACCESS) {
            protected_popup();
            return;
        }
        if (r != 0) {
            (void)memmgr_file_error(r);
            return;
        }
    }
    filesel_rescan(session, position);
}

// ---- Copy into main memory
// ------------------------------------------------------------------------

int32_t memmgr_file_copy_report(int copy_mode, const FlsChar* source, const FlsChar* target,
                                int32_t result) {
    (void)copy_mode;
    (void)source;
    (void)target;
    switch (result) {
        case 0:
        case FLS_ERR_NO_MORE:
            memmgr_message_popup(MEMMGR_MSG_COMPLETE_1, MEMMGR_MSG_COMPLETE_2,
                                 MEMMGR_MSG_COMPLETE_3, MEMMGR_MSG_PRESS_EXIT);
            break;
        case FLS_ERR_HEADER_FIXED:
            (void)err_box(MEMMGR_ERR_VERSION, 1);
            break;
        case FLS_ERR_HEADER_SIZE:
            (void)err_box(MEMMGR_ERR_DATA, 1);
            break;
        case -42:
        case -33:
        case FLS_ERR_OTHER:
        case -24:
        case -23:
        case -17:
        case FLS_ERR_TOO_MANY_OPEN:
        case FLS_ERR_BAD_DEVICE:
        case FLS_ERR_BAD_PATH:
        case FLS_ERR_NOT_FOUND:
            (void)memmgr_file_error(result);
            break;
        case FLS_ERR_NOT_STORED_FILE:
            memmgr_message_popup(MEMMGR_MSG_INVALID_TYPE_1, MEMMGR_MSG_INVALID_TYPE_2,
                                 MEMMGR_MSG_INVALID_TYPE_3, MEMMGR_MSG_PRESS_EXIT);
            break;
        case FLS_ERR_ACCESS:
            protected_popup();
            break;
        case FLS_ERR_NO_SPACE:
            (void)err_box(MEMMGR_ERR_MEMORY_FULL, 1);
            break;
        default:
            (void)err_box(MEMMGR_ERR_MEMORY, 1);
            break;
    }
    return result;
}

namespace {

// Loads one memory file: 0 go on, or the result that ends the copy.
int32_t load_file(const FlsChar* path) {
    for (;;) {
        const int32_t r = memfile_read(path, 1, nullptr, 0, &memmgr_memfile_ui());
        if (r == 0) return 0;
        if (r == FLS_ERR_EXISTS) return r;
        if (r == MEMFILE_READ_STOPPED) {
            (void)err_box(MEMMGR_ERR_BREAK, 1);
            return r;
        }
        const int32_t report = memmgr_file_copy_report(1, path, nullptr, r);
        if (report == 0) continue;
        return report;
    }
}

}  // namespace

// Loads a folder and its sub-folders, first collecting the names of one level and then working
// through them. A folder that is too deep or has '?' in its path is passed over with 0, so the
// rest of the copy goes on, while any other result ends the copy at every level.
int32_t filesel_copy_tree(const FlsChar* folder_path, int copy_mode, int depth) {
    if (depth > FILESEL_MAX_DEPTH || fls_wstr_find_char(folder_path, '?') >= 0) return 0;
    // The 5 covers the four characters of "\*.*" and the final zero, which makes the append below
    // certain to fit.
    if (fls_wstrlen(folder_path) + 5 > FLS_PATH_BUFFER) return FLS_ERR_BAD_PATH;
    FlsChar pattern[FLS_PATH_BUFFER];
    fls_wstr_copy(folder_path, pattern);
    (void)filesel_wpath_append(pattern, "\\*.*");
    // The names first, so that loading does not disturb the search.
    std::vector<std::pair<std::string, bool>> names;
    FlsChar name16[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    FlsSearch search = 0;
    for (int32_t r = fls_find_first(pattern, &search, name16, &info); r == 0;
         r = fls_find_next(search, name16, &info)) {
        // Hidden entries, volume labels and the entries for the folder itself and its parent are
        // left out. Following the last two would load the same folder again or climb out of the
        // chosen one. The name test below catches them a second time.
        const uint16_t kind = info.type_word & FLS_ATTR_TYPE_MASK;
        if ((info.type_word & FLS_ATTR_HIDDEN) != 0 || kind == FLS_TYPE_CURRENT ||
            kind == FLS_TYPE_PARENT || kind == FLS_TYPE_VOLUME)
            continue;
        char name[FLS_PATH_BUFFER];
        filesel_wpath_narrow(name, name16, sizeof name);
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // The kind is kept with the name, as it decides later between descending and loading, when
        // the search is already closed.
        names.emplace_back(name, kind == FLS_TYPE_FOLDER);
    }
    (void)fls_find_close(search);
    for (const auto& [name, folder] : names) {
        if (busy_tick_check_break() != 0) {
            (void)err_box(MEMMGR_ERR_BREAK, 1);
            // Being non-zero, this passes through every outer level of the recursion and ends the
            // whole copy, not just this folder.
            return -46;
        }
        // A name the file screens cannot show, or an entry that an earlier load removed or
        // replaced by one of the other kind, is passed over.
        if (!filesel_entry_qualifies(pattern, name.c_str(), folder, nullptr, 0)) continue;
        FlsChar path[FLS_PATH_BUFFER];
        fls_wstr_copy(folder_path, path);
        if (!filesel_wpath_append(path, "\\") || !filesel_wpath_append(path, name.c_str()))
            return FLS_ERR_BAD_PATH;
        // The depth grows by one per level. From the root at depth 0, filesel_copy passes 1 for a
        // marked folder; its sub-folders run at 2 and 3, and a folder at 4 is passed over.
        const int32_t r = folder ? filesel_copy_tree(path, copy_mode, depth + 1) : load_file(path);
        if (r != 0) return r;
    }
    return 0;
}

// Loads the marked entries in list order. The complete message appears once at the end, and only
// if every entry went through. A user's stop has already been shown, so it answers 0 here, while
// other failures go back to the caller as their code.
int32_t filesel_copy(BrowseList* list, const FlsChar* folder_path, int depth) {
    if (!memmgr_any_selected(list)) return 0;
    (void)busy_arm_break();
    for (uint16_t i = 0; i < list->count; ++i) {
        const FileListEntry& e = filesel_entries(list)[i];
        if (memmgr_entry_field_get(e.word, ENTRY_SELECTED) == 0) continue;
        if (busy_tick_check_break() != 0) {
            (void)err_box(MEMMGR_ERR_BREAK, 1);
            return 0;
        }
        FlsChar path[FLS_PATH_BUFFER];
        if (!filesel_wpath_in_folder(path, folder_path, e.long_name)) return FLS_ERR_BAD_PATH;
        // A non-zero group field marks a folder in the file list; the same test keeps folders out
        // of the information view.
        const bool folder = memmgr_entry_field_get(e.word, ENTRY_GROUP) != 0;
        const int32_t r = folder ? filesel_copy_tree(path, 1, depth + 1) : load_file(path);
        if (r != 0) return r == MEMFILE_READ_STOPPED ? 0 : r;
    }
    (void)memmgr_file_copy_report(1, nullptr, nullptr, 0);
    return 0;
}

// ---- Information
// ----------------------------------------------------------------------------------------

int32_t memmgr_file_open_size(const FlsChar* path, FlsHandle* handle) {
    const FlsHandle h = fls_open(path, FLS_OPEN_READ);
    if (h < 0) return h;
    *handle = h;
    return fls_size(h);
}

// Draws the entry under the cursor and tells which view is now on the screen: 1 the picture alone,
// 0 the information, -1 when it cannot be shown. filesel_info_loop stores this answer as its
// state. For a folder nothing is drawn and the requested view is answered back.
int filesel_file_info(BrowseList* list, const FlsChar* folder_path, int picture_requested,
                      int32_t key) {
    const FileListEntry& e = filesel_entries(list)[list->cursor];
    FlsChar path[FLS_PATH_BUFFER];
    if (!filesel_wpath_in_folder(path, folder_path, e.long_name)) return -1;
    int32_t kind = 0;
    int icon = 0;
    if (filesel_extension_index(&kind, &icon, e.long_name, e.folder_name) == 0)
        return picture_requested;
    if (kind == MSG_KIND_PICTURE || kind == MSG_KIND_PICTURE_OTHER) {
        // The picture alone, or behind the information.
        const int shown = filesel_picture_preview(path, picture_requested != 0 ? 0 : 1, nullptr);
        if (shown == CALC_ERR_BAD_NAME) return -1;
        if (shown == 0 && picture_requested != 0) return 1;
        if (shown == CALC_ERR_DATA && picture_requested != 0 && key == KEY_CTRL_RIGHT) return 0;
        if (shown == CALC_ERR_DATA) disp_fill_content(COLOR_WHITE);
    } else {
        // RIGHT on a file without a picture keeps the information already on the screen. With UP
        // or DOWN from a picture to such a file, the information is drawn instead and the 0 at the
        // end switches the loop's view back.
        if (picture_requested != 0 && key == KEY_CTRL_RIGHT) return 0;  // no picture view here
        disp_fill_content(COLOR_WHITE);
    }
    char name[21];
    // The name starts in the second column and is cut to 20 characters, which keeps it within a
    // line of 21.
    std::snprintf(name, sizeof name, "%.20s", e.long_name);
    (void)text_draw_at(TEXT_CELL_WIDTH, reinterpret_cast<const uint8_t*>(name), COLOR_BLACK, 0, 0);
    (void)text_draw_msg(-1, kind, TEXT_CELL_WIDTH, TEXT_CELL_HEIGHT, 0, COLOR_BLACK);
    int32_t x = text_draw_msg(-1, MSG_SIZE, TEXT_CELL_WIDTH, 72, 0, COLOR_BLACK);
    x = text_draw_at(x, reinterpret_cast<const uint8_t*>(":"), COLOR_BLACK, 72, 0);
    FlsHandle handle = -1;
    const int32_t size = memmgr_file_open_size(path, &handle);
    if (size >= 0) {
        (void)fls_close(handle);
        char digits[6];
        // The size goes through the same digit fields that the list uses, so both show it in the
        // same form. The leading spaces are then skipped to bring the digits next to the colon.
        memmgr_file_size_text(filesel_size_to_word(0, static_cast<uint32_t>(size)), digits);
        const char* shown = digits;
        while (*shown == ' ') ++shown;
        char text[8];
        std::snprintf(text, sizeof text, " %s", shown);
        (void)text_draw_at(x, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, 72, 0);
    }
    const uint8_t marker[] = {0xE6, 0x9A, 0};
    text_draw_at_colors(0, COLOR_MAGENTA, COLOR_WHITE, marker, 72, 0);
    // The cursor test comes first, so entry -1 is never read. The upper mark needs a file above,
    // because filesel_info_loop does not step onto folders; the lower mark only asks whether
    // another entry follows.
    const bool above =
        list->cursor > 0 &&
        memmgr_entry_field_get(filesel_entries(list)[list->cursor - 1].word, ENTRY_GROUP) == 0;
    const uint8_t up[] = {0xE6, 0x92, 0};
    const uint8_t down[] = {0xE6, 0x93, 0};
    const uint8_t blank[] = {' ', 0};
    (void)text_draw_at(20 * TEXT_CELL_WIDTH, above ? up : blank, COLOR_BLACK, TEXT_CELL_HEIGHT, 0);
    (void)text_draw_at(20 * TEXT_CELL_WIDTH, list->cursor + 1 < list->count ? down : blank,
                       COLOR_BLACK, 6 * TEXT_CELL_HEIGHT, 0);
    memmgr_free_status(list->free_bytes);
    return 0;
}

// Runs the information view until it is left. It moves list->cursor itself, so the browser returns
// to the file viewed last and not to the one it started from.
void filesel_info_loop(BrowseList* list, const FlsChar* folder_path) {
    (void)busy_arm_break();
    if (filesel_file_info(list, folder_path, 0, 0) == -1) return;
    int picture = 0;  // 1 while the picture is shown instead of the information
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_LEFT || code == KEY_CTRL_QUIT) {
            // While the picture is shown, EXIT, LEFT and QUIT alike only lead back to the
            // information; a second press leaves the view.
            if (picture == 0) return;
            picture = 0;
            if (filesel_file_info(list, folder_path, 0, code) == -1) return;
            continue;
        }
        if (code == KEY_CTRL_RIGHT && picture == 0) {
            const int shown = filesel_file_info(list, folder_path, 1, code);
            if (shown == -1) return;
            picture = shown;
            continue;
        }
        if (code == KEY_CTRL_UP || code == KEY_CTRL_DOWN) {
            const int step = code == KEY_CTRL_UP ? -1 : 1;
            const int next = list->cursor + step;
            // Stepping stops at both ends of the list without wrapping, and next is an int so that
            // -1 above entry 0 can be recognised.
            if (next < 0 || next >= list->count) continue;
            if (memmgr_entry_field_get(filesel_entries(list)[next].word, ENTRY_GROUP) != 0)
                continue;
            const uint16_t before = list->cursor;
            // The cursor must move before the drawing, since filesel_file_info takes its entry
            // from it. before puts it back if the new entry cannot be shown, so it stays on the
            // last file that could.
            list->cursor = static_cast<uint16_t>(next);
            const int view = filesel_file_info(list, folder_path, picture, code);
            if (view == -1) {
                list->cursor = before;
            } else {
                // Takes over the view really drawn. Going from a picture to a text file gives 0
                // here, and the next EXIT then leaves at once.
                picture = view;
            }
            // Keep the window of the list on the cursor for when the browser draws again.
            bool shown = false;
            for (uint16_t row : list->rows) shown = shown || row == list->cursor;
            if (!shown) memmgr_rows_from(list, list->cursor);
        }
    }
}
