// The catalogue: the list screens (all commands with the letter search, one category), the
// category screen with its groups, the history and the remembered position.
#include "sysui/catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/running_app.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/eval_hooks.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/storage_hooks.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/pick_pad.h"
#include "sysui/popup.h"
#include "sysui/qr_code.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Runs the catalogue: the user picks a command from a list and catalog_open answers its 16-bit
// code, or 0 when nothing was chosen. catalog_open saves the screen, menus and status, runs
// catalog_list_screen on the remembered list, and goes on to the category screen when that list
// ends with the categories key. The list screen can open the history screen on top of itself.
// These screens share catalog_position, whose top row is kept as a table index and not as a place
// in the filtered list, and the history, where the newest command stands first. A cancelled
// catalogue puts catalog_position back as it was on entry.
CatalogPosition catalog_position{0, 1, 0, 0, 0, 0, 0};

namespace {

constexpr int32_t kLines = 6;
constexpr int32_t kSearchMax = 8;
// One entry for each of the six lines under the title. The history screen does not scroll and
// takes the digits 1 to 6 only, so a larger count would need changes there too.
constexpr int32_t kHistoryCount = 6;
// These values are given to the function-key items and come back from key_wait as the key pressed.
// The list and history screens also hand kCodeCategories to their callers as the reason they
// ended.
constexpr KeyCode kCodeChoose = 1, kCodeQr = 2, kCodeCategories = 5, kCodeHistory = 6;
constexpr int32_t kMsgCatalog = 605, kMsgHistory = 2927;
constexpr int32_t kErrNotFound = 21;
constexpr int32_t kLabelExe = 388, kLabelExit = 1018, kLabelInput = 1020, kLabelQr = 1378,
                  kLabelHistory = 1377, kLabelCat = 1041;
// The longest text the help link takes from a row.
constexpr size_t kHelpTextMax = 120;
constexpr KeyMask kCatalogMask = 0xF7;

// Two separate histories: row 1 is used while exam_state is 1, row 0 otherwise. Entries are packed
// from the front, and a code of 0 marks the first free place.
CatalogHistoryEntry history[2][kHistoryCount];

CatalogHistoryEntry* history_in_use() {
    return history[exam_state.load() == 1 ? 1 : 0];
}

// Mask 0 and CATALOG_ALL both mean the full command list. catalog_position stores that list as 0,
// while callers pass CATALOG_ALL.
bool all_commands(uint32_t mask) {
    return mask == 0 || mask == CATALOG_ALL;
}

// The one filter for both tables; drawing, row collection and the search for a usable entry go
// through it, so that they agree on which rows exist. An index outside the table gives false.
bool selectable(int32_t index, uint32_t mask, int math_input) {
    if (all_commands(mask)) {
        if (index < 0 || index >= catalog_command_count) return false;
        return math_input == 0 || !catalog_commands[index].hidden;
    }
    if (index < 0 || index >= catalog_category_count) return false;
    const CatalogCategoryEntry& row = catalog_categories[index];
    // A row belongs to a category when it shares at least one bit with the mask, so a row may
    // appear in several categories.
    if ((row.mask & mask) == 0) return false;
    if (math_input == 0) return true;
    int32_t name = 0;
    int hidden = 0;
    // In math input the category row takes its hidden flag from the command table. A code that the
    // command table does not hold is left out as well, because catalog_code_info then answers 0.
    return catalog_code_info(&name, &hidden, row.code) == 1 && hidden == 0;
}

uint16_t row_code(int32_t index, uint32_t mask) {
    // The command table's code is wider than 16 bits, since -1 marks the table's end, so it is cut
    // to the 16-bit code used elsewhere.
    return all_commands(mask) ? static_cast<uint16_t>(catalog_commands[index].code)
                              : catalog_categories[index].code;
}

int32_t row_description(int32_t index, uint32_t mask) {
    // Rows of the full list have no description of their own. The 0 makes command_text fall back
    // to the name message or the token's text.
    return all_commands(mask) ? 0 : catalog_categories[index].description;
}

// The help page code of a row, "" for none.
const char* row_help(int32_t index, uint32_t mask) {
    if (all_commands(mask)) return catalog_commands[index].help ? "101" : "";
    return catalog_categories[index].help;
}

// The selectable rows of a list, in table order.
struct RowList {
    // Table indices in rising order, which position_of relies on. collect_rows stores without
    // comparing against 800, so a list with more selectable rows needs a larger array here.
    int16_t index[800];
    int32_t count;
};

void collect_rows(uint32_t mask, int math_input, RowList* rows) {
    rows->count = 0;
    const int32_t n = all_commands(mask) ? catalog_command_count : catalog_category_count;
    for (int32_t i = 0; i < n; ++i) {
        if (selectable(i, mask, math_input)) rows->index[rows->count++] = static_cast<int16_t>(i);
    }
}

// Turns a table index into a place in the filtered list. When that row is filtered out, the next
// one after it is taken: with rows 3, 7 and 9, index 5 gives place 1. An index past the last row
// gives the last place, and an empty list gives 0.
int32_t position_of(const RowList& rows, int32_t table_index) {
    for (int32_t i = 0; i < rows.count; ++i) {
        if (rows.index[i] >= table_index) return i;
    }
    return std::max(rows.count - 1, 0);
}

// The display text of a command: description, else name message, else the token's text.
void command_text(uint16_t code, int32_t description, uint8_t* out, int32_t columns) {
    // The sources are tried in order, and an empty or unavailable message passes on to the next
    // one. The description comes first because rows with the same code can carry different
    // descriptions.
    out[0] = 0;
    MessageText message{};
    if (description != 0 && msg_get_text(description, &message) != nullptr &&
        message.text[0] != 0) {
        // The description is cut to the row's width on purpose.
        const size_t keep =
            strnlen(reinterpret_cast<const char*>(message.text), static_cast<size_t>(2 * columns));
        std::memcpy(out, message.text, keep);
        out[keep] = 0;
        return;
    }
    int32_t name = 0;
    int hidden = 0;
    catalog_code_info(&name, &hidden, code);
    if (name != 0 && msg_get_text(name, &message) != nullptr && message.text[0] != 0) {
        tok_string_to_text_fit(out, message.text, columns);
        return;
    }
    tok_text(out, code);
}

void draw_title(int32_t message) {
    MessageText title{};
    msg_get_text(message, &title);
    text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLUE, 0);
}

