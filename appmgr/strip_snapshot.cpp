// Binding the user-interface rows of the settings snapshot (see strip_snapshot.h).
#include "appmgr/strip_snapshot.h"

#include "appmgr/launcher.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/memfile/setup_snapshot.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"

namespace {

// Each bound block has exactly the size of its row.
static_assert(sizeof running_app_folder == 9);
// The bind calls below pass a row and a block but no length. These checks stop the build when a
// block changes size and would no longer match its row.
static_assert(sizeof popup_stack.rects == 80);
static_assert(sizeof popup_stack.level == 4);
static_assert(sizeof status_full_colour_mode == 1);
static_assert(sizeof linedoc_state.line_count == 4);
static_assert(sizeof catalog_position.top == 4);
static_assert(sizeof fkey_menu_stack.menus == 136);
static_assert(sizeof fkey_menu_stack.base == 84);
static_assert(sizeof fkey_menu_stack.base_count == 4);
static_assert(sizeof fkey_menu_stack.user_labels == 4608);
static_assert(sizeof fkey_menu_stack.bar_enabled == 1);
// The suspend mask, the key mask and the six family words are two bytes each: eight words, which
// fill the rows from SNAPSHOT_UI_MASK_WORD0 to + 7.
static_assert(sizeof fkey_suspend_mask == 2 && sizeof key_mask == 2);
static_assert(sizeof fkey_family_words.words[0] == 2 && FKEY_FAMILY_COUNT == 6);

}  // namespace

// Hands over the addresses of the live blocks, not their values, so it can run at start-up before
// they hold anything useful.
void app_strip_bind_snapshot_rows() {
    memfile_snapshot_bind(SNAPSHOT_UI_FOLDER_NAME, running_app_folder);
    memfile_snapshot_bind(SNAPSHOT_UI_POPUP_RECTS, popup_stack.rects);
    memfile_snapshot_bind(SNAPSHOT_UI_POPUP_LEVEL, &popup_stack.level);
    memfile_snapshot_bind(SNAPSHOT_UI_FULL_COLOUR, &status_full_colour_mode);
    // The editor's position in the open document: its lines, the current line and its place,
    // the strip line, the changed mark and the fresh-calculation mark.
    int32_t* const linedoc_words[6] = {&linedoc_state.line_count, &linedoc_state.current_line,
                                       &linedoc_state.current_y,  &linedoc_state.strip_line,
                                       &linedoc_state.modified,   &linedoc_state.ans_prefix};
    // The place in the array is the row number: modified, at index 4, goes to
    // SNAPSHOT_UI_LINEDOC_WORD0 + 4. Reordering the array would tie saved words to the wrong
    // fields.
    for (int i = 0; i < 6; ++i) {
        memfile_snapshot_bind(SNAPSHOT_UI_LINEDOC_WORD0 + i, linedoc_words[i]);
    }
    memfile_snapshot_bind(SNAPSHOT_UI_CATALOG_POSITION, &catalog_position.top);
    memfile_snapshot_bind(SNAPSHOT_UI_FKEY_STACK, fkey_menu_stack.menus);
    memfile_snapshot_bind(SNAPSHOT_UI_FKEY_BASE, fkey_menu_stack.base);
    memfile_snapshot_bind(SNAPSHOT_UI_FKEY_BASE_COUNT, &fkey_menu_stack.base_count);
    memfile_snapshot_bind(SNAPSHOT_UI_FKEY_USER_LABELS, fkey_menu_stack.user_labels);
    memfile_snapshot_bind(SNAPSHOT_UI_FKEY_BAR_FLAG, &fkey_menu_stack.bar_enabled);
    memfile_snapshot_bind(SNAPSHOT_UI_MASK_WORD0, &fkey_suspend_mask);
    memfile_snapshot_bind(SNAPSHOT_UI_MASK_WORD0 + 1, &key_mask);
    // Families follow the two masks: family 0 takes row + 2 and family 5 row + 7. A seventh family
    // would run past these rows, hence the check on FKEY_FAMILY_COUNT above.
    for (int i = 0; i < FKEY_FAMILY_COUNT; ++i) {
        memfile_snapshot_bind(SNAPSHOT_UI_MASK_WORD0 + 2 + i, &fkey_family_words.words[i]);
    }
}
