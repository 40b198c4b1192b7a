// The file browser: folder scan, short names, sizes, the list screen and its key loop.
#include "sysui/filesel/filesel.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/filesel/filesel_session.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs a folder browser in which the user chooses, opens, saves, deletes or searches files. browse
// keeps the caller's status line, menus and key mask, works out the start folder and scans it,
// then hands over to loop, which redraws the screen, waits for a key and acts on it until a
// command ends the session; afterwards the caller's state is put back. The steps share one
// FileselSession, whose current path always ends in a search pattern. Changing folder means
// editing that path and depth, allocating a new list and scanning, in that order, because the scan
// reads the room available from the list's count.
constexpr KeyMask BROWSER_KEY_MASK = 0xE7;
// A row is divided into the selection mark at pixels 0 to 17, the icon at 18 to 35 and the text
// from 36 up to the scroll bar, which takes the last 6 of the 384 pixels.
constexpr int32_t ROW_TEXT_X = 36;
constexpr int32_t ICON_X = 18;
constexpr int32_t SCROLL_X = 378;
constexpr int32_t SCROLL_WIDTH = 6;
constexpr int32_t SCROLL_HEIGHT = 168;
constexpr int32_t EMPTY_Y = 72;
// The scan leaves this folder out at depth 0 only; deeper down a folder of that name is listed.
constexpr char MAIN_MEMORY_MIRROR[] = "@MainMem";

// ---- Types -----------------------------------------------------------------------------------

struct TypeRow {
    int type;
    // The scan tries the patterns in order and stops at the first null. The first one also serves
    // as the last part of the session's path.
    const char* patterns[3];
    int32_t keys[6];  // command values of F1..F6 in mode 0 (0 none; -1 opens menu 1)
    int32_t title;
};

// Marks a key that opens a menu instead of sending a command, so it must differ from 0 and from
// every command value.
constexpr int32_t SUBMENU = -1;
// type_row falls back on the seventh row by its index, so the storage row has to keep that place
// when rows are added.
constexpr TypeRow kTypes[] = {
    {FILE_TYPE_NOTEBOOK, {"*.jn1", "*.jn2", "*.jn3"}, {945, 390, 56, 391, 1136, 0}, 1657},
    {FILE_TYPE_TEXT, {"*.txt", nullptr, nullptr}, {945, 0, 56, 391, 1170, 0}, 1658},
    {FILE_TYPE_CSV, {"*.csv", nullptr, nullptr}, {945, 0, 56, 391, 0, 0}, 1659},
    {FILE_TYPE_PICTURE, {"*.jq3", nullptr, nullptr}, {945, 0, 0, 391, 1170, 0}, 1021},
    {FILE_TYPE_PICTURES, {"*.jq3", "*.jb3", nullptr}, {945, 0, 0, 391, 1170, 0}, 1021},
    {FILE_TYPE_PICTURE_6, {"*.jq3", nullptr, nullptr}, {945, 0, 0, 391, 1170, 791}, 1021},
    {FILE_TYPE_STORAGE, {"*.*", nullptr, nullptr}, {55, 0, 391, SUBMENU, 1170, 56}, 1660},
    {FILE_TYPE_TRANSMIT, {"*.*", nullptr, nullptr}, {55, 920, 0, 0, 1170, 141}, 1660},
    {FILE_TYPE_PYTHON, {"*.py", nullptr, nullptr}, {947, 945, 390, 948, 56, 391}, 3136},
};
// Replaces the storage row's keys at the depth limit: F4 no longer opens menu 1, and F2 carries a
// command of its own.
constexpr int32_t kStorageDeepKeys[6] = {55, 909, 391, 0, 1170, 56};
constexpr int32_t kStorageSubKeys[6] = {910, 944, 0, 0, 0, 0};
constexpr int32_t TITLE_SAVE = 1661;

// Never answers null, so callers use the row without a check.
const TypeRow* type_row(int type) {
    for (const TypeRow& row : kTypes)
        if (row.type == type) return &row;
    return &kTypes[6];  // an unknown type browses everything
}

// The label a command shows: its own code, except the three the table gives other pictures.
int16_t label_of(int32_t command) {
    switch (command) {
        case FILESEL_CMD_RUN:
            return 404;
        case FILESEL_CMD_FOLDER_PATTERN:
            return 1380;
        case SUBMENU:
            return FILESEL_CMD_FOLDER_MENU;
        default:
            return static_cast<int16_t>(command);
    }
}

// Turns six command values into a menu. Zero leaves a blank slot, SUBMENU opens menu 1, and any
// other value is sent as the control code that loop switches on.
FkeyMenu menu_of(const int32_t* keys) {
    FkeyMenu menu{};
    for (int slot = 0; slot < FKEY_SLOTS; ++slot) {
        FkeyMenuItem& item = menu.items[slot];
        if (keys[slot] == 0) {
            item = FkeyMenuItem{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
        } else if (keys[slot] == SUBMENU) {
            item = FkeyMenuItem{label_of(SUBMENU), FKEY_KIND_OPEN_MENU, 1};
        } else {
            item = FkeyMenuItem{label_of(keys[slot]), FKEY_KIND_CONTROL, keys[slot]};
        }
    }
    return menu;
}

// ---- Drawing ---------------------------------------------------------------------------------

void icon_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    // Both corners are included. The coordinates belong to the content area, so the status rows
    // are added to reach the display memory.
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) disp_vram_put(x, y + DISP_STATUS_ROWS, colour);
}

// Accepts the codes 32 to 126 only, so a name with any 8-bit character fails. An empty name
// passes.
bool printable(const char* name) {
    for (const char* p = name; *p != 0; ++p)
        if (static_cast<uint8_t>(*p) < 32 || static_cast<uint8_t>(*p) > 126) return false;
    return true;
}

// The scan sets this flag for folders and for the row that stands for the current folder.
bool is_folder(const FileListEntry& e) {
    return memmgr_entry_field_get(e.word, ENTRY_GROUP) != 0;
}

// Whether the function-key menu shown now offers the command (DEL deletes only where DELETE is
// offered).
bool current_menu_offers(int32_t command) {
    FkeyMenu menu{};
    // If the menu cannot be read, nothing counts as offered.
    if (fkey_get_menu_items(fkey_current_menu(), &menu) == 0) return false;
    for (const FkeyMenuItem& item : menu.items) {
        if (item.kind == FKEY_KIND_CONTROL && item.value == command) return true;
    }
    return false;
}

// When a folder is chosen for saving, the scan puts the current folder itself in entry 0; in the
// other modes entry 0 is an ordinary entry.
bool is_current_row(const FileselSession* s, uint16_t index) {
    return s->mode == BROWSE_SAVE_FOLDER && index == 0;
}

// The application background picture of the type's list, or -1 when it is drawn on white.
int32_t background_picture(int type) {
    switch (type) {
        case FILE_TYPE_NOTEBOOK:
            return FILESEL_PICTURE_NOTEBOOK;
        case FILE_TYPE_PICTURE_6:
            return FILESEL_PICTURE_PICTURES;
        case FILE_TYPE_PYTHON:
            return FILESEL_PICTURE_PYTHON;
        default:
            return -1;
    }
}