void draw_line(int32_t line, const uint8_t* text, bool highlighted) {
    text_locate(0, line);
    if (highlighted) {
        text_print_padded_reverse(text, TEXT_COLUMNS, COLOR_BLACK);
    } else {
        text_print_padded(text, TEXT_COLUMNS, COLOR_BLACK);
    }
}

FkeyMenu list_menu;
FkeyMenu category_menu;

void register_menu(FkeyMenu* menu, std::initializer_list<FkeyMenuItem> items) {
    *menu = FkeyMenu{};
    for (const FkeyMenuItem& item : items) {
        // The slot comes from the item's code and not from its place in the list, so a menu
        // without QR keeps its other items on the same keys. Codes and slots do not run in
        // parallel: history has code 6 but slot 4, and categories have code 5 but slot 5.
        const int slot = item.value == kCodeChoose    ? 0
                         : item.value == kCodeQr      ? 1
                         : item.value == kCodeHistory ? 4
                                                      : 5;
        menu->items[slot] = item;
    }
    fkey_register_menu(0, menu);
    // The pop before the push replaces the current base menu. Without it, each change of the QR
    // item or return from another screen would leave one more menu on the stack.
    fkey_pop_base_menu();
    fkey_push_base_menu(0);
}

// The list's menu: F2 (QR) only on a row with a help page code.
void register_list_menu(bool with_qr) {
    if (with_qr) {
        register_menu(&list_menu, {{kLabelInput, FKEY_KIND_CONTROL, kCodeChoose},
                                   {kLabelQr, FKEY_KIND_CONTROL, kCodeQr},
                                   {kLabelHistory, FKEY_KIND_CONTROL, kCodeHistory},
                                   {kLabelCat, FKEY_KIND_CONTROL, kCodeCategories}});
    } else {
        register_menu(&list_menu, {{kLabelInput, FKEY_KIND_CONTROL, kCodeChoose},
                                   {kLabelHistory, FKEY_KIND_CONTROL, kCodeHistory},
                                   {kLabelCat, FKEY_KIND_CONTROL, kCodeCategories}});
    }
}

// F2 on a row: the help link's QR code, or the examination box in the examination state.
// Answers the key that ended the QR screen when it ends the catalogue (AC, QUIT), else 0.
KeyCode show_help_link(uint16_t code, const char* help) {
    if (help[0] == 0) return 0;
    if (exam_state.load() == 1) {
        (void)exam_stack_check(0);
        return 0;
    }
    char text[kHelpTextMax + 16] = {};
    // Code 0x12 with help "101" gives "+K-0012101": the code is padded to four hexadecimal digits
    // and the help text follows directly.
    std::snprintf(text, sizeof text, "+K-%04X%s", code, help);
    // The buffer is 16 bytes larger than the limit, so a text that snprintf had to cut still
    // measures more than 120 and is refused here.
    if (std::strlen(text) > kHelpTextMax) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    char app[4] = {};
    catalog_app_table_id(app);
    KeyCode key = 0;
    // The key counts only when the call answers non-zero. Otherwise 0 tells the list screen to
    // carry on.
    return qr_build_help_query(&key, app, text) != 0 ? key : 0;
}

uint32_t title_of_mask(uint32_t mask) {
    static constexpr struct {
        uint32_t mask;
        int32_t title;
    } kTitles[] = {
        {0x1, 2383},      {0x2, 2384},      {0x4, 2385},
        {0x8, 2386},      {0x10, 2387},     {0x20, 2388},
        {0x40, 2389},     {0x80, 2390},     {0x100, 2391},
        {0x200, 2392},    {0x400, 2393},    {0x800, 2394},
        {0x1000, 2395},   {0x2000, 2396},   {0x4000, 2397},
        {0x8000, 913},    {0x10000, 735},   {0x20000, 736},
        {0x40000, 737},   {0x80000, 738},   {0x100000, 739},
        {0x200000, 740},  {0x400000, 741},  {0x800000, 742},
        {0x1000000, 794}, {0x2000000, 913}, {CATALOG_ALL, kMsgCatalog},
    };
    for (const auto& t : kTitles) {
        // Compares the whole mask, so only a single category or CATALOG_ALL finds its title here.
        // Mask 0 gets the catalogue title from the line after the loop, and any other combination
        // gives 0.
        if (t.mask == mask) return static_cast<uint32_t>(t.title);
    }
    return all_commands(mask) ? kMsgCatalog : 0;
}

