// The notebook's menus, the menus by line type and the notebook commands of the editor loop.
#include "apps/runmat/notebook/notebook_editor.h"

#include <cstring>

#include "apps/runmat/notebook/notebook_files.h"
#include "apps/runmat/notebook/notebook_memo.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_picture.h"
#include "engines/linedoc/notebook_prompts.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Counts the records of kTable, which is a different thing from the menu ids: an id from 3 to 17
// finds its record five places further on, so id 13 shows record 18.
constexpr int32_t kMenuCount = 25;
// Size of the range of menu ids, 0 to 24, that notebook_editor_open keeps for its caller. It has
// to reach past the highest id registered here, which is 19.
constexpr int32_t kAppMenus = 25;

// The table; menu ids 0-2 take records 0-8 by line type, ids 3-17 records 8-22, id 19 record 24.
const FkeyMenu kTable[kMenuCount] = {
    {{linedoc_menu_open(947, 3), linedoc_menu_command(683, 5), linedoc_menu_command(772, 6),
      linedoc_menu_command(673, 19), linedoc_menu_command(775, 16), linedoc_menu_next(1)}},
    {{linedoc_menu_open(947, 3), linedoc_menu_command(683, 5), linedoc_menu_command(881, 6),
      linedoc_menu_open(407, 6), linedoc_menu_open(948, 5), linedoc_menu_next(1)}},
    {{linedoc_menu_open(947, 9), linedoc_menu_command(683, 5), linedoc_menu_open(948, 5),
      linedoc_menu_command(673, 19), linedoc_menu_command(775, 16), linedoc_menu_next(17)}},
    {{linedoc_menu_open(508, 4), linedoc_menu_command(684, 1), linedoc_menu_open(948, 5),
      linedoc_menu_open(407, 6), linedoc_menu_open(1178, 10), linedoc_menu_next(2)}},
    {{linedoc_menu_open(508, 4), linedoc_menu_command(684, 1), linedoc_menu_command(1264, 17),
      linedoc_menu_command(769, 18), linedoc_menu_open(1178, 10), linedoc_menu_next(2)}},
    {{linedoc_menu_open(508, 4),
      linedoc_menu_command(684, 1),
      linedoc_menu_command(1264, 17),
      linedoc_menu_command(769, 18),
      {},
      linedoc_menu_next(0)}},
    {{linedoc_menu_command(1264, 17),
      linedoc_menu_command(769, 18),
      linedoc_menu_open(1136, 12),
      {},
      {},
      linedoc_menu_next(0)}},
    {{linedoc_menu_open(1136, 12), {}, {}, {}, {}, linedoc_menu_next(0)}},
    {{linedoc_menu_command(1168, 13),
      linedoc_menu_command(946, 14),
      linedoc_menu_command(788, 21),
      linedoc_menu_command(46, 20),
      {},
      {}}},
    {{linedoc_menu_command(393, 7),
      linedoc_menu_command(394, 8),
      linedoc_menu_command(1079, KEY_CTRL_SHIFT_UP),
      linedoc_menu_command(1080, KEY_CTRL_SHIFT_DOWN),
      {},
      {}}},
    {{linedoc_menu_command(772, 2),
      linedoc_menu_command(881, 3),
      linedoc_menu_command(773, 4),
      linedoc_menu_command(183, 28),
      {},
      {}}},
    {{linedoc_menu_open(1263, 8), linedoc_menu_token(410, 0x7F85), linedoc_menu_token(157, 0x97),
      linedoc_menu_token(185, 0x7F26), linedoc_menu_token(186, 0x7F27), linedoc_menu_next(7)}},
    {{linedoc_menu_token(187, 0x8D),
      linedoc_menu_token(190, 0x7F29),
      {},
      {},
      {},
      linedoc_menu_next(6)}},
    {{linedoc_menu_command(411, 10), linedoc_menu_command(412, 11), linedoc_menu_command(413, 12),
      linedoc_menu_command(1257, 44), linedoc_menu_command(1258, 45), linedoc_menu_next(19)}},
    {{linedoc_menu_command(1168, 13),
      linedoc_menu_command(946, 14),
      linedoc_menu_command(788, 21),
      linedoc_menu_command(46, 20),
      linedoc_menu_command(790, 22),
      {}}},
    {{linedoc_menu_command(1109, 29), linedoc_menu_command(673, 30), {}, {}, {}, {}}},
    {{linedoc_menu_command(972, 31), {}, {}, {}, {}, {}}},
    {{linedoc_menu_command(948, 33),
      linedoc_menu_command(56, 34),
      linedoc_menu_command(1134, 35),
      linedoc_menu_command(1183, 37),
      {},
      {}}},
    {{linedoc_menu_command(1133, 39),
      linedoc_menu_command(42, 40),
      linedoc_menu_command(1170, 38),
      linedoc_menu_command(56, 34),
      linedoc_menu_command(260, 41),
      {}}},
    {{linedoc_menu_open(947, 3), linedoc_menu_command(683, 5), {}, {}, {}, linedoc_menu_next(15)}},
    {{linedoc_menu_open(508, 4),
      linedoc_menu_command(56, 34),
      linedoc_menu_open(948, 5),
      {},
      {},
      linedoc_menu_next(14)}},
    {{linedoc_menu_command(673, 19),
      linedoc_menu_command(775, 16),
      linedoc_menu_command(1170, 38),
      {},
      {},
      {}}},
    {{linedoc_menu_open(508, 4),
      linedoc_menu_command(684, 1),
      linedoc_menu_command(1264, 17),
      linedoc_menu_command(769, 18),
      {},
      linedoc_menu_next(0)}},
    {{linedoc_menu_open(508, 4), linedoc_menu_command(684, 1), linedoc_menu_command(1264, 17),
      linedoc_menu_command(769, 18), linedoc_menu_command(970, 43), linedoc_menu_next(0)}},
    {{linedoc_menu_command(1259, 46),
      linedoc_menu_command(1260, 47),
      {},
      {},
      {},
      linedoc_menu_next(8)}},
};

