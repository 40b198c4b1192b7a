/*
 * Lists, opens, deletes, imports, names and saves the geometry documents kept as items of one
 * main-memory folder. The item name held by the application decides where a save goes, so opening
 * or saving under another name switches it, does the work and then sets it back to the work item.
 * Whatever would replace the current drawing first goes through the clear-image question. The list
 * screen reads the folder anew on each pass of its loop, so a deletion shows at once. Text state
 * and indicators are saved before a screen or box is drawn and put back afterwards, and
 * geo_return_to_drawing brings the drawing back.
 */
#include "apps/geometry/screens/geo_file_screens.h"

#include <cstdio>
#include <cstring>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/fls_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/capture.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Added to an item's size both in the list and in the room check of geo_open_document, so the size
// the user reads is the one the check uses.
constexpr uint32_t kItemSlack = 20;
constexpr int32_t kListRows = 6;
constexpr int32_t kMarkColumn = 20;  // the column after a row's 20
// Must not be less than kListRows, because draw_list asks for that many names into an array of
// this size.
constexpr int32_t kMaxNames = 8;
constexpr int32_t kListPicture = 15;
constexpr int32_t kNamePicture = 13;
constexpr uint16_t kHeadingColour = 0x001F;
constexpr uint16_t kArrowUp = 0xE692;
constexpr uint16_t kArrowDown = 0xE693;
constexpr int32_t kMsgNoFiles = 536;
constexpr int32_t kMsgSystemYes = 3;
constexpr int32_t kMsgSystemNo = 4;
constexpr int32_t kMsgAlreadyExists = 514;
constexpr int32_t kMsgOverwrite = 515;
// The folder's keys carry 8 name bytes; the name buffers here are 9 bytes, so that a full-length
// name still ends in a zero.
constexpr int32_t kNameLength = 8;
// The list screen's function keys: F1 deletes, F6 imports a picture file.
constexpr int16_t kLabelDelete = 56;
constexpr int16_t kLabelPicture = 1155;

// Null when the folder is not found; the callers take that as a folder without documents.
McsFolderEntry* geom_folder() {
    McsFolderEntry* folder = nullptr;
    if (mcs_folder_find(FOLDER_GEOM, &folder, nullptr) != 0) return nullptr;
    return folder;
}

// Answers 0 for a missing item as well as for an empty one; where the difference matters, ask
// item_exists first.
uint32_t item_size(const char* name) {
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_GEOM, name, &size, nullptr, nullptr, nullptr) != 0) return 0;
    return size;
}

bool item_exists(const char* name) {
    return mcs_item_find(FOLDER_GEOM, name, nullptr, nullptr, nullptr, nullptr) == 0;
}

uint32_t free_room() {
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t room = 0;
    mcs_usage(total, used, room);
    return room;
}

bool has_objects() {
    return geo_document != nullptr && geo_document->model.figures.first() != nullptr;
}

// The clear-image question of New: true for F1.
bool clear_image_confirmed() {
    // With no figure in the document there is nothing to lose, so the question is skipped and the
    // answer counts as yes.
    if (!has_objects()) return true;
    static constexpr GeoBoxLine kLines[5] = {
        {1, 334}, {1, 335}, {1, 336}, {0, kMsgSystemYes}, {0, kMsgSystemNo}};
    return geo_message_box(5, kLines, GEO_BOX_QUESTION) == KEY_CTRL_F1;
}

void draw_geo(int32_t message, int32_t x, int32_t y, uint16_t colour) {
    MessageText text{};
    (void)geo_msg_text(message, &text);
    // The code page belongs to the message just fetched. It is set back to 0 after drawing, so
    // that later text is not drawn in it.
    msg_select_codepage(text.code_page);
    (void)text_draw(x, y, text.text, 0, -1, colour, RGB565_WHITE, 1);
    msg_select_codepage(0);
}