// The entry of the history in use that holds this command, for a choice made on the history
// screen; an empty entry when none does.
CatalogHistoryEntry history_entry_of(uint16_t code, int32_t description) {
    const CatalogHistoryEntry* h = history_in_use();
    for (int32_t i = 0; i < kHistoryCount; ++i) {
        if (h[i].code == code && h[i].description == description) return h[i];
    }
    return CatalogHistoryEntry{};
}

void put_history(const CatalogHistoryEntry& entry) {
    CatalogHistoryEntry* h = history_in_use();
    // Starting at the last place covers the case of no match: the shift below then drops the
    // oldest entry, or an empty place while the history is not full.
    int32_t equal = kHistoryCount - 1;
    for (int32_t i = 0; i < kHistoryCount; ++i) {
        // Two entries are the same when their descriptions agree, whatever their codes. Codes are
        // compared only when neither entry has a description.
        const bool same = entry.description != 0 ? h[i].description == entry.description
                                                 : h[i].description == 0 && h[i].code == entry.code;
        if (same && h[i].code != 0) {
            equal = i;
            break;
        }
    }
    // Moves the entries above the match down by one and so closes the gap it leaves. Putting C
    // into A, B, C, D gives C, A, B, D, without a duplicate.
    for (int32_t i = equal; i > 0; --i) h[i] = h[i - 1];
    h[0] = entry;
}

}  // namespace

// ---- Tables ---------------------------------------------------------------------------------

int32_t catalog_find_name(const CatalogCommandEntry* table, const char* text, int math_input) {
    // Finds the first entry whose key begins with the text, comparing case too, and answers its
    // table index or -1. Empty text answers 0, the same as a match on row 0, so a caller has to
    // check the text to tell them apart.
    const size_t n = std::strlen(text);
    if (n == 0) return 0;
    for (int32_t i = 0; table[i].code != -1; ++i) {
        // Hidden entries are passed over in math input, because the list being searched does not
        // show them there.
        if (math_input != 0 && table[i].hidden) continue;
        if (std::strncmp(table[i].key, text, n) == 0) return i;
    }
    return -1;
}

// The first row with this code decides name and hidden flag. For an unknown code both are set to 0
// and the answer is 0, so callers that ignore the answer still get defined values.
int catalog_code_info(int32_t* name, int* hidden, uint16_t code) {
    for (int32_t i = 0; i < catalog_command_count; ++i) {
        if (static_cast<uint16_t>(catalog_commands[i].code) != code) continue;
        *name = catalog_commands[i].name;
        *hidden = catalog_commands[i].hidden ? 1 : 0;
        return 1;
    }
    *name = 0;
    *hidden = 0;
    return 0;
}

int catalog_prev_entry(int32_t start, uint32_t mask, int math_input, int32_t* index) {
    const int32_t last = (all_commands(mask) ? catalog_command_count : catalog_category_count) - 1;
    // A start of 0, or one past the table's end, begins at the last row. catalog_open passes 0 to
    // learn whether a list has anything to show; index stays untouched when the answer is 1.
    if (start <= 0 || start > last) start = last;
    for (int32_t i = start; i >= 1; --i) {
        if (selectable(i, mask, math_input)) {
            *index = i;
            return 0;
        }
    }
    return 1;
}

uint32_t catalog_category_mask(int32_t line, int32_t group) {
    // Line n of the main group is entry n - 1. The order has to match the messages in
    // group_line_message, or a line would open a different category from the one it names. 0x1FF
    // and 0xFE00 stand for the two subgroups.
    static constexpr uint32_t kMain[] = {CATALOG_ALL, 0x1FF,     0xFE00,   0x10000,  0x20000,
                                         0x40000,     0x80000,   0x100000, 0x200000, 0x400000,
                                         0x800000,    0x1000000, 0x2000000};
    int32_t count = 0;
    if (group == CATALOG_GROUP_MAIN) {
        count = 13;
    } else if (group == CATALOG_GROUP_CALCULATION) {
        count = 9;
    } else if (group == CATALOG_GROUP_STATISTICS) {
        count = 7;
    } else {
        return 0;
    }
    // The line just after the last one answers CATALOG_END, which is how group_count finds a
    // group's length. Other lines out of range answer 0.
    if (line == count + 1) return CATALOG_END;
    if (line < 1 || line > count) return 0;
    if (group == CATALOG_GROUP_MAIN) return kMain[line - 1];
    // Nine lines take bits 0 to 8, which together make the main group's 0x1FF.
    if (group == CATALOG_GROUP_CALCULATION) return 1u << (line - 1);
    // Seven lines take bits 9 to 15, from 0x200 to 0x8000, which together make the main group's
    // 0xFE00.
    return 0x200u << (line - 1);
}