// The list's background: white, then the type's picture over it (a 16-bit picture turns the
// full-colour flag on).
void draw_background(const FileselSession* s) {
    // The white fill comes first because types without a picture draw nothing after it.
    disp_fill_content(COLOR_WHITE);
    const int32_t picture = background_picture(s->type);
    if (picture >= 0) (void)capture_draw_picture_by_index(picture, 1);
}

void draw_row(const FileselSession* s, int row, uint16_t index) {
    // The header line takes the first text row, so list row 0 starts one cell lower.
    const int32_t y = (row + 1) * TEXT_CELL_HEIGHT;
    // A row drawn alone first gets its band of the background back.
    const int32_t picture = background_picture(s->type);
    if (picture < 0 || capture_draw_picture_area(picture, 0, y, SCROLL_X - 1,
                                                 y + TEXT_CELL_HEIGHT - 1) == CALC_ERR_RANGE) {
        // Types without a picture, and pictures that cannot supply this band, get a plain cleared
        // band.
        popup_clear_rect(0, y, SCROLL_X - 1, y + TEXT_CELL_HEIGHT - 1);
    }
    // This test follows the clearing, so a row that has become empty loses its old contents.
    if (index == BROWSE_ROW_EMPTY) return;
    const BrowseList* list = s->list;
    const FileListEntry& e = filesel_entries(list)[index];
    const bool cursor = index == list->cursor;
    uint8_t text[32] = {};
    if (is_current_row(s, index)) {
        if (s->depth == 0 && s->start[6] == FLS_END) {
            MessageText root{};
            (void)msg_get_text(FILESEL_MSG_ROOT, &root);
            std::snprintf(reinterpret_cast<char*>(text), sizeof text, "%.21s", root.text);
        } else {
            std::snprintf(reinterpret_cast<char*>(text), sizeof text, " %s", e.short_name);
        }
        // The current folder's row covers all 21 columns, with neither mark nor icon, and shows
        // the cursor through the whole field.
        text_draw_field(COLOR_BLACK, text, 0, y, 0, cursor ? 1 : 0, 21);
        return;
    }
    // Column 0: the selection mark cell.
    const uint8_t mark[] = {0xE6, 0x9B, 0};
    const bool selected = memmgr_entry_field_get(e.word, ENTRY_SELECTED) != 0;
    // On the cursor row the mark has its own colours, to fit the black bar. An unselected cursor
    // row gets a black cell instead, so the bar begins at the left edge.
    if (selected) {
        text_draw_at_colors(0, cursor ? COLOR_GREEN : COLOR_MAGENTA,
                            cursor ? COLOR_BLACK : COLOR_WHITE, mark, y, 0);
    } else if (cursor) {
        icon_rect(0, y, TEXT_CELL_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, RGB565_BLACK);
    }
    int32_t kind = 0;
    int icon = FILE_ICON_GENERIC;
    (void)filesel_extension_index(&kind, &icon, e.long_name, e.folder_name);
    filesel_icon_draw(icon, ICON_X, y);
    if (is_folder(e)) {
        std::snprintf(reinterpret_cast<char*>(text), sizeof text, "%s", e.short_name);
    } else {
        char size[6];
        memmgr_file_size_text(e.word, size);
        // Twelve characters of name, a colon, a blank and five of size make 19 cells of 18 pixels,
        // which fill the space from 36 to 378 exactly.
        std::snprintf(reinterpret_cast<char*>(text), sizeof text, "%-12.12s: %s", e.short_name,
                      size);
    }
    const int32_t end = text_draw_at(ROW_TEXT_X, text, COLOR_BLACK, y, 0);
    (void)end;
    if (cursor) {
        // Inverting has to follow the text, and it begins to the right of the icon, so the icon
        // keeps its colours.
        const DispArea area{ROW_TEXT_X, y, SCROLL_X - 1, y + TEXT_CELL_HEIGHT - 1};
        disp_invert_rect(&area);
    }
}

}  // namespace

void filesel_scrollbar(const FileselSession* s) {
    const BrowseList* list = s->list;
    // The bar needs the position of the top row. If that row is empty, no index matches and the
    // position stays 0.
    int32_t top = 0;
    for (int32_t i = 0; i < list->count; ++i)
        if (list->rows[0] == i) top = i;
    int32_t length = list->count * TEXT_CELL_HEIGHT;
    // The list counts as one row longer until its last entry stands on the bottom row: ten entries
    // of 24 pixels measure 264 before that and 240 then.
    if (list->count > FILESEL_VISIBLE_ROWS &&
        list->rows[FILESEL_VISIBLE_ROWS - 1] != list->count - 1)
        length += TEXT_CELL_HEIGHT;
    // An empty list would give the bar a length of zero.
    if (length == 0) length = 1;
    const ScrollBarRecord bar{0,        length, SCROLL_HEIGHT, top * TEXT_CELL_HEIGHT,
                              SCROLL_X, 0,      SCROLL_HEIGHT, SCROLL_WIDTH};
    (void)disp_scrollbar_draw(&bar);
}

// ---- Types and names ---------------------------------------------------------------------------

void filesel_pattern_by_mode(FkeyMenu* menus, FlsChar* path, int type, int32_t* title) {
    const TypeRow* row = type_row(type);
    // The cut removes what follows the last backslash but keeps the backslash, so the new pattern
    // lands directly inside the same folder.
    filesel_wpath_cut(path);
    (void)filesel_wpath_append(path, row->patterns[0]);
    // Without menus only the path is changed, and title is not written either.
    if (menus == nullptr) return;
    menus[0] = menu_of(row->keys);
    menus[1] = menu_of(kStorageSubKeys);
    if (title != nullptr) *title = row->title;
}

int filesel_extension_index(int32_t* kind_message, int* icon, const char* long_name,
                            const char* folder_name) {
    // A folder is recognised by its folder_name alone, so its extension is never looked at. The
    // answer is 0 for a folder and 1 for a file.
    if (folder_name != nullptr && folder_name[0] != 0) {
        *icon = FILE_ICON_FOLDER;
        *kind_message = 0;
        return 0;
    }
    struct Row {
        const char* ext;
        int32_t message;
        int icon;
    };
    // Entries are written without the dot and compared regardless of case.
    static constexpr Row kRows[] = {
        {"jm1", 1646, FILE_ICON_MEMORY},   {"jm2", 1646, FILE_ICON_MEMORY},
        {"jm3", 1646, FILE_ICON_MEMORY},   {"jr1", 1646, FILE_ICON_MEMORY},
        {"jr2", 1646, FILE_ICON_MEMORY},   {"jn1", 1647, FILE_ICON_NOTEBOOK},
        {"jn2", 1647, FILE_ICON_NOTEBOOK}, {"jn3", 1647, FILE_ICON_NOTEBOOK},
        {"ja3", 1648, FILE_ICON_ADDIN},    {"jl3", 2165, FILE_ICON_ADDIN},
        {"jq3", 1649, FILE_ICON_PICTURE},  {"jb3", 1878, FILE_ICON_PICTURE_OTHER},
        {"bmp", 1650, FILE_ICON_BITMAP},   {"txt", 1651, FILE_ICON_TEXT},
        {"csv", 1652, FILE_ICON_CSV},      {"py", 3131, FILE_ICON_GENERIC},
    };
    *kind_message = 1653;
    *icon = FILE_ICON_GENERIC;
    // Only the part after the last dot counts. A null name, or one without a dot, keeps the
    // general message and icon set above.
    const char* dot = long_name != nullptr ? std::strrchr(long_name, '.') : nullptr;
    if (dot == nullptr) return 1;
    for (const Row& row : kRows) {
        if (strcasecmp(dot + 1, row.ext) == 0) {
            *kind_message = row.message;
            *icon = row.icon;
            break;
        }
    }
    return 1;
}