void draw_char(uint16_t character, int32_t x, int32_t y, bool reverse) {
    // The two-byte code goes out high byte first and ends in a zero: 0xE692 becomes E6, 92, 0.
    const uint8_t text[3] = {static_cast<uint8_t>(character >> 8), static_cast<uint8_t>(character),
                             0};
    (void)text_draw(x, y, text, 0, -1, reverse ? RGB565_WHITE : RGB565_BLACK,
                    reverse ? RGB565_BLACK : RGB565_WHITE, 1);
}

void draw_list(int32_t first, int32_t current, int32_t count) {
    (void)capture_draw_picture_by_index(kListPicture, 1);
    draw_geo(215, 0, 0, kHeadingColour);
    if (count == 0) {
        (void)text_print_msg(3, COLOR_BLACK, 1, kMsgNoFiles);
        return;
    }
    char names[kMaxNames][9] = {};
    // May be fewer than kListRows near the end of the list; only the rows really filled are drawn.
    const int32_t shown = geo_stored_names(first, names, kListRows);
    for (int32_t row = 0; row < shown; ++row) {
        const int32_t index = first + row;
        // A blank, the name to 13 columns, ':', the size in 6 columns: 20 columns in all, the
        // scroll marks in the column after them.
        char line[24] = {};
        std::snprintf(line, sizeof line, " %-12s:%6u", names[row],
                      static_cast<unsigned>(item_size(names[row]) + kItemSlack));
        // Row 0 of the list stands one cell down, since the heading takes the top line.
        const int32_t y = TEXT_CELL_HEIGHT * (row + 1);
        const bool on = index == current;
        (void)text_draw(0, y, reinterpret_cast<const uint8_t*>(line), 0, -1,
                        on ? RGB565_WHITE : RGB565_BLACK, on ? RGB565_BLACK : RGB565_WHITE, 1);
        if (row == 0 && first > 1) draw_char(kArrowUp, kMarkColumn * 18, y, on);
        // Only the bottom row carries the down mark, and only while documents follow it: with 9
        // documents and first 3 the last row is number 8 and the mark shows; with first 4 it is
        // number 9 and it does not.
        if (row == kListRows - 1 && first + kListRows - 1 < count) {
            draw_char(kArrowDown, kMarkColumn * 18, y, on);
        }
    }
}

// The name of the index-th (1-based) stored document.
bool stored_name(int32_t index, char* name) {
    char names[1][9] = {};
    // An index past the last document yields no name; the caller's buffer is then left untouched.
    if (geo_stored_names(index, names, 1) != 1) return false;
    std::memcpy(name, names[0], 9);
    return true;
}

// The picture import of the list screen's F6: 1 when a document was opened, 0 back to the
// list, -1 when the list screen is to be left.
int import_picture() {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int key = filesel_browse_plain(path, FILE_TYPE_PICTURE_6);
    if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return -1;
    if (key != KEY_CTRL_EXE && key != FILESEL_CMD_OPEN) return 0;
    BcdNumber window[3] = {};
    const int result = geo_pict_read_window(path, window);
    // A range error is not a failure here: it leads to a second question below and then to opening
    // without a stored work item.
    if (result != 0 && result != CALC_ERR_RANGE) {
        (void)geo_error_box(result);
        return 0;
    }
    // Asked before the work item is deleted or the import begins, so a refusal leaves the current
    // drawing as it was.
    if (!clear_image_confirmed()) return 0;
    if (result == CALC_ERR_RANGE) {
        static constexpr GeoBoxLine kLines[6] = {{1, 101}, {1, 102}, {1, 103},
                                                 {1, 104}, {1, 105}, {1, 106}};
        if (geo_message_box(6, kLines, GEO_BOX_QUESTION) != KEY_CTRL_F1) return 0;
        (void)mcs_item_delete(FOLDER_GEOM, GEO_WORK_ITEM);
    } else {
        // A failure returns to the list before geo_open_document has closed the document in use.
        const int code = geo_pict_import_document(path);
        if (code != 0) {
            (void)geo_error_box(code);
            return 0;
        }
    }
    (void)geo_open_document(GEO_OPEN_WORK, GEO_WORK_ITEM);
    // Set only after the open, which replaces the document object; a path set earlier would go
    // with the old one. The save that follows writes it to the work item.
    if (geo_document != nullptr) geo_doc_set_background_path(*geo_document, path);
    (void)geo_app_save();
    return 1;
}

}  // namespace