// entry is read or written only by the get and put operations, so the others may pass null. Count,
// get and put work on the history selected by the examination state at the time of the call.
int catalog_history(int op, CatalogHistoryEntry* entry, int32_t index) {
    switch (op) {
        case CATALOG_HISTORY_CLEAR_ALL:
            std::memset(history, 0, sizeof history);
            return 0;
        case CATALOG_HISTORY_CLEAR_EXAM:
            std::memset(history[1], 0, sizeof history[1]);
            return 0;
        case CATALOG_HISTORY_COUNT: {
            int n = 0;
            while (n < kHistoryCount && history_in_use()[n].code != 0) ++n;
            return n;
        }
        case CATALOG_HISTORY_GET:
            *entry = index >= 0 && index < kHistoryCount ? history_in_use()[index]
                                                         : CatalogHistoryEntry{};
            return 0;
        case CATALOG_HISTORY_PUT:
            put_history(*entry);
            return 0;
        default:
            return 0;
    }
}

void catalog_app_table_id(char* out) {
    static constexpr struct {
        const char* folder;
        const char* code;
    } kCodes[] = {
        {FOLDER_RUNMAT, "X00"},  {FOLDER_STAT, "X01"},  {FOLDER_FOLV, "X02"},
        {FOLDER_SSHEET, "X03"},  {FOLDER_GRAPH, "X04"}, {FOLDER_DYNA, "X05"},
        {FOLDER_TABLE, "X06"},   {FOLDER_RECUR, "X07"}, {FOLDER_CONICS, "X08"},
        {FOLDER_EQUA, "X09"},    {FOLDER_PROG, "X10"},  {FOLDER_FINANCE, "X11"},
        {FOLDER_TRAX4, "X12"},   {FOLDER_LINK, "X13"},  {FOLDER_MEMORY, "X14"},
        {FOLDER_SYSTEM, "X15"},  {FOLDER_GEOM, "X51"},  {FOLDER_PICTPLT, "X52"},
        {FOLDER_3DGRAPH, "X53"}, {FOLDER_CONV, "X54"},  {FOLDER_ELEMORA, "X55"},
    };
    const char* folder = running_app_folder;
    const char* code = "X50";
    for (const auto& c : kCodes) {
        if (std::strcmp(folder, c.folder) == 0) code = c.code;
    }
    // Copies the three characters and the terminating NUL, so out needs four bytes. A folder that
    // is not in the table leaves the code at "X50".
    std::memcpy(out, code, 4);
}

void catalog_position_reset() {
    catalog_position = CatalogPosition{0, 1, 0, 0, 0, 0, 0};
    catalog_char_select_reset();
}

void catalog_reset() {
    catalog_over_notebook = 0;
    catalog_position_reset();
    catalog_history(CATALOG_HISTORY_CLEAR_ALL, nullptr, 0);
}

// ---- History screen -------------------------------------------------------------------------

int catalog_history_screen(uint16_t* code, int32_t* message, int math_input) {
    *code = 0;
    *message = 0;
    // Answers KEY_CTRL_EXE with code and message filled in, or with both at 0 the categories code,
    // EXIT, or QUIT (for AC as well). It leaves its own base menu and a cleared shift state
    // behind, which the caller has to set again.
    status_set_shift_state(KEY_STATE_NONE);
    FkeyMenu menu{};
    register_menu(&menu, {{kLabelInput, FKEY_KIND_CONTROL, kCodeChoose},
                          {kLabelCat, FKEY_KIND_CONTROL, kCodeCategories}});
    const int32_t count = catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0);
    int32_t cursor = 1;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        draw_title(kMsgHistory);
        text_cursor_hide();
        for (int32_t i = 0; i < count; ++i) {
            const CatalogHistoryEntry& e = history_in_use()[i];
            uint8_t line[64] = {' ', static_cast<uint8_t>('1' + i), ':', 0};
            // An entry that is hidden in math input keeps its line and number but shows no text,
            // so the digits still match the places in the history.
            if (!(math_input != 0 && e.hidden != 0)) {
                command_text(e.code, e.description, line + 3, TEXT_COLUMNS - 3);
            }
            draw_line(i + 1, line, i + 1 == cursor);
        }
        fkey_draw_bar();
        KeyCode k = 0;
        int32_t chosen = 0;
        if (key_wait(&k) == 1) {
            // A digit chooses at once, without EXE, but only when that many entries exist.
            if (k >= '1' && k <= '6' && k - '0' <= count) chosen = k - '0';
        } else if (k == KEY_CTRL_EXE || k == kCodeChoose) {
            chosen = count > 0 ? cursor : 0;
        } else if (count > 0 && (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN)) {
            cursor = k == KEY_CTRL_UP ? (cursor == 1 ? count : cursor - 1)
                                      : (cursor == count ? 1 : cursor + 1);
        } else if (k == kCodeCategories || k == KEY_CTRL_EXIT) {
            return k;
        } else if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            return KEY_CTRL_QUIT;
        }
        if (chosen == 0) continue;
        const CatalogHistoryEntry& e = history_in_use()[chosen - 1];
        if (math_input != 0 && e.hidden != 0) {
            cursor = chosen;  // shown by number only: the highlight moves onto it
            continue;
        }
        *code = e.code;
        *message = e.description;
        return KEY_CTRL_EXE;
    }
}