// Records of menu ids 0, 1, 2 by line type.
struct TypeMenus {
    uint8_t type;
    // ids[k] is the index in kTable of the record registered under menu id k. The records must
    // link up through their last entry: on a text line id 0 holds record 0, which leads to id 1
    // with record 3, then to id 2 with record 6 and back to id 0.
    int8_t ids[3];
};
// Result and separator lines turn between ids 0 and 1 alone, because record 5 leads back to id 0.
// Strip lines go on from id 0 to id 17, and picture lines to ids 15 and 14, whose records are the
// same as those of ids 1 and 0. A type without a row keeps the menus that are registered already.
constexpr TypeMenus kTypeMenus[] = {
    {LINE_TEXT, {0, 3, 6}},       {LINE_TEXT_MATH, {0, 3, 6}}, {LINE_CALC, {1, 4, 7}},
    {LINE_RESULT, {1, 5, 1}},     {LINE_SEPARATOR, {1, 5, 1}}, {LINE_STRIP, {2, 22, 2}},
    {LINE_PICTURE, {19, 20, 19}},
};

constexpr int32_t kCmdStrip = 5;
// The editor's menu id 4 stands over id 1 on the stack; when the menus change it is put back
// over the new id 1.
constexpr int32_t kMenuOverFirst = 4;
// Must stay equal to the command code in record 10, through which the key reaches
// notebook_command; the same holds for kCmdStrip and the records that carry code 5.
constexpr int32_t kCmdPicture = 28;
// Menu id 13 is record 18, the commands of the memo list. memo_catalog opens no level itself, so
// its callers open this one around it.
constexpr int32_t kCatalogLevel = 13;
// The status indicators over the memo list opened from the file list: every setting, the text
// and the icons.
constexpr uint32_t kMemoListStatusItems = 0x37B;
// Room a new strip line takes: header, empty title, data-size word and entry.
constexpr uint32_t kStripRoom = 28;
// The mask at the start; notebook_line_menus afterwards exchanges the CATALOG and CLIP bits and
// leaves these three as they are.
constexpr KeyMask kEditorKeyMask = KEY_MASK_PRGM | KEY_MASK_SHIFT_MENU | KEY_MASK_ALPHA_MENU;

bool is_notebook() {
    return linedoc_is_notebook() != 0;
}