// ---- Stored documents
// ----------------------------------------------------------------------------

int32_t geo_stored_count() {
    McsFolderEntry* folder = geom_folder();
    if (folder == nullptr) return 0;
    int32_t n = 0;
    for (uint32_t i = 0; i < folder->count; ++i) {
        const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
        // Names beginning with '@' are left out here and in geo_stored_names. Both must use the
        // same test, or the list's positions and its count would disagree.
        if (entry.key.bytes[0] != '@') ++n;
    }
    return n;
}

// Fills up to room names from the first-th document, counted from 1, and answers how many were
// written. With 9 documents, first 3 and room 6 it passes over two and gives numbers 3 to 8. The
// array must hold room entries.
int32_t geo_stored_names(int32_t first, char names[][9], int32_t room) {
    McsFolderEntry* folder = geom_folder();
    if (folder == nullptr || first < 1) return 0;
    int32_t seen = 0;
    int32_t n = 0;
    for (uint32_t i = 0; i < folder->count && n < room; ++i) {
        const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
        if (entry.key.bytes[0] == '@') continue;
        if (++seen < first) continue;
        // Clearing all 9 bytes before copying 8 ends a name that uses every key byte.
        std::memset(names[n], 0, 9);
        std::memcpy(names[n], entry.key.bytes, 8);
        ++n;
    }
    return n;
}

int geo_open_document(int mode, const char* name) {
    // Only a stored document is checked for existence and room. Both checks come before the
    // current document is closed, so a failure keeps it.
    if (mode == GEO_OPEN_STORED) {
        if (!item_exists(name)) {
            (void)geo_error_box(CALC_ERR_MEMORY);
            return 0;
        }
        const uint32_t work =
            item_exists(GEO_WORK_ITEM) ? item_size(GEO_WORK_ITEM) + kItemSlack : 0;
        // The work item's present space counts as available. With 100 bytes free, a work item of
        // 300 and a document of 380, 100 + 320 covers the 400 needed.
        if (free_room() + work < item_size(name) + kItemSlack) {
            (void)geo_error_box(CALC_ERR_MEMORY);
            return 0;
        }
    }
    // The document in use is closed under the empty name, which writes nothing.
    (void)geo_app_set_item("");
    geo_app_destroy_document();
    (void)geo_app_set_item(name);
    (void)geo_app_create_document();
    (void)geo_app_set_item(GEO_WORK_ITEM);
    // The item name is the work item's again by now, so later saves go there and leave the stored
    // document as it was.
    geo_app_take_angle_unit();
    return 1;
}