// ---- List screen ----------------------------------------------------------------------------

void catalog_category_draw(int32_t* rows, uint32_t mask, int32_t cursor_line, int table,
                           int math_input) {
    const bool commands = table == CATALOG_TABLE_COMMANDS;
    const uint32_t list_mask = commands ? CATALOG_ALL : mask;
    const int32_t count = commands ? catalog_command_count : catalog_category_count;
    // rows carries data both ways: on entry rows[0] is the table index to start from, and on
    // return each element holds the table index drawn on its line, or -1 for a blank line.
    int32_t index = std::max<int32_t>(rows[0], 0);
    for (int32_t l = 1; l <= kLines; ++l) {
        while (index < count && !selectable(index, list_mask, math_input)) ++index;
        uint8_t text[2 * TEXT_COLUMNS + TOKEN_TEXT_BUFFER + 2] = {};
        const bool filled = index < count;
        rows[l - 1] = filled ? index : -1;
        if (filled) {
            command_text(row_code(index, list_mask), row_description(index, list_mask), text,
                         TEXT_COLUMNS);
            ++index;
        }
        // Blank lines are drawn too, with empty text padded to the full width and never
        // highlighted.
        draw_line(l, text, l == cursor_line && filled);
    }
}

uint16_t catalog_list_screen(uint32_t mask, KeyCode* last_key, int math_input) {
    const FkeyScreenKeep screen_keep;
    key_mask = kCatalogMask;
    const bool all = all_commands(mask);
    // The full list is stored as 0, which is also the value in a reset catalog_position, so a
    // first opening counts as the same list in mode 0 and starts at the top.
    const uint32_t list_mask = all ? 0u : mask;
    bool menu_with_qr = false;
    register_list_menu(menu_with_qr);
    // Static to keep about 1600 bytes off the stack. The list screen therefore cannot run nested
    // inside itself.
    static RowList rows;
    collect_rows(mask, math_input, &rows);

    int32_t top = 0, line = 1;
    // The remembered window is valid only for the same category and the same input mode, since
    // either one changes which rows are selectable.
    const bool same_list = static_cast<uint32_t>(catalog_position.categ) == list_mask &&
                           catalog_position.mode == math_input;
    bool open_history = false;
    if (same_list) {
        top = position_of(rows, catalog_position.top);
        line = std::clamp(catalog_position.rev, 1, kLines);
        open_history = catalog_position.hist == 1;
    } else {
        // The category is the same and only the input mode differs, so the remembered command is
        // looked up by its code in the newly filtered rows and placed on the first line. It may be
        // absent there, and the list then starts at the top.
        const bool mode_only = static_cast<uint32_t>(catalog_position.categ) == list_mask &&
                               catalog_position.hist == 0;
        const uint16_t remembered = catalog_position.code;
        const int32_t message = catalog_position.mess;
        catalog_position.hist = 0;
        catalog_position.categ = 0;
        catalog_position.mess = 0;
        if (mode_only && remembered != 0) {
            for (int32_t i = 0; i < rows.count; ++i) {
                if (row_code(rows.index[i], mask) == remembered &&
                    (all || row_description(rows.index[i], mask) == message)) {
                    top = i;
                    break;
                }
            }
        }
    }
    // The full list locks ALPHA because the letter keys type into its search field. A category
    // list has no search field.
    status_set_shift_state(all ? KEY_STATE_ALPHA_LOCK : KEY_STATE_NONE);

    uint8_t search[kSearchMax + 1] = {};
    int32_t search_cursor = 0, search_scroll = 0;
    uint16_t result = 0;
    *last_key = KEY_CTRL_EXIT;
    for (;;) {
        // The window never leaves blank lines while rows lie above it.
        top = std::clamp(top, 0, std::max(rows.count - kLines, 0));
        // Keeps the highlight on an existing row, so that top + line - 1 is a valid place whenever
        // the list is not empty. With no rows line stays 1, which is why the uses below check
        // rows.count first.
        line = std::clamp(line, 1, std::max(std::min(kLines, rows.count - top), 1));
        if (open_history) {
            open_history = false;
            uint16_t code = 0;
            int32_t message = 0;
            const int r = catalog_history_screen(&code, &message, math_input);
            if (r == KEY_CTRL_EXE) {
                // Chosen as if on this list: remembered with it, and first in the history again.
                result = code;
                const CatalogHistoryEntry again = history_entry_of(code, message);
                // The last value marks that the choice came from the history, so the next opening
                // of this list in this mode goes straight to the history screen.
                catalog_position = CatalogPosition{rows.count > 0 ? rows.index[top] : 0,
                                                   line,
                                                   static_cast<int32_t>(list_mask),
                                                   code,
                                                   static_cast<uint16_t>(math_input),
                                                   message,
                                                   1};
                if (again.code != 0) put_history(again);
                *last_key = KEY_CTRL_EXE;
                break;
            }
            if (r == kCodeCategories || r == KEY_CTRL_QUIT) {
                *last_key = r;
                break;
            }
            // Reached when EXIT left the history: its menu and cleared shift state are replaced by
            // those of the list before drawing goes on.
            register_list_menu(menu_with_qr);
            if (all) status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        }
        disp_fill_content(COLOR_WHITE);
        draw_title(static_cast<int32_t>(title_of_mask(mask)));
        if (all) {
            static constexpr uint8_t kOpen[] = "[", kClose[] = "]";
            text_locate(11, 0);
            text_print(kOpen, COLOR_BLACK);
            text_locate(12, 0);
            text_print_padded(search, 12 + kSearchMax, COLOR_BLACK);  // to column 19
            text_locate(20, 0);
            text_print(kClose, COLOR_BLACK);
        }
        // For an empty list the start index is the table's length, which makes the drawing routine
        // leave all six lines blank.
        int32_t shown[kLines] = {};
        shown[0] = top < rows.count ? rows.index[top]
                                    : (all ? catalog_command_count : catalog_category_count);
        catalog_category_draw(shown, mask, line,
                              all ? CATALOG_TABLE_COMMANDS : CATALOG_TABLE_CATEGORIES, math_input);
        const bool with_qr = rows.count > 0 && row_help(rows.index[top + line - 1], mask)[0] != 0;
        // The menu is registered again only when the highlighted row gains or loses the QR key,
        // not on each redraw.
        if (with_qr != menu_with_qr) {
            menu_with_qr = with_qr;
            register_list_menu(menu_with_qr);
        }
        fkey_draw_bar();
        if (all) {
            // The search field's cursor: a grid cursor in the field, shaped by the ALPHA lock.
            text_locate(12 + search_cursor, 0);
            key_set_cursor_for_state();
        } else {
            text_cursor_hide();
        }

        KeyCode k = 0;
        const int kind = key_wait(&k);
        if (kind == 1) {
            k = key_selection_letter(k);
            const bool letter = (k >= 'A' && k <= 'Z') || k == ' ';
            if (!all || !letter) continue;
            const int32_t before = search_cursor;
            search_cursor = input_insert_char(search_cursor, search, kSearchMax, k);
            // An unchanged cursor means nothing was inserted, for example when the field is full,
            // so the list does not jump.
            if (search_cursor == before) continue;
        } else if (all && (k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT || k == KEY_CTRL_DEL)) {
            input_cursor_key(k, kSearchMax, search, &search_cursor, &search_scroll, 0);
            // The left and right keys only move the cursor. A deletion changes the text and goes
            // on to the search below.
            if (k != KEY_CTRL_DEL) continue;
        } else if (k == KEY_CTRL_EXE || k == kCodeChoose) {
            if (rows.count == 0) continue;
            const int32_t index = rows.index[top + line - 1];
            result = row_code(index, mask);
            int32_t name = 0;
            int hidden = 0;
            catalog_code_info(&name, &hidden, result);
            // The top row is saved as its table index, so that position_of can find it again after
            // the rows have been collected anew.
            catalog_position = CatalogPosition{rows.index[top],
                                               line,
                                               static_cast<int32_t>(list_mask),
                                               result,
                                               static_cast<uint16_t>(math_input),
                                               row_description(index, mask),
                                               0};
            put_history({list_mask, row_description(index, mask), result, 0,
                         static_cast<uint32_t>(hidden), name});
            *last_key = k;
            break;
        } else if (k == kCodeHistory) {
            open_history = true;
            continue;
        } else if (k == kCodeQr) {
            if (rows.count == 0) continue;
            const int32_t index = rows.index[top + line - 1];
            const KeyCode ended = show_help_link(row_code(index, mask), row_help(index, mask));
            if (ended == 0) continue;
            *last_key = ended;
            break;
        } else if (k == kCodeCategories || k == KEY_CTRL_EXIT || k == KEY_CTRL_AC ||
                   k == KEY_CTRL_QUIT) {
            *last_key = k;
            break;
        } else if (k == KEY_CTRL_UP && rows.count > 0) {
            if (top + line - 1 == 0) {
                top = std::max(rows.count - kLines, 0);
                line = std::min(kLines, rows.count);
            } else if (line == 1) {
                --top;
            } else {
                --line;
            }
            continue;
        } else if (k == KEY_CTRL_DOWN && rows.count > 0) {
            if (top + line == rows.count) {
                top = 0;
                line = 1;
            } else if (line == kLines) {
                ++top;
            } else {
                ++line;
            }
            continue;
        } else if (k == KEY_CTRL_SHIFT_UP) {
            top = std::max(top - kLines, 0);
            continue;
        } else if (k == KEY_CTRL_SHIFT_DOWN) {
            // Pages down by at most the rows still below the window. With 20 rows and top at 12,
            // rows 18 and 19 remain, so top moves by 2 to 14 and the highlight keeps its line.
            top += std::min(kLines, std::max(rows.count - (top + kLines), 0));
            continue;
        } else {
            continue;
        }
        // After an insertion or a deletion: the first row whose key begins with the text.
        const int32_t found =
            catalog_find_name(catalog_commands, reinterpret_cast<const char*>(search), math_input);
        // Result 0 counts as a match only when there is text, since an empty field also answers 0.
        // With no match or an empty field the list stays where it is.
        if (found > 0 || (found == 0 && search[0] != 0)) {
            top = position_of(rows, found);
            line = 1;
        }
    }
    return result;
}