void filesel_icon_draw(int icon, int32_t x, int32_t y) {
    // The whole cell of 18 by 24 pixels is painted first, so nothing of a previous icon or
    // background shows through.
    icon_rect(x, y, x + 17, y + 23, RGB565_WHITE);
    if (icon == FILE_ICON_FOLDER) {
        icon_rect(x + 1, y + 6, x + 8, y + 8, 0xFEA0);
        icon_rect(x + 1, y + 8, x + 16, y + 19, 0xFEA0);
        icon_rect(x + 1, y + 19, x + 16, y + 19, 0x8200);
        return;
    }
    // A page with a folded corner and a band in the colour of the kind.
    static constexpr uint16_t kBand[] = {0,      0x001F, 0x07E0, 0xF800, 0xF81F,
                                         0x781F, 0x07FF, 0x0000, 0x03E0, 0x8410};
    icon_rect(x + 3, y + 2, x + 14, y + 21, 0x0000);
    // White laid one pixel inside the black rectangle leaves a thin outline. The corner is then
    // blanked and closed again with two short lines.
    icon_rect(x + 4, y + 3, x + 13, y + 20, RGB565_WHITE);
    icon_rect(x + 11, y + 2, x + 14, y + 5, RGB565_WHITE);
    icon_rect(x + 11, y + 5, x + 14, y + 5, 0x0000);
    icon_rect(x + 11, y + 2, x + 11, y + 5, 0x0000);
    // An icon number outside the table takes its last colour.
    const uint16_t band = kBand[icon >= 0 && icon < 10 ? icon : 9];
    icon_rect(x + 5, y + 12, x + 12, y + 17, band);
}

// The result has at most eight characters of name and four of extension, the dot included, so out
// needs 13 bytes. named must hold only entries whose short names are already made.
void filesel_short_name(const char* long_name, const FileListEntry* named, int count, char* out) {
    const char* dot = std::strrchr(long_name, '.');
    const size_t base_length =
        dot != nullptr ? static_cast<size_t>(dot - long_name) : std::strlen(long_name);
    char ext[5] = {};
    if (dot != nullptr) std::snprintf(ext, sizeof ext, "%.4s", dot);
    // A name this short is kept as it is, with the extension cut to the dot and three characters.
    if (base_length <= 8) {
        std::snprintf(out, 13, "%.*s%s", static_cast<int>(base_length), long_name, ext);
        return;
    }
    for (int n = 1;; ++n) {
        // The number takes its room from the name, so the part before the dot stays eight
        // characters: longfilename.txt becomes longfi~1.txt, and the tenth attempt gives
        // longf~10.txt.
        const int digits = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
        std::snprintf(out, 13, "%.*s~%d%s", 7 - digits, long_name, n, ext);
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = std::strncmp(named[i].short_name, out, 12) == 0;
        // The search ends at 9999 even if that name is taken, which bounds the loop.
        if (!taken || n >= 9999) return;
    }
}

EntryWord filesel_size_to_word(EntryWord word, uint32_t size) {
    // Clears the six digit fields and keeps the flag bits above them.
    word &= ~0x00FFFFFFu;
    if (size < 10000) {
        word |= 0xFu << 16 | 0xFu << 20;
        uint32_t rest = size;
        for (int field = 0; field < 4; ++field) {
            // Leading zeros become blanks, except in field 0, so that a size of 0 still shows one
            // digit. 1234 fills fields 0 to 3 with 4, 3, 2 and 1.
            const uint32_t digit = field > 0 && rest == 0 ? 0xF : rest % 10;
            word = memmgr_entry_field_set(word, field, digit);
            rest /= 10;
        }
        return word;
    }
    uint32_t unit = ENTRY_UNIT_K;
    // Units round down: 10,000 bytes become 9K. The number stays within four digits, because 1024K
    // is already 1M and 1024M is already 1G.
    uint32_t value = size / 1024;
    if (size >= 1073741824u) {
        unit = ENTRY_UNIT_G;
        value = size / 1073741824u;
    } else if (size >= 1048576u) {
        unit = ENTRY_UNIT_M;
        value = size / 1048576u;
    }
    // The unit takes the lowest field, so the digits move up to fields 1 to 4.
    word = memmgr_entry_field_set(word, 0, unit);
    word = memmgr_entry_field_set(word, 5, ENTRY_DIGIT_BLANK);
    uint32_t rest = value;
    for (int field = 1; field <= 4; ++field) {
        const uint32_t digit = field > 1 && rest == 0 ? 0xF : rest % 10;
        word = memmgr_entry_field_set(word, field, digit);
        rest /= 10;
    }
    return word;
}

// ---- List --------------------------------------------------------------------------------------

int filesel_list_alloc(BrowseList* list) {
    list->entries = nullptr;
    list->count = 0;
    // Asks for two entries fewer after each refusal, so a crowded heap gives a shorter list
    // instead of none.
    for (int n = FILESEL_LIST_CAPACITY; n > 0; n -= 2) {
        void* block = heap_alloc(sizeof(FileListEntry) * static_cast<size_t>(n));
        if (block != nullptr) {
            std::memset(block, 0, sizeof(FileListEntry) * static_cast<size_t>(n));
            list->entries = block;
            list->count = static_cast<uint16_t>(n);
            break;
        }
    }
    return list->count;
}

// Frees the old entries and also allocates new ones, leaving the list ready for a scan. The clear
// between the two wipes cursor, open_name and visible_rows, so a caller that still needs the
// folder name copies it first.
void filesel_list_free(BrowseList* list, uint8_t kind) {
    memmgr_list_release(list);
    memmgr_list_clear(list, kind);
    (void)filesel_list_alloc(list);
}