// Asks for a yes or no and hands back the answer; the action itself is left to the caller. A kind
// other than delete and clear-all is shown as the overwrite question, with the name in brackets.
int geo_confirm_popup(int kind, const char* name) {
    TextPrintState print{};
    text_state_save_full(&print);
    const uint32_t indicators = status_flags_op(0, nullptr, nullptr, 2);
    const bool overwrite = kind != GEO_CONFIRM_DELETE && kind != GEO_CONFIRM_CLEAR_ALL;
    // The size equals the lines printed: two question lines plus Yes and No make 4; the name, two
    // message lines, Yes and No make 5.
    const PopupSize size = overwrite ? 5 : 4;
    const bool opened = popup_open(size) != 0;
    int32_t line = 1;
    if (!overwrite) {
        const int32_t first = kind == GEO_CONFIRM_DELETE ? 221 : 219;
        for (int32_t i = 0; i < 2; ++i) {
            MessageText text{};
            (void)geo_msg_text(first + i, &text);
            popup_print_msg_record_field(&text, size, 1, line++);
        }
    } else {
        char text[16] = {};
        std::snprintf(text, sizeof text, "[%s]", name != nullptr ? name : "");
        (void)popup_print_text(size, reinterpret_cast<const uint8_t*>(text), 1, line++, 0,
                               COLOR_BLACK, COLOR_WHITE);
        popup_print_msg_field(kMsgAlreadyExists, size, 1, line++);
        popup_print_msg_field(kMsgOverwrite, size, 1, line++);
    }
    popup_print_msg_field(kMsgSystemYes, size, 1, line++);
    popup_print_msg_field(kMsgSystemNo, size, 1, line);
    int answer = GEO_CONFIRM_NO;
    for (;;) {
        KeyCode key = 0;
        // Character keys are ignored; the box waits for one of the control keys below.
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_F1) {
            answer = GEO_CONFIRM_YES;
            break;
        }
        // F6 and EXIT leave the answer at its initial No, while QUIT has an answer of its own so
        // that a caller can tell it apart.
        if (key == KEY_CTRL_F6 || key == KEY_CTRL_EXIT) break;
        if (key == KEY_CTRL_QUIT) {
            answer = GEO_CONFIRM_QUIT;
            break;
        }
    }
    // Closed only if it was opened, so that a failed opening does not take away another popup.
    if (opened) (void)popup_close();
    text_state_restore(&print);
    status_set_indicators(indicators);
    return answer;
}