// ---- Opening --------------------------------------------------------------------------------

namespace {

// The category screen of a group; the chosen command, or 0 with *closed set when the
// catalogue closes (or *back when EXIT or F6 leaves a subgroup).
struct GroupView {
    int32_t group;
    // The number of lines scrolled off above the window. The highlighted entry is top + line,
    // counted from 1.
    int32_t top;
    int32_t line;
};

int32_t group_count(int32_t group) {
    // Works only for the three known groups: for another value CATALOG_END never comes and the
    // loop would not finish.
    int32_t n = 0;
    while (catalog_category_mask(n + 1, group) != CATALOG_END) ++n;
    return n;
}

int32_t group_line_message(int32_t group, int32_t n) {
    if (group == CATALOG_GROUP_MAIN) {
        static constexpr int32_t kMain[] = {732, 733, 734, 735, 736, 737, 738,
                                            739, 740, 741, 742, 794, 913};
        return kMain[n - 1];
    }
    if (group == CATALOG_GROUP_CALCULATION) return 2382 + n;
    return n == 7 ? 913 : 2391 + n;
}

constexpr uint16_t kArrowUp = 0xE692, kArrowDown = 0xE693;

void draw_arrow(int32_t line, uint16_t code, bool highlighted) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF),
                              0};
    text_locate(20, line);
    if (highlighted) {
        text_print_char_colors(bytes, COLOR_WHITE, COLOR_BLACK);
    } else {
        text_print_char(bytes, COLOR_BLACK);
    }
}

