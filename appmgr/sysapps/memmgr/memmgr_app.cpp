// The Memory Manager's screens: the top screen, the main-memory browser with its search and
// delete, and the storage optimisation.
#include "appmgr/sysapps/memmgr/memmgr_app.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "appmgr/builtin_pictures.h"
#include "base/busy.h"
#include "base/key_queue.h"
#include "storage/alpha.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/setup_snapshot.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs the memory screens: a top menu that leads to the main-memory browser, the storage file
// browser and the storage optimisation. The main-memory browser works on a BrowseList that its
// caller owns: it fills the list if needed, draws it, and turns each key into a change of cursor,
// selection or open group. Deleting works from the selection marks in the entries, then builds the
// list anew, since the old entries no longer match memory. The Link application uses the same
// browser with its own menu and acts on the code it returns.
constexpr KeyMask MEMMGR_KEY_MASK = 0xE7;
constexpr int32_t FIELD_RIGHT = 377;
constexpr int32_t SCROLL_X = 378;
constexpr int32_t ROW_TEXT_X = 36;
constexpr int32_t ERR_OPTIMIZE_BREAK = 1;
constexpr int32_t ERR_OPTIMIZE_FAILED = 4;

enum : int32_t {
    MSG_TITLE = 501,
    MSG_SD_CARD = 660,
    MSG_NO_PROGRAMS = 242,
    MSG_BACKUP = 507,
    MSG_BACKUP_SAVE = 511,
    MSG_BACKUP_LOAD = 512,
    MSG_MAIN = 502,
    MSG_STORAGE = 658,
    MSG_OPTIMIZE = 504,
    MSG_MAIN_MEM = 505,
    MSG_SEARCH = 545,
};

constexpr char SETUP_NAME[] = "SETUP";
constexpr char ALPHA_NAME[] = "ALPHA MEM";

// Compares at most 12 characters, as a full-length name in an entry need not end in a zero byte.
bool name_is(const char* field, const char* name) {
    return std::strncmp(field, name, 12) == 0;
}

// Checks nothing: the list must have entries and the index must be below count.
MemListEntry& at(const BrowseList* list, uint16_t index) {
    return memmgr_entries(list)[index];
}

bool is_header(const MemListEntry& e) {
    return memmgr_entry_field_get(e.word, ENTRY_GROUP) != 0;
}
bool is_child(const MemListEntry& e) {
    return memmgr_entry_field_get(e.word, ENTRY_CHILD) != 0;
}
bool is_selected(const MemListEntry& e) {
    return memmgr_entry_field_get(e.word, ENTRY_SELECTED) != 0;
}

// The list is still the one the browser built: kind, rows, count and free space in range.
bool list_valid(const BrowseList* list) {
    // Only the low four bits of kind name the sort of list; the upper bits are ignored here.
    if ((list->kind & 0x0F) != BROWSE_KIND_MAIN_MEMORY || list->entries == nullptr) return false;
    // open_name is used as a C string later, so it must end within its own field.
    if (std::memchr(list->open_name, 0, sizeof list->open_name) == nullptr) return false;
    if (list->count < 1 || list->count > BROWSE_NONE || list->visible_rows >= 7) return false;
    // Free space 0 counts as a list that was not filled, so the browser fills it again.
    if (list->free_bytes == 0) return false;
    // Two rows may not show the same entry; empty rows may repeat.
    for (int a = 0; a < BROWSE_ROWS; ++a)
        for (int b = a + 1; b < BROWSE_ROWS; ++b)
            if (list->rows[a] != BROWSE_ROW_EMPTY && list->rows[a] == list->rows[b]) return false;
    return true;
}