// Edits a name in a one-line field until EXE is accepted or EXIT or QUIT gives up with 0. A
// document name makes this function save the document itself; for other kinds the two callbacks
// test for and write the sheet, and the writer's result is returned.
int geo_name_entry(int32_t row, int32_t column, int kind, int32_t length,
                   GeoSheetWriter sheet_writer, bool (*sheet_exists)(const char*)) {
    // The buffer holds kNameLength characters, so a length outside 1 to 8 becomes 8.
    if (length > kNameLength || length <= 0) length = kNameLength;
    uint8_t name[kNameLength + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    // Remembered because the field switches to alpha lock for typing letters. On leaving it is put
    // back, except that an earlier alpha lock becomes 0.
    const uint8_t shift_before = system_state.shift_state;
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    const int32_t y = TEXT_CELL_HEIGHT * row;
    int result = 0;
    for (;;) {
        scroll = input_line_draw(0, name, scroll, cursor, 0, column, y, column + length, 0, 2, 0);
        // The field's brackets around the line.
        static const uint8_t kOpen[] = "[";
        static const uint8_t kClose[] = "]";
        // Column c (1-based) is x 18 (c - 1).
        if (column >= 2) {
            (void)text_draw(18 * (column - 2), y, kOpen, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        }
        (void)text_draw(18 * (column - 1 + length), y, kClose, 0, -1, RGB565_BLACK, RGB565_WHITE,
                        1);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character != 0) {
            // '@' is not accepted, so a typed name cannot fall among those the document list
            // leaves out.
            const bool allowed = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
                                 key == '\'' || key == '{' || key == '}' || key == '~';
            if (allowed) cursor = input_insert_char(cursor, name, length, key);
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            // The same call handles clearing, moving and deleting, and updates cursor and scroll
            // together. After AC the alpha lock is set again, so typing can go on at once.
            input_cursor_key(key, length, name, &cursor, &scroll, 0);
            if (key == KEY_CTRL_AC) (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
        if (key != KEY_CTRL_EXE) continue;
        const char* typed = reinterpret_cast<const char*>(name);
        // EXE on an empty field is ignored and the entry goes on.
        if (typed[0] == 0) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        if (kind == GEO_NAME_DOCUMENT) {
            // A refused overwrite returns to the field with the typed text kept, so the name can
            // be changed.
            if (item_exists(typed) &&
                geo_confirm_popup(GEO_CONFIRM_OVERWRITE, typed) != GEO_CONFIRM_YES) {
                (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
                continue;
            }
            // The copy is written as the document stands: its last edit can still be undone.
            (void)geo_app_set_item(typed);
            (void)geo_app_save();
            (void)geo_app_set_item(GEO_WORK_ITEM);
            result = 1;
            break;
        }
        if (sheet_exists != nullptr && sheet_exists(typed) &&
            geo_confirm_popup(GEO_CONFIRM_OVERWRITE, typed) != GEO_CONFIRM_YES) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        // Without a writer nothing is stored and the result is 0.
        result = sheet_writer != nullptr ? sheet_writer(typed) : 0;
        break;
    }
    (void)status_set_shift_state(shift_before == KEY_STATE_ALPHA_LOCK ? 0 : shift_before);
    text_cursor_hide();
    return result;
}

// ---- The File menu
// -------------------------------------------------------------------------------

int geo_file_new() {
    // A refusal returns 0 before anything is deleted. After a yes the work item goes first, so
    // that the open below does not find the old drawing.
    if (!clear_image_confirmed()) return 0;
    (void)mcs_item_delete(FOLDER_GEOM, GEO_WORK_ITEM);
    return geo_open_document(GEO_OPEN_WORK, GEO_WORK_ITEM);
}

int geo_file_open() {
    static FkeyMenu list_menu = {{FkeyMenuItem{kLabelDelete, FKEY_KIND_CONTROL, KEY_CTRL_F1},
                                  FkeyMenuItem{}, FkeyMenuItem{}, FkeyMenuItem{}, FkeyMenuItem{},
                                  FkeyMenuItem{kLabelPicture, FKEY_KIND_CONTROL, KEY_CTRL_F6}}};
    FkeyScreenKeep screen_keep(0, 0);
    fkey_register_menu(0, &list_menu);
    fkey_open_level(0);
    key_mask = GEO_SCREEN_KEY_MASK;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    // Marks the drawing as not on the screen while the list covers it; geo_return_to_drawing sets
    // it to 1 again.
    geo_screen_ready = 0;
    int32_t current = 1;
    int32_t first = 1;
    bool closed_for_import = false;
    int result = 0;
    for (;;) {
        const int32_t count = geo_stored_count();
        // The count may have shrunk since the last pass. An empty list keeps current at 1, since
        // positions start there.
        if (current > count) current = count > 0 ? count : 1;
        if (current < first) first = current;
        // Scrolls just far enough to show the selected row: with current 9 and first 1, first
        // becomes 4 and rows 4 to 9 are shown.
        if (current > first + kListRows - 1) first = current - kListRows + 1;
        draw_list(first, current, count);
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        // Up from the first document wraps to the last, and Down from the last wraps to the first.
        if (key == KEY_CTRL_UP && count > 0) current = current == 1 ? count : current - 1;
        if (key == KEY_CTRL_DOWN && count > 0) current = current == count ? 1 : current + 1;
        if ((key == KEY_CTRL_F1 || key == KEY_CTRL_DEL) && count > 0) {
            char name[9] = {};
            if (stored_name(current, name) &&
                geo_confirm_popup(GEO_CONFIRM_DELETE, name) == GEO_CONFIRM_YES) {
                (void)mcs_item_delete(FOLDER_GEOM, name);
                current = 1;
                first = 1;
            }
            continue;
        }
        if (key == KEY_CTRL_EXE && count > 0) {
            char name[9] = {};
            // The name is read first, so the clear-image question comes only when there is a
            // document to open.
            if (!stored_name(current, name) || !clear_image_confirmed()) continue;
            if (geo_open_document(GEO_OPEN_STORED, name) != 0) {
                result = 1;
                break;
            }
            continue;
        }
        if (key == KEY_CTRL_F6) {
            // The first F6 ends the running edit and saves the document before the picture import;
            // later presses skip this. The flag also tells the exit code that the background has
            // to be loaded again.
            if (!closed_for_import) {
                if (geo_document != nullptr) geo_doc_finish_edit(*geo_document);
                (void)geo_app_save();
                closed_for_import = true;
            }
            const int imported = import_picture();
            if (imported == 1) {
                result = 1;
                break;
            }
            // Leaving the file browser with EXIT or QUIT leaves the list as well; other
            // unsuccessful imports return to it.
            if (imported < 0) break;
            continue;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    fkey_close_level();
    screen_keep.give_back();  // before the text state and the drawing
    text_state_restore(&print);
    // Needed when an import was begun but no document was opened: the drawing about to return is
    // the old one, with its own background.
    if (closed_for_import && result != 1) (void)geo_background_load(1);
    if (result != 1) geo_return_to_drawing();
    return result;
}

// A document with a background picture that loads is saved as a picture file chosen in the
// browser; otherwise a name is asked for and the document stored in the folder. Both ways answer
// 1, even after a cancel or an error, so the result does not say that something was written.
int geo_file_save_as() {
    if (geo_document != nullptr && geo_document->background_path[0] != 0 &&
        geo_background_load(0) != 0) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        const int chosen = filesel_browse_checked(path, FILE_TYPE_PICTURE_6);
        if (chosen != FILESEL_CMD_LEAVE && chosen != KEY_CTRL_EXIT && chosen != KEY_CTRL_QUIT) {
            int32_t n = fls_wstrlen_bounded(path, FLS_PATH_BUFFER - 1);
            static constexpr char kExtension[] = ".jq3";
            // The loop writes five units, the four characters of the extension and its ending
            // zero, at n to n + 4; the last index must stay inside the buffer.
            if (n + 4 < FLS_PATH_BUFFER) {
                for (const char c : kExtension) path[n++] = static_cast<FlsChar>(c);
                const int code = geo_pict_save_with_document(path);
                if (code != 0) (void)geo_error_box(code);
            }
        }
        (void)geo_background_load(1);
        geo_return_to_drawing();
        return 1;
    }
    const KeyMask saved_mask = key_mask;
    key_mask = GEO_SCREEN_KEY_MASK;
    TextPrintState print{};
    text_state_save_full(&print);
    geo_screen_ready = 0;
    // A nonzero result means the picture was not drawn; the area is then filled white so that the
    // old drawing does not show through.
    if (capture_draw_picture_by_index(kNamePicture, 1) != 0) disp_fill_content(COLOR_WHITE);
    draw_geo(216, 0, 0, RGB565_BLACK);
    // Its brackets fall on cells 0 and 9, where geo_name_entry draws its own for column 2 and
    // length 8: x 0 and x 162.
    static const uint8_t kField[] = "[        ]";
    (void)text_draw(0, TEXT_CELL_HEIGHT, kField, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    (void)geo_name_entry(1, 2, GEO_NAME_DOCUMENT, kNameLength);
    key_mask = saved_mask;
    text_state_restore(&print);
    geo_return_to_drawing();
    return 1;
}

// Restores the drawing after a full-screen dialog; it also works while there is no application
// state.
void geo_return_to_drawing() {
    text_cursor_hide();
    GeometryAppState* s = geo_app_state;
    if (s != nullptr) {
        // Hover marks from before the dialog are dropped, so the redraw starts without them.
        s->hovered = nullptr;
        s->hovered_second = nullptr;
        if (s->blinking != 0) {
            // Stopping and starting again begins the blinking afresh on the restored screen.
            geo_blink_stop();
            geo_blink_start();
        }
    }
    status_dirty = 1;
    geo_app_redraw(0);
    // Set after the redraw, so the screen counts as ready only once the drawing is back.
    geo_screen_ready = 1;
    // The flag prevents nesting: when this is called from within a refresh, the inner one is
    // skipped and the outer one carries on.
    if (geo_in_refresh == 0) {
        geo_in_refresh = 1;
        geo_app_refresh(geo_mode_state);
        geo_in_refresh = 0;
    }
    if (geo_refresh_allowed != 0) lcd_request_full_update();
}
