// The file selection screens: the browser over the storage memory that applications open to
// choose a file or a folder (notebooks, Python scripts, text programs, CSV files, pictures), to
// choose the folder of a new file, to choose files to transmit, and that the Memory Manager runs
// as its storage-memory screen. It lists the sub-folders and the files of one type of the
// current folder, descends at most three folder levels below the storage root and answers the
// command that ended it with a 16-bit path.
//
// The file operations it offers are filesel_ops.h. It does not own the list mechanics
// (browse_list.h), the storage-file interface (storage/files) or the applications that call it.
// Where it needs a service of a layer above it (the Link application's transmit question, the
// notebook memo check, the message-language reload), that layer installs a hook at start-up.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "storage/files/fls_types.h"
#include "sysui/filesel/browse_list.h"
#include "sysui/fkey_menu.h"

// The caller's type argument: the file pattern, the function-key menus and the title.
enum FileTypeCode : int {
    FILE_TYPE_NOTEBOOK = 1,   // "*.jn1", "*.jn2", "*.jn3"
    FILE_TYPE_TEXT = 2,       // "*.txt"
    FILE_TYPE_CSV = 3,        // "*.csv"
    FILE_TYPE_PICTURE = 4,    // "*.jq3"
    FILE_TYPE_PICTURES = 5,   // "*.jq3", "*.jb3"
    FILE_TYPE_PICTURE_6 = 6,  // "*.jq3" with a leave key
    FILE_TYPE_STORAGE = 8,    // "*.*", the Memory Manager's storage screen
    FILE_TYPE_TRANSMIT = 9,   // "*.*", files to transmit (Link)
    FILE_TYPE_PYTHON = 12,    // "*.py"
};

enum BrowseMode : int {
    BROWSE_CHOOSE = 0,       // choose a file
    BROWSE_SAVE_FOLDER = 1,  // choose a folder to save into; the File Name screen follows
};

// Command values of the browser's menus and results.
enum FileselCommand : int32_t {
    FILESEL_CMD_SELECT = 55,
    FILESEL_CMD_DELETE = 56,
    FILESEL_CMD_TRANSMIT = 141,
    FILESEL_CMD_NEW = 390,
    FILESEL_CMD_SEARCH = 391,
    FILESEL_CMD_LEAVE = 791,
    FILESEL_CMD_COPY = 909,
    FILESEL_CMD_NEW_FOLDER = 910,
    FILESEL_CMD_SELECT_ALL = 920,
    FILESEL_CMD_RENAME = 944,
    FILESEL_CMD_OPEN = 945,
    FILESEL_CMD_SAVE = 946,
    FILESEL_CMD_RUN = 947,
    FILESEL_CMD_FOLDER_PATTERN = 948,
    FILESEL_CMD_MEMO = 1136,
    FILESEL_CMD_FOLDER_MENU = 1169,
    FILESEL_CMD_INFO = 1170,
    FILESEL_CMD_COMPATIBLE = 1171,
    FILESEL_CMD_NORMAL = 1172,
};

// Messages of the browser.
enum FileselMessage : int32_t {
    FILESEL_MSG_NO_DATA = 673,
    FILESEL_MSG_ROOT = 1662,
    FILESEL_MSG_TOO_MANY_1 = 1833,
    FILESEL_MSG_TOO_MANY_2 = 1834,
    FILESEL_MSG_TOO_MANY_3 = 1835,
    FILESEL_MSG_TOO_MANY_4 = 1836,
    FILESEL_MSG_TOO_DEEP_1 = 1837,
    FILESEL_MSG_TOO_DEEP_2 = 1838,
    FILESEL_MSG_TOO_DEEP_3 = 1839,
    FILESEL_MSG_TOO_DEEP_4 = 1840,
    FILESEL_MSG_EXAM_MODE = 2270,
};

// Capacity of a file list: 201 entries (200 listed in mode 0).
constexpr int FILESEL_LIST_CAPACITY = 201;
// Folder levels below the storage root the browser descends.
constexpr int FILESEL_MAX_DEPTH = 3;
constexpr int FILESEL_VISIBLE_ROWS = 6;
// The application background pictures the lists of types 1, 6 and 12 are drawn over, numbers in
// the table of built-in pictures (capture_draw_picture_by_index); the application manager
// installs them. Other types draw on white.
constexpr int32_t FILESEL_PICTURE_NOTEBOOK = 8;
constexpr int32_t FILESEL_PICTURE_PICTURES = 9;
constexpr int32_t FILESEL_PICTURE_PYTHON = 10;
// The pictures of the Search screen and of the File Name screen.
constexpr int32_t FILESEL_PICTURE_SEARCH = 12;
constexpr int32_t FILESEL_PICTURE_FILE_NAME = 13;