void draw_group(const GroupView& v) {
    disp_fill_content(COLOR_WHITE);
    // The group's value is itself the number of its title message.
    draw_title(v.group);
    const int32_t count = group_count(v.group);
    for (int32_t l = 1; l <= kLines && v.top + l <= count; ++l) {
        const int32_t n = v.top + l;
        // The number and colon fill columns 0..2; the message starts at x 54.
        uint8_t text[64] = {static_cast<uint8_t>(n < 10 ? ' ' : '0' + n / 10),
                            static_cast<uint8_t>('0' + n % 10), ':', 0};
        MessageText message{};
        if (msg_get_text(group_line_message(v.group, n), &message) != nullptr) {
            // The line text is cut to 40 bytes on purpose.
            const size_t start = std::strlen(reinterpret_cast<const char*>(text));
            const size_t keep = strnlen(reinterpret_cast<const char*>(message.text), 40);
            std::memcpy(text + start, message.text, keep);
            text[start + keep] = 0;
        }
        draw_line(l, text, l == v.line);
    }
    // Arrows in the last column while lines lie above or below the window, in the line's colours.
    if (v.top > 0) draw_arrow(1, kArrowUp, v.line == 1);
    // With 13 lines the arrow shows while top is 6 or less; at 7 the last line is visible and it
    // goes.
    if (v.top + kLines < count) draw_arrow(kLines, kArrowDown, v.line == kLines);
    fkey_draw_bar();
}

}  // namespace

int catalog_over_notebook = 0;

void catalog_note_folv_mode() {
    // Only the notebook application, which the launcher starts as the host of its strips, runs
    // with this folder (a strip's application runs with its own): the folder alone tells that
    // the catalogue opens over the notebook's document.
    const char* folder = running_app_folder;
    if (std::strcmp(folder, FOLDER_FOLV) == 0) catalog_over_notebook = 1;
}