// Draws one row of the list. Row 0 stands one text line down, below the title. The row is cleared
// first, up to the scroll bar, so an empty row or an index past the end leaves nothing old behind.
void draw_row(const BrowseList* list, int row, uint16_t index) {
    const int32_t y = (row + 1) * TEXT_CELL_HEIGHT;
    popup_clear_rect(0, y, SCROLL_X - 1, y + TEXT_CELL_HEIGHT - 1);
    if (index == BROWSE_ROW_EMPTY || index >= list->count) return;
    const MemListEntry& e = at(list, index);
    const bool cursor = index == list->cursor;
    // The mark stands left of the area inverted for the cursor, so it shows the cursor by colours
    // of its own. A partly selected entry gets a different character.
    if (is_selected(e)) {
        const uint8_t mark[] = {
            0xE6, memmgr_entry_field_get(e.word, ENTRY_PARTIAL) ? uint8_t{0x9F} : uint8_t{0x9B}, 0};
        text_draw_at_colors(0, cursor ? COLOR_GREEN : COLOR_MAGENTA,
                            cursor ? COLOR_BLACK : COLOR_WHITE, mark, y, 0);
    }
    filesel_icon_draw(is_header(e) ? FILE_ICON_FOLDER : FILE_ICON_MEMORY, TEXT_CELL_WIDTH, y);
    // One byte more than the field and zeroed, so a 12-character name still ends properly.
    char name[13] = {};
    std::memcpy(name, e.name, 12);
    char size[7];
    memmgr_entry_size_text(e.word, size);
    // The longest line is 12 characters of name, a colon and 6 of size: 19, or 20 with the end
    // byte.
    char text[24];
    std::snprintf(text, sizeof text, "%-12.12s:%s", name, size);
    (void)text_draw_at(ROW_TEXT_X, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, y, 0);
    if (memmgr_entry_field_get(e.word, ENTRY_MARK_A) != 0)
        (void)text_draw_at(10 * TEXT_CELL_WIDTH, reinterpret_cast<const uint8_t*>("*"), COLOR_BLACK,
                           y, 0);
    if (memmgr_entry_field_get(e.word, ENTRY_MARK_B) != 0) {
        static constexpr uint8_t kMarkB[] = {0xE5, 0xB5, 0};
        (void)text_draw_at(11 * TEXT_CELL_WIDTH, kMarkB, COLOR_BLACK, y, 0);
    }
    // Comes last so that the name, the size and the marks are inverted together.
    if (cursor) {
        const DispArea area{ROW_TEXT_X, y, SCROLL_X - 1, y + TEXT_CELL_HEIGHT - 1};
        disp_invert_rect(&area);
    }
}

void list_draw(const BrowseList* list) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    (void)msg_get_text(MSG_MAIN_MEM, &title);
    (void)text_draw_msg_record_ex(-1, TEXT_REVERSE, COLOR_BLACK, 0, 0, &title);
    for (int row = 0; row < BROWSE_ROWS; ++row) draw_row(list, row, list->rows[row]);
    // The icons are colour pictures: a capture of this screen keeps its colours.
    status_full_colour_mode = 1;
    // The bar works in pixels: 10 entries of 24 give a length of 240. One more row is added while
    // the last row shown is still short of the end, giving 264. Top 0 and top 1 both give position
    // 0, and top 3 gives 48. An empty level gets length 1 rather than 0.
    int top = 0;
    const int level = memmgr_level_count(list, &top);
    int32_t length = level > 0 ? level * TEXT_CELL_HEIGHT : 1;
    if (level > BROWSE_ROWS && top + BROWSE_ROWS - 1 < level) length += TEXT_CELL_HEIGHT;
    const ScrollBarRecord bar{0,        length, 168, (top > 0 ? top - 1 : 0) * TEXT_CELL_HEIGHT,
                              SCROLL_X, 0,      168, 6};
    (void)disp_scrollbar_draw(&bar);
    memmgr_free_status(list->free_bytes);
}

// The items behind an entry, collected first: deleting changes the positions the lister walks.
std::vector<MemGroupItem> items_of(const MemListEntry& e) {
    std::vector<MemGroupItem> items;
    char group[13] = {}, name[13] = {};
    memfile_entry_group(e, group);
    memfile_entry_name(e, name);
    MemGroupItem item{};
    // The walk ends at -1. Index 0 also ends it, but only after its item has been kept.
    for (int index = memfile_group_first_item(name, group, &item); index != -1;
         index = memfile_group_next_item(name, group, index, &item)) {
        items.push_back(item);
        if (index == 0) break;
    }
    return items;
}

}  // namespace

// Rebuilds the list from memory. After the reset, count goes to the lister as its limit and then
// takes the number of entries really found. The rows are built from the first entry, which an
// empty list does not have, so that step is skipped there.
void memmgr_list_fill(BrowseList* list) {
    memmgr_list_reset(list);
    if (list->count > 0) {
        const int n = memfile_group_list_items(list->count, memmgr_entries(list), 0);
        // The cap keeps each index below BROWSE_NONE and agrees with the upper limit in
        // list_valid.
        list->count = static_cast<uint16_t>(n < BROWSE_NONE ? n : BROWSE_NONE);
    }
    list->visible_rows = BROWSE_ROWS;
    list->free_bytes = mcs_free_room();
    if (list->count > 0) memmgr_list_build(at(list, 0).name, list, nullptr);
}