// The browser (see the header comment). default_name: the name the File Name screen proposes
// (13 bytes or null); items: the Memory Manager's main-memory list for type 8 in mode 1, or
// null; path (FLS_PATH_BUFFER characters, in and out): the start folder ("\\fls0\" and folder
// names without a final backslash, or empty for the root); out: the chosen file's full path,
// the File Name screen's path (390, 946) or the folder and the type's pattern (948); not to be
// used after 30002. stay_at_start: EXIT in the start folder does nothing. state/use_state: the
// caller's list, left allocated with its selection marks (the caller frees it).
// Answers 30002 (cancelled), 30004, 141, 390, 791, 945, 946, 947, 948 or 1136.
int filesel_browse(char* default_name, BrowseList* items, FlsChar* path, int type, int mode,
                   int stay_at_start, BrowseList* state, int use_state);
// Clears the path and browses in mode 0 with the browser's own list.
int filesel_browse_plain(FlsChar* path, int type);
// The background link's picture chooser (capture_choose_picture_file, which clears the path
// first): the browser over picture files, in the picture folder "\\fls0\Pict" for
// KEY_CMD_PICTURE_OPEN_FOLDER, else from the root.
int32_t filesel_choose_picture(FlsChar* path, int32_t command);
// Clears the path; in examination state 1 shows the examination-mode box and answers 30002;
// otherwise browses in mode 1.
int filesel_browse_checked(FlsChar* path, int type);

// Writes the type's first pattern after the last backslash of path; with a menu buffer (two
// menus) copies the type's menus and sets the title message.
void filesel_pattern_by_mode(FkeyMenu* menus, FlsChar* path, int type, int32_t* title);

// Icons of the list rows (18 x 24 pixels, drawn by filesel_icon_draw).
enum FileIcon : int {
    FILE_ICON_FOLDER = 0,
    FILE_ICON_MEMORY = 1,
    FILE_ICON_NOTEBOOK = 2,
    FILE_ICON_ADDIN = 3,
    FILE_ICON_PICTURE = 4,
    FILE_ICON_PICTURE_OTHER = 5,
    FILE_ICON_BITMAP = 6,
    FILE_ICON_TEXT = 7,
    FILE_ICON_CSV = 8,
    FILE_ICON_GENERIC = 9,
};
// 0 with the folder icon when folder_name is not empty; else 1 with the kind message and icon
// of the extension after the last "." of long_name (without regard to case).
int filesel_extension_index(int32_t* kind_message, int* icon, const char* long_name,
                            const char* folder_name);
void filesel_icon_draw(int icon, int32_t x, int32_t y);

// The 12-character short name of long_name among the first count entries of the list (the
// entries already named) into out (13 bytes).
void filesel_short_name(const char* long_name, const FileListEntry* named, int count, char* out);
// The size digits of a file (fields 0..5) into the word.
EntryWord filesel_size_to_word(EntryWord word, uint32_t size);

// Fills the list from the folder of path (its last part is replaced by the patterns); 0, or -1
// when entries had to be left out.
int filesel_scan_folder(FlsChar* path, BrowseList* list, int show_progress, int type, int depth,
                        int mode);
// Allocates the entry array (201, 199, ... one entry); answers count.
int filesel_list_alloc(BrowseList* list);
// Frees the entries and resets the record with the kind, then allocates again.
void filesel_list_free(BrowseList* list, uint8_t kind);
// The path after "\\fls0" up to its last backslash, as 8-bit text (out of size bytes).
void filesel_path_join(char* out, const FlsChar* path, int32_t size);
// The last folder name of a path (the text before its last backslash), at most 12 characters.
void filesel_path_append(char* out, const FlsChar* path);

// The notebook application's browser: filesel_browse over the notebook files in mode 0 from
// path, staying at the start folder, where MEMO opens only a file that memo_check (1 when the
// file holds a memo, which only loading the document tells) accepts; null accepts every file.
using FileselMemoCheck = int (*)(const FlsChar* path);
int filesel_browse_notebooks(FlsChar* path, FileselMemoCheck memo_check);