// Registers the set of a text line as the starting state: id * 3 gives ids 0, 1 and 2 the records
// 0, 3 and 6, the same as the LINE_TEXT row. notebook_line_menus later overwrites these three ids
// and leaves ids 3 to 19 alone.
void register_notebook_menus() {
    for (int32_t id = 3; id <= 17; ++id) fkey_register_menu(id, &kTable[id + 5]);
    fkey_register_menu(19, &kTable[24]);
    for (int32_t id = 0; id < 3; ++id) fkey_register_menu(id, &kTable[id == 0 ? 0 : id * 3]);
}

}  // namespace

// Works in two stages: the key mask and the CLIP family are set for the line in whatever document
// is open, then ids 0-2 are registered anew for the notebook. One of these ids is read before and
// after, so that moving between lines with the same menus does not disturb an open submenu.
void notebook_line_menus(uint32_t type_word) {
    const uint8_t type = line_type_byte(type_word);
    // CATALOG and CLIP follow the line in every document; the menus change in the notebook only.
    KeyMask mask = key_mask & static_cast<KeyMask>(~(KEY_MASK_CATALOG | KEY_MASK_CLIP));
    if (type == LINE_RESULT || type == LINE_SEPARATOR || type == LINE_PICTURE) {
        mask |= KEY_MASK_CATALOG;
    }
    if (type == LINE_STRIP || type == LINE_PICTURE) mask |= KEY_MASK_CLIP;
    key_mask = mask;
    // A picture line leaves the CLIP family word as the line before it set it.
    if (type != LINE_PICTURE) {
        fkey_set_family_word(FKEY_FAMILY_CLIP,
                             static_cast<int16_t>(type == LINE_STRIP || type == LINE_TEXT ? 1 : 2));
    }
    if (!is_notebook()) return;
    // The menu that tells whether the menus change: id 0 on strip, picture and text lines, else
    // id 1.
    const bool by_first =
        type == LINE_STRIP || type == LINE_PICTURE || type == LINE_TEXT || type == LINE_TEXT_MATH;
    // Going from a calculation to a text line, id 0 changes from record 1 to record 0. Going from
    // a text line to a calculation, id 1 changes from record 3 to record 4. Between LINE_TEXT and
    // LINE_TEXT_MATH nothing changes and the bar is left alone.
    const int32_t noted_id = by_first ? 0 : 1;
    FkeyMenu noted{};
    (void)fkey_get_menu_items(noted_id, &noted);
    // Stays false for a line type that has no row in kTypeMenus, and the menu stack is then not
    // touched.
    bool registered = false;
    for (const TypeMenus& row : kTypeMenus) {
        if (row.type != type) continue;
        for (int32_t id = 0; id < 3; ++id) fkey_register_menu(id, &kTable[row.ids[id]]);
        registered = true;
    }
    FkeyMenu now{};
    (void)fkey_get_menu_items(noted_id, &now);
    if (registered && std::memcmp(&noted, &now, sizeof now) != 0) {
        // Other menus now: a submenu of the old ones must not stay on the bar.
        const int32_t current = fkey_current_menu();
        if (current == kMenuOverFirst) {
            // The order of the pushes matters: id 1 goes below and the submenu on top, so closing
            // the submenu uncovers the new record of id 1.
            fkey_clear_menu_stack();
            fkey_push_menu(1);
            fkey_push_menu(kMenuOverFirst);
        } else if (current >= 0 && current < FKEY_OPTN_FIRST) {
            // Menu ids from FKEY_OPTN_FIRST up, and negative ones, do not come here and stay on
            // the bar.
            fkey_reset_level_to_base();
        }
    }
}