void filesel_path_join(char* out, const FlsChar* path, int32_t size) {
    char narrow[FLS_PATH_BUFFER];
    filesel_wpath_narrow(narrow, path, sizeof narrow);
    const char* from = narrow;
    // Drops the device prefix and the pattern: \\fls0\A\B\*.txt becomes \A\B. For the root nothing
    // is left, and the result is empty.
    if (std::strncmp(narrow, "\\\\fls0", 6) == 0) from = narrow + 6;
    const char* last = std::strrchr(from, '\\');
    const size_t n = last != nullptr ? static_cast<size_t>(last - from) : 0;
    std::snprintf(out, static_cast<size_t>(size), "%.*s", static_cast<int>(n), from);
}

void filesel_path_append(char* out, const FlsChar* path) {
    char narrow[FLS_PATH_BUFFER];
    filesel_wpath_narrow(narrow, path, sizeof narrow);
    // After the pattern is cut off, the last part left is the folder's own name: \\fls0\A\B\*.*
    // gives B. The name replaces what out held, and out needs 13 bytes.
    char* last = std::strrchr(narrow, '\\');
    if (last != nullptr) *last = 0;
    const char* name = std::strrchr(narrow, '\\');
    std::snprintf(out, 13, "%.12s", name != nullptr ? name + 1 : narrow);
}

// ---- Scan --------------------------------------------------------------------------------------

// The name is printable, the entry still exists with its kind and is not listed yet.
bool filesel_entry_qualifies(const FlsChar* folder_path, const char* name, bool folder,
                             const BrowseList* list, int used) {
    if (!printable(name)) return false;
    FlsChar path[FLS_PATH_BUFFER];
    // A path that cannot be built disqualifies the entry, so a listed name can be joined to its
    // folder again later.
    if (!filesel_wpath_in_folder(path, folder_path, name)) return false;
    FlsFileInfo info{};
    if (fls_info(path, &info) != 0) return false;
    // The kind found must be the one the caller expects, or a folder whose name fits a file
    // pattern could be listed as a file.
    if (((info.type_word & FLS_ATTR_TYPE_MASK) == FLS_TYPE_FOLDER) != folder) return false;
    // Without a list the check for duplicates is left out.
    if (list == nullptr) return true;
    // The number of entries comes in as used, because during a scan the list's count still holds
    // its capacity.
    const FileListEntry* entries = filesel_entries(list);
    for (int i = 0; i < used; ++i)
        if (std::strcmp(entries[i].long_name, name) == 0) return false;
    return true;
}

namespace {

int collate_short(const FileListEntry& a, const FileListEntry& b) {
    return fls_name_collate(a.short_name, b.short_name);
}

}  // namespace

// Steps of the folder scan's progress popup.
constexpr int32_t SCAN_STEPS = 10;