// One text line over a background picture, transparent so that the picture shows around it.
void over_picture(int32_t message, int32_t y) {
    MessageText line{};
    if (msg_get_text(message, &line) != nullptr)
        (void)text_draw_msg_record_ex(-1, TEXT_TRANSPARENT, COLOR_BLACK, 0, y, &line);
}

void memmgr_top_draw() {
    disp_fill_content(COLOR_WHITE);
    // The picture is a 16-bit one: it turns the full-colour mode on, and the status bar follows.
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_MEMORY_MENU, 1);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    MessageText title{};
    (void)msg_get_text(MSG_TITLE, &title);
    (void)text_draw_msg_record_field(0, 0, FIELD_RIGHT, &title, 0, COLOR_BLACK, 1);
    over_picture(MSG_MAIN, 48);
    over_picture(MSG_STORAGE, 72);
    over_picture(MSG_OPTIMIZE, 144);
}

void memmgr_device_draw() {
    disp_fill_content(COLOR_WHITE);
    // Goes through seven lines, y 0 to 144, but only y 0 and y 72 have a message. The others are
    // drawn from an empty record.
    for (int32_t y = 0; y <= 144; y += TEXT_CELL_HEIGHT) {
        const int32_t message = y == 0 ? MSG_SD_CARD : y == 72 ? MSG_NO_PROGRAMS : 0;
        MessageText line{};
        if (message != 0) (void)msg_get_text(message, &line);
        (void)text_draw_msg_record_field(0, y, FIELD_RIGHT, &line, 0, COLOR_BLACK, 0);
    }
}

void memmgr_backup_draw() {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    (void)msg_get_text(MSG_BACKUP, &title);
    (void)text_draw_msg_record_field(0, 0, FIELD_RIGHT, &title, 0, COLOR_BLACK, 1);
    over_picture(MSG_BACKUP_SAVE, 96);
    over_picture(MSG_BACKUP_LOAD, 120);
    // The figure here is the free room of the storage memory, unlike the browser's, which is that
    // of main memory.
    memmgr_free_draw(fls_fls0_free(), 144);
}

// Rebuilds the list only when the search ended with EXE and a group is open, starting from the
// name under the cursor inside that group. Otherwise the list stays as the search screen left it.
void memmgr_search(BrowseList* list) {
    // The file browser's Search screen serves: it visits the cursor's level by name.
    if (filesel_search_screen(list, 1) == KEY_CTRL_EXE && list->open_name[0] != 0)
        memmgr_list_build(at(list, list->cursor).name, list, list->open_name);
}