// Loads the current line with its header, text and memo once, then hands these records to the
// command. The answer 1 is given by the memo commands, and just for text lines, since these are
// the lines the loop can enter again at once.
int notebook_command(int32_t command, int32_t* wanted_column) {
    (void)wanted_column;
    const int32_t n = linedoc_state.current_line;
    MathEditRecord work{};
    LineHeader header{};
    LineMemo memo{};
    // Set before the load so that a line without a memo is told apart from one whose memo has
    // colour 0.
    memo.colour = LINEDOC_NO_MEMO;
    linedoc_load_line(n, &work, &header, &memo,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    const uint8_t type = line_type_byte(header.type);
    switch (command) {
        case kCmdStrip: {
            // Checked before the strip menu opens, so that the user does not choose a kind that
            // cannot be stored. The insertion can still run out of room and then raises the same
            // error.
            if (linedoc_free_memory_ok(kStripRoom) == 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return 0;
            }
            LinedocStripKind kind{};
            if (notebook_strip_menu(&kind) == 0) return 0;
            if (linedoc_strip_insert(&header, &kind) == 0) (void)err_raise(CALC_ERR_MEMORY);
            return 0;
        }
        case kCmdPicture:
            (void)linedoc_picture_insert(&header);
            fkey_reset_level_to_base();
            return 0;
        case NOTEBOOK_CMD_SAVE:
        case NOTEBOOK_CMD_SAVE_AS:
            (void)notebook_save(command);
            // The command came from a submenu, which is taken off the bar whether or not the
            // document was saved.
            fkey_reset_level_to_base();
            return 0;
        case NOTEBOOK_CMD_CAPACITY:
        case NOTEBOOK_CMD_SIZE:
            notebook_size_popup(command);
            return 0;
        case NOTEBOOK_CMD_OPTIMIZE:
            notebook_optimize();
            return 0;
        case MEMO_CMD_INSERT: {
            const int r = memo_insert(&memo, work.text, &header);
            if (r == 0) linedoc_state.modified = 1;
            // A text line is entered again for any outcome, including an abandoned colour choice
            // or the error for a second memo.
            return type == LINE_TEXT || type == LINE_TEXT_MATH ? 1 : 0;
        }
        case MEMO_CMD_DELETE:
            // On a picture line this key removes the whole line after its own question; on other
            // lines memo_delete asks and removes just the memo.
            if (type == LINE_PICTURE) {
                if (linedoc_delete_confirm(LINEDOC_DELETE_PICTURE) != 0) {
                    linedoc_state.modified = 1;
                    linedoc_line_remove(n);
                }
                return 0;
            }
            (void)memo_delete(&memo, &header, &work);
            return 0;
        case MEMO_CMD_CATALOG: {
            const bool jumped = memo_catalog_open(&work, &memo);
            // The type is read again because a jump makes another line current; the type taken at
            // the start belongs to the line the list was opened from.
            const uint8_t now = line_type_byte(linedoc_line_type(linedoc_state.current_line));
            return jumped && (now == LINE_TEXT || now == LINE_TEXT_MATH) ? 1 : 0;
        }
        case MEMO_CMD_VIEW:
            memo_view(&memo, &header);
            return type == LINE_TEXT || type == LINE_TEXT_MATH ? 1 : 0;
        default:
            return 0;
    }
}

int32_t notebook_editor_open(int memo_list, const LinedocHost* host) {
    // Both keepers are made before the first menu is registered and the mask is set, so they hold
    // the caller's state. They last until the function returns and are destroyed in reverse order,
    // the screen first.
    const FkeyMenusKept menus_kept(0, kAppMenus - 1);
    const FkeyScreenKeep screen_keep;
    const int first = linedoc_open("FOLV1");
    register_notebook_menus();
    key_mask = kEditorKeyMask;
    fkey_build_family(FKEY_FAMILY_OPTN, 9);
    fkey_build_family(FKEY_FAMILY_VARS, 1);
    fkey_open_level(0);
    int32_t key = 0;
    // Cleared when the memo list is left without a jump; the loop is then skipped and the answer
    // stays 0.
    bool edit = true;
    if (memo_list != 0) {
        // Opened at the memo list: leaving the list ends the document, JUMP edits at the memo.
        status_set_indicators(kMemoListStatusItems);
        // This level lies over level 0 opened above and is closed before the loop starts, so the
        // loop finds the notebook's first menu on the bar.
        fkey_open_level(kCatalogLevel);
        // memo_catalog answers 0 for a jump, after it has made the memo's line current. The
        // argument 1 makes it offer a changed document for saving when the list is left.
        edit = memo_catalog(1) == 0;
        fkey_close_level();
        (void)text_cursor_set_kind(0);
    }
    if (edit) key = linedoc_editor_loop(first, host);
    fkey_close_level();
    return key;
}