int filesel_scan_folder(FlsChar* path, BrowseList* list, int show_progress, int type, int depth,
                        int mode) {
    // On entry count is the room in the list and on return the number of entries found, so a list
    // must be allocated anew before it is scanned again.
    const uint16_t capacity = list->count;
    FileListEntry* entries = filesel_entries(list);
    // Entry 0 is set aside for the current folder, which is filled in after the folders have been
    // read.
    int used = mode == BROWSE_SAVE_FOLDER ? 1 : 0;
    int result = 0;
    if (system_state.shift_state != KEY_STATE_ALPHA_LOCK)
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    // The clear left this at 0, and memmgr_rows_from would then show no rows. It is set before the
    // early return, so an unallocated list has it as well.
    list->visible_rows = FILESEL_VISIBLE_ROWS;
    list->hide_ext = 0;
    if (capacity == 0 || entries == nullptr) return 0;
    // The progress popup: ten steps, advanced by the files found, shown full before it closes.
    const bool progress = show_progress != 0;
    int32_t files_found = 0;
    if (progress) popup_progress(SCAN_STEPS, nullptr, 0, nullptr, 0);
    // The next entry for a qualifying name, or null; a full list sets the result -1 (and
    // answers the spare entry, which the caller does not keep).
    FileListEntry spare{};
    const auto take = [&](const char* name, bool folder) -> FileListEntry* {
        if (!filesel_entry_qualifies(path, name, folder, list, used)) return nullptr;
        // Listing files keeps the last entry free, so a capacity of 10 holds 9; choosing a folder
        // to save in uses them all.
        const bool room = mode == BROWSE_SAVE_FOLDER ? used < capacity : used < capacity - 1;
        if (!room) {
            result = -1;
            // The answer is not null, so that a full list can be told from a name passed over: the
            // caller skips on null and stops on a result other than 0.
            return &spare;
        }
        FileListEntry& e = entries[used++];
        e = FileListEntry{};
        std::snprintf(e.long_name, sizeof e.long_name, "%s", name);
        return &e;
    };
    // Folders.
    FlsChar pattern[FLS_PATH_BUFFER];
    // The pattern is built in a copy; the caller's path stays unchanged.
    fls_wstr_copy(path, pattern);
    filesel_wpath_cut(pattern);
    (void)filesel_wpath_append(pattern, "*.*");
    FlsChar name16[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    FlsSearch search = 0;
    for (int32_t r = fls_find_first(pattern, &search, name16, &info); r == 0;
         r = fls_find_next(search, name16, &info)) {
        const uint16_t kind = info.type_word & FLS_ATTR_TYPE_MASK;
        if (kind != FLS_TYPE_FOLDER || (info.type_word & FLS_ATTR_HIDDEN) != 0) continue;
        char name[FILE_LONG_NAME_BYTES];
        filesel_wpath_narrow(name, name16, sizeof name);
        // The entries for the folder itself and its parent are not listed; going up is done with a
        // key.
        if (name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (depth == 0 && std::strcmp(name, MAIN_MEMORY_MIRROR) == 0) continue;
        FileListEntry* e = take(name, true);
        if (e == nullptr) continue;
        if (result != 0) break;
        // A folder_name that is not empty is what marks a folder for filesel_extension_index. A
        // name of 12 or more characters fills the field without a zero.
        std::memcpy(e->folder_name, name, std::min<size_t>(12, std::strlen(name)));
        e->word = memmgr_entry_field_set(0, ENTRY_GROUP, 1);
    }
    (void)fls_find_close(search);
    const int first_folder = mode == BROWSE_SAVE_FOLDER ? 1 : 0;
    // Short names are made in the order found, each compared only with those before it, and before
    // sorting, so the numbers after ~ follow the scan and not the alphabet.
    for (int i = first_folder; i < used; ++i)
        filesel_short_name(entries[i].long_name, entries + first_folder, i - first_folder,
                           entries[i].short_name);
    // Row 0 of the save mode lies outside the range, so the current folder stays on top.
    std::sort(
        entries + first_folder, entries + used,
        [](const FileListEntry& a, const FileListEntry& b) { return collate_short(a, b) < 0; });
    if (mode == BROWSE_SAVE_FOLDER) {
        FileListEntry& row = entries[0];
        row = FileListEntry{};
        if (depth == 0 && fls_wstrlen(path) <= 6 + 3) {
            std::snprintf(row.short_name, sizeof row.short_name, "ROOT");
        } else {
            filesel_path_append(row.short_name, path);
        }
        std::memcpy(row.folder_name, row.short_name, 12);
        // The group flag makes is_folder true for this row. The child flag has no effect on
        // movement, since a file list is stepped through as one level.
        row.word =
            memmgr_entry_field_set(memmgr_entry_field_set(0, ENTRY_CHILD, 1), ENTRY_GROUP, 1);
        // From here on count means entries in use; with the current folder's row it is at least 1.
        list->count = static_cast<uint16_t>(used);
    } else {
        // Files of the type's patterns.
        const int folders = used;
        const TypeRow* row = type_row(type);
        // If the folders alone filled the list, no file pattern is tried.
        for (const char* type_pattern : row->patterns) {
            if (type_pattern == nullptr || result != 0) break;
            fls_wstr_copy(path, pattern);
            filesel_wpath_cut(pattern);
            (void)filesel_wpath_append(pattern, type_pattern);
            for (int32_t r = fls_find_first(pattern, &search, name16, &info); r == 0;
                 r = fls_find_next(search, name16, &info)) {
                const uint16_t kind = info.type_word & FLS_ATTR_TYPE_MASK;
                // The notebook's work file belongs to the system, not to the user.
                if (kind == FLS_TYPE_FOLDER || kind == FLS_TYPE_CURRENT ||
                    kind == FLS_TYPE_PARENT || kind == FLS_TYPE_VOLUME ||
                    kind == FLS_TYPE_WORKFILE || (info.type_word & FLS_ATTR_HIDDEN) != 0)
                    continue;
                char name[FILE_LONG_NAME_BYTES];
                filesel_wpath_narrow(name, name16, sizeof name);
                if (name[0] == 0) continue;
                // Only names with exactly one dot are shown in this list: a.py is listed and
                // a.b.py is not.
                if (type == FILE_TYPE_PYTHON &&
                    std::count(name, name + std::strlen(name), '.') != 1)
                    continue;
                FileListEntry* e = take(name, false);
                if (e == nullptr) continue;
                if (result != 0) break;
                // A word built from 0 has no flags, so a file starts out unselected and not a
                // folder.
                e->word = filesel_size_to_word(0, info.size);
                // The bar stops at nine of ten steps however many files there are; the last step
                // is drawn when the scan is over.
                if (progress)
                    popup_progress(SCAN_STEPS, nullptr, 0, nullptr,
                                   std::min(SCAN_STEPS - 1, ++files_found));
            }
            (void)fls_find_close(search);
        }
        // Files are numbered among themselves, so a file and a folder may share a short name.
        for (int i = folders; i < used; ++i)
            filesel_short_name(entries[i].long_name, entries + folders, i - folders,
                               entries[i].short_name);
        // Sorting the files apart from the folders keeps all folders ahead of them.
        std::sort(
            entries + folders, entries + used,
            [](const FileListEntry& a, const FileListEntry& b) { return collate_short(a, b) < 0; });
        list->count = static_cast<uint16_t>(used);
    }
    list->free_bytes =
        fls_device_of_path(path) == FLS_DEVICE_FLASH ? fls_fls0_free() : FLS_HOST_FREE;
    if (progress) {
        popup_progress(SCAN_STEPS, nullptr, 0, nullptr, SCAN_STEPS);
        (void)popup_close();
    }
    // After -1 the list still holds the entries that fitted, named and sorted, and can be shown.
    return result;
}

// ---- Screen ------------------------------------------------------------------------------------

void filesel_header_draw(const FileselSession* s) {
    MessageText title{};
    (void)msg_get_text(s->mode == BROWSE_SAVE_FOLDER ? TITLE_SAVE : s->title, &title);
    popup_clear_rect(0, 0, DISP_WIDTH - 1, TEXT_CELL_HEIGHT - 1);
    // The path begins six pixels after the end of the title.
    const int32_t x = text_draw_msg_record_ex(-1, TEXT_REVERSE, COLOR_BLACK, 0, 0, &title) + 6;
    char folder[FLS_PATH_BUFFER];
    filesel_path_join(folder, s->current, sizeof folder);
    // In the root folder the header is the title alone.
    if (folder[0] == 0) return;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(folder);
    const char* shown = folder;
    // Too long: "..." and the longest trailing part that begins at a backslash and fits.
    char cut[FLS_PATH_BUFFER + 4];
    if (x + text_width_mini(text) > DISP_WIDTH) {
        const char* tail = folder;
        // The backslashes are tried from the left, so the first tail that fits is the longest: for
        // \A\Long\B that is ...\Long\B before ...\B.
        for (const char* p = folder; *p != 0; ++p) {
            if (*p != '\\') continue;
            std::snprintf(cut, sizeof cut, "...%s", p);
            if (x + text_width_mini(reinterpret_cast<const uint8_t*>(cut)) <= DISP_WIDTH) {
                tail = p;
                break;
            }
        }
        // Built again because the loop may have left a tail that was too wide. tail still equal to
        // folder means that none fitted; the first backslash cannot be a real match, as with the
        // dots it is wider than the path that was already too long. Then only the dots are shown.
        std::snprintf(cut, sizeof cut, "...%s", tail == folder ? "" : tail);
        shown = cut;
    }
    int32_t px = x;
    int32_t py = 3;
    (void)text_draw_mini(&px, &py, reinterpret_cast<const uint8_t*>(shown), SMALL_TRANSPARENT,
                         DISP_WIDTH, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
}

void filesel_register_menus(FileselSession* s) {
    if (s->mode == BROWSE_SAVE_FOLDER) {
        filesel_save_menu_by_entry(s);
    } else {
        // At the depth limit a storage list uses the key row without the submenu.
        const bool deep = s->type == FILE_TYPE_STORAGE && s->depth >= FILESEL_MAX_DEPTH;
        s->menus[0] = menu_of(deep ? kStorageDeepKeys : type_row(s->type)->keys);
    }
    // With nothing listed, only commands that need no entry remain. In the save mode this does not
    // arise after a scan, because the current folder is always there.
    if (s->list->count == 0 && s->mode == BROWSE_CHOOSE) {
        int32_t keys[6] = {};
        switch (s->type) {
            case FILE_TYPE_NOTEBOOK:
                keys[1] = FILESEL_CMD_NEW;
                break;
            case FILE_TYPE_PICTURE_6:
                keys[5] = FILESEL_CMD_LEAVE;
                break;
            case FILE_TYPE_PYTHON:
                keys[2] = FILESEL_CMD_NEW;
                keys[3] = FILESEL_CMD_FOLDER_PATTERN;
                break;
            case FILE_TYPE_STORAGE:
                // At the depth limit even an empty storage folder does not offer the menu for
                // making another.
                if (s->depth < FILESEL_MAX_DEPTH) keys[3] = SUBMENU;
                break;
            default:
                break;
        }
        s->menus[0] = menu_of(keys);
        if (s->type == FILE_TYPE_STORAGE) {
            const int32_t sub[6] = {FILESEL_CMD_NEW_FOLDER, 0, 0, 0, 0, 0};
            s->menus[1] = menu_of(sub);
        }
    } else if (s->type == FILE_TYPE_STORAGE) {
        // Puts back the full submenu, which an empty folder may have replaced.
        s->menus[1] = menu_of(kStorageSubKeys);
    }
    // Both menus are registered on every call, since depth, cursor or the number of entries may
    // have changed since the last one.
    fkey_register_menu(0, &s->menus[0]);
    fkey_register_menu(1, &s->menus[1]);
}

void filesel_list_draw(FileselSession* s) {
    // The background covers the whole content area, so it must precede the header and the rows.
    draw_background(s);
    filesel_header_draw(s);
    for (int row = 0; row < FILESEL_VISIBLE_ROWS; ++row) draw_row(s, row, s->list->rows[row]);
    memmgr_free_status(s->list->free_bytes);
    filesel_scrollbar(s);
}

void filesel_empty_screen(FileselSession* s) {
    draw_background(s);
    filesel_header_draw(s);
    (void)text_draw_msg(-1, FILESEL_MSG_NO_DATA, 0, EMPTY_Y, 0, COLOR_BLACK);
    memmgr_free_status(s->list->free_bytes);
    filesel_scrollbar(s);
}

void filesel_redraw(FileselSession* s) {
    // An empty list has no rows to draw and shows a message in their place.
    if (s->list->count == 0) {
        filesel_empty_screen(s);
    } else {
        filesel_list_draw(s);
    }
    filesel_register_menus(s);
}

void filesel_rows_by_name(const char* name, BrowseList* list) {
    // No group name is passed, since a file list has one level. An unknown name puts the cursor on
    // the first entry.
    memmgr_list_build(name, list, nullptr);
}

void filesel_save_menu_by_entry(FileselSession* s) {
    // On entry 0 the key saves into the current folder; on every other row it opens the folder
    // there. The menu therefore has to be remade whenever the cursor moves.
    const int32_t command = s->list->cursor == 0 ? FILESEL_CMD_SAVE : FILESEL_CMD_OPEN;
    const int32_t keys[6] = {command, 0, 0, 0, 0, 0};
    s->menus[0] = menu_of(keys);
    fkey_register_menu(0, &s->menus[0]);
}

void filesel_rescan(FileselSession* s, int at) {
    BrowseList* list = s->list;
    char open_name[13];
    // filesel_list_free clears the list record, so the name is carried over by hand.
    std::memcpy(open_name, list->open_name, sizeof open_name);
    filesel_list_free(list, BROWSE_KIND_FILES);
    (void)filesel_scan_folder(s->current, list, 0, s->type, s->depth, s->mode);
    std::memcpy(list->open_name, open_name, sizeof open_name);
    if (list->count == 0) return;
    // After a deletion the old position may lie past the end: position 4 of five entries becomes 3
    // when four remain.
    const uint16_t index = static_cast<uint16_t>(std::clamp(at, 0, list->count - 1));
    list->cursor = index;
    memmgr_rows_from(list, index);
}

namespace {

// Places the window so that the cursor entry shows on the top row, unless the list is short.
void place_cursor_window(BrowseList* list, uint16_t index) {
    // The top row is limited so that the window stays full near the end of the list; the cursor
    // then stands lower than the top row.
    list->cursor = index;
    uint16_t top = 0;
    if (list->count > FILESEL_VISIBLE_ROWS)
        top = static_cast<uint16_t>(std::min<int>(index, list->count - FILESEL_VISIBLE_ROWS));
    memmgr_rows_from(list, top);
}

void invalid_name_popup() {
    memmgr_message_popup(MEMMGR_MSG_INVALID_NAME_1, MEMMGR_MSG_INVALID_NAME_2,
                         MEMMGR_MSG_INVALID_NAME_3, MEMMGR_MSG_PRESS_EXIT);
}

void go_up(FileselSession* s) {
    // The caller makes sure that depth is above 0.
    --s->depth;
    // Cut the pattern and the folder left: "...\parent\left\*.*" -> "...\parent\" + pattern.
    filesel_wpath_cut(s->current);
    const int32_t length = fls_wstrlen(s->current);
    // Taking off the closing backslash lets the second cut remove the folder's name and not an
    // empty part.
    if (length > 0) s->current[length - 1] = FLS_END;
    filesel_wpath_cut(s->current);
    (void)filesel_wpath_append(s->current, type_row(s->type)->patterns[0]);
    BrowseList* list = s->list;
    char left[13];
    // Copied before the list is cleared, so that the cursor can return to the folder just left.
    std::memcpy(left, list->open_name, sizeof left);
    filesel_list_free(list, BROWSE_KIND_FILES);
    (void)filesel_scan_folder(s->current, list, 0, s->type, s->depth, s->mode);
    filesel_rows_by_name(left, list);
    // open_name must now name the folder that is current, for the next step up: going from \A\B to
    // \A looks for B and then stores A.
    filesel_path_append(list->open_name, s->current);
}

}  // namespace

void filesel_open_folder(FileselSession* s) {
    BrowseList* list = s->list;
    // This refers into the list's block, so everything needed from it is read or copied before
    // filesel_list_free.
    const FileListEntry& e = filesel_entries(list)[list->cursor];
    const bool selected = memmgr_entry_field_get(e.word, ENTRY_SELECTED) != 0;
    FlsChar next[FLS_PATH_BUFFER];
    fls_wstr_copy(s->current, next);
    filesel_wpath_cut(next);
    char tail[FILE_LONG_NAME_BYTES + 8];
    std::snprintf(tail, sizeof tail, "%s\\%s", e.long_name, type_row(s->type)->patterns[0]);
    // The new path is built aside. If it cannot be formed, the session still describes the old
    // folder, and its list is untouched.
    if (!filesel_wpath_append(next, tail)) {
        invalid_name_popup();
        return;
    }
    char open_name[13] = {};
    std::snprintf(open_name, 9, "%.8s", e.short_name);
    fls_wstr_copy(next, s->current);
    ++s->depth;
    filesel_list_free(list, BROWSE_KIND_FILES);
    std::memcpy(list->open_name, open_name, sizeof open_name);
    const int scanned = filesel_scan_folder(s->current, list, 1, s->type, s->depth, s->mode);
    // The popup only informs; the entries that did fit are shown afterwards.
    if (scanned == -1)
        memmgr_exit_popup(FILESEL_MSG_TOO_MANY_1, FILESEL_MSG_TOO_MANY_2, FILESEL_MSG_TOO_MANY_3,
                          FILESEL_MSG_TOO_MANY_4);
    list->cursor = 0;
    memmgr_rows_from(list, 0);
    // Opening a selected folder selects everything in it.
    if (selected) memmgr_select_all(list);
}

void filesel_go_start(FileselSession* s) {
    // Depth counts from the start folder, so it returns to 0 together with the path.
    s->depth = 0;
    fls_wstr_copy(s->start, s->current);
    filesel_list_free(s->list, BROWSE_KIND_FILES);
    (void)filesel_scan_folder(s->current, s->list, 0, s->type, s->depth, s->mode);
    s->list->cursor = 0;
    memmgr_rows_from(s->list, 0);
}

namespace {

// Choose or open for 945, EXE, 947, 141 and 1136: answers the command to leave with, or 0.
int32_t choose(FileselSession* s, int32_t command) {
    BrowseList* list = s->list;
    if (list->count == 0) return 0;
    const FileListEntry& e = filesel_entries(list)[list->cursor];
    // Every command but transmit opens a folder instead of choosing it. Opening is finished here,
    // so the answer is 0 and loop carries on with the new list.
    if (is_folder(e) && command != FILESEL_CMD_TRANSMIT) {
        // In these cases a folder gives no reaction: running it, using it as a memo, or opening
        // the row that already is the current folder.
        if ((command == FILESEL_CMD_RUN && s->type == FILE_TYPE_PYTHON) ||
            command == FILESEL_CMD_MEMO || is_current_row(s, list->cursor))
            return 0;
        // The budget counts down from the start folder, so a browser begun deep in the tree allows
        // fewer steps.
        if (s->depth + 1 > s->depth_budget) {
            memmgr_exit_popup(FILESEL_MSG_TOO_DEEP_1, FILESEL_MSG_TOO_DEEP_2,
                              FILESEL_MSG_TOO_DEEP_3, FILESEL_MSG_TOO_DEEP_4);
            return 0;
        }
        filesel_open_folder(s);
        return 0;
    }
    // For these two types EXE only opens folders; on a file it does nothing.
    if (command == KEY_CTRL_EXE && (s->type == FILE_TYPE_STORAGE || s->type == FILE_TYPE_TRANSMIT))
        return 0;
    // s->out is filled in here, before the checks below, so it may hold a path even though the
    // answer is 0.
    if (!printable(e.long_name) || !filesel_wpath_in_folder(s->out, s->current, e.long_name)) {
        invalid_name_popup();
        return 0;
    }
    // The caller's check can refuse a notebook by answering 0; the user then gets an error box and
    // stays in the list.
    if (command == FILESEL_CMD_MEMO && s->memo_check != nullptr && s->memo_check(s->out) == 0) {
        (void)err_box(MEMMGR_ERR_NO_MEMO, 1);
        return 0;
    }
    if (command == FILESEL_CMD_TRANSMIT && link_transmit_confirm() == 0) return 0;
    return command;
}

int32_t loop(FileselSession* s) {
    BrowseList* list = s->list;
    for (;;) {
        // Everything is drawn again before each key, so the branches below change only the session
        // and the list. The key bar follows the redraw because that registers the menus.
        filesel_redraw(s);
        fkey_draw_bar();
        if (system_state.shift_state == KEY_STATE_NONE)
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        KeyCode code = 0;
        const int kind = key_wait(&code);
        if (kind == 1) {
            KeyCode letter = key_selection_letter(code);
            if ((letter >= 'A' && letter <= 'Z') || letter == ' ') {
                // The search always starts at the top, so pressing a letter again stays on the
                // first entry that begins with it.
                for (uint16_t i = 0; i < list->count; ++i) {
                    const char first = filesel_entries(list)[i].short_name[0];
                    if (std::toupper(static_cast<unsigned char>(first)) == letter) {
                        place_cursor_window(list, i);
                        break;
                    }
                }
            }
            continue;
        }
        const bool have = list->count > 0;
        switch (code) {
            case FILESEL_CMD_SELECT:
                // The row of the current folder cannot be selected.
                if (have && !is_current_row(s, list->cursor)) memmgr_toggle_selection(list);
                break;
            case FILESEL_CMD_DELETE:
            case KEY_CTRL_DEL:
                // Folders can be deleted only in the storage list; elsewhere the key works on
                // files alone.
                if (have && current_menu_offers(FILESEL_CMD_DELETE) &&
                    (s->type == FILE_TYPE_STORAGE ||
                     !is_folder(filesel_entries(list)[list->cursor])))
                    filesel_delete(list, s->current, s->type, s->depth, s->mode, s);
                break;
            case FILESEL_CMD_OPEN:
            case KEY_CTRL_EXE:
            case FILESEL_CMD_RUN:
            case FILESEL_CMD_TRANSMIT:
            case FILESEL_CMD_MEMO: {
                const int32_t result = choose(s, code);
                // An answer other than 0 ends the session with that command, and s->out then names
                // the entry.
                if (result != 0) return result;
                break;
            }
            case FILESEL_CMD_NEW:
            case FILESEL_CMD_SAVE:
                if (filesel_save_items(s->out, s->default_name, s->current, list, s->items, s->type,
                                       s->mode) != 0)
                    return code;
                // When choosing a folder to save in, the browser closes even if nothing was saved;
                // the plain exit code tells the caller so.
                if (s->mode == BROWSE_SAVE_FOLDER) return KEY_CTRL_EXIT;
                break;
            case FILESEL_CMD_SEARCH:
                if (have && filesel_search_screen(list) == KEY_CTRL_QUIT) filesel_go_start(s);
                break;
            case FILESEL_CMD_COPY: {
                const int32_t r = filesel_copy(list, s->current, s->depth);
                // A negative answer makes the folder be read again, with the cursor kept at its
                // position as far as the list allows.
                if (r < 0) filesel_rescan(s, list->cursor);
                break;
            }
            case FILESEL_CMD_NEW_FOLDER:
                fkey_back_to_level_root();
                if (filesel_new_folder(s->menus, s->current, list, s->type, s->depth, s->mode, s) ==
                    KEY_CTRL_QUIT)
                    filesel_go_start(s);
                break;
            case FILESEL_CMD_SELECT_ALL:
                if (have) memmgr_select_all(list);
                break;
            case FILESEL_CMD_RENAME:
                fkey_back_to_level_root();
                // Renaming applies to folders only.
                if (have && is_folder(filesel_entries(list)[list->cursor]) &&
                    filesel_rename(list, s->current, s->type, s->depth, s->mode, s) ==
                        KEY_CTRL_QUIT)
                    filesel_go_start(s);
                break;
            case FILESEL_CMD_FOLDER_PATTERN:
                // Answers the current folder with its pattern, not an entry.
                fls_wstr_copy(s->current, s->out);
                return code;
            case FILESEL_CMD_INFO:
            case KEY_CTRL_RIGHT:
                if (have && s->mode == BROWSE_CHOOSE &&
                    !is_folder(filesel_entries(list)[list->cursor]))
                    filesel_info_loop(list, s->current);
                break;
            case KEY_CTRL_UP:
                if (have) memmgr_list_page_prev(list);
                break;
            case KEY_CTRL_DOWN:
                if (have) memmgr_list_page_next(list);
                break;
            case FILESEL_CMD_LEAVE:
                return code;
            case KEY_CTRL_QUIT:
                // Below the start folder this key first returns there; at the start folder it
                // leaves with the exit code.
                if (s->depth == 0) return KEY_CTRL_EXIT;
                filesel_go_start(s);
                break;
            case KEY_CTRL_EXIT:
                // Goes up one folder at a time. At the start folder it ends the session, unless
                // the caller asked to stay there.
                if (s->depth > 0) {
                    go_up(s);
                } else if (s->stay_at_start != 0) {
                    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
                } else {
                    return KEY_CTRL_EXIT;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

namespace {

int browse(char* default_name, BrowseList* items, FlsChar* path, int type, int mode,
           int stay_at_start, BrowseList* state, int use_state, FileselMemoCheck memo_check) {
    BrowseList own{};
    FileselSession s{};
    s.memo_check = memo_check;
    // A caller's own list is used only if the caller both supplies one and asks for it. That list
    // stays allocated on return, and its owner has to release it.
    s.list = use_state != 0 && state != nullptr ? state : &own;
    s.out = path;
    s.default_name = default_name;
    s.items = items;
    s.type = type;
    s.mode = mode;
    s.stay_at_start = stay_at_start;
    // The clear forgets any entries pointer, so a caller's list must not still own a block when it
    // comes in.
    memmgr_list_clear(s.list, BROWSE_KIND_FILES);
    (void)busy_arm_break();

    uint8_t status_text[STATUS_TEXT_BYTES] = {};
    StatusTextAttr status_attributes{};
    // The text is copied now because the free-space line replaces it as soon as the list is drawn.
    std::memcpy(status_text, status_area_state(1, nullptr, &status_attributes), STATUS_TEXT_BYTES);
    // The browser runs in the full-colour screen style (its icons are colour pictures); a caller
    // in the plain style gets it back when the browser returns.
    const bool full_colour_before = status_full_colour_mode != 0;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;

    // Menus and title.
    filesel_pattern_by_mode(s.menus, s.current, type, &s.title);
    if (mode == BROWSE_SAVE_FOLDER) s.title = TITLE_SAVE;
    // Taken before key_mask is overwritten, so that the caller's state can be given back at the
    // end.
    FkeyScreenKeep screen_keep;
    key_mask = BROWSER_KEY_MASK;
    FkeyMenusKept menus_kept(0, 1);

    // The result of the creation is ignored, so a folder that already exists does not stop the
    // browser.
    if (mode == BROWSE_SAVE_FOLDER && type == FILE_TYPE_PICTURE) {
        FlsChar pict[FLS_PATH_BUFFER];
        filesel_wpath_set(pict, "\\\\fls0\\Pict");
        (void)fls_create(pict, nullptr, FLS_CREATE_FOLDER);
    }

    // The start folder.
    filesel_wpath_set(s.current, "\\\\fls0\\");
    char start_name[13] = {};
    if (path != nullptr && path[0] != FLS_END && path[0] != FLS_END_FF) {
        // The caller's folder comes without a closing backslash; one is added so that the pattern
        // can follow.
        fls_wstr_copy(path, s.current);
        (void)filesel_wpath_append(s.current, "\\");
        FlsChar last[FLS_PATH_BUFFER];
        fls_wstr_copy(s.current, last);
        filesel_path_append(start_name, last);
    }
    // Levels of the start folder below the root.
    int levels = 0;
    for (int32_t i = 7; s.current[i] != FLS_END; ++i) levels += s.current[i] == '\\' ? 1 : 0;
    (void)filesel_wpath_append(s.current, type_row(type)->patterns[0]);
    // The copy includes the pattern, so filesel_go_start can use it as the current path as it
    // stands.
    fls_wstr_copy(s.current, s.start);
    s.depth_budget = std::max(0, FILESEL_MAX_DEPTH - levels);

    // The list is still unallocated with a count of 0, so these are the keys of an empty list; the
    // first redraw in loop replaces them.
    filesel_register_menus(&s);
    fkey_open_level(0);

    int32_t result = KEY_CTRL_EXIT;
    filesel_list_free(s.list, BROWSE_KIND_FILES);
    // Zero means that not even the smallest list could be allocated. The session ends with the
    // exit code, and the clean-up below still runs.
    if (s.list->count == 0) {
        (void)err_box(MEMMGR_ERR_MEMORY, 1);
    } else {
        (void)filesel_scan_folder(s.current, s.list, 1, type, 0, mode);
        // Puts the cursor on an entry named like the start folder if there is one, otherwise on
        // the first.
        memmgr_list_build(start_name, s.list, nullptr);
        result = loop(&s);
    }

    fkey_close_level();
    // The caller's menus and mask are back before the shift state and status line are.
    menus_kept.give_back();
    screen_keep.give_back();
    (void)status_set_shift_state(KEY_STATE_NONE);
    (void)status_area_state(2, status_text, &status_attributes);
    // A caller already in full colour keeps the mode that was set at the start.
    if (!full_colour_before) status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    // Only the local list is freed here.
    if (s.list == &own) memmgr_list_release(&own);
    return result;
}

}  // namespace

int filesel_browse(char* default_name, BrowseList* items, FlsChar* path, int type, int mode,
                   int stay_at_start, BrowseList* state, int use_state) {
    return browse(default_name, items, path, type, mode, stay_at_start, state, use_state, nullptr);
}

int filesel_browse_notebooks(FlsChar* path, FileselMemoCheck memo_check) {
    // The 1 after the mode keeps the exit key from closing the browser at its start folder. The
    // path is not emptied, so browsing begins in the folder it holds.
    return browse(nullptr, nullptr, path, FILE_TYPE_NOTEBOOK, BROWSE_CHOOSE, 1, nullptr, 0,
                  memo_check);
}

// The picture chooser passes the browser's answer on unchanged, so both names must stand for the
// same value.
static_assert(CAPTURE_PICTURE_OPEN == FILESEL_CMD_OPEN);

int32_t filesel_choose_picture(FlsChar* path, int32_t command) {
    if (command != KEY_CMD_PICTURE_OPEN_FOLDER)
        return filesel_browse_plain(path, FILE_TYPE_PICTURE);
    // For this command the path is overwritten with the picture folder, which becomes the start;
    // for others it is emptied and browsing starts at the root.
    filesel_wpath_set(path, "\\\\fls0\\Pict");
    return filesel_browse(nullptr, nullptr, path, FILE_TYPE_PICTURE, BROWSE_CHOOSE, 0, nullptr, 0);
}

int filesel_browse_plain(FlsChar* path, int type) {
    // An empty path makes the browser start at the root.
    path[0] = FLS_END;
    return filesel_browse(nullptr, nullptr, path, type, BROWSE_CHOOSE, 0, nullptr, 0);
}

int filesel_browse_checked(FlsChar* path, int type) {
    // The path is emptied before the test, so it holds no folder when the examination state turns
    // the call away with the exit code.
    path[0] = FLS_END;
    if (exam_state.load() == 1) {
        // The box saves the screen area beneath it; it needs room on the stack for that.
        memmgr_message_popup(0, FILESEL_MSG_EXAM_MODE, 0, MEMMGR_MSG_PRESS_EXIT);
        return KEY_CTRL_EXIT;
    }
    return filesel_browse(nullptr, nullptr, path, type, BROWSE_SAVE_FOLDER, 0, nullptr, 0);
}