// Asks first, then deletes in one pass over the old list, and only afterwards fills the list
// again. During the pass the entries stay in place, so the indexes hold even though the items
// behind them are going. The rest of the work is to bring back the open group and a sensible
// cursor.
void memmgr_delete_selected(BrowseList* list) {
    if (!memmgr_any_selected(list)) return;
    if (memmgr_confirm_yes_no(MEMMGR_MSG_SELECTED_DATA, MEMMGR_MSG_DELETE_ALL) != MEMMGR_YES)
        return;
    char open_name[13];
    // Copied because filling the list again resets it.
    std::memcpy(open_name, list->open_name, sizeof open_name);
    if (open_name[0] != 0) {
        for (uint16_t i = 0; i < list->count; ++i) {
            const MemListEntry& e = at(list, i);
            // When the header of the open group is selected as a whole, the group is about to go,
            // so there is nothing to open again. A partly selected group keeps its name here.
            if (!is_child(e) && name_is(e.name, open_name) && is_selected(e) &&
                memmgr_entry_field_get(e.word, ENTRY_PARTIAL) == 0)
                open_name[0] = 0;
        }
    }
    // The entry the cursor goes to afterwards: the last unselected one of the level before the
    // first deletion, else the first unselected one after a deletion.
    char target[13] = {};
    // In a level A, B, C, D with only B selected, the target is A at first, becomes C after B is
    // deleted, and is then fixed, so D does not replace it. With only D selected it ends as C.
    bool target_fixed = false;
    bool deleted_any = false;
    // The level the cursor stands on: the top level, or the children of the open group only.
    const bool child_level = list->cursor < list->count && is_child(at(list, list->cursor));
    // The group name is copied now, to compare each child's group with it in the pass below.
    char level_group[13] = {};
    if (child_level) std::memcpy(level_group, at(list, list->cursor).group, 12);
    for (uint16_t i = 0; i < list->count; ++i) {
        const MemListEntry& e = at(list, i);
        const bool in_level =
            child_level ? is_child(e) && name_is(e.group, level_group) : !is_child(e);
        // A header is not deleted itself; only the entries that are not headers lead to a
        // deletion. Unselected entries of the cursor's level are the candidates for the target.
        if (!is_selected(e) || is_header(e)) {
            if (in_level && !target_fixed && !is_selected(e)) {
                std::memcpy(target, e.name, 12);
                if (deleted_any) target_fixed = true;
            }
            continue;
        }
        // These two groups are reset to their initial state instead of being deleted item by item.
        if (name_is(e.group, ALPHA_NAME)) {
            item_alpha_clear();
        } else if (name_is(e.group, SETUP_NAME)) {
            memfile_setup_defaults();
        } else {
            for (const MemGroupItem& item : items_of(e))
                (void)mcs_delete_in_folder(item.folder, item.item);
        }
        // A reset entry is still there afterwards, so the cursor goes back to it, even if another
        // target was already fixed.
        if (name_is(e.group, ALPHA_NAME) || name_is(e.group, SETUP_NAME)) {
            std::memcpy(target, e.name, 12);
            target_fixed = true;
        }
        deleted_any = true;
    }
    // From here on the old entries and indexes are gone; only the copied names may be used.
    memmgr_list_fill(list);
    // Deleting the last items of a group can make its header disappear, so the new list is
    // searched before the group is opened again.
    bool group_left = open_name[0] != 0;
    if (group_left) {
        group_left = false;
        for (uint16_t i = 0; i < list->count; ++i)
            group_left =
                group_left || (is_header(at(list, i)) && name_is(at(list, i).name, open_name));
    }
    if (group_left) {
        std::memcpy(list->open_name, open_name, sizeof open_name);
        memmgr_list_build(target, list, open_name);
        // The header was found just above, so the list is not empty and the cursor's entry can be
        // read.
        if (!is_child(at(list, list->cursor))) {
            // Nothing remembered inside the group: its first child.
            memmgr_list_build("", list, nullptr);
            for (uint16_t i = 0; i < list->count; ++i) {
                if (is_header(at(list, i)) && name_is(at(list, i).name, open_name)) {
                    list->cursor = i;
                    memmgr_group_open(list);
                    break;
                }
            }
        }
    } else {
        // Without the group the list opens at its top level, with the cursor looked for by the
        // target's name.
        list->open_name[0] = 0;
        memmgr_list_build(target, list, nullptr);
    }
}

// Runs until a key ends it and answers that key's code: EXIT, QUIT or one of the commands left to
// the caller. The list stays with the caller, who reads the selection from it and releases it.
int32_t memmgr_main_browser(const FkeyMenu* menu, BrowseList* list) {
    (void)busy_arm_break();
    // This keeper and menus_kept are named locals, so both last until the return, after the menu
    // level is closed.
    const FkeyScreenKeep screen_keep;
    key_mask = MEMMGR_KEY_MASK;
    const FkeyMenusKept menus_kept(0, 0);
    // Takes over menu number 0, the one memmgr_app_entry uses for its top menu; that is why the
    // entry registers its own again afterwards.
    fkey_register_menu(0, menu);
    fkey_open_level(0);
    // A list that is still valid is kept with its cursor and selection, which lets a caller come
    // back to it.
    if (!list_valid(list)) memmgr_list_fill(list);
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        list_draw(list);
        fkey_draw_bar();
        KeyCode code = 0;
        const int kind = key_wait(&code);
        const bool have = list->count > 0;
        // Character keys end here: the letter A selects everything, and the others only cause a
        // redraw.
        if (kind == 1) {
            if (key_selection_letter(code) == 'A' && have) memmgr_select_all(list);
            continue;
        }
        // Left to the caller, and tested before the check for an empty list, so these commands
        // come through even when there is nothing to show.
        if (code == FILESEL_CMD_TRANSMIT || code == FILESEL_CMD_NEW || code == FILESEL_CMD_RUN ||
            code == FILESEL_CMD_FOLDER_PATTERN) {
            result = code;
            break;
        }
        // The actions below work on the entry under the cursor, so with an empty list only leaving
        // is possible.
        if (!have && code != KEY_CTRL_EXIT && code != KEY_CTRL_QUIT) continue;
        switch (code) {
            case MEMMGR_CMD_SELECT:
                memmgr_toggle_selection(list);
                break;
            case MEMMGR_CMD_DELETE:
            case KEY_CTRL_DEL:
                memmgr_delete_selected(list);
                break;
            case MEMMGR_CMD_SEARCH:
                memmgr_search(list);
                break;
            case MEMMGR_CMD_SELECT_ALL:
                memmgr_select_all(list);
                break;
            case MEMMGR_CMD_OPEN:
            case KEY_CTRL_EXE:
                if (list->cursor < list->count && is_header(at(list, list->cursor)))
                    memmgr_group_open(list);
                break;
            case KEY_CTRL_UP:
                memmgr_list_page_prev(list);
                break;
            case KEY_CTRL_DOWN:
                memmgr_list_page_next(list);
                break;
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                // Inside a group the first EXIT or QUIT only closes the group; the next one leaves
                // the browser.
                if (have && list->cursor < list->count && is_child(at(list, list->cursor))) {
                    memmgr_group_close(list);
                    break;
                }
                result = code;
                // A break would leave only the switch, not the loop around it.
                goto done;
            default:
                break;
        }
    }