uint16_t catalog_open(int math_input) {
    // The screen and its lists live on the stack; with too little room it does not open.
    if (stack_room() < CATALOG_STACK_NEEDED) return 0;
    FkeyScreenKeep screen_keep;
    key_mask = kCatalogMask;
    catalog_note_folv_mode();
    FkeyMenusKept menus_kept(0, 0);
    fkey_set_shift_menus(FKEY_SHIFT_VWINDOW_ONLY);
    fkey_open_level(0);
    uint8_t colour1 = 0, colour2 = 0;
    // The answer and the two colours go back to the same function at the closing, so they must
    // stay unchanged until then.
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(3, nullptr, nullptr, 3);
    // A plain screen while the catalogue shows; its closing asks for the screen's mode again.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t saved_shift = system_state.shift_state;
    if (saved_shift != 0) status_set_shift_state(KEY_STATE_NONE);
    // Read once and kept, because the way the screen is put back at the end must match what was
    // saved here.
    const bool full_colour = status_full_colour_mode != 0;
    // The content area as colour codes, put back when the catalogue closes.
    static uint8_t saved_area[DISP_CONTENT_HEIGHT * ((DISP_WIDTH - 1) / 2 + 1)];
    if (!full_colour) {
        popup_area_pack4(0, DISP_CONTENT_HEIGHT - 1, saved_area, 0, DISP_WIDTH - 1, POPUP_PUSH);
    }
    // Taken before the list screen runs, because that screen clears parts of catalog_position even
    // when nothing is chosen.
    const CatalogPosition entry_position = catalog_position;

    uint32_t mask = static_cast<uint32_t>(catalog_position.categ);
    int32_t unused = 0;
    // When the remembered list has nothing to show in this input mode, the full list is opened
    // from its top instead.
    if (catalog_prev_entry(0, mask == 0 ? CATALOG_ALL : mask, math_input, &unused) != 0) {
        catalog_position = CatalogPosition{0, 1, 0, 0, 0, 0, 0};
        mask = 0;
    }
    uint16_t result = 0;
    KeyCode last = 0;
    result = catalog_list_screen(mask == 0 ? CATALOG_ALL : mask, &last, math_input);
    // The remembered list comes first, and the category screen follows only when that list ended
    // with the categories key. EXIT, AC or QUIT there closes the catalogue directly.
    if (result == 0 && last == kCodeCategories) {
        // The main group keeps its own window and highlight while a subgroup is open, so going
        // back finds the same line.
        GroupView main{CATALOG_GROUP_MAIN, 0, 1};
        GroupView sub{0, 0, 1};
        GroupView* view = &main;
        bool closed = false;
        while (!closed && result == 0) {
            // Set again on each pass, because a list screen opened from here leaves its own menu
            // and possibly the ALPHA lock behind.
            register_menu(&category_menu, {{kLabelExe, FKEY_KIND_CONTROL, kCodeChoose},
                                           {kLabelExit, FKEY_KIND_CONTROL, kCodeCategories}});
            status_set_shift_state(KEY_STATE_NONE);
            draw_group(*view);
            text_cursor_hide();
            const int32_t count = group_count(view->group);
            KeyCode k = 0;
            int32_t chosen = 0;
            if (key_wait(&k) == 1) {
                if (k >= '1' && k <= '9' && k - '0' <= count) {
                    chosen = k - '0';
                    if (chosen <= view->top || chosen > view->top + kLines) {
                        view->top = std::min(chosen - 1, std::max(count - kLines, 0));
                    }
                    view->line = chosen - view->top;
                }
            } else if (k == KEY_CTRL_UP) {
                if (view->top + view->line == 1) {
                    view->top = std::max(count - kLines, 0);
                    view->line = std::min(kLines, count);
                } else if (view->line == 1) {
                    --view->top;
                } else {
                    --view->line;
                }
            } else if (k == KEY_CTRL_DOWN) {
                if (view->top + view->line == count) {
                    view->top = 0;
                    view->line = 1;
                } else if (view->line == kLines) {
                    ++view->top;
                } else {
                    ++view->line;
                }
            } else if (k == KEY_CTRL_SHIFT_UP || k == KEY_CTRL_SHIFT_DOWN) {
                view->top = std::clamp(view->top + (k == KEY_CTRL_SHIFT_UP ? -kLines : kLines), 0,
                                       std::max(count - kLines, 0));
            } else if (k == kCodeChoose || k == KEY_CTRL_EXE || k == KEY_CTRL_RIGHT) {
                chosen = view->top + view->line;
            } else if (k == kCodeCategories || k == KEY_CTRL_EXIT) {
                // In the main group this key closes the catalogue; in a subgroup it only goes back
                // to the main group.
                if (view == &main) closed = true;
                view = &main;
            } else if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
                closed = true;
            }
            if (chosen == 0) continue;
            const uint32_t m = catalog_category_mask(chosen, view->group);
            // The two combined masks open a subgroup with its own lines instead of a list, and it
            // starts at the top each time.
            if (m == 0x1FF || m == 0xFE00) {
                sub = GroupView{m == 0x1FF ? CATALOG_GROUP_CALCULATION : CATALOG_GROUP_STATISTICS,
                                0, 1};
                view = &sub;
                continue;
            }
            // A category without a usable row shows the error box and stays on this screen, so the
            // user is not led to an empty list.
            if (catalog_prev_entry(0, m, math_input, &unused) != 0) {
                err_box(kErrNotFound, 1);
                continue;
            }
            // An earlier list in this loop may have cleared the position, so it starts again from
            // the entry state. A category equal to the remembered one then gets its old window
            // back, and clearing hist shows the list itself rather than the history.
            catalog_position = entry_position;
            catalog_position.hist = 0;
            result = catalog_list_screen(m, &last, math_input);
            // EXIT from the list is not among these, so it returns to the group the list was
            // opened from.
            if (result != 0 || last == KEY_CTRL_AC || last == KEY_CTRL_QUIT) closed = true;
            // The categories key goes to the main group, even when the list was opened from a
            // subgroup.
            if (last == kCodeCategories) view = &main;
        }
    }
    // Nothing was chosen, so browsing leaves no trace and the next opening starts where this one
    // did.
    if (result == 0) catalog_position = entry_position;

    fkey_close_level();
    // The menus come back before the shift state and the mask after it, all before the covered
    // area and the status line.
    menus_kept.give_back();
    status_set_shift_state(saved_shift);
    screen_keep.give_back();
    if (!full_colour) {
        popup_area_pack4(0, DISP_CONTENT_HEIGHT - 1, saved_area, 0, DISP_WIDTH - 1, POPUP_POP);
    } else {
        // No area was saved in full-colour mode, as the buffer holds only 4-bit codes. A redraw
        // key is put into the queue instead, so that the screen below draws itself again.
        const int32_t position = KEY_INJECT_CODE;
        // A full queue loses the redraw request like a typed key.
        (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_REDRAW), 0);
    }
    text_state_restore(&print);
    status_display_mode = full_colour
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_dirty = 1;
    // The flag holds for one opening only; catalog_note_folv_mode sets it but never clears it.
    catalog_over_notebook = 0;
    return result;
}