done:
    fkey_close_level();
    return result;
}

void memmgr_optimize() {
    FlsChar device[8];
    filesel_wpath_set(device, "\\\\fls0");
    const int32_t r = fls_optimize(device, popup_progress_storage);
    if (r == -46) {
        (void)err_box(ERR_OPTIMIZE_BREAK, 1);
    } else if (r < 0) {
        (void)err_box(ERR_OPTIMIZE_FAILED, 1);
    } else {
        memmgr_message_popup(MEMMGR_MSG_COMPLETE_1, MEMMGR_MSG_COMPLETE_2, MEMMGR_MSG_COMPLETE_3,
                             MEMMGR_MSG_PRESS_EXIT);
    }
}

// Sets up both menus and then stays in its loop; no key leads out of it.
void memmgr_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    // Static because the menus are registered by address, and filled again on each entry.
    static FkeyMenu top;
    static FkeyMenu items_menu;
    top = FkeyMenu{};
    top.items[0] = FkeyMenuItem{MEMMGR_CMD_MAIN_MEMORY, FKEY_KIND_CONTROL, MEMMGR_CMD_MAIN_MEMORY};
    top.items[1] = FkeyMenuItem{MEMMGR_CMD_STORAGE, FKEY_KIND_CONTROL, MEMMGR_CMD_STORAGE};
    top.items[4] = FkeyMenuItem{788, FKEY_KIND_CONTROL, MEMMGR_CMD_OPTIMIZE};
    items_menu = FkeyMenu{};
    items_menu.items[0] = FkeyMenuItem{MEMMGR_CMD_SELECT, FKEY_KIND_CONTROL, MEMMGR_CMD_SELECT};
    items_menu.items[2] = FkeyMenuItem{MEMMGR_CMD_SEARCH, FKEY_KIND_CONTROL, MEMMGR_CMD_SEARCH};
    items_menu.items[5] = FkeyMenuItem{MEMMGR_CMD_DELETE, FKEY_KIND_CONTROL, MEMMGR_CMD_DELETE};
    BrowseList list{};
    memmgr_list_clear(&list, BROWSE_KIND_MAIN_MEMORY);
    key_mask = MEMMGR_KEY_MASK;
    fkey_register_menu(0, &top);
    fkey_push_base_menu(0);
    for (;;) {
        status_clear_text(1);
        memmgr_top_draw();
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        switch (code) {
            case MEMMGR_CMD_MAIN_MEMORY:
                (void)memmgr_main_browser(&items_menu, &list);
                // The browser has put its own menu under number 0, so the top menu must go back
                // before the bar is drawn.
                fkey_register_menu(0, &top);
                // Each visit starts with a fresh list: the entries are released first, then the
                // fields are cleared for the next fill.
                memmgr_list_release(&list);
                memmgr_list_clear(&list, BROWSE_KIND_MAIN_MEMORY);
                break;
            case MEMMGR_CMD_STORAGE: {
                // The file browser is given room for a name and a path, but nothing here reads
                // them afterwards.
                FlsChar path[FLS_PATH_BUFFER] = {};
                char name[13] = {};
                (void)filesel_browse(name, nullptr, path, FILE_TYPE_STORAGE, BROWSE_CHOOSE, 0,
                                     nullptr, 0);
                fkey_register_menu(0, &top);
                break;
            }
            case MEMMGR_CMD_OPTIMIZE:
                memmgr_optimize();
                break;
            default:
                break;
        }
    }
}
